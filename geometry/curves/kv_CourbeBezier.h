#pragma once
// The Bezier section curve: its depth line is a chain of cubic Bezier
// sub-curves in the non-dimensional plane (t along the chord, c the depth
// factor of vectdir), running through editable poles from the first end
// point, node (0, 0), to the second, node (1, 0). Each pole carries a node
// and two handles; consecutive poles bound one sub-curve. In polyline mode
// every handle is kept on its straight segment, a quarter of the way along.

#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeStream.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <vector>

// Power-basis coefficients of one sub-curve: rows for u^3, u^2, u and 1,
// columns x and y.
using t_mat42 = std::array<std::array<float, 2>, 4>;

// One sub-curve: its coefficients and whether they are up to date.
struct t_Element {
  t_mat42 MP{};
  bool MP_calcule = false;
};

// Bezier curve. Sub-curve i joins pole i to pole i + 1 through (node i,
// outgoing handle i, incoming handle i + 1, node i + 1); its coefficients
// are derived data, computed on first use and dropped by every change of
// the neighbouring poles. The curve has at least two poles except between
// vider and the refilling of its poles; with fewer it is flat.
//
// Control points (k a pole index): 0 Point1, 1 the active point, 2 Point2,
// 3 the outgoing handle of the first pole, 4 the incoming handle of the last
// pole; 10k the node of pole k with its handles, 10k + 1 its incoming handle
// (the outgoing one kept aligned), 10k + 2 its outgoing handle (the incoming
// one kept aligned); 10k + 5, 10k + 6, 10k + 7 the node, the incoming and the
// outgoing handle alone. Moving the first or last node in the plan moves
// Point1 or Point2 and rebuilds vectdir; in the non-dimensional plane it is
// ignored. Every move drops the cached polygons. Non-finite positions and
// poles that do not exist are ignored.
//
// A copy holds the poles and the sub-curve records.
class t_courbe_bezier : public t_courbe {
 public:
  // create: two poles, (0, 0, 0, 0, 0.3, 0) and (0.7, 0, 1, 0, 1, 0): a
  // straight curve with handles at 0.3 and 0.7; not a polyline.
  t_courbe_bezier(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir);
  // copie: the base copy, then the poles, the sub-curves and IsPolyline.
  t_courbe_bezier(const t_courbe_bezier& p_source);
  // A Bezier curve from one of the four kinds of the curve unit: Bezier, a
  // copy; parabolic or cubic, one sub-curve through their top (Po, Va);
  // polar spline, through its Creux_max. The sub-curve's point at u = 0.5
  // is the top. Throws std::invalid_argument for any other kind.
  static std::unique_ptr<t_courbe_bezier> convertir(const t_courbe& p_courbe);
  // Reading constructor: the payload of tag p_version at the stream's
  // position, between p_p1 and p_p2, vectdir their plan perpendicular.
  // Throws std::invalid_argument for non-finite end points.
  static t_lectureCourbe<t_courbe_bezier> loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                             const t_vect3& p_p2, const t_chaine8& p_version);

  t_type_courbe Gettype_courbe() const override { return t_type_courbe::bezier; }
  void Depl_PointControle(int id, const t_vect2& p_position) override;
  // Ids 0 to 2: x and y of Point1, Point_a(temps_actif) and Point2; the
  // pole points: x and y of Creux_to_point of the point. Ids 10k + 5 to
  // 10k + 7 and unknown ids leave p_position unchanged.
  void Posi_PointControle(int id, t_vect2& p_position) const override;
  // Id 1 sets temps_actif to t; ids 0 and 2 are ignored.
  void Depl_PointControle_adim(int id, const t_vect2& p_position) override;
  // Id 0 (0, 0), id 1 (temps_actif, Creux_a(temps_actif)), id 2 (1, 0),
  // the pole points as they are.
  void Posi_PointControle_adim(int id, t_vect2& p_position) const override;
  bool GetIsPolyline() const override { return f_IsPolyLine; }
  // Stores and invalidates (which straightens the handles when set).
  void SetIsPolyline(bool p_value) override;
  // The number of poles.
  int GetNbPointsControle() const override { return static_cast<int>(f_listepoles.size()); }
  // n (Integer), then the n poles' six Singles.
  void ecrire_sur_disque(std::ostream& p_fichier) const override;
  // n, the poles, IsPolyline after "14042003", CourbeParametree after
  // "02092009".
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override;
  std::unique_ptr<t_courbe> get_copy() const override;
  // Depth at t clamped to [0, 1], searched in the sub-curve holding t; NaN
  // for a NaN t; 0 below two poles.
  float Creux_a(float p_t) const override;
  // Removes the inner pole of node id 10k; other ids, and the end poles,
  // are ignored.
  void suppression_point(int p_indice) override;
  // Splits the sub-curve holding chord abscissa p_Temps in two by de
  // Casteljau, adding one pole there without changing the shape.
  void diviser(float p_Temps) override;
  // New end points keeping the absolute depths (poles' depths / k, vectdir
  // * k) and the orientation.
  void etirer(const t_vect3& p_point1, const t_vect3& p_point2) override;
  // The same curve run the other way: end points exchanged (with their
  // heights), vectdir rebuilt, the end handles stored in the new frame at
  // their former plan places, every inner pole mirrored to (1 - t, -c) with
  // its handles exchanged.
  void inverser() override;
  // Does nothing.
  void InsererPoint(const t_vect2& p_point, int p_indice) override;
  // The base's, every sub-curve marked, and in polyline mode every handle
  // straightened.
  void invalider_courbe() override;
  // With CourbeParametree, the point at parameter p_t (clamped to [0, 1]),
  // each sub-curve taking an equal share; otherwise the base's.
  t_vect3 Point_a(float p_t) const override;
  // The end points (white, blue), ids 3 and 4, then for each inner pole
  // its incoming handle, node (magenta) and outgoing handle; then the
  // handle lines in (0.5, 0.5, 1) under the fixed name 9.
  void glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin, t_dessin p_dessin,
                                int p_pt_select) const override;
  void glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin, int p_pt_select) const override;
  // The base's, then the poles when the source is a Bezier curve.
  void recopierValeurs(const t_courbe& p_courbe) override;
  // In polyline mode the base versions on the nodes; otherwise every pole
  // point and the end handles are moved alone:
  // mirrors the inner poles and the end handles about the chord;
  void SymAxis() override;
  // mirrors them about the chord's perpendicular bisector, poles a and
  // n - 1 - a exchanging places (their handles exchanged);
  void SymPerpAxis() override;
  // makes the second half the mirror of the first; an odd middle node goes
  // to t = 0.5 and its outgoing handle mirrors its incoming one.
  void SetSymmetrical() override;
  // Ids 0 to 4, and 10k + r for r in {0, 1, 2, 5, 6, 7} and an existing
  // pole k.
  bool IsIdPointControleValide(int p_idPoint) const override;

  // ---- Poles and sub-curves
  const std::vector<t_pole>& ListePoles() const { return f_listepoles; }
  // Replaces the poles (sub-curves rebuilt, curve invalidated). Throws
  // std::invalid_argument below two poles or for a non-finite value (curve
  // unchanged).
  void SetListePoles(std::vector<t_pole> p_poles);
  // One record per pair of consecutive poles, every one computed. Valid
  // until the next change of the curve.
  const std::vector<t_Element>& ListeCourbes() const;

  // Appends a pole at (0, 0) for the caller to fill, and returns it. The
  // reference is valid until the next change of the pole list; write the
  // pole before the curve is next evaluated (or call invalider_courbe).
  t_pole& Creer_pole();
  // Inserts a pole with its three points at (0, 0) at p_rang and returns it
  // (same rules). Throws std::out_of_range unless 0 <= p_rang <= poles.
  t_pole& Insert_pole(int p_rang);
  // Inserts an uncomputed sub-curve record at p_rang. Throws
  // std::out_of_range unless 0 <= p_rang <= records. Records follow the
  // poles: a record count out of step with the poles is put right (every
  // record recomputed) on the next evaluation.
  void Insert_courbe(int p_rang);
  // Removes inner pole p_indice and sub-curve p_indice, then invalidates.
  // Throws std::out_of_range unless 1 <= p_indice <= poles - 2.
  void Supprimer_pole(int p_indice);
  // Removes every pole and sub-curve record.
  void vider();
  // Appends copies of the source's poles, then takes its
  // CourbeParametree; invalidates.
  void remplir(const t_courbe_bezier& p_courbe);
  // Always true: nothing is checked.
  bool TestValiditePoles() const { return true; }

  // ---- Point moves; p_ind_Nd 0 incoming handle, 1 node, 2 outgoing handle.
  // In the non-dimensional plane: to (x, y), or by (vx, vy).
  void Posi_Indep_adim(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y);
  void Depl_Indep_adim(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy);
  // A node carries its handles; a handle of an inner pole swings and
  // stretches the other one in proportion to their lengths.
  void Posi_Dep_adim(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y);
  void Depl_Dep_adim(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy);
  // The same with plan positions and displacements.
  void Posi_Indep(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y);
  void Depl_Indep(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy);
  void Posi_Dep(int p_ind_Pole, int p_ind_Nd, float p_x, float p_y);
  void Depl_Dep(int p_ind_Pole, int p_ind_Nd, float p_vx, float p_vy);

  // ---- Sub-curve helpers
  struct t_position {
    int index;    // sub-curve
    float local;  // parameter u with CourbeParametree, else the abscissa itself
  };
  // The sub-curve holding abscissa p_x: with CourbeParametree, each of the
  // m sub-curves takes 1/m of the parameter; otherwise the last sub-curve
  // whose nodes bracket p_x, or 0 when none does.
  t_position TrouverSousCourbe(float p_x) const;
  // (x, y) at parameter u; u below 0.001 is 0, above 0.999 is 1.
  static t_vect2 PointSousCourbe(const t_Element& p_sousCourbe, float p_u);
  // The depth where the sub-curve's x reaches p_x: the end parameter for
  // p_x below 0.001 or above 0.999, otherwise a bisection to 1e-6 in x,
  // stopped after 64 halvings when p_x lies outside the sub-curve's range.
  static float CreuxSousCourbe(const t_Element& p_sousCourbe, float p_x);

 private:
  int dernier() const { return static_cast<int>(f_listepoles.size()) - 1; }
  bool poleExiste(int k) const { return k >= 0 && k < static_cast<int>(f_listepoles.size()); }
  // Node p_nd (0, 1 or 2) of an existing pole k.
  bool noeudExiste(int k, int p_nd) const { return poleExiste(k) && p_nd >= 0 && p_nd <= 2; }
  static t_vect2 pointPole(const t_pole& p, int p_ind_Nd) { return {p.P[2 * p_ind_Nd], p.P[2 * p_ind_Nd + 1]}; }
  t_vect2 pointAdim(int k, int p_ind_Nd) const { return pointPole(f_listepoles[k], p_ind_Nd); }
  t_vect2 pointPlan(int k, int p_ind_Nd) const { return AdimVersPlan(pointAdim(k, p_ind_Nd)); }
  // The non-dimensional position of a pole id (3, 4, 10k + 0 to 2); false
  // for the others.
  bool positionPole(int id, t_vect2& p_position) const;
  // Dispatches a move of a pole id through the dependent or independent
  // moves, in the plan or not; false for ids that are not pole points.
  bool deplacerPole(int id, const t_vect2& p_position, bool p_plan);
  // Moves an end point in the plan: (x, y, 0) and vectdir rebuilt.
  void deplacerExtremite(bool p_premier, const t_vect2& p_position);
  // Records in step with the poles; the computed record i.
  void accorderSousCourbes() const;
  const t_Element& sousCourbe(int i) const;
  void CalculerMP(int i) const;
  // Marks the sub-curves next to pole k and drops the base caches.
  void marquerPole(int k);
  void toutMarquer();
  void RedresserPoignees(int i);
  void redresserSegment(int j);
  void dessinerPoints(bool p_plan, const t_mat44* p_mat, int p_indice_dessin, t_dessin p_dessin,
                      int p_pt_select) const;
  // Non-polyline symmetry: moves a pole point alone to p_position.
  void poserSeul(int k, int p_ind_Nd, const t_vect2& p_position);

  std::vector<t_pole> f_listepoles;
  mutable std::vector<t_Element> f_ListeCourbes;
  bool f_IsPolyLine = false;
};
