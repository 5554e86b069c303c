#include "rig/reader/kv_compilDES.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "platform/files/TextCase.h"
#include "rig/bodies/Unit_Coque.h"
#include "rig/bodies/Unit_CoqueAdv.h"
#include "rig/bodies/Unit_RigidWing.h"
#include "rig/elements/Unit_Camera.h"
#include "rig/elements/Unit_Generat.h"
#include "rig/elements/Unit_Mesh.h"
#include "rig/elements/Unit_PictureMapping.h"
#include "rig/elements/Unit_Rig.h"
#include "rig/mast/Unit_BDF.h"
#include "rig/elements/kv_toileobj.h"
#include "rig/mast/Unit_Mat.h"
#include "rig/mast/Unit_Rail.h"
#include "rig/mast/Unit_RepereMat.h"
#include "rig/triangulation/kv_Ge3Triangu.h"
#include "rig/triangulation/kv_Ge4Triangu.h"
#include "rig/triangulation/kv_Ge5Triangu.h"
#include "rig/triangulation/kv_Gv3Triangu.h"
#include "rig/triangulation/kv_ancragesTriangu.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/objects/Unit_ElementRig.h"
#include "scene/objects/Unit_SupportTriangu.h"
#include "scene/objects/kv_objetsBase.h"
#include "seams/flatten/kv_Mizaplat.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <stdexcept>
#include <utility>
#include <typeinfo>

