/*
 * Holds a DXF drawing in memory as entities grouped in blocks, and measures, scales, turns and
 * flattens it to 2D polylines. The document keeps two lists: holder instances, which own the
 * blocks, and placing instances, which point at a block and say where it goes. Changes to the
 * whole drawing pass through the holders first, so each block changes once, and then adjust the
 * placing instances. A block point reaches the drawing by scaling about the block's base point,
 * turning about it and then translating. The file also converts between DXF colour indices and
 * RGB, and rebuilds the points of circles and arcs from their centre, radius and angles.
 */
#include "geometry/dxf/qb_dxf2005.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

// The first box is grown in place. A single point is passed as a box whose two corners are equal,
// as GetRange does for the end of a line.
void elargir(t_vect3& p_min, t_vect3& p_max, const t_vect3& min, const t_vect3& max) {
  p_min = {std::min(p_min.x, min.x), std::min(p_min.y, min.y), std::min(p_min.z, min.z)};
  p_max = {std::max(p_max.x, max.x), std::max(p_max.y, max.y), std::max(p_max.z, max.z)};
}

t_vect3 multiplier(const t_vect3& v, float k) { return {v.x * k, v.y * k, v.z * k}; }

// The polyline of a circle or an arc entity; null for an arc whose start is
// its centre (a file's ARC of radius 0): it has no direction to turn from
// and draws nothing.
std::unique_ptr<t_polygone_3d> polygoneCourbe(const t_elementDxf2005& e) {
  // For circles and arcs pt1 is the centre, pt2 the start, pt3 the end and pt4 the extrusion
  // direction, the same roles courbeLueIntacte compares; a circle needs no end.
  if (e.fonction() == t_fonction2005::F_CIRCLE2005) return creerCercle3d(e.pt1(), e.pt2(), e.pt4());
  if (normeVect3(difference3d(e.pt1(), e.pt2())) <= 0.0f) return nullptr;
  return creerArc3d(e.pt1(), e.pt2(), e.pt3(), e.pt4());
}

void verifierIndice(int i, int count) {
  if (i < 0 || i >= count) kv_detail::erreurIndice(i, count);
}

// The verbs shared by the block's entities and the instance list.
template <class T>
T& elementVerifie(const std::vector<std::unique_ptr<T>>& p_items, int i) {
  // The check is made on the signed index, before the cast would turn a negative one into a huge
  // position.
  verifierIndice(i, static_cast<int>(p_items.size()));
  return *p_items[static_cast<std::size_t>(i)];
}

template <class T>
int ajouterNonNul(std::vector<std::unique_ptr<T>>& p_items, std::unique_ptr<T> p_item, const char* p_erreur) {
  // Refusing null here lets the loops over entities and instances dereference each item without a
  // test.
  if (!p_item) throw std::invalid_argument(p_erreur);
  p_items.push_back(std::move(p_item));
  return static_cast<int>(p_items.size()) - 1;
}

template <class T>
void supprimerVerifie(std::vector<std::unique_ptr<T>>& p_items, int i) {
  verifierIndice(i, static_cast<int>(p_items.size()));
  // Erasing destroys the item and moves the later ones down by one, so indices held past i no
  // longer name the same item.
  p_items.erase(p_items.begin() + i);
}

// From the end, as the lists free their items.
template <class T>
void viderDepuisLaFin(std::vector<std::unique_ptr<T>>& p_items) {
  while (!p_items.empty()) p_items.pop_back();
}

// ---- DXF colour table: the colour of each index 1 .. 255, the one table
// that reading and writing share, so that a colour read is written back
// as the index it came from.

const std::array<t_coulRGB, 255>& tableCouleursDXF() {
  static const std::array<t_coulRGB, 255> table = [] {
    std::array<t_coulRGB, 255> t{};
    for (int i = 1; i <= 255; ++i) {
      // The by-layer flag is dropped: it is set for 256 alone, which this loop does not reach.
      bool parCalque = false;
      couleurDXFVersRGB(i, parCalque, t[static_cast<std::size_t>(i - 1)]);
    }
    return t;
  }();
  return table;
}

}  // namespace

