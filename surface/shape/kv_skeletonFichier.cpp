// The shape block of the sail file: reader and writer.

#include "geometry/text/TextTools.h"
#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/curves/kv_CourbeCubik.h"
#include "geometry/curves/kv_CourbeParabole.h"
#include "geometry/curves/kv_CourbePolaire.h"
#include "geometry/curves/kv_CourbeStream.h"
#include "platform/files/Codepage.h"
#include "platform/system/Dialogs.h"
#include "surface/shape/kv_skeleton.h"
#include "geometry/text/LecteurBloc.h"

#include <bit>
#include <cmath>
#include <sstream>
#include <utility>

namespace {

using lecture_bloc::kTailleChaine255;
// A section record holds at least its luff height and the six Singles every
// cubic curve record starts with.
constexpr std::int64_t kTailleMinSection = 4 + 6 * 4;

// Reads the block's own fields at the stream's position.
using t_lecteurBloc = lecture_bloc::t_lecteur<ErreurBlocSkeleton>;

// The curve of a reader's outcome, or the block refused with its reason.
template <class Courbe>
std::unique_ptr<Courbe> prendre(t_lectureCourbe<Courbe> p_lu, const t_lecteurBloc& p_lecteur,
                                const std::string& p_quoi) {
  // The move on the next line counts on refuser not returning: it hands over a curve the reader
  // reported as read, and the reader's own description goes into the refusal text.
  if (!p_lu) p_lecteur.refuser("in the " + p_quoi + ": " + p_lu.description);
  return std::move(p_lu.courbe);
}

// One edge curve record: the kind byte, then that kind's record.
std::unique_ptr<t_courbe> lireCourbeBord(t_lecteurBloc& l, std::istream& s, const t_vect3& p1, const t_vect3& p2,
                                         const t_chaine8& v, const std::string& p_quoi) {
  const std::uint8_t genre = l.octet("the kind of the " + p_quoi);
  // The kind is tested before the dispatch, so a byte above spolaire is named in the refusal
  // instead of reaching lireCourbeDuType. ecrireCourbeBord applies the same upper bound, which
  // keeps both directions on the same set of kinds.
  if (genre > static_cast<std::uint8_t>(t_type_courbe::spolaire)) {
    l.refuser("the " + p_quoi + " is of kind " + entierVersChaine(genre) + ", which no reader knows");
  }
  return prendre(lireCourbeDuType(genre, s, p1, p2, v), l, p_quoi);
}

// Replaces the coordinates of p_coin that are not finite, or too large for
// the edge curves between the corners to compute with, by the default's;
// true when one was.
bool corrigerCoin(t_vect3& p_coin, const t_vect3& p_defaut) {
  // Works through pointers to the three coordinates, so a bad one is replaced in the caller's
  // corner and the others stay. With the clew's default, (NaN, 3, 0) becomes (-5, 3, 0).
  bool corrige = false;
  for (auto [c, d] : {std::pair{&p_coin.x, p_defaut.x}, std::pair{&p_coin.y, p_defaut.y},
                      std::pair{&p_coin.z, p_defaut.z}}) {
    // The negated comparison matters: a comparison with NaN is false, so NaN fails the <= and is
    // replaced together with infinities and values beyond the limit. Writing it as > would let NaN
    // through.
    if (!(std::fabs(*c) <= kValeurMaxCourbe)) {
      *c = d;
      corrige = true;
    }
  }
  return corrige;
}

// Compares the squared length, so 1e-6 means a distance below 0.001 from the origin.
bool presDeLOrigine(const t_vect3& p) { return p.x * p.x + p.y * p.y + p.z * p.z < 1e-6f; }

// ---- Writing

void ecrireOctets(std::ostream& o, const void* p_octets, std::size_t n) {
  o.write(static_cast<const char*>(p_octets), static_cast<std::streamsize>(n));
}
void ecrireMot(std::ostream& o, std::uint32_t m) {
  // Takes the bytes out by shifts, lowest first, so the result does not depend on the byte order
  // of the machine: 0x01020304 is written as 04 03 02 01.
  std::array<char, 4> b{};
  for (std::size_t i = 0; i < 4; ++i) b[i] = static_cast<char>((m >> (8 * i)) & 0xFFu);
  ecrireOctets(o, b.data(), 4);
}
// Keeps the bit pattern of the float and sends it through ecrireMot, so 1.0f (0x3F800000) is
// written as 00 00 80 3F.
void ecrireReel(std::ostream& o, float v) { ecrireMot(o, std::bit_cast<std::uint32_t>(v)); }
void ecrireEntier(std::ostream& o, std::int32_t v) { ecrireMot(o, static_cast<std::uint32_t>(v)); }
void ecrireOctet(std::ostream& o, std::uint8_t v) { o.put(static_cast<char>(v)); }
void ecrirePoint(std::ostream& o, const t_vect3& p) {
  ecrireReel(o, p.x);
  ecrireReel(o, p.y);
  ecrireReel(o, p.z);
}
void ecrireChaine255(std::ostream& o, const std::string& p_texte) {
  // The field has a fixed size whatever the text: one length byte, the characters, then the zeros
  // the array was initialised with. An empty text gives a field of zeros.
  std::array<char, kTailleChaine255> b{};
  // The cut comes after the conversion to Windows-1252, where a character takes one byte. Cutting
  // the UTF-8 text first could split a character and would count the wrong length.
  const std::string ansi = utf8ToWindows1252(p_texte).substr(0, kTailleChaine255 - 1);
  b[0] = static_cast<char>(ansi.size());
  ansi.copy(b.data() + 1, ansi.size());
  ecrireOctets(o, b.data(), b.size());
}
void ecrireCourbeBord(std::ostream& o, const t_courbe& c, const t_chaine8& v) {
  const t_type_courbe genre = c.Gettype_courbe();
  // Refuses before the kind byte is written. As ecrire_sur_stream collects the block in a buffer
  // of its own, this exception leaves the target stream without a partial record.
  if (static_cast<std::uint8_t>(genre) > static_cast<std::uint8_t>(t_type_courbe::spolaire)) {
    throw std::invalid_argument("t_skeleton: an edge curve of kind " +
                                entierVersChaine(static_cast<std::uint8_t>(genre)) + " cannot be saved");
  }
  ecrireOctet(o, static_cast<std::uint8_t>(genre));
  c.ecrire_sur_stream(o, v);
}

}  // namespace

