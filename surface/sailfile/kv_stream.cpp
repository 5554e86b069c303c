#include "surface/sailfile/kv_stream.h"

#include "geometry/text/TextTools.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "platform/system/Dialogs.h"
#include "surface/shape/kv_elements_shape.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ios>
#include <sstream>
#include <utility>

namespace {

constexpr std::int64_t kTailleEnteBloc9 = 9;
constexpr std::int64_t kTailleEnteBloc5 = 5;
constexpr int kNbOffsets = 10;

std::string entierVersTexte(std::int64_t n) { return std::to_string(n); }

std::int64_t lireLE(std::string_view p_octets, std::size_t p_taille) {
  std::uint64_t v = 0;
  for (std::size_t i = p_taille; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(p_octets[i]);
  if (p_taille == 4) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return static_cast<std::int64_t>(v);
}

void ajouterLE(std::string& p_octets, std::int64_t p_valeur, std::size_t p_taille) {
  auto v = static_cast<std::uint64_t>(p_valeur);
  for (std::size_t i = 0; i < p_taille; ++i, v >>= 8) p_octets.push_back(static_cast<char>(v & 0xFF));
}

std::string enteteBloc(int p_type, std::int64_t p_longueur) {
  std::string o(1, static_cast<char>(p_type));
  ajouterLE(o, p_longueur, 8);
  return o;
}

const std::string& blocFin() {
  static const std::string fin = enteteBloc(bloc_kv::fin, -1);
  return fin;
}

// Strictly later than p_date; a tag that is not a date refuses the file.
bool posterieure(std::string_view p_date, const std::string& p_tag) {
  try {
    return dateVersionAnterieure(p_date, p_tag);
  } catch (const ErreurConversion&) {
    throw ErreurFichierVoile("Sail file refused: its version \"" + p_tag + "\" is not a date", 0);
  }
}

// The kind of the cutting plan a block type holds.
int typePlan(int p_type) {
  switch (p_type) {
    case bloc_kv::planDeCoupe1: return 1;
    case bloc_kv::planDeCoupe2: return 2;
    case bloc_kv::planDeCoupe3: return 3;
    case bloc_kv::planDeCoupe7: return 7;
    default: return 0;
  }
}

// A plain shape for a block to be read into: reading replaces all of it.
std::unique_ptr<t_skeleton> squeletteALire(t_interfaceVoile* p_voile) {
  const t_triangle T{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {4, 0, 10}};
  const auto bord = [](t_type_bicourbe p_role, const t_vect3& a, const t_vect3& b) {
    return std::make_unique<t_bicourbe>(p_role, t_courbe_cubik(a, b, {1, 0, 0}), t_courbe_cubik(a, b, {0, 1, 0}));
  };
  auto contour = std::make_unique<t_Contour>(nullptr, bord(t_type_bicourbe::BICOURBE_CHUTE, T.ecoute, T.corne),
                                             bord(t_type_bicourbe::BICOURBE_GUINDANT, T.amure, T.drisse),
                                             bord(t_type_bicourbe::BICOURBE_BORDURE, T.amure, T.ecoute),
                                             bord(t_type_bicourbe::BICOURBE_CORNE, T.drisse, T.corne));
  return std::make_unique<t_skeleton>(p_voile, T, std::move(contour));
}

[[noreturn]] void refuser(const std::string& p_raison, std::int64_t p_position) {
  throw ErreurFichierVoile("Sail file refused at byte " + entierVersTexte(p_position) + ": " + p_raison, p_position);
}

// The block types a part of a sail is stored under (10 is only asked for:
// it is stored as 0); 6 and 7 were written without a payload.
bool typeConnu(std::uint8_t p_type, bool p_vide) {
  switch (p_type) {
    case bloc_kv::skeleton: case bloc_kv::planDeCoupe0: case bloc_kv::planDeCoupe1: case bloc_kv::fourreau:
    case bloc_kv::planDeCoupe2: case bloc_kv::planDeCoupe3: case bloc_kv::groupesLaize: case bloc_kv::groupesTissu:
    case bloc_kv::planDeCoupe7: case bloc_kv::proprietesVoile:
      return true;
    case 6: case 7:
      return p_vide;
    default:
      return false;
  }
}

// Walks the blocks from p_debut to the end marker, which must fill the
// file's last bytes: with 9-byte headers the end block (type 8); with the
// 5-byte headers of older files a type 8 or a length of 0 or less, as their
// writers ended. A walk that stops anywhere else (an empty or cut file, a
// header cut short, a length of 0, bytes after the end marker), a length
// below the header's size or past the end of the file, or a part named
// twice refuses the file: a file read with a part missing would lose it at
// the next save. A type no part has refuses it too, unless the file is newer
// than this program (p_plusRecent), whose unknown parts are skipped; types
// 6 and 7 have no owner and hold nothing.
t_liste_infoBlocs indexParBlocs(t_fluxKV& p_stream, std::int64_t p_taille, std::int64_t p_debut,
                                std::int64_t p_tailleEnteBloc, bool p_plusRecent, std::int64_t& p_fin) {
  t_liste_infoBlocs index;
  std::int64_t p = p_debut;
  p_fin = -1;
  for (;;) {
    const std::string entete = p_stream.lire(p, p_tailleEnteBloc);
    if (static_cast<std::int64_t>(entete.size()) < p_tailleEnteBloc) {
      refuser(entete.empty() ? "its blocks end without an end block" : "a block header is cut short", p);
    }
    const auto type = static_cast<std::uint8_t>(entete[0]);
    const std::int64_t longueur = lireLE(std::string_view(entete).substr(1), static_cast<std::size_t>(p_tailleEnteBloc - 1));
    const bool marqueurFin =
        type == bloc_kv::fin || (p_tailleEnteBloc == kTailleEnteBloc5 && longueur <= 0);
    if (marqueurFin) {
      if (p + p_tailleEnteBloc != p_taille) {
        refuser(entierVersTexte(p_taille - p - p_tailleEnteBloc) + " bytes follow its end block", p);
      }
      p_fin = p;
      break;
    }
    const std::string quoi = "the block of type " + entierVersTexte(type) + " has the length " + entierVersTexte(longueur);
    if (longueur < p_tailleEnteBloc) refuser(quoi + ", less than its header", p);
    if (longueur > p_taille - p) {
      refuser(quoi + " but only " + entierVersTexte(p_taille - p) + " bytes are left", p);
    }
    if (!typeConnu(type, longueur == p_tailleEnteBloc) && !p_plusRecent) {
      refuser("no part of a sail has the block type " + entierVersTexte(type) +
                  (type == 6 || type == 7 ? " with a payload" : ""),
              p);
    }
    if (index.indiceBloc(type) != index.Count() - 1) {
      refuser("a second block of type " + entierVersTexte(type) + " follows the one at byte " +
                  entierVersTexte(index.GetInfoBloc(type).position),
              p);
    }
    index.SetInfoBloc(type, {type, p, longueur});
    p += longueur;
  }
  return index;
}

// The ten offsets of the oldest files (0: absent). Each payload sits at its
// offset behind a 5-byte header, its length measured from the payload to the
// offset of the block said to follow it; O5, O6, O8 and O9 are not used. An
// offset inside the header or past the end, a negative length (but the
// shape block's, taken as its absolute value) or a payload past the end
// refuses the file.
t_liste_infoBlocs indexParOffsets(t_fluxKV& p_stream, std::int64_t p_taille, std::int64_t p_debut) {
  const std::string table = p_stream.lire(p_debut, 4 * kNbOffsets);
  if (static_cast<std::int64_t>(table.size()) < 4 * kNbOffsets) refuser("its table of offsets is cut short", p_debut);
  const std::int64_t finTable = p_debut + 4 * kNbOffsets;
  std::array<std::int64_t, kNbOffsets> O{};
  for (int k = 0; k < kNbOffsets; ++k) {
    O[static_cast<std::size_t>(k)] = lireLE(std::string_view(table).substr(static_cast<std::size_t>(4 * k)), 4);
    const std::int64_t o = O[static_cast<std::size_t>(k)];
    const bool utilise = k <= 4 || k == 7;
    if (utilise && o != 0 && (o < finTable || o > p_taille)) {
      refuser("the offset O" + entierVersTexte(k) + " = " + entierVersTexte(o) + " lies outside the blocks (" +
                  entierVersTexte(finTable) + " to " + entierVersTexte(p_taille) + ")",
              p_debut + 4 * k);
    }
  }
  // The block at offset k ends at offset suivant (-1: the end of the file).
  struct t_place {
    int type, offset, suivant;
  };
  const t_place places[] = {
      {bloc_kv::skeleton, 0, 1},      {bloc_kv::planDeCoupe0, 1, 2}, {bloc_kv::planDeCoupe1, 2, 4},
      {bloc_kv::planDeCoupe2, 4, 7},  {bloc_kv::planDeCoupe3, 7, 3}, {bloc_kv::fourreau, 3, -1},
  };
  t_liste_infoBlocs index;
  for (const t_place& b : places) {
    const std::int64_t o = O[static_cast<std::size_t>(b.offset)];
    if (o == 0) {
      index.SetInfoBloc(b.type, {static_cast<std::uint8_t>(b.type), 0, 0});
      continue;
    }
    // A next block that is absent leaves this one the rest of the file
    // rather than a negative length that would lose it.
    const std::int64_t suivant = b.suivant < 0 ? 0 : O[static_cast<std::size_t>(b.suivant)];
    std::int64_t longueur = suivant == 0 ? p_taille - o : suivant - o;
    if (b.type == bloc_kv::skeleton) longueur = std::llabs(longueur);
    const std::string quoi = "the block of type " + entierVersTexte(b.type) + " at " + entierVersTexte(o) +
                             " has the length " + entierVersTexte(longueur);
    if (longueur < 0) refuser(quoi, p_debut + 4 * b.offset);
    if (longueur > p_taille - o) refuser(quoi + ", past the end of the file", p_debut + 4 * b.offset);
    index.SetInfoBloc(b.type, {static_cast<std::uint8_t>(b.type), o - kTailleEnteBloc5, longueur});
  }
  index.SetInfoBloc(bloc_kv::planDeCoupe7, {bloc_kv::planDeCoupe7, 0, 0});
  return index;
}

}  // namespace

// ---------------------------------------------------------------------------
// t_liste_infoBlocs

t_liste_infoBlocs::t_liste_infoBlocs() : f_blocs{t_infoBloc{}} {}

int t_liste_infoBlocs::indiceBloc(int p_type) const {
  for (int i = 0; i < Count(); ++i) {
    if (f_blocs[static_cast<std::size_t>(i)].type == p_type) return i;
  }
  return Count() - 1;
}

t_infoBloc t_liste_infoBlocs::GetInfoBloc(int p_type) const {
  return f_blocs[static_cast<std::size_t>(indiceBloc(p_type))];
}

void t_liste_infoBlocs::SetInfoBloc(int p_type, const t_infoBloc& p_info) {
  if (p_type < 0 || p_type > 255 || p_type == bloc_kv::fin) {
    throw std::invalid_argument("t_liste_infoBlocs: no entry can be set for the type " + entierVersTexte(p_type));
  }
  const t_infoBloc entree{static_cast<std::uint8_t>(p_type), p_info.position, p_info.longueur};
  const int i = indiceBloc(p_type);
  if (i == Count() - 1) {
    f_blocs.insert(f_blocs.end() - 1, entree);
  } else {
    f_blocs[static_cast<std::size_t>(i)] = entree;
  }
}

// ---------------------------------------------------------------------------
// t_streamKV: header and index

t_streamKV::t_streamKV(t_fluxKV& p_stream, t_interfaceVoile* p_voile, const std::string& p_version,
                       t_interfaceBlocsVoile* p_blocs)
    : f_Pointeur_voile(p_voile),
      f_stream(p_stream),
      f_blocs(p_blocs),
      f_version(t_chaine8::depuis(std::string(kVersionProgrammeKV))),
      f_infoBlocsOk(p_stream.taille() == 0) {
  std::copy_n(p_version.begin(), std::min<std::size_t>(p_version.size(), 8), f_version.c.begin());
}

const t_liste_infoBlocs& t_streamKV::getListeInfoBlocs() {
  if (!f_infoBlocsOk) lireEntete();
  return f_liste_infoBlocs;
}

std::string t_streamKV::GetStrVersion() {
  getListeInfoBlocs();
  std::string v;
  for (const char c : f_version.c) {
    if (c != '\0') v.push_back(c);
  }
  return v;
}

void t_streamKV::lireEntete() {
  const std::int64_t taille = f_stream.taille();
  const std::string debut = f_stream.lire(0, 4);
  if (debut.size() < 4) {
    throw ErreurFichierVoile("Sail file refused: " + entierVersTexte(taille) + " bytes hold no version", 0);
  }
  const std::int64_t forme = lireLE(debut, 4);
  const std::int64_t position = forme == 6 || forme == 9 ? 4 : 0;
  const std::int64_t nbCaracteres = forme == 6 ? 6 : 9;
  const std::string lu = f_stream.lire(position, nbCaracteres);
  if (static_cast<std::int64_t>(lu.size()) < nbCaracteres) {
    throw ErreurFichierVoile("Sail file refused: its version is cut short", position);
  }
  // Six characters DDMMYY are DDMM19YY; zero bytes are no part of the tag.
  const std::string texte = forme == 6 ? lu.substr(0, 4) + "19" + lu.substr(4, 2) : lu.substr(0, 8);
  t_chaine8 version;
  std::copy_if(texte.begin(), texte.end(), version.c.begin(), [](char c) { return c != '\0'; });
  const std::string tag = version.texte();
  if (tag.size() != 8) throw ErreurFichierVoile("Sail file refused: its version \"" + tag + "\" is not a date", position);

  const bool entete9 = posterieure(kDateEnteteBloc9, tag);
  const bool scan = posterieure(kDateScanBlocs, tag);
  const std::int64_t debutBlocs = position + nbCaracteres;
  const int tailleEnteBloc = entete9 ? kTailleEnteBloc9 : kTailleEnteBloc5;

  // Nothing changes until the whole index is read.
  std::int64_t finBlocs = -1;
  t_liste_infoBlocs index = scan ? indexParBlocs(f_stream, taille, debutBlocs, tailleEnteBloc,
                                                 posterieure(kVersionProgrammeKV, tag), finBlocs)
                                 : indexParOffsets(f_stream, taille, debutBlocs);
  f_version = version;
  f_TailleEnteBloc = tailleEnteBloc;
  f_debutBlocs = debutBlocs;
  f_tableOffsets = !scan;
  f_finBlocs = finBlocs;
  f_liste_infoBlocs = std::move(index);
  f_infoBlocsOk = true;

  if (!f_silent && !f_messageMontre && posterieure(kVersionProgrammeKV, tag)) {
    f_messageMontre = true;
    dialogs().showMessage("This version of the program is too old to read this file. [Program:" +
                          std::string(kVersionProgrammeKV) + " / File:" + tag + "]");
  }
}

// ---------------------------------------------------------------------------
// Reading the parts

bool t_streamKV::payload(int p_type, std::string& p_octets) {
  // An empty stream is a new file to write; read, it is no sail at all.
  if (f_stream.taille() == 0) throw ErreurFichierVoile("Sail file refused: it is empty", 0);
  const t_infoBloc bloc = getListeInfoBlocs().GetInfoBloc(p_type);
  if (bloc.longueur <= 0) return false;
  const std::int64_t debut = bloc.position + f_TailleEnteBloc;
  // The offset table measures a block from its payload, the headers from
  // the header.
  const std::int64_t fin = f_tableOffsets ? debut + bloc.longueur : bloc.position + bloc.longueur;
  p_octets = f_stream.lire(debut, fin - debut);
  if (static_cast<std::int64_t>(p_octets.size()) != fin - debut) {
    refuser("the block of type " + entierVersTexte(p_type) + " is cut short", debut);
  }
  return true;
}

t_interfaceBlocsVoile& t_streamKV::blocs() const {
  if (f_blocs == nullptr) throw std::logic_error("t_streamKV: no maker of sail parts was given");
  return *f_blocs;
}

std::unique_ptr<t_skeleton> t_streamKV::skeleton() {
  std::string octets;
  if (!payload(bloc_kv::skeleton, octets)) return nullptr;
  auto sq = squeletteALire(f_Pointeur_voile);
  std::istringstream in(octets, std::ios::binary);
  sq->loadfromStream(f_Pointeur_voile, in, f_version);
  return sq;
}

std::unique_ptr<t_fourreau> t_streamKV::fourreau() {
  std::string octets;
  if (!payload(bloc_kv::fourreau, octets)) return std::make_unique<t_fourreau>(f_Pointeur_voile);
  std::istringstream in(octets, std::ios::binary);
  return t_fourreau::LoadFromStream(f_Pointeur_voile, in, f_version);
}

t_liste_GroupeLaize t_streamKV::ListeGroupLaize() {
  std::string octets;
  if (!payload(bloc_kv::groupesLaize, octets)) return {};
  std::istringstream in(octets, std::ios::binary);
  return t_liste_GroupeLaize::LoadFromStream(in, f_version);
}

std::unique_ptr<t_partieVoile> t_streamKV::ListeGroupTissu() {
  t_interfaceBlocsVoile& fabrique = blocs();
  std::string octets;
  if (!payload(bloc_kv::groupesTissu, octets)) return fabrique.creerListeGroupTissu();
  std::istringstream in(octets, std::ios::binary);
  return fabrique.LoadListeGroupTissu(in, f_version);
}

std::unique_ptr<t_partieVoile> t_streamKV::ProprietesVoile() {
  t_interfaceBlocsVoile& fabrique = blocs();
  std::string octets;
  if (!payload(bloc_kv::proprietesVoile, octets)) return fabrique.creerProprietesVoile();
  std::istringstream in(octets, std::ios::binary);
  return fabrique.LoadPropFromStream(in, f_version);
}

std::unique_ptr<t_partieVoile> t_streamKV::getPlanDeCoupe(int p_type) {
  t_interfaceBlocsVoile& fabrique = blocs();
  std::string octets;
  if (!payload(p_type, octets)) return fabrique.creerPlanDeCoupe(f_Pointeur_voile, typePlan(p_type));
  std::istringstream in(octets, std::ios::binary);
  return fabrique.LoadPlanDeCoupe(f_Pointeur_voile, typePlan(p_type), in, f_version);
}

// ---------------------------------------------------------------------------
// Writing the parts

void t_streamKV::Setskeleton(const t_skeleton* p_skeleton) {
  if (p_skeleton == nullptr) return;
  ecrireBloc(bloc_kv::skeletonEcrit, [&](std::ostream& o) { p_skeleton->ecrire_sur_stream(o, f_version); });
}

void t_streamKV::Setfourreau(const t_fourreau* p_fourreau) {
  if (p_fourreau == nullptr) return;
  ecrireBloc(bloc_kv::fourreau, [&](std::ostream& o) { p_fourreau->ecrire_sur_stream(o, f_version); });
}

void t_streamKV::SetListeGroupLaize(const t_liste_GroupeLaize* p_liste) {
  if (p_liste == nullptr) return;
  ecrireBloc(bloc_kv::groupesLaize, [&](std::ostream& o) { p_liste->ecrire_sur_stream(o, f_version); });
}

void t_streamKV::SetListeGroupTissu(const t_partieVoile* p_liste) {
  if (p_liste == nullptr) return;
  ecrireBloc(bloc_kv::groupesTissu, [&](std::ostream& o) { p_liste->ecrire_sur_stream(o, f_version); });
}

void t_streamKV::SetProprietesVoile(const t_partieVoile* p_proprietes) {
  if (p_proprietes == nullptr) return;
  ecrireBloc(bloc_kv::proprietesVoile, [&](std::ostream& o) { p_proprietes->ecrire_sur_stream(o, f_version); });
}

void t_streamKV::setPlanDeCoupe(int p_type, const t_partieVoile* p_plan) {
  switch (p_type) {
    case bloc_kv::planDeCoupe0: case bloc_kv::planDeCoupe1: case bloc_kv::planDeCoupe2:
    case bloc_kv::planDeCoupe3: case bloc_kv::planDeCoupe7:
      break;
    default:
      throw std::invalid_argument("t_streamKV: the block type " + entierVersTexte(p_type) + " holds no cutting plan");
  }
  if (p_plan == nullptr) return;
  ecrireBloc(p_type, [&](std::ostream& o) { p_plan->ecrire_sur_stream(o, f_version); });
}

void t_streamKV::ecrireEntete() {
  std::string entete(f_version.c.data(), 8);
  entete.push_back('\0');
  f_stream.ecrire(0, entete + blocFin());
}

void t_streamKV::ecrireBloc(int p_type, const std::function<void(std::ostream&)>& p_ecrire) {
  const bool neuf = f_stream.taille() == 0;
  if (!neuf) getListeInfoBlocs();
  const std::string tag = f_version.texte();
  bool entete9 = false;
  try {
    entete9 = dateVersionAnterieure(kDateEnteteBloc9, tag);
  } catch (const ErreurConversion&) {
    throw std::invalid_argument("t_streamKV: the version \"" + tag + "\" is not a date");
  }
  if (!entete9) {
    throw std::invalid_argument("t_streamKV: blocks cannot be written for the version " + tag +
                                ", whose readers expect 5-byte block headers");
  }
  if (!neuf) {
    // The walk of the blocks must end on the file's last 9 bytes: a block
    // appended after an earlier stop could never be found again.
    const std::int64_t taille = f_stream.taille();
    if (f_finBlocs != taille - kTailleEnteBloc9) {
      refuser("its blocks do not end in an end block at its end, after which a block could be written", taille);
    }
  }

  // The payload first: a writer that fails leaves the file as it was.
  std::ostringstream o(std::ios::binary);
  p_ecrire(o);
  if (!o) throw std::ios_base::failure("t_streamKV: the block of type " + entierVersTexte(p_type) + " could not be written");
  const std::string contenu = std::move(o).str();

  if (neuf) {
    ecrireEntete();
    f_finBlocs = f_debutBlocs;
  }
  // Type 10 is stored as 0, and found again as 0 by a later rewrite.
  const int type = p_type == bloc_kv::skeletonEcrit ? bloc_kv::skeleton : p_type;
  const t_infoBloc ancien = f_liste_infoBlocs.GetInfoBloc(type);
  if (ancien.longueur > 0 && ancien.type == type) {
    const std::int64_t suite = ancien.position + ancien.longueur;
    const std::string queue = f_stream.lire(suite, f_stream.taille() - suite);
    f_stream.ecrire(ancien.position, queue);
    f_stream.tronquer(ancien.position + static_cast<std::int64_t>(queue.size()));
    f_liste_infoBlocs = t_liste_infoBlocs();
    f_infoBlocsOk = false;
    getListeInfoBlocs();
  }

  const std::int64_t P = f_stream.taille() - kTailleEnteBloc9;
  const std::int64_t longueur = kTailleEnteBloc9 + static_cast<std::int64_t>(contenu.size());
  f_stream.ecrire(P, enteteBloc(type, longueur) + contenu + blocFin());
  f_finBlocs = P + longueur;
  f_liste_infoBlocs.SetInfoBloc(type, {static_cast<std::uint8_t>(type), P, longueur});
}
