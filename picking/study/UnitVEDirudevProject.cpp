/*
 * Recomputes the results and on-picture annotations of a picking study's tools, and owns, copies
 * and compares the tools and picture layers that make up the study. t_VIZProject::UpdateAllTools
 * takes one reference direction from the chosen profile and passes it to MajOutils of every tool,
 * which rebuilds its result lists as either a chord measure or a fitted profile. Results sit in
 * parallel lists filled through AjouterValeur, and a value that cannot be computed is stored as 0
 * with its ok flag false. The lists own their items through unique_ptr, copy them deeply, and
 * answer a bad index with null.
 */
#include "picking/study/UnitVEDirudevProject.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// The long double constant keeps the product in extended precision until the final narrowing to
// float, so rounding happens once, at the end.
float versDegres(float radians) { return static_cast<float>(radians / kPiEtendu * 180.0L); }

// Result value as stored: 0 when it could not be computed.
float finiOuZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// The kept export names, padded with empty ones to at least n entries.
std::vector<std::string> exportsCompletes(std::vector<std::string> exports, std::size_t n) {
  // Grows only, so the fixed indexes read by the callers are always within range; names beyond
  // those indexes are simply not carried over.
  if (exports.size() < n) exports.resize(n);
  return exports;
}

// Each item is dereferenced, so the source must hold no null; both ajouter methods keep that rule
// by refusing null items.
template <class T>
std::vector<std::unique_ptr<T>> copieProfonde(const std::vector<std::unique_ptr<T>>& source) {
  std::vector<std::unique_ptr<T>> copie;
  copie.reserve(source.size());
  for (const auto& item : source) copie.push_back(std::make_unique<T>(*item));
  return copie;
}

// Order counts: the same items in another order are not similar.
template <class T>
bool listesSimilaires(const std::vector<std::unique_ptr<T>>& a, const std::vector<std::unique_ptr<T>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a[i]->IsSimilar(*b[i])) return false;
  }
  return true;
}

// Destroys the last item first, an order that vector::clear does not promise.
template <class T>
void viderDepuisLaFin(std::vector<std::unique_ptr<T>>& items) {
  while (!items.empty()) items.pop_back();
}

// Strict comparison: a gap equal to the tolerance already counts as different, and a NaN on either
// side is never within tolerance, not even of another NaN.
bool dansTolerance(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

}  // namespace

// ---------------------------------------------------------------------------
// t_outilMesure

void t_outilMesure::AjouterValeur(const std::string& p_nom, const std::string& p_unit, float p_valeur,
                                  bool p_ok, const std::string& p_nomExport) {
  // The five lists are parallel: one index names one result in all of them, so each addition must
  // push to every list.
  f_listeNomValeurs.push_back(p_nom);
  f_listeValeurs.Ajouter(p_valeur);
  f_listeUnitValeurs.push_back(p_unit);
  f_listeValeursOk.ajouter(p_ok);
  f_listeNomExport.push_back(p_nomExport);
}

// Clears the five parallel lists together; leaving one out would shift its entries against the
// others at the next AjouterValeur.
void t_outilMesure::viderValeurs() {
  f_listeNomValeurs.clear();
  f_listeValeurs.vider();
  f_listeUnitValeurs.clear();
  f_listeValeursOk.vider();
  f_listeNomExport.clear();
}

void t_outilMesure::MajOutils(const t_vect2& p_dirTwistRef, float p_twistRefValue) {
  // The export names are the only part of the results that is not recomputed. They are copied
  // before viderValeurs wipes them, then handed back by position, so the order of the
  // AjouterValeur calls decides which result keeps which name.
  std::vector<std::string> exports = f_listeNomExport;
  viderValeurs();
  f_ListPolyCotes.vider();
  f_listPosText.vider();
  f_listDirText.vider();
  f_listText.clear();
  if (f_typeOutil == 0) {
    majMesure(exports);
  } else {
    majProfil(exports, p_dirTwistRef, p_twistRefValue);
  }
}

