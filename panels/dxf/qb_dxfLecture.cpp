// The DXF text reader: loose entities of a drawing into an entity list.

#include "panels/dxf/qb_dxf.h"

#include "geometry/text/TextTools.h"
#include "platform/files/Codepage.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace {

using F = t_fonction;

enum class t_genre { LINE, POLYLINE, CIRCLE, ARC, LWPOLYLINE, POINT, TEXT };

std::optional<t_genre> genreEntite(const std::string& p_nom) {
  if (p_nom == "LINE") return t_genre::LINE;
  if (p_nom == "POLYLINE") return t_genre::POLYLINE;
  if (p_nom == "CIRCLE") return t_genre::CIRCLE;
  if (p_nom == "ARC") return t_genre::ARC;
  if (p_nom == "LWPOLYLINE") return t_genre::LWPOLYLINE;
  if (p_nom == "POINT") return t_genre::POINT;
  if (p_nom == "TEXT") return t_genre::TEXT;
  return std::nullopt;
}

// Lines of the stream without their ends.
class t_lignesDxf {
 public:
  explicit t_lignesDxf(std::istream& p_flux) : f_flux(p_flux) {}
  bool lire(std::string& p_ligne) {
    if (f_flux.peek() == std::istream::traits_type::eof()) {
      if (f_flux.bad()) throw std::runtime_error("The DXF file cannot be read");
      return false;
    }
    p_ligne = lireLigneFichierTexte(f_flux);
    while (!p_ligne.empty() && (p_ligne.back() == '\n' || p_ligne.back() == '\r')) p_ligne.pop_back();
    return true;
  }

 private:
  std::istream& f_flux;
};

std::string premierMot(std::string p_ligne) { return extraireMot(p_ligne, true); }

double nombre(const std::string& p_mot) { return texteVersReelOuZero(p_mot); }

float enSingle(double v) { return std::fabs(v) <= FLT_MAX ? static_cast<float>(v) : 0.0f; }

t_vect2 vect(double x, double y) { return {enSingle(x), enSingle(y)}; }

// Below this a bulge draws a straight segment.
constexpr double kBulgeNul = 0.0001;
constexpr int kGroupesParEntite = 500001;
constexpr long kPairesAvantGarde = 1000000;

// One entity being read and what it has stored so far.
class t_entite {
 public:
  t_entite(t_genre p_genre, t_liste_dxf& p_liste) : f_genre(p_genre), f_liste(p_liste) {}

  // Reads the entity's groups; true when it stopped on a group 0 that
  // starts the next entity.
  bool lire(t_lignesDxf& p_lignes, int p_limite) {
    std::string code;
    std::string valeur;
    for (int groupes = 0; groupes < p_limite; ++groupes) {
      if (!p_lignes.lire(code)) return false;
      const std::string c = premierMot(code);
      if (c == "0" && f_genre == t_genre::TEXT) {
        stockerTexte();
        return true;
      }
      if (c == "0" && f_genre == t_genre::LWPOLYLINE) {
        if (f_ferme) fermer();
        return true;
      }
      if (!p_lignes.lire(valeur)) return false;
      if (groupe(c, valeur)) return false;
    }
    return false;
  }

 private:
  bool estPolyligne() const { return f_genre == t_genre::POLYLINE || f_genre == t_genre::LWPOLYLINE; }

  // One group; true when it ends the entity.
  bool groupe(const std::string& c, const std::string& p_ligne) {
    const std::string v = premierMot(p_ligne);
    if (c == "62") {
      f_couleur = v;
    } else if (c == "66") {
    } else if (c == "70") {
      std::string copie = v;
      const std::int32_t drapeaux = lireEntierApresEgal(copie);
      // Bit 1 is the closed flag; other bits (128: linetype pattern) say
      // nothing about it.
      if (!f_vertexVu && (drapeaux & 1) != 0) f_ferme = true;
    } else if (c == "8") {
      f_layer = windows1252ToUtf8(v);
    } else if (c == "1") {
      f_texte = windows1252ToUtf8(p_ligne);
    } else if (c == "10" || (c == "11" && f_genre == t_genre::LINE)) {
      f_x = nombre(v);
    } else if (c == "20" || (c == "21" && f_genre == t_genre::LINE)) {
      f_y = nombre(v);
      return point(f_x, f_y);
    } else if (c == "42") {
      if (estPolyligne()) {
        int err = 0;
        f_bulge = chaineVersReel(v, err, 0.0);
      }
    } else if (c == "40") {
      f_rayon = nombre(v);
      if (f_genre == t_genre::CIRCLE) {
        stockerCercle();
        return true;
      }
    } else if (c == "50") {
      f_a0 = nombre(v);
    } else if (c == "51") {
      f_a1 = nombre(v);
      if (f_genre == t_genre::ARC) {
        stockerArc();
        return true;
      }
    } else {
      const bool fin = v == "SEQEND" || v == "ENDSEC";
      if (fin && f_ferme && estPolyligne()) fermer();
      // A POLYLINE cut short by the end of its section ends there too.
      if (fin && f_genre == t_genre::POLYLINE) return true;
      if (v == "VERTEX") f_vertexVu = true;
    }
    return false;
  }

