#pragma once
// The objects of the structural model: a finite-element description of a
// rig with its sails, numbered for a solver that follows the Nastran
// bulk-data conventions (the fields named indiceNastran...).
//
// The model is a tree of scene elements: t_CST_listeObject is a group whose
// children are model objects or nested groups, and owns them. Points,
// cables and triangles are meshes so that the model can be drawn; the other
// objects draw and write nothing. Units are SI (metres, m², m⁴) unless a
// field says otherwise.
//
// Links (fields named lienP..., Tissu, lienTFL, Rail, FichierFibre, and the
// items of the point lists) are plain pointers to other objects of the same
// model: never owned, never freed here, and the model must outlive them.
// Copies keep every own value; links stay references to the same objects.
//
// Objects with material or section data carry their properties as property
// strings: each value followed by ";", numbers in fixed notation with "."
// as decimal separator (SavePropToString / LoadPropFromString). Reading
// takes the values in order; a value that is missing or does not convert
// leaves its field as it was.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "scene/elements/kv_Elements_3D.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class t_CST_listeObject;
class t_CST_PTS;
class t_CST_T3L;

// What the structural computation tells the elements that fill the model
// (slot 37): how cables are cut up and where the model is placed.
class t_suiviCST {
 public:
  // 1: each cable span cut into pieces with points between them, and
  // object names joined by ">"; any other value: one cable object through
  // all its points, names joined by a blank.
  std::int32_t mode = 0;
  // Applied to everything the elements add.
  t_mat44 placement = matriceTranslation(t_vect3{});
  // The objects of the rig computed before, where elements look for the
  // points they attach to; not owned, may be null.
  t_CST_listeObject* listeObjRig = nullptr;
  // The cables that carry a sail's luff, by the sail's slot: the genoa's
  // and the mainsail's; empty for none.
  std::string identSupportGuindantGenois;
  std::string identSupportGuindantGrandVoile;
  // Objects the computation keeps apart (the luff cables whose intermediate
  // points the sail gave); borrowed from the model's groups.
  std::vector<t_element3D*> listeObjPropre;

  // What a sail reads when it adds its own structural model.
  // The working folder of the external triangulator.
  std::filesystem::path f_cheminTemporaire;
  // Names of the rails (or segment lists) carrying the luff and the clew of
  // f_voile1 and the luff of f_voile2; empty for none.
  std::string f_identRailGuindant1;
  std::string f_identRailEcoute1;
  std::string f_identRailGuindant2;
  // Refines the sail's mesh: 2 halves the mesh step. Above zero.
  float f_facteurMaillage = 1.0f;
  // The sail elements those rails are for; not owned, may be null.
  const t_element3D* f_voile1 = nullptr;
  const t_element3D* f_voile2 = nullptr;
};

// ---------------------------------------------------------------------------
// Points

// An absolute point. A geometric point (Nature 0) stands at Pos; a rotation
// point (Nature 1) holds in Pos the x, y, z of a unit quaternion (w follows
// from them), the identity at creation. Its mesh: one interior point at Pos
// for a geometric point, nothing for a rotation point.
class t_CST_PTS : public t_3dFilaire {
 public:
  t_CST_PTS() = default;
  t_CST_PTS(const t_CST_PTS& p_elt) = default;
  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  void CalculerMaillage() override;

  std::string source;
  std::string nom;
  t_vect3 Pos;
  std::int32_t Nature = 0;
  std::int32_t Liberte = 1;  // freedom code
  float Masse = 0.0f;
  std::int32_t indice = -1;
  std::int32_t indiceNastran = 0;
  t_CST_PTS* lienPAssoc = nullptr;  // the rotation point of a geometric point
  // Kind of point: -5 ... 3 other than -1 lie on the model's boundary.
  std::int32_t typePoint = 99;
};