namespace {

// ---------------------------------------------------------------------------
// The kinds the reader builds, one row each.

using CreerParametres = std::unique_ptr<t_pElt> (*)();
using Construire = std::unique_ptr<t_element3D> (*)(std::unique_ptr<t_pElt>);
using AffecterChemin = void (*)(t_pElt&, const std::string&);
using BorneMaillage = std::int64_t (*)(const t_pElt&);

struct t_genreLu {
  std::uint8_t code;
  CreerParametres creerParametres;
  Construire construire;
  bool teinte;              // the innermost frame takes the block's tint
  AffecterChemin chemin;    // kinds with a folder of their own; null otherwise
  // The nodes and facets the element will build from the record, at most,
  // and the elements it makes beside its own (kCoutElementDES each).
  BorneMaillage borne;
  // The element is of the kind's class itself (what the kind builds).
  bool (*estDe)(const t_element3D&);
  // Its key lines refuse a record (a count past its bound, compteBorneDES;
  // a mesh cell naming a node it lacks; a catenoid's angles that do not
  // read): an edit of such a record is read again as a read would read it
  // (relireBloc). The kinds whose lines refuse nothing are not, so that
  // adding anchors costs what it did.
  bool relire = false;
};

template <class Record>
std::unique_ptr<t_pElt> creer() {
  return std::make_unique<Record>();
}

template <class Element, class Record>
std::unique_ptr<t_element3D> construire(std::unique_ptr<t_pElt> p) {
  std::unique_ptr<Record> r(static_cast<Record*>(p.release()));
  return std::make_unique<Element>(std::move(r));
}

// The half tube's record says so from its "[", so that its count is of
// half cones.
std::unique_ptr<t_pElt> creerDemiTube() {
  auto p = std::make_unique<t_pTube>();
  p->DemiTube = true;
  return p;
}

template <class Element>
bool estDe(const t_element3D& e) {
  return typeid(e) == typeid(Element);
}

template <bool Demi>
bool estTube(const t_element3D& e) {
  return typeid(e) == typeid(t_Tube) && static_cast<const t_Tube&>(e).record().DemiTube == Demi;
}

template <class Record>
std::int64_t borne(const t_pElt& p) {
  return static_cast<const Record&>(p).borneMaillage();
}

std::int64_t borneDemiCone(const t_pElt& p) { return static_cast<const t_pCone&>(p).borneMaillageDemiCone(); }

// A tube's pieces are elements of their own, each made as a block's is.
std::int64_t borneTube(const t_pElt& p) {
  const auto& tube = static_cast<const t_pTube&>(p);
  return tube.borneMaillage() + kCoutElementDES * std::max(tube.sections.Count() - 1, 0);
}

// Kinds whose mesh is of one size whatever their record, the most their
// build makes; 0 for those that build none, and for those whose meshes
// come from side files, as long as the files and not the text.
template <std::int64_t N>
std::int64_t fixe(const t_pElt&) {
  return N;
}

// A corner placement standing on the support it names makes the support's
// mesh again each time it places itself (the support draws its outlines
// anew at every ask): its N and that mesh.
template <class Record, std::int64_t N>
std::int64_t surSupport(const t_pElt& p) {
  return N + (static_cast<const Record&>(p).f_RefSupport.empty() ? 0 : maillageSupportTrianguMax());
}

void cheminFichier(t_pElt& p, const std::string& v) { static_cast<t_pFichier&>(p).chemin = v; }
void cheminWing(t_pElt& p, const std::string& v) { static_cast<t_pWing&>(p).chemin = v; }
void cheminDXFMesh(t_pElt& p, const std::string& v) { static_cast<t_pDXFMesh&>(p).chemin = v; }
void cheminPictureMapping(t_pElt& p, const std::string& v) { static_cast<t_pPictureMapping&>(p).chemin = v; }
void cheminGenerat(t_pElt& p, const std::string& v) { static_cast<t_pGenerat&>(p).chemin = v; }

constexpr std::uint8_t CODE_CONE = 1;
constexpr std::uint8_t CODE_ANCRAGE = 5;
constexpr std::uint8_t CODE_CARRE = 54;

const t_genreLu kGenres[] = {
    {CODE_CONE, creer<t_pCone>, construire<t_Cone, t_pCone>, true, nullptr, borne<t_pCone>, estDe<t_Cone>, true},
    {2, creer<t_pCone>, construire<t_DemiCone, t_pCone>, true, nullptr, borneDemiCone, estDe<t_DemiCone>, true},
    {3, creer<t_pTube>, construire<t_Tube, t_pTube>, true, nullptr, borneTube, estTube<false>, true},
    {4, creerDemiTube, construire<t_Tube, t_pTube>, true, nullptr, borneTube, estTube<true>, true},
    {CODE_ANCRAGE, creer<t_pAncrage>, construire<t_Ancrage, t_pAncrage>, true, nullptr, fixe<kTailleAncrage>,
     estDe<t_Ancrage>},
    {6, creer<t_pCube>, construire<t_CUBE, t_pCube>, true, nullptr, fixe<kTailleCube>, estDe<t_CUBE>},
    {7, creer<t_pFichier>, construire<t_fichier, t_pFichier>, false, cheminFichier, fixe<0>, estDe<t_fichier>},
    // The corner placements draw their corners, anchors and marks: nodes
    // and lines; those that stand on a support build its mesh again.
    {34, creer<t_ptri_gV3>, construire<t_tri_gv3, t_ptri_gV3>, false, nullptr, surSupport<t_ptri_gV3, 17>,
     estDe<t_tri_gv3>},
    {37, creer<t_ptri_genois3>, construire<t_tri_genois3, t_ptri_genois3>, false, nullptr,
     surSupport<t_ptri_genois3, 34>, estDe<t_tri_genois3>},
    {39, creer<t_ptri_cordes>, construire<t_tri_Cordes, t_ptri_cordes>, false, nullptr, surSupport<t_ptri_cordes, 7>,
     estDe<t_tri_Cordes>},
    {40, creer<t_ptri_ancrages>, construire<t_tri_ancrages, t_ptri_ancrages>, false, nullptr, fixe<20>,
     estDe<t_tri_ancrages>},
    {17, creer<t_pSurf4P>, construire<t_Surf4P, t_pSurf4P>, false, nullptr, borne<t_pSurf4P>, estDe<t_Surf4P>,
     true},
    {19, creer<t_pCatenoide>, construire<t_Catenoide, t_pCatenoide>, false, nullptr, borne<t_pCatenoide>,
     estDe<t_Catenoide>, true},
    {23, creer<t_pGenerat>, construire<t_Generat, t_pGenerat>, false, cheminGenerat, borne<t_pGenerat>,
     estDe<t_Generat>},
    {47, creer<t_pRig>, construire<t_Rig, t_pRig>, false, nullptr, fixe<0>, estDe<t_Rig>},
    {48, creer<t_pMat>, construire<t_Mat, t_pMat>, false, nullptr, borne<t_pMat>, estDe<t_Mat>, true},
    {49, creer<t_pCable>, construire<t_Cable, t_pCable>, false, nullptr, borne<t_pCable>, estDe<t_Cable>},
    {50, creer<t_pBdf>, construire<t_Bdf, t_pBdf>, false, nullptr, borne<t_pBdf>, estDe<t_Bdf>, true},
    {51, creer<t_pRail>, construire<t_Rail, t_pRail>, false, nullptr, borne<t_pRail>, estDe<t_Rail>, true},
    {53, creer<t_pCoque>, construire<t_Coque, t_pCoque>, false, nullptr, borne<t_pCoque>, estDe<t_Coque>, true},
    {CODE_CARRE, creer<t_pCarre>, construire<t_Carre, t_pCarre>, true, nullptr, borne<t_pCarre>, estDe<t_Carre>},
    {55, creer<t_pSupportTriangu>, construire<t_SupportTriangu, t_pSupportTriangu>, false, nullptr,
     borne<t_pSupportTriangu>, estDe<t_SupportTriangu>},
    {57, creer<t_pCoqueAdv>, construire<t_CoqueAdv, t_pCoqueAdv>, false, nullptr, borne<t_pCoqueAdv>,
     estDe<t_CoqueAdv>, true},
    {67, creer<t_ptri_genois4>, construire<t_tri_genois4, t_ptri_genois4>, false, nullptr, fixe<25>,
     estDe<t_tri_genois4>},
    {68, creer<t_pDXFMesh>, construire<t_DXFMesh, t_pDXFMesh>, false, cheminDXFMesh, fixe<0>, estDe<t_DXFMesh>},
    {69, creer<t_pMesh>, construire<t_Mesh, t_pMesh>, false, nullptr, borne<t_pMesh>, estDe<t_Mesh>, true},
    {71, creer<t_ptri_genois5>, construire<t_tri_genois5, t_ptri_genois5>, false, nullptr, fixe<22>,
     estDe<t_tri_genois5>},
    {72, creer<t_pWing>, construire<t_Wing, t_pWing>, false, cheminWing, borne<t_pWing>, estDe<t_Wing>},
    {56, creer<t_pCamera>, construire<t_Camera, t_pCamera>, false, nullptr, fixe<0>, estDe<t_Camera>},
    {74, creer<t_pPictureMapping>, construire<t_PictureMapping, t_pPictureMapping>, false, cheminPictureMapping,
     borne<t_pPictureMapping>, estDe<t_PictureMapping>},
};

const t_genreLu* genreDuCode(std::uint8_t p_code) {
  for (const t_genreLu& g : kGenres) {
    if (g.code == p_code) return &g;
  }
  return nullptr;
}

// The kind an element was built as, by its class; null for groups and
// classes the reader builds none of.
const t_genreLu* genreDe(const t_element3D& p_elt) {
  for (const t_genreLu& g : kGenres) {
    if (g.estDe(p_elt)) return &g;
  }
  return nullptr;
}

// What the text that passes a budget is called in the message.
std::string quoiDe(const t_element3D& p_elt) {
  if (const t_genreLu* g = genreDe(p_elt)) return "The " + GetNomTypeElement(g->code) + " block";
  return dynamic_cast<const t_elt3d_complexe*>(&p_elt) != nullptr ? "The frame" : "The element";
}

std::string messageBudget(const std::string& p_quoi, std::int64_t p_demande) {
  return p_quoi + " takes the scene text past " + std::to_string(kBudgetMaillageDES) +
         " nodes and facets, the most one text may build (it asks for " + std::to_string(p_demande) +
         ", each element it makes counting " + std::to_string(kCoutElementDES) + " beside its mesh)";
}

// A line that carries nothing: only spaces, or "#" first after spaces. Tabs
// are not spaces here.
bool ligneIgnoree(std::string_view p_ligne) {
  const auto pos = p_ligne.find_first_not_of(' ');
  return pos == std::string_view::npos || p_ligne[pos] == '#';
}

// A key line handed to the block's record (when there is one) as every read
// hands it: with its key's code, unless it goes on from the line before.
// Whether the record took it.
bool lireCleRecord(t_pElt* p_record, t_parametre& p_code, std::string& p_ligne, bool& p_suite) {
  if (!p_suite) p_code = GetCodeParametre(p_ligne);
  return p_record != nullptr && p_record->LireParamValueFromLigneFichierDES(p_code, p_ligne, p_suite);
}

// p_elt's own block, as a save writes it, read again into a new record of
// its kind: what a read would refuse the text for at one of its key lines
// (a count past its kind's bound) is thrown here, in the same words.
void relireBloc(const t_genreLu& p_genre, t_element3D& p_elt) {
  std::vector<std::string> lignes;
  p_elt.Ecrire_DansStringList(lignes, std::string());
  const std::unique_ptr<t_pElt> record = p_genre.creerParametres();
  t_parametre code = t_parametre::pa_rien;
  bool suite = false;
  for (std::string& l : lignes) {
    if (!ligneIgnoree(l) && (suite || contientCaractere('=', l))) (void)lireCleRecord(record.get(), code, l, suite);
  }
}

// What one element's own text asks of the budget: its block's, its "{" for
// a group written as a frame, whose children p_entrer then asks for too.
// With p_verifier, a block a read would refuse is refused first.
std::int64_t coutPropre(const t_element3D& p_elt, bool& p_entrer, bool p_verifier = false) {
  p_entrer = false;
  if (const t_genreLu* g = genreDe(p_elt)) {
    if (p_verifier && g->relire) relireBloc(*g, const_cast<t_element3D&>(p_elt));
    const t_pElt* record = const_cast<t_element3D&>(p_elt).get_pElt();
    return kCoutElementDES + (record != nullptr ? g->borne(*record) : 0);
  }
  p_entrer = dynamic_cast<const t_elt3d_complexe*>(&p_elt) != nullptr;
  return p_entrer ? kCoutElementDES : 0;
}

// The scene text's budget, for a scene a save writes.
class t_budgetTexteDES final : public t_budgetArbre {
 public:
  std::int64_t coutElement(const t_elt3d_complexe& p_groupe, const t_element3D& p_elt,
                           bool p_verifier) const override {
    // A kind's own block stands for its children (a tube's pieces).
    if (!p_groupe.ecritSesEnfants()) return 0;
    bool entrer = false;
    return coutPropre(p_elt, entrer, p_verifier);
  }
  std::int64_t maximum() const override { return kBudgetMaillageDES; }
  [[noreturn]] void refuser(std::int64_t p_demande, const t_element3D& p_quoi) const override {
    throw ErreurBudgetDES(messageBudget(quoiDe(p_quoi), p_demande));
  }
};

// The folder of the description file, without its trailing delimiter.
std::string dossierDe(const std::string& p_chemin) {
  const auto pos = p_chemin.find_last_of("/\\");
  return pos == std::string::npos ? std::string() : p_chemin.substr(0, pos);
}

// ---------------------------------------------------------------------------
// The names of what a read has put into the scene, for the elements that
// look others up by name while it reads (an attachment triangulation at
// its "]", a mast frame at its "}"): each lookup would otherwise walk the
// whole scene. Lent only to a scene that starts empty, so that every
// element it covers is of the reader's kinds; what joins the scene keeps
// its names and its tree while the read goes on.

class t_indexLecture final : public t_indexNomsScene {
 public:
  explicit t_indexLecture(const t_elt3d_complexe& p_scene) : f_scene(p_scene) {}