  // A complete point; true when it ends the entity.
  bool point(double x, double y) {
    if (f_genre == t_genre::POLYLINE && !f_vertexVu) return false;
    cadrer(x, y);
    switch (f_genre) {
      case t_genre::LINE:
        if (!f_premierPris) {
          f_premierX = x;
          f_premierY = y;
          f_premierPris = true;
          return false;
        }
        ligne(f_premierX, f_premierY, x, y);
        return true;
      case t_genre::POLYLINE:
      case t_genre::LWPOLYLINE:
        if (++f_sommets == 1) {
          f_premierX = x;
          f_premierY = y;
        } else {
          troncon(x, y);
        }
        f_precX = x;
        f_precY = y;
        return false;
      case t_genre::POINT: {
        t_element_dxf e = nouveau(F::F_POINT);
        e.pt1 = e.pt2 = vect(x, y);
        f_liste.ajoute(e);
        return true;
      }
      default:  // centre or insertion point
        f_cx = x;
        f_cy = y;
        return false;
    }
  }

  void cadrer(double x, double y) {
    if (!f_cadreVide) {
      f_minX = std::min(f_minX, x);
      f_maxX = std::max(f_maxX, x);
      f_minY = std::min(f_minY, y);
      f_maxY = std::max(f_maxY, y);
      return;
    }
    f_minX = f_maxX = x;
    f_minY = f_maxY = y;
    f_cadreVide = false;
  }

  // The piece from the previous vertex to (x, y), by the pending bulge.
  // The bulge belongs to this piece alone, drawn or not.
  void troncon(double x, double y) {
    if (std::fabs(f_bulge) <= kBulgeNul || (x == f_precX && y == f_precY)) {
      ligne(f_precX, f_precY, x, y);
    } else {
      arcBulge(f_precX, f_precY, x, y, f_bulge);
    }
    f_bulge = 0;
  }

  void ligne(double x1, double y1, double x2, double y2) {
    t_element_dxf e = piece(F::F_LINE);
    e.pt1 = vect(x1, y1);
    e.pt2 = vect(x2, y2);
    f_liste.ajoute(e);
    f_dernierEnPt3 = false;
  }

  // The arc from A to B that turns by 4 atan(b), counter-clockwise for a
  // positive bulge.
  void arcBulge(double ax, double ay, double bx, double by, double b) {
    const double theta = 2 * std::atan(b);
    const double dx = bx - ax;
    const double dy = by - ay;
    const double c = std::hypot(dx, dy);
    const double r = std::fabs((c / 2) / std::sin(theta));
    const double h = r * std::cos(theta);
    const double ux = dx / c;
    const double uy = dy / c;
    const double wx = b > 0 ? -uy : uy;
    const double wy = b > 0 ? ux : -ux;
    t_element_dxf e = piece(F::F_ARC);
    e.pt1 = vect(ax + ux * c / 2 + wx * h, ay + uy * c / 2 + wy * h);
    e.pt2 = b > 0 ? vect(ax, ay) : vect(bx, by);
    e.pt3 = b > 0 ? vect(bx, by) : vect(ax, ay);
    f_liste.ajoute(e);
    f_dernierEnPt3 = b > 0;
  }

  void fermer() {
    if (f_sommets == 0) return;
    const double w = f_maxX - f_minX;
    const double hauteur = f_maxY - f_minY;
    const double tol2 = (w * w + hauteur * hauteur) / 1e12;
    const double dx = f_premierX - f_precX;
    const double dy = f_premierY - f_precY;
    if (std::fabs(f_bulge) > kBulgeNul && (dx != 0 || dy != 0)) {
      arcBulge(f_precX, f_precY, f_premierX, f_premierY, f_bulge);
    } else if (dx * dx + dy * dy > tol2) {
      ligne(f_precX, f_precY, f_premierX, f_premierY);
    } else if (f_sommets > 1 && f_liste.Count() > 0) {
      // The last vertex repeats the first: the piece that ends there is
      // snapped onto it.
      const int i = f_liste.Count() - 1;
      t_element_dxf e;
      f_liste.GET_element(i, e);
      (f_dernierEnPt3 ? e.pt3 : e.pt2) = vect(f_premierX, f_premierY);
      f_liste.SET_element(i, e);
    }
    f_ferme = false;
  }

