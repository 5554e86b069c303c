// The luff sleeve: its parts, block 3 of the sail file, numbering and
// material groups. The geometry is in kv_fourreauGeometrie.cpp.

#include "surface/sleeve/kv_fourreau.h"

#include "geometry/text/TextTools.h"
#include "platform/files/TextCase.h"
#include "scene/elements/kv_Elements_3D.h"
#include "surface/shape/kv_elements_shape.h"
#include "surface/blocks/kv_fourreauFlux.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace {

using t_lecteur = fourreau_flux::t_lecteur<ErreurBlocFourreau>;

// Used by both the mast's reader and its writer. Changing it moves the two sections in the record,
// and blocks already saved would then be read from the wrong bytes.
constexpr int kOctetsReserves = 40;

// True when the version is strictly later than the date, so a file dated 02/04/2007 has no margin
// field. A tag that cannot be converted becomes the block's own error, with position -1 because no
// byte of the stream is at fault.
bool present(std::string_view p_date, const t_chaine8& p_version) {
  try {
    return dateVersionAnterieure(p_date, p_version.texte());
  } catch (const ErreurConversion&) {
    throw ErreurBlocFourreau("sleeve block: the version tag \"" + p_version.texte() + "\" is not a date", -1);
  }
}

// Guards the line writer, which puts out definition records without testing their date itself. The
// comparison is strict, so a version of exactly 31/03/2002 is refused too.
void exigerEcrivable(const t_chaine8& p_version) {
  if (!present(kDateFourreauDefinitions, p_version)) {
    throw ErreurBlocFourreau("a sleeve block cannot be written for the version " + p_version.texte() +
                                 ", dated 31/03/2002 or earlier: its readers skip the definition records",
                             -1);
  }
}

// A value its reader would refuse is not written.
float fini(float p_v, const char* p_champ) {
  if (!std::isfinite(p_v)) {
    throw ErreurBlocFourreau(std::string("sleeve block: ") + p_champ + " is not a finite number and cannot be saved", -1);
  }
  return p_v;
}

