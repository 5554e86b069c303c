#pragma once
// The base of every object of a three-dimensional scene.
//
// A scene is a tree: groups own their children, meshes hold geometry, and
// every node is a t_element3D. The base carries what every node has
// (placement in its parent's frame, identity, colours and material, drawing
// flags, the exploded-view offset, links to its scene) and the virtual
// interface through which scenes are searched, drawn, written, recomputed
// and renamed. Descendants keep the slot order of the virtual operations
// below and continue after slot 50.
//
// Units are the model's own (millimetres in rigs); angles are radians.
// Placements are t_mat44 with points as columns, translation in column 3.
//
// Ownership: an element owns nothing in the base. The scene and annex
// references and the group holding it are plain non-owning pointers (the
// scene outlives its elements); a copy holds none of them, and an element
// joining a group that has a scene takes its scene and annex. The
// parameter record returned by get_pElt belongs to the descendant that
// returns it. Searches hand back borrowed elements in a
// t_liste_refs_elements_3d, never copies.

#include "geometry/vectors/Kv_decla.h"
#include "scene/elements/kv_compiDecla.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

class t_element3D;
class t_elt3d_complexe;
class t_blocDxf2005;
class t_liste_polygone_3d;
// The structural-export context that drives slot 37 (scene/elements/UnitCSTFile.h).
class t_suiviCST;

// What a tree keeping a budget counted one of its elements at (see
// t_elt3d_complexe::set_budget): its own cost, and its record as it was
// last applied, put back when an edit of it is refused.
struct t_compteBudget {
  std::int64_t cout = 0;
  std::unique_ptr<t_pElt> record;
};

// Material colour: red, green, blue, alpha, each 0..1.
using t_coul4 = std::array<float, 4>;

// Zone information of an element that can be developed flat.
using t_infosZones = std::vector<std::int32_t>;

// The parts of an element that may be drawn.
enum class t_partieDessin : std::uint8_t {
  DMAILLAGE,          // polylines
  DFACETTE,           // facets (and shadow volumes)
  DFACETTESFILAIRES,  // facet edges
  DPOINTS,            // interior points
  DNORMALE,           // normals
};

// A set of t_partieDessin, packed as the bits 1, 2, 4, 8, 16 of a byte.
class t_ensemble_a_dessiner {
 public:
  constexpr t_ensemble_a_dessiner() = default;
  constexpr t_ensemble_a_dessiner(std::initializer_list<t_partieDessin> p_parties) {
    for (t_partieDessin p : p_parties) f_bits |= bit(p);
  }
  // All five members.
  static constexpr t_ensemble_a_dessiner tout() { return depuisOctet(0x1F); }
  // The set of a packed byte; bits above 16 are dropped.
  static constexpr t_ensemble_a_dessiner depuisOctet(std::uint8_t p_octet) {
    t_ensemble_a_dessiner e;
    e.f_bits = p_octet & 0x1F;
    return e;
  }

  constexpr bool contient(t_partieDessin p) const { return (f_bits & bit(p)) != 0; }
  constexpr void inclure(t_partieDessin p) { f_bits |= bit(p); }
  constexpr void exclure(t_partieDessin p) { f_bits &= static_cast<std::uint8_t>(~bit(p)); }
  constexpr std::uint8_t octet() const { return f_bits; }
  friend constexpr t_ensemble_a_dessiner operator*(t_ensemble_a_dessiner a, t_ensemble_a_dessiner b) {
    return depuisOctet(a.f_bits & b.f_bits);
  }
  friend constexpr bool operator==(t_ensemble_a_dessiner, t_ensemble_a_dessiner) = default;

 private:
  static constexpr std::uint8_t bit(t_partieDessin p) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(p));
  }
  std::uint8_t f_bits = 0;
};

// How a picture is laid on a mesh. The defaults here are those of
// ProjectionTextureParDefaut, which every new mesh copies.
struct t_projectionTexture {
  std::int32_t idTexture = -1;  // OpenGL texture name; negative: no texture
  float ratioTexture = 1.0f;
  t_vect2 offsetTexture;
  t_vect2 sizeBitmap{1, 1};
  t_vect3 projection3DVector;
  t_vect3 projection3DCenter;
  t_vect3 projection3DRefU;
  t_vect3 projection3DRefV;
  std::string textureIdent;
  std::int32_t textureRef = 0;  // projection mode 0..3
  t_vect2 texturePos;
  float textureScale = 1.0f;
  float textureRotation = 0.0f;  // radians
  t_vect2 ProjectiveDef_SrcRef;
  t_vect2 ProjectiveDef_SrcSize{1, 1};
  t_vect2 ProjectiveDef_DstPt0{0, 0};
  t_vect2 ProjectiveDef_DstPt1{1, 0};
  t_vect2 ProjectiveDef_DstPt2{0, 1};
  t_vect2 ProjectiveDef_DstPt3{1, 1};
  friend bool operator==(const t_projectionTexture&, const t_projectionTexture&) = default;
};

inline const t_projectionTexture ProjectionTextureParDefaut{};

// Borrowed elements handed back by searches and reference resolution: the
// list never frees them, and an entry may be null (an unresolved reference
// keeps its place).
class t_liste_refs_elements_3d {
 public:
  int Count() const { return static_cast<int>(f_elements.size()); }
  // Checked read (std::out_of_range).
  t_element3D* lire_element(int p_indice) const;
  void ajouter(t_element3D* p_element) { f_elements.push_back(p_element); }
  // Forgets every entry; nothing is freed.
  void vider_sans_detruire() { f_elements.clear(); }
  auto begin() const { return f_elements.begin(); }
  auto end() const { return f_elements.end(); }

 private:
  std::vector<t_element3D*> f_elements;
};

// A scene-description text file being written: the lines gather in flux()
// (Windows-1252, CR LF, as slot 21 writes them) and the file is replaced
// safely (platform/files/SafeSave.h) when t_element3D::Fermer_FichierDes closes it.
class t_fichierDes {
 public:
  std::ostream& flux() { return f_texte; }
  const std::filesystem::path& nom() const { return f_nom; }

 private:
  friend class t_element3D;
  std::filesystem::path f_nom;
  std::ostringstream f_texte;
};

// The base element. Not copyable by assignment: copies go through copie
// (slot 0, which makes this element a copy of another) and get_copy (slot
// 12, a new element of the same class). Abstract slots are pure.
class t_element3D {
 public:
  // The defaults of the fields below: identity placement, no scene, black
  // colour and material, every part drawable, visible.
  t_element3D() = default;
  t_element3D& operator=(const t_element3D&) = delete;
  virtual ~t_element3D() = default;

  // ---- Properties without a slot of their own.

