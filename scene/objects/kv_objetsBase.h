#pragma once
// The ready-made kinds of the scene description: the anchor mark
// (ANCRAGE), the square grid (CARRE), the box (CUBE), the cone and half cone
// (CONE, DEMICONE), the tube and half tube of cone pieces (TUBE, DEMITUBE),
// the object whose mesh comes from side files (FICHIER) and the rig cable
// (CABLE).
//
// Each kind is a pair: a parameter record derived from t_pElt, filled key
// by key by the scene reader, and an element built from it that owns it,
// meshes itself lazily in its own frame and writes itself back as a block
// of scene-description lines. Lengths are the model's units; angles are
// radians in the records and degrees in the text.
//
// Counts below what a mesh needs (a grid of fewer than one cell per side, a
// cone of fewer than three points, a half cone of fewer than two) mesh with
// the smallest count that works; the record keeps, and writes, the value it
// was given.

#include "geometry/vectors/Kv_decla.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/elements/kv_Elements_3D.h"
#include "scene/elements/kv_compiDecla.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Records. Each reads the base keys first (t_pElt), then its own.

// ANCRAGE: LONGUEUR.
class t_pAncrage : public t_pElt {
 public:
  t_pAncrage() = default;
  t_pAncrage(const t_pAncrage& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;

  float diago = 0.0f;  // half-diagonal of the mark
};

// The nodes and facets of an anchor's mesh: five nodes, four facets.
inline constexpr std::int64_t kTailleAncrage = 9;

// CARRE: LONGUEUR.
class t_pCarre : public t_pElt {
 public:
  t_pCarre() = default;
  t_pCarre(const t_pCarre& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;

  // The nodes and facets of the grid's mesh.
  std::int64_t borneMaillage() const;

  float largeur = 0.0f;      // side of the square
  std::int32_t nbCases = 1;  // cells per side (no key)
  bool GrilleSeule = false;  // lines only, no facets (no key)
};

// CUBE: ARETES=(a1, a2, a3).
class t_pCube : public t_pElt {
 public:
  t_pCube() = default;
  t_pCube(const t_pCube& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;

  float arete1 = 1.0f;  // edges along x, y, z
  float arete2 = 1.0f;
  float arete3 = 1.0f;
  bool dessinerCentre = false;  // the centre as an interior point (no key)
};

// The nodes and facets of a box's mesh: eight nodes, twelve facets.
inline constexpr std::int64_t kTailleCube = 20;

// The most points a cone's ring may have; a description asking more is
// refused (ErreurCompteDES) at its line.
inline constexpr std::int32_t kPointsConeMax = 10000;

// CONE, DEMICONE: DESCRIPTION=(Longueur, base x, base y, top x, top y,
// Npoints), Npoints at most kPointsConeMax.
class t_pCone : public t_pElt {
 public:
  t_pCone() = default;
  t_pCone(const t_pCone& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  // The nodes and facets of the cone's mesh, and of the half cone's.
  std::int64_t borneMaillage() const;
  std::int64_t borneMaillageDemiCone() const;

  float CoeffDilaHoriz = 0.0f;  // kept, used by nothing
  float CoeffDilaVerti = 0.0f;
  float Longueur = 1.0f;        // height along z
  t_vect2 SectionBase;          // semi-axes along x, y at z = 0
  t_vect2 SectionSommet;        // semi-axes at z = Longueur
  std::int32_t Npoints = 8;     // points per full ring
};

// The most sections a tube may have (each pair of neighbours is a cone);
// a SECTIONS list past it is refused (ErreurCompteDES) at its line.
inline constexpr std::int32_t kSectionsTubeMax = 10000;

// TUBE, DEMITUBE: LONGUEUR, CINTRE=(va, po), SECTIONS=(x, w1, w2)...
// continued on the next line after a "/".
class t_pTube : public t_pElt {
 public:
  t_pTube() = default;
  t_pTube(const t_pTube& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // The nodes and facets of the tube's pieces.
  std::int64_t borneMaillage() const;

  float longueur = 0.0f;  // stored and written; not used by the geometry
  float vaCintre = 0.0f;  // bend depth and position, likewise
  float poCintre = 0.0f;
  std::int32_t nPoints = 12;  // points per ring of each piece
  t_liste_vect3 sections;     // (abscissa, half the first width, half the second)
  bool DemiTube = false;      // half cones (the reader sets it for DEMITUBE)
};

// FICHIER: the folder comes from the reader's CHEMIN.
class t_pFichier : public t_pElt {
 public:
  t_pFichier() = default;
  t_pFichier(const t_pFichier& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;

  std::string chemin;  // folder of the side files
};

// CABLE: DESCRIPTION=(start element, end element, start anchor, end
// anchor, n, n pairs (element, anchor), excluded, pieces, track, area,
// torsion, young, shear, poisson, density); ANCRAGESINDUITS=(name, x, y, z,
// reversed)... continued after a "/"; TAILLEANCRAGESINDUITS.
class t_pCable : public t_pElt {
 public:
  t_pCable() = default;
  t_pCable(const t_pCable& p_pElt);
  void copie(const t_pElt& p_pElt) override;
  std::unique_ptr<t_pElt> get_copy() const override;
  // Starts again from empty references at every line. The middle pairs
  // stop where the line runs out, whatever count it gives.
  void DES_InitFromLigneDescription(std::string& p_ligne) override;
  bool LireParamValueFromLigneFichierDES(t_parametre p_param, std::string& p_ligne, bool& p_suiteSaisie) override;
  // The nodes and facets of the cable's mesh.
  std::int64_t borneMaillage() const;