// ---------------------------------------------------------------------------
// Face lists

void t_liste_facette::GET_element(int i, t_facette& p_facette) const {
  // An index out of range leaves p_facette as it was, with no error, so the caller must check the
  // index if it needs to know.
  if (i >= 0 && i < Count()) p_facette = items_[static_cast<std::size_t>(i)];
}

void t_liste_facette::supprimer(int p_indice) {
  if (p_indice >= 0 && p_indice < Count()) supprimer_element(p_indice);
}

void t_liste_liste_facette::supprimer(int p_indice) {
  if (p_indice >= 0 && p_indice < Count()) supprimerListe(p_indice);
}

// ---------------------------------------------------------------------------
// Entity

bool t_elementDxf2005::GetRange(t_vect3& p_min, t_vect3& p_max) const {
  // The outputs are zeroed first, so a text, which has no extent, returns false with both corners
  // at the origin; callers must test the result before merging the box.
  p_min = {};
  p_max = {};
  switch (f_fonction) {
    case t_fonction2005::F_LINE2005:
      p_min = f_pt1;
      p_max = f_pt1;
      elargir(p_min, p_max, f_pt2, f_pt2);
      return true;
    case t_fonction2005::F_CIRCLE2005:
    case t_fonction2005::F_ARC2005:
      // The box is that of the polyline drawn for the curve. An arc without radius yields no
      // polyline and counts as a single point at its centre.
      if (const auto poly = polygoneCourbe(*this)) return poly->GetRange(p_min, p_max);
      p_min = f_pt1;
      p_max = f_pt1;
      return true;
    case t_fonction2005::F_POINT2005:
      p_min = f_pt1;
      p_max = f_pt1;
      return true;
    case t_fonction2005::F_POLYLINE2005:
      return f_listePoint && f_listePoint->GetRange(p_min, p_max);
    case t_fonction2005::F_TEXT2005:
      return false;
  }
  return false;
}

// Gives the centre, radius and angles read from a file as long as they still describe the entity,
// and null otherwise. The points are recomputed from the curve and compared with the stored ones,
// so no setter has to flag a change: Scale by 2 turns an extrusion (0, 0, 1) in pt4 into (0, 0,
// 2), and the curve is no longer returned.
const t_courbeDxf* t_elementDxf2005::courbeLueIntacte() const {
  if (!f_courbeLue) return nullptr;
  if (f_fonction != t_fonction2005::F_CIRCLE2005 && f_fonction != t_fonction2005::F_ARC2005) return nullptr;
  t_vect3 centre, debut, fin;
  if (!pointsCourbeDxf(*f_courbeLue, centre, debut, fin)) return nullptr;
  const bool intacte = centre == f_pt1 && debut == f_pt2 && fin == f_pt3 && f_courbeLue->extrusion == f_pt4;
  return intacte ? &*f_courbeLue : nullptr;
}

void t_elementDxf2005::Scale(float p_scaleFactor) {
  for (t_vect3* p : {&f_pt1, &f_pt2, &f_pt3, &f_pt4, &f_pt5}) *p = multiplier(*p, p_scaleFactor);
  if (f_listePoint) f_listePoint->Scale(p_scaleFactor);
  f_textHeight *= p_scaleFactor;
}

void t_elementDxf2005::ZAxisUp() {
  for (t_vect3* p : {&f_pt1, &f_pt2, &f_pt3, &f_pt4, &f_pt5}) *p = pointZAxisUp(*p);
  if (!f_listePoint) return;
  for (int i = 0; i < f_listePoint->Count(); ++i) f_listePoint->SET_element(i, pointZAxisUp((*f_listePoint)[i]));
}

