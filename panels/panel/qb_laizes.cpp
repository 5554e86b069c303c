#include "panels/panel/qb_laizes.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/view/QBEditeur2d.h"
#include "platform/files/Codepage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

bool estAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool estTipeInterne(std::int32_t p_tipe) {
  return p_tipe == kTipeTrace || p_tipe == kTipeMarque || p_tipe == kTipeMarque2 || p_tipe == kTipeDecoupe;
}

bool estTipeTrace(std::int32_t p_tipe) { return p_tipe == kTipeTrace || p_tipe == kTipeArcTrace; }

bool estT1M1(const t_pointKov& p) { return p.Tipe == kTipeContour && p.Mode == kModeSimple; }

}  // namespace

t_texte_court::t_texte_court(std::string_view p_texte) {
  if (estAscii(p_texte)) {
    f_texte = p_texte.substr(0, kLongueurMax);
    return;
  }
  std::string ansi = utf8ToWindows1252(p_texte);
  if (ansi.size() > kLongueurMax) ansi.resize(kLongueurMax);
  f_texte = windows1252ToUtf8(ansi);
}

bool estTipeContour(std::int32_t p_tipe) {
  return p_tipe == kTipeContour || p_tipe == kTipeContour2 || p_tipe == kTipeArcContour;
}

// ---------------------------------------------------------------------------
// Construction and copies

t_ImageBase::t_ImageBase(const t_ImageBase& p_source)
    : ListeValeurs(p_source),
      f_Ldev(p_source.GetLdev()),
      f_points_coutures(p_source.f_points_coutures),
      f_origine_RepVoile(p_source.f_origine_RepVoile),
      f_angle_RepVoile(p_source.f_angle_RepVoile),
      f_identificateur(p_source.f_identificateur),
      f_numero(p_source.f_numero),
      f_idDroitFil1(p_source.f_idDroitFil1),
      f_idDroitFil2(p_source.f_idDroitFil2),
      f_idDroitFil3(p_source.f_idDroitFil3),
      f_idDroitFil4(p_source.f_idDroitFil4),
      f_OffsetAngleDroitFil(p_source.f_OffsetAngleDroitFil),
      f_prefixe(p_source.f_prefixe),
      f_suffixe(p_source.f_suffixe),
      f_quantite(p_source.f_quantite),
      f_matiere(p_source.f_matiere),
      f_indicePosMarquage(p_source.f_indicePosMarquage),
      f_indiceDirMarquage(p_source.f_indiceDirMarquage),
      f_MarquageOk(p_source.f_MarquageOk),
      f_indicePosMarquage2(p_source.f_indicePosMarquage2),
      f_indiceDirMarquage2(p_source.f_indiceDirMarquage2),
      f_Marquage2Ok(p_source.f_Marquage2Ok),
      f_IsPatch(p_source.f_IsPatch),
      f_PanneauZoneRefendue(p_source.f_PanneauZoneRefendue),
      f_RefZoneRefendue(p_source.f_RefZoneRefendue),
      f_DoubleRecouLongueur(p_source.f_DoubleRecouLongueur),
      f_DoubleRecouLargeur(p_source.f_DoubleRecouLargeur),
      f_unite(p_source.f_unite),
      f_NpointsContour(p_source.f_NpointsContour),
      f_NpointsInterne(p_source.f_NpointsInterne),
      f_liste_ecriture(p_source.f_liste_ecriture) {}