// An empty polyline leaves nothing to measure: every result is then 0.
void t_outilMesure::majMesure(std::vector<std::string>& p_exports) {
  float longueur = 0, pos = 0, angle = 0;
  if (f_PolyRef.Count() > 0 && f_PolyMesure.Count() > 0) {
    // difference2d(a, b) runs from a to b here, so Dref points from the start of the reference to
    // its end. Only the end points matter for directions; lengths further down follow the whole
    // polylines.
    const t_vect2 Rf = f_PolyRef.premier();
    const t_vect2 Rl = f_PolyRef.dernier();
    const t_vect2 Ml = f_PolyMesure.dernier();
    const t_vect2 Dref = difference2d(Rf, Rl);
    const t_vect2 Mref = milieu2d(Rf, Rl);
    const t_vect2 u = unitaire(Dref);

    t_vect2 N;
    // Moves the first measure point so that the measure runs along the reference's normal and
    // still ends at Ml. With the reference from (0,0) to (10,0) and a measure from (3,1) to (4,5),
    // N is (0,1), s is 4 and the first point becomes (4,1). The tool's own geometry changes, not
    // just its results.
    if (f_Perpendicular) {
      N = perpendiculaire2d(Dref, true);
      // Turns the normal to the side the measure points to, so that s below is not negative.
      if (produitScalaire2d(N, difference2d(f_PolyMesure.premier(), Ml)) < 0) N = multScalaire2d(N, -1.0f);
      normerVect2(N);
      const float s = produitScalaire2d(difference2d(f_PolyMesure.premier(), Ml), N);
      f_PolyMesure.SET_element(0, difference2d(multScalaire2d(N, s), Ml));
    }
    // Drops the first measure point onto the line of the reference, which may be beyond its ends.
    // Continuing the example above, (4,1) becomes (4,0), so the measure stays perpendicular when
    // both flags are set.
    if (f_bluePtOnRef) {
      const float t = produitScalaire2d(u, difference2d(Rf, f_PolyMesure.premier()));
      f_PolyMesure.SET_element(0, somme2d(Rf, multScalaire2d(u, t)));
    }
    // Read only now, because the two adjustments above may have moved the first point.
    const t_vect2 Mf = f_PolyMesure.premier();
    const t_vect2 Dmes = difference2d(Mf, Ml);
    const t_vect2 Mmes = milieu2d(Mf, Ml);
    const float Lref = f_PolyRef.longueur_dev();

    t_vect2 I;
    if (intersectionDroites2d(Rf, Dref, Mf, Dmes, I)) {
      angle = angleVecteurs2d(Dref, Dmes);
      // R is the size of the drawing and d the distance from the crossing to the farther chord
      // middle. When d exceeds R the crossing is too remote to draw legs to it, and only the arc
      // near the measure is kept.
      float R = std::max(Lref, f_PolyMesure.longueur_dev());
      float d = std::max(distance2d(I, Mref), distance2d(I, Mmes));
      // With the first point on the reference line the crossing is at hand, so d = 0 forces the
      // legs. For Lref 10 and Ml 4 away from I, R is 8 and the arc's radius 0.8.
      if (f_bluePtOnRef) {
        R = 2.0f * std::min(distance2d(Ml, I), Lref);
        d = 0.0f;
      }
      if (R > 0) {
        auto P = std::make_unique<t_polygone_2d>();
        // Direction from the crossing along the measure. When the first point practically sits on
        // the crossing it gives no direction, so the last point is used.
        const t_vect2 e = unitaire(difference2d(I, distance2d(Mf, I) < 0.001f ? Ml : Mf));
        t_vect2 O;
        if (d > R) {
          O = somme2d(I, multScalaire2d(e, distance2d(Mmes, I)));
        } else {
          O = somme2d(I, multScalaire2d(e, R / 10.0f));
          P->Ajouter(I);
        }
        if (f_Perpendicular) {
          // Draws a square corner instead of an arc. Q lies on the bisector at the same radius as
          // O, and stretching it by the square root of 2 reaches the corner: for a right angle and
          // radius 1, the points are (1,0), (1,1) and (0,1) in a suitable frame.
          const t_vect2 Q = rotation2dAutourPoint(I, O, -angle / 2.0f);
          P->Ajouter(O);
          P->Ajouter(somme2d(I, multScalaire2d(difference2d(I, Q), std::numbers::sqrt2_v<float>)));
          P->Ajouter(rotation2dAutourPoint(I, O, -angle));
        } else {
          // 21 points, both ends included, turn O through the whole angle in twentieths.
          for (int i = 0; i <= 20; ++i) {
            P->Ajouter(rotation2dAutourPoint(I, O, -angle * static_cast<float>(i) / 20.0f));
          }
        }
        if (!(d > R)) P->Ajouter(I);
        f_ListPolyCotes.Ajouter(std::move(P));
        if (f_Perpendicular) {
          // N has unit length, so N2 is the offset from the reference chord to Ml; the added line
          // is that chord shifted to pass through Ml. It takes the place of the angle text.
          const t_vect2 N2 = multScalaire2d(N, produitScalaire2d(N, difference2d(Rf, Ml)));
          auto ligne = std::make_unique<t_polygone_2d>();
          ligne->Ajouter(somme2d(Rf, N2));
          ligne->Ajouter(somme2d(Rl, N2));
          f_ListPolyCotes.Ajouter(std::move(ligne));
        } else {
          f_listPosText.Ajouter(rotation2dAutourPoint(I, O, -angle / 2.0f));
          f_listDirText.Ajouter(I);
          f_listText.push_back(formaterReelFixe(versDegres(angle), 1) + "°");
        }
      }
    }
    // Length and position need no crossing: parallel chords (a length taken
    // along the reference itself) still measure.
    if (Lref > 0) {
      // Length is relative to the developed reference, while the position is relative to its
      // chord. A measure 8 long on a reference 10 long gives 80%, and its position is where Ml
      // projects on the chord, below 0 or above 100 when it falls outside.
      longueur = f_PolyMesure.longueur_dev() / Lref * 100.0f;
      // A reference polyline that returns to its start has no chord to
      // measure a position along.
      const float corde = normeVect2(Dref);
      pos = corde > 0 ? produitScalaire2d(u, difference2d(Rf, Ml)) / corde * 100.0f : 0.0f;
      f_listPosText.Ajouter(Ml);
      f_listDirText.Ajouter(Mf);
      f_listText.push_back(formaterReelFixe(longueur, 2) + "%\r\n@" + formaterReelFixe(pos, 2) + "%");
    }
  }
  const float degres = versDegres(angle);
  const auto ex = exportsCompletes(p_exports, 5);
  AjouterValeur("Length", "%", finiOuZero(longueur), std::isfinite(longueur), ex[0]);
  AjouterValeur("Pos", "%", finiOuZero(pos), std::isfinite(pos), ex[1]);
  AjouterValeur("Angle", "°", finiOuZero(degres), std::isfinite(degres), ex[2]);
  // Turns the percentage back into the unit of f_RefLength: 80% of a reference length of 3 gives
  // 2.4.
  const float absolue = longueur * f_RefLength / 100.0f;
  AjouterValeur("AbsLength", "", finiOuZero(absolue), std::isfinite(absolue), ex[3]);
  AjouterValeur("RefLength", "", finiOuZero(f_RefLength), std::isfinite(f_RefLength), ex[4]);
}

