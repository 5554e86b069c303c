/*
 * Keeps a boat's sails and rig scene together and moves both to and from streams and scene text.
 * The rig owns its elements; the triangulation and rig lists are bare pointers into it, so they
 * are emptied before the elements they point to go, then filled again by RetrouverTrianguFromRig.
 * Scene text is read by lireScene into a separate t_sceneLue, and adopterScene moves the result
 * into the rig only once it has been accepted. Sails refer to triangulations by index, so removing
 * an element first detaches the sails that lose theirs, then frees the element, then renumbers the
 * others.
 */
#include "sail/boat/kv_bateau.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/LecteurBloc.h"
#include "geometry/text/TextTools.h"
#include "platform/files/TextCase.h"
#include "platform/system/Dialogs.h"
#include "rig/reader/kv_compilDES.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "sail/voile/kv_voileSk.h"
#include "scene/objects/Unit_SupportTriangu.h"
#include "scene/objects/kv_triangu.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

// The kinds of corner triangulation, in the order that fixes the sails' indices.
constexpr std::array<const char*, 7> kGenresTriangu{"GEOGENOA", "TRISO3",    "GEOMAIN",  "GEOCHORD",
                                                     "GEOATTACH", "GEOGENOA4", "GEOGENOA5"};

// The smallest entry record: four text fields, the sail-file size, the
// text block's count and the index.
constexpr std::int64_t kEntreeMinimale = 4 * lecture_bloc::kTailleChaine255 + 8 + 8 + 4;

// Selection is by class rather than by kind, so an element of a class derived from
// t_SupportTriangu is listed too. Names go in as the walk meets them, neither sorted nor stripped
// of duplicates.
void ajouterSupports(const t_elt3d_complexe& p_groupe, std::vector<std::string>& p_liste) {
  pourChaqueElementSous(p_groupe, [&](t_element3D& e) {
    if (dynamic_cast<t_SupportTriangu*>(&e) != nullptr) p_liste.push_back(e.identificateur());
  });
}

// Gives both folders of a comparison the same ending: "sails" becomes "sails/", "sails/" stays as
// it is and an empty folder becomes "/".
std::string avecSeparateur(std::string p_dossier) {
  if (p_dossier.empty() || (p_dossier.back() != '/' && p_dossier.back() != '\\')) p_dossier += '/';
  return p_dossier;
}

}  // namespace

// A scene read aside. It holds the new elements until adopterScene moves them out, and simply goes
// away with them when the read is refused.
struct t_bateau::t_sceneLue {
  t_elt3d_complexe groupe;
  std::vector<std::string> ancrages;
};

t_bateau::t_bateau()
    : f_liste_voiles(std::make_unique<t_liste_voiles>()),
      f_rig(std::make_unique<t_elt3d_complexe>()),
      f_chercheurVoileSk(std::make_unique<t_Chercheur_voileSk>()) {
  f_rig->set_identificateur("ROOT");
  rattacherScene();
}

// The finder lets go of the sail list before that list is freed, and the bare pointers go before
// the rig they point into. The finder itself outlives the rig that refers to it, since members are
// destroyed after this body.
t_bateau::~t_bateau() {
  f_chercheurVoileSk->set_liste_voiles(nullptr);
  f_liste_triangu.clear();
  f_listePtrRig.clear();
  f_rig.reset();
  f_liste_voiles.reset();
}

// The finder refers to the sails and is the scene's annex element; the
// scene keeps an index of its names for the lookups of its elements, and
// the budget of the text a save writes of it, so that an edit a read would
// refuse is refused when made.
void t_bateau::rattacherScene() {
  f_rig->set_indexe(true);
  f_rig->set_budget(&budgetTexteDES());
  f_chercheurVoileSk->set_liste_voiles(f_liste_voiles.get());
  // The rig is its own scene: as the root, it hands itself to the elements below it.
  f_rig->reassigne_scene(f_rig.get());
  f_rig->reassigne_elementsAnnexes(f_chercheurVoileSk.get());
}