  // An element or frame that has just joined the scene, with its tree,
  // depth first as the walks go.
  void ajouter(t_element3D& p_elt) {
    std::vector<std::pair<t_element3D*, const t_elt3d_complexe*>> pile{{&p_elt, &f_scene}};
    while (!pile.empty()) {
      const auto [e, parent] = pile.back();
      pile.pop_back();
      f_parent.emplace(e, parent);
      std::u32string cle = cleNomScene(e->identificateur());
      const auto* g = dynamic_cast<const t_elt3d_complexe*>(e);
      // A group is found by slot 11, never by slot 3.
      if (!g) f_premiereFeuille.try_emplace(cle, e);
      f_premier.try_emplace(std::move(cle), e);
      if (g) {
        for (int i = g->elements().Count() - 1; i >= 0; --i) pile.emplace_back(g->elements().lire_element(i), g);
      }
    }
  }

  t_element3D* element(const std::string& p_ident) const override {
    const auto it = f_premier.find(cleNomScene(p_ident));
    return it == f_premier.end() ? nullptr : it->second;
  }

  bool chgt_repere(const std::string& p_ident, const t_mat44& p_repere, t_mat44& p_resultat) const override {
    const auto it = f_premiereFeuille.find(cleNomScene(p_ident));
    if (it == f_premiereFeuille.end()) {
      p_resultat = matriceTranslation(t_vect3{});
      return false;
    }
    // The placements of the groups from the scene down to the element.
    std::vector<const t_elt3d_complexe*> groupes;
    for (const t_elt3d_complexe* g = f_parent.at(it->second); g != &f_scene; g = f_parent.at(g)) groupes.push_back(g);
    t_mat44 M = p_repere;
    for (auto g = groupes.rbegin(); g != groupes.rend(); ++g) M = produitMat44(M, (*g)->position());
    return it->second->trouve_chgt_repere(p_ident, M, p_resultat);
  }