// A relative point: Pos is an offset from the base point lienP (an absolute
// or relative point), in the frame of the rotation point lienPr. Its mesh:
// one interior point at its absolute position.
class t_CST_PTD : public t_3dFilaire {
 public:
  t_CST_PTD() = default;
  t_CST_PTD(const t_CST_PTD& p_elt) = default;
  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  void CalculerMaillage() override;

  // The indice of the base point when it is an absolute or relative point,
  // otherwise -1.
  std::int32_t GetIndiceLienP() const;
  // While the base point is a relative point turned by the same rotation
  // point, adds its offset to this one and takes its base: a chain of
  // offsets in one frame becomes one offset, the absolute position unchanged.
  void CheckLiensPTDRecurse();

  std::string source;
  std::string nom;
  t_vect3 Pos;
  t_vect3 PosAbsolueDebug;  // kept for inspection
  std::int32_t indice = -1;
  std::int32_t indiceNastran = 0;
  t_element3D* lienP = nullptr;
  t_CST_PTS* lienPr = nullptr;
};

// The absolute position of a point: an absolute point's Pos; for a relative
// point its offset turned by the quaternion of its rotation point (the
// identity when it has none) plus the absolute position of its base; the
// zero vector for anything else, null included.
t_vect3 PositionAbsoluePointCST(const t_element3D* p_objet);
// An absolute point itself; for a relative point the absolute point at the
// base of its chain; null for anything else (or a chain that ends on no
// absolute point).
t_CST_PTS* PointAbsoluDeBaseCST(t_element3D* p_objet);

// ---------------------------------------------------------------------------
// Beams, cables, fabrics

// A beam cross-section: its outline and stiffnesses.
class t_CST_SCM : public t_element3DSansGeometrie<t_CST_SCM> {
 public:
  t_CST_SCM() = default;
  t_CST_SCM(const t_CST_SCM& p_elt) = default;
  void copie(const t_element3D& p_elt) override;
  // ES, EIy, EIz, GJ; Ml, kCisy, kCisz ("%0.3f").
  std::string SavePropToString() const;
  void LoadPropFromString(const std::string& p_prop);

  t_liste_vect2 liste;  // the outline
  std::string source;
  std::string nom;
  std::int32_t NbFaces = 0;
  std::int32_t ES = 73500000;
  std::int32_t EIy = 76000;
  std::int32_t EIz = 76000;
  std::int32_t GJ = 140000;
  float Ml = 2.0f;
  float kCisy = 0.5f;
  float kCisz = 0.5f;
  std::int32_t indice = -1;
};

// A beam between two points, with the rotation points and sections of its
// ends.
class t_CST_PRL : public t_element3DSansGeometrie<t_CST_PRL> {
 public:
  t_CST_PRL() = default;
  t_CST_PRL(const t_CST_PRL& p_elt) = default;
  // The area in cm² and the four inertias in cm⁴ ("%0.3f"), the moduli
  // ("%0.5f"), the Poisson ratio and the density ("%0.3f").
  std::string SavePropToString() const;
  void LoadPropFromString(const std::string& p_prop);

  std::string source;
  std::string nom;
  t_element3D* lienP1 = nullptr;
  t_element3D* lienP2 = nullptr;
  t_CST_PTS* lienPR1 = nullptr;
  t_CST_PTS* lienPR2 = nullptr;
  t_CST_SCM* lienSec1 = nullptr;
  t_CST_SCM* lienSec2 = nullptr;
  std::int32_t discretisation = 5;
  float longueurNaturelle = 0.0f;
  t_vect4 quaternion;
  float AverageSectionArea = 0.0f;  // m²
  float AverageSectionI1 = 0.0f;    // m⁴
  float AverageSectionI2 = 0.0f;
  float AverageSectionI12 = 0.0f;
  float AverageSectionJ = 0.0f;
  float YoungModulusGPa = 0.0f;
  float ShearModulusGpa = 0.0f;
  float PoissonRatio = 0.0f;
  float MassDensity = 0.0f;
  std::int32_t indice = -1;
  std::int32_t indiceNastranPBar = 0;
  std::int32_t indiceNastranCBar = 0;
  std::int32_t indiceNastranMat = 0;
};