  t_polygone_3d f_listePts;  // the points in the scene, made by the mesh build
  // The element and the anchor of each point, start first, end last (at
  // least two lines each, as many of one as of the other).
  std::vector<std::string> f_listeRefPt{"", ""};
  std::vector<std::string> f_listeRefInternePt{"", ""};
  float f_internalPointSize = 0.01f;  // marks of the own anchors
  // The own anchors: x the distance along the cable (y and z kept), name,
  // measured from the end.
  t_liste_vect3 listePoints;
  std::vector<std::string> listeNoms;
  t_liste_Boolean listeRefPointsInverse;
  bool f_ExcludedFromTrimmingPreProcess = false;  // the structural pass that takes it
  std::int32_t f_SubElementNumber = 1;            // structural pieces per span, >= 1
  bool f_GenerateTrackOnCable = false;
  float f_StructureSectionArea = 78.54f;      // mm²
  float f_StructureTorsionalConstant = 9.82f;  // 10^-10 m⁴
  float f_StructureYoungModulusGpa = 207.0f;
  float f_StructureShearModulusGpa = 70.0f;
  float f_StructurePoissonRatio = 0.3f;
  float f_StructureMassDensity = 7910.0f;  // kg/m³

 private:
  void lireDescription(t_ligneLue& p_ligne);
};

// ---------------------------------------------------------------------------
// Elements. Each owns its record (a copy gets a copy of it), takes its
// identity, colour, code, placement and visibility from it at construction
// (ReInitFromParams), and writes one block: "[" and its keyword, the base
// lines (nom=, visible=), its keys, "]". Slot 21 writes the same lines in
// Windows-1252 with CR LF.

// What every kind does with its record: owns it (never null:
// std::invalid_argument), copies it with the element, answers it as its
// parameter record, and writes the text-file form from its block.
template <class Record, class Parent>
class t_elementAvecRecord : public Parent {
 public:
  Record& record() { return *f_record; }
  const Record& record() const { return *f_record; }

  void copie(const t_element3D& p_elt) override {
    if (&p_elt == this) return;
    Parent::copie(p_elt);
    if (const auto* e = dynamic_cast<const t_elementAvecRecord*>(&p_elt)) f_record = copieRecord(*e->f_record);
  }
  t_pElt* get_pElt() override { return f_record.get(); }
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override {
    std::vector<std::string> lignes;
    this->Ecrire_DansStringList(lignes, "");
    EcrireLignesFichierDes(p_fichier, lignes);
  }

 protected:
  explicit t_elementAvecRecord(std::unique_ptr<Record> p_record) : f_record(std::move(p_record)) {
    if (!f_record) throw std::invalid_argument("An element needs its parameter record");
  }
  t_elementAvecRecord(const t_elementAvecRecord& p_elt) : Parent(p_elt), f_record(copieRecord(*p_elt.f_record)) {}

