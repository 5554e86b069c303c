/*
 * Stores, copies and looks up the sails of a boat, in entries that own a sail and its chord
 * triangulation. WriteToStream puts an entry out as a record and LoadELVFromStream takes it back,
 * so both must go through the same fields in the same order under the same version tests. Loading
 * has two stages: the whole record is read, then chargerVoile and lireTriNative turn its bytes and
 * lines into objects. Either may yield null, so users of an entry must expect a missing sail or
 * triangulation.
 */
#include "sail/boat/kv_listeVoiles.h"

#include "geometry/text/LecteurBloc.h"
#include "geometry/text/TextTools.h"
#include "platform/files/TextCase.h"
#include "platform/system/Dialogs.h"
#include "rig/reader/kv_compilDES.h"
#include "rig/triangulation/kv_cordesTriangu.h"
#include "sail/voile/kv_voileSk.h"
#include "surface/blocks/kv_fourreauFlux.h"
#include "surface/sailfile/kv_streamFlux.h"

#include <exception>
#include <ostream>
#include <sstream>

namespace {

using t_lecteurBateau = lecture_bloc::t_lecteur<ErreurBateau>;

// Low byte first: 258 goes out as 02 01 and six zero bytes. The shifts work on the unsigned value,
// so a negative one keeps its two's complement bits.
void ecrireInt64(std::string& o, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) o.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
}

// Takes back what ecrireInt64 wrote, as two 32-bit halves, the low one first. They are read in
// separate statements because the operands of | have no fixed evaluation order, and swapped reads
// would swap the halves.
std::int64_t lireInt64(t_lecteurBateau& l, std::string_view p_champ) {
  const std::uint64_t bas = l.mot(p_champ);
  const std::uint64_t haut = l.mot(p_champ);
  return static_cast<std::int64_t>((haut << 32) | bas);
}

// A text block through the shared list reader, its failures as this record's.
std::vector<std::string> lireBlocTexte(std::istream& p_stream, t_lecteurBateau& l, std::string_view p_champ) {
  std::vector<std::string> lignes;
  try {
    // The list comes straight from p_stream, not through l, so l must have taken just the fields
    // before it.
    lireStringListDepuisStream(lignes, p_stream);
  } catch (const ErreurFlux& e) {
    l.refuser(std::string(p_champ) + ": " + e.what());
  }
  return lignes;
}

bool versionApres(const char* p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurBateau>(p_date, p_version, "sail list entry");
}

// The sail from its file bytes; null, after the message, when it does not load.
std::unique_ptr<t_VoileSk> chargerVoile(const std::string& p_octets, const std::string& p_filename,
                                        const std::string& p_ident,
                                        const std::vector<std::string>* p_lattesCalibrees) {
  auto voile = std::make_unique<t_VoileSk>();
  voile->setFilename(p_filename);
  voile->set_identificateur(p_ident);
  if (p_lattesCalibrees != nullptr) voile->InitialiseLongueurLattesCalibreesFromStringList(p_lattesCalibrees);
  t_resultatChargementVoile charge;
  try {
    t_fluxKVMemoire flux(p_octets);
    charge = voile->Charger_Voile(flux, {OCV_ALL}, true, true, true, true);
  } catch (const std::exception& e) {
    // A throw becomes a refused result, so a bad sail costs the entry its sail but does not stop
    // the entry from being made.
    charge = {resultatDe(e)};
  }
  if (charge) return voile;
  dialogs().showMessage(messageVoileIllisible(charge));
  return nullptr;
}

// The chord triangulation named p_ident among the lines' elements; null
// when the lines do not read or do not hold it.
std::unique_ptr<t_tri_Cordes> lireTriNative(const std::string& p_ident, const std::vector<std::string>& p_lignes) {
  t_elt3d_complexe groupe;
  t_cibleLectureDES cible;
  cible.scene = &groupe;
  if (!CompilerDescriptionDES({}, &p_lignes, cible).ok) return nullptr;
  t_element3D* trouve = groupe.trouve_element(p_ident);
  if (trouve == nullptr || dynamic_cast<t_tri_Cordes*>(trouve) == nullptr) return nullptr;
  // Taken out of groupe before that local scene dies, otherwise the returned pointer would dangle.
  // The static_cast below rests on the dynamic_cast just above.
  std::unique_ptr<t_element3D> pris = groupe.retirer_element_global(trouve);
  if (pris == nullptr) return nullptr;
  return std::unique_ptr<t_tri_Cordes>(static_cast<t_tri_Cordes*>(pris.release()));
}

}  // namespace

std::string messageVoileIllisible(const t_resultatChargementVoile& p_refus) {
  if (p_refus.signale || p_refus.description.empty()) return kMessageVoileIllisible;
  return std::string(kMessageVoileIllisible) + "\n" + p_refus.description;
}