// An empty object.
class t_CST_NUL : public t_element3DSansGeometrie<t_CST_NUL> {
 public:
  t_CST_NUL() = default;
  t_CST_NUL(const t_CST_NUL& p_elt) = default;

  std::string source;
  std::string nom;
};

class t_CST_TFL;

// A cable from lienP1 to lienP2 through its intermediate points (listed,
// not owned). Its mesh: the absolute positions of the ends and the
// intermediate points, one two-node polyline per span.
class t_CST_SFT : public t_3dFilaire {
 public:
  t_CST_SFT() = default;
  t_CST_SFT(const t_CST_SFT& p_elt) = default;
  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  void CalculerMaillage() override;

  std::string source;
  std::string nom;
  t_element3D* lienP1 = nullptr;
  t_element3D* lienP2 = nullptr;
  std::vector<t_element3D*> PtsIntermediaires;
  t_CST_TFL* lienTFL = nullptr;  // the cable type
  float deltaIni = 0.0f;
  std::int32_t subElementNumber = 1;
  bool nobuckle = false;
  bool notrim = false;
  std::int32_t indice = -1;
  std::int32_t indiceNastranConRod = 0;
  std::int32_t indiceNastranMat = 0;
};

// A cable type.
class t_CST_TFL : public t_element3DSansGeometrie<t_CST_TFL> {
 public:
  t_CST_TFL() = default;
  t_CST_TFL(const t_CST_TFL& p_elt) = default;
  // RayonExt ("%0.4f"); Rigidite, masseL, the area in cm², then the five
  // material values ("%0.3f").
  std::string SavePropToString() const;
  void LoadPropFromString(const std::string& p_prop);

  std::string source;
  std::string nom;
  float RayonExt = 0.005f;
  float Rigidite = 1000000.0f;
  float masseL = 0.1f;
  float SectionArea = 0.0f;  // m²
  float TorsionalConstant = 0.0f;
  float YoungModulusGPa = 0.0f;
  float ShearModulusGpa = 0.0f;
  float PoissonRatio = 0.0f;
  float MassDensity = 0.0f;
  std::int32_t indice = -1;
};

// A fabric: weight, thickness and the 3x3 membrane stiffness matrix. Its
// name and description are not part of its property string.
class t_CST_TIS : public t_element3DSansGeometrie<t_CST_TIS> {
 public:
  t_CST_TIS() = default;
  t_CST_TIS(const t_CST_TIS& p_elt) = default;
  const std::string& Descriptif() const { return f_Descriptif; }
  // Stores the text with every ";" turned into ",".
  void set_Descriptif(const std::string& p_texte);
  // PoidsSurfacique ("%0.2f"), Epaisseur ("%0.6f"), the nine stiffnesses
  // by columns ("%0.2f").
  std::string SavePropToString() const;
  void LoadPropFromString(const std::string& p_prop);

  std::string Nom = "Default tis.";
  float PoidsSurfacique = 0.3f;
  float Epaisseur = 0.02f;
  float MComp11 = 1691484.0f;
  float MComp21 = 304945.09375f;
  float MComp31 = 0.0f;
  float MComp12 = 304945.09375f;
  float MComp22 = 1691484.0f;
  float MComp32 = 0.0f;
  float MComp13 = 0.0f;
  float MComp23 = 0.0f;
  float MComp33 = 355769.1875f;
  std::int32_t indice = -1;
  std::int32_t indiceNastranMat = 0;
  std::int32_t indiceNastranShell = 0;

 private:
  std::string f_Descriptif = "default";
};

// A membrane triangle on three corner points, of a fabric laid at Angle.
// Its mesh: the corner positions the filler set (tempPosP1..3), the closed
// polyline (0, 1, 2, 0) and one facet.
class t_CST_T3L : public t_3dFilaire {
 public:
  t_CST_T3L() = default;
  t_CST_T3L(const t_CST_T3L& p_elt) = default;
  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;
  void CalculerMaillage() override;