void envoyer(std::ostream& p_stream, const std::string& p_octets) {
  // Tested before the write as well as after, so a stream that had already failed is told apart
  // from one that fails on these bytes.
  if (!p_stream) throw ErreurBlocFourreau("sleeve block write error: the stream is not writable", -1);
  p_stream.write(p_octets.data(), static_cast<std::streamsize>(p_octets.size()));
  if (!p_stream) throw ErreurBlocFourreau("sleeve block write error", -1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Definition records

t_vect3 t_CamContrainte::point(float p_Lc) const {
  // With Lc = 4, mode 1 and value 0.5 give x = 0.5, mode 2 and 0.5 give 3.5, and mode 0 and 0.25
  // give 1. Modes are read from the file without a range check, so an unknown number falls into
  // the proportional case.
  const float x = modePosition == 1 ? valeurPosition : modePosition == 2 ? p_Lc - valeurPosition : p_Lc * valeurPosition;
  const float y = modeHauteur == 1 ? valeurHauteur : p_Lc * valeurHauteur;
  return {x, y, marge};
}

// The inverse of point for x and y: with Lc = 4 and x = 3.5, mode 2 stores 0.5 and mode 0 stores
// 0.875. Modes 1 and 2 need no division, so they are updated even when Lc is 0; a proportional
// value is then left alone instead of becoming infinite or NaN.
void t_CamContrainte::recalculerValeurs(const t_vect3& p_point, float p_Lc) {
  const bool divisible = p_Lc > 0.0f;
  if (modePosition == 1) {
    valeurPosition = p_point.x;
  } else if (modePosition == 2) {
    valeurPosition = p_Lc - p_point.x;
  } else if (divisible) {
    valeurPosition = p_point.x / p_Lc;
  }
  if (modeHauteur == 1) {
    valeurHauteur = p_point.y;
  } else if (divisible) {
    valeurHauteur = p_point.y / p_Lc;
  }
}

const t_CamContrainte& t_liste_CamContraintes::GetCamContrainte(int p_index) const {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("cam constraint index out of range");
  return f_contraintes[static_cast<std::size_t>(p_index)];
}

void t_liste_CamContraintes::SetCamContrainte(int p_index, const t_CamContrainte& p_contrainte) {
  if (p_index < 0) throw std::out_of_range("cam constraint index out of range");
  if (p_index < Count()) {
    f_contraintes[static_cast<std::size_t>(p_index)] = p_contrainte;
  } else {
    // The record lands at the end whatever the index: index 5 on an empty list fills slot 0.
    // Records must therefore be set in ascending order to stay paired with their points.
    f_contraintes.push_back(p_contrainte);
  }
}

void t_liste_CamContraintes::supprimer_element(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("cam constraint index out of range");
  // Later records move down by one. The constraint points are held in a separate list, so the
  // caller has to remove the same index there to keep the pairs aligned.
  f_contraintes.erase(f_contraintes.begin() + p_indice);
}

// ---------------------------------------------------------------------------
// Mast

t_mat::t_mat(t_fourreau* p_parent) : f_parent(p_parent) {}

// The parent comes from the argument, not from the source, because the copy belongs to another
// sleeve and must not point back to the one it was copied from.
t_mat::t_mat(const t_mat& p_source, t_fourreau* p_parent)
    : f_parent(p_parent), f_sectionBase(p_source.f_sectionBase), f_sectionTete(p_source.f_sectionTete) {}

// Defined here because the header only forward declares t_3dFilaire, and unique_ptr needs the
// complete type to delete it.
t_mat::~t_mat() = default;

void t_mat::setSectionBase(float p_v) {
  f_sectionBase = p_v;
  invalider();
}

void t_mat::setSectionTete(float p_v) {
  f_sectionTete = p_v;
  invalider();
}

void t_mat::lire_stream(std::istream& p_stream) {
  t_lecteur l(p_stream, "Mast record");
  l.sauter(kOctetsReserves, "the reserved bytes");
  const float base = l.reelFini("the foot section");
  const float tete = l.reelFini("the head section");
  // Stored once both reads have succeeded, so a record cut between the two sections leaves the
  // mast as it was.
  f_sectionBase = base;
  f_sectionTete = tete;
  invalider();
}

void t_mat::ecrire_sur_stream(std::ostream& p_stream) const {
  std::string o(kOctetsReserves, '\0');
  fourreau_flux::ecrireReel(o, fini(f_sectionBase, "the foot section"));
  fourreau_flux::ecrireReel(o, fini(f_sectionTete, "the head section"));
  envoyer(p_stream, o);
}

// ---------------------------------------------------------------------------
// Line

t_cams::t_cams(t_fourreau* p_parent) : f_parent(p_parent) {
  // Called while the sleeve is still being constructed. This works because Lc needs nothing but
  // the sleeve's sail pointer, which is set before its parts are created. Without a shape
  // definition Lc is 0 and the second point starts at x = -0.01.
  const float Lc = p_parent ? p_parent->Lc() : 0.0f;
  f_contraintes.ajouter({0.0f, 0.001f, 0.0f});
  f_contraintes.ajouter({Lc - 0.01f, 0.001f, 0.0f});
  // The list is empty here, so these two calls append, giving one record for each of the two
  // points above.
  f_CamAuto.SetCamContrainte(0, {});
  f_CamAuto.SetCamContrainte(1, {});
}

t_cams::t_cams(const t_cams& p_source, t_fourreau* p_parent)
    : f_parent(p_parent),
      f_contraintes(p_source.f_contraintes),
      f_CamAuto(p_source.f_CamAuto),
      f_polygone3dMargeFourreau(p_source.f_polygone3dMargeFourreau),
      f_ip1(p_source.f_ip1),
      f_ip2(p_source.f_ip2),
      f_utilise(p_source.f_utilise),
      f_RafBattu(p_source.f_RafBattu) {
  // A polygon that is out of date is not copied; the flag stays false and the copy builds its own
  // when asked.
  if (p_source.f_Polygone3d_ok && p_source.f_polygone3d) {
    f_polygone3d = std::make_unique<t_polygone_3d>(*p_source.f_polygone3d);
    f_Polygone3d_ok = true;
  }
}

t_cams::~t_cams() = default;

bool t_cams::est_utilise() const {
  if (!f_utilise) return false;
  for (int i = 0; i < f_contraintes.Count(); ++i) {
    // The limit sits just above the 0.001 given to new points, so a new line counts as unused
    // although its switch is on. Moving one point to y = 0.05 is enough to make it used.
    if (f_contraintes[i].y > 0.00101f) return true;
  }
  return false;
}

void t_cams::setRafBattu(bool p_v) {
  f_RafBattu = p_v;
  invalider();
}

void t_cams::invalider() {
  // The polygon is destroyed here, so a reference to it must not be kept across this call. The
  // panel and the line mesh are merely flagged and their objects stay until rebuilt.
  f_polygone3d.reset();
  f_Polygone3d_ok = false;
  f_visu_contraintes.vider();
  f_panneau_calcule = false;
  f_maillage_LigneCams_ok = false;
}

void t_cams::lire_stream(std::istream& p_stream, const t_chaine8& p_version) {
  // The dates are tested before the first read, so a bad version tag is reported without consuming
  // a byte.
  const bool avecUtilise = present(kDateFourreauUtilise, p_version);
  const bool avecMarge = present(kDateFourreauMarge, p_version);
  const bool avecDefinitions = present(kDateFourreauDefinitions, p_version);
  t_lecteur l(p_stream, "Sleeve line record");
  // Files too old to hold the flag leave the line's present setting, which is true for a newly
  // built line.
  const bool utilise = avecUtilise ? l.booleen("the in-use flag") : f_utilise;
  // Bytes taken by one point: 8 for x and y alone, 24 with a four-field definition, 32 with the
  // margin and a five-field definition. It lets the count be checked against the bytes left before
  // the loop starts, and must follow the reads below field for field.
  const std::int64_t taillePoint = 8 + (avecMarge ? 4 : 0) + (avecDefinitions ? (avecMarge ? 20 : 16) : 0);
  const std::int32_t n = l.compte("the point count", taillePoint);
  t_liste_vect3 points;
  t_liste_CamContraintes definitions;
  for (std::int32_t i = 0; i < n; ++i) {
    t_vect3 p;
    p.x = l.reelFini("a point");
    p.y = l.reelFini("a point");
    p.z = avecMarge ? l.reelFini("a point's margin") : 0.0f;
    // For files without definitions the point is taken as absolute in both directions, so point
    // returns the same x and y whatever Lc is. When definitions are present, the five fields are
    // overwritten below.
    t_CamContrainte d{1, 1, p.x, p.y, 0.0f};
    if (avecDefinitions) {
      d.modePosition = l.entier("a position mode");
      d.modeHauteur = l.entier("a height mode");
      d.valeurPosition = l.reelFini("a position value");
      d.valeurHauteur = l.reelFini("a height value");
      d.marge = avecMarge ? l.reelFini("a margin") : 0.0f;
    }
    points.ajouter(p);
    definitions.SetCamContrainte(i, d);
  }
  // Nothing in the line has changed up to here, since reading went into local variables. A throw
  // in the loop therefore cannot leave points and records of different lengths.
  invalider();
  f_utilise = utilise;
  f_contraintes = std::move(points);
  f_CamAuto = std::move(definitions);
}

void t_cams::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  exigerEcrivable(p_version);
  const bool avecMarge = present(kDateFourreauMarge, p_version);
  const float Lc = f_parent ? f_parent->Lc() : 0.0f;
  std::string o;
  using namespace fourreau_flux;
  // The order and the date tests must mirror lire_stream, as the record carries no field markers.
  if (present(kDateFourreauUtilise, p_version)) ecrireBooleen(o, f_utilise);
  ecrireEntier(o, f_contraintes.Count());
  for (int i = 0; i < f_contraintes.Count(); ++i) {
    const t_vect3 p = f_contraintes[i];
    ecrireReel(o, fini(p.x, "a point"));
    ecrireReel(o, fini(p.y, "a point"));
    if (avecMarge) ecrireReel(o, fini(p.z, "a point's margin"));
    // A point without a record of its own is written as an absolute one.
    t_CamContrainte d = i < f_CamAuto.Count() ? f_CamAuto.GetCamContrainte(i) : t_CamContrainte{1, 1, p.x, p.y, p.z};
    // The point prevails over its record: values are recalculated from it, so a point moved by
    // hand is saved where it stands. The work is done on a copy, leaving the line's own records
    // untouched.
    d.recalculerValeurs(p, Lc);
    ecrireEntier(o, d.modePosition);
    ecrireEntier(o, d.modeHauteur);
    ecrireReel(o, fini(d.valeurPosition, "a position value"));
    ecrireReel(o, fini(d.valeurHauteur, "a height value"));
    if (avecMarge) ecrireReel(o, fini(d.marge, "a margin"));
  }
  envoyer(p_stream, o);
}

// ---------------------------------------------------------------------------
// Sleeve

t_fourreau::t_fourreau(t_interfaceVoile* p_parent) : f_parent(p_parent) {
  // The parts are created in the body, once f_parent is set, because the lines ask this sleeve for
  // Lc in their constructors.
  f_mat = std::make_unique<t_mat>(this);
  f_cams = std::make_unique<t_cams>(this);
  f_carenage = std::make_unique<t_cams>(this);
  f_liste_infosPanneaux.SetInfo(0, t_infoPanneau{});
}

t_fourreau::t_fourreau(const t_fourreau& p_source)
    : f_parent(p_source.f_parent),
      f_liste_infosPanneaux(p_source.f_liste_infosPanneaux),
      f_indiceZoneDansVoile(p_source.f_indiceZoneDansVoile),
      f_indicePanneau0DansVoile(p_source.f_indicePanneau0DansVoile) {
  // Each part is rebuilt with this sleeve as parent. The zone and panel numbers are copied as they
  // are, so the copy bears the source's names until it is renumbered.
  f_mat = std::make_unique<t_mat>(*p_source.f_mat, this);
  f_cams = std::make_unique<t_cams>(*p_source.f_cams, this);
  f_carenage = std::make_unique<t_cams>(*p_source.f_carenage, this);
  if (p_source.f_liste_poly_Contour) {
    f_liste_poly_Contour = std::make_unique<t_liste_polygone_3d>(*p_source.f_liste_poly_Contour);
  }
}

t_fourreau::~t_fourreau() = default;

std::unique_ptr<t_fourreau> t_fourreau::LoadFromStream(t_interfaceVoile* p_parent, std::istream& p_stream,
                                                       const t_chaine8& p_version) {
  // Evaluated ahead of the try block: a bad tag throws before the stream has moved, so there is
  // nothing to restore.
  const bool avecPanneaux = present(kDateFourreauPanneaux, p_version);
  const std::streampos debut = p_stream.tellg();
  auto f = std::make_unique<t_fourreau>(p_parent);
  try {
    f->f_mat->lire_stream(p_stream);
    f->f_cams->lire_stream(p_stream, p_version);
    f->f_carenage->lire_stream(p_stream, p_version);
    if (avecPanneaux) {
      t_listeInfoPanneau lus;
      try {
        lus = t_listeInfoPanneau::LoadFromStream(p_stream, p_version);
      } catch (const ErreurInfoPanneau& e) {
        // Rethrown as the sleeve's error type, keeping the byte position, so callers have one type
        // to catch for the block.
        throw ErreurBlocFourreau(std::string("sleeve block: ") + e.what(), e.position);
      }
      t_listeInfoPanneau& miens = f->f_liste_infosPanneaux;
      const bool memeNombre = lus.Count() == miens.Count();
      // The sleeve's own list fixes how many settings survive; surplus ones are read and dropped.
      // With 3 read and 1 held, the first gives its fabric group but not its grain line, as the
      // counts differ.
      for (int i = 0; i < miens.Count() && i < lus.Count(); ++i) {
        miens.GetInfo(i).f_GroupeTissu = lus.GetInfo(i).f_GroupeTissu;
        if (memeNombre) miens.GetInfo(i).f_positionDroitFil = lus.GetInfo(i).f_positionDroitFil;
      }
    }
  } catch (...) {
    if (debut != std::streampos(-1)) {
      // The error state has to be cleared first, because seekg does nothing on a stream whose fail
      // bit is set. A stream that cannot tell its position gave -1 above and is left where it
      // stopped.
      p_stream.clear();
      p_stream.seekg(debut);
    }
    throw;
  }
  return f;
}

void t_fourreau::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  exigerEcrivable(p_version);
  // Built aside so that a refusal writes nothing.
  std::ostringstream o(std::ios::binary);
  f_mat->ecrire_sur_stream(o);
  f_cams->ecrire_sur_stream(o, p_version);
  f_carenage->ecrire_sur_stream(o, p_version);
  if (present(kDateFourreauPanneaux, p_version)) {
    try {
      f_liste_infosPanneaux.EcrireSurStream(o, p_version);
    } catch (const ErreurInfoPanneau& e) {
      throw ErreurBlocFourreau(std::string("sleeve block: ") + e.what(), -1);
    }
  }
  // The finished block goes out in a single write, after every part has passed its checks.
  envoyer(p_stream, std::move(o).str());
}