std::unique_ptr<t_polygone_2d> t_elementDxf2005::CreatePolyline2dFromElement(const t_vect3& p_basePoint,
                                                                              const t_vect3& p_translation,
                                                                              const t_vect3& p_rotation,
                                                                              const t_vect3& p_echelle, bool p_symX,
                                                                              bool p_symY) const {
  switch (f_fonction) {
    case t_fonction2005::F_LINE2005: {
      t_liste_vect3 ligne;
      ligne.ajouter(f_pt1);
      ligne.ajouter(f_pt2);
      return transformerListeBloc2d(ligne, p_basePoint, p_translation, p_rotation, p_echelle, p_symX, p_symY);
    }
    case t_fonction2005::F_CIRCLE2005:
    case t_fonction2005::F_ARC2005: {
      const auto poly = polygoneCourbe(*this);
      if (!poly) return nullptr;
      return transformerListeBloc2d(*poly, p_basePoint, p_translation, p_rotation, p_echelle, p_symX, p_symY);
    }
    case t_fonction2005::F_POLYLINE2005:
      // A polyline without a point list gives an empty polygon, whereas points, texts and arcs
      // without radius give null; callers must handle both.
      return transformerListeBloc2d(f_listePoint ? *f_listePoint : t_liste_vect3(), p_basePoint, p_translation,
                                    p_rotation, p_echelle, p_symX, p_symY);
    case t_fonction2005::F_POINT2005:
    case t_fonction2005::F_TEXT2005:
      return nullptr;
  }
  return nullptr;
}

std::unique_ptr<t_polygone_2d> t_elementDxf2005::CreatePolyline2dFromElement(
    const t_instanceBloc& p_instanceBloc) const {
  // An instance without a block is placed as if its base point were the origin.
  const t_vect3 base = p_instanceBloc.bloc() ? p_instanceBloc.bloc()->basePoint() : t_vect3{};
  return CreatePolyline2dFromElement(base, p_instanceBloc.translation(), p_instanceBloc.rotation(),
                                     p_instanceBloc.echelle(), p_instanceBloc.SymX(), p_instanceBloc.SymY());
}

// ---------------------------------------------------------------------------
// Block

t_elementDxf2005& t_blocDxf2005::GET_element(int i) { return elementVerifie(f_elements, i); }

const t_elementDxf2005& t_blocDxf2005::GET_element(int i) const { return elementVerifie(f_elements, i); }

int t_blocDxf2005::ajouter(std::unique_ptr<t_elementDxf2005> p_elementDXF) {
  return ajouterNonNul(f_elements, std::move(p_elementDXF), "A null entity cannot be added to a block");
}

void t_blocDxf2005::supprimer(int p_indice) { supprimerVerifie(f_elements, p_indice); }

void t_blocDxf2005::vider() { viderDepuisLaFin(f_elements); }

void t_blocDxf2005::Scale(float p_scaleFactor) {
  for (auto& e : f_elements) e->Scale(p_scaleFactor);
  // Placement measures each point from the base point, so it must scale with the entities or the
  // instances of this block would shift.
  f_BasePoint = multiplier(f_BasePoint, p_scaleFactor);
}

void t_blocDxf2005::ZAxisUp() {
  for (auto& e : f_elements) e->ZAxisUp();
  f_BasePoint = pointZAxisUp(f_BasePoint);
}

// ---------------------------------------------------------------------------
// Instance

t_instanceBloc::t_instanceBloc(bool p_isBlocOriginal) : f_isBlocOriginal(p_isBlocOriginal) {}

void t_instanceBloc::Setbloc(t_blocDxf2005* p_bloc) {
  if (f_isBlocOriginal) throw std::logic_error("A holder instance owns its block: use SetblocOriginal");
  // The pointer is borrowed: the block stays owned by its holder instance and must outlive this
  // one.
  f_bloc = p_bloc;
}