  t_element3D* scene() const { return f_scene; }
  t_element3D* elementsAnnexes() const { return f_elementsAnnexes; }
  // The group whose children hold this element; null when none does.
  t_elt3d_complexe* groupeParent() const { return f_groupeParent; }
  const t_mat44& position() const { return f_position; }
  void set_position(const t_mat44& p_position) { f_position = p_position; }
  std::int32_t numero() const { return f_numero; }
  void set_numero(std::int32_t p_numero) { f_numero = p_numero; }
  const std::string& identificateur() const { return f_identificateur; }
  void set_identificateur(const std::string& p_ident) { changerIdentificateur(p_ident); }
  // "INTERSECTIONS", "DEVELOPPEMENT", "ECRIRE3DP", "SYMETRIQUE" or empty.
  const std::string& code() const { return f_code; }
  void set_code(const std::string& p_code) { f_code = p_code; }
  // The kind keyword (GetNomTypeElement) of an element read from a scene.
  const std::string& genre() const { return f_genre; }
  void set_genre(const std::string& p_genre) { f_genre = p_genre; }
  // Built by another element from its own block (a cone's anchors and its
  // mirror). What an element built stands just before it in its group. Its
  // group leaves it out of a scene description while the builder's block
  // makes it again as it stands, and writes it otherwise, marked built (see
  // t_elt3d_complexe::Ecrire_DansStringList). A copy of the element alone is
  // an ordinary element; a group's copy keeps the flags of its children.
  bool construitParAutre() const { return f_construitParAutre; }
  void set_construitParAutre(bool p_oui) { f_construitParAutre = p_oui; }
  const t_coulRGB& couleur() const { return f_couleur; }
  const t_coul4& CouleurAmbiante() const { return f_couleurAmbiante; }
  void set_CouleurAmbiante(const t_coul4& p_c) { f_couleurAmbiante = p_c; }
  const t_coul4& CouleurDiffuse() const { return f_couleurDiffuse; }
  void set_CouleurDiffuse(const t_coul4& p_c) { f_couleurDiffuse = p_c; }
  const t_coul4& CouleurSpeculaire() const { return f_couleurSpeculaire; }
  void set_CouleurSpeculaire(const t_coul4& p_c) { f_couleurSpeculaire = p_c; }
  const t_coul4& CouleurEmission() const { return f_couleurEmission; }
  void set_CouleurEmission(const t_coul4& p_c) { f_couleurEmission = p_c; }
  const t_vect3& centre_local() const { return f_centre_local; }
  void set_centre_local(const t_vect3& p_centre) { f_centre_local = p_centre; }
  float rayon_Englobant() const { return f_rayon_Englobant; }
  void set_rayon_Englobant(float p_rayon) { f_rayon_Englobant = p_rayon; }
  bool dessinerCouleurs() const { return f_dessinerCouleurs; }
  bool aDessiner() const { return f_aDessiner; }
  void set_aDessiner(bool p_v) { f_aDessiner = p_v; }
  t_ensemble_a_dessiner ensemble_a_dessiner() const { return f_ensemble_a_dessiner; }
  void set_ensemble_a_dessiner(t_ensemble_a_dessiner p_e) { f_ensemble_a_dessiner = p_e; }
  const t_vect3& vecteur_eclatement() const { return f_vecteur_eclatement; }
  bool exportable() const { return f_exportable; }
  void set_exportable(bool p_v) { f_exportable = p_v; }
  bool UseTransparency() const { return f_useTransparency; }
  bool Draw3dOutline() const { return f_draw3DOutline; }
  bool estSelectionnable() const { return f_estSelectionnable; }
  void set_estSelectionnable(bool p_v) { f_estSelectionnable = p_v; }
  bool DessinGroupe() const { return f_dessinGroupe; }
  void set_DessinGroupe(bool p_v) { f_dessinGroupe = p_v; }
  bool DessinGroupeIsElemSecondaire() const { return f_dessinGroupeIsElemSecondaire; }
  void set_DessinGroupeIsElemSecondaire(bool p_v) { f_dessinGroupeIsElemSecondaire = p_v; }
  bool positionnementGlobal() const { return f_positionnementGlobal; }
  void set_positionnementGlobal(bool p_v) { f_positionnementGlobal = p_v; }
  t_pElt* pElt() { return get_pElt(); }

  // Starts the scene-description file p_nomFichier in p_fichier with the
  // line "{". Nothing reaches the disk before Fermer_FichierDes.
  static void Ouvrir_FichierDes(const std::filesystem::path& p_nomFichier, t_fichierDes& p_fichier);
  // Adds the line "}" and creates or replaces the file (std::runtime_error,
  // the old file kept, when it cannot be written).
  static void Fermer_FichierDes(t_fichierDes& p_fichier);

  // ---- Virtual operations, in slot order.