 private:
  static std::unique_ptr<Record> copieRecord(const Record& p_record) {
    return std::unique_ptr<Record>(static_cast<Record*>(p_record.get_copy().release()));
  }
  std::unique_ptr<Record> f_record;
};

// An anchor mark: three squares on their corners around the origin, in the
// plane y = 0.
class t_Ancrage : public t_elementAvecRecord<t_pAncrage, t_3dFilaire> {
 public:
  explicit t_Ancrage(std::unique_ptr<t_pAncrage> p_pAncrage);
  t_Ancrage(const t_Ancrage& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  // "longueur=" right-aligned in 8 characters with 3 decimals.
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The half-diagonal times p_facteur, and the position too unless this
  // anchor is the fixed element; then ReInitFromParams.
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  void CalculerMaillage() override;
};

// A square grid of side largeur in the plane y = 0, centred on the origin.
class t_Carre : public t_elementAvecRecord<t_pCarre, t_3dFilaire> {
 public:
  explicit t_Carre(std::unique_ptr<t_pCarre> p_pCarre);
  t_Carre(const t_Carre& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  // "longueur=" right-aligned in 8 characters with 3 decimals.
  void Ecrire_DansfichierDes(std::ostream& p_fichier) override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  void CalculerMaillage() override;
};

// A box from the origin to (arete1, arete2, arete3).
class t_CUBE : public t_elementAvecRecord<t_pCube, t_3dFilaire> {
 public:
  explicit t_CUBE(std::unique_ptr<t_pCube> p_pCube);
  t_CUBE(const t_CUBE& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // [2].
  t_infosZones GetInfosZones() override;
  void CalculerMaillage() override;
};

// A cone along z between two ellipses, scaled by the record's distorsion.
class t_Cone : public t_elementAvecRecord<t_pCone, t_3dFilaire> {
 public:
  explicit t_Cone(std::unique_ptr<t_pCone> p_pCone);
  t_Cone(const t_Cone& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  // "distorsion=(" is written when it is not (1, 1, 1).
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // [2, 2].
  t_infosZones GetInfosZones() override;
  void CalculerMaillage() override;
  // A named cone's block builds two anchors, its name followed by "BASE"
  // (at the foot of the axis) and "EXT" (at its top); with the code
  // Symetrique also the mirror cone (angle x pi minus its own, angle z and
  // position z negated, the same name) and its anchors "BASES" and "EXTS",
  // even without a name. All of kind "CONE", visible as the cone.
  std::vector<std::unique_ptr<t_element3D>> construitsALaLecture() const override;

 protected:
  virtual const char* motCle() const { return "CONE"; }
};

// The half of a cone on the side y >= 0.
class t_DemiCone : public t_Cone {
 public:
  explicit t_DemiCone(std::unique_ptr<t_pCone> p_pCone);
  t_DemiCone(const t_DemiCone& p_elt) = default;
  std::unique_ptr<t_element3D> get_copy() const override;
  void CalculerMaillage() override;
  // A half cone's block builds nothing beside it.
  std::vector<std::unique_ptr<t_element3D>> construitsALaLecture() const override;

