#pragma once
// Plane splines: the abstract t_Spline, the polar profile spline T_Spolaire
// and the owned list T_ListeSpline.
//
// A polar spline models a sail's section profile against its chord: the
// first and last fitted points fix the chord, every point becomes a pole
// (t, c) with t the position along the chord (0 at the start, 1 at the end)
// and c the offset from it in chord lengths, positive on the left of the
// chord direction; a one-dimensional smoothing thin-plate spline (kernel
// s ln s of the squared distance, plus a linear term) through the poles gives
// the offset at every chord position. Coordinates are floats, x to the
// right, y up.
//
// Validity: EstOk tells whether the spline describes a measurable profile.
// It is false for an empty spline, for a fit whose chord has no length (one
// point, or first and last points that coincide), for poles that are not
// finite, and for a smoothing system that cannot be inverted. Such a spline
// still evaluates (to its chord, never to NaN) so that it can be drawn, but
// every measure (SortirValeur, SortirValeurPrecise) reports failure.

#include "geometry/vectors/Kv_decla.h"
#include "geometry/polylines/kv_polygones2d.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

// Abstract plane spline. Derived classes implement the virtual operations,
// declared here in their fixed order; the measures and sampling built on
// them live in this base. Copies go through GetCopie (polymorphic).
class t_Spline {
 public:
  t_Spline() = default;
  virtual ~t_Spline() = default;

  // Chord length: here 0 below one pole, otherwise the distance between the
  // first and the last control point.
  virtual float GetLc() const;
  // The spline can be evaluated as a profile (see the unit comment).
  virtual bool EstOk() const = 0;
  // Fits the spline to the points.
  virtual void RemplirAvec(const t_liste_vect2& p_listePoints) = 0;
  // Point at parameter p_t (0 = start, 1 = end).
  virtual t_vect2 Point_a(float p_t) const = 0;
  // Forgets the fit.
  virtual void vider() = 0;
  // Control point idPoint as a plane point.
  virtual t_vect2 ListePoints(int idPoint) const = 0;
  // Number of control points.
  virtual int nbPoles() const = 0;
  // New copy of the same class.
  virtual std::unique_ptr<t_Spline> GetCopie() const = 0;
  // Depth (offset) of the curve at p_t.
  virtual float Creux_a_t(float p_t) const = 0;
  // Copies the state of a spline of the same class; another class is
  // ignored.
  virtual void TransfererFrom(const t_Spline& p_source) = 0;

  // Measures the spline as a section profile through 101 samples
  // (t_polygone_2d::MesurerProfil); none when EstOk is false or when the
  // sampled profile cannot be measured.
  std::optional<t_mesuresProfil> Mesurer() const;
  // The same into seven outputs; false, outputs untouched, without measures.
  bool SortirValeur(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back, float& p_Entry,
                    float& p_Exit, float& p_camber50) const;
  // p_nbPoints points Point_a(k / (p_nbPoints - 1)). Throws
  // std::invalid_argument below two points.
  t_polygone_2d PolyCourbe(int p_nbPoints) const;
  // The curve as 100 points in the minimal DXF polyline of t_liste_vect2
  // (same errors), replacing the file safely.
  void EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier) const;
  // Developed length: the curve as 30 chords from Point_a(0) to Point_a(1);
  // 0 when EstOk is false.
  float GetLDev() const;

 protected:
  t_Spline(const t_Spline&) = default;
  t_Spline& operator=(const t_Spline&) = default;
};

// Polar profile spline. Copying copies the chord, the poles (one t_vect2
// each) and the coefficients (n + 2 floats for n poles). The coefficients are
// computed lazily, on the first evaluation after a change, by inverting the
// (n + 2)-square smoothing system through the matrix library; evaluations
// then cost one pass over the poles. Because of that cache, a spline is not
// safe to read from two threads at once.
class T_Spolaire : public t_Spline {
 public:
  // create: no poles, no coefficients, chord (0, 0) to (0, 0).
  T_Spolaire() = default;
  // copie
  T_Spolaire(const T_Spolaire& p_source) = default;
  T_Spolaire(T_Spolaire&&) noexcept = default;
  // Same as TransfererFrom.
  T_Spolaire& operator=(const T_Spolaire& p_source);
  T_Spolaire& operator=(T_Spolaire&&) noexcept = default;
  ~T_Spolaire() override = default;