namespace {

bool memesPoints(const t_polygone_2d& a, const t_polygone_2d& b) { return std::ranges::equal(a, b); }

}  // namespace

// Fits the spline only when the points differ from those of the last fit. On an early return
// f_spline and f_polySpline still hold that fit, so code that changes them must also reset
// f_ajustement. The twist reference is not part of the cached data, since it can change while the
// points stay the same.
void t_outilMesure::ajusterProfil() {
  if (f_ajustement && memesPoints(f_ajustement->points, f_poly)) return;
  // Dropped before the work starts, so that an exception midway leaves no cache vouching for a
  // half-built spline.
  f_ajustement.reset();
  t_ajustement a;
  a.points = f_poly;
  f_spline.vider();
  f_spline.RemplirAvec(f_poly);
  f_polySpline.vider();
  f_spline.FillPolyCourbe(50, f_polySpline);
  float camber50 = 0;
  // A spline that cannot be measured (ends that coincide) gives no numbers
  // rather than zeros passed off as a flat profile.
  a.valide = f_spline.SortirValeur(a.front, a.draft, a.camber, a.back, a.entry, a.exit, camber50);
  a.corde = difference2d(f_spline.Point_a(0.0f), f_spline.Point_a(1.0f));
  f_ajustement = std::move(a);
}