  // The absolute position of a corner; the zero vector for null.
  t_vect3 Coord(const t_element3D* p_lien) const;
  t_vect3 CoordP1_3d() const { return Coord(lienP1); }
  t_vect3 CoordP2_3d() const { return Coord(lienP2); }
  t_vect3 CoordP3_3d() const { return Coord(lienP3); }

  std::string source;
  std::string nom;
  t_element3D* lienP1 = nullptr;
  t_element3D* lienP2 = nullptr;
  t_element3D* lienP3 = nullptr;
  t_CST_TIS* Tissu = nullptr;
  float Angle = 0.0f;  // fabric orientation
  float L1 = 0.0f;     // edge lengths
  float L2 = 0.0f;
  float L3 = 0.0f;
  bool IsTriangleRenfort = false;  // laid over the membrane as a reinforcement
  std::int32_t indice = -1;
  std::int32_t indiceNastran = 0;
  t_vect3 tempPosP1;
  t_vect3 tempPosP2;
  t_vect3 tempPosP3;
};

// ---------------------------------------------------------------------------
// Rails, segment lists, sliders, grids, fibres

// A rail: the points it runs along (listed, not owned).
class t_CST_RLS : public t_element3DSansGeometrie<t_CST_RLS> {
 public:
  t_CST_RLS() = default;
  t_CST_RLS(const t_CST_RLS& p_elt) = default;

  std::vector<t_element3D*> liste;
  std::string source;
  std::string nom;
  std::int32_t nSection = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
  std::int32_t indice = -1;
  std::int32_t indiceNastran = 0;
};

// A list of segments (listed, not owned).
class t_CST_BLSEG : public t_element3DSansGeometrie<t_CST_BLSEG> {
 public:
  t_CST_BLSEG() = default;
  t_CST_BLSEG(const t_CST_BLSEG& p_elt) = default;

  std::vector<t_element3D*> liste;
  std::string source;
  std::string nom;
  std::int32_t indice = -1;
  std::int32_t indiceNastran = 0;
};

// A slider running on a rail.
class t_CST_GLD : public t_element3DSansGeometrie<t_CST_GLD> {
 public:
  t_CST_GLD() = default;
  t_CST_GLD(const t_CST_GLD& p_elt) = default;
  // kgli ("%0.1f").
  std::string SavePropToString() const;
  void LoadPropFromString(const std::string& p_prop);

  std::vector<t_element3D*> liste;
  std::string source;
  std::string nom;
  // A rail (t_CST_RLS) or a list of segments (t_CST_BLSEG); not owned.
  t_element3D* Rail = nullptr;
  float kgli = 1000000.0f;  // sliding stiffness
  std::int32_t indice = -1;
  std::int32_t indiceNastran = 0;
};

// A sail grid of Nx by Ny points (listed, not owned).
class t_CST_VOI : public t_element3DSansGeometrie<t_CST_VOI> {
 public:
  t_CST_VOI() = default;
  t_CST_VOI(const t_CST_VOI& p_elt) = default;

  std::vector<t_element3D*> liste;
  std::string source;
  std::string nom;
  std::int32_t Nx = 12;
  std::int32_t Ny = 18;
  std::int32_t indice = -1;
};

class t_CST_FFF;

// A fibre bundle: its paths (owned) with their indices.
class t_CST_FFB : public t_element3DSansGeometrie<t_CST_FFB> {
 public:
  t_CST_FFB() = default;
  t_CST_FFB(const t_CST_FFB& p_elt) = default;
  const std::string& TypeFibre() const { return f_TypeFibre; }
  // Stores the text with every ";" turned into ",".
  void set_TypeFibre(const std::string& p_texte);
  // TypeFibre as text; ModuleEquivalent ("%0.1f"), LargeurFuseau
  // ("%0.3f"), MasseLineaire ("%0.5f"). Reading takes the text before the
  // first ";" as the type (an empty string changes nothing).
  std::string SavePropToString() const;
  void LoadPropFromString(const std::string& p_prop);