 private:
  const t_elt3d_complexe& f_scene;
  std::unordered_map<std::u32string, t_element3D*> f_premier;
  std::unordered_map<std::u32string, t_element3D*> f_premiereFeuille;
  std::unordered_map<const t_element3D*, const t_elt3d_complexe*> f_parent;
};

// Lends an index to the scene for one read when it starts empty.
class t_pretIndex {
 public:
  explicit t_pretIndex(t_elt3d_complexe& p_scene) : f_scene(p_scene) {
    if (p_scene.elements().Count() == 0 && p_scene.indexNoms() == nullptr) {
      f_index.emplace(p_scene);
      p_scene.set_indexNoms(&*f_index);
    }
  }
  ~t_pretIndex() {
    if (f_index) f_scene.set_indexNoms(nullptr);
  }
  t_pretIndex(const t_pretIndex&) = delete;
  t_pretIndex& operator=(const t_pretIndex&) = delete;

  void ajouter(t_element3D& p_elt) {
    if (f_index) f_index->ajouter(p_elt);
  }

 private:
  t_elt3d_complexe& f_scene;
  std::optional<t_indexLecture> f_index;
};

// ---------------------------------------------------------------------------
// One read.

class t_lecteurDES {
 public:
  t_lecteurDES(t_elt3d_complexe& p_scene, const t_cibleLectureDES& p_cible)
      : f_scene(p_scene), f_cible(p_cible), f_index(p_scene) {}

