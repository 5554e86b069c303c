/*
 * Reads and writes panel settings, one record or a counted list, with fields that depend on the
 * version tag of the file. lireInfo, ecrireInfo and tailleLue describe the same layout three
 * times, so a field added or moved in one has to follow in the others. Loads put a seekable stream
 * back at its start when they throw. Saves check the version first, build the bytes in a string
 * and send them in one write.
 */
#include "surface/blocks/kv_infoPanneau.h"

#include "surface/blocks/kv_fourreauFlux.h"

#include <utility>

namespace {

using t_lecteur = fourreau_flux::t_lecteur<ErreurInfoPanneau>;

// Ties the shared date test to this file's exception, so a version tag that is not a date is
// reported as ErreurInfoPanneau.
bool present(std::string_view p_date, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurInfoPanneau>(p_date, p_version, "panel settings");
}

// Reads the fields in file order, each group behind its own date. Fields that the version lacks
// keep the values a new t_infoPanneau has, apart from the grain-line position, which is set to
// PDF_DEBUT first.
t_infoPanneau lireInfo(t_lecteur& l, const t_chaine8& v) {
  t_infoPanneau r;
  r.f_positionDroitFil = t_positionDroitFil::PDF_DEBUT;
  if (present(kDateInfoPanneau, v)) {
    // Four bytes are consumed but only the lowest one counts: a stored 0x00000107 is read as 7.
    const std::uint32_t position = l.mot("the grain-line position") & 0xFFu;
    // A position no writer produces would reach every switch over it.
    if (position > static_cast<std::uint32_t>(t_positionDroitFil::PDF_DIRECTION)) {
      l.refuserChamp("the grain-line position " + std::to_string(position) + " is not one of 0 to 7");
    }
    r.f_positionDroitFil = static_cast<t_positionDroitFil>(position);
    // The direction lies between the position and the group name, so a wrong answer from this date
    // test would shift the reads after it by 4 bytes.
    if (present(kDateInfoPanneauDirection, v)) r.f_directionDroitFil = l.entier("the grain-line direction");
    r.f_GroupeTissu = l.chaine255("the material group");
  }
  if (present(kDateInfoPanneauFilm, v)) {
    r.f_InBrannvikXCutScript = l.booleen("the cross-cut flag");
    r.f_FilmWidth = l.reel("the film width");
    r.f_FilmOverlapWidth = l.reel("the film overlap width");
    r.f_NumberOfFilmPanelsPerSection = l.entier("the film panels per section");
    r.f_SectionOutlineMargin = l.reel("the section outline margin");
  }
  if (present(kDateInfoPanneauFlip, v)) {
    r.f_FlipPanel = l.booleen("the flip flag");
    r.f_QtyPanel = l.entier("the quantity");
  }
  if (present(kDateInfoPanneauAngle, v)) r.f_offsetAngleDroitFil = l.reel("the grain-line angle offset");
  return r;
}

void ecrireInfo(std::string& o, const t_infoPanneau& p, const t_chaine8& v) {
  using namespace fourreau_flux;
  ecrireEntier(o, static_cast<std::int32_t>(p.f_positionDroitFil));
  if (present(kDateInfoPanneauDirection, v)) ecrireEntier(o, p.f_directionDroitFil);
  ecrireChaine255(o, p.f_GroupeTissu);
  // The film fields have no date test because both callers run exigerEcrivable first, which turns
  // away versions without them.
  ecrireBooleen(o, p.f_InBrannvikXCutScript);
  ecrireReel(o, p.f_FilmWidth);
  ecrireReel(o, p.f_FilmOverlapWidth);
  ecrireEntier(o, p.f_NumberOfFilmPanelsPerSection);
  ecrireReel(o, p.f_SectionOutlineMargin);
  if (present(kDateInfoPanneauFlip, v)) {
    ecrireBooleen(o, p.f_FlipPanel);
    ecrireEntier(o, p.f_QtyPanel);
  }
  if (present(kDateInfoPanneauAngle, v)) ecrireReel(o, p.f_offsetAngleDroitFil);
}

// Called before a byte is built, so a refused version leaves the stream untouched.
void exigerEcrivable(const t_chaine8& v) {
  if (!t_infoPanneau::versionEcrivable(v)) {
    throw ErreurInfoPanneau("panel settings cannot be written for the version " + v.texte() +
                                ", dated 11/08/2005 or earlier: its reader would take the wrong bytes",
                            -1);
  }
}

void envoyer(std::ostream& p_stream, const std::string& p_octets) {
  if (!p_stream) throw ErreurInfoPanneau("panel settings write error: the stream is not writable", -1);
  p_stream.write(p_octets.data(), static_cast<std::streamsize>(p_octets.size()));
  // The write itself can fail on a stream that was good before it, hence the second test.
  if (!p_stream) throw ErreurInfoPanneau("panel settings write error", -1);
}

}  // namespace

t_infoPanneau t_infoPanneau::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  return lecture_bloc::lireEnregistrement<ErreurInfoPanneau>(p_stream, "Panel settings record",
                                                             [&](t_lecteur& l) { return lireInfo(l, p_version); });
}