  std::string source;
  std::string nom;
  std::int32_t idSail = -1;
  float ModuleEquivalent = 1000.0f;
  float LargeurFuseau = 0.01f;
  float MasseLineaire = 0.01f;
  t_liste_polygone_3d ListePassages;
  t_liste_indice ListeIndicesPassages;
  t_CST_FFF* FichierFibre = nullptr;
  std::int32_t indice = -1;

 private:
  std::string f_TypeFibre;
};

// A fibre file of a sail.
class t_CST_FFF : public t_element3DSansGeometrie<t_CST_FFF> {
 public:
  t_CST_FFF() = default;
  t_CST_FFF(const t_CST_FFF& p_elt) = default;

  std::string source;
  std::string nom;
  std::int32_t idSail = -1;
  std::int32_t indice = -1;
  std::string filename;
};

// ---------------------------------------------------------------------------
// The model's groups

class t_CST_GLD;
class t_CST_RLS;
class t_CST_SFT;

// A group of model objects and nested groups, owning them. Searches with
// p_fromTop start at topliste when there is one (null: the group is its own
// top); otherwise they look at the direct children in order, and only when
// none matches and p_recurse is set, ask the nested groups in order, depth
// first. Names compare exactly.
class t_CST_listeObject : public t_elt3d_complexe {
 public:
  t_CST_listeObject() = default;
  // The group copy (children copied deeply) and every own value; topliste
  // stays a reference.
  t_CST_listeObject(const t_CST_listeObject& p_elt);
  ~t_CST_listeObject() override;
  void copie(const t_element3D& p_elt) override;
  std::unique_ptr<t_element3D> get_copy() const override;

  // The searches (null when nothing matches).
  t_CST_PTD* RecherchePTDByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop);
  // A relative point or a geometric absolute point of that name.
  t_element3D* RecherchePTDPTSByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop);
  t_CST_PTS* RecherchePTSByIndice(std::int32_t p_indice, bool p_recurse, bool p_fromTop);
  t_element3D* RecherchePTDPTSByIndice(std::int32_t p_indice, bool p_recurse, bool p_fromTop);
  // Any fabric when p_ident is empty.
  t_CST_TIS* RechercheTISByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop);
  t_element3D* RechercheRLSorBLSEGByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop);
  t_CST_SFT* RechercheSFTByIdent(const std::string& p_ident, bool p_recurse, bool p_fromTop);
  t_CST_FFF* RechercheFFFByIdSail(std::int32_t p_idSail, bool p_recurse, bool p_fromTop);

  // The absolute point nearest p_point whose squared distance is strictly
  // below p_distMinCarre, which it then replaces: geometric absolute points
  // at their Pos, relative points at their absolute position standing for
  // the absolute point at the base of their chain. Null, p_distMinCarre
  // unchanged, when none is nearer.
  t_CST_PTS* RecherchePTSPlusProche(const t_vect3& p_point, float& p_distMinCarre, bool p_recurse, bool p_fromTop);
  // The same answering the winning point itself (absolute or relative), with
  // its rotation point in p_PTSRot (null when nothing wins).
  t_element3D* RecherchePTDPTSPlusProche(const t_vect3& p_point, float& p_distMinCarre, bool p_recurse,
                                         bool p_fromTop, t_CST_PTS*& p_PTSRot);
  // The direct children that are absolute points of that kind, borrowed:
  // the group keeps them.
  std::vector<t_CST_PTS*> RecherchePTSListeSelonType(std::int32_t p_type);
  // The group of this tree that directly holds p_object, when it is a model
  // group; null otherwise.
  t_CST_listeObject* RechercheListeObjectParentElement(const t_element3D* p_object);

  // Append / insert (at 0 .. count: std::out_of_range otherwise) and take
  // the object; a nested group takes this group's topliste.
  void AjouterCST(std::unique_ptr<t_element3D> p_object);
  void InsererCST(std::unique_ptr<t_element3D> p_object, int p_pos);
  // Drops, without freeing, every later entry that is the same object as an
  // earlier one (this group only).
  void retirerDoublons();
  // For each nested group in order: cleans it the same way, then removes and
  // frees it when it has become empty.
  void retirerBranchesVides();
  // Appends every triangle of the tree, depth first in child order.
  void FillListeTriangles(std::vector<t_CST_T3L*>& p_liste);
  // Calls f on every triangle of the tree in the same order.
  template <class F>
  void pourChaqueTriangle(F&& f);
  // Frees every child.
  void vider();
  // Removes every child and hands them back in order.
  std::vector<std::unique_ptr<t_element3D>> viderSansDetruire();

  // The membrane edges that no second triangle shares. Reinforcement
  // triangles are left out; each pair of triangles sharing an edge (same two
  // point objects, either direction) takes it out, so an edge of three
  // triangles leaves one; edges between two boundary points
  // (EstAreteDeBordCST) are expected and dropped. p_ngEdgesIsolated gets the
  // count; for each edge, in triangle order, a line "(" end ");(" end ")"
  // is appended to p_details (lines joined by CR LF) and its two ends, placed
  // by the inverse of p_repMiseEnPlace, to p_listePoly. Linear in the edges.
  void CheckMaillage(std::int32_t& p_ngEdgesIsolated, std::string& p_details, t_liste_polygone_3d& p_listePoly,
                     const t_mat44& p_repMiseEnPlace);
  // The check with its warning through the platform dialogs; with
  // p_outputDebug and an existing folder p_dirProject, the isolated edges
  // also go to "ListePolyEdgesIsolated_<ident>.dxf" there ("/" in the ident
  // as "_"). Returns the count.
  std::int32_t CheckMaillage(const std::string& p_ident, const std::filesystem::path& p_dirProject,
                             bool p_outputDebug, const t_mat44& p_repMiseEnPlace);

  std::string source;
  std::string nom;
  t_CST_listeObject* topliste = nullptr;  // not owned
};