void t_fourreau::setParent(t_interfaceVoile* p_parent) {
  f_parent = p_parent;
  invalider();
}

// Drops what is derived from the sail. Panel settings, constraint points and numbering are kept.
void t_fourreau::invalider() {
  f_cams->invalider();
  f_carenage->invalider();
  f_mat->invalider();
  f_liste_poly_Contour.reset();
}

t_surface_trov* t_fourreau::surface() const { return f_parent ? f_parent->surface() : nullptr; }

const t_Contour* t_fourreau::contour() const {
  const t_skeleton* s = f_parent ? f_parent->skeleton() : nullptr;
  return s ? &s->contour() : nullptr;
}

float t_fourreau::Lc() const {
  const t_Contour* c = contour();
  // The 0 returned without a shape definition is what recalculerValeurs tests before dividing.
  return c ? c->guindant().rond().GetLc() : 0.0f;
}

// ---------------------------------------------------------------------------
// Panel settings and numbering

t_infoPanneau* t_fourreau::RechercheInfoPanneauOuPatchInterne(const std::string& p_nom) {
  for (int i = 0; i < f_liste_infosPanneaux.Count(); ++i) {
    // Names are built from the current zone number, so a name such as "Z3_0" stops matching once
    // the sleeve is renumbered. While the fairing is not numbered, the first setting is called
    // "-_0".
    if (SameTextNoCase(GetNomPanneau(i), p_nom)) return &f_liste_infosPanneaux.GetInfo(i);
  }
  return nullptr;
}

