#include "geometry/splines/UnitSpline.h"

#include "geometry/vectors/VectorMath.h"
#include "platform/system/MatrixLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

constexpr int kEchantillonsMesure = 101;
constexpr int kPasMesurePrecise = 1000;
constexpr int kCordesLongueur = 30;
constexpr int kPointsDxf = 100;
// Systems up to this size (30 poles) are inverted, larger ones solved.
constexpr int kSystemeInverse = 32;

// k / n computed in extended precision, rounded to a float.
float parametre(int k, int n) { return static_cast<float>(ext(k) / n); }

// s ln s of the squared distance s, rounded to a float. The logarithm runs in
// double rather than long double: rounded to float the results are the same
// (no difference over millions of samples, kernel and pole sums alike), and
// the x87 logarithm would triple the cost of a refit.
float noyau(float s) { return static_cast<float>(double(s) * std::log(double(s))); }

// One pole's term a s ln s, same precision as noyau.
double terme(float a, float s) { return double(a) * s * std::log(double(s)); }

float carre(float a, float b) {
  const ext d = ext(a) - b;
  return static_cast<float>(d * d);
}

void exigerDeuxPoints(int p_nbPoints, const char* operation) {
  if (p_nbPoints < 2) {
    throw std::invalid_argument(std::string(operation) + " needs at least two points, not " +
                                std::to_string(p_nbPoints));
  }
}

void verifierSpline(int i, int count) {
  if (i < 0 || i >= count) {
    throw std::out_of_range("T_ListeSpline: spline " + std::to_string(i) + " outside a list of " +
                            std::to_string(count));
  }
}

std::unique_ptr<t_Spline> nonNulle(std::unique_ptr<t_Spline> p_spline) {
  if (!p_spline) throw std::invalid_argument("T_ListeSpline: a null spline cannot be added");
  return p_spline;
}

}  // namespace

// ---------------------------------------------------------------------------
// t_Spline

float t_Spline::GetLc() const {
  if (nbPoles() < 1) return 0.0f;
  return distance2d(ListePoints(0), ListePoints(nbPoles() - 1));
}

std::optional<t_mesuresProfil> t_Spline::Mesurer() const {
  if (!EstOk()) return std::nullopt;
  return PolyCourbe(kEchantillonsMesure).MesurerProfil();
}

bool t_Spline::SortirValeur(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back, float& p_Entry,
                            float& p_Exit, float& p_camber50) const {
  const std::optional<t_mesuresProfil> m = Mesurer();
  if (m) m->sortir(p_Front, p_Draft, p_Camber, p_Back, p_Entry, p_Exit, p_camber50);
  return m.has_value();
}

t_polygone_2d t_Spline::PolyCourbe(int p_nbPoints) const {
  exigerDeuxPoints(p_nbPoints, "PolyCourbe");
  std::vector<t_vect2> points;
  points.reserve(static_cast<std::size_t>(p_nbPoints));
  for (int k = 0; k < p_nbPoints; ++k) points.push_back(Point_a(parametre(k, p_nbPoints - 1)));
  return t_polygone_2d(std::move(points));
}

void t_Spline::EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier) const {
  PolyCourbe(kPointsDxf).EcrireDansFichierDXF(p_nomFichier, false);
}

float t_Spline::GetLDev() const {
  if (!EstOk()) return 0.0f;
  // From the curve's own start: with smoothing or a y offset the first
  // control point is off the curve.
  t_vect2 precedent = Point_a(0.0f);
  float longueur = 0.0f;
  for (int i = 1; i <= kCordesLongueur; ++i) {
    const t_vect2 p = Point_a(parametre(i, kCordesLongueur));
    longueur += distance2d(precedent, p);
    precedent = p;
  }
  return longueur;
}

// ---------------------------------------------------------------------------
// T_Spolaire: state

T_Spolaire& T_Spolaire::operator=(const T_Spolaire& p_source) {
  TransfererFrom(p_source);
  return *this;
}

float T_Spolaire::GetLc() const { return distance2d(f_PDebut, f_PFin); }

bool T_Spolaire::cordeDefinie() const {
  const t_vect2 D = difference2d(f_PDebut, f_PFin);
  return fini(D) && (D.x != 0.0f || D.y != 0.0f);
}

bool T_Spolaire::EstOk() const {
  if (!f_listePoles || f_listePoles->Count() < 2 || !cordeDefinie()) return false;
  if (!f_equation_calcule) calculerCoefficients();
  return f_coefsValides;
}