template <class F>
void t_CST_listeObject::pourChaqueTriangle(F&& f) {
  parcourirSous(*this, [&](t_element3D& x, const t_pileParcours&) {
    // Most elements of a large model are plain triangles: the exact type
    // tells them at once, the casts the rest.
    if (typeid(x) == typeid(t_CST_T3L)) {
      f(static_cast<t_CST_T3L&>(x));
    } else if (auto* t = dynamic_cast<t_CST_T3L*>(&x)) {
      f(*t);
    } else if (dynamic_cast<t_CST_listeObject*>(&x) != nullptr) {
      return t_suiteParcours::entrer;
    }
    return t_suiteParcours::passer;
  });
}

// ---------------------------------------------------------------------------
// Helpers

// Both names upper-cased, joined by " - ".
std::string NomPointCST(const std::string& p_nomElement, const std::string& p_nomPoint);
// p_nom + " // " + p_commentaire.
std::string AjouterCommentaireNomCST(const std::string& p_nom, const std::string& p_commentaire);
// ">" for 1, a blank otherwise.
std::string SeparateurNomPoint(int n);
// "x;y;z;[typePoint]" with five decimals for an absolute point, "not a PTS"
// for anything else.
std::string DescriptionPTS(const t_element3D* p_objet);
// Both ends are absolute points of a boundary kind (-5 ... 3 other than -1).
bool EstAreteDeBordCST(const t_element3D* p_a, const t_element3D* p_b);

// Readers of the property strings: take the next word off p_texte (leading
// characters other than letters, digits and "-" skipped, the word ending at
// ";", ",", ")", tab, CR or LF) and set the field when it converts (a real
// divided by p_facteur); otherwise the field stays as it was.
void lireEntierCST(std::int32_t& p_champ, std::string& p_texte);
void lireReelCST(float& p_champ, std::string& p_texte, double p_facteur = 1.0);