void t_instanceBloc::SetblocOriginal(std::unique_ptr<t_blocDxf2005> p_bloc) {
  if (!f_isBlocOriginal) throw std::logic_error("Only a holder instance owns its block: use Setbloc");
  // The block owned before is destroyed here, so no other instance may still point at it. f_bloc
  // is then taken from the new owner, because p_bloc is null after the move.
  f_blocPossede = std::move(p_bloc);
  f_bloc = f_blocPossede.get();
}

// The box is in the block's own coordinates; the instance's translation, rotation and scale are
// not applied.
bool t_instanceBloc::GetRange(t_vect3& p_min, t_vect3& p_max) const {
  p_min = {};
  p_max = {};
  if (!f_bloc) return false;
  // Entities without extent (texts) are passed over: they would pull the
  // box to the origin.
  bool trouve = false;
  for (int i = 0; i < f_bloc->Count(); ++i) {
    t_vect3 mn, mx;
    if (!f_bloc->GET_element(i).GetRange(mn, mx)) continue;
    if (trouve) {
      elargir(p_min, p_max, mn, mx);
    } else {
      // The first box found replaces the zeroed corners instead of being merged with them, which
      // would draw the origin into the result.
      p_min = mn;
      p_max = mx;
      trouve = true;
    }
  }
  return trouve;
}

// p_ScaleBloc must be true for just one instance of a block, or the block would be scaled several
// times. The instance's own scale stays as it is: with base 0, point 3, scale 2 and translation 1
// the point lands at 7; after a factor of 2, point 6 and translation 2 give 14.
void t_instanceBloc::Scale(float p_scaleFactor, bool p_ScaleBloc) {
  if (p_ScaleBloc && f_bloc) f_bloc->Scale(p_scaleFactor);
  f_translation = multiplier(f_translation, p_scaleFactor);
}

void t_instanceBloc::ZAxisUp(bool p_ChangeBloc) {
  if (p_ChangeBloc && f_bloc) f_bloc->ZAxisUp();
  f_translation = pointZAxisUp(f_translation);
}

// ---------------------------------------------------------------------------
// Instance list

t_instanceBloc& t_listeInstanceBloc::GET_element(int i) { return elementVerifie(f_instances, i); }

const t_instanceBloc& t_listeInstanceBloc::GET_element(int i) const { return elementVerifie(f_instances, i); }

int t_listeInstanceBloc::Ajouter(std::unique_ptr<t_instanceBloc> p_instanceBloc) {
  return ajouterNonNul(f_instances, std::move(p_instanceBloc), "A null instance cannot be added to an instance list");
}

void t_listeInstanceBloc::supprimer(int p_indice) { supprimerVerifie(f_instances, p_indice); }

void t_listeInstanceBloc::vider() { viderDepuisLaFin(f_instances); }

const t_instanceBloc* t_listeInstanceBloc::FindInstanceBloc(std::string_view p_identificateurBloc) const {
  const std::string_view nom = trimmer(p_identificateurBloc);
  for (const auto& inst : f_instances) {
    // The name compared is the block's, not the instance's, without case or outer blanks.
    // Instances without a block are skipped, and the first match in list order wins.
    if (inst->bloc() && texteEgalSansCasse(trimmer(inst->bloc()->identificateur()), nom)) return inst.get();
  }
  return nullptr;
}

t_instanceBloc* t_listeInstanceBloc::FindInstanceBloc(std::string_view p_identificateurBloc) {
  // The cast is sound because this overload runs on a list that is not const; it lets both
  // overloads share one search.
  return const_cast<t_instanceBloc*>(std::as_const(*this).FindInstanceBloc(p_identificateurBloc));
}

const t_blocDxf2005* t_listeInstanceBloc::FindBloc(std::string_view p_identificateurBloc) const {
  const t_instanceBloc* inst = FindInstanceBloc(p_identificateurBloc);
  return inst ? inst->bloc() : nullptr;
}

t_blocDxf2005* t_listeInstanceBloc::FindBloc(std::string_view p_identificateurBloc) {
  t_instanceBloc* inst = FindInstanceBloc(p_identificateurBloc);
  return inst ? inst->bloc() : nullptr;
}