std::unique_ptr<t_bateau> t_bateau::copie(const t_bateau& p_source) {
  auto b = std::make_unique<t_bateau>();
  b->ToutTransfererDepuisAutreBateau(p_source);
  return b;
}

// Both copies are made in locals first, so an exception while copying leaves this boat as it was.
void t_bateau::ToutTransfererDepuisAutreBateau(const t_bateau& p_source) {
  if (&p_source == this) return;
  auto voiles = t_liste_voiles::copie(*p_source.f_liste_voiles);
  auto rig = std::make_unique<t_elt3d_complexe>(*p_source.f_rig);
  rig->set_identificateur(p_source.f_rig->identificateur());
  // Emptying this list also matters for the end of the method: RetrouverTrianguFromRig then has no
  // earlier pointers to compare and leaves the copied indices alone.
  f_liste_triangu.clear();
  f_listePtrRig.clear();
  // The old sail list is freed by the assignment that follows, so the finder must not refer to it
  // any more; rattacherScene gives it the new one.
  f_chercheurVoileSk->set_liste_voiles(nullptr);
  f_liste_voiles = std::move(voiles);
  f_rig = std::move(rig);
  f_listeNomAncrages = p_source.f_listeNomAncrages;
  f_listeSupportTriangu = p_source.f_listeSupportTriangu;
  rattacherScene();
  for (int i = 0; i < f_liste_voiles->Count(); ++i) {
    // Native triangulations belong to the sail entries, not to the rig, so reattaching the rig
    // does not reach them; each is given this boat's scene here.
    if (t_tri_Cordes* tri = f_liste_voiles->GetTriNative(i)) tri->reassigne_scene(f_rig.get());
  }
  // The copied entries' indices already point into the copied scene, which
  // lists its triangulations in the same order.
  RetrouverTrianguFromRig();
  f_recalculerAvantDessin = true;
}

// The entry comes in with the triangulation index it already has; the sail is not fitted here.
int t_bateau::AjouterVoile(std::unique_ptr<t_elt_listeVoiles> p_elt) {
  f_recalculerAvantDessin = true;
  return f_liste_voiles->ajouter(std::move(p_elt));
}

void t_bateau::SupprimerVoile(int p_indice) {
  f_liste_voiles->supprimer_element(p_indice);
  f_recalculerAvantDessin = true;
}

void t_bateau::ViderVoiles() {
  f_liste_voiles->vider();
  f_recalculerAvantDessin = true;
}

// Writes only to p_lue, so a refused description cannot touch the boat. The element names gathered
// in noms are needed only during the read and are dropped.
t_resultatLecture t_bateau::lireScene(const std::vector<std::string>& p_lignes, const std::string& p_filename,
                                      t_sceneLue& p_lue) const {
  std::vector<std::string> noms;
  t_cibleLectureDES cible;
  cible.scene = &p_lue.groupe;
  cible.nomsElements = &noms;
  cible.nomsAncrages = &p_lue.ancrages;
  cible.cheminDescription = p_filename;
  return CompilerDescriptionDES({}, &p_lignes, cible);
}

void t_bateau::adopterScene(t_sceneLue& p_lue, const std::string& p_identificateur) {
  // Empties the rig but keeps the t_elt3d_complexe object itself, so pointers to the scene held
  // elsewhere, such as those given to sail entries being loaded, stay good.
  ResetBateau();
  // The read kept the text to the budget: the elements move without being
  // costed one by one. They take the rig's scene once it is whole
  // (rattacherScene), and are invalidated before as the read left them, so
  // that a save right after a read writes what it always wrote.
  f_rig->set_budget(nullptr);
  f_rig->reassigne_scene(nullptr);
  f_rig->reassigne_elementsAnnexes(nullptr);
  while (p_lue.groupe.elements().Count() > 0) f_rig->ajouter_element(p_lue.groupe.retirer_element_at_indice(0));
  f_listeNomAncrages = std::move(p_lue.ancrages);
  f_rig->invalider();
  f_rig->set_identificateur(p_identificateur);
  rattacherScene();
}