  // 0: makes this element a copy of p_elt: every field of the base,
  // placement included; it keeps its own scene and annex references. In a
  // tree keeping a budget, the copy is costed first (what this element
  // would cost once a copy), and refused by the budget, nothing changed,
  // when it would take the tree past it.
  virtual void copie(const t_element3D& p_elt);
  // 1
  virtual void set_couleur(const t_coulRGB& p_couleur);
  // 2
  virtual void set_dessinerCouleurs(bool p_v);
  // 3: the change of frame to the element named p_ident (ignoring case),
  // p_repere being the frame of the element's parent: p_repere x placement,
  // or the identity for a globally placed element. False, with the
  // identity, when the name is not this element's.
  virtual bool trouve_chgt_repere(const std::string& p_ident, const t_mat44& p_repere,
                                  t_mat44& p_resultat);
  // 4: appends this element when its kind equals p_genre ignoring case.
  virtual void trouve_elements_genre(const std::string& p_genre, t_liste_refs_elements_3d& p_liste);
  // 5: appends this element when p_String occurs in its identifier (case
  // counts).
  virtual void trouve_elements_identContientString(const std::string& p_String,
                                                   t_liste_refs_elements_3d& p_liste);
  // 6: appends p_carac repeated p_niveau times followed by the identifier;
  // returns p_source.
  virtual std::vector<std::string>& Liste(std::vector<std::string>& p_source, int p_niveau,
                                          const std::string& p_carac);
  // 7
  virtual void set_vecteur_eclatement(const t_vect3& p_vect);
  // 8
  virtual void set_UseTransparency(bool p_v);
  // 9
  virtual void set_Draw3dOutline(bool p_v);
  // 10: the parameter record of an element read from a scene description
  // (owned by the element); null in the base.
  virtual t_pElt* get_pElt();
  // 11: this element when its identifier equals p_ident ignoring case.
  virtual t_element3D* trouve_element(const std::string& p_ident);
  // 12: a new element of the same class, copied from this one.
  virtual std::unique_ptr<t_element3D> get_copy() const = 0;
  // 13: sets the colour (p_recurse matters in groups only).
  virtual void UpdateCouleur(const t_coulRGB& p_couleur, bool p_recurse);
  // 14 to 20: OpenGL drawing in the current context, p_repere placing the
  // caller's frame in the scene.
  virtual void glDessiner3d_Mailles(const t_mat44& p_repere, bool p_parentUnlocked) = 0;
  virtual void glDessiner3d_Facettes(const t_mat44& p_repere, bool p_parentUnlocked, bool p_UseTexture,
                                     int p_TextureMode) = 0;
  virtual void glDessiner3d_FacettesFilaire(const t_mat44& p_repere, bool p_parentUnlocked) = 0;
  virtual void glDessiner3d_Points(const t_mat44& p_repere, bool p_parentUnlocked) = 0;
  virtual void glDessiner3d_Normales(const t_mat44& p_repere, bool p_parentUnlocked) = 0;
  virtual void glDessiner3d_Shadow(const t_mat44& p_repere, const t_vect3& p_dirShadow,
                                   const t_vect3& p_dirShadowDec) = 0;
  virtual void glDessiner3d_Tout(const t_mat44& p_repere, t_ensemble_a_dessiner p_ensembleADessiner,
                                 bool p_dessinFilaire, bool p_DessinNormales, bool p_DessinVolume,
                                 bool p_DessinMailles, bool p_DessinPoints, bool p_parentUnlocked,
                                 bool p_UseTexture, int p_TextureMode) = 0;
  // 21: the common scene-description lines (see Ecrire_DansStringList),
  // each in Windows-1252 followed by CR LF.
  virtual void Ecrire_DansfichierDes(std::ostream& p_fichier);
  // 22: appends "nom=" and the record's nom (the identifier without a
  // record) when that name is not blank, then "visible=" and "1" or "0".
  // p_destPath is the folder of the file being written.
  virtual void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath);
  // 23 to 25: DAT3D, DXF and IGES output; p_parent is true for the root call.
  virtual void EcrireDAT3D(std::ostream& p_stream, bool p_parent) = 0;
  virtual void EcrireDXF3D(std::ostream& p_stream, bool p_parent) = 0;
  virtual void EcrireIGS3D(std::ostream& p_stream, bool p_parent, t_liste_polygone_3d& p_listeCourbes,
                           const std::string& p_nom) = 0;
  // 26: ambient, diffuse, specular and emission colours, each red, green,
  // blue, alpha (groups pass it on).
  virtual void SetMatiere(float p_Ar, float p_Ag, float p_Ab, float p_Aa, float p_Dr, float p_Dg,
                          float p_Db, float p_Da, float p_Sr, float p_Sg, float p_Sb, float p_Sa,
                          float p_Er, float p_Eg, float p_Eb, float p_Ea);
  // 27: the same for this element only.
  virtual void SetMatiereNonRecurse(float p_Ar, float p_Ag, float p_Ab, float p_Aa, float p_Dr,
                                    float p_Dg, float p_Db, float p_Da, float p_Sr, float p_Sg,
                                    float p_Sb, float p_Sa, float p_Er, float p_Eg, float p_Eb,
                                    float p_Ea);
  // 28: slot 3 with the test "p_elem is this very object" for the name test.
  virtual bool trouve_chgt_repere_elem(const t_element3D* p_elem, const t_mat44& p_repere,
                                       t_mat44& p_resultat);
  // 29: re-applies the parameter record when there is one (name, colour,
  // code, placement, visibility; not the distortion), then in every case
  // resets the material from the colour: through slot 26 when p_recurse,
  // else through slot 27. In a tree keeping a budget, a record edited in
  // place is costed first: an edit that would take the tree past the
  // budget is refused by it, the record put back as it was last applied.
  virtual void ReInitFromParams(bool p_recurse);
  // 30 to 32: derived geometry; nothing in the base.
  virtual void invalider();
  virtual void Recalculer();
  virtual void RecalculerSiNecessaire();
  // 33, 34: re-link after a move between scenes (not owned).
  virtual void reassigne_scene(t_element3D* p_scene);
  virtual void reassigne_elementsAnnexes(t_element3D* p_elementsAnnexes);
  // 35: scales the geometry about the fixed element; nothing in the base.
  virtual void Scale(float p_facteur, t_element3D* p_elemPosFixe);
  // 36: DXF 2005 entities; nothing in the base.
  virtual void CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                            bool p_onlyVisibleElems);
  // 37: structural-model objects; nothing in the base.
  virtual void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                            t_elt3d_complexe* p_CurrentListeObj,
                                            bool p_forTrimmingPreProcess);
  // 38: the polylines in scene coordinates, with one colour each when
  // p_liste_couleurs is given.
  virtual void FillListePoly(t_liste_polygone_3d& p_listePoly, t_liste_Color* p_liste_couleurs,
                             const t_mat44& p_repere) = 0;
  // 39: renames every reference of this element that resolves to p_elem
  // (nothing for a null p_elem).
  virtual void MAJElementDependant(const std::string& p_NouveauNom, const t_element3D* p_elem);
  // 40: renames every reference named exactly p_ancienNom (case counts).
  virtual void RemplacerNomElementDependant(const std::string& p_ancienNom, const std::string& p_NouveauNom);
  // 41: appends one entry per reference name of slot 42, in order: the
  // element of that name found in the parent group, else the scene, else
  // the annex elements, else the scene's annex elements; null when the name
  // is empty or found nowhere.
  virtual void GetElementDependants(t_liste_refs_elements_3d& p_liste_elems);
  // 42: appends the names of the elements this one depends on, one line
  // each, in the fixed order slot 44 indexes; nothing in the base.
  virtual void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse);
  // 43: references to internal points of other elements; nothing in the base.
  virtual void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse);
  // 44: renames reference p_index (order of slot 42); nothing in the base.
  virtual void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom);
  // 45: when this element joins p_sceneCible from p_sceneSource, appends
  // "x" to its name while p_sceneCible holds that name (ignoring case);
  // a changed name goes to the record's nom and to the references of
  // p_sceneSource.
  virtual void CheckNomsEnDouble(t_element3D* p_sceneSource, t_element3D* p_sceneCible);
  // 46: empty in the base.
  virtual t_infosZones GetInfosZones();
  // 47: the group of deformed rig objects and the structural-model
  // placement; nothing in the base.
  virtual void setListeObjRigDeforme(t_elt3d_complexe* p_ListeObjRigDeforme, const t_mat44& p_MatMiseEnPlaceCST);
  // 48
  virtual bool HasTexture();
  // 49: the picture of the texture (owned by the element), or null.
  virtual std::istream* GetStreamTexture();
  // 50: the Euler angles of the placement; the point is not used.
  virtual t_vect3 GetRotationLocale(const t_vect3& p_PositionLocale);

  // What this element's block builds beside it when a scene description is
  // read, as the reader builds it from what the block writes now (name,
  // placement, visibility), flagged built by another, in the order the
  // reader puts it before this element; none in the base.
  virtual std::vector<std::unique_ptr<t_element3D>> construitsALaLecture() const;

  // The first entry of slot 41, or null when there is none.
  t_element3D* GetPremierElementDependant();

  // Moves on at every change of a group's children and of an element's
  // identifier, in any tree: an index of a tree made at one value is true
  // to the tree while the value stays.
  static std::uint64_t generationArbres();
  // False for a kind whose lookups (slots 3, 11 and 28) answer for another
  // element than itself: a tree holding one is walked, never indexed.
  bool rechercheSimple() const { return f_rechercheSimple; }

 protected:
  friend class t_liste_elements_3d;
  static void avancerGenerationArbres();
  // Every write of the identifier goes through here.
  void changerIdentificateur(const std::string& p_ident);
  // For the descendants' copy constructors: copie's semantics.
  t_element3D(const t_element3D& p_elt);
  // How an element built from its record starts once the record is in
  // place: the record applied (ReInitFromParams(p_recurse), which places
  // it), no bounding sphere yet, and the kind's name.
  void DemarrerDepuisRecord(const std::string& p_genre, bool p_recurse = true);

  t_element3D* f_scene = nullptr;            // not owned
  t_element3D* f_elementsAnnexes = nullptr;  // not owned
  t_mat44 f_position = matriceIdentite();
  std::int32_t f_numero = 0;  // OpenGL selection name
  std::string f_identificateur;
  std::string f_code;
  std::string f_genre;
  bool f_construitParAutre = false;
  t_coulRGB f_couleur;
  t_coul4 f_couleurAmbiante{};
  t_coul4 f_couleurDiffuse{};
  t_coul4 f_couleurSpeculaire{};
  t_coul4 f_couleurEmission{};
  t_vect3 f_centre_local;
  float f_rayon_Englobant = 0.0f;
  bool f_dessinerCouleurs = true;
  bool f_aDessiner = true;
  t_ensemble_a_dessiner f_ensemble_a_dessiner = t_ensemble_a_dessiner::tout();
  t_vect3 f_vecteur_eclatement;
  bool f_exportable = true;
  bool f_useTransparency = true;  // false forces alpha 1 when drawing
  bool f_draw3DOutline = false;   // meshes draw their polylines over their facets
  bool f_estSelectionnable = true;
  bool f_dessinGroupe = false;    // children drawn as one transparent block
  bool f_dessinGroupeIsElemSecondaire = false;
  bool f_positionnementGlobal = false;  // coordinates already global
  bool f_rechercheSimple = true;

 private:
  friend class t_elt3d_complexe;
  static t_mat44 matriceIdentite();
  // The budget's checks of copie and ReInitFromParams
  // (kv_Elements_3DBudget.cpp).
  void verifierCopieBudget(const t_element3D& p_elt);
  void verifierRecordBudget();
  // Its record costed again, as a child of p_groupe, against p_racine's
  // budget: checked first when p_toujours, else only when its cost changed
  // (an unchanged cost changes nothing). Refused, the record is put back as
  // last counted and the refusal thrown; else the count follows it.
  void recompterRecord(t_elt3d_complexe& p_racine, const t_elt3d_complexe& p_groupe, bool p_toujours);

  t_elt3d_complexe* f_groupeParent = nullptr;  // set by the list holding it
  std::unique_ptr<t_compteBudget> f_compte;    // while in a tree keeping a budget
  bool f_estGroupe = false;                    // a t_elt3d_complexe (its constructors say so)
  // The name the scene-description lines carry.
  std::string nomDes();
};