// ---------------------------------------------------------------------------
// Document

t_fichierDxf2005::t_fichierDxf2005() {
  auto bloc = std::make_unique<t_blocDxf2005>();
  bloc->Setidentificateur("DEFAULT_BLOC");
  auto detenteur = std::make_unique<t_instanceBloc>(true);
  detenteur->Setidentificateur("INST_DEFAULT_BLOC");
  detenteur->SetblocOriginal(std::move(bloc));
  f_listeBloc.Ajouter(std::move(detenteur));
}

bool t_fichierDxf2005::GetRange(t_vect3& p_min, t_vect3& p_max) const {
  p_min = {};
  p_max = {};
  bool trouve = false;
  // Just the block list is measured, each block where it is defined; where the placing instances
  // put them has no effect on the box.
  for (int i = 0; i < f_listeBloc.Count(); ++i) {
    t_vect3 mn, mx;
    if (!f_listeBloc.GET_element(i).GetRange(mn, mx)) continue;
    if (trouve) {
      elargir(p_min, p_max, mn, mx);
    } else {
      p_min = mn;
      p_max = mx;
      trouve = true;
    }
  }
  return trouve;
}

void t_fichierDxf2005::Scale(float p_scaleFactor) {
  // The holders change the blocks themselves; the placing instances below then change their
  // translation alone, since their blocks are already done.
  for (int i = 0; i < f_listeBloc.Count(); ++i) f_listeBloc.GET_element(i).Scale(p_scaleFactor, true);
  for (int i = 0; i < f_listeInstanceBloc.Count(); ++i) f_listeInstanceBloc.GET_element(i).Scale(p_scaleFactor, false);
}

void t_fichierDxf2005::ZAxisUp() {
  for (int i = 0; i < f_listeBloc.Count(); ++i) f_listeBloc.GET_element(i).ZAxisUp(true);
  for (int i = 0; i < f_listeInstanceBloc.Count(); ++i) f_listeInstanceBloc.GET_element(i).ZAxisUp(false);
}

// ---------------------------------------------------------------------------
// Colours

int indexCouleurDXF(bool p_byLayer, const t_coulRGB& p_couleur) {
  if (p_byLayer) return 256;
  const auto carre = [](int a, int b) { return (a - b) * (a - b); };
  // Any start above the largest possible distance, 3 * 255 * 255 = 195075, will do.
  int meilleure = 1 << 30;
  int resultat = 1;
  for (int i = 1; i <= 255; ++i) {
    const t_coulRGB& e = tableCouleursDXF()[static_cast<std::size_t>(i - 1)];
    const int d = carre(e.R, p_couleur.R) + carre(e.G, p_couleur.G) + carre(e.B, p_couleur.B);
    // The strict comparison keeps the lowest index on a tie: pure red is both 1 and 10 in the
    // table and comes back as 1.
    if (d < meilleure) {
      meilleure = d;
      resultat = i;
    }
  }
  return resultat;
}