// A null or empty list is not an error: the scene is kept and the result comes back as
// constructed.
t_resultatLecture t_bateau::InitialiserWithStringList(const std::vector<std::string>* p_stringList,
                                                      const std::string& p_identificateur,
                                                      const std::string& p_filename) {
  t_resultatLecture r;
  if (p_stringList != nullptr && !p_stringList->empty()) {
    t_sceneLue lue;
    r = lireScene(*p_stringList, p_filename, lue);
    if (r.ok) adopterScene(lue, p_identificateur);
  }
  // Runs after a refusal too, so the lists match the rig whatever happened above.
  RetrouverTrianguFromRig();
  f_recalculerAvantDessin = true;
  return r;
}

t_resultatLecture t_bateau::InitialiserWithStreamDES(std::istream* p_StreamDES, const std::string& p_identificateur) {
  std::vector<std::string> lignes;
  if (p_StreamDES != nullptr) {
    const std::string texte((std::istreambuf_iterator<char>(*p_StreamDES)), std::istreambuf_iterator<char>());
    lignes = decouperLignes(decoderTexte(texte));
  }
  return InitialiserWithStringList(&lignes, std::filesystem::path(p_identificateur).stem().string(), "");
}

t_resultatLecture t_bateau::InitialiserWithFichierDES(const std::string& p_FichierDES) {
  namespace fs = std::filesystem;
  const fs::path chemin(p_FichierDES);
  std::vector<std::string> lignes;
  // With the error code, a path that cannot be examined counts as not being a file instead of
  // throwing. A path that fails this test leaves the lines empty, and so the scene unchanged.
  std::error_code ec;
  if (fs::is_regular_file(chemin, ec) && SameTextNoCase(chemin.extension().string(), ".des")) {
    // Binary mode hands decoderTexte the bytes exactly as stored, with no line-end conversion
    // before the text is decoded.
    std::ifstream in(chemin, std::ios::binary);
    const std::string texte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lignes = decouperLignes(decoderTexte(texte));
  }
  return InitialiserWithStringList(&lignes, chemin.stem().string(), p_FichierDES);
}

// Sails keep their indices here; until the list is filled again, triangulationBateau answers null
// for every one of them.
void t_bateau::ResetBateau() {
  f_liste_triangu.clear();
  f_listePtrRig.clear();
  while (f_rig->elements().Count() > 0) f_rig->retirer_element_at_indice(0);
  f_listeNomAncrages.clear();
  f_listeSupportTriangu.clear();
  f_rig->invalider();
  f_rig->set_identificateur("ROOT");
}

// Remembers which triangulation each sail is on by address, rebuilds the lists, then looks each
// address up again. With [A, B, C] and a sail at index 2, losing A gives [B, C] and the sail's
// index becomes 1, still on C.
void t_bateau::RetrouverTrianguFromRig() {
  const int n = f_liste_voiles->Count();
  std::vector<t_triangulation*> avant(static_cast<std::size_t>(n), nullptr);
  for (int i = 0; i < n; ++i) {
    const int k = f_liste_voiles->GetIndiceTriBateau(i);
    if (k >= 0 && k < static_cast<int>(f_liste_triangu.size())) avant[static_cast<std::size_t>(i)] = f_liste_triangu[static_cast<std::size_t>(k)];
  }
  f_liste_triangu.clear();
  // The kind decides first and the place in the rig second: a GEOMAIN standing before a GEOGENOA
  // in the rig still gets the higher index. Changing the order of kinds would shift the indices
  // stored in saved boats.
  for (const char* genre : kGenresTriangu) {
    t_liste_refs_elements_3d trouves;
    f_rig->trouve_elements_genre(genre, trouves);
    for (t_element3D* e : trouves) {
      if (auto* t = dynamic_cast<t_triangulation*>(e)) f_liste_triangu.push_back(t);
    }
  }
  f_listePtrRig.clear();
  t_liste_refs_elements_3d rigs;
  f_rig->trouve_elements_genre("RIG", rigs);
  for (t_element3D* e : rigs) {
    if (e != nullptr) f_listePtrRig.push_back(e);
  }
  for (int i = 0; i < n; ++i) {
    t_triangulation* t = avant[static_cast<std::size_t>(i)];
    // A sail without association, with an index outside the old list or on an emptied slot keeps
    // its index as it is; CheckAssociationsVoilesTriangu deals with those past the end.
    if (t == nullptr) continue;
    const auto ou = std::find(f_liste_triangu.begin(), f_liste_triangu.end(), t);
    f_liste_voiles->SetIndiceTriBateau(i, ou == f_liste_triangu.end() ? -1 : static_cast<int>(ou - f_liste_triangu.begin()));
  }
}