// The slots every concrete element must supply, for kinds without geometry:
// they draw, write and list nothing. get_copy copies through the kind's copy
// constructor.
template <class Derive>
class t_element3DSansGeometrie : public t_element3D {
 public:
  std::unique_ptr<t_element3D> get_copy() const override {
    return std::make_unique<Derive>(static_cast<const Derive&>(*this));
  }
  void glDessiner3d_Mailles(const t_mat44&, bool) override {}
  void glDessiner3d_Facettes(const t_mat44&, bool, bool, int) override {}
  void glDessiner3d_FacettesFilaire(const t_mat44&, bool) override {}
  void glDessiner3d_Points(const t_mat44&, bool) override {}
  void glDessiner3d_Normales(const t_mat44&, bool) override {}
  void glDessiner3d_Shadow(const t_mat44&, const t_vect3&, const t_vect3&) override {}
  void glDessiner3d_Tout(const t_mat44&, t_ensemble_a_dessiner, bool, bool, bool, bool, bool, bool, bool,
                         int) override {}
  void EcrireDAT3D(std::ostream&, bool) override {}
  void EcrireDXF3D(std::ostream&, bool) override {}
  void EcrireIGS3D(std::ostream&, bool, t_liste_polygone_3d&, const std::string&) override {}
  void FillListePoly(t_liste_polygone_3d&, t_liste_Color*, const t_mat44&) override {}

 protected:
  t_element3DSansGeometrie() = default;
  t_element3DSansGeometrie(const t_element3DSansGeometrie& p_elt) : t_element3D(p_elt) {}
};

// Scene-description lines as a text file holds them: each in Windows-1252
// followed by CR LF.
void EcrireLignesFichierDes(std::ostream& p_fichier, const std::vector<std::string>& p_lignes);

// True when p_elem is of class T exactly, not of a class derived from it;
// false for null.
template <class T>
bool estExactement(const t_element3D* p_elem) {
  return p_elem != nullptr && typeid(*p_elem) == typeid(T);
}

// ===========================================================================
// Lists, groups, frames and meshes.

// Unit-level drawing settings. DecalagePolygonesActif switches the depth
// offset of meshes on (off by default); ModeDessinGroupe selects how a group
// drawn as one block draws (1 by default, two passes; any other value draws
// nothing).
inline bool DecalagePolygonesActif = false;
inline int ModeDessinGroupe = 1;

// Elements owned by a list (a group's children), in order. Removing an
// element hands it back to the caller; a copy holds get_copy of every
// element. The list of a group gives each element it holds that group as
// its groupeParent.
class t_liste_elements_3d {
 public:
  t_liste_elements_3d() = default;
  // The list of p_groupe's children.
  explicit t_liste_elements_3d(t_elt3d_complexe* p_groupe) : f_groupe(p_groupe) {}
  // copie: get_copy of every element, in order, each flagged built by
  // another as its source was; a list of no group.
  t_liste_elements_3d(const t_liste_elements_3d& p_liste);
  // A list of no group.
  t_liste_elements_3d(t_liste_elements_3d&& p_liste) noexcept;
  t_liste_elements_3d& operator=(const t_liste_elements_3d&) = delete;
  // Frees the elements held before (as vider does); the list stays its
  // group's.
  t_liste_elements_3d& operator=(t_liste_elements_3d&& p_liste) noexcept;
  ~t_liste_elements_3d() { vider(); }

  int Count() const { return static_cast<int>(f_elements.size()); }
  // Checked read (std::out_of_range).
  t_element3D* lire_element(int p_indice) const;
  // Takes the element (not null: std::invalid_argument) and appends it.
  void ajouter(std::unique_ptr<t_element3D> p_element);
  // Removes the first entry that is p_element and hands it back; null when
  // there is none (or p_element is null).
  std::unique_ptr<t_element3D> retirer(const t_element3D* p_element);
  // Removes entry p_indice and hands it back; null outside the list.
  std::unique_ptr<t_element3D> retirer_at_indice(int p_indice);
  // Inserts at p_indice, 0 to Count(); an empty list appends whatever the
  // index. Throws std::out_of_range otherwise, std::invalid_argument for a
  // null element.
  void inserer(int p_indice, std::unique_ptr<t_element3D> p_element);
  // Past the end appends; otherwise frees the element at p_indice and puts
  // p_element in its place. Throws std::out_of_range for a negative index,
  // std::invalid_argument for a null element.
  void mettre_element(int p_indice, std::unique_ptr<t_element3D> p_element);
  // Frees every element, the last first, each group's children before the
  // group; a tree of any depth without recursion.
  void vider();

  auto begin() const { return f_elements.begin(); }
  auto end() const { return f_elements.end(); }

 private:
  // p_element now held here, or (null p_groupe) held by no group.
  static void placer(t_element3D& p_element, t_elt3d_complexe* p_groupe) { p_element.f_groupeParent = p_groupe; }

  t_elt3d_complexe* f_groupe = nullptr;
  std::vector<std::unique_ptr<t_element3D>> f_elements;
};

// Material colours by value.
class t_liste_coul4 : public kv_detail::ListeValeurs<t_coul4> {
 public:
  using ListeValeurs::vider;

  int ajouter(const t_coul4& p_couleur) { return ajouterValeur(p_couleur); }
  // Checked read (std::out_of_range).
  t_coul4 lire_couleur(int p_indice) const { return GET_element(p_indice); }
  // Overwrites entry p_indice, or appends past the end.
  void mettre_couleur(int p_indice, const t_coul4& p_couleur) { SET_element(p_indice, p_couleur); }
};

t_coul4 CreerCoul4(float r, float g, float b, float a);

class t_3dFilaire;

// The operations that walk a group's tree, one code each (see
// t_elt3d_complexe::parcourirEnfants).
enum class t_parcoursArbre : std::uint8_t {
  copie,
  set_couleur,
  set_dessinerCouleurs,
  trouve_chgt_repere,
  trouve_elements_genre,
  trouve_elements_identContientString,
  Liste,
  set_vecteur_eclatement,
  set_UseTransparency,
  set_Draw3dOutline,
  trouve_element,
  UpdateCouleur,
  glDessiner3d_Mailles,
  glDessiner3d_Facettes,
  glDessiner3d_FacettesFilaire,
  glDessiner3d_Points,
  glDessiner3d_Normales,
  glDessiner3d_Shadow,
  glDessiner3d_Tout,
  Ecrire_DansfichierDes,
  Ecrire_DansStringList,
  EcrireDAT3D,
  EcrireDXF3D,
  EcrireIGS3D,
  SetMatiere,
  trouve_chgt_repere_elem,
  invalider,
  Recalculer,
  RecalculerSiNecessaire,
  reassigne_scene,
  reassigne_elementsAnnexes,
  Scale,
  CompleterListeElementDXF2005,
  CompleterListeElementCSTFile,
  FillListePoly,
  MAJElementDependant,
  RemplacerNomElementDependant,
  GetRefElementDependants,
  GetRefInterneElementDependants,
  CheckNomsEnDouble,
  setListeObjRigDeforme,
};

// A name as lookups compare it (SameTextNoCase): the keys of the indexes.
std::u32string cleNomScene(std::string_view p_nom);