t_elt_listeVoiles::t_elt_listeVoiles(std::unique_ptr<t_VoileSk> p_voileSk, std::unique_ptr<t_tri_Cordes> p_TriNative,
                                     int p_indiceTriBateau, std::string p_nomModele, int p_AttachmentsMode,
                                     int p_AttachmentsFixedPoint, int p_AttachmentsOrientationPoint)
    : indiceTriBateau(p_indiceTriBateau),
      NomModele(std::move(p_nomModele)),
      AttachmentsMode(p_AttachmentsMode),
      AttachmentsFixedPoint(p_AttachmentsFixedPoint),
      AttachmentsOrientationPoint(p_AttachmentsOrientationPoint),
      f_VoileSk(std::move(p_voileSk)),
      f_TriNative(std::move(p_TriNative)) {}

// Destroys the undo states one at a time from the front, while the sail and the triangulation
// still exist, since members go only after this body.
t_elt_listeVoiles::~t_elt_listeVoiles() { viderUndoVieux(0); }

std::unique_ptr<t_elt_listeVoiles> t_elt_listeVoiles::copie(const t_elt_listeVoiles& p_source) {
  std::unique_ptr<t_VoileSk> voile = p_source.f_VoileSk ? t_VoileSk::copie(*p_source.f_VoileSk) : nullptr;
  std::unique_ptr<t_tri_Cordes> tri;
  if (p_source.f_TriNative) {
    tri.reset(static_cast<t_tri_Cordes*>(p_source.f_TriNative->get_copy().release()));
  }
  return std::make_unique<t_elt_listeVoiles>(std::move(voile), std::move(tri), p_source.indiceTriBateau,
                                             p_source.NomModele, p_source.AttachmentsMode,
                                             p_source.AttachmentsFixedPoint, p_source.AttachmentsOrientationPoint);
}

void t_elt_listeVoiles::WriteToStream(std::ostream& p_stream, const t_chaine8& p_version) const {
  using namespace fourreau_flux;
  std::string o;
  std::string fichier;
  if (f_VoileSk) {
    // The sail is written to memory first because its byte count goes ahead of its bytes in the
    // record.
    t_fluxKVMemoire flux;
    f_VoileSk->Ecrire_StreamVoile(flux, "");
    fichier = flux.octets();
  }
  ecrireChaine255(o, f_VoileSk ? f_VoileSk->filename() : std::string());
  ecrireChaine255(o, f_VoileSk ? f_VoileSk->identificateur() : std::string());
  ecrireInt64(o, static_cast<std::int64_t>(fichier.size()));
  o += fichier;
  if (versionApres(kVersionAttachments, p_version)) {
    ecrireEntier(o, AttachmentsMode);
    ecrireEntier(o, AttachmentsFixedPoint);
    ecrireEntier(o, AttachmentsOrientationPoint);
  }
  if (versionApres(kVersionADessiner, p_version)) ecrireBooleen(o, f_VoileSk && f_VoileSk->aDessiner());
  ecrireChaine255(o, f_TriNative ? f_TriNative->identificateur() : std::string());
  // These bytes must reach p_stream before the string list, which is written to the stream
  // directly. The clear below keeps them from going out again with the index and the model name.
  p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
  std::vector<std::string> lignes;
  if (f_TriNative) f_TriNative->Ecrire_DansStringList(lignes, "");
  ecrireStringListDansStream(lignes, p_stream);
  o.clear();
  ecrireEntier(o, indiceTriBateau);
  ecrireChaine255(o, NomModele);
  p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
}