void t_fourreau::RemplirListeMaterialGroups(std::vector<std::string>* p_stringList) const {
  if (!p_stringList) return;
  for (int i = 0; i < f_liste_infosPanneaux.Count(); ++i) {
    const std::string groupe = majusculesAscii(f_liste_infosPanneaux.GetInfo(i).f_GroupeTissu);
    // A string list finds its entries without regard to case.
    const auto tient = [&](const std::string& e) { return SameTextNoCase(e, groupe); };
    if (std::none_of(p_stringList->begin(), p_stringList->end(), tient)) {
      p_stringList->push_back(groupe);
    }
  }
}

void t_fourreau::RemplacerMaterialGroups(const std::string& p_old, const std::string& p_new, bool p_all) {
  for (int i = 0; i < f_liste_infosPanneaux.Count(); ++i) {
    t_infoPanneau& info = f_liste_infosPanneaux.GetInfo(i);
    // The comparison itself is case sensitive: a group held as " dacron " matches "DACRON", but a
    // p_old given in lower case matches nothing unless p_all is set. p_new is stored as given.
    if (p_all || majusculesAscii(trimmer(info.f_GroupeTissu)) == p_old) info.f_GroupeTissu = p_new;
  }
}

t_coulRGB t_fourreau::couleurGroupeTissu() const {
  constexpr t_coulRGB kDefaut{89, 89, 127};
  if (!f_parent || f_liste_infosPanneaux.Count() == 0) return kDefaut;
  // The default also covers a group name for which the sail has no colour.
  return f_parent->couleurGroupeTissu(f_liste_infosPanneaux.GetInfo(0).f_GroupeTissu).value_or(kDefaut);
}

