#pragma once
// The Coons mould surface: one bilinearly blended patch per pair of
// neighbouring horizontal and vertical profiles of a Coons definition, its
// luff queries, iso-t polylines, point grids and mesh exports.
//
// A patch's side parameters are remapped by a power law so that equal steps
// of s give nearly equal steps of arc length along the left and right
// curves. Patch (band i, column j) is patch i * (V - 1) + j.
//
// Ownership: the patches borrow the definition's profiles, so the
// definition (and the shape definition whose curves it references) must
// outlive the surface's patches. Every rebuild frees and recreates the
// patches: triangle and patch pointers taken before it are invalid after.

#include "surface/patch/UnitInterfaceSurface.h"

#include <string>

class t_courbe;
class t_skeleton;

class t_patch_coons : public t_patch {
 public:
  // The four curves null.
  explicit t_patch_coons(int p_id);

  // Both store their arguments, then recompute the exponents and corners.
  void setCourbes(t_courbe* p_courbe_gauche, t_courbe* p_courbe_droite, t_courbe* p_courbe_bas,
                  t_courbe* p_courbe_haut);
  void setBorne(float p_tDebutBas, float p_tFinBas, float p_tDebutHaut, float p_tFinHaut, float p_sDebutGauche,
                float p_sFinGauche, float p_sDebutDroite, float p_sFinDroite);

  void construireCoinsContour() override;
  void construireContour() override;
  // Needs all four curves (std::logic_error otherwise).
  t_vect3 Surface(long double s, long double t) const override;
  // The same blend; the right side is remapped with the left exponent.
  t_vect3Dbl SurfaceDbl(long double s, long double t) const override;
  // t in the horizontal curves' own parameter, left exponent on both sides.
  t_vect3 surfaceSansChangement_t_de_Repere(long double s, long double t) const;
  // Unit normal by one-sided differences of 0.01, turned to z >= 0.
  t_vect3 calculNormale(float p_s, float p_t) const override;
  // Surface's points, each side curve evaluated once per row or column.
  std::vector<t_vect3> grille(int p_nS, int p_nT) const override;

  t_courbe* courbe_gauche() const { return f_courbe_gauche; }
  t_courbe* courbe_droite() const { return f_courbe_droite; }
  t_courbe* courbe_bas() const { return f_courbe_bas; }
  t_courbe* courbe_haut() const { return f_courbe_haut; }
  float tDebutBas() const { return f_tDebutBas; }
  float tFinBas() const { return f_tFinBas; }
  float sDebutGauche() const { return f_sDebutGauche; }
  float sFinGauche() const { return f_sFinGauche; }
  float coefSGauche() const { return f_coefSGauche; }
  float puissanceSGauche() const { return f_puissanceSGauche; }
  float puissanceSDroite() const { return f_puissanceSDroite; }

 private:
  void calculerCoefficients();
  void verifierCourbes() const;
  // The patch point, the right side remapped with p_puissanceDroite.
  t_vect3 evaluer(long double s, long double t, float p_puissanceDroite) const;
  // The side points: left and right at s (the right remapped with
  // p_puissanceDroite), foot and head at t.
  t_vect3 pointGauche(long double s) const;
  t_vect3 pointDroite(long double s, float p_puissanceDroite) const;
  t_vect3 pointBas(long double t) const;
  t_vect3 pointHaut(long double t) const;
  // The blend of the four side points at local (s, t).
  t_vect3 melange(long double s, long double t, const t_vect3& G, const t_vect3& D, const t_vect3& B,
                  const t_vect3& H) const;

  t_courbe* f_courbe_gauche = nullptr;  // not owned
  t_courbe* f_courbe_droite = nullptr;
  t_courbe* f_courbe_bas = nullptr;
  t_courbe* f_courbe_haut = nullptr;
  t_vect3 x00, x01, x10, x11;
  float f_tDebutBas = 0.0f, f_tFinBas = 0.0f;
  float f_tDebutHaut = 0.0f, f_tFinHaut = 0.0f;
  float f_coefTHaut = 0.0f, f_coefTBas = 0.0f;
  float f_sDebutGauche = 0.0f, f_sFinGauche = 0.0f;
  float f_sDebutDroite = 0.0f, f_sFinDroite = 0.0f;
  float f_coefSDroite = 0.0f, f_coefSGauche = 0.0f;
  float f_puissanceSGauche = 1.0f, f_puissanceSDroite = 1.0f;
};

// Exponent of the remap of a side curve over [p_debut, p_debut + p_coef]:
// ln 0.5 / ln(L50 / L) from 100 chords; 1 for a null curve, a null range,
// a curve without length or one whose first half holds all of it.
float puissanceRemapCote(const t_courbe* p_courbe, float p_debut, float p_coef);

// The parameter of the curve nearest the point: four passes of shrinking
// steps (0.1, 0.01, 0.001, 0.0001) over a shrinking range of [0, 1].
float parametreLePlusProche(const t_courbe& p_courbe, const t_vect3& p_point);

// A patch index outside the list.
class EIndicePatchCoons : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

class t_surface_coons : public t_surface_trov {
 public:
  t_surface_coons();
  ~t_surface_coons() override;

  // Slot 5: the base's rebuild, the patches, their meshes and links.
  void construireSurface() override;