  void lireLigne(const std::string& p_ligne);
  // At the end of the text: a block or a frame still open would never reach
  // the scene, so the text is refused as cut short.
  void terminer() const;

  std::vector<std::string> f_nomsElements;
  std::vector<std::string> f_nomsAncrages;
  t_liste_ImageBase* f_laizes = nullptr;

 private:
  void ouvrirRepere(const std::string& p_ligne);
  void ouvrirBloc(const std::string& p_ligne);
  void lireCle(std::string p_ligne);
  void fermerBloc();
  void fermerRepere();
  // A block of a kind the reader builds, not yet closed, would build
  // nothing: the text is refused rather than read without that element.
  void refuserBlocOuvert(const char* p_cause) const;

  // Counts what the block's record asks of its mesh (and of the cone's
  // mirror and anchors when it builds them), and each element made,
  // against the budget of the text.
  void compterMaillage(const t_genreLu& p_genre, const t_pElt& p_record);
  // Adds p_n to what the text asks; past the budget, p_quoi is refused.
  void compter(std::int64_t p_n, const std::string& p_quoi);
  // Attaches what the cone's block builds beside it, before it.
  void attacherConstruitsCone(const t_Cone& p_cone);
  // The lines that say another element built this one, or that its block
  // builds nothing beside it (written by a group whose built children do not
  // stand as their builders make them).
  void lireMarqueConstruction(const std::string& p_ligne);
  void oublierMarques() {
    f_construitPar.reset();
    f_construire = true;
  }
  // Sets the scene, attaches to the innermost open frame or the scene;
  // the element stays reachable through the returned pointer.
  t_element3D* attacher(std::unique_ptr<t_element3D> p_elt);
  t_repere_cplx* repereInterne() const { return f_reperes.empty() ? nullptr : f_reperes.back().repere.get(); }
  // The innermost open frame and every element already in it take the
  // tint. Only the last tint of a frame counts for what it then held, so
  // the colours are given once, when the frame closes.
  void teinterRepereInterne(const t_coulRGB& p_teinte);
  void oublierParametres() {
    f_parametres = nullptr;
    f_parametresPossedes.reset();
  }