void T_Spolaire::RemplirAvec(const t_liste_vect2& p_listePoints) {
  const int m = p_listePoints.Count();
  if (m == 0) {
    vider();
    return;
  }
  f_equation_calcule = false;
  f_PDebut = p_listePoints[0];
  f_PFin = p_listePoints[m - 1];
  const t_vect2 D = difference2d(f_PDebut, f_PFin);
  f_vectDir = {-D.y, D.x};
  if (f_listePoles) {
    f_listePoles->vider();
  } else {
    f_listePoles.emplace();
  }
  f_listePoles->Ajouter({0.0f, 0.0f});
  // Without a chord there is no frame to place the poles in.
  if (!cordeDefinie()) return;

  const t_vect2 N = f_vectDir;
  const bool formeGenerale = std::fabs(D.x) >= 1e-10f && std::fabs(N.y) >= 1e-10f;
  for (int i = 1; i < m - 1; ++i) {
    const ext px = ext(p_listePoints[i].x) - f_PDebut.x;
    const ext py = ext(p_listePoints[i].y) - f_PDebut.y;
    float c;
    float t;
    if (formeGenerale) {
      c = static_cast<float>((py - px * D.y / D.x) / (N.y - ext(D.y) * N.x / D.x));
      t = static_cast<float>((px - ext(c) * N.x) / D.x);
    } else {
      c = static_cast<float>(px / N.x);
      t = static_cast<float>(py / D.y);
    }
    if (!std::isfinite(c) || !std::isfinite(t)) {
      // A chord too short for the decomposition (or a point that is not
      // finite): keep only the start, which EstOk refuses.
      f_listePoles->vider();
      f_listePoles->Ajouter({0.0f, 0.0f});
      return;
    }
    f_listePoles->Ajouter({t, c});
  }
  f_listePoles->Ajouter({1.0f, 0.0f});
}

void T_Spolaire::vider() {
  f_listePoles.reset();
  f_equation_calcule = false;
}

t_vect2 T_Spolaire::ListePoints(int idPoint) const {
  if (!f_listePoles) return {0.0f, 0.0f};
  const t_vect2 pole = f_listePoles->GET_element(idPoint);
  const t_vect2 D = difference2d(f_PDebut, f_PFin);
  const ext t = pole.x;
  const ext c = pole.y;
  return {static_cast<float>(f_PDebut.x + t * D.x - c * D.y), static_cast<float>(f_PDebut.y + t * D.y + c * D.x)};
}

int T_Spolaire::nbPoles() const { return f_listePoles ? f_listePoles->Count() : -1; }

std::unique_ptr<t_Spline> T_Spolaire::GetCopie() const { return std::make_unique<T_Spolaire>(*this); }

void T_Spolaire::TransfererFrom(const t_Spline& p_source) {
  const auto* source = dynamic_cast<const T_Spolaire*>(&p_source);
  if (source == nullptr || source == this) return;
  f_PDebut = source->f_PDebut;
  f_PFin = source->f_PFin;
  f_vectDir = source->f_vectDir;
  f_modeAutoScale = source->f_modeAutoScale;
  f_modeAutoScaleValue = source->f_modeAutoScaleValue;
  f_RhoSpline = source->f_RhoSpline;
  f_Fact0ffsetPoint_a = source->f_Fact0ffsetPoint_a;
  f_listePoles = source->f_listePoles;
  f_ListeCoefs = source->f_ListeCoefs;
  f_coefsValides = source->f_coefsValides;
  f_equation_calcule = source->f_equation_calcule;
}

void T_Spolaire::Get_PDebutPFin(t_vect2& p_PDebut, t_vect2& p_PFin) const {
  p_PDebut = f_PDebut;
  p_PFin = f_PFin;
}

void T_Spolaire::AjoutPoleTemporaire(const t_vect2& p_pole) {
  if (!f_listePoles) f_listePoles.emplace();
  f_listePoles->Ajouter(p_pole);
}

void T_Spolaire::SetRhoSpline(float p_rho) {
  if (!std::isfinite(p_rho)) throw std::invalid_argument("RhoSpline must be a finite number");
  f_RhoSpline = p_rho;
  f_equation_calcule = false;
}

void T_Spolaire::SetModeAutoScale(bool p_mode) {
  f_modeAutoScale = p_mode;
  f_equation_calcule = false;
}