void couleurDXFVersRGB(int p_index, bool& p_byLayer, t_coulRGB& p_couleur) {
  // Widened first: the magnitude of the smallest integer does not fit.
  const long long m = std::llabs(static_cast<long long>(p_index));
  p_byLayer = (m == 256);
  // This default stays for 0, for 256 and for magnitudes above it, which match no range below. The
  // sign of the index is ignored.
  p_couleur = {};
  // 7 is drawn black on paper (white only on a dark screen): black, so
  // that black is written back as 7.
  static constexpr std::array<t_coulRGB, 9> kPremieres = {{
      {255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255},
      {255, 0, 255}, {0, 0, 0}, {128, 128, 128}, {192, 192, 192},
  }};
  static constexpr std::array<std::uint8_t, 6> kGris = {51, 91, 132, 173, 214, 255};
  if (m >= 1 && m <= 9) {
    p_couleur = kPremieres[static_cast<std::size_t>(m - 1)];
  } else if (m >= 250 && m <= 255) {
    const std::uint8_t g = kGris[static_cast<std::size_t>(m - 250)];
    p_couleur = {g, g, g};
  } else if (m >= 10 && m <= 249) {
    static constexpr std::array<double, 5> kLuminosite = {1.0, 0.8, 0.6, 0.5, 0.3};
    const long long d = m % 10;
    // The tens of the index give a hue in steps of 15 degrees, from 0 for 10..19 to 345 for
    // 240..249. The last digit gives the brightness by pairs, and an odd one halves the
    // saturation. Index 33 has d = 3, f = 30, w = 0.5 and lum = 0.8; p, q, r end as 1, 0.5, 0 and
    // the colour is (204, 153, 102).
    const double f = static_cast<double>(m - d - 10) * 1.5;
    const double w = (m % 2 == 1) ? 0.5 : 1.0;
    const double lum = kLuminosite[static_cast<std::size_t>(d / 2)];
    double p, q, r;
    if (f <= 120.0) {
      p = (120.0 - f) / 60.0;
      q = f / 60.0;
      r = 0.0;
    } else if (f <= 240.0) {
      p = 0.0;
      q = (240.0 - f) / 60.0;
      r = (f - 120.0) / 60.0;
    } else {
      p = (f - 240.0) / 60.0;
      q = 0.0;
      r = (360.0 - f) / 60.0;
    }
    // The ramps run up to 2, so the cut at 1 gives each channel a plateau around its own hue; at f
    // = 60 both p and q are 1.
    p = std::min(p, 1.0);
    q = std::min(q, 1.0);
    r = std::min(r, 1.0);
    const double v = std::max({p, q, r});
    const auto canal = [&](double c) {
      // w pulls each channel towards the strongest one, v: 1 leaves it alone, 0.5 halves its
      // distance, and v itself does not move.
      return static_cast<std::uint8_t>(std::nearbyint((v - (v - c) * w) * lum * 255.0));
    };
    p_couleur = {canal(p), canal(q), canal(r)};
  }
}

// ---------------------------------------------------------------------------
// Placement of block points

t_vect3 pointZAxisUp(const t_vect3& v) { return {v.x, -v.z, v.y}; }

float angleInsertRadians(float p_degres) {
  // The product is formed in long double so that rounding to float comes last.
  return static_cast<float>(static_cast<long double>(p_degres) * std::numbers::pi_v<long double> / 180.0L);
}

t_vect3 transformerPointBloc3d(const t_vect3& P, const t_vect3& B, const t_vect3& T, const t_vect3& R, const t_vect3& S,
                               bool /*p_symX*/, bool /*p_symY*/) {
  // Scaling comes before the turn, so unequal factors act along the block's own axes. The turn is
  // about a z axis through B by R.x degrees; R.y, R.z and the two mirror flags have no effect.
  // With B (1, 0, 0), P (2, 0, 0), scale 2, R.x 180 and T (10, 0, 0), the point goes to (3, 0, 0),
  // then (-1, 0, 0), then (9, 0, 0).
  const t_vect3 a{B.x + (P.x - B.x) * S.x, B.y + (P.y - B.y) * S.y, B.z + (P.z - B.z) * S.z};
  const t_vect3 c = rotationAutourAxe3d(B, {0.0f, 0.0f, 1.0f}, a, angleInsertRadians(R.x));
  return {c.x + T.x, c.y + T.y, c.z + T.z};
}

t_vect2 transformerPointBloc2d(const t_vect3& P, const t_vect3& B, const t_vect3& T, const t_vect3& R, const t_vect3& S,
                               bool p_symX, bool p_symY) {
  // The full 3D placement is computed first and z dropped afterwards, so 2D and 3D results agree
  // in x and y.
  const t_vect3 p = transformerPointBloc3d(P, B, T, R, S, p_symX, p_symY);
  return {p.x, p.y};
}