void t_ImageBase::Transferer(const t_ImageBase& p_source) {
  if (&p_source == this) return;
  items_ = p_source.items_;
  copierPlacementEtNoms(p_source);
  f_ftype = p_source.f_ftype;
  f_aff_num = p_source.f_aff_num;
  f_aff_pts = p_source.f_aff_pts;
  f_quantite = p_source.f_quantite;
  f_matiere = p_source.f_matiere;
  f_idDroitFil1 = p_source.f_idDroitFil1;
  f_idDroitFil2 = p_source.f_idDroitFil2;
  f_idDroitFil3 = p_source.f_idDroitFil3;
  f_idDroitFil4 = p_source.f_idDroitFil4;
  f_OffsetAngleDroitFil = p_source.f_OffsetAngleDroitFil;
  f_indicePosMarquage = p_source.f_indicePosMarquage;
  f_indiceDirMarquage = p_source.f_indiceDirMarquage;
  f_MarquageOk = p_source.f_MarquageOk;
  f_indicePosMarquage2 = p_source.f_indicePosMarquage2;
  f_indiceDirMarquage2 = p_source.f_indiceDirMarquage2;
  f_Marquage2Ok = p_source.f_Marquage2Ok;
  f_liste_ecriture = p_source.f_liste_ecriture;
  f_Surface = 0.0f;
  f_surface_ok = false;
  f_Ldev_ok = false;
}

void t_ImageBase::Transforme(const t_ImageBase& p_source, float p_Vx, float p_Vy, float, float, float) {
  std::vector<t_pointKov> points = p_source.items_;
  for (t_pointKov& p : points) {
    p.X += p_Vx;
    p.Y += p_Vy;
  }
  items_ = std::move(points);
  copierPlacementEtNoms(p_source);
  f_Surface = 0.0f;
  f_surface_ok = false;
}

void t_ImageBase::copierPlacementEtNoms(const t_ImageBase& p_source) {
  f_unite = p_source.f_unite;
  f_NpointsContour = p_source.f_NpointsContour;
  f_NpointsInterne = p_source.f_NpointsInterne;
  f_origine_RepVoile = p_source.f_origine_RepVoile;
  f_angle_RepVoile = p_source.f_angle_RepVoile;
  f_points_coutures = p_source.f_points_coutures;
  f_identificateur = p_source.f_identificateur;
  f_numero = p_source.f_numero;
  f_prefixe = p_source.f_prefixe;
  f_suffixe = p_source.f_suffixe;
  f_racine = p_source.f_racine;
}

void t_ImageBase::initialise() {
  Ajoute(kTipeContour, kModeSimple, 0, 1);
  Ajoute(kTipeContour, kModeSimple, 1, -0.5f);
  Ajoute(kTipeContour, kModeSimple, -1, -0.5f);
  InitDessin();
}

// ---------------------------------------------------------------------------
// Points

t_vect2 t_ImageBase::get_XY(int p_indice) const { return XY(p_indice); }

t_pointKov pointKov(std::int32_t p_tipe, std::int32_t p_mode, float p_x, float p_y) {
  t_pointKov p;
  p.X = p_x;
  p.Y = p_y;
  p.Tipe = p_tipe;
  p.Mode = p_mode;
  p.Couleur = kCouleurLigneDefaut;
  return p;
}

void t_ImageBase::Ajoute(std::int32_t p_tipe, std::int32_t p_mode, float p_x, float p_y) {
  items_.push_back(pointKov(p_tipe, p_mode, p_x, p_y));
}

void t_ImageBase::AjouteDetaille(std::int32_t p_tipe, std::int32_t p_mode, float p_x, float p_y,
                                 const std::string& p_layerIdent, const std::string& p_ElemIdent, float p_width,
                                 float p_densiteAv, float p_densiteAp, const t_coulRGB& p_couleur) {
  items_.push_back({p_x, p_y, p_tipe, p_mode, p_layerIdent, p_ElemIdent, p_width, p_densiteAv, p_densiteAp,
                    p_couleur});
}

void t_ImageBase::Insere(int i, t_pointKov p_point) {
  if (i != Count()) verifier(i);
  items_.insert(items_.begin() + i, std::move(p_point));
}

void t_ImageBase::inverse(int i, bool p_sens_avant) {
  const int j = p_sens_avant ? i + 1 : i - 1;
  verifier(i);
  verifier(j);
  std::swap(items_[static_cast<std::size_t>(i)], items_[static_cast<std::size_t>(j)]);
}