void t_bateau::CheckAssociationsVoilesTriangu() {
  for (int i = 0; i < f_liste_voiles->Count(); ++i) {
    // The cast keeps the comparison signed. As an unsigned value, -1 would count as past the end
    // and sails without association would be refitted.
    if (f_liste_voiles->GetIndiceTriBateau(i) >= static_cast<int>(f_liste_triangu.size())) {
      // The index must be dropped before the fitting, which reads it from the entry to choose
      // between the boat triangulation and the native one.
      f_liste_voiles->SetIndiceTriBateau(i, -1);
      AjusterVoileSurTriangu(i, true, true);
    }
  }
}

void t_bateau::RemoveAssociationsVoileTriangu(int p_indexTriangu) {
  // -1 marks a sail without association; letting it through would match and refit all of those.
  if (p_indexTriangu == -1) return;
  for (int i = 0; i < f_liste_voiles->Count(); ++i) {
    if (f_liste_voiles->GetIndiceTriBateau(i) == p_indexTriangu) {
      f_liste_voiles->SetIndiceTriBateau(i, -1);
      AjusterVoileSurTriangu(i, true, true);
    }
  }
}

void t_bateau::UpdateNativeSupportOfSail(const t_VoileSk* p_voile) {
  if (p_voile != nullptr) UpdateNativeSupportOfSail(f_liste_voiles->getIndiceVoile(p_voile));
}

void t_bateau::UpdateNativeSupportOfSail(int p_idVoile) {
  if (p_idVoile < 0 || p_idVoile >= f_liste_voiles->Count()) return;
  const t_VoileSk* voile = f_liste_voiles->GetVoile(p_idVoile);
  t_tri_Cordes* native = f_liste_voiles->GetTriNative(p_idVoile);
  if (voile == nullptr || native == nullptr || voile->skeleton() == nullptr) return;
  native->Adapte(voile->skeleton()->triangle());
}

void t_bateau::SetCurrentTrianguAsDefaultTriangu(const t_VoileSk* p_voile) {
  if (p_voile != nullptr) SetCurrentTrianguAsDefaultTriangu(f_liste_voiles->getIndiceVoile(p_voile));
}

// The sail's index is not changed: it stays on the boat triangulation, and the native one takes
// over only once that association is dropped.
void t_bateau::SetCurrentTrianguAsDefaultTriangu(int p_indexVoile) {
  if (p_indexVoile < 0 || p_indexVoile >= f_liste_voiles->Count()) return;
  t_triangulation* B = triangulationBateau(f_liste_voiles->GetIndiceTriBateau(p_indexVoile));
  t_tri_Cordes* native = f_liste_voiles->GetTriNative(p_indexVoile);
  if (B == nullptr || native == nullptr) return;
  native->Adapte(B->get_Triangle());
  const t_mat44 position = B->position();
  native->set_position(position);
  // The record too, so that the next re-placing keeps it there.
  native->record().posi = translationDeMat44(position);
  native->record().angles = anglesEulerDepuisMat44(position);
}