std::unique_ptr<t_elt_listeVoiles> t_elt_listeVoiles::LoadELVFromStream(
    std::istream& p_stream, const t_chaine8& p_version, const std::vector<std::string>* p_lattesCalibrees,
    t_element3D* p_Scene) {
  return lecture_bloc::lireEnregistrement<ErreurBateau>(p_stream, "sail list entry", [&](t_lecteurBateau& l) {
    const std::string filename = l.chaine255("sail file name");
    const std::string ident = l.chaine255("sail identifier");
    const std::int64_t taille = lireInt64(l, "sail file size");
    // The order matters: a negative size is refused, then the size is held against the bytes that
    // remain, and only then are that many bytes read.
    if (taille < 0) l.refuserChamp("the sail file size is negative (" + std::to_string(taille) + ")");
    l.exigerOctets(taille, "the sail file");
    const std::string octets = l.octets(taille, "sail file");
    const bool attachements = versionApres(kVersionAttachments, p_version);
    const bool drapeau = versionApres(kVersionADessiner, p_version);
    int mode = 0, fixe = 0, orientation = 0;
    if (attachements) {
      mode = l.entier("attachment mode");
      fixe = l.entier("attachment fixed point");
      orientation = l.entier("attachment orientation point");
    }
    // An older record has no flag. The true given here is then not applied, as set_aDessiner runs
    // only when the flag was read.
    const bool aDessiner = drapeau ? l.booleen("drawn flag") : true;
    const std::string identTri = l.chaine255("native triangulation identifier");
    const std::vector<std::string> lignesTri = lireBlocTexte(p_stream, l, "native triangulation");
    const int indice = l.entier("boat triangulation index");
    const std::string modele = l.chaine255("model name");

    // All was read: only now the sail and its triangulation are made.
    std::unique_ptr<t_VoileSk> voile = chargerVoile(octets, filename, ident, p_lattesCalibrees);
    if (voile && drapeau) voile->set_aDessiner(aDessiner);
    std::unique_ptr<t_tri_Cordes> tri = lireTriNative(identTri, lignesTri);
    if (tri && p_Scene != nullptr) tri->reassigne_scene(p_Scene);
    return std::make_unique<t_elt_listeVoiles>(std::move(voile), std::move(tri), indice, modele, mode, fixe,
                                               orientation);
  });
}

// Drops from the back: of five states with p_reste 2, the first two remain. A negative p_reste
// counts as 0 and empties the list.
void t_elt_listeVoiles::viderUndoRecents(int p_reste) {
  while (static_cast<int>(f_listeEtatsUndo.size()) > std::max(p_reste, 0)) f_listeEtatsUndo.pop_back();
}

// Drops from the front: of five states with p_reste 2, the last two remain. The front counts as
// oldest, so whoever fills listeEtatsUndo must append at the back.
void t_elt_listeVoiles::viderUndoVieux(int p_reste) {
  while (static_cast<int>(f_listeEtatsUndo.size()) > std::max(p_reste, 0)) f_listeEtatsUndo.erase(f_listeEtatsUndo.begin());
}

// ---- t_liste_voiles

std::unique_ptr<t_liste_voiles> t_liste_voiles::copie(const t_liste_voiles& p_source) {
  auto liste = std::make_unique<t_liste_voiles>();
  for (const auto& e : p_source.f_elements) liste->ajouter(t_elt_listeVoiles::copie(*e));
  return liste;
}

// p_elt must not be null: copie and the lookups dereference the entries without a test. The value
// returned is the new entry's index.
int t_liste_voiles::ajouter(std::unique_ptr<t_elt_listeVoiles> p_elt) {
  f_elements.push_back(std::move(p_elt));
  return Count() - 1;
}

void t_liste_voiles::vider() {
  while (!f_elements.empty()) f_elements.pop_back();
}

// Entries behind the removed one move down, so indices kept by callers go stale: after removing 1,
// the former 2 is 1. An index out of range is ignored.
void t_liste_voiles::supprimer_element(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) return;
  f_elements.erase(f_elements.begin() + p_indice);
}

// The null test keeps a null p_voilesk from matching an entry that has no sail.
int t_liste_voiles::getIndiceVoile(const t_VoileSk* p_voilesk) const {
  for (int i = 0; i < Count(); ++i) {
    if (p_voilesk != nullptr && GetVoile(i) == p_voilesk) return i;
  }
  return -1;
}

int t_liste_voiles::getIndiceTriNative(const t_tri_Cordes* p_tri) const {
  for (int i = 0; i < Count(); ++i) {
    if (p_tri != nullptr && GetTriNative(i) == p_tri) return i;
  }
  return -1;
}

// Upper and lower case differ here, unlike in t_Chercheur_voileSk::trouve_element: "GV" does not
// find "gv".
t_VoileSk* t_liste_voiles::RetourneVoileSuivantIdent(const std::string& p_ident) const {
  for (const auto& e : f_elements) {
    if (e->VoileSk() != nullptr && e->VoileSk()->identificateur() == p_ident) return e->VoileSk();
  }
  return nullptr;
}

void t_liste_voiles::SetIndiceTriBateau(int p_indice, int p_valeur) {
  if (p_indice < 0 || p_indice >= Count()) return;
  GetElt(p_indice)->indiceTriBateau = p_valeur;
}

// ---- t_Chercheur_voileSk

t_element3D* t_Chercheur_voileSk::trouve_element(const std::string& p_ident) {
  // The list is not owned, so whoever frees it must first set null or another list here.
  if (f_liste_voiles == nullptr) return nullptr;
  for (int i = 0; i < f_liste_voiles->Count(); ++i) {
    t_VoileSk* v = f_liste_voiles->GetVoile(i);
    if (v != nullptr && SameTextNoCase(v->identificateur(), p_ident)) return v;
  }
  return nullptr;
}
