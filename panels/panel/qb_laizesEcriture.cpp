// Single-panel writers of the flat panel: 3DP and LZE point files, the
// single-panel DXF drawing, and the native binary record.

#include "panels/panel/qb_laizes.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/dxf/kv_Dxfout.h"
#include "platform/files/Codepage.h"
#include "platform/system/Dialogs.h"
#include "platform/files/SafeSave.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr char kAvertissementFormat[] =
    "attention, le format n'est plus valide depuis le 26022003, modifs dans pointscoutures,angleRepVoile...";
constexpr std::size_t kOctetsEntete = 56;
constexpr std::size_t kOctetsPoint = 544;
constexpr std::size_t kOctetsTexte = 256;

std::string V(double x) { return formaterReelFixe(x, 6, 10); }

// ---------------------------------------------------------------------------
// Arcs of pen traces

// The half arc from p_debut to p_fin, on the circle through the pivot B and
// the other end Q whose centre lies on the line through B along n: the
// start, then the two points that cut the arc (less than a half turn) into
// three equal angles. A circle beyond 1e10 is a straight piece: the start
// alone.
void demiArc(t_liste_vect2& p_poly, const t_vect2& p_debut, const t_vect2& p_fin, const t_vect2& B,
             const t_vect2& Q, double nx, double ny) {
  p_poly.Ajouter(p_debut);
  const double qx = double(Q.x) - B.x;
  const double qy = double(Q.y) - B.y;
  const double d = std::hypot(qx, qy);
  if (d == 0 || (nx == 0 && ny == 0)) return;
  double c = (qx * nx + qy * ny) / d;  // cos of the angle between Q - B and n
  if (c < 0) {
    nx = -nx;
    ny = -ny;
    c = -c;
  }
  const double R = c == 0 ? 1e15 : d / (2 * c);
  if (R > 1e10) return;
  const double ox = B.x + R * nx;
  const double oy = B.y + R * ny;
  const double a0 = std::atan2(p_debut.y - oy, p_debut.x - ox);
  double da = std::atan2(p_fin.y - oy, p_fin.x - ox) - a0;
  if (da > std::numbers::pi) da -= 2 * std::numbers::pi;
  if (da <= -std::numbers::pi) da += 2 * std::numbers::pi;
  for (int k = 1; k <= 2; ++k) {
    const double a = a0 + da * k / 3;
    p_poly.Ajouter({static_cast<float>(ox + R * std::cos(a)), static_cast<float>(oy + R * std::sin(a))});
  }
}

// The samples of the arc A, B, C: A, two points, B, two points (C is the
// next arc's or the line's).
void echantillonsArc(t_liste_vect2& p_poly, const t_vect2& A, const t_vect2& B, const t_vect2& C) {
  const double ux = double(C.x) - A.x;
  const double uy = double(C.y) - A.y;
  const double l = std::hypot(ux, uy);
  const double nx = l == 0 ? 0 : -uy / l;
  const double ny = l == 0 ? 0 : ux / l;
  demiArc(p_poly, A, B, B, A, nx, ny);
  demiArc(p_poly, B, C, B, C, nx, ny);
}

// ---------------------------------------------------------------------------
// Native record, little-endian

void ajouterI32(std::string& o, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) o.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

void ajouterF32(std::string& o, float v) { ajouterI32(o, std::bit_cast<std::int32_t>(v)); }

// A short text: its length byte, its Windows-1252 characters, zeros to 256.
void ajouterTexte(std::string& o, const t_texte_court& t) {
  std::string ansi = utf8ToWindows1252(t.texte());
  ansi.resize(std::min(ansi.size(), kOctetsTexte - 1));
  o.push_back(static_cast<char>(ansi.size()));
  o += ansi;
  o.append(kOctetsTexte - 1 - ansi.size(), '\0');
}

std::int32_t lireI32(const char* p) {
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[k])) << (8 * k);
  return static_cast<std::int32_t>(u);
}

float lireF32(const char* p) { return std::bit_cast<float>(lireI32(p)); }

t_texte_court lireTexte(const char* p) {
  const auto n = static_cast<unsigned char>(p[0]);
  return windows1252ToUtf8(std::string_view(p + 1, n));
}

t_pointKov lirePoint(const char* p) {
  t_pointKov q;
  q.X = lireF32(p);
  q.Y = lireF32(p + 4);
  q.Tipe = lireI32(p + 8);
  q.Mode = lireI32(p + 12);
  q.LayerIdent = lireTexte(p + 16);
  q.ElemIdent = lireTexte(p + 16 + kOctetsTexte);
  q.Width = lireF32(p + 528);
  q.DensiteAv = lireF32(p + 532);
  q.DensiteAp = lireF32(p + 536);
  q.Couleur = {static_cast<std::uint8_t>(p[540]), static_cast<std::uint8_t>(p[541]), static_cast<std::uint8_t>(p[542])};
  return q;
}

