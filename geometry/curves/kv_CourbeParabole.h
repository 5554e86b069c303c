#pragma once
// The parabolic section curve: depth Va at chord position Po, made of two
// parabolas that meet with a zero slope at (Po, Va) and return to 0 at both
// ends. With Va 0 (the default) it is its chord; a Po outside (0, 1) makes
// it straight too.

#include "geometry/curves/kv_Courbe.h"
#include "geometry/curves/kv_CourbeStream.h"

#include <iosfwd>
#include <memory>

// Parabolic curve. Control points: 0 Point1 (0, 0); 1 the top (Po, Va);
// 2 Point2 (1, 0); 7 the active point (temps_actif, c(temps_actif)).
// A copy holds two more floats than the base.
class t_courbe_parabolik : public t_courbe {
 public:
  // create: Va 0, Po 0.5.
  t_courbe_parabolik(const t_vect3& p_pt1, const t_vect3& p_pt2, const t_vect3& p_vecDir);
  // copie: the base copy, then Va and Po.
  t_courbe_parabolik(const t_courbe_parabolik& p_source);
  // A parabolic curve from one of the four kinds of the curve unit:
  // parabolic, a copy; cubic, its Va and Po; Bezier or polar spline, (Po, Va)
  // := its Creux_max. Throws std::invalid_argument for any other kind.
  static std::unique_ptr<t_courbe_parabolik> convertir(const t_courbe& p_courbe);
  // Reading constructor: the payload of tag p_version at the stream's
  // position, between p_p1 and p_p2, vectdir their plan perpendicular; the
  // fields that the tag predates take their creation values.
  // Throws std::invalid_argument for non-finite end points.
  static t_lectureCourbe<t_courbe_parabolik> loadfromStream_pse(std::istream& p_stream, const t_vect3& p_p1,
                                                                   const t_vect3& p_p2, const t_chaine8& p_version);

  t_type_courbe Gettype_courbe() const override { return t_type_courbe::parabolik; }
  // Ids 0 and 2 move the end point to (x, y, 0) and rebuild vectdir; other
  // ids are read as (t, c) in the chord frame and moved as below. Ignored
  // when the plan chord has no length or vectdir lies along it.
  void Depl_PointControle(int id, const t_vect2& p_position) override;
  void Posi_PointControle(int id, t_vect2& p_position) const override;
  // Id 1: Po := t clamped to [0, 1], Va := c. Id 7: temps_actif := t.
  // Other ids, and non-finite positions, are ignored.
  void Depl_PointControle_adim(int id, const t_vect2& p_position) override;
  void Posi_PointControle_adim(int id, t_vect2& p_position) const override;
  int GetNbPointsControle() const override { return 3; }
  // Va, Po.
  void ecrire_sur_disque(std::ostream& p_fichier) const override;
  // Va, Po, and CourbeParametree after "02092009".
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
  // Va and vectdir negated.
  void inverser() override;
  // Ids 0, 1 and 2 in this order; the end points are the ends of
  // Polygone2d (Polygone2d_adim).
  void glDessinerPoints_vuePlan(const t_mat44& p_MatMiseEnPlace, int p_indice_dessin, t_dessin p_dessin,
                                int p_pt_select) const override;
  void glDessinerPoints_vuePlan_adim(int p_indice_dessin, t_dessin p_dessin, int p_pt_select) const override;
  // The base's, then Va and Po when the source is parabolic.
  void recopierValeurs(const t_courbe& p_courbe) override;
  // Va := -Va.
  void SymAxis() override;
  // Po := 1 - Po.
  void SymPerpAxis() override;
  // Po := 0.5.
  void SetSymmetrical() override;
  // Ids 0, 1, 2 and 7.
  bool IsIdPointControleValide(int p_idPoint) const override;

  // Setters store and invalidate; none clamps. Non-finite values throw
  // std::invalid_argument (curve unchanged).
  float GetVa() const { return f_Va; }
  void SetVa(float p_va);
  float GetPo() const { return f_Po; }
  void SetPo(float p_po);
  // Both, one invalidation.
  void set_vapo(float p_va, float p_po);

 private:
  float f_Va = 0.0f;
  float f_Po = 0.5f;
};