// A quicker way to the named elements of a group's tree than the walks of
// slots 3 and 11, which whoever builds the tree may lend the group while
// it builds (the scene reader does). Its answers are those of the walks.
class t_indexNomsScene {
 public:
  virtual ~t_indexNomsScene() = default;
  // Slot 11 below the group: the first element of its tree, groups
  // included, named p_ident ignoring case, depth first; null when none.
  virtual t_element3D* element(const std::string& p_ident) const = 0;
  // Slot 3 below the group, p_repere being the group's own frame (the
  // caller's frame x the group's placement).
  virtual bool chgt_repere(const std::string& p_ident, const t_mat44& p_repere, t_mat44& p_resultat) const = 0;
};

class t_indexArbre;

// What the elements of a tree cost and the most the tree may hold, kept by
// the tree's root (t_elt3d_complexe::set_budget): an element that would
// take the tree past it is refused before it joins. The scene text's
// budget is one (its reader knows what each kind costs).
class t_budgetArbre {
 public:
  virtual ~t_budgetArbre() = default;
  // What p_elt's own text costs as a child of p_groupe, its children left
  // out (each costs as a child of its own group); nothing when p_groupe's
  // own text stands for its children (t_elt3d_complexe::ecritSesEnfants).
  // With p_verifier (an edit's cost), it first throws what a read of that
  // text would refuse it for (a count past its kind's bound), in the
  // reader's words.
  virtual std::int64_t coutElement(const t_elt3d_complexe& p_groupe, const t_element3D& p_elt,
                                   bool p_verifier) const = 0;
  // The most a tree may cost.
  virtual std::int64_t maximum() const = 0;
  // Throws the refusal of p_quoi, which asks p_demande of a tree it would
  // take past the budget.
  [[noreturn]] virtual void refuser(std::int64_t p_demande, const t_element3D& p_quoi) const = 0;
};

// A group: owns its children, passes most operations on to them in list
// order, and is the scene itself at the root. A locked group is picked as a
// whole and does not pass renames of dependants on. Every walk of its tree
// goes without one call per level (parcourirEnfants), so a tree of any depth
// is walked, copied, drawn, written and freed in the same order as one call
// per level would.
class t_elt3d_complexe : public t_element3D {
  // The list frees a tree by taking the children out of its groups.
  friend class t_liste_elements_3d;
  friend class t_element3D;

 public:
  t_elt3d_complexe();
  // copie: the base fields, get_copy of every child, the lock, and an index
  // of its own when p_elt keeps one.
  t_elt3d_complexe(const t_elt3d_complexe& p_elt);
  ~t_elt3d_complexe() override;

  const t_liste_elements_3d& elements() const { return f_elements; }
  // An index of the tree lent to the group (null: none), which slots 3 and
  // 11 then ask instead of walking; the lender keeps it true to the tree
  // and takes it back. Copies never have one.
  const t_indexNomsScene* indexNoms() const { return f_indexNoms; }
  void set_indexNoms(const t_indexNomsScene* p_index) { f_indexNoms = p_index; }
  // An index the group keeps of its tree (names, parents, frames), made
  // again at the first lookup after the tree or a name changed
  // (generationArbres), for its lookups by name and by object (slots 3, 11,
  // 28, parent_element) and for those of the groups below it; a lent index
  // goes first. A tree holding an element whose lookups are not simple is
  // walked instead.
  bool indexe() const { return f_indexArbre != nullptr; }
  void set_indexe(bool p_oui);
  bool locked() const { return f_locked; }
  void set_locked(bool p_locked) { f_locked = p_locked; }
  // The budget this group keeps for its tree, as its root (null: none; not
  // owned, it outlives the group; copies keep none, and a group gives its
  // own up when it joins another). While it is set, the tree keeps a
  // running count of what it costs, and every edit that can change it is
  // costed when made: an element that joins the tree at any depth
  // (ajouter_element, inserer_element, a group's copie), whatever made it
  // and wherever it comes from, an element made a copy of another (copie),
  // a record edited in place when it is applied (ReInitFromParams) or, not
  // applied, at the latest when the tree is written (verifierRecordsBudget).
  // One that would take the tree past the budget, or whose text the
  // budget refuses (checked: what joins or is made a copy, a record
  // applied, a record not applied whose cost changed), is refused by it
  // (its exception), the tree unchanged. An edit costs what it adds;
  // setting the budget costs the whole tree once, unchecked.
  const t_budgetArbre* budget() const { return f_budget; }
  void set_budget(const t_budgetArbre* p_budget);
  // The records of the tree edited in place and not applied since they were
  // costed, costed (and checked, when their cost changed) now against the
  // root's budget: one that would take the tree past it, or that the check
  // refuses, is put back as it was last applied (its element invalidated)
  // and the first refusal thrown once every record is seen. Nothing
  // without a budget.
  void verifierRecordsBudget();
  // False for a kind whose own block stands for its children (a rig group,
  // which names its members; a tube, whose pieces its record makes): such a
  // group takes no child from outside (std::invalid_argument), since it
  // would not write it.
  virtual bool ecritSesEnfants() const { return true; }

  // The list operations on the children (removal never frees). An element
  // that joins takes the group's scene and annex references when the group
  // has them, and is asked of the tree's budget first (set_budget).
  void ajouter_element(std::unique_ptr<t_element3D> p_element);
  std::unique_ptr<t_element3D> retirer_element(const t_element3D* p_element);
  std::unique_ptr<t_element3D> retirer_element_at_indice(int p_indice);
  void inserer_element(int p_indice, std::unique_ptr<t_element3D> p_element);

  // The group, among this one and its descendants, whose own children hold
  // p_element (compared by identity); null when p_element is this group or
  // is nowhere.
  t_elt3d_complexe* parent_element(const t_element3D* p_element);
  // Removes p_element from whichever group holds it and hands it back.
  std::unique_ptr<t_element3D> retirer_element_global(const t_element3D* p_element);
  // What p_element (one of this group's children, not built itself) built:
  // the children flagged built by another just before it, in order.
  std::vector<t_element3D*> elementsConstruitsPar(const t_element3D* p_element) const;
  // Takes p_element, one of this group's children, out with what it built
  // (elementsConstruitsPar), and hands them back, the built ones first.
  std::vector<std::unique_ptr<t_element3D>> retirer_avec_construits(const t_element3D* p_element);
  // Inserts at the front of p_pos the child indices leading from this group
  // down to p_elem, outermost first; false, p_pos unchanged, when not found.
  bool GetPositionElem(const t_element3D* p_elem, t_liste_indice& p_pos);
  // The element reached by the index path; null when the path is empty, an
  // index is out of range, or an intermediate element is not a group.
  t_element3D* GetElemAtPos(const t_liste_indice& p_pos);
  // The first mesh of the tree the line (p_A, p_dir) meets, placements not
  // applied. p_3dfilaireOut, when set, is tried first; otherwise the tree is
  // searched depth-first entering only plain groups (exactly this class).
  // The hit mesh goes to p_3dfilaireOut, the point to p_resIntersection.
  bool intersection(const t_vect3& p_A, const t_vect3& p_dir, t_vect3& p_resIntersection,
                    t_3dFilaire*& p_3dfilaireOut);
  // The texture projection of every mesh of the tree.
  void SetProjectionTexture(const t_projectionTexture& p_projTex);
  // The depth offset of the direct children that are meshes.
  void SetZOffset(float p_val);
  // The nodes of every mesh of the tree in scene coordinates.
  void FillListePoints(t_liste_vect3& p_listePoints, const t_mat44& p_repere);
  // This group when it has a texture, then the tree's elements with one.
  void FillListeElemsWithTexture(t_liste_refs_elements_3d& p_listeElemsWithTexture);