// Builds a complete new skeleton beside this one and swaps it in as the last step. An exception
// from the reading or the building leaves this shape as it was and, where the stream can tell its
// position, puts the stream back at the start of the block. The fields must be consumed in the
// order ecrire_sur_stream writes them.
void t_skeleton::loadfromStream(t_interfaceVoile* p_parent, std::istream& p_stream, const t_chaine8& p_version) {
  const std::string tag = p_version.texte();
  const auto present = [&](std::string_view p_date) { return dateVersionAnterieure(p_date, tag); };
  (void)present(kDateSymetrique);  // a tag that is not a date throws before anything is read

  // tellg gives -1 when the position cannot be told; the handler at the end tests for that before
  // it seeks back.
  const std::streampos debut = p_stream.tellg();
  std::string coinsInvalides;
  std::unique_ptr<t_skeleton> neuf;
  try {
    t_lecteurBloc l(p_stream, "Shape block");
    // The short circuit decides whether a byte is consumed. For a version without this field
    // nothing is read and the mode is false; reading it anyway would shift the fields that follow.
    const bool surCorne = present(kDateModeProfilSurCorne) && l.booleen("the head-profile mode");
    const bool surBordure = present(kDateModeProfilSurBordure) && l.booleen("the foot-profile mode");
    // Here the absent field means true: when present gives false, the right-hand side is not
    // evaluated, so no byte is read and the mode is on. The induced-profiles mode below works the
    // same way.
    const bool interpolation = !present(kDateInterpolationValeursReelles) || l.booleen("the interpolation mode");
    const bool ajoute = !present(kDateAjouteProfilesInduits) || l.booleen("the induced-profiles mode");

    t_triangle T;
    T.ecoute = l.point("the clew");
    T.corne = l.point("the aft head point");
    T.drisse = l.point("the forward head point");
    T.amure = l.point("the tack");
    // Pairs each corner with its replacement coordinates and the name shown to the user. The
    // pointers lead into T, so the correction below changes the triangle itself.
    const std::pair<t_vect3*, std::pair<t_vect3, const char*>> coins[] = {
        {&T.ecoute, {{-5, 0, 0}, "Clew"}},
        {&T.corne, {{-5, 12, 0}, "Head-Aft"}},
        {&T.drisse, {{-4.5f, 12, 0}, "Head-Fwd"}},
        {&T.amure, {{0, 0, 0}, "Tack"}},
    };
    // A bad corner does not stop the loading. The names are gathered, as in "Clew, Tack", and
    // shown after the swap at the end.
    for (const auto& [coin, defaut] : coins) {
      if (corrigerCoin(*coin, defaut.first)) coinsInvalides += (coinsInvalides.empty() ? "" : ", ") + std::string(defaut.second);
    }
    // Clew, tack and forward head together at the origin span no triangle, so the four corners are
    // replaced, the aft head included even if it was usable. Nothing is added to coinsInvalides
    // here, so this replacement alone brings up no message.
    if (presDeLOrigine(T.ecoute) && presDeLOrigine(T.amure) && presDeLOrigine(T.drisse)) {
      T = t_triangle{{0, 0, 0}, {-0.5f, 1.2f, 0}, {-1, 0, 0}, {-0.505f, 1.2f, 0}};
    }

    // Round and cant of each edge, in the block's order.
    const auto paire = [&](const t_vect3& p1, const t_vect3& p2, const std::string& bord) {
      // The two named locals fix the reading order, round before cant. As arguments of one
      // function call the two reads could run in either order and exchange the records.
      auto rond = lireCourbeBord(l, p_stream, p1, p2, p_version, bord + " round curve");
      auto devers = lireCourbeBord(l, p_stream, p1, p2, p_version, bord + " cant curve");
      return std::pair{std::move(rond), std::move(devers)};
    };
    // The order of these four statements is the order of the records in the stream: leech, head,
    // luff, foot. The points passed are the ends of the edge, so the leech runs from the clew to
    // the aft head.
    auto chute = paire(T.ecoute, T.corne, "leech");
    auto corne = paire(T.drisse, T.corne, "head");
    auto guindant = paire(T.amure, T.drisse, "luff");
    auto bordure = paire(T.amure, T.ecoute, "foot");
    const auto bicourbe = [](t_type_bicourbe role, const auto& p) {
      return std::make_unique<t_bicourbe>(role, *p.first, *p.second);
    };
    // The contour takes its edges as leech, luff, foot, head, which is not the stream's order.
    // Changing one of the two orders must not change the other.
    auto contour = std::make_unique<t_Contour>(nullptr, bicourbe(t_type_bicourbe::BICOURBE_CHUTE, chute),
                                               bicourbe(t_type_bicourbe::BICOURBE_GUINDANT, guindant),
                                               bicourbe(t_type_bicourbe::BICOURBE_BORDURE, bordure),
                                               bicourbe(t_type_bicourbe::BICOURBE_CORNE, corne));

    t_Sections sections;
    const std::int32_t n = l.compte("the control section count", kTailleMinSection);
    for (std::int32_t k = 0; k < n; ++k) {
      // The section is read with both ends at the origin, since its place is not known yet.
      // calculerSectionsInduites later sets the ends from the luff and leech heights.
      auto s = prendre(t_Profil::loadfromStream_pse(p_stream, {0, 0, 0}, {0, 0, 0}, p_version), l,
                       "control section " + entierVersChaine(k));
      for (const float h : {s->hauteurGu(), s->hauteurCh()}) {
        if (!hauteurSectionAdmise(h)) {
          l.refuser("control section " + entierVersChaine(k) + " lies at height " + formaterReelGeneral(h) +
                    ", outside the sail (heights from -1 to 2)");
        }
      }
      // Inserting at index Count() appends, so the sections keep the stream's order until
      // trierSectionsDeControle sorts them.
      sections.Ajouter(sections.Count(), std::move(s));
    }

    t_infos_lois lois;
    lois.KSCz = l.reel("KSCz");
    const std::int32_t m = l.compte("the law value count", 4);
    for (std::int32_t k = 0; k < m; ++k) lois.valeur_loi.Ajouter(l.reel("a law value"));
    if (present(kDateNomsLois)) {
      // The name count is stored separately from the value count m and may differ from it; the
      // resize below settles the difference.
      const std::int32_t nbNoms = l.compte("the law name count", kTailleChaine255);
      for (std::int32_t k = 0; k < nbNoms; ++k) lois.nom_loi.push_back(l.chaine255("a law name"));
    }
    // One name per value, in older blocks too: the writer always writes the
    // names, so a block saved again must mean what it meant when read.
    lois.nom_loi.resize(static_cast<std::size_t>(m));
    std::string regles = present(kDateFichierRegles) ? l.chaine255("the rules file name") : std::string();
    const bool symetrique = present(kDateSymetrique) && l.booleen("the symmetric flag");
    // Stays at 0, 0, 0 for versions whose block has no colour.
    t_coulRGB couleur{0, 0, 0};
    if (present(kDateCouleurSquelette)) {
      couleur.R = l.octet("the colour");
      couleur.G = l.octet("the colour");
      couleur.B = l.octet("the colour");
    }

    // Corners that are numbers may still make no sail (a clew on its head):
    // the block is then refused like any other it cannot give a shape.
    try {
      // From here on the parts move into the new skeleton. The contour is handed over at once, the
      // sections, laws and file name by swap and move, so the locals must not be used afterwards.
      neuf = std::make_unique<t_skeleton>(p_parent, T, std::move(contour));
      neuf->f_mode_Profil_Sur_Corne = surCorne;
      neuf->f_mode_Profil_Sur_Bordure = surBordure;
      neuf->f_interpolationSectionsInduitesSurValeursReelles = interpolation;
      neuf->f_AjouteProfilesInduits = ajoute;
      neuf->f_SectionsDeControle.echanger(sections);
      neuf->f_infos_lois = std::move(lois);
      neuf->f_MRulesFilename = std::move(regles);
      neuf->f_symetrique = symetrique;
      neuf->f_couleur_Squelette = couleur;
      // The sort and the calculation come last. The calculation places induced sections between
      // neighbouring control sections, so it needs them in order, and it reads the head, foot,
      // interpolation and induced-profile modes set above.
      neuf->trierSectionsDeControle();
      neuf->calculerSectionsInduites();
    } catch (const std::domain_error& e) {
      // Turns the two exception types that a degenerate geometry may raise into the reader's own
      // refusal. Other types go on unchanged to the outer handler, which rewinds the stream in
      // both cases.
      l.refuser(std::string("the shape it holds cannot be built: ") + e.what());
    } catch (const std::invalid_argument& e) {
      l.refuser(std::string("the shape it holds cannot be built: ") + e.what());
    }
  } catch (...) {
    if (debut != std::streampos(-1)) {
      // clear must come first, because seekg does nothing on a stream whose failbit is set, the
      // usual state after a short read.
      p_stream.clear();
      p_stream.seekg(debut);
    }
    throw;
  }
  // Nothing before this line has changed the present shape. After it neuf holds the former state
  // and releases it when the method ends.
  echanger(*neuf);
  // Shown after the swap, so the corrected shape is already in place when the message appears.
  if (!coinsInvalides.empty()) {
    dialogs().showMessage("Error during geometry loading. Invalid parameters for the point(s): " + coinsInvalides +
                          "\r\nPlease check the geometry parameters of the sail.");
  }
}