  // Distance from f_PDebut to f_PFin.
  float GetLc() const override;
  bool EstOk() const override;
  // No points: vider. Otherwise the first and last points become the chord
  // and every point a pole: (0, 0), the interior points in order, (1, 0).
  // A chord without length keeps the single pole (0, 0) (see EstOk).
  void RemplirAvec(const t_liste_vect2& p_listePoints) override;
  // f_PDebut + t (f_PFin - f_PDebut) + c(t) f_vectDir, then y scaled and
  // shifted by Fact0ffsetPoint_a. t is not limited to 0..1.
  t_vect2 Point_a(float p_t) const override;
  // Frees the poles; the chord ends and the coefficients stay.
  void vider() override;
  // Pole idPoint in the plane, without the y factor and offset; (0, 0)
  // without poles. Throws std::out_of_range outside the poles.
  t_vect2 ListePoints(int idPoint) const override;
  // -1 when there is no pole list.
  int nbPoles() const override;
  std::unique_ptr<t_Spline> GetCopie() const override;
  float Creux_a_t(float p_t) const override;
  void TransfererFrom(const t_Spline& p_source) override;

  void Get_PDebutPFin(t_vect2& p_PDebut, t_vect2& p_PFin) const;
  // Offset c(p_t) in chord lengths; 0 without poles.
  float Creux_a(float p_t) const;
  // Empties p_poly (its virtual vider) and appends p_nbPoints points of the
  // curve. Throws std::invalid_argument below two points.
  void FillPolyCourbe(int p_nbPoints, t_liste_vect2& p_poly) const;
  // Measures the spline itself (t_mesuresProfil, camber50 = c(0.5)) over
  // 1001 positions; none when EstOk is false or a measure is not finite.
  std::optional<t_mesuresProfil> MesurerPrecisement() const;
  // The same into seven outputs; false, outputs untouched, without measures.
  bool SortirValeurPrecise(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back, float& p_Entry,
                           float& p_Exit, float& p_camber50) const;
  // Appends the pole (t, c) as it is, without recomputing: it enters the
  // curve only after something else makes the coefficients stale.
  void AjoutPoleTemporaire(const t_vect2& p_pole);

  // Smoothing factor on the system's diagonal (0: the curve passes through
  // the poles). Setting it makes the coefficients stale. Throws
  // std::invalid_argument for a value that is not finite.
  float RhoSpline() const { return f_RhoSpline; }
  void SetRhoSpline(float p_rho);
  // Factor ([0]) and offset ([1]) applied to the y of every Point_a.
  t_vect2 Fact0ffsetPoint_a() const { return f_Fact0ffsetPoint_a; }
  void SetFact0ffsetPoint_a(const t_vect2& p_factOffset) { f_Fact0ffsetPoint_a = p_factOffset; }
  // Stored and copied only; setting it makes the coefficients stale.
  bool ModeAutoScale() const { return f_modeAutoScale; }
  void SetModeAutoScale(bool p_mode);

 private:
  // Builds and inverts the smoothing system; sets f_equation_calcule.
  void calculerCoefficients() const;
  bool cordeDefinie() const;

  t_vect2 f_PDebut;
  t_vect2 f_PFin;
  t_vect2 f_vectDir;  // chord turned by +90 degrees, chord-long
  mutable bool f_equation_calcule = false;
  // n kernel weights, then the constant term, then the slope.
  mutable std::optional<t_liste_reels> f_ListeCoefs;
  std::optional<t_liste_vect2> f_listePoles;  // (t, c)
  float f_RhoSpline = 0.0f;
  t_vect2 f_Fact0ffsetPoint_a{1.0f, 0.0f};
  bool f_modeAutoScale = false;
  float f_modeAutoScaleValue = 1.0f;
  // The last computed system was inverted and gave finite coefficients.
  mutable bool f_coefsValides = false;
};

// Owned list of splines of any class. Copying copies each spline through
// its GetCopie.
class T_ListeSpline {
 public:
  T_ListeSpline() = default;
  // copie
  T_ListeSpline(const T_ListeSpline& p_source);
  T_ListeSpline(T_ListeSpline&&) noexcept = default;
  T_ListeSpline& operator=(const T_ListeSpline& p_source);
  T_ListeSpline& operator=(T_ListeSpline&&) noexcept = default;
  ~T_ListeSpline() { Vider(); }

  int Count() const { return static_cast<int>(f_splines.size()); }
  // Spline i, still owned by the list. Throws std::out_of_range.
  t_Spline& GET_element(int i);
  const t_Spline& GET_element(int i) const;
  // Replaces spline i (the old one is freed), or appends past the end.
  // Throws std::invalid_argument for a null spline, std::out_of_range for a
  // negative index.
  void SET_element(int i, std::unique_ptr<t_Spline> p_spline);
  // Appends; the list takes ownership. Throws std::invalid_argument on null.
  void Ajouter(std::unique_ptr<t_Spline> p_spline);
  // Frees and removes spline p_indice; an index outside the list is ignored.
  void SupprimeElement(int p_indice);
  // Frees every spline, last first.
  void Vider();

 private:
  std::vector<std::unique_ptr<t_Spline>> f_splines;
};