bool lireOctets(std::istream& p_flux, char* p_dest, std::size_t p_n) {
  p_flux.read(p_dest, static_cast<std::streamsize>(p_n));
  if (p_flux.bad()) throw std::runtime_error("The panel record cannot be read");
  return static_cast<std::size_t>(p_flux.gcount()) == p_n;
}

t_resultatLectureLaize refus(std::int64_t p_octet, std::string p_description) {
  return {false, p_octet, std::move(p_description)};
}

}  // namespace

namespace qb_laizesEcriture_detail {

// A 3DP coordinate as its reader takes it.
float relu3DP(const std::string& p_texte) { return static_cast<float>(texteVersReelOuZero(p_texte)); }

// x with the fewest decimals, six at least, that read back as x itself.
std::string reelExact3DP(float x) {
  constexpr int kDecimalesMax = 60;  // past the round trip of every float
  for (int d = 6; d < kDecimalesMax; ++d) {
    std::string t = formaterReelFixe(x, d, 10);
    if (relu3DP(t) == x) return t;
  }
  return formaterReelFixe(x, kDecimalesMax, 10);
}

}  // namespace qb_laizesEcriture_detail

// ---------------------------------------------------------------------------
// Text files

void t_ImageBase::Ecrire3DP(const std::string& p_nomFic) const {
  using namespace qb_laizesEcriture_detail;
  verifierPointsFinis();
  const auto n = static_cast<std::size_t>(Count());
  std::vector<std::array<std::string, 2>> textes(n);
  std::vector<t_vect2> relus(n);
  const auto ecrire = [&](std::size_t i, std::string x, std::string y) {
    relus[i] = {relu3DP(x), relu3DP(y)};
    textes[i] = {std::move(x), std::move(y)};
  };
  for (std::size_t i = 0; i < n; ++i) ecrire(i, V(items_[i].X), V(items_[i].Y));
  // Six decimals can bring two neighbours that the reader keeps apart
  // within its repeat tolerance, and the next read would merge them: such
  // points are written exactly. A point written exactly can in turn come
  // within the tolerance of its rounded predecessor.
  const auto fusionnes = [&](std::size_t i) {
    return egaliteTolerante2d(relus[i], relus[i + 1], kToleranceDoublons) &&
           !egaliteTolerante2d(XY(static_cast<int>(i)), XY(static_cast<int>(i + 1)), kToleranceDoublons);
  };
  const auto exact = [&](std::size_t i) { ecrire(i, reelExact3DP(items_[i].X), reelExact3DP(items_[i].Y)); };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!fusionnes(i)) continue;
    exact(i);
    exact(i + 1);
    for (std::size_t j = i; j-- > 0 && fusionnes(j);) exact(j);
  }
  std::string texte;
  // The panel's plane is the x-z plane of a file of 3D points.
  for (const auto& [x, y] : textes) texte += x + "  " + V(0) + "  " + y + "\r\n";
  saveFileSafely(p_nomFic, texte);
}

void t_ImageBase::EcrireLZE(const std::string& p_nomFic) const {
  verifierPointsFinis();
  const auto interne = static_cast<std::int32_t>(std::count_if(items_.begin(), items_.end(), [](const t_pointKov& p) {
    return p.Tipe == kTipeTrace || p.Tipe == kTipeMarque || p.Tipe == kTipeMarque2 || p.Tipe == kTipeDecoupe;
  }));
  std::string texte;
  for (const std::int32_t n : {Count() - interne, 0, 0, 0, 0, interne}) texte += entierVersChaine(n) + "\r\n";
  for (const t_pointKov& p : items_) texte += V(p.X) + "\r\n" + V(p.Y) + "\r\n";
  saveFileSafely(p_nomFic, texte);
}

void t_ImageBase::EcrireISO(const std::string&) { dialogs().showMessage("Fonction non disponible"); }

// ---------------------------------------------------------------------------
// Single-panel DXF

void t_ImageBase::EcrireDXF_(const std::string& p_nomFic) {
  verifierPointsFinis();
  // A curve view keeps its shape in curves, not in points: its file would
  // hold nothing a reader takes.
  if (Count() == 0) throw std::invalid_argument("The panel has no points to write: no DXF file written");
  const t_cadre c = Getcadre();
  std::unique_ptr<TDXFwriter> writer;
  OpenDXF(p_nomFic, c.minX, c.minY, c.MaxX, c.MaxY, writer);
  WriteDXF(*writer);
  CloseDXF(writer);
}