  void stockerCercle() {
    t_element_dxf e = nouveau(F::F_CIRCLE);
    e.pt1 = vect(f_cx, f_cy);
    e.pt2 = vect(f_cx - f_rayon, f_cy);
    e.pt3 = vect(f_cx + f_rayon, f_cy);
    f_liste.ajoute(e);
  }

  void stockerArc() {
    constexpr double kDegre = 3.14159265358979323846 / 180;
    t_element_dxf e = nouveau(F::F_ARC);
    e.pt1 = vect(f_cx, f_cy);
    e.pt2 = vect(f_cx + f_rayon * std::cos(f_a0 * kDegre), f_cy + f_rayon * std::sin(f_a0 * kDegre));
    e.pt3 = vect(f_cx + f_rayon * std::cos(f_a1 * kDegre), f_cy + f_rayon * std::sin(f_a1 * kDegre));
    f_liste.ajoute(e);
  }

  void stockerTexte() {
    t_element_dxf e = nouveau(F::F_TEXT);
    e.pt1 = vect(f_cx, f_cy);
    e.texte = f_texte;
    e.taille = enSingle(f_rayon);
    e.angle = enSingle(f_a0);
    f_liste.ajoute(e);
  }

  t_element_dxf nouveau(F p_fonction) const {
    t_element_dxf e;
    e.fonction = p_fonction;
    e.layer = f_layer;
    e.couleur = f_couleur;
    e.apresLevee = true;
    return e;
  }

  // A line, or a piece of a polyline: the pieces of one polyline are one
  // pen-down run, so that a path that comes back to its start on one of
  // the polyline's vertices goes on with the rest of it, as it was written.
  t_element_dxf piece(F p_fonction) {
    t_element_dxf e = nouveau(p_fonction);
    if (estPolyligne()) e.apresLevee = f_pieces++ == 0;
    return e;
  }

  t_genre f_genre;
  t_liste_dxf& f_liste;
  std::string f_layer = "0";
  std::string f_couleur = "1";
  std::string f_texte;
  double f_bulge = 0;
  bool f_ferme = false;
  bool f_vertexVu = false;
  int f_sommets = 0;
  int f_pieces = 0;
  bool f_premierPris = false;
  double f_x = 0, f_y = 0;
  double f_premierX = 0, f_premierY = 0;
  double f_precX = 0, f_precY = 0;
  double f_cx = 0, f_cy = 0;
  double f_rayon = 0, f_a0 = 0, f_a1 = 0;
  bool f_cadreVide = true;
  double f_minX = 0, f_maxX = 0, f_minY = 0, f_maxY = 0;
  // The last piece stored ends at the last vertex by its pt3 (an arc of
  // positive bulge), else by its pt2.
  bool f_dernierEnPt3 = false;
};

}  // namespace

std::unique_ptr<t_liste_dxf> lireEntitesDxf(std::istream& p_flux) {
  auto liste = std::make_unique<t_liste_dxf>();
  t_lignesDxf lignes(p_flux);
  long paires = 0;
  bool zeroLu = false;  // an entity stopped on the group 0 of the next one
  std::string code;
  std::string valeur;
  for (;;) {
    if (!zeroLu) {
      if (!lignes.lire(code)) break;
      ++paires;
      if (premierMot(code) != "0") {
        if (!lignes.lire(valeur)) break;
        continue;
      }
    }
    zeroLu = false;
    if (!lignes.lire(valeur)) break;
    const std::optional<t_genre> genre = genreEntite(premierMot(valeur));
    if (!genre) continue;
    t_entite entite(*genre, *liste);
    // Guards against files that never end an entity.
    zeroLu = entite.lire(lignes, paires > kPairesAvantGarde ? 1 : kGroupesParEntite);
  }
  return liste;
}

std::unique_ptr<t_liste_dxf> lireEntitesDxf(const std::string& p_nomFic) {
  std::ifstream f(p_nomFic, std::ios::binary);
  if (!f) throw std::runtime_error("The file \"" + p_nomFic + "\" cannot be opened");
  return lireEntitesDxf(f);
}
