/*
 * Holds a curve described by two numbers, the depth f_Va and the chord position f_Po of its top,
 * and leaves the profile itself to a shared function. A move in plan coordinates is first turned
 * into the chord frame and then takes the same path as a chord-frame move. The setters refuse
 * non-finite values and end in invalider_courbe, so that data derived from the old shape is not
 * reused. The stream writer and reader depend on the same field order.
 */
#include "geometry/curves/kv_CourbeParabole.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

void exigerFini(float v, const char* p_quoi) {
  if (!std::isfinite(v)) throw std::invalid_argument(std::string("t_courbe_parabolik: ") + p_quoi + " must be finite");
}

// A chord position clamped to [0, 1].
float bornerPosition(float p) { return std::clamp(p, 0.0f, 1.0f); }

}  // namespace

t_courbe_parabolik::t_courbe_parabolik(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir)
    : t_courbe(p_pt1, p_pt2, p_vecDir) {}

t_courbe_parabolik::t_courbe_parabolik(const t_courbe_parabolik& p_source)
    : t_courbe(p_source), f_Va(p_source.f_Va), f_Po(p_source.f_Po) {}

// The kind and the dynamic type must both say parabolic for a full copy. For the other accepted
// kinds a new curve is built from the end points and vectdir, and only the top is carried over
// besides.
std::unique_ptr<t_courbe_parabolik> t_courbe_parabolik::convertir(const t_courbe& p_courbe) {
  const t_type_courbe type = p_courbe.Gettype_courbe();
  if (type == t_type_courbe::parabolik) {
    if (const auto* p = dynamic_cast<const t_courbe_parabolik*>(&p_courbe)) {
      return std::make_unique<t_courbe_parabolik>(*p);
    }
  }
  auto r = std::make_unique<t_courbe_parabolik>(p_courbe.Point1(), p_courbe.Point2(), p_courbe.vectdir());
  switch (type) {
    case t_type_courbe::cubik:
    case t_type_courbe::bezier:
    case t_type_courbe::spolaire: {
      // A cubic's (Po, Va) is its top point, control point 1.
      t_vect2 sommet = p_courbe.Creux_max();
      if (type == t_type_courbe::cubik) {
        // Starts from the new curve's defaults (0.5, 0), which stand if the call leaves its
        // argument untouched.
        sommet = {r->f_Po, r->f_Va};
        p_courbe.Posi_PointControle_adim(1, sommet);
      }
      // set_vapo takes the depth first, while sommet holds the chord position in x: a top at (0.3,
      // 0.1) gives Va 0.1 and Po 0.3.
      r->set_vapo(sommet.y, sommet.x);
      return r;
    }
    default:
      throw std::invalid_argument("t_courbe_parabolik: a curve of kind " +
                                  std::to_string(static_cast<int>(type)) + " cannot be converted");
  }
}

void t_courbe_parabolik::Depl_PointControle(int id, const t_vect2& p_position) {
  // The end points are tried first because they move the chord itself. For other ids, a position
  // that cannot be converted to the chord frame changes nothing.
  if (deplacerExtremitePlan(id, p_position)) return;
  if (const auto tc = planVersAdimCorde(p_position)) Depl_PointControle_adim(id, *tc);
}

void t_courbe_parabolik::Posi_PointControle(int id, t_vect2& p_position) const {
  if (positionPointCommunPlan(id, 7, p_position)) return;
  if (id == 1) p_position = AdimVersPlan({f_Po, f_Va});
}

void t_courbe_parabolik::Depl_PointControle_adim(int id, const t_vect2& p_position) {
  if (!std::isfinite(p_position.x) || !std::isfinite(p_position.y)) return;
  if (id == 1) {
    // Only the top's chord position is clamped: a drag to (1.2, 0.1) stores Po 1 and Va 0.1. The
    // active position below is stored as given and without invalidation, since the profile does
    // not depend on it.
    set_vapo(p_position.y, bornerPosition(p_position.x));
  } else if (id == 7) {
    f_temps_actif = p_position.x;
  }
}

void t_courbe_parabolik::Posi_PointControle_adim(int id, t_vect2& p_position) const {
  if (positionPointCommunAdim(id, 7, p_position)) return;
  if (id == 1) p_position = {f_Po, f_Va};
}

std::unique_ptr<t_courbe> t_courbe_parabolik::get_copy() const { return std::make_unique<t_courbe_parabolik>(*this); }

float t_courbe_parabolik::Creux_a(float p_t) const { return creuxProfilDeuxParaboles(p_t, f_Va, f_Po); }