// Mirrors loadfromStream field by field; a change of order or of a date test in one of them must
// be made in the other. The block is composed in memory first, so a curve that cannot be saved
// raises its exception before p_stream is touched.
void t_skeleton::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  const std::string tag = p_version.texte();
  const auto present = [&](std::string_view p_date) { return dateVersionAnterieure(p_date, tag); };
  // The law names, the rules file name and the symmetric flag are written further down without a
  // date test of their own. This check refuses the versions too old for the flag.
  if (!present(kDateSymetrique)) {
    throw std::invalid_argument("t_skeleton: a shape block cannot be written for the version " + tag +
                                ", dated 07/01/2004 or earlier");
  }
  std::ostringstream o(std::ios::binary);
  if (present(kDateModeProfilSurCorne)) ecrireOctet(o, f_mode_Profil_Sur_Corne);
  if (present(kDateModeProfilSurBordure)) ecrireOctet(o, f_mode_Profil_Sur_Bordure);
  if (present(kDateInterpolationValeursReelles)) ecrireOctet(o, f_interpolationSectionsInduitesSurValeursReelles);
  if (present(kDateAjouteProfilesInduits)) ecrireOctet(o, f_AjouteProfilesInduits);
  ecrirePoint(o, f_triangle.ecoute);
  ecrirePoint(o, f_triangle.corne);
  ecrirePoint(o, f_triangle.drisse);
  ecrirePoint(o, f_triangle.amure);
  // Leech, head, luff, foot, with round before cant: the order in which the reader takes the eight
  // edge records.
  for (const t_bicourbe* bord : {&f_Contour->chute(), &f_Contour->corne(), &f_Contour->guindant(),
                                 &f_Contour->bordure()}) {
    ecrireCourbeBord(o, bord->rond(), p_version);
    ecrireCourbeBord(o, bord->devers(), p_version);
  }
  ecrireEntier(o, NbSectionsDeControle());
  // A section record is the luff height, the leech height, the inclination for versions that have
  // it, the kind byte, then the cubic curve. The kind is fixed to cubik because a control section
  // is a cubic curve.
  for (int k = 0; k < NbSectionsDeControle(); ++k) {
    const t_Profil& s = f_SectionsDeControle.GetProfil(k);
    ecrireReel(o, s.hauteurGu());
    ecrireReel(o, s.hauteurCh());
    if (present(kDateSectionInclinaison)) ecrireReel(o, s.inclinaison());
    ecrireOctet(o, static_cast<std::uint8_t>(t_type_courbe::cubik));
    s.ecrire_sur_stream(o, p_version);
  }
  ecrireReel(o, f_infos_lois.KSCz);
  ecrireEntier(o, f_infos_lois.valeur_loi.Count());
  for (int k = 0; k < f_infos_lois.valeur_loi.Count(); ++k) ecrireReel(o, f_infos_lois.valeur_loi.GET_element(k));
  // The names carry their own count. After a load it equals the number of values, because the
  // reader resizes the list.
  ecrireEntier(o, static_cast<std::int32_t>(f_infos_lois.nom_loi.size()));
  for (const std::string& nom : f_infos_lois.nom_loi) ecrireChaine255(o, nom);
  ecrireChaine255(o, f_MRulesFilename);
  ecrireOctet(o, f_symetrique);
  if (present(kDateCouleurSquelette)) {
    ecrireOctet(o, f_couleur_Squelette.R);
    ecrireOctet(o, f_couleur_Squelette.G);
    ecrireOctet(o, f_couleur_Squelette.B);
  }
  // str() on an rvalue moves the text out of the stream instead of copying it; o must not be used
  // afterwards.
  const std::string bloc = std::move(o).str();
  // Tests the stream before and after the write to tell an unusable stream from a failed write. In
  // the second case a part of the block may already have gone out.
  if (!p_stream) throw ErreurEcritureCourbe("Shape block write error: the stream is not writable");
  p_stream.write(bloc.data(), static_cast<std::streamsize>(bloc.size()));
  if (!p_stream) throw ErreurEcritureCourbe("Shape block write error");
}