  t_elt3d_complexe& f_scene;
  const t_cibleLectureDES& f_cible;
  t_pretIndex f_index;
  struct t_teinteDiffere {
    t_coulRGB couleur;
    int nbEnfants = 0;  // the children that were in the frame then
  };
  struct t_repereOuvert {
    std::unique_ptr<t_repere_cplx> repere;
    std::optional<t_teinteDiffere> teinte;
  };
  std::vector<t_repereOuvert> f_reperes;  // open frames, innermost last
  std::uint8_t f_codeType = 0;
  std::int64_t f_maillage = 0;  // what the elements made so far ask of the budget
  // The current record: owned by the reader from its "[" to its "]".
  t_pElt* f_parametres = nullptr;
  std::unique_ptr<t_pElt> f_parametresPossedes;
  bool f_suiteSaisie = false;
  t_parametre f_codeParametre = t_parametre::pa_rien;
  bool f_verrouille = false;
  // The block's marks: built by another (with the builder's kind, empty
  // when not given), and whether it builds beside its element.
  std::optional<std::string> f_construitPar;
  bool f_construire = true;
};

void t_lecteurDES::lireLigne(const std::string& p_ligne) {
  if (ligneIgnoree(p_ligne)) return;
  const bool accoladeOuvrante = contientCaractere('{', p_ligne);
  const bool accoladeFermante = contientCaractere('}', p_ligne);
  const bool crochetOuvrant = contientCaractere('[', p_ligne);
  const bool crochetFermant = contientCaractere(']', p_ligne);
  const bool egal = contientCaractere('=', p_ligne);
  if (accoladeOuvrante) ouvrirRepere(p_ligne);
  if (crochetOuvrant) ouvrirBloc(p_ligne);
  if (egal || f_suiteSaisie) lireCle(p_ligne);
  if (crochetFermant) fermerBloc();
  if (accoladeFermante) fermerRepere();
}

void t_lecteurDES::refuserBlocOuvert(const char* p_cause) const {
  if (f_parametresPossedes) {
    throw std::runtime_error("The " + GetNomTypeElement(f_codeType) + " block is not closed where " + p_cause +
                             ": its element would be lost");
  }
}

void t_lecteurDES::terminer() const {
  refuserBlocOuvert("the text ends");
  if (!f_reperes.empty()) {
    throw std::runtime_error("The text ends with " + entierVersChaine(static_cast<std::int32_t>(f_reperes.size())) +
                             " frame(s) not closed: what they hold would be lost");
  }
}

void t_lecteurDES::ouvrirRepere(const std::string& p_ligne) {
  refuserBlocOuvert("a frame opens");
  if (f_reperes.size() >= static_cast<std::size_t>(kProfondeurMaxReperesDES)) {
    throw std::runtime_error("frames nest deeper than " + std::to_string(kProfondeurMaxReperesDES) + " levels");
  }
  compter(kCoutElementDES, "The frame");
  f_codeType = GetCodeTypeRepere(p_ligne);
  f_verrouille = false;
  oublierMarques();
  oublierParametres();
  std::unique_ptr<t_repere_cplx> repere;
  if (f_codeType == CODE_REPERE_MAT) {
    // The frame owns its record; the key lines reach it until the next
    // "{" or "]", even after the frame's "}".
    auto mat = std::make_unique<t_repere_mat>(std::make_unique<t_pRepere_Mat>());
    f_parametres = &mat->record();
    repere = std::move(mat);
  } else {
    repere = std::make_unique<t_repere_cplx>();
  }
  repere->reassigne_scene(&f_scene);
  f_reperes.push_back({std::move(repere), std::nullopt});
}

void t_lecteurDES::ouvrirBloc(const std::string& p_ligne) {
  refuserBlocOuvert("another block opens");
  f_verrouille = false;
  oublierMarques();
  f_codeType = GetCodeTypeElement(p_ligne);
  if (const t_genreLu* g = genreDuCode(f_codeType)) {
    f_parametresPossedes = g->creerParametres();
    f_parametres = f_parametresPossedes.get();
  }
}

void t_lecteurDES::lireCle(std::string p_ligne) {
  const std::string ligneEntiere = p_ligne;
  if (!lireCleRecord(f_parametres, f_codeParametre, p_ligne, f_suiteSaisie)) {
    if (t_repere_cplx* r = repereInterne()) r->LireParamValueFromLigneFichierDES(f_codeParametre, p_ligne, f_suiteSaisie);
  }
  if (f_codeParametre == t_parametre::pa_chemin) {
    std::string valeur = majusculesAscii(trimmer(texteApres("=", ligneEntiere)));
    if (valeur.empty()) valeur = dossierDe(f_cible.cheminDescription);
    const t_genreLu* g = genreDuCode(f_codeType);
    if (g && g->chemin && f_parametres) g->chemin(*f_parametres, valeur);
  } else if (f_codeParametre == t_parametre::pa_locked) {
    std::string reste = ligneEntiere;
    f_verrouille = lireBooleenReste(reste);
    // Without a record of its own, or with a mast frame's, the frame takes
    // the lock at once; an element block takes it at its "]".
    if (!f_parametres || dynamic_cast<t_pRepere_Mat*>(f_parametres)) {
      if (t_repere_cplx* r = repereInterne()) r->set_locked(f_verrouille);
    }
  } else if (f_codeParametre == t_parametre::pa_construitPar || f_codeParametre == t_parametre::pa_construire) {
    lireMarqueConstruction(ligneEntiere);
  }
}

void t_lecteurDES::lireMarqueConstruction(const std::string& p_ligne) {
  std::string reste = p_ligne;
  if (f_codeParametre == t_parametre::pa_construire) {
    f_construire = lireBooleenReste(reste);
    return;
  }
  const std::string valeur = majusculesAscii(trimmer(texteApres("=", p_ligne)));
  const std::uint8_t code = GetCodeTypeElement("[" + valeur);
  f_construitPar = code != 0 ? GetNomTypeElement(code) : std::string();
  // Like a lock: a frame takes it at once, an element block at its "]".
  if (!f_parametres || dynamic_cast<t_pRepere_Mat*>(f_parametres)) {
    if (t_repere_cplx* r = repereInterne()) {
      r->set_construitParAutre(true);
      if (!f_construitPar->empty()) r->set_genre(*f_construitPar);
    }
    f_construitPar.reset();
  }
}

void t_lecteurDES::attacherConstruitsCone(const t_Cone& p_cone) {
  for (std::unique_ptr<t_element3D>& c : p_cone.construitsALaLecture()) {
    const auto* miroir = dynamic_cast<const t_Cone*>(c.get());
    const std::string nom = c->pElt()->nom;
    if (!miroir) f_nomsAncrages.push_back(nom);
    f_nomsElements.push_back(nom);
    attacher(std::move(c));
    if (miroir) teinterRepereInterne(miroir->record().teinte);
  }
}

t_element3D* t_lecteurDES::attacher(std::unique_ptr<t_element3D> p_elt) {
  t_element3D* e = p_elt.get();
  e->reassigne_scene(&f_scene);
  if (t_repere_cplx* r = repereInterne()) {
    r->ajouter_element(std::move(p_elt));
  } else {
    f_scene.ajouter_element(std::move(p_elt));
    f_index.ajouter(*e);
  }
  return e;
}

void t_lecteurDES::compterMaillage(const t_genreLu& p_genre, const t_pElt& p_record) {
  const std::int64_t propre = kCoutElementDES + p_genre.borne(p_record);
  std::int64_t n = propre;
  // What a cone's block builds beside it, unless told not to: its anchors
  // when named, its mirror and the mirror's anchors.
  if (f_codeType == CODE_CONE && f_construire) {
    const int ancrages = (p_record.nom.empty() ? 0 : 2) + (p_record.Symetrique ? 2 : 0);
    n += (p_record.Symetrique ? propre : 0) + ancrages * (kCoutElementDES + kTailleAncrage);
  }
  compter(n, "The " + GetNomTypeElement(f_codeType) + " block");
}

void t_lecteurDES::compter(std::int64_t p_n, const std::string& p_quoi) {
  f_maillage += p_n;
  if (f_maillage > kBudgetMaillageDES) throw ErreurBudgetDES(messageBudget(p_quoi, p_n));
}

void t_lecteurDES::fermerBloc() {
  const t_genreLu* g = genreDuCode(f_codeType);
  if (g && f_parametresPossedes) {
    const t_pElt& p = *f_parametresPossedes;
    compterMaillage(*g, p);
    const std::string nom = p.nom;
    const bool visible = p.visible;
    const t_coulRGB teinte = p.teinte;
    f_parametres = nullptr;
    std::unique_ptr<t_element3D> elt = g->construire(std::move(f_parametresPossedes));
    if (g->teinte) teinterRepereInterne(teinte);
    if ((f_codeType == CODE_ANCRAGE || f_codeType == CODE_CARRE) && !nom.empty()) f_nomsAncrages.push_back(nom);
    if (f_codeType == CODE_CONE && f_construire) attacherConstruitsCone(static_cast<const t_Cone&>(*elt));
    elt->set_genre(f_construitPar && !f_construitPar->empty() ? *f_construitPar : GetNomTypeElement(f_codeType));
    if (f_construitPar) elt->set_construitParAutre(true);
    elt->set_aDessiner(visible);
    f_nomsElements.push_back(nom);
    t_element3D* e = attacher(std::move(elt));
    if (auto* groupe = dynamic_cast<t_elt3d_complexe*>(e)) groupe->set_locked(f_verrouille);
    // Computed once in its scene, from the anchors of the elements read before it.
    if (auto* ancrages = dynamic_cast<t_tri_ancrages*>(e)) ancrages->calculer_triangulation();
    auto* filaire = dynamic_cast<t_3dFilaire*>(e);
    if (filaire && filaire->get_pElt() && filaire->get_pElt()->Developpement) {
      AjouterImagesLaizes(*filaire, filaire->GetInfosZones(), f_laizes);
    }
  }
  f_codeType = 0;
  oublierParametres();
  oublierMarques();
  f_verrouille = false;
}

void t_lecteurDES::teinterRepereInterne(const t_coulRGB& p_teinte) {
  if (f_reperes.empty()) return;
  t_repereOuvert& o = f_reperes.back();
  o.teinte = t_teinteDiffere{p_teinte, o.repere->elements().Count()};
}

void t_lecteurDES::fermerRepere() {
  if (f_reperes.empty()) return;
  std::unique_ptr<t_repere_cplx> repere = std::move(f_reperes.back().repere);
  if (const auto& t = f_reperes.back().teinte) {
    repere->t_element3D::set_couleur(t->couleur);
    for (int i = 0; i < t->nbEnfants; ++i) repere->elements().lire_element(i)->set_couleur(t->couleur);
  }
  f_reperes.pop_back();
  repere->ReInitFromParams(false);
  t_repere_cplx& r = *repere;
  if (t_repere_cplx* parent = repereInterne()) {
    parent->ajouter_element(std::move(repere));
  } else {
    f_scene.ajouter_element(std::move(repere));
    f_index.ajouter(r);
  }
  f_verrouille = false;
}

std::vector<std::string> lignesDuFichier(const std::filesystem::path& p_nomFichier, bool& p_ok) {
  p_ok = false;
  std::error_code ec;
  if (std::filesystem::is_directory(p_nomFichier, ec)) return {};
  std::ifstream in(p_nomFichier, std::ios::binary);
  if (!in.is_open()) return {};
  std::string octets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  p_ok = true;
  return decouperLignes(decoderTexte(octets));
}

t_resultatLecture lire(const std::vector<std::string>& p_lignes, const t_cibleLectureDES& p_cible) {
  if (!p_cible.scene) throw std::invalid_argument("A scene description is read into a scene");
  t_elt3d_complexe& scene = *p_cible.scene;
  const int avant = scene.elements().Count();
  t_liste_ImageBase laizes;
  t_lecteurDES lecteur(scene, p_cible);
  if (p_cible.listeLaizes) lecteur.f_laizes = &laizes;
  std::size_t n = 0;
  try {
    for (; n < p_lignes.size(); ++n) lecteur.lireLigne(p_lignes[n]);
    lecteur.terminer();
  } catch (const std::exception& e) {
    while (scene.elements().Count() > avant) (void)scene.retirer_element_at_indice(scene.elements().Count() - 1);
    // The end of the text is blamed on its last line.
    return {false, static_cast<std::int64_t>(std::min(n + 1, p_lignes.size())), e.what()};
  }
  auto ajouterA = [](std::vector<std::string>* cible, std::vector<std::string>& noms) {
    if (cible) cible->insert(cible->end(), noms.begin(), noms.end());
  };
  scene.set_indexe(true);
  ajouterA(p_cible.nomsElements, lecteur.f_nomsElements);
  ajouterA(p_cible.nomsAncrages, lecteur.f_nomsAncrages);
  if (p_cible.listeLaizes) {
    for (auto& l : laizes.viderSansDetruire()) p_cible.listeLaizes->AjouterSansCopier(std::move(l));
  }
  return {};
}

}  // namespace