void t_infoPanneau::EcrireSurStream(std::ostream& p_stream, const t_chaine8& p_version) const {
  exigerEcrivable(p_version);
  std::string o;
  ecrireInfo(o, *this, p_version);
  envoyer(p_stream, o);
}

// Copies the settings but keeps this object's own two source pointers, which the whole-object
// assignment would overwrite. They are saved before it and put back after.
void t_infoPanneau::CopyFromPartiel(const t_infoPanneau& p_source) {
  T_BlocScriptDecoupe* script = f_scriptSource;
  t_arbre_zones* zone = f_zoneSource;
  *this = p_source;
  f_scriptSource = script;
  f_zoneSource = zone;
}

// Clears the flag and sets the four film values to -1, so that no earlier film setup stays behind
// it.
void t_infoPanneau::Set_NotInBrannvikScript() {
  f_InBrannvikXCutScript = false;
  f_FilmWidth = -1.0f;
  f_FilmOverlapWidth = -1.0f;
  f_NumberOfFilmPanelsPerSection = -1;
  f_SectionOutlineMargin = -1.0f;
}

// Bytes that lireInfo consumes for one record of this version; with each date test passed, 260 + 4
// + 17 + 5 + 4 = 290. Too large a figure would make the list loader refuse good files, too small a
// one would let false counts through to its reserve.
std::int64_t t_infoPanneau::tailleLue(const t_chaine8& p_version) {
  std::int64_t n = 0;
  if (present(kDateInfoPanneau, p_version)) {
    n += 4 + fourreau_flux::kTailleChaine255;
    if (present(kDateInfoPanneauDirection, p_version)) n += 4;
  }
  // One byte for the flag, then four 4-byte values.
  if (present(kDateInfoPanneauFilm, p_version)) n += 1 + 4 * 4;
  if (present(kDateInfoPanneauFlip, p_version)) n += 1 + 4;
  if (present(kDateInfoPanneauAngle, p_version)) n += 4;
  return n;
}

bool t_infoPanneau::versionEcrivable(const t_chaine8& p_version) {
  // The film date decides because ecrireInfo writes those fields without a test, and a reader of
  // an older version would not expect them.
  return present(kDateInfoPanneauFilm, p_version);
}

// ---- The list

t_infoPanneau& t_listeInfoPanneau::GetInfo(int p_index) {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("panel settings index out of range");
  // The reference points into the vector, so inserting, appending or removing records can
  // invalidate it.
  return f_infos[static_cast<std::size_t>(p_index)];
}

const t_infoPanneau& t_listeInfoPanneau::GetInfo(int p_index) const {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("panel settings index out of range");
  return f_infos[static_cast<std::size_t>(p_index)];
}

void t_listeInfoPanneau::SetInfo(int p_index, const t_infoPanneau& p_info) {
  if (p_index < 0) throw std::out_of_range("panel settings index out of range");
  if (p_index < Count()) {
    f_infos[static_cast<std::size_t>(p_index)] = p_info;
  } else {
    // An index past the end does not leave a gap: index 7 in a list of 2 creates record 2.
    f_infos.push_back(p_info);
  }
}

void t_listeInfoPanneau::inserer(int p_index, const t_infoPanneau& p_info) {
  if (p_index < 0) throw std::out_of_range("panel settings index out of range");
  if (p_index >= Count()) {
    f_infos.push_back(p_info);
  } else {
    // Later records move up by one: inserting at 1 in (a, b) gives (a, new, b).
    f_infos.insert(f_infos.begin() + p_index, p_info);
  }
}

void t_listeInfoPanneau::supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("panel settings index out of range");
  f_infos.erase(f_infos.begin() + p_indice);
}

void t_listeInfoPanneau::vider() {
  f_infos.clear();
}

t_listeInfoPanneau t_listeInfoPanneau::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_listeInfoPanneau liste;
  // Older versions have no list, not even a count, so the stream is not read.
  if (!present(kDateInfoPanneau, p_version)) return liste;
  t_lecteur l(p_stream, "Panel settings list");
  try {
    // Refuses a count whose records cannot fit in the bytes left: 10 records of 290 bytes need
    // 2900 after the count. This comes before the reserve, which would otherwise take its size
    // from a damaged file.
    const std::int32_t n = l.compte("the panel settings count", t_infoPanneau::tailleLue(p_version));
    liste.f_infos.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) liste.f_infos.push_back(lireInfo(l, p_version));
  } catch (...) {
    // Goes back to before the count, not just to the start of the record that failed.
    l.revenir();
    throw;
  }
  return liste;
}

void t_listeInfoPanneau::EcrireSurStream(std::ostream& p_stream, const t_chaine8& p_version) const {
  // Applies to an empty list too: an old version is refused even when there are no records to
  // write.
  exigerEcrivable(p_version);
  std::string o;
  fourreau_flux::ecrireEntier(o, Count());
  for (const t_infoPanneau& p : f_infos) ecrireInfo(o, p, p_version);
  envoyer(p_stream, o);
}