t_profilePointsFault ProfilePointsFault(const t_polygone_2d& p_points) {
  const int n = p_points.Count();
  if (n < 2) return t_profilePointsFault::TooFew;
  const t_vect2 first = p_points.premier();
  const t_vect2 chord = difference2d(p_points.dernier(), first);
  const float length2 = produitScalaire2d(chord, chord);
  // Written as a negated comparison so that a NaN length is caught too; it also keeps the division
  // in along away from zero.
  if (!(length2 >= kProfileSamePlace * kProfileSamePlace)) return t_profilePointsFault::EndsAtOnePlace;
  // Closer than this (in chord lengths) also counts as the same place.
  constexpr float kSame = 1e-5f;
  // Squared limit, the larger of a relative and an absolute distance. For a chord of 1000 the
  // relative part is 0.01.
  const float same2 = std::max(kSame * kSame * length2, kProfileSamePlace * kProfileSamePlace);
  // Position along the chord as a fraction: 0 at the first point, 1 at the last, and possibly
  // outside that range for points in between.
  const auto along = [&](int k) {
    return produitScalaire2d(difference2d(p_points.GET_element(k), first), chord) / length2;
  };
  bool sameChordPosition = false;
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      const t_vect2 d = difference2d(p_points.GET_element(a), p_points.GET_element(b));
      if (produitScalaire2d(d, d) < same2) return t_profilePointsFault::TwoAtOnePlace;
      // Only remembered, because a later pair may still coincide entirely, and that fault takes
      // precedence in the result.
      if (std::fabs(along(a) - along(b)) <= kSame) sameChordPosition = true;
    }
  }
  return sameChordPosition ? t_profilePointsFault::TwoAtOneChordPosition : t_profilePointsFault::None;
}

// Two points sharing a chord position do not count here, so majProfil still accepts such a profile
// if its fit is valid.
bool ProfilePointsAtOnePlace(const t_polygone_2d& p_points) {
  const t_profilePointsFault fault = ProfilePointsFault(p_points);
  return fault == t_profilePointsFault::EndsAtOnePlace || fault == t_profilePointsFault::TwoAtOnePlace;
}

void t_outilMesure::majProfil(std::vector<std::string>& p_exports, const t_vect2& p_dirTwistRef,
                              float p_twistRefValue) {
  const float hauteur = f_hauteur * 100.0f;
  float camber = 0, draft = 0, twist = 0, front = 0, back = 0, entry = 0, exit = 0;
  bool valide = false;
  if (f_poly.Count() > 1) {
    ajusterProfil();
    const t_ajustement& a = *f_ajustement;
    // Points at one place give no profile, even when rounding left the fit
    // something to work on: the same rule for every profile.
    valide = a.valide && !ProfilePointsAtOnePlace(f_poly);
    camber = a.camber;
    draft = a.draft;
    front = a.front;
    back = a.back;
    entry = a.entry;
    exit = a.exit;
    // Angle from the study's reference direction to the fitted chord, shifted by the reference's
    // own twist value. It is recomputed on every update, even when the fit is reused.
    twist = versDegres(angleVecteurs2d(p_dirTwistRef, a.corde)) + p_twistRefValue;
    // All or nothing: one non-finite number, including a twist spoiled by the reference value,
    // invalidates and zeroes the whole set.
    for (float v : {camber, draft, twist, front, back, entry, exit}) valide = valide && std::isfinite(v);
    if (valide) {
      // These four are fractions of the chord shown as percentages, 0.12 becoming 12; entry and
      // exit are stored as degrees and stay unscaled.
      camber *= 100.0f;
      draft *= 100.0f;
      back *= 100.0f;
      front *= 100.0f;
    } else {
      camber = draft = twist = front = back = entry = exit = 0;
    }
  } else {
    // With fewer than two points the former fit and curve are discarded, so no outdated curve
    // outlives its points.
    f_ajustement.reset();
    f_spline.vider();
    f_polySpline.vider();
  }
  const auto ex = exportsCompletes(p_exports, 8);
  AjouterValeur("Camber", "%", camber, valide, ex[0]);
  AjouterValeur("Draft", "%", draft, valide, ex[1]);
  // Height comes from the tool, not from the fit, so it keeps its value when the profile is
  // invalid; the flag also demands at least -0.1%, that is f_hauteur of -0.001 or more.
  AjouterValeur("Height", "%", finiOuZero(hauteur), valide && hauteur >= -0.1f, ex[2]);
  AjouterValeur("Twist", "°", twist, valide, ex[3]);
  AjouterValeur("Front", "%", front, valide, ex[4]);
  AjouterValeur("Back", "%", back, valide, ex[5]);
  AjouterValeur("Entry", "°", entry, valide, ex[6]);
  AjouterValeur("Exit", "°", exit, valide, ex[7]);
}

// A given name wins. Otherwise index 2 gives "tool_3" for a measure; a profile is named by its
// height, 0.25 giving "stripe_25.0%", unless the height is below -0.499, where the rank gives
// "stripe_3".
std::string t_outilMesure::GetNomOutil(bool p_profile, int p_idOutil) const {
  if (!f_NomOutil.empty()) return f_NomOutil;
  const std::string rang = entierVersChaine(p_idOutil + 1);
  if (!p_profile) return "tool_" + rang;
  if (f_hauteur < -0.499f) return "stripe_" + rang;
  return "stripe_" + formaterReelFixe(f_hauteur * 100.0f, 1) + "%";
}