void t_ImageBase::Supprimer_Pt_Select() {
  const int n = f_ind_pt_select.Count();
  if (Count() - n < 3) return;
  std::vector<std::int32_t> indices(f_ind_pt_select.begin(), f_ind_pt_select.end());
  std::vector<t_pointKov> points = items_;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    const std::int32_t a = indices[k];
    if (a < 0 || a >= static_cast<int>(points.size())) kv_detail::erreurIndice(a, static_cast<int>(points.size()));
    for (std::size_t l = k + 1; l < indices.size(); ++l) {
      if (indices[l] > a) --indices[l];
    }
    points.erase(points.begin() + a);
  }
  items_ = std::move(points);
  f_ind_pt_select.vider();
}

void t_ImageBase::verifierPointsFinis() const {
  for (const t_pointKov& p : items_) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
      throw std::invalid_argument("A point of the panel has a coordinate that is not a finite number");
    }
  }
}

// ---------------------------------------------------------------------------
// Caches and code repair

float t_ImageBase::GetSurface() const {
  if (!f_surface_ok) {
    f_Surface = CalcSurface();
    f_surface_ok = true;
  }
  return f_Surface;
}

float t_ImageBase::GetLdev() const {
  if (!f_Ldev_ok) {
    f_Ldev = 0.0f;
    f_Ldev_ok = true;
  }
  return f_Ldev;
}

void t_ImageBase::Verifi() {
  // The passes again until they change nothing: one repair can make a case
  // for an earlier pass (a lone trace point turned into a line end right
  // after another end), which the next read of a saved panel would repair
  // otherwise. Codes only move towards plain traces, so this ends soon.
  std::vector<std::pair<std::int32_t, std::int32_t>> avant;
  for (std::size_t tour = 0; tour <= items_.size() + 2; ++tour) {
    avant.clear();
    for (const t_pointKov& q : items_) avant.emplace_back(q.Tipe, q.Mode);
    reparerCodes();
    if (std::equal(avant.begin(), avant.end(), items_.begin(),
                   [](const auto& c, const t_pointKov& q) { return c.first == q.Tipe && c.second == q.Mode; })) {
      break;
    }
  }
  compterPoints();
}