t_element3D* t_bateau::RemoveElementFromRigAndReturnParent(t_element3D* p_element) {
  if (p_element != nullptr && p_element->construitParAutre()) {
    dialogs().showMessage(p_element->identificateur() + kMessageElementConstruit);
    return nullptr;
  }
  t_elt3d_complexe* parent = nullptr;
  if (p_element != nullptr) {
    // Every triangulation that goes with the element, itself or inside it.
    auto* groupe = dynamic_cast<t_elt3d_complexe*>(p_element);
    // Positions are collected before anything is removed, while the group can still be searched
    // for the triangulations inside it.
    std::vector<int> perdues;
    for (std::size_t k = 0; k < f_liste_triangu.size(); ++k) {
      t_triangulation* t = f_liste_triangu[k];
      if (t == nullptr) continue;
      if (t == p_element || (groupe != nullptr && groupe->parent_element(t) != nullptr)) perdues.push_back(static_cast<int>(k));
    }
    parent = f_rig->parent_element(p_element);
    // Without a parent the element is not held in this rig, and the collected positions are left
    // unused.
    if (parent != nullptr) {
      for (int k : perdues) {
        // Sails are moved to their native triangulation while this one still exists. Its slot is
        // then nulled rather than erased, so the remaining positions in perdues stay right and no
        // pointer to a freed element is carried into the rebuild below.
        RemoveAssociationsVoileTriangu(k);
        f_liste_triangu[static_cast<std::size_t>(k)] = nullptr;
      }
      (void)parent->retirer_avec_construits(p_element);  // freed here
    }
  }
  RetrouverTrianguFromRig();
  CheckAssociationsVoilesTriangu();
  f_recalculerAvantDessin = true;
  return parent;
}

t_triangulation* t_bateau::GetSupportVoile(const t_VoileSk* p_voile) const {
  const int i = f_liste_voiles->getIndiceVoile(p_voile);
  if (i < 0) return nullptr;
  const int k = f_liste_voiles->GetIndiceTriBateau(i);
  if (k < 0) return f_liste_voiles->GetTriNative(i);
  // An index that leads to no triangulation gives null; the native one is not used in its place.
  return triangulationBateau(k);
}

// The reference is to a member rebuilt on each call, so a list kept from an earlier call changes
// with the next one. Duplicate names stay.
const std::vector<std::string>& t_bateau::GetListeNomAncrages() {
  f_listeNomAncrages.clear();
  CollecterIdentificateursElementsRig(*f_rig, f_listeNomAncrages, "", true);
  for (int i = 0; i < f_liste_voiles->Count(); ++i) {
    if (const t_VoileSk* v = f_liste_voiles->GetVoile(i)) f_listeNomAncrages.push_back(v->identificateur());
  }
  std::sort(f_listeNomAncrages.begin(), f_listeNomAncrages.end());
  return f_listeNomAncrages;
}

const std::vector<std::string>& t_bateau::GetListeSupportTriangu() {
  f_listeSupportTriangu.clear();
  ajouterSupports(*f_rig, f_listeSupportTriangu);
  return f_listeSupportTriangu;
}

void t_bateau::WriteToStream(std::ostream& p_stream, const t_chaine8& p_version, const std::string& p_destPath) {
  // A record edited in place and never applied is costed now, before a
  // byte is written: a text the reader would refuse is never written.
  f_rig->verifierRecordsBudget();
  std::int32_t n = 0;
  // The count precedes the entries in the stream, so it must leave out the same missing sails as
  // the writing loop below.
  for (int i = 0; i < f_liste_voiles->Count(); ++i) n += f_liste_voiles->GetVoile(i) != nullptr ? 1 : 0;
  // Built whole first: a sail whose part cannot be written stops the
  // stream before its first byte.
  std::ostringstream o(std::ios::binary);
  // Low byte first, whatever the machine: 300 sails are written as 2C 01 00 00.
  for (int k = 0; k < 4; ++k) o.put(static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * k)) & 0xFFu));
  for (int i = 0; i < f_liste_voiles->Count(); ++i) {
    if (f_liste_voiles->GetVoile(i) != nullptr) f_liste_voiles->GetElt(i)->WriteToStream(o, p_version);
  }
  std::vector<std::string> lignes;
  f_rig->Ecrire_ElementsSansSeparationDansStringList(lignes, p_destPath);
  // An empty rig is still written as a block, because LoadBoatFromStream keeps the present scene
  // when it gets no lines at all. This way, loading a boat with an empty rig does replace the
  // scene.
  if (f_rig->elements().Count() == 0) lignes = {"{", "}"};
  ecrireStringListDansStream(lignes, o);
  const std::string octets = std::move(o).str();
  p_stream.write(octets.data(), static_cast<std::streamsize>(octets.size()));
}

