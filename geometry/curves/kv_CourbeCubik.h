#pragma once
// The cubic section curve: a depth line set by named parameters (the top
// point (Po, Va), the front and back shape factors C1 and C2, the tangent
// factors Tav and Tar and their position factors PoTav and PoTar), built in
// one of four modes:
//   0  a piecewise cubic through (0, 0), (Po/2, C1 Va), (Po, Va),
//      ((1 + Po)/2, C2 Va), (1, 0) with end slopes set by Tav and Tar;
//   1  the smoothing spline (without smoothing) through seven poles;
//   2  a Bezier path of four elements;
//   3  a Bezier path of two elements.
// Any other mode gives a flat curve.

#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeStream.h"
#include "geometry/splines/qb_bezier.h"

#include <iosfwd>
#include <memory>
#include <optional>

// Cubic curve. Control points (non-dimensional positions depend on the
// mode): 0 Point1; 1 the top (Po, Va); 2 Point2; 3 and 4 the front and back
// shape points; 5 and 6 the front and back tangent points; 7 the active
// point.
//
// The mode's data (mode-0 coefficients, mode-1 poles and coefficients, the
// Bezier path of modes 2 and 3) are derived: rebuilt on the first
// evaluation after an invalidation, never copied. Building mode 0 clamps the
// stored Po to [0.001, 0.999]; the change persists.
class t_courbe_cubik : public t_courbe {
 public:
  // create: Va 0, Po 0.5, C1 0.75, C2 0.75, Tav 1.2, Tar 1.2, PoTav 1,
  // PoTar 1, mode 0 (a flat curve).
  t_courbe_cubik(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir);
  // copie: the base copy, then the eight parameters and the mode.
  t_courbe_cubik(const t_courbe_cubik& p_source);
  ~t_courbe_cubik() override;
  // A cubic curve from one of the four kinds of the curve unit: cubic, a
  // copy; parabolic, its Va and Po; Bezier or polar spline, (Po, Va) := its
  // Creux_max. Throws std::invalid_argument for any other kind.
  static std::unique_ptr<t_courbe_cubik> convertir(const t_courbe& p_courbe);
  // Reading constructor: the payload of tag p_version at the stream's
  // position, between p_p1 and p_p2, vectdir their plan perpendicular; the
  // fields that the tag predates take their creation values.
  // Throws std::invalid_argument for non-finite end points.
  static t_lectureCourbe<t_courbe_cubik> loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                               const t_vect3& p_p2, const t_chaine8& p_version);
  // A mode-0 curve fitted to a 3D polyline: end points the polyline's ends,
  // vectdir their plan perpendicular, the top at the point farthest from
  // the chord, the shape factors from the points at the middle of each side
  // and the tangent factors from the end segments. A polyline without depth
  // gives Va 0; a factor that the polyline leaves undefined keeps its
  // creation value. Throws std::invalid_argument below two points or when
  // the ends coincide.
  static std::unique_ptr<t_courbe_cubik> createFromPoly3d(const t_polygone_3d& p_poly);

  t_type_courbe Gettype_courbe() const override { return t_type_courbe::cubik; }
  // Ids 0 and 2 move the end point to (x, y, 0) and rebuild vectdir; other
  // ids are read as (t, c) in the chord frame and moved as in the
  // non-dimensional plane, except that ids 3 to 6 then need Va <> 0 in
  // every mode. Ignored when the plan chord has no length or vectdir lies
  // along it.
  void Depl_PointControle(int id, const t_vect2& p_position) override;
  void Posi_PointControle(int id, t_vect2& p_position) const override;
  // Id 1 sets (Po, Va), Po clamped to [0, 1]; ids 3 to 6 solve their
  // parameters for the position (nothing while Va is 0, nor for ids 5 and 6
  // while C1 or C2 is 0, nor when the result would not be finite); id 7
  // sets temps_actif. Other ids and non-finite positions are ignored.
  void Depl_PointControle_adim(int id, const t_vect2& p_position) override;
  void Posi_PointControle_adim(int id, t_vect2& p_position) const override;
  int GetNbPointsControle() const override { return 7; }
  // Va, Po, C1, C2, Tav, Tar as they are.
  void ecrire_sur_disque(std::ostream& p_fichier) const override;
  // Va, Po, C1, C2, Tav, Tar; PoTav, PoTar and Mode after "11102004";
  // CourbeParametree after "02092009". In mode 2 for a tag not later than
  // "10022011" the tangents are stored times 4/3.
  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override;
  std::unique_ptr<t_courbe> get_copy() const override;
  float Creux_a(float p_t) const override;
  // Nothing to delete or split.
  void suppression_point(int p_indice) override;
  void diviser(float p_Temps) override;
  // New end points keeping the absolute depth (Va / k, vectdir * k) and the
  // orientation.
  void etirer(const t_vect3& p_point1, const t_vect3& p_point2) override;
  // The same curve run the other way: end points exchanged, Po := 1 - Po,
  // Va and vectdir negated, the front and back parameters exchanged.
  void inverser() override;
  // In mode 2 with CourbeParametree, the point of the path at path
  // parameter p_t (clamped to [0, 1]), each element taking an equal share;
  // otherwise the base's.
  t_vect3 Point_a(float p_t) const override;
  // Ids 0, 2, 1, 3, 4, 5, 6 in this order; the end points are the ends of
  // Polygone2d (Polygone2d_adim), ids 3 to 6 at their mode-0 positions
  // whatever the mode.
  void glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin, t_dessin p_dessin,
                                int p_pt_select) const override;
  void glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin, int p_pt_select) const override;
  // The base's, then the eight parameters and the mode when the source is
  // cubic.
  void recopierValeurs(const t_courbe& p_courbe) override;
  // Va := -Va.
  void SymAxis() override;
  // Po := 1 - Po, front and back parameters exchanged.
  void SymPerpAxis() override;
  // Po := 0.5, the back parameters := the front ones.
  void SetSymmetrical() override;
  // Ids 0 to 7.
  bool IsIdPointControleValide(int p_idPoint) const override;

  // Setters store and invalidate; none clamps. Non-finite values throw
  // std::invalid_argument (curve unchanged).
  float GetVa() const { return f_Va; }
  void SetVa(float p_value);
  float GetPo() const { return f_Po; }
  void SetPo(float p_value);
  float GetC1() const { return f_c1; }
  void SetC1(float p_value);
  float GetC2() const { return f_c2; }
  void SetC2(float p_value);
  float GetTav() const { return f_tav; }
  void SetTav(float p_value);
  float GetTar() const { return f_tar; }
  void SetTar(float p_value);
  float GetPoTav() const { return f_PoTav; }
  void SetPoTav(float p_value);
  float GetPoTar() const { return f_PoTar; }
  void SetPoTar(float p_value);
  // Construction mode, 0 to 3; another value gives a flat curve.
  int Mode() const { return f_mode; }
  void SetMode(int p_mode);
  // Va and Po, one invalidation.
  void set_vapo(float p_va, float p_po);
  // The eight parameters, one invalidation.
  void set_VaPoC1C2TavTarPotavPotar(float p_va, float p_po, float p_c1, float p_c2, float p_tav, float p_tar,
                                    float p_potav, float p_potar);

 private:
  struct t_parametres {
    float va, po, c1, c2, tav, tar, potav, potar;
  };
  t_parametres parametres() const;
  // Stores one parameter (finite, or std::invalid_argument) and invalidates.
  void changer(float& p_champ, float p_value, const char* p_nom);
  // Stores all eight when every one is finite and invalidates; otherwise
  // leaves the curve as it was and returns false.
  bool appliquer(const t_parametres& p);
  void deplacerAdim(int id, const t_vect2& p_position, bool p_depuisPlan);
  // Non-dimensional position of ids 1 to 6 in a mode; false (p_position
  // unchanged) for ids 5 and 6 of an unknown mode and for other ids.
  bool positionAdim(int id, int p_mode, t_vect2& p_position) const;
  std::vector<t_pointDessin> pointsDessin(const t_polygone_2d& p_poly, bool p_plan) const;
  void construireEquation() const;
  void construireMode0() const;
  void construireMode1() const;
  void construireMode2() const;
  void construireMode3() const;

  mutable t_vect5 f_Xsup{};
  mutable t_vect7 f_cdf{};
  float f_Va = 0.0f;
  // Mutable: building mode 0 clamps it.
  mutable float f_Po = 0.5f;
  float f_c1 = 0.75f;
  float f_c2 = 0.75f;
  float f_tav = 1.2f;
  float f_tar = 1.2f;
  mutable std::optional<t_liste_reels> f_ListeCoefs;
  mutable t_liste_vect2 f_listePoles;
  // The poles' abscissas, kept beside the coefficients.
  mutable t_liste_reels f_abscissesPoles;
  // The path of modes 2 and 3, in the non-dimensional plane from (0, 0) to
  // (1, 0).
  mutable t_bezier f_bezier;
  int f_mode = 0;
  float f_PoTav = 1.0f;
  float f_PoTar = 1.0f;
};

// Angle in degrees of the end tangent that the cubic parameters give in a
// mode, for (Tav, Va, Po, C1, PoTav) at the entry and (Tar, Va, 1 - Po, C2,
// PoTar) at the exit: modes 0 and 1 arctan(T C V / (P / 2)), mode 2
// arctan(T C V / (P PT / 2)), mode 3 arctan(T V / (PT P)). 0 for another
// mode, for abs(P) <= 1e-7, and where the quotient is undefined (0 / 0).
float angleDegresParametres(int p_mode, float T, float V, float P, float C, float PT);