// Both counters are running totals shared with the caller. Starting from panel 12 and zone 3, a
// fairing in use becomes zone 3 with first panel 12 and leaves 13 and 4. When it is not in use the
// counters stay put and the index of -1 marks it as unnumbered.
void t_fourreau::Raffraichir_identification_globale(int& p_indicePanneau, int& p_indiceZone) {
  f_indiceZoneDansVoile = -1;
  if (!f_carenage->est_utilise()) return;
  f_indiceZoneDansVoile = p_indiceZone;
  ++p_indiceZone;
  f_indicePanneau0DansVoile = p_indicePanneau;
  p_indicePanneau += NbPanneaux();
}

std::string t_fourreau::identificateurZoneGlobal() const {
  return f_indiceZoneDansVoile >= 0 ? "Z" + std::to_string(f_indiceZoneDansVoile) : "-";
}

std::string t_fourreau::GetNomPanneau(int p_idPanneauInterne) const {
  return identificateurZoneGlobal() + "_" + std::to_string(p_idPanneauInterne);
}

// Depends on the points' heights as well as the switch, so editing a constraint can change the
// count. The numbers stored by Raffraichir_identification_globale do not follow until it is run
// again.
int t_fourreau::NbPanneaux() const { return f_carenage->est_utilise() ? 1 : 0; }