void t_ImageBase::reparerCodes() {
  const int n = Count();
  if (n == 0) return;
  auto& p = items_;
  const auto at = [&](int i) -> t_pointKov& { return p[static_cast<std::size_t>(i)]; };
  for (int i = 0; i < n - 1; ++i) {
    if (at(i).Mode == kModeFinLigne && at(i).Tipe == kTipeContour) at(i).Mode = kModeSimple;
  }
  for (int i = 0; i < n - 1; ++i) {
    if (at(i).Mode == kModeDebutArc && at(i + 1).Tipe != kTipeArcContour) at(i).Mode = kModeSimple;
  }
  if (at(n - 1).Mode == kModeDebutArc) at(n - 1).Mode = kModeSimple;
  // Arc points of the outline, then of the traces: the point before one
  // starts the arc, the arc point itself goes on plainly. An arc point
  // with no point of its own line before it (first, or after a cut, a mark
  // or another kind of line) becomes a vertex of its line: made an arc
  // start, that other point would lose its own code (a cut its end, and
  // the cut would run on into the trace on the next read), and a mark in
  // its place would leave the outline a point short.
  const auto reparerArcs = [&](std::int32_t p_tipeArc) {
    const bool contour = p_tipeArc == kTipeArcContour;
    const auto deSaLigne = [&](std::int32_t t) { return contour ? estTipeContour(t) : estTipeTrace(t); };
    const std::int32_t sommet = contour ? kTipeContour : kTipeTrace;
    if (at(0).Tipe == p_tipeArc) at(0).Tipe = sommet;
    for (int i = 1; i < n; ++i) {
      if (at(i).Tipe == p_tipeArc && !deSaLigne(at(i - 1).Tipe)) at(i).Tipe = sommet;
    }
    for (int i = 1; i < n; ++i) {
      if (at(i).Tipe == p_tipeArc && at(i - 1).Mode != kModeDebutArc) at(i - 1).Mode = kModeDebutArc;
    }
    for (int i = 1; i < n; ++i) {
      if (at(i).Tipe == p_tipeArc) at(i).Mode = kModeSimple;
    }
  };
  reparerArcs(kTipeArcContour);
  reparerArcs(kTipeArcTrace);
  // A trace ends on a vertex.
  for (int i = 0; i < n - 1; ++i) {
    if (estTipeTrace(at(i).Tipe) && !estTipeTrace(at(i + 1).Tipe)) {
      at(i).Tipe = kTipeTrace;
      at(i).Mode = kModeFinLigne;
    }
  }
  // A trace end followed by a lone trace point: the two are one trace. Cuts
  // and marks are left as they are (a cut end made a trace vertex would
  // turn the whole cut into a trace, or a trace into a cut, where a file
  // keeps a line's kind by its last point).
  for (int i = 0; i < n - 1; ++i) {
    if (at(i).Mode == kModeFinLigne && at(i + 1).Mode == kModeFinLigne && estTipeTrace(at(i).Tipe) &&
        estTipeTrace(at(i + 1).Tipe)) {
      at(i).Tipe = kTipeTrace;
      at(i).Mode = kModeSimple;
    }
  }
  if (estTipeTrace(at(n - 1).Tipe)) {
    at(n - 1).Tipe = kTipeTrace;
    at(n - 1).Mode = kModeFinLigne;
  }
}

void t_ImageBase::compterPoints() {
  const auto& p = items_;
  f_NpointsContour = static_cast<std::int32_t>(std::count_if(p.begin(), p.end(), [](const t_pointKov& q) {
    return q.Tipe == kTipeContour || q.Tipe == kTipeContour2;
  }));
  f_NpointsInterne = static_cast<std::int32_t>(
      std::count_if(p.begin(), p.end(), [](const t_pointKov& q) { return estTipeInterne(q.Tipe); }));
}

// ---------------------------------------------------------------------------
// Outline runs

int t_ImageBase::DerPtContour() const {
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    if (i == n - 1 || (estContour(i) && !estContour(i + 1))) return i;
  }
  return 0;
}

int t_ImageBase::finRunContour(int i1) const {
  if (!estContour(i1)) return -1;
  int j = i1;
  while (j + 1 < Count() && estContour(j + 1)) ++j;
  return j;
}

t_polygone_2d t_ImageBase::GetPolyContourType1Mode1(t_liste_indice* p_liste_indice_corresp) const {
  t_polygone_2d poly;
  int i = 0;
  while (i < Count() && estT1M1(items_[static_cast<std::size_t>(i)])) {
    poly.Ajouter(XY(i));
    if (p_liste_indice_corresp != nullptr) p_liste_indice_corresp->ajouter(i);
    ++i;
  }
  if (i > 0) {
    poly.Ajouter(XY(0));
    if (p_liste_indice_corresp != nullptr) p_liste_indice_corresp->ajouter(0);
  }
  return poly;
}

int t_ImageBase::GetIdPtContourPrecedent(int p_idPt) const {
  verifier(p_idPt);
  const int n = Count();
  for (int k = 1; k < n; ++k) {
    const int i = ((p_idPt - k) % n + n) % n;
    if (estT1M1(items_[static_cast<std::size_t>(i)])) return i;
  }
  return p_idPt;
}

int t_ImageBase::GetIdPtContourSuivant(int p_idPt) const {
  verifier(p_idPt);
  const int n = Count();
  for (int k = 1; k < n; ++k) {
    const int i = (p_idPt + k) % n;
    if (estT1M1(items_[static_cast<std::size_t>(i)])) return i;
  }
  return p_idPt;
}