// ---------------------------------------------------------------------------
// T_Spolaire: the smoothing system and evaluation

void T_Spolaire::calculerCoefficients() const {
  f_equation_calcule = true;
  if (!f_listePoles) {
    f_coefsValides = false;
    return;
  }
  const t_liste_vect2& poles = *f_listePoles;
  const int n = poles.Count();
  const int m = n + 2;
  const auto M = static_cast<std::size_t>(m);
  // The system in single precision, held as doubles row after row, as the
  // dense matrix stores it; the buffers serve every refit of this thread.
  thread_local std::vector<double> systeme;
  thread_local std::vector<float> secondMembre;
  systeme.assign(M * M, 0.0);
  secondMembre.assign(M, 0.0f);
  const auto a = [&](int i, int j) -> double& { return systeme[static_cast<std::size_t>(i) * M + j]; };
  for (int i = 0; i < n; ++i) {
    const float ti = poles[i].x;
    secondMembre[static_cast<std::size_t>(i)] = poles[i].y;
    a(i, i) = f_RhoSpline;
    // The kernel is symmetric, to the bit: (ti - tj)^2 = (tj - ti)^2.
    for (int j = i + 1; j < n; ++j) {
      const float s = carre(ti, poles[j].x);
      a(i, j) = a(j, i) = s >= 1e-10f ? noyau(s) : 0.0f;
    }
    a(i, n) = 1.0f;
    a(n, i) = 1.0f;
    a(i, n + 1) = ti;
    a(n + 1, i) = ti;
  }
  thread_local std::vector<float> coefs;
  coefs.assign(M, 0.0f);
  if (m <= kSystemeInverse) {
    // The inverse, from which the library judges the system's condition,
    // times the second member: each element rounded to a float and summed
    // in float, as the dense matrix multiplies and as the stored curves were
    // made. On failure every coefficient is 0: the curve is its chord.
    f_coefsValides = InvMatDbl(systeme, m, m) == 0;
    for (int i = 0; f_coefsValides && i < m; ++i) {
      float somme = 0.0f;
      for (int j = 0; j < m; ++j) somme += static_cast<float>(a(i, j)) * secondMembre[static_cast<std::size_t>(j)];
      coefs[static_cast<std::size_t>(i)] = somme;
      f_coefsValides = std::isfinite(somme);
    }
  } else {
    // A long profile: the inverse would cost three decompositions where a
    // solve costs one, and its float sums lose digits on the many close
    // poles; the solve in double, its condition estimated.
    thread_local std::vector<double> solution;
    solution.assign(secondMembre.begin(), secondMembre.end());
    f_coefsValides = ResoudreMatDbl(systeme, solution, m) == 0;
    for (int i = 0; f_coefsValides && i < m; ++i) {
      coefs[static_cast<std::size_t>(i)] = static_cast<float>(solution[static_cast<std::size_t>(i)]);
      f_coefsValides = std::isfinite(coefs[static_cast<std::size_t>(i)]);
    }
  }
  if (f_ListeCoefs) {
    f_ListeCoefs->vider();
  } else {
    f_ListeCoefs.emplace();
  }
  if (!f_coefsValides) std::fill(coefs.begin(), coefs.end(), 0.0f);
  for (const float c : coefs) f_ListeCoefs->Ajouter(c);
}

float T_Spolaire::Creux_a(float p_t) const {
  if (!f_equation_calcule) calculerCoefficients();
  if (!f_listePoles || !f_ListeCoefs || f_ListeCoefs->Count() < 2) return 0.0f;
  const t_liste_reels& a = *f_ListeCoefs;
  const t_liste_vect2& poles = *f_listePoles;
  // The coefficients were computed for k poles; a pole added since then
  // enters only at the next computation.
  const int k = a.Count() - 2;
  const int nbTermes = std::min(k, poles.Count());
  float somme = 0.0f;
  for (int i = 0; i < nbTermes; ++i) {
    const float s = carre(poles[i].x, p_t);
    if (s > 1e-10f) somme = static_cast<float>(somme + terme(a[i], s));
  }
  return static_cast<float>(ext(a[k + 1]) * p_t + a[k] + somme);
}

float T_Spolaire::Creux_a_t(float p_t) const { return Creux_a(p_t); }