// Exchanges the complete state of two skeletons; loadfromStream relies on it to put the new shape
// in place. A field added to the class has to be added here too, or a load would leave its former
// value in this object.
void t_skeleton::echanger(t_skeleton& p_autre) {
  using std::swap;
  swap(f_parent, p_autre.f_parent);
  swap(f_Contour, p_autre.f_Contour);
  // The contours have changed owners, so their parent pointers must be set again. Otherwise the
  // contour kept here would point to the other skeleton, which loadfromStream destroys right
  // afterwards. Both contours must exist.
  f_Contour->Setparent(this);
  p_autre.f_Contour->Setparent(&p_autre);
  f_SectionsDeControle.echanger(p_autre.f_SectionsDeControle);
  f_SectionsInduites.echanger(p_autre.f_SectionsInduites);
  swap(f_MRulesFilename, p_autre.f_MRulesFilename);
  swap(f_splineVa, p_autre.f_splineVa);
  swap(f_splineC1, p_autre.f_splineC1);
  swap(f_splineC2, p_autre.f_splineC2);
  swap(f_splineTav, p_autre.f_splineTav);
  swap(f_splineTar, p_autre.f_splineTar);
  swap(f_splinePotav, p_autre.f_splinePotav);
  swap(f_splinePotar, p_autre.f_splinePotar);
  swap(f_triangle, p_autre.f_triangle);
  swap(f_infos_lois, p_autre.f_infos_lois);
  swap(f_maillage_triangle_ok, p_autre.f_maillage_triangle_ok);
  swap(f_maillage_Squelette_ok, p_autre.f_maillage_Squelette_ok);
  swap(f_maillage_SqueletteCMax_ok, p_autre.f_maillage_SqueletteCMax_ok);
  swap(f_couleur_Squelette, p_autre.f_couleur_Squelette);
  swap(f_maillage_Coupes_ok, p_autre.f_maillage_Coupes_ok);
  swap(f_maillage_Coupes_derivee1_ok, p_autre.f_maillage_Coupes_derivee1_ok);
  swap(f_maillage_Coupes_derivee2_ok, p_autre.f_maillage_Coupes_derivee2_ok);
  swap(f_Coupes_ok, p_autre.f_Coupes_ok);
  swap(f_Coupes_derivee1_ok, p_autre.f_Coupes_derivee1_ok);
  swap(f_Coupes_derivee2_ok, p_autre.f_Coupes_derivee2_ok);
  swap(f_CoupesAffichees_ok, p_autre.f_CoupesAffichees_ok);
  swap(f_CoupesAffichees_derivee1_ok, p_autre.f_CoupesAffichees_derivee1_ok);
  swap(f_CoupesAffichees_derivee2_ok, p_autre.f_CoupesAffichees_derivee2_ok);
  swap(f_ScaleCoupes, p_autre.f_ScaleCoupes);
  swap(f_proprietes_coupes, p_autre.f_proprietes_coupes);
  swap(f_symetrique, p_autre.f_symetrique);
  swap(f_seuilPointSurfaceCarre, p_autre.f_seuilPointSurfaceCarre);
  swap(f_polySplineCreuxMax, p_autre.f_polySplineCreuxMax);
  swap(f_mode_Profil_Sur_Corne, p_autre.f_mode_Profil_Sur_Corne);
  swap(f_mode_Profil_Sur_Bordure, p_autre.f_mode_Profil_Sur_Bordure);
  swap(f_interpolationSectionsInduitesSurValeursReelles, p_autre.f_interpolationSectionsInduitesSurValeursReelles);
  swap(f_AjouteProfilesInduits, p_autre.f_AjouteProfilesInduits);
  // Holds indices into f_SectionsInduites, so it has to travel together with that list.
  swap(f_jumeaux, p_autre.f_jumeaux);
}