// ---------------------------------------------------------------------------
// Plane transforms

void t_ImageBase::Translation(float X, float Y) {
  for (t_pointKov& p : items_) {
    p.X -= X;
    p.Y -= Y;
  }
  f_liste_ecriture.Translation(X, Y);
}

void t_ImageBase::TranslateOri(int i) {
  const t_vect2 o = XY(i);
  Translation(o.x, o.y);
}

void t_ImageBase::RotationAngle(float p_Angle) {
  const float c = std::cos(p_Angle);
  const float s = std::sin(p_Angle);
  for (t_pointKov& p : items_) {
    const float x = p.X;
    p.X = c * x + s * p.Y;
    p.Y = -s * x + c * p.Y;
  }
  f_liste_ecriture.RotationAngleRefOrigine(-p_Angle);
}

void t_ImageBase::Rotation2pts(int i1, int i2) {
  t_vect2 u = difference2d(XY(i1), XY(i2));
  if (normerVect2(u) == 0.0f) return;
  for (t_pointKov& p : items_) {
    const float x = p.X;
    p.X = x * u.x + p.Y * u.y;
    p.Y = -x * u.y + p.Y * u.x;
  }
  f_liste_ecriture.Pivote(angleVecteurs2d(u, {1, 0}));
}

void t_ImageBase::tournerPoints(const t_vect2& p_centre, float p_angle) {
  for (t_pointKov& p : items_) {
    const t_vect2 q = tournerAutourPolaire(p_centre, {p.X, p.Y}, p_angle);
    p.X = q.x;
    p.Y = q.y;
  }
}

void t_ImageBase::RotationHoriz(const t_vect2& p1, const t_vect2& p2) {
  tournerPoints(p1, angleVecteurs2d(difference2d(p1, p2), {1, 0}));
}

void t_ImageBase::Rotation3pts(const t_vect2& p1, const t_vect2& p2, const t_vect2& p3) {
  tournerPoints(p1, angleVecteurs2d(difference2d(p1, p2), difference2d(p1, p3)));
}

void t_ImageBase::SymetrieX() {
  for (t_pointKov& p : items_) p.Y = -p.Y;
}

void t_ImageBase::SymetrieY() {
  for (t_pointKov& p : items_) p.X = -p.X;
}

void t_ImageBase::SymetrieX2(float p_y) {
  for (t_pointKov& p : items_) p.Y = p_y - (p.Y - p_y);
}

void t_ImageBase::SymetrieY2(float p_x) {
  for (t_pointKov& p : items_) p.X = p_x - (p.X - p_x);
}

void t_ImageBase::ChangeEchelle(char p_Axe, float p_Coeff) {
  for (t_pointKov& p : items_) {
    if (p_Axe == 'X') {
      p.X *= p_Coeff;
    } else {
      p.Y *= p_Coeff;
    }
  }
}

// ---------------------------------------------------------------------------
// Distances and searches

float t_ImageBase::Dist2pts(int i1, int i2) const { return distance2d(XY(i1), XY(i2)); }

float t_ImageBase::dX(int i1, int i2) const { return point(i2).X - point(i1).X; }

float t_ImageBase::dY(int i1, int i2) const { return point(i2).Y - point(i1).Y; }

int t_ImageBase::PlusPresDe(const t_vect2& PointSelect) const {
  float meilleure = 1e10f;
  int indice = 0;
  for (int i = 0; i < Count(); ++i) {
    const float d = distance2dCarre(PointSelect, XY(i));
    if (d <= meilleure) {
      meilleure = d;
      indice = i;
    }
  }
  return indice;
}