  // The closed outline of the sail's edges and the indices of its corners
  // (clew, peak, head, tack, clew; from the tack to the tack when the foot
  // is a profile). The edges are the shape definition's when the sail gives
  // one, else the outer profiles.
  const t_polygone_3d& GetContour3D() override;
  t_liste_indice& Getindices_coins() override;
  // The outline and every horizontal profile as lines.
  t_elt3d_complexe* GetMaillage_skelette() override;
  // The display group of SurfaceMode: below 0 empty; 1 iso-t lines and
  // profiles; 2 the patch triangles; 3 the profiles; 4 iso-t lines pushed
  // out along their normals; 0 and above 4 the net of iso-t lines cut by
  // planes square to the luff.
  t_elt3d_complexe* GetMaillage3D() override;
  // Iso-t lines at the positions of SetProprietesVerticales; null without
  // positions.
  t_elt3d_complexe* get_maillageVerticales() override;
  // Appends the outline without the luff, the polygon not cleared.
  void remplir_Poly3D_avec_contour_sans_guindant(t_polygone_3d& p_poly3d) override;
  // Patch p_idPatch at (s, t); EIndicePatchCoons outside the patch list.
  t_vect3 Coord3D(int p_idPatch, float p_s, float p_t) override;
  t_vect3 calculNormale(int p_idPatch, float p_s, float p_t) override;
  // Nothing computed here: null.
  std::unique_ptr<t_polygone_3d_bicubic_surf> intersectionContourPlan(const t_vect3& p_u, const t_vect3& p_v,
                                                                     const t_vect3& p_A) override;
  // Luff point at height p_t in [0, 1] held by a patch of the first column;
  // otherwise s_found = idPatchFound = -1 and the point (-1, -1, -1).
  t_vect3 Surf_Pt_Guindant_a(float p_t, float& s_found, int& idPatchFound) override;
  t_bicubicSurfPoint Surf_Pt_Guindant_a(float p_t) override;
  // The point at p_long from the start, square to the luff, along its iso-s.
  t_vect3 point_aCondition_perpGu(const t_bicubicSurfPoint& p_ptDepart, float p_long) override;
  // p_nbCol iso-t polylines of about p_nbRow intervals; p_nbRow returns the
  // point count of the last one. One column lies at t = 0.
  void FillListPointSurface(int& p_nbCol, int& p_nbRow, t_liste_vect3& p_destListePoints,
                            bool p_progressif) override;
  // Tab-separated nodes of every patch triangle, margins included.
  void ExportSurfaceTriangle(const std::string& p_filename) override;
  // The same as a point zone text with triangles numbered from 1.
  void ExportSurfaceTriangle2(const std::string& p_filename) override;

  // The patches only, with the mould corners.
  void construirePatchs();
  // Mesh of every patch with its margins, then the links.
  void genererMaillagesPatchs();
  // The polyline of global chordwise parameter t from foot to head, n
  // intervals over the height; p_debut is the column the search starts
  // from and keeps the one found. Normals when p_normales is given.
  std::unique_ptr<t_polygone_3d> polygoneIsoT(int p_n, int& p_debut, t_liste_vect3* p_normales, float p_t);
  // The point of the start's iso-s at distance p_distance from it.
  t_vect3 pointADistanceIsoS(const t_bicubicSurfPoint& p_depart, float p_distance);

  // Computed on first use, once per surface.
  const t_liste_reels& GetrepartitionHorizontale();
  const t_liste_reels& GetrepartitionHorizontaleReg();
  const t_liste_reels& GetrepartitionVerticale();

  t_patch_coons& GetPatchCoons(int p_index) const;
  // std::logic_error when the definition is not a Coons one.
  t_definition_surface_coons& GetDefinition_coons() const;
  const t_vect3& AmMoule() const { return f_AmMoule; }
  const t_vect3& EcMoule() const { return f_EcMoule; }
  const t_vect3& DrMoule() const { return f_DrMoule; }
  const t_vect3& CoMoule() const { return f_CoMoule; }

 private:
  void calculerRepartitions();
  void viderPatchs();
  // The shape definition of the definition's sail, null when there is none.
  t_skeleton* skeleton() const;
  bool profileBasEnDessousBordure() const;
  void construireContour3D();
  // The curve's points at k / p_n in the walk's order, without the walk's
  // first point unless p_premier, without its last unless p_dernier; with
  // p_projeter each laid on the surface along the curve's depth direction,
  // dropped when it misses.
  void ajouterPointsCourbe(t_polygone_3d& p_poly, const t_courbe& p_courbe, bool p_avant, int p_n, bool p_projeter,
                           bool p_premier, bool p_dernier);
  void construireMaillageSkelette();
  void construireMaillage3D();
  std::unique_ptr<t_3dFilaire> construireMaillageCoupes();
  std::unique_ptr<t_3dFilaire> construireMaillageLignes();
  std::unique_ptr<t_3dFilaire> construireMaillagePatchs();
  std::unique_ptr<t_3dFilaire> construireMaillageProfils();
  std::unique_ptr<t_3dFilaire> construireMaillageNormales();
  void construireMaillageVerticales();
  // Every cached display and the outline are stale after the patches change.
  void invaliderCaches();
  // Every patch triangle with its margins, as closed three-node lines.
  std::unique_ptr<t_3dFilaire> maillageExport();

  std::unique_ptr<t_elt3d_complexe> f_skelette;
  std::unique_ptr<t_polygone_3d> f_contour_3D;
  bool f_contour3D_is_Ok = false;
  bool f_skelette_is_Ok = false;
  t_liste_reels f_repartitionHorizontale;
  t_liste_reels f_repartitionHorizontaleReg;
  t_liste_reels f_repartitionVerticale;
  bool f_repartitionIsOk = false;
  int f_n = 50;
  int f_nt = 10;
  int f_ns = 10;
};

// Side factor of the luff and leech margins for band p_i of the net whose
// middle band is p_m: 1 in the middle, 0.25 at the foot and head; 1 for a
// single band.
float facteurCoteBande(int p_i, float p_m);
