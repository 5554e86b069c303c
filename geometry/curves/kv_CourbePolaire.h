#pragma once
// The polar-spline section curve: a smooth depth line through a list of
// poles in the non-dimensional plane (t, c).
//
// With CourbeParametree false the depth c(t) is the one-variable smoothing
// spline (kernel s ln s, see coefficientsSplineLissage) over the poles'
// nodes, with the smoothing term Rho (0 interpolates the nodes). With
// CourbeParametree true the curve is the natural 2D spline with free ends
// through the nodes in list order, evaluated at its own parameter, which
// puts node k at parameter k / (n - 1): then Creux_a(t) is the depth of the
// spline point at parameter t, whose abscissa is Pos_a(t), not t.

#include "geometry/splines/UnitNaturalSpline2d.h"
#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeStream.h"

#include <iosfwd>
#include <memory>
#include <vector>

// Polar-spline curve.
//
// Poles: only the node (P[2], P[3]) of each pole defines the curve; the two
// other points are kept for the stream, which shares the Bezier curve's pole
// record. Conversions, splits and insertions set all three points to the
// node; moves change the node only. The first pole's node is (0, 0) and the
// last pole's (1, 0); the curve always has at least two poles.
//
// Control points: 0 Point1 (0, 0); 1 the active point
// (Point_a_adim(temps_actif)); 2 Point2 (1, 0); 10k the node of pole k,
// k = 0 .. n - 1. A plan move of id 0 or 2 (or of the first or last node)
// sets the end point to (x, y, 0) and rebuilds vectdir as the plan
// perpendicular of the chord; a non-dimensional move of them does nothing.
// Other ids have no position and no move.
//
// Derived data: the smoothing spline's coefficients (with the nodes'
// abscissas) and the natural spline are rebuilt on the first evaluation
// after an invalidation; every move, insertion and deletion invalidates.
// A copy holds the poles and the last coefficients; the natural spline is
// rebuilt by the copy when needed.
class t_courbe_spolaire : public t_courbe {
 public:
  // create: two poles, the first with all six values 0, the second with its
  // three points at (1, 0); no coefficients, Rho 0: a flat curve.
  t_courbe_spolaire(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir);
  // copie: the base copy, then the poles, the coefficients and Rho.
  t_courbe_spolaire(const t_courbe_spolaire& p_source);
  ~t_courbe_spolaire() override;