  // ---- Slots of the base that a group overrides, in slot order.
  // The copies of p_elt's children take this group's scene and annex. A
  // group that does not write its children takes them only from a group of
  // its own kind (std::invalid_argument otherwise).
  void copie(const t_element3D& p_elt) override;
  void set_couleur(const t_coulRGB& p_couleur) override;
  void set_dessinerCouleurs(bool p_v) override;
  bool trouve_chgt_repere(const std::string& p_ident, const t_mat44& p_repere, t_mat44& p_resultat) override;
  // Its own kind compared with case; a match does not look inside.
  void trouve_elements_genre(const std::string& p_genre, t_liste_refs_elements_3d& p_liste) override;
  void trouve_elements_identContientString(const std::string& p_String,
                                           t_liste_refs_elements_3d& p_liste) override;
  std::vector<std::string>& Liste(std::vector<std::string>& p_source, int p_niveau,
                                  const std::string& p_carac) override;
  void set_vecteur_eclatement(const t_vect3& p_vect) override;
  void set_UseTransparency(bool p_v) override;
  void set_Draw3dOutline(bool p_v) override;
  t_element3D* trouve_element(const std::string& p_ident) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  void UpdateCouleur(const t_coulRGB& p_couleur, bool p_recurse) override;
  void glDessiner3d_Mailles(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Facettes(const t_mat44& p_repere, bool p_parentUnlocked, bool p_UseTexture,
                             int p_TextureMode) override;
  void glDessiner3d_FacettesFilaire(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Points(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Normales(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Shadow(const t_mat44& p_repere, const t_vect3& p_dirShadow,
                           const t_vect3& p_dirShadowDec) override;
  void glDessiner3d_Tout(const t_mat44& p_repere, t_ensemble_a_dessiner p_ensembleADessiner,
                         bool p_dessinFilaire, bool p_DessinNormales, bool p_DessinVolume, bool p_DessinMailles,
                         bool p_DessinPoints, bool p_parentUnlocked, bool p_UseTexture,
                         int p_TextureMode) override;
  // The children's slot 21 in order, nothing of its own. Children are
  // written as in slot 22; a child group's own flags have no line here.
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  // Slots 51 to 54 in order: "{", its own lines, the children, "}". The run
  // of children built by another just before a child is left out when that
  // child's block builds exactly them again (class, kind and every line
  // each writes: construitsALaLecture). Otherwise, so that a read gives
  // back what the group holds, each of them is written with the line
  // "construitpar=" and its kind, and a child whose block would build beside
  // it (a cone) with "construire=0", both after the block's opening line.
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // From position 0 when p_parent, nothing else; the children's output when
  // the group is exportable. The group's placement is not applied.
  void EcrireDAT3D(std::ostream& p_stream, bool p_parent) override;
  // The header when p_parent (extents -100 .. 100), every child's
  // entities, the footer when p_parent. The group's placement is not
  // applied.
  void EcrireDXF3D(std::ostream& p_stream, bool p_parent) override;
  // The children's curves when the group is exportable; when p_parent, the
  // list is emptied first and written as an IGES file named p_nom at
  // position 0 afterwards, then emptied again.
  void EcrireIGS3D(std::ostream& p_stream, bool p_parent, t_liste_polygone_3d& p_listeCourbes,
                   const std::string& p_nom) override;
  void SetMatiere(float p_Ar, float p_Ag, float p_Ab, float p_Aa, float p_Dr, float p_Dg, float p_Db,
                  float p_Da, float p_Sr, float p_Sg, float p_Sb, float p_Sa, float p_Er, float p_Eg,
                  float p_Eb, float p_Ea) override;
  // True with p_repere x placement when p_elem is this group (its global
  // flag is not consulted); otherwise the children's answer.
  bool trouve_chgt_repere_elem(const t_element3D* p_elem, const t_mat44& p_repere,
                               t_mat44& p_resultat) override;
  void invalider() override;
  void Recalculer() override;
  void RecalculerSiNecessaire() override;
  void reassigne_scene(t_element3D* p_scene) override;
  void reassigne_elementsAnnexes(t_element3D* p_elementsAnnexes) override;
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  // Nothing of the group or its subtree when it is hidden (and p_onlyVisibleElems)
  // or its draw set lacks DMAILLAGE; otherwise the children with
  // p_repere x placement.
  void CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                    bool p_onlyVisibleElems) override;
  // Nothing when hidden or without DMAILLAGE; otherwise a model group
  // (t_CST_listeObject) named after the group joins p_CurrentListeObj
  // (not null: std::invalid_argument) and the children fill it with
  // p_repere x placement: the model mirrors the group tree.
  void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                    t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) override;
  void FillListePoly(t_liste_polygone_3d& p_listePoly, t_liste_Color* p_liste_couleurs,
                     const t_mat44& p_repere) override;
  void MAJElementDependant(const std::string& p_NouveauNom, const t_element3D* p_elem) override;
  void RemplacerNomElementDependant(const std::string& p_ancienNom, const std::string& p_NouveauNom) override;
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  void CheckNomsEnDouble(t_element3D* p_sceneSource, t_element3D* p_sceneCible) override;
  void setListeObjRigDeforme(t_elt3d_complexe* p_ListeObjRigDeforme, const t_mat44& p_MatMiseEnPlaceCST) override;

  // ---- The writing steps of slot 22.
  // 51: "{".
  virtual void Ecrire_DebutDansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath);
  // 52: the base lines (nom=, visible=), then "locked=1" when locked.
  virtual void Ecrire_ContenuDansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath);
  // 53: each child's slot 22, an empty line between two children.
  virtual void Ecrire_ElementsDansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath);
  // The children as slot 53 writes them, with no empty line between two.
  void Ecrire_ElementsSansSeparationDansStringList(std::vector<std::string>& p_StringList,
                                                   const std::string& p_destPath);
  // 54: "}".
  virtual void Ecrire_FinDansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath);

  // What a walk does with one child (its index in the group): an element
  // answered stops the whole walk, which answers it.
  using t_actionEnfant = std::function<t_element3D*(t_element3D& p_enfant, int p_indice)>;

 protected:
  // p_action on each child in order, and p_apres once the last child's
  // subtree is done. A child group that walks its own children for the same
  // operation from p_action hands them to this walk instead of walking them
  // itself: they come next, before the child's next sibling, and its own
  // call returns null at once. The tree is walked depth first, in the order
  // one call per level would take, on a stack of the walk's own; what a
  // group does after its children goes into p_apres (a group's own call
  // returns before its children are done). The first element an action
  // answers ends the walk and is returned; null otherwise.
  t_element3D* parcourirEnfants(t_parcoursArbre p_parcours, t_actionEnfant p_action,
                                std::function<void()> p_apres = {}) const;
  // The same for an operation that answers nothing: p_faire(child).
  template <class F>
  void passerAuxEnfants(t_parcoursArbre p_parcours, F p_faire, std::function<void()> p_apres = {}) const {
    parcourirEnfants(
        p_parcours,
        [p_faire](t_element3D& e, int) mutable -> t_element3D* {
          p_faire(e);
          return nullptr;
        },
        std::move(p_apres));
  }
  // Slots 30 and 31 on the children, then p_apres (a frame placed by
  // others places itself once its children are done).
  void invaliderPuis(std::function<void()> p_apres);
  void RecalculerPuis(std::function<void()> p_apres);
  // The index for the lookups of this group, with this group's position in
  // it: its own when it serves, else its scene's when the scene's tree holds
  // this group; null otherwise.
  const t_indexArbre* indexValide(int& p_position) const;

  t_liste_elements_3d f_elements{this};
  bool f_locked = false;
  const t_indexNomsScene* f_indexNoms = nullptr;
  std::unique_ptr<t_indexArbre> f_indexArbre;

 private:
  // The root of the tree this group stands in when it keeps a budget (this
  // group itself at the root); null otherwise.
  t_elt3d_complexe* racineBudget();
  // p_element about to join this group: refused when this group does not
  // write its children, or by the budget when it would take the tree past
  // it; otherwise, in a tree keeping a budget, counted with its tree, what
  // it costs returned (0 without a budget).
  std::int64_t verifierArrivee(t_element3D& p_element);
  // p_element has joined: it takes the group's scene and annex, gives its
  // own budget up, and p_cout goes to the running count of a tree keeping
  // a budget.
  void accueillir(t_element3D& p_element, std::int64_t p_cout);
  // p_elt as a group, or null.
  static t_elt3d_complexe* commeGroupe(t_element3D& p_elt) {
    return p_elt.f_estGroupe ? static_cast<t_elt3d_complexe*>(&p_elt) : nullptr;
  }
  // What p_elt and its tree cost as a child of p_groupe; with p_compter
  // each element keeps what it was counted at; with p_verifier each is
  // checked (t_budgetArbre::coutElement).
  static std::int64_t coutSousArbre(const t_budgetArbre& p_budget, const t_elt3d_complexe& p_groupe,
                                    t_element3D& p_elt, bool p_compter, bool p_verifier = false);
  // What p_elt and its tree were counted at; with p_oublier each element
  // forgets it.
  static std::int64_t compteSousArbre(t_element3D& p_elt, bool p_oublier);
  // p_element, taken out of this group, leaves the tree's count.
  std::unique_ptr<t_element3D> laisserPartir(std::unique_ptr<t_element3D> p_element);
  // The refusal of a child this group would not write.
  [[noreturn]] void refuserEnfant(const t_element3D& p_enfant) const;
  const t_budgetArbre* f_budget = nullptr;
  std::int64_t f_coutArbre = 0;  // the running count, at a root keeping a budget

  // Children drawn by slot 20, or nothing: the one-block passes of
  // DessinGroupe included.
  void dessinerEnfantsTout(const t_mat44& M, t_ensemble_a_dessiner p_ensemble, bool p_dessinFilaire,
                           bool p_DessinNormales, bool p_DessinVolume, bool p_DessinMailles,
                           bool p_DessinPoints, bool p_unlocked, bool p_UseTexture, int p_TextureMode);
};