std::unique_ptr<t_polygone_3d> transformerListeBloc3d(const t_liste_vect3& p_liste, const t_vect3& B, const t_vect3& T,
                                                      const t_vect3& R, const t_vect3& S, bool p_symX, bool p_symY) {
  auto poly = std::make_unique<t_polygone_3d>();
  for (const t_vect3& p : p_liste) poly->ajouter(transformerPointBloc3d(p, B, T, R, S, p_symX, p_symY));
  return poly;
}

std::unique_ptr<t_polygone_2d> transformerListeBloc2d(const t_liste_vect3& p_liste, const t_vect3& B, const t_vect3& T,
                                                      const t_vect3& R, const t_vect3& S, bool p_symX, bool p_symY) {
  std::vector<t_vect2> points;
  points.reserve(static_cast<std::size_t>(p_liste.Count()));
  for (const t_vect3& p : p_liste) points.push_back(transformerPointBloc2d(p, B, T, R, S, p_symX, p_symY));
  return std::make_unique<t_polygone_2d>(std::move(points));
}

t_vect2 transformerPointParInstance(const t_vect3& P, const t_instanceBloc& p_instance) {
  const t_vect3 base = p_instance.bloc() ? p_instance.bloc()->basePoint() : t_vect3{};
  return transformerPointBloc2d(P, base, p_instance.translation(), p_instance.rotation(), p_instance.echelle(),
                                p_instance.SymX(), p_instance.SymY());
}

bool texteEgalSansCasse(std::string_view a, std::string_view b) { return SameTextNoCase(a, b); }

// Derives the x and y axes of an entity's plane from its normal, as DXF's arbitrary axis rule
// does. N must have unit length, because the threshold is compared with its raw components. Near
// the z axis the reference switches to y, since a cross product with z would almost vanish. N (0,
// 0, 1) gives the usual axes; N (0, 0, -1) gives Ax (-1, 0, 0) and Ay (0, 1, 0).
void axesArbitraires(const t_vect3& N, t_vect3& Ax, t_vect3& Ay) {
  constexpr float kSeuil = 1.0f / 64.0f;
  const t_vect3 reference = (std::fabs(N.x) < kSeuil && std::fabs(N.y) < kSeuil) ? t_vect3{0.0f, 1.0f, 0.0f}
                                                                                  : t_vect3{0.0f, 0.0f, 1.0f};
  Ax = produitVectoriel3d(reference, N);
  normerVect3(Ax);
  Ay = produitVectoriel3d(N, Ax);
  normerVect3(Ay);
}

bool pointsCourbeDxf(const t_courbeDxf& p_courbe, t_vect3& p_centre, t_vect3& p_debut, t_vect3& p_fin) {
  t_vect3 n = p_courbe.extrusion;
  const float longueur = normerVect3(n);
  // Written as a negation so that a NaN length is refused along with zero; the output points are
  // left untouched in that case.
  if (!(longueur > 0.0f) || !std::isfinite(longueur)) return false;
  t_vect3 ax, ay;
  axesArbitraires(n, ax, ay);
  // Centre and angles are given in the plane's own axes, and M takes them to drawing coordinates.
  // With extrusion (0, 0, -1), centre (5, 0, 0), radius 1 and start angle 0, the centre becomes
  // (-5, 0, 0) and the start (-6, 0, 0).
  const t_mat44 M = matriceRepere(t_vect3{}, ax, ay, n);
  const t_vect3& c = p_courbe.centre;
  const float r = p_courbe.rayon;
  const auto point = [&](float angleDeg) {
    const float a = angleDeg * std::numbers::pi_v<float> / 180.0f;
    return transformerPoint3d(M, t_vect3{c.x + r * std::cos(a), c.y + r * std::sin(a), c.z});
  };
  p_centre = transformerPoint3d(M, c);
  p_debut = point(p_courbe.debut);
  p_fin = point(p_courbe.fin);
  return true;
}