void t_ImageBase::OpenDXF(const std::string& p_FileName, float p_ExtXMin, float p_ExtYMin, float p_ExtXMax,
                          float p_ExtYMax, std::unique_ptr<TDXFwriter>& pv_DXFWriter) {
  pv_DXFWriter = std::make_unique<TDXFwriter>(p_FileName, p_ExtXMin, p_ExtYMin, p_ExtXMax, p_ExtYMax);
  InitDessin();
}

void t_ImageBase::CloseDXF(std::unique_ptr<TDXFwriter>& pv_DXFWriter) {
  if (pv_DXFWriter == nullptr) return;
  pv_DXFWriter->Close();
  pv_DXFWriter.reset();
}

void t_ImageBase::WriteDXF(TDXFwriter& pv_DXFWriter) const {
  const int n = Count();
  const auto tipe = [&](int i) { return items_[static_cast<std::size_t>(i)].Tipe; };
  const auto mode = [&](int i) { return items_[static_cast<std::size_t>(i)].Mode; };
  // The outline first, so that a reader that takes the first path as the
  // outline finds it: the vertices of every run of two or more outline
  // points in one closed polyline, arcs as their chords. An arc's start is
  // a vertex of the run even when no other vertex comes next to it; a lone
  // outline point is left out, unless the panel has no other outline: then
  // each is a polyline of one vertex, which reads back as that point.
  const auto sommet = [&](int i) { return tipe(i) == kTipeContour || tipe(i) == kTipeContour2; };
  t_liste_vect2 contour;
  for (int i = 0; i + 1 < n; ++i) {
    if (!estTipeContour(tipe(i)) || !estTipeContour(tipe(i + 1))) continue;
    int k = i;
    for (; k < n && estTipeContour(tipe(k)); ++k) {
      if (sommet(k)) contour.Ajouter(XY(k));
    }
    i = k - 1;
  }
  bool seul = false;
  for (int i = 0; i < n && contour.Count() == 0; ++i) {
    if (!sommet(i)) continue;
    t_liste_vect2 point;
    point.Ajouter(XY(i));
    pv_DXFWriter.Polygon(point);
    seul = true;
  }
  if (!seul && contour.Count() > 0) pv_DXFWriter.Polygon(contour);
  // Cuts (on layer "11", where readers take cuts) and pen traces (colour 7,
  // by which the reader tells them from the outline), each with its arcs:
  // a line point inside a chain that starts an arc starts a further
  // polyline over the rest of the chain.
  const auto lignes = [&](std::int32_t p_tipe, std::int32_t p_tipeArc, const std::string& p_calque, int p_couleur) {
    for (int i = 0; i + 2 < n; ++i) {
      if (tipe(i) != p_tipe || tipe(i + 1) != p_tipeArc) continue;
      t_liste_vect2 poly;
      int j = i;
      do {
        echantillonsArc(poly, XY(j), XY(j + 1), XY(j + 2));
        j += 2;
      } while (j + 2 <= n - 1 && mode(j) != kModeFinLigne && tipe(j + 1) == p_tipeArc &&
               (tipe(j + 2) == p_tipe || tipe(j + 2) == p_tipeArc));
      poly.Ajouter(XY(j));
      pv_DXFWriter.Polyline(poly, p_calque, p_couleur);
    }
    // A line of one point (a lone mark of a trace) is a polyline of one
    // vertex, which reads back as that point.
    const auto deLaLigne = [&](int j) { return j >= 0 && j < n && (tipe(j) == p_tipe || tipe(j) == p_tipeArc); };
    const auto isole = [&](int i) {
      return p_couleur >= 0 && (!deLaLigne(i - 1) || mode(i - 1) == kModeFinLigne) &&
             (!deLaLigne(i + 1) || mode(i) == kModeFinLigne);
    };
    for (int i = 0; i < n; ++i) {
      if (tipe(i) != p_tipe) continue;
      if (isole(i)) {
        t_liste_vect2 point;
        point.Ajouter(XY(i));
        pv_DXFWriter.Polyline(point, p_calque, p_couleur);
        continue;
      }
      if (i + 1 >= n || mode(i) == kModeFinLigne || tipe(i + 1) != p_tipe) continue;
      t_liste_vect2 poly;
      poly.Ajouter(XY(i));
      int k = i + 1;
      while (mode(k) != kModeFinLigne && k != n - 1 && tipe(k + 1) == p_tipe) poly.Ajouter(XY(k++));
      poly.Ajouter(XY(k));
      pv_DXFWriter.Polyline(poly, p_calque, p_couleur);
      i = k;
    }
  };
  lignes(kTipeDecoupe, kTipeArcDecoupe, "11", -1);
  lignes(kTipeTrace, kTipeArcTrace, "0", 7);
  for (const t_pointKov& p : items_) {
    if (p.Tipe == kTipeMarque) pv_DXFWriter.Point(p.X, p.Y);
  }
}