t_resultatLecture CompilerDescriptionDES(const std::filesystem::path& p_nomFichier,
                                            const std::vector<std::string>* p_lignes,
                                            const t_cibleLectureDES& p_cible) {
  if (!p_cible.scene) throw std::invalid_argument("A scene description is read into a scene");
  if (p_nomFichier.empty()) {
    if (!p_lignes) return {};
    return lire(*p_lignes, p_cible);
  }
  std::error_code ec;
  if (!std::filesystem::exists(p_nomFichier, ec)) return {};
  bool ok = false;
  const std::vector<std::string> lignes = lignesDuFichier(p_nomFichier, ok);
  if (!ok) return {false, 0, "Cannot read " + p_nomFichier.string()};
  return lire(lignes, p_cible);
}

t_resultatLecture CompilerDescriptionDESOctets(std::string_view p_octets, const t_cibleLectureDES& p_cible) {
  return lire(decouperLignes(decoderTexte(p_octets)), p_cible);
}

void AjouterImagesLaizes(t_3dFilaire& p_elt, const t_infosZones& p_infosZones, t_liste_ImageBase* p_listeLaizes) {
  if (!p_listeLaizes) return;
  const std::vector<int> zones(p_infosZones.begin(), p_infosZones.end());
  t_mizaplat job(t_3dAdevelopper::importer_depuis_3dFilaire(p_elt, zones));
  job.Developpe(0.0349f);
  float decalage = 0.0f;
  float hauteurPrecedente = 0.0f;
  for (int i = 0; i < job.GetNb_laizes(); ++i) {
    t_ImageBase* laize = job.GetLaize(i);
    const float h = laize->cadre().hauteur;
    decalage += (hauteurPrecedente + h) / 2 + 0.1f;
    hauteurPrecedente = h;
    laize->Translation(0.0f, decalage);
    p_listeLaizes->SetLaize(p_listeLaizes->Count(), *laize);
  }
}