 protected:
  const char* motCle() const override { return "DEMICONE"; }
};

// A tube: one cone (or half cone) piece between each two consecutive
// sections, made once at construction.
class t_Tube : public t_elementAvecRecord<t_pTube, t_elt3d_complexe> {
 public:
  explicit t_Tube(std::unique_ptr<t_pTube> p_pTube);
  t_Tube(const t_Tube& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  // The tube's own block (not the group's); the folder strings have their
  // ",", ";", tab and unpaired parentheses written as blanks so that they
  // read back whole.
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // Its block stands for its pieces: it takes no other child.
  bool ecritSesEnfants() const override { return false; }
};

// True when p_nom is one file name of a folder: no "/" or "\", and neither
// "." nor "..", so that joined to the folder it names nothing outside it.
bool NomSeulDansDossier(const std::string& p_nom);

// The file p_fichier of the folder p_dossier ("\" read as "/"), each path
// component found without regard to case; empty when it is not there or
// when the name is empty or no NomSeulDansDossier, so only files inside the
// folder are read.
std::filesystem::path FichierDansDossier(const std::string& p_dossier, const std::string& p_fichier);

// The points of a ".3DP" file, one a line from its first three words (a
// word that is no number reads 0), at most p_max of them; none when the
// file cannot be read.
std::vector<t_vect3> LirePoints3DP(const std::filesystem::path& p_fichier, std::size_t p_max);

// An object whose mesh comes from side files: the nodes from
// <chemin>/<nom without extension>.3DP and the polylines from the ".3DM",
// each path component found without regard to case. "\" in the folder or
// the name is a "/"; a name holding a separator or ".." gives no geometry,
// so only files inside the folder are read.
class t_fichier : public t_elementAvecRecord<t_pFichier, t_3dFilaire> {
 public:
  explicit t_fichier(std::unique_ptr<t_pFichier> p_pFichier);
  t_fichier(const t_fichier& p_elt) = default;

  std::unique_ptr<t_element3D> get_copy() const override;
  // "distorsion=(" is written when it is not (1, 1, 1).
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // A ".3DP" line is a node of its first three words (a word that is no
  // number reads 0); a ".3DM" line is a polyline of its integer words minus
  // one (at most 500), indices outside the nodes dropped. Without a ".3DM"
  // the nodes stay as read; otherwise every node is scaled by distorsion.
  void CalculerMaillage() override;
};

// A rig cable through anchors of other elements, with anchors of its own
// at given distances along it. Its coordinates are the scene's
// (positionnementGlobal).
class t_Cable : public t_elementAvecRecord<t_pCable, t_ElementRig> {
 public:
  explicit t_Cable(std::unique_ptr<t_pCable> p_pCable);
  t_Cable(const t_Cable& p_elt);

  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  void Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) override;
  // The mark size and the anchor distances times p_facteur; the points
  // follow the elements they refer to.
  void Scale(float p_facteur, t_element3D* p_elemPosFixe) override;
  // The cable type, the points it does not find in the model and its cable
  // objects, into p_CurrentListeObj (a t_CST_listeObject) placed by the
  // context's placement (p_suiviCST, not null), in the pass that takes it:
  // the trimming pass the cables not excluded from it, the other the
  // excluded ones. Builds the mesh first when it is not valid. Throws
  // std::invalid_argument for a null context or another kind of list.
  void CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                    t_elt3d_complexe* p_CurrentListeObj, bool p_forTrimmingPreProcess) override;
  // The point elements, in order; their anchors; renames point p_index.
  void GetRefElementDependants(std::vector<std::string>& p_liste_refs, bool p_recurse) override;
  void GetRefInterneElementDependants(std::vector<std::string>& p_liste_refsInternes, bool p_recurse) override;
  void SetNomRefElementDependant(int p_index, const std::string& p_nouveauNom) override;
  // The points from the referenced elements' anchors in the scene (an
  // element that is missing, or a cable being built at the time, which
  // stops cables that refer to each other, gives (0, 0, 0); anchor names
  // compare in upper case), one polyline
  // per span, then the own anchors along the cable with their marks.
  void CalculerMaillage() override;

 private:
  bool f_enConstruction = false;
};

// The lines "couleur=(", "position=(", "angles=(" (degrees) and at most one
// code line (the first flag set of intersections, Developpement, Ecrire3DP,
// Symetrique) of a record, as every ready-made kind writes them.
void lignesPlacement(const t_pElt& r, std::vector<std::string>& p_lignes);

// The line "distorsion=(x,y,z)" of a record.
std::string texteDistorsion(const t_pElt& r);

// The line "dossier=(" with the record's folder information, each item
// made to read back as one token.
void lignesDossier(const t_pElt& r, std::vector<std::string>& p_lignes);

// A named box of edge p_arete centred on p_centre, coloured p_couleur with a
// plain material; the caller owns it.
std::unique_ptr<t_CUBE> CreerCubeMarqueur(const t_vect3& p_centre, const std::string& p_nom, bool p_dessinerCentre,
                                          const t_coulRGB& p_couleur, float p_arete);