// Compares the geometry, settings and stored results, but not the drawing lists or the spline,
// which MajOutils rebuilds. Since results count, compare tools that are equally up to date.
bool t_outilMesure::IsSimilar(const t_outilMesure& p_outil) const {
  constexpr float kSeuil = 0.001f;
  return f_typeOutil == p_outil.f_typeOutil && f_NomOutil == p_outil.f_NomOutil &&
         f_PolyRef.IsSimilar(p_outil.f_PolyRef, kSeuil) && f_PolyMesure.IsSimilar(p_outil.f_PolyMesure, kSeuil) &&
         f_poly.IsSimilar(p_outil.f_poly, kSeuil) && f_Perpendicular == p_outil.f_Perpendicular &&
         f_bluePtOnRef == p_outil.f_bluePtOnRef && dansTolerance(f_RefLength, p_outil.f_RefLength, kSeuil) &&
         dansTolerance(f_hauteur, p_outil.f_hauteur, kSeuil) && f_listeNomValeurs == p_outil.f_listeNomValeurs &&
         f_listeValeurs.IsSimilar(p_outil.f_listeValeurs, kSeuil) &&
         f_listeUnitValeurs == p_outil.f_listeUnitValeurs && f_listeValeursOk.IsSimilar(p_outil.f_listeValeursOk) &&
         f_listeNomExport == p_outil.f_listeNomExport;
}

// ---------------------------------------------------------------------------
// t_outilMesureList

t_outilMesureList::t_outilMesureList(const t_outilMesureList& p_source) : f_items(copieProfonde(p_source.f_items)) {}

t_outilMesureList& t_outilMesureList::operator=(const t_outilMesureList& p_source) {
  // The copy is complete before the old items are released, so a failed allocation leaves this
  // list unchanged.
  if (this != &p_source) f_items = copieProfonde(p_source.f_items);
  return *this;
}

// Takes ownership and returns the new tool's index, which holds only until an earlier tool is
// removed.
int t_outilMesureList::ajouter(std::unique_ptr<t_outilMesure> p_outil) {
  if (!p_outil) throw std::invalid_argument("A null tool cannot be added to a tool list");
  f_items.push_back(std::move(p_outil));
  return Count() - 1;
}

// The list keeps ownership. The pointer survives additions, since the tools themselves do not
// move, but not the removal of its tool or an assignment to the list.
t_outilMesure* t_outilMesureList::GetOutil(int p_index) {
  return p_index >= 0 && p_index < Count() ? f_items[static_cast<std::size_t>(p_index)].get() : nullptr;
}

const t_outilMesure* t_outilMesureList::GetOutil(int p_index) const {
  return p_index >= 0 && p_index < Count() ? f_items[static_cast<std::size_t>(p_index)].get() : nullptr;
}

// Later tools move down by one, so a stored index such as f_indexProfileTwistRef may then name
// another tool; the caller has to adjust it. An index out of range does nothing.
void t_outilMesureList::supprimer(int p_index) {
  if (p_index >= 0 && p_index < Count()) f_items.erase(f_items.begin() + p_index);
}

void t_outilMesureList::vider() { viderDepuisLaFin(f_items); }

bool t_outilMesureList::IsSimilar(const t_outilMesureList& p_liste) const {
  return listesSimilaires(f_items, p_liste.f_items);
}

// ---------------------------------------------------------------------------
// Layers

bool t_LayerBitmap::IsSimilar(const t_LayerBitmap& p_layer) const {
  // The master alpha is compared only when both layers have a bitmap loaded, so a layer not yet
  // loaded can still match a loaded one.
  constexpr float kSeuil = 1e-6f;
  const bool alphaEgal =
      !(f_Bitmap32 && p_layer.f_Bitmap32) || f_MasterAlpha == p_layer.f_MasterAlpha;
  return f_filename == p_layer.f_filename && dansTolerance(f_angle, p_layer.f_angle, kSeuil) &&
         dansTolerance(f_translation.x, p_layer.f_translation.x, kSeuil) &&
         dansTolerance(f_translation.y, p_layer.f_translation.y, kSeuil) &&
         dansTolerance(f_scale, p_layer.f_scale, kSeuil) && alphaEgal && f_orientation == p_layer.f_orientation;
}