// How a walk below a group goes on after an element.
enum class t_suiteParcours : std::uint8_t { entrer, passer, arreter };
// The groups a walk is in, the outermost first, each with the index of its
// next child (the child being visited is the one before).
using t_pileParcours = std::vector<std::pair<const t_elt3d_complexe*, int>>;

// p_visite(element, stack) for the elements below p_groupe, depth first in
// child order, on a stack of its own: the children of a group come next
// when p_visite answers entrer; arreter ends the walk, which then answers
// true.
template <class F>
bool parcourirSous(const t_elt3d_complexe& p_groupe, F&& p_visite) {
  t_pileParcours pile{{&p_groupe, 0}};
  while (!pile.empty()) {
    auto& [g, suivant] = pile.back();
    if (suivant >= g->elements().Count()) {
      pile.pop_back();
      continue;
    }
    t_element3D* e = g->elements().lire_element(suivant++);
    const t_suiteParcours suite = p_visite(*e, std::as_const(pile));
    if (suite == t_suiteParcours::arreter) return true;
    if (suite != t_suiteParcours::entrer) continue;
    if (auto* s = dynamic_cast<const t_elt3d_complexe*>(e)) pile.emplace_back(s, 0);
  }
  return false;
}

// p_visite(element) for every element below p_groupe, depth first in child
// order (a group before its children).
template <class F>
void pourChaqueElementSous(const t_elt3d_complexe& p_groupe, F&& p_visite) {
  parcourirSous(p_groupe, [&](t_element3D& e, const t_pileParcours&) {
    p_visite(e);
    return t_suiteParcours::entrer;
  });
}

// A frame: a group placed by its own translation and rotation, the "{" ...
// "}" block of a scene description. The placement follows the two vectors
// only at ReInitFromParams.
class t_repere_cplx : public t_elt3d_complexe {
 public:
  t_repere_cplx() = default;
  t_repere_cplx(const t_repere_cplx& p_elt);

  const t_vect3& Translation() const { return f_translation; }
  void set_Translation(const t_vect3& p_v) { f_translation = p_v; }
  // Radians about x, y, z.
  const t_vect3& Rotation() const { return f_rotation; }
  void set_Rotation(const t_vect3& p_v) { f_rotation = p_v; }

  // Reads the keys of a frame: TRANSLATION, ROTATION (degrees), NOM
  // (upper-cased identifier) and VISIBLE; false for every other key, the
  // line then untouched. Continues no line.
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie);

  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  // The base behaviour (the material), then placement = translation x
  // rotations about x, y and z.
  void ReInitFromParams(bool p_recurse) override;
  // The group's lines, then "translation=(x,y,z)" and "rotation=(a,b,c)"
  // with the angles in degrees.
  void Ecrire_ContenuDansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;

 protected:
  t_vect3 f_translation;
  t_vect3 f_rotation;
};

// A mesh: nodes, normals, polylines (rows of node indices), facets (rows of
// (normal index, node index) pairs, six integers a triangle) and interior
// points, in the element's own frame. A mesh kind fills them in
// CalculerMaillage (slot 51) only; the getters build on first use and mark
// the mesh built, invalider drops it. Per-facet colour lists hold one entry
// per facet row, per-node lists one per node, when they are used.
class t_3dFilaire : public t_element3D {
 public:
  // Colour (255, 0, 0), empty containers, not built.
  t_3dFilaire();
  // copie: the base fields and deep copies of every container and setting.
  t_3dFilaire(const t_3dFilaire& p_elt);

  // Built on first use.
  t_liste_vect3& get_Noeuds();
  t_liste_vect3& get_Normales();
  t_Mat_entiers& get_Mailles();
  t_Mat_entiers& get_facettes();
  t_liste_vect3& get_PointsInt();
  void set_Noeuds(const t_liste_vect3& p_noeuds) { f_Noeuds = p_noeuds; }
  void set_PointsInt(const t_liste_vect3& p_points) { f_PointsInt = p_points; }
  bool maillage_Ok() const { return f_maillage_Ok; }
  bool ViderContenuSiInvalidation() const { return f_ViderContenuSiInvalidation; }
  void set_ViderContenuSiInvalidation(bool p_v) { f_ViderContenuSiInvalidation = p_v; }
  t_liste_Boolean& Mailles_a_dessiner() { return f_Mailles_a_dessiner; }

  t_liste_coul4& ListeCoulAmbiantesFacettes() { return f_liste_coulAmbiantesFacettes; }
  t_liste_coul4& ListeCoulDiffusesFacettes() { return f_liste_coulDiffusesFacettes; }
  t_liste_coul4& ListeCoulSpeculairesFacettes() { return f_liste_coulSpeculairesFacettes; }
  t_liste_coul4& ListeCoulEmissionsFacettes() { return f_liste_coulEmissionsFacettes; }
  t_liste_coul4& ListeCoulAmbiantesNoeuds() { return f_liste_coulAmbiantesNoeuds; }
  t_liste_coul4& ListeCoulDiffusesNoeuds() { return f_liste_coulDiffusesNoeuds; }
  t_liste_coul4& ListeCoulSpeculairesNoeuds() { return f_liste_coulSpeculairesNoeuds; }
  t_liste_coul4& ListeCoulEmissionsNoeuds() { return f_liste_coulEmissionsNoeuds; }

  // Negative: the default point size (1) / the current line width.
  float PointSize() const { return f_glPointSize; }
  void set_PointSize(float p_v) { f_glPointSize = p_v; }
  float LineWidth() const { return f_glLineWidth; }
  void set_LineWidth(float p_v) { f_glLineWidth = p_v; }
  float ZOffset() const { return f_ZOffset; }
  void set_ZOffset(float p_v) { f_ZOffset = p_v; }
  bool DessinerFacettesCompletement() const { return f_DessinerFacettesCompletement; }
  void set_DessinerFacettesCompletement(bool p_v) { f_DessinerFacettesCompletement = p_v; }
  const t_projectionTexture& projectionTexture() const { return f_projectionTexture; }
  void set_projectionTexture(const t_projectionTexture& p_v) { f_projectionTexture = p_v; }
  float Donne_angleH() const { return f_angleH; }