std::int64_t coutTexteDES(const t_element3D& p_elt) {
  bool entrer = false;
  std::int64_t n = coutPropre(p_elt, entrer);
  if (entrer) {
    parcourirSous(static_cast<const t_elt3d_complexe&>(p_elt), [&n](t_element3D& e, const t_pileParcours&) {
      bool dedans = false;
      n += coutPropre(e, dedans);
      return dedans ? t_suiteParcours::entrer : t_suiteParcours::passer;
    });
  }
  return n;
}

const t_budgetArbre& budgetTexteDES() {
  static const t_budgetTexteDES budget;
  return budget;
}

void CollecterIdentificateursElementsRig(t_elt3d_complexe& p_groupe, std::vector<std::string>& p_liste,
                                         const std::string& p_exclu, bool p_sauterVerrouilles) {
  if (p_sauterVerrouilles && p_groupe.locked()) return;
  parcourirSous(p_groupe, [&](t_element3D& e, const t_pileParcours&) {
    if (dynamic_cast<t_ElementRig*>(&e) || dynamic_cast<t_Ancrage*>(&e)) {
      if (p_exclu.empty() || !SameTextNoCase(e.identificateur(), p_exclu)) p_liste.push_back(e.identificateur());
    }
    const auto* g = dynamic_cast<const t_elt3d_complexe*>(&e);
    return g && p_sauterVerrouilles && g->locked() ? t_suiteParcours::passer : t_suiteParcours::entrer;
  });
}