  // A polar-spline curve from one of the four kinds of the curve unit, on
  // the source's end points and direction:
  //   parabolic, cubic: poles (0, 0), (Po, Va), (1, 0);
  //   Bezier of fewer than three poles: one inner pole at its Creux_max;
  //   Bezier of n >= 3 poles: inner poles at its inner nodes (ids 10k);
  //   polar spline: a copy.
  // Throws std::invalid_argument for any other kind.
  static std::unique_ptr<t_courbe_spolaire> convertir(const t_courbe& p_courbe);
  // Reading constructor: the payload of tag p_version at the stream's
  // position, between p_p1 and p_p2, vectdir their plan perpendicular, Rho
  // 0. A tag not later than "020598" holds no poles: the curve is then the
  // flat one of create. Throws std::invalid_argument for non-finite end
  // points.
  static t_lectureCourbe<t_courbe_spolaire> loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                               const t_vect3& p_p2, const t_chaine8& p_version);

  // ---- Virtual operations of t_courbe, in slot order
  t_type_courbe Gettype_courbe() const override { return t_type_courbe::spolaire; }
  // Plan moves (see the class comment); id 1 sets temps_actif to the chord
  // abscissa of the point. Ignored for non-finite positions, a plan chord of
  // no length (id 1) or a vectdir along the chord (ids 10k).
  void Depl_PointControle(int id, const t_vect2& p_position) override;
  // x and y of Point1, Point_a(temps_actif), Point2, Creux_to_point(node k).
  void Posi_PointControle(int id, t_vect2& p_position) const override;
  // Id 1: temps_actif := x; ids 10k: the node of an inner pole. Ignored for
  // ids 0 and 2, the end nodes and non-finite positions.
  void Depl_PointControle_adim(int id, const t_vect2& p_position) override;
  void Posi_PointControle_adim(int id, t_vect2& p_position) const override;
  // The number of poles.
  int GetNbPointsControle() const override { return static_cast<int>(f_listepoles.size()); }
  // n (Integer), then the n poles' six Singles.
  void ecrire_sur_disque(std::ostream& p_fichier) const override;
  // n and the poles after "020598"; CourbeParametree after "02092009". Rho
  // is not stored.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override;
  std::unique_ptr<t_courbe> get_copy() const override;
  float Creux_a(float p_t) const override;
  // Removes the pole of id p_indice = 10k for an inner pole k; other ids do
  // nothing.
  void suppression_point(int p_indice) override;
  // Inserts a pole at (p_Temps, Creux_a(p_Temps)) before the first node
  // (from pole 1 on) lying beyond p_Temps, else before the last pole. A
  // non-finite p_Temps does nothing.
  void diviser(float p_Temps) override;
  // New end points keeping the absolute depth (vectdir * k, depths / k with
  // k the ratio of the chord lengths) and the orientation.
  void etirer(const t_vect3& p_point1, const t_vect3& p_point2) override;
  // The same curve run the other way: end points exchanged (each keeps its
  // z), vectdir the plan perpendicular of the new chord, every inner pole k
  // the mirror (1 - t clamped to [0, 1], -c) of the old pole n - 1 - k.
  void inverser() override;
  // Inserts a pole at index p_indice with all three points at the plan
  // point. Nothing for p_indice <= 0 or when the plan point has no (t, c)
  // (vectdir along the chord). Throws std::out_of_range when p_indice is
  // not below the number of poles: the new pole must come before the last.
  void InsererPoint(const t_vect2& p_point, int p_indice) override;
  void invalider_courbe() override;
  // With CourbeParametree, Creux_to_point(Point_a_adim(t)); else the base's.
  t_vect3 Point_a(float p_t) const override;
  // Ids 0 (white) and 2 (blue) at the ends of Polygone2d, then the node of
  // each inner pole k, named 10k, blue or cyan when selected.
  void glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin, t_dessin p_dessin,
                                int p_pt_select) const override;
  // The same with the ends of Polygone2d_adim and the nodes as (t, c).
  void glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin, int p_pt_select) const override;
  // The base's, then, from a polar-spline curve, its poles (Rho is kept).
  void recopierValeurs(const t_courbe& p_courbe) override;
  // Slots 23 to 25 (SymAxis, SymPerpAxis, SetSymmetrical) are the base's,
  // on the nodes (ids 10k).
  // Ids 0, 1, 2 and 10k for 0 <= k < number of poles.
  bool IsIdPointControleValide(int p_idPoint) const override;

  // ---- Poles and parameters
  // The poles in list order (the stream's payload).
  const std::vector<t_pole>& ListePoles() const { return f_listepoles; }
  // Replaces every pole and invalidates. Throws std::invalid_argument for
  // fewer than two poles or a value that is not finite (curve unchanged).
  void SetListePoles(std::vector<t_pole> p_poles);
  // Coefficients of the smoothing spline for the current poles and Rho
  // (n + 2 values: n kernel weights, the constant, the slope).
  const t_liste_reels& ListeCoefs() const;
  // Smoothing term; 0 at creation. Not stored in streams.
  float Rho() const { return f_Rho; }
  // Stores and invalidates. Throws std::invalid_argument when not finite.
  void SetRho(float p_value);

  // Appends a pole (all zeros unless given) and invalidates.
  void Creer_pole(const t_pole& p_pole = {});
  // Inserts a pole at p_rang (all zeros unless given) and invalidates.
  // Throws std::out_of_range unless 0 <= p_rang <= number of poles.
  void Insert_pole(int p_rang, const t_pole& p_pole = {});
  // Removes pole p_indice and invalidates. Throws std::out_of_range outside
  // the poles and std::invalid_argument when only two poles are left.
  void Supprimer_pole(int p_indice);

  // ---- Evaluation
  // CourbeParametree: the natural spline's point at parameter p_t; else
  // (p_t, Creux_a(p_t)).
  t_vect2 Point_a_adim(float p_t) const;
  // Abscissa of the curve's point at p_t: the t of Point_a_adim with
  // CourbeParametree, else p_t.
  float Pos_a(float p_t) const;
  // Builds the derived data of the current setting of CourbeParametree.
  void Calc_Coeff_SPolaire() const;
  // The smoothing spline over the nodes at p_t (whatever CourbeParametree).
  float SPolaire_Admin(float p_t) const;
  // The natural spline through the nodes at parameter p_t (whatever
  // CourbeParametree).
  t_vect2 SPolaire_Admin2(float p_t) const;

  // ---- Point moves: pole p_ind_Pole, point p_ind_Nd (0 incoming handle,
  // 1 node, 2 outgoing handle). Throw std::out_of_range for a pole or point
  // index outside those ranges; non-finite positions are ignored.
  // Non-dimensional: point := (p_x, p_y) and invalidate; the end nodes are
  // not moved.
  void Posi_Indep_adim(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y);
  // The current position plus (p_vx, p_vy).
  void Depl_Indep_adim(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy);
  // Plan: point := PlanVersAdim(p_x, p_y) (ignored when that has no value);
  // the first (last) node sets Point1 (Point2) to (p_x, p_y, 0) and vectdir
  // to the plan perpendicular of the chord instead.
  void Posi_Indep(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y);
  // The current plan position plus (p_vx, p_vy).
  void Depl_Indep(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy);
  // The dependent forms do exactly what the independent ones do.
  void Posi_Dep_adim(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y);
  void Depl_Dep_adim(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy);
  void Posi_Dep(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y);
  void Depl_Dep(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy);

  // Keeps the first and last inner poles away from the end points, for
  // curves of more than three poles. When node 1 lies nearer to Point1 than
  // p_facteur of the path Point1 -> node 1 -> node 2, it moves to the
  // crossing of Polygone2d, nearest to the point p_facteur along
  // Point1 -> node 2, with the line square to that direction there (no
  // crossing: it stays). The same at the back end with node n - 2.
  void AjusterPointsTropProchesLimites(float p_facteur);

 private:
  // Pole index and point index checked; throws std::out_of_range.
  void verifierPoint(int p_ind_Pole, int p_ind_Nd) const;
  // Pole k for an id 10k of an existing pole; -1 otherwise.
  int poleDeId(int id) const;
  // (x, y) of point p_ind_Nd of pole k in the non-dimensional plane.
  t_vect2 pointPole(int k, int p_ind_Nd) const;
  void assurerLissage() const;
  void assurerNaturelle() const;
  // Front or back half of AjusterPointsTropProchesLimites.
  void ajusterExtremite(int idFin, int idProche, int idSuivant, float p_facteur);
  std::vector<t_pointDessin> pointsDessin(const t_polygone_2d& p_poly, bool p_plan) const;

  std::vector<t_pole> f_listepoles;
  mutable t_liste_reels f_ListeCoefs;
  // The nodes' abscissas the coefficients were computed for.
  mutable t_liste_reels f_abscisses;
  mutable bool f_ListeCoefs_ok = false;
  float f_Rho = 0.0f;
  mutable std::unique_ptr<T_NaturalSpline2d> f_NaturalSpline;
  mutable bool f_NaturalSpline_ok = false;
};