t_vect2 T_Spolaire::Point_a(float p_t) const {
  const ext c = Creux_a(p_t);
  const ext t = p_t;
  const float x = static_cast<float>(f_PDebut.x + t * (ext(f_PFin.x) - f_PDebut.x) + c * f_vectDir.x);
  const float y = static_cast<float>(f_PDebut.y + t * (ext(f_PFin.y) - f_PDebut.y) + c * f_vectDir.y);
  return {x, static_cast<float>(ext(y) * f_Fact0ffsetPoint_a[0] + f_Fact0ffsetPoint_a[1])};
}

void T_Spolaire::FillPolyCourbe(int p_nbPoints, t_liste_vect2& p_poly) const {
  exigerDeuxPoints(p_nbPoints, "FillPolyCourbe");
  p_poly.vider();
  for (int k = 0; k < p_nbPoints; ++k) p_poly.Ajouter(Point_a(parametre(k, p_nbPoints - 1)));
}

std::optional<t_mesuresProfil> T_Spolaire::MesurerPrecisement() const {
  if (!EstOk()) return std::nullopt;
  t_mesuresProfil m;
  float creuxMax = 0.0f;
  for (int k = 0; k <= kPasMesurePrecise; ++k) {
    const float t = parametre(k, kPasMesurePrecise);
    const float c = std::fabs(Creux_a(t));
    if (c > creuxMax) {
      creuxMax = c;
      m.Draft = t;
    }
  }
  m.Camber = Creux_a(m.Draft);
  if (std::fabs(m.Camber) >= 1e-5f) {
    m.Front = Creux_a(m.Draft / 2.0f) / m.Camber;
    m.Back = Creux_a(m.Draft + (1.0f - m.Draft) / 2.0f) / m.Camber;
  }
  const float signe = std::fabs(m.Camber) < 1e-10f ? 1.0f : m.Camber / std::fabs(m.Camber);
  const t_vect2 debut = Point_a(0.0f);
  const t_vect2 fin = Point_a(1.0f);
  m.Entry = static_cast<float>(
      angleVecteurs2d(difference2d(debut, fin), difference2d(debut, Point_a(0.001f))) * kRadEnDeg / signe);
  m.Exit = static_cast<float>(
      angleVecteurs2d(difference2d(fin, Point_a(0.999f)), difference2d(fin, debut)) * kRadEnDeg / signe);
  m.camber50 = Creux_a(0.5f);

  if (!m.finies()) return std::nullopt;
  return m;
}

bool T_Spolaire::SortirValeurPrecise(float& p_Front, float& p_Draft, float& p_Camber, float& p_Back,
                                     float& p_Entry, float& p_Exit, float& p_camber50) const {
  const std::optional<t_mesuresProfil> m = MesurerPrecisement();
  if (m) m->sortir(p_Front, p_Draft, p_Camber, p_Back, p_Entry, p_Exit, p_camber50);
  return m.has_value();
}

// ---------------------------------------------------------------------------
// T_ListeSpline

T_ListeSpline::T_ListeSpline(const T_ListeSpline& p_source) {
  f_splines.reserve(p_source.f_splines.size());
  for (const auto& s : p_source.f_splines) f_splines.push_back(s->GetCopie());
}

T_ListeSpline& T_ListeSpline::operator=(const T_ListeSpline& p_source) {
  if (this != &p_source) {
    T_ListeSpline copie(p_source);
    f_splines.swap(copie.f_splines);
  }
  return *this;
}

t_Spline& T_ListeSpline::GET_element(int i) {
  verifierSpline(i, Count());
  return *f_splines[static_cast<std::size_t>(i)];
}

const t_Spline& T_ListeSpline::GET_element(int i) const {
  verifierSpline(i, Count());
  return *f_splines[static_cast<std::size_t>(i)];
}

void T_ListeSpline::SET_element(int i, std::unique_ptr<t_Spline> p_spline) {
  p_spline = nonNulle(std::move(p_spline));
  if (i >= Count()) {
    f_splines.push_back(std::move(p_spline));
    return;
  }
  verifierSpline(i, Count());
  f_splines[static_cast<std::size_t>(i)] = std::move(p_spline);
}

void T_ListeSpline::Ajouter(std::unique_ptr<t_Spline> p_spline) { f_splines.push_back(nonNulle(std::move(p_spline))); }

void T_ListeSpline::SupprimeElement(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) return;
  f_splines.erase(f_splines.begin() + p_indice);
}

void T_ListeSpline::Vider() {
  while (!f_splines.empty()) f_splines.pop_back();
}