t_LayerBitmapList::t_LayerBitmapList(const t_LayerBitmapList& p_source)
    : f_loadBitmap(p_source.f_loadBitmap), f_items(copieProfonde(p_source.f_items)) {}

t_LayerBitmapList& t_LayerBitmapList::operator=(const t_LayerBitmapList& p_source) {
  if (this != &p_source) {
    f_items = copieProfonde(p_source.f_items);
    f_loadBitmap = p_source.f_loadBitmap;
  }
  return *this;
}

int t_LayerBitmapList::ajouter(std::unique_ptr<t_LayerBitmap> p_layer) {
  if (!p_layer) throw std::invalid_argument("A null layer cannot be added to a layer list");
  f_items.push_back(std::move(p_layer));
  return Count() - 1;
}

t_LayerBitmap* t_LayerBitmapList::GetLayer(int p_index) {
  return p_index >= 0 && p_index < Count() ? f_items[static_cast<std::size_t>(p_index)].get() : nullptr;
}

const t_LayerBitmap* t_LayerBitmapList::GetLayer(int p_index) const {
  return p_index >= 0 && p_index < Count() ? f_items[static_cast<std::size_t>(p_index)].get() : nullptr;
}

void t_LayerBitmapList::supprimer(int p_index) {
  if (p_index >= 0 && p_index < Count()) f_items.erase(f_items.begin() + p_index);
}

void t_LayerBitmapList::vider() { viderDepuisLaFin(f_items); }

bool t_LayerBitmapList::IsSimilar(const t_LayerBitmapList& p_liste) const {
  return listesSimilaires(f_items, p_liste.f_items);
}

// ---------------------------------------------------------------------------
// t_VIZProject

void t_VIZProject::vider() {
  f_twistRef = 0.0f;
  // -1 matches no profile, so GetTwistReferenceDirection falls back to the horizontal.
  f_indexProfileTwistRef = -1;
  f_LayerBitmapList.vider();
  f_liste_outils.vider();
  f_liste_profil.vider();
  f_Comments.clear();
  f_GlobalParameters.clear();
  f_GlobalParametersValues.clear();
  f_PrivacyTag = -1;
  f_BackgroundImageOrientation = -1;
}

// Comments and parameters do not count: a study holding only those is still empty.
bool t_VIZProject::IsEmpty() const {
  return f_LayerBitmapList.Count() == 0 && f_liste_outils.Count() == 0 && f_liste_profil.Count() == 0;
}

bool t_VIZProject::IsSimilar(const t_VIZProject& p_project) const {
  return dansTolerance(f_twistRef, p_project.f_twistRef, 1e-6f) &&
         f_indexProfileTwistRef == p_project.f_indexProfileTwistRef &&
         f_LayerBitmapList.IsSimilar(p_project.f_LayerBitmapList) &&
         f_liste_outils.IsSimilar(p_project.f_liste_outils) && f_liste_profil.IsSimilar(p_project.f_liste_profil) &&
         f_Locked == p_project.f_Locked && f_Comments == p_project.f_Comments &&
         f_GlobalParameters == p_project.f_GlobalParameters &&
         f_GlobalParametersValues == p_project.f_GlobalParametersValues && f_PrivacyTag == p_project.f_PrivacyTag &&
         f_BackgroundImageOrientation == p_project.f_BackgroundImageOrientation;
}

// Chord of the reference profile's picked points, from first to last and not normalised. Without a
// usable reference, because the index is out of range or the profile has fewer than two points,
// twist is measured from the horizontal (1, 0).
t_vect2 t_VIZProject::GetTwistReferenceDirection() const {
  const t_outilMesure* reference = f_liste_profil.GetOutil(f_indexProfileTwistRef);
  if (reference == nullptr || reference->f_poly.Count() <= 1) return creerVect2(1.0f, 0.0f);
  return difference2d(reference->f_poly.premier(), reference->f_poly.dernier());
}

void t_VIZProject::UpdateAllTools() {
  // Read once, so that every profile is measured against the same direction. Changing the
  // reference profile, its points or f_twistRef affects the twist of all profiles, hence the full
  // pass.
  const t_vect2 direction = GetTwistReferenceDirection();
  for (int i = 0; i < f_liste_outils.Count(); ++i) f_liste_outils.GetOutil(i)->MajOutils(direction, f_twistRef);
  for (int i = 0; i < f_liste_profil.Count(); ++i) f_liste_profil.GetOutil(i)->MajOutils(direction, f_twistRef);
}