// ---------------------------------------------------------------------------
// Native record

void t_ImageBase::ecrire_fichier(std::ostream& p_flux) const {
  dialogs().showMessage(kAvertissementFormat);
  std::string o;
  o.reserve(kOctetsEntete + kOctetsPoint * items_.size());
  ajouterI32(o, f_unite);
  ajouterI32(o, f_NpointsContour);
  ajouterI32(o, f_NpointsInterne);
  ajouterF32(o, GetSurface());
  for (const std::int32_t v : {f_points_coutures.point1_bas, f_points_coutures.point2_bas,
                               f_points_coutures.point1_haut, f_points_coutures.point2_haut,
                               f_points_coutures.pointmid_bas, f_points_coutures.pointmid_haut}) {
    ajouterI32(o, v);
  }
  ajouterF32(o, f_origine_RepVoile.x);
  ajouterF32(o, f_origine_RepVoile.y);
  ajouterI32(o, 0);  // the identifier is not kept here
  ajouterI32(o, Count());
  for (const t_pointKov& p : items_) {
    ajouterF32(o, p.X);
    ajouterF32(o, p.Y);
    ajouterI32(o, p.Tipe);
    ajouterI32(o, p.Mode);
    ajouterTexte(o, p.LayerIdent);
    ajouterTexte(o, p.ElemIdent);
    ajouterF32(o, p.Width);
    ajouterF32(o, p.DensiteAv);
    ajouterF32(o, p.DensiteAp);
    o.push_back(static_cast<char>(p.Couleur.R));
    o.push_back(static_cast<char>(p.Couleur.G));
    o.push_back(static_cast<char>(p.Couleur.B));
    o.push_back('\0');
  }
  p_flux.write(o.data(), static_cast<std::streamsize>(o.size()));
  if (!p_flux) throw std::runtime_error("The panel record cannot be written");
}

t_resultatLectureLaize t_ImageBase::lire_fichier(std::istream& p_flux) {
  dialogs().showMessage(kAvertissementFormat);
  std::array<char, kOctetsEntete> e{};
  if (!lireOctets(p_flux, e.data(), e.size())) return refus(0, "The panel record is cut short in its header");
  const std::int32_t n = lireI32(&e[52]);
  if (n < 0) return refus(52, "The panel record counts " + std::to_string(n) + " points");
  const std::int64_t reste = octetsRestants(p_flux);
  const std::int64_t besoin = static_cast<std::int64_t>(n) * static_cast<std::int64_t>(kOctetsPoint);
  if (reste >= 0 && besoin > reste) {
    return refus(52, "The panel record counts " + std::to_string(n) + " points but " + std::to_string(reste) +
                         " bytes remain");
  }
  std::vector<t_pointKov> points;
  if (reste >= 0) points.reserve(static_cast<std::size_t>(n));
  std::array<char, kOctetsPoint> p{};
  for (std::int32_t i = 0; i < n; ++i) {
    if (!lireOctets(p_flux, p.data(), p.size())) {
      return refus(static_cast<std::int64_t>(kOctetsEntete + kOctetsPoint * static_cast<std::size_t>(i)),
                   "The panel record is cut short in point " + std::to_string(i));
    }
    points.push_back(lirePoint(p.data()));
  }

  f_unite = lireI32(&e[0]);
  f_NpointsContour = lireI32(&e[4]);
  f_NpointsInterne = lireI32(&e[8]);
  f_Surface = lireF32(&e[12]);
  f_surface_ok = false;
  f_points_coutures = {lireI32(&e[16]), lireI32(&e[20]), lireI32(&e[24]),
                       lireI32(&e[28]), lireI32(&e[32]), lireI32(&e[36])};
  f_origine_RepVoile = {lireF32(&e[40]), lireF32(&e[44])};
  for (std::size_t i = 0; i < points.size(); ++i) set_point(static_cast<int>(i), points[i]);
  InitDessin();
  return {};
}