int t_ImageBase::Indice_point(const t_pointKov& p_pointKov) const {
  for (int i = 0; i < Count(); ++i) {
    if (egaliteTolerante2d(XY(i), {p_pointKov.X, p_pointKov.Y}, 0.00001f)) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Centre, frames and views

t_vect2 t_ImageBase::Getcentre() const {
  long double sx = 0;
  long double sy = 0;
  int n = 0;
  const int der = DerPtContour();
  for (int i = 0; i < Count() && i <= der; ++i) {
    if (!estContour(i)) continue;
    sx += point(i).X;
    sy += point(i).Y;
    ++n;
  }
  if (n == 0) return {0, 0};
  return {static_cast<float>(sx / n), static_cast<float>(sy / n)};
}

void t_ImageBase::InitCadre(float& MinX, float& MaxX, float& MinY, float& MaxY) const {
  MinX = 1e10f;
  MinY = 1e10f;
  MaxX = -1e10f;
  MaxY = -1e10f;
  for (const t_pointKov& p : items_) {
    MinX = std::min(MinX, p.X);
    MaxX = std::max(MaxX, p.X);
    MinY = std::min(MinY, p.Y);
    MaxY = std::max(MaxY, p.Y);
  }
}

t_cadre t_ImageBase::Getcadre() const {
  t_cadre c;
  InitCadre(c.minX, c.MaxX, c.minY, c.MaxY);
  c.hauteur = c.MaxY - c.minY;
  c.largeur = c.MaxX - c.minX;
  return c;
}

void t_ImageBase::InitCadreVue() {
  float minX = 0;
  float maxX = 0;
  float minY = 0;
  float maxY = 0;
  InitCadre(minX, maxX, minY, maxY);
  const float cx = (minX + maxX) / 2;
  const float cy = (minY + maxY) / 2;
  const float demiL = (maxX - minX) / 2 * 1.1f;
  const float demiH = (maxY - minY) / 2 * 1.1f;
  if (f_editeur == nullptr || f_editeur->vue() == nullptr) return;
  t_vue_QB& vue = *f_editeur->vue();
  vue.SetminCadreX(cx - demiL);
  vue.SetmaxCadreX(cx + demiL);
  vue.SetminCadreY(cy - demiH);
  vue.SetmaxCadreY(cy + demiH);
  vue.definir_vue();
  vue.ajouter_vue();
}

t_vect2 t_ImageBase::RepereLaizeToRepereVoile(const t_vect2& p_point) const {
  return somme2d(rotation2d(p_point, f_angle_RepVoile), f_origine_RepVoile);
}

t_vect2 t_ImageBase::RepereVoileToRepereLaize(const t_vect2& p_point) const {
  return rotation2d(difference2d(f_origine_RepVoile, p_point), -f_angle_RepVoile);
}

void t_ImageBase::PasseBezierDuRepereLaizeAuRepereVoile(t_bezier& p_bezier) const {
  for (int i = 0; i < p_bezier.Count(); ++i) {
    t_element_bezier& e = *p_bezier.GET_element(i);
    for (int k : {0, 1, 2, 3}) {
      if (e.Segment() && (k == 1 || k == 2)) continue;
      e.SetPoint(k, RepereLaizeToRepereVoile(e.GetPoint(k)));
    }
  }
  p_bezier.invalider();
}

// ---------------------------------------------------------------------------
// Hooks without behaviour in the base panel

void t_ImageBase::AjoutNumero(const std::string&, const t_Numeros&, const t_vect2&, const t_vect2&, bool, bool,
                              bool) {}
void t_ImageBase::Dessiner(t_vue_QB&) {}
void t_ImageBase::Dessiner_contour(t_vue_QB&) {}
void t_ImageBase::Dessiner_marquages_internes(t_vue_QB&) {}
void t_ImageBase::Dessiner_decoupes_internes(t_vue_QB&) {}
void t_ImageBase::Dessiner_traces_internes(t_vue_QB&) {}
void t_ImageBase::Dessiner_numeros(t_vue_QB&) {}
void t_ImageBase::Dessiner_Points(t_vue_QB&) {}