  // ---- Builders for CalculerMaillage: they work on the containers
  // directly and never build.
  void Allouer_Noeud(const t_vect3& p_vect3);
  // A node with per-node material: ambient and diffuse from the colour,
  // specular (0.2, 0.8, 0.2, 1), emission 0.
  void Allouer_NoeudWithColor(const t_vect3& p_vect3, const t_coulRGB& p_color);
  void Allouer_Normale(const t_vect3& p_vect3);
  void Allouer_PointInt(const t_vect3& p_vect3);
  // Appends a row; returns its index.
  int Allouer_maille(const std::vector<std::int32_t>& p_indices);
  int Allouer_facette(const std::vector<std::int32_t>& p_valeurs);
  // The triangle (1, 2, 3) with its unit normal (P3 - P1) x (P2 - P1);
  // nothing for an index outside the nodes or a degenerate triangle. With
  // p_UseSpecificColor, one entry on each per-facet colour list.
  void faireFacette(std::int32_t p_iNoeud1, std::int32_t p_iNoeud2, std::int32_t p_iNoeud3,
                    const t_coulRGB& p_SpecificColor, bool p_UseSpecificColor);
  // Two triangles per segment between polylines i_maille1 and i_maille2,
  // over the length they have in common, with unit normals; a degenerate
  // normal takes the nearest usable one.
  void faireFacettes_entreMailles(int i_maille1, int i_maille2);

  // The facets (as they stand, not built) that the line (p_A, p_dir) meets,
  // in the mesh's own frame, the first in row order: true with the point.
  bool intersection(const t_vect3& p_A, const t_vect3& p_dir, t_vect3& p_resIntersection);
  // Appends every node in scene coordinates (as stored when global).
  void FillListePoints(t_liste_vect3& p_listePoints, const t_mat44& p_repere);

  // ---- Drawing helpers (the current OpenGL context).
  // The element colour and material, when dessinerCouleurs.
  void glAppliquerCouleurs();
  // One index table: the facets (p_primitive GL_TRIANGLES) or the
  // polylines (GL_LINE_STRIP), nodes placed by M.
  void glDessinerTableIndices(const t_Mat_entiers& p_table, const t_mat44& M, int p_TextureMode,
                              bool p_UseTexture, unsigned int p_primitive);
  // Texture coordinates of a node in the mesh's own frame.
  t_vect2 CoordonneesTexture(const t_vect3& p_noeud) const;

  // ---- Slots of the base that a mesh overrides, in slot order.
  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  void glDessiner3d_Mailles(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Facettes(const t_mat44& p_repere, bool p_parentUnlocked, bool p_UseTexture,
                             int p_TextureMode) override;
  void glDessiner3d_FacettesFilaire(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Points(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Normales(const t_mat44& p_repere, bool p_parentUnlocked) override;
  void glDessiner3d_Shadow(const t_mat44& p_repere, const t_vect3& p_dirShadow,
                           const t_vect3& p_dirShadowDec) override;
  void glDessiner3d_Tout(const t_mat44& p_repere, t_ensemble_a_dessiner p_ensembleADessiner,
                         bool p_dessinFilaire, bool p_DessinNormales, bool p_DessinVolume, bool p_DessinMailles,
                         bool p_DessinPoints, bool p_parentUnlocked, bool p_UseTexture,
                         int p_TextureMode) override;
  // The DAT3D, DXF R12 and IGES writers take the containers as they stand
  // (an unbuilt mesh writes no geometry), place the nodes by the mesh's
  // own placement only, skip node indices outside the nodes and write
  // nothing for an empty row; a coordinate that is not finite is refused
  // (std::invalid_argument).
  // From position 0 when p_parent; when exportable, "NewElem", then per
  // row "NewGroup" and a LINE block per segment.
  void EcrireDAT3D(std::ostream& p_stream, bool p_parent) override;
  // The header when p_parent, one POLYLINE per row whatever the drawing
  // and export flags, the footer when p_parent.
  void EcrireDXF3D(std::ostream& p_stream, bool p_parent) override;
  // When exportable, one curve per row; when p_parent, the list is emptied
  // first and written as an IGES file named p_nom at position 0 afterwards,
  // then emptied again.
  void EcrireIGS3D(std::ostream& p_stream, bool p_parent, t_liste_polygone_3d& p_listeCourbes,
                   const std::string& p_nom) override;
  // Empties the containers when ViderContenuSiInvalidation; always marks
  // the mesh not built.
  void invalider() override;
  // Slot 51, the flag left as it is.
  void Recalculer() override;
  // Slot 51 when not built, the flag left as it is.
  void RecalculerSiNecessaire() override;
  // Builds when needed; one polyline per row in scene coordinates, with the
  // element colour when p_liste_couleurs is given.
  // Builds when needed; nothing when hidden and p_onlyVisibleElems. One
  // 3D polyline entity per row drawn (flag true or missing), then, when
  // there are facets, one entity of every facet vertex in facet order with
  // one face per facet row; placed by p_repere x placement unless global.
  void CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                    bool p_onlyVisibleElems) override;
  void FillListePoly(t_liste_polygone_3d& p_listePoly, t_liste_Color* p_liste_couleurs,
                     const t_mat44& p_repere) override;
  // 51: fills the containers from the kind's parameters; nothing here.
  virtual void CalculerMaillage();

  // Creates or replaces the named file (safely) with the mesh's DXF R12
  // drawing (slot 24 as the root).
  void EcrireDXF3DDebug(const std::filesystem::path& p_filename);
  // Builds when needed and writes the side files of p_nomFichier with its
  // extension replaced: ".3dp" the nodes (x, y, z), ".3dm" the rows (node
  // indices from 1), ".3df" the facets (their three vertices from 0), tab
  // separated, CR LF between lines and none after the last, each file
  // replaced safely; then the line "[FICHIER" twice to p_fichierDes.
  void ecrireFichierDES_OLD(std::ostream& p_fichierDes, const std::filesystem::path& p_nomFichier);

 protected:
  t_liste_vect3 f_Noeuds;
  t_liste_vect3 f_Normales;
  t_Mat_entiers f_Mailles;
  t_Mat_entiers f_facettes;
  t_liste_vect3 f_PointsInt;
  float f_angleH = 0.0f;
  bool f_maillage_Ok = false;
  t_liste_Boolean f_Mailles_a_dessiner;  // per polyline; a row without entry is drawn
  t_liste_coul4 f_liste_coulAmbiantesFacettes;
  t_liste_coul4 f_liste_coulDiffusesFacettes;
  t_liste_coul4 f_liste_coulSpeculairesFacettes;
  t_liste_coul4 f_liste_coulEmissionsFacettes;
  t_liste_coul4 f_liste_coulAmbiantesNoeuds;
  t_liste_coul4 f_liste_coulDiffusesNoeuds;
  t_liste_coul4 f_liste_coulSpeculairesNoeuds;
  t_liste_coul4 f_liste_coulEmissionsNoeuds;
  float f_glPointSize = -1.0f;
  float f_glLineWidth = -1.0f;
  float f_ZOffset = 0.0f;
  bool f_ViderContenuSiInvalidation = true;
  bool f_DessinerFacettesCompletement = true;
  t_projectionTexture f_projectionTexture = ProjectionTextureParDefaut;

 private:
  // Builds the mesh when it is not built.
  void construireSiNecessaire();
  // Node i placed by M (as stored when global).
  t_vect3 placer(const t_mat44& M, const t_vect3& p) const;
  // The material of facet row i / node i on both faces.
  void appliquerCouleursFacette(int i);
  void appliquerCouleursNoeud(int i);
};