void t_courbe_parabolik::suppression_point(int) {}

void t_courbe_parabolik::diviser(float) {}

void t_courbe_parabolik::etirer(const t_vect3& p_point1, const t_vect3& p_point2) {
  etirerCreux(p_point1, p_point2, f_Va);
}

void t_courbe_parabolik::inverser() {
  inverserCreux(f_Va, f_Po);
  invalider_courbe();
}

void t_courbe_parabolik::glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin,
                                                  t_dessin p_dessin, int p_pt_select) const {
  const t_polygone_2d& poly = GetPolygone2d();
  glDessinerPointsControle({{0, poly[0]}, {1, AdimVersPlan({f_Po, f_Va})}, {2, poly[poly.Count() - 1]}},
                           &p_MatMiseEnPlace, p_indice_dessin, p_dessin, p_pt_select);
}

void t_courbe_parabolik::glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin,
                                                       int p_pt_select) const {
  const t_polygone_2d& poly = GetPolygone2d_adim();
  glDessinerPointsControle({{0, poly[0]}, {1, {f_Po, f_Va}}, {2, poly[poly.Count() - 1]}}, nullptr,
                           p_indice_dessin, p_dessin, p_pt_select);
}

void t_courbe_parabolik::recopierValeurs(const t_courbe& p_courbe) {
  t_courbe::recopierValeurs(p_courbe);
  // A source of another kind gives only what the base copies; Va and Po then keep their values.
  if (const auto* p = dynamic_cast<const t_courbe_parabolik*>(&p_courbe)) {
    SetVa(p->f_Va);
    SetPo(p->f_Po);
  }
}

void t_courbe_parabolik::SymAxis() { SetVa(-f_Va); }

// A top at 0.3 goes to 0.7, with its depth unchanged.
void t_courbe_parabolik::SymPerpAxis() { SetPo(1.0f - f_Po); }

void t_courbe_parabolik::SetSymmetrical() { SetPo(0.5f); }

bool t_courbe_parabolik::IsIdPointControleValide(int p_idPoint) const {
  return p_idPoint == 0 || p_idPoint == 1 || p_idPoint == 2 || p_idPoint == 7;
}

void t_courbe_parabolik::SetVa(float p_va) {
  exigerFini(p_va, "Va");
  f_Va = p_va;
  invalider_courbe();
}

void t_courbe_parabolik::SetPo(float p_po) {
  exigerFini(p_po, "Po");
  f_Po = p_po;
  invalider_courbe();
}

void t_courbe_parabolik::set_vapo(float p_va, float p_po) {
  // Both values are checked before either is stored, so a throw cannot leave a new Va beside the
  // old Po.
  exigerFini(p_va, "Va");
  exigerFini(p_po, "Po");
  f_Va = p_va;
  f_Po = p_po;
  invalider_courbe();
}

// ---------------------------------------------------------------------------
// Streams

void t_courbe_parabolik::ecrire_sur_disque(std::ostream& p_fichier) const {
  t_ecritureCharge e;
  e.reel(f_Va);
  e.reel(f_Po);
  e.envoyer(p_fichier);
}

void t_courbe_parabolik::ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const {
  // The version tag decides whether the flag is part of the payload. loadfromStream_pse makes the
  // same test, so the two must change together.
  const bool parametree = champPresent(kDateCourbeParametree, p_version);
  t_ecritureCharge e;
  e.reel(f_Va);
  e.reel(f_Po);
  if (parametree) e.booleen(f_CourbeParametree);
  e.envoyer(p_stream);
}

t_lectureCourbe<t_courbe_parabolik> t_courbe_parabolik::loadfromStream_pse(std::istream& p_stream,
                                                                          const t_vect3& p_p1, const t_vect3& p_p2,
                                                                          const t_chaine8& p_version) {
  auto courbe = std::make_unique<t_courbe_parabolik>(p_p1, p_p2, vectdirDepuisCorde(p_p1, p_p2));
  return lireCharge<t_courbe_parabolik>(p_stream, p_version, "parabolic", [&](t_lectureCharge& l) {
    const float va = l.reel("Va");
    const float po = l.reel("Po");
    // The && short-circuits: when the tag lacks the field, nothing is read from the stream for it
    // and the flag is false.
    const bool parametree = l.present(kDateCourbeParametree) && l.booleen("CourbeParametree");
    courbe->SetCourbeParametree(parametree);
    courbe->set_vapo(va, po);
    // courbe is captured by reference, so a plain return would try to copy it, which a unique_ptr
    // does not allow.
    return std::move(courbe);
  });
}