t_resultatLecture t_bateau::LoadBoatFromStream(std::istream& p_stream, const t_chaine8& p_version,
                                               const std::vector<std::string>* p_lattesCalibrees,
                                               const std::string& p_SourceFilename) {
  t_resultatLecture r;
  const std::streampos debut = p_stream.tellg();
  std::vector<std::unique_ptr<t_elt_listeVoiles>> entrees;
  std::vector<std::string> lignes;
  try {
    lecture_bloc::t_lecteur<ErreurBateau> l(p_stream, "boat");
    const std::int32_t n = l.compte("sail count", kEntreeMinimale);
    for (std::int32_t i = 0; i < n; ++i) {
      // Entries are tied to the present rig object before its new contents are known; that holds
      // because adopterScene refills this object instead of replacing it.
      entrees.push_back(t_elt_listeVoiles::LoadELVFromStream(p_stream, p_version, p_lattesCalibrees, f_rig.get()));
    }
    // A failure in the rig's text is passed on as a refusal by the boat reader, marked "rig: ", so
    // that both parts are reported in the same way.
    try {
      lireStringListDepuisStream(lignes, p_stream);
    } catch (const ErreurFlux& e) {
      l.refuser(std::string("rig: ") + e.what());
    }
  } catch (const ErreurBateau& e) {
    if (debut != std::streampos(-1)) {
      // The error state is cleared first, since seekg does nothing on a stream that has failed. A
      // start of -1 means the stream cannot tell its position, so it is not moved.
      p_stream.clear();
      p_stream.seekg(debut);
    }
    r.refuser(e.position(), e.what());
    return r;
  }
  t_sceneLue lue;
  if (!lignes.empty()) {
    r = lireScene(lignes, p_SourceFilename, lue);
    if (!r.ok) return r;
  }
  // No refusal is returned past this point, so the boat may change. The list is emptied so that
  // the old triangulations are not matched against the new sails, whose indices stay as read.
  f_liste_triangu.clear();
  f_liste_voiles->vider();
  for (auto& e : entrees) f_liste_voiles->ajouter(std::move(e));
  if (!lignes.empty()) adopterScene(lue, "Rig");
  RetrouverTrianguFromRig();
  f_recalculerAvantDessin = true;
  return r;
}

void t_bateau::FillQxpStringList(std::vector<std::string>& p_stringList, bool p_QXDB,
                                 const std::string& p_DirProject) const {
  p_stringList.push_back(kEnteteListeProjet);
  for (int i = 0; i < f_liste_voiles->Count(); ++i) {
    const t_elt_listeVoiles* e = f_liste_voiles->GetElt(i);
    // Sails that failed to load are skipped, so a sail's place in this text can differ from its
    // index in the list.
    if (e->VoileSk() == nullptr) continue;
    const std::filesystem::path chemin(e->VoileSk()->filename());
    // A sail in the project folder is named by its file alone: with the project "proj",
    // "proj/main.x" gives "main.x". With p_QXDB the whole path is kept.
    const bool local = !p_QXDB && SameTextNoCase(avecSeparateur(chemin.parent_path().string()), avecSeparateur(p_DirProject));
    p_stringList.push_back(local ? chemin.filename().string() : chemin.string());
    if (const t_triangulation* t = triangulationBateau(e->indiceTriBateau)) {
      p_stringList.push_back(t->genre() + " - " + t->identificateur());
    } else {
      // The empty line keeps three lines for each sail, so the attachment codes stay in third
      // place.
      p_stringList.push_back("");
    }
    p_stringList.push_back(std::to_string(e->AttachmentsMode) + "," + std::to_string(e->AttachmentsFixedPoint) + "," +
                           std::to_string(e->AttachmentsOrientationPoint));
  }
}
