#include "panels/list/qb_ntv.h"

#include "geometry/dxf/kv_dxfMinimal.h"
#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "panels/list/qb_ListeLaizes.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

constexpr double kPoucesParMetre = 39.370078740157480317;
// Points a record holds at most, per writer.
constexpr std::size_t kPointsCourbes = 5001;
constexpr std::size_t kPointsTypes = 1001;

using t_points = std::vector<t_vect2>;

// The text in Windows-1252 on one line.
std::string surUneLigne(const std::string& p_texte) {
  std::string t = utf8ToWindows1252(p_texte);
  std::replace(t.begin(), t.end(), '\r', ' ');
  std::replace(t.begin(), t.end(), '\n', ' ');
  return t;
}

// Its length, a blank, the text, a blank.
std::string compte(const std::string& p_texte) {
  const std::string t = surUneLigne(p_texte);
  return entierVersChaine(static_cast<std::int32_t>(t.size())) + " " + t + " ";
}

std::string degres(float a) { return formaterReelFixe(double(a) * 180.0 / kPiDouble, 3); }

// Lines already in Windows-1252, each ended by CR LF.
struct t_fichierNTV {
  std::string octets;
  std::string nomPanneau;  // the panel being written, for the messages
  t_nomsUniquesDxf nomsPris;  // the panel names written

  // Inches; a value no cutter reads is refused naming the panel.
  std::string pouces(float v) const { return coordonneeDecoupe(double(v) * kPoucesParMetre, 5, nomPanneau); }
  std::string paire(const t_vect2& P) const { return "(" + pouces(P.x) + "," + pouces(P.y) + ")"; }

  void ligne(const std::string& l) { octets += l + "\r\n"; }
  void entete(const std::string& p_nomFic, float p_dimA, float p_dimB) {
    ligne("A  " + compte(p_nomFic) + pouces(p_dimA) + " " + pouces(p_dimB) + " 0 0 0 0");
  }
  void panneau(const t_ImageBase& l, int p_indice) {
    nomPanneau = nomPanneauMessage(l.identificateur(), p_indice);
    // Safe and unique by the rule of every cutting file, once in the file's
    // code page: "Ф1" and "Ж1" would both be "?1". A panel without name
    // keeps none.
    std::string nom = nomTableDxf(l.identificateur(), "", "WINDOWS-1252");
    if (!nom.empty()) nom = nomsPris.unique(nom);
    ligne("1A " + compte(nom) + paire(l.origine_RepVoile()) + " " + degres(l.angle_RepVoile()) +
          " 0 0 0 0 0");
  }
  void tete(char p_genre, int p_drapeau, char p_code) {
    ligne(std::string("1A ") + p_genre + " " + entierVersChaine(p_drapeau) + " " + p_code + " 0 0 0");
  }
  // Records of at most p_max points; a longer run goes on in the next
  // record from the point where the last one ended.
  void points(char p_genre, int p_drapeau, char p_code, const t_points& p, std::size_t p_max) {
    std::size_t debut = 0;
    for (;;) {
      const std::size_t fin = std::min(p.size(), debut + p_max);
      tete(p_genre, p_drapeau, p_code);
      std::string corps = "A " + entierVersChaine(static_cast<std::int32_t>(fin - debut)) + " ";
      for (std::size_t i = debut; i < fin; ++i) corps += " " + paire(p[i]);
      ligne(corps + " 0 0");
      if (fin == p.size()) return;
      debut = fin - 1;
    }
  }
  void marque(const t_vect2& P) {
    tete('+', 0, 'P');
    ligne("A  .. " + paire(P) + " " + pouces(0.0025f) + " " + degres(0) + " 0 0");
  }
  void texte(const t_ecriture& e) {
    tete('T', 0, 'P');
    ligne("A " + compte(e.texte) + " " + paire(e.position) + " " + pouces(e.hauteur) + " " + pouces(0) + " " +
          degres(e.angleRad) + " " + degres(e.angleRad) + " 0 0");
  }
  void enregistrer(const std::string& p_nomFic) const { saveFileSafely(p_nomFic, octets); }
};

// ---------------------------------------------------------------------------
// Curve form

// Drops points within a hundredth of the tolerance of a neighbour, and
// points nearly in line with their neighbours when those are close enough.
void simplifier(t_points& P, float p_angleLimite, float p_facteur) {
  if (P.empty()) return;
  float minX = P[0].x;
  float maxX = P[0].x;
  float minY = P[0].y;
  float maxY = P[0].y;
  for (const t_vect2& q : P) {
    minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
  }
  const float D = std::max(maxY - minY, maxX - minX);
  const float g = D / 1000.0f * p_facteur;
  const float h = g / 100.0f;
  const float seuil = static_cast<float>(p_angleLimite * kPiDouble / 180.0);
  std::size_t p = 1;
  while (p + 1 < P.size()) {
    const t_vect2 A = P[p - 1];
    const t_vect2 B = P[p];
    const t_vect2 C = P[p + 1];
    bool ote = distance2d(A, B) < h || distance2d(B, C) < h;
    if (!ote) {
      ote = std::fabs(angleVecteurs2d(t_vect2{B.x - A.x, B.y - A.y}, t_vect2{C.x - B.x, C.y - B.y})) < seuil &&
            std::fabs(distanceSigneePointDroite2d(B, A, C)) < g && distance2d(A, C) <= D / 10.0f;
    }
    if (ote) {
      P.erase(P.begin() + static_cast<std::ptrdiff_t>(p));
    } else {
      ++p;
    }
  }
}

// The closed outline (its last point repeating its first) in pieces from
// corner to corner, each holding both.
std::vector<t_points> morceauxAuxCoins(const t_points& P, bool p_patch) {
  const int m = static_cast<int>(P.size()) - 1;  // points of the ring
  if (m < 2) return {P};
  const float seuil = p_patch ? 0.2617994f : 0.08726646f;
  const auto coin = [&](int i) {
    const t_vect2 av = P[static_cast<std::size_t>((i + m - 1) % m)];
    const t_vect2 ici = P[static_cast<std::size_t>(i)];
    const t_vect2 ap = P[static_cast<std::size_t>(i + 1)];
    return std::fabs(angleVecteurs2d(t_vect2{ici.x - av.x, ici.y - av.y}, t_vect2{ap.x - ici.x, ap.y - ici.y})) >
           seuil;
  };
  int s = 0;
  while (s < m && !coin(s)) ++s;
  if (s == m) s = 0;
  std::vector<t_points> morceaux;
  for (int k = 0; k < m; ++k) {
    const int i = (s + k) % m;
    const t_vect2 q = P[static_cast<std::size_t>(i)];
    if (coin(i)) {
      if (!morceaux.empty() && !morceaux.back().empty()) morceaux.back().push_back(q);
      morceaux.emplace_back();
    } else if (morceaux.empty()) {
      morceaux.emplace_back();
    }
    morceaux.back().push_back(q);
  }
  morceaux.back().push_back(P[static_cast<std::size_t>(s)]);
  return morceaux;
}

t_points copiePolygone(const t_bezier& b) {
  const t_polygone_2d& poly = b.GetPolygone();
  t_points P;
  for (int i = 0; i < poly.Count(); ++i) P.push_back(poly.GET_element(i));
  return P;
}

void ecrirePanneauCourbes(t_fichierNTV& o, const t_ImageBase_canvas& l, int p_indice, float p_angleLimite,
                          float p_facteur) {
  o.panneau(l, p_indice);
  t_points contour = copiePolygone(*l.contour());
  if (!contour.empty()) {
    // An open outline is closed here so that its last point is kept.
    const t_vect2 a = contour.front();
    const t_vect2 z = contour.back();
    if (contour.size() < 2 || std::fabs(a.x - z.x) > 0.00001f || std::fabs(a.y - z.y) > 0.00001f) {
      contour.push_back(a);
    }
    simplifier(contour, p_angleLimite, p_facteur);
    for (const t_points& m : morceauxAuxCoins(contour, l.IsPatch()))
      if (!m.empty()) o.points('P', 1, 'C', m, kPointsCourbes);
  }
  const auto lignes = [&](const t_liste_bezier& p_liste, char p_code) {
    for (int k = 0; k < p_liste.Count(); ++k) {
      t_points P = copiePolygone(*p_liste.GET_element(k));
      if (P.empty()) continue;
      simplifier(P, p_angleLimite, p_facteur);
      o.points('P', 0, p_code, P, kPointsCourbes);
    }
  };
  lignes(*l.traces_internes(), 'P');
  lignes(*l.decoupes_internes(), 'C');
  for (int k = 0; k < l.liste_ecriture().Count(); ++k) o.texte(l.liste_ecriture()[k]);
  o.ligne("0");
}

// ---------------------------------------------------------------------------
// Typed-point form

bool parmi(std::int32_t p_tipe, std::initializer_list<std::int32_t> p_tipes) {
  return std::find(p_tipes.begin(), p_tipes.end(), p_tipe) != p_tipes.end();
}

void ecrirePanneauPoints(t_fichierNTV& o, const t_ImageBase& l, int p_indice) {
  o.panneau(l, p_indice);
  std::vector<t_pointKov> pts(l.begin(), l.end());
  // An open outline closes on its own first point (a cut may come before
  // it); a closed one is written as it is, so that a save adds nothing.
  // The panel keeps its points.
  const auto premier = std::find_if(pts.begin(), pts.end(), [](const t_pointKov& p) { return estTipeContour(p.Tipe); });
  if (premier != pts.end()) {
    const t_pointKov debut = *premier;
    auto der = premier;
    while (der + 1 != pts.end() && estTipeContour((der + 1)->Tipe)) ++der;
    if (der == premier || std::fabs(der->X - debut.X) > 1e-8f || std::fabs(der->Y - debut.Y) > 1e-8f)
      pts.insert(der + 1, pointKov(kTipeContour, kModeSimple, debut.X, debut.Y));
  }
  const int n = static_cast<int>(pts.size());
  const auto T = [&](int j) { return j >= 0 && j < n ? pts[static_cast<std::size_t>(j)].Tipe : 0; };
  const auto M = [&](int j) { return pts[static_cast<std::size_t>(j)].Mode; };
  const auto record = [&](char p_genre, int p_drapeau, char p_code, int de, int a) {
    t_points P;
    for (int j = de; j <= a; ++j) P.push_back({pts[static_cast<std::size_t>(j)].X, pts[static_cast<std::size_t>(j)].Y});
    o.points(p_genre, p_drapeau, p_code, P, kPointsTypes);
  };
  // A run of arc points from i: ends after a Mode 5 point, at the last
  // point, or before a point of another line.
  const auto finArc = [&](int i, std::initializer_list<std::int32_t> p_autres) {
    int j = i;
    while (M(j) != kModeFinLigne && j < n - 1 && !parmi(T(j + 1), p_autres)) ++j;
    return j;
  };
  // A straight run from i: ends after a Mode 5 point or at the last point.
  const auto finDroite = [&](int i) {
    int j = i;
    while (M(j) != kModeFinLigne && j < n - 1) ++j;
    return j;
  };
  int i = 0;
  // A mark that is the last point is written too.
  while (i <= n - 2 || (i == n - 1 && T(i) == kTipeMarque)) {
    const std::int32_t t0 = T(i);
    const std::int32_t t1 = T(i + 1);
    if (t0 == kTipeContour && t1 == kTipeContour) {
      int j = i;
      while (T(j + 1) == kTipeContour) ++j;
      record('P', 1, 'C', i, j);
      i = j >= n - 2 ? j + 1 : j;
    } else if (t0 == kTipeContour && t1 == kTipeArcContour) {
      int j = i + 1;
      while (j < n && !parmi(T(j), {1, 3, 6, 8, 9})) ++j;
      // The arc ends on the outline point after its arc points, which
      // starts the next record too (read back, a straight run joins its
      // first point to the arc's end); without it the last arc point ends
      // the record, and the arc read back would be one point short.
      if (j < n && T(j) == kTipeContour) {
        record('S', 1, 'C', i, j);
      } else {
        record('S', 1, 'C', i, j - 1);
      }
      i = j;
    } else if (t0 == kTipeTrace && t1 == kTipeArcTrace) {
      const int j = finArc(i, {kTipeMarque, kTipeDecoupe, kTipeArcDecoupe});
      record('S', 1, 'P', i, j);
      i = j + 1;
    } else if (t0 == kTipeTrace && t1 == kTipeTrace) {
      const int j = finDroite(i);
      record('P', 1, 'P', i, j);
      i = j + 1;
    } else if (t0 == kTipeDecoupe && t1 == kTipeArcDecoupe) {
      const int j = finArc(i, {kTipeMarque, kTipeTrace, kTipeArcTrace});
      record('S', 0, 'C', i, j);
      i = j + 1;
    } else if (t0 == kTipeDecoupe && t1 == kTipeDecoupe) {
      const int j = finDroite(i);
      record('P', 0, 'C', i, j);
      i = j + 1;
    } else if (t0 == kTipeMarque) {
      for (; T(i) == kTipeMarque; ++i) o.marque({pts[static_cast<std::size_t>(i)].X, pts[static_cast<std::size_t>(i)].Y});
    } else if (t0 == kTipeTrace || t0 == kTipeDecoupe) {
      // A line of one point (a lone mark of a trace or a cut): a record of
      // its own, which reads back as that point.
      record('P', t0 == kTipeTrace ? 1 : 0, t0 == kTipeTrace ? 'P' : 'C', i, i);
      ++i;
    } else if (t0 == kTipeContour && !estTipeContour(T(i - 1))) {
      // A lone outline point among other lines (not the end of an outline
      // run, written with it): a record of its own too.
      record('P', 1, 'C', i, i);
      ++i;
    } else {
      ++i;
    }
  }
  // A lone trace, cut or outline point that is the last point.
  if (n > 0 && i == n - 1 &&
      (T(i) == kTipeTrace || T(i) == kTipeDecoupe || (T(i) == kTipeContour && !estTipeContour(T(i - 1)))))
    record('P', T(i) == kTipeDecoupe ? 0 : 1, T(i) == kTipeTrace ? 'P' : 'C', i, i);
  for (int k = 0; k < l.liste_ecriture().Count(); ++k) o.texte(l.liste_ecriture()[k]);
  o.ligne("0");
}

}  // namespace

void ecrireFichierNTV(const std::string& p_nomFic, const t_ListeImageBaseCanvas& p_laizes, float p_dimA,
                      float p_dimB, float p_angleLimite, float p_tolerance) {
  for (int k = 0; k < p_laizes.Count(); ++k)
    if (!p_laizes.get_laize(k).aCourbes()) throw t_erreurFormeCourbe("ecrireFichierNTV: a panel has no curves");
  t_fichierNTV o;
  o.entete(p_nomFic, p_dimA, p_dimB);
  for (int k = 0; k < p_laizes.Count(); ++k)
    ecrirePanneauCourbes(o, p_laizes.get_laize(k), k, p_angleLimite, p_tolerance);
  o.ligne("0");
  o.enregistrer(p_nomFic);
}

void ecrireNTVListeImageBase(const std::string& p_nomFic, const t_liste_ImageBase& p_laizes, float p_dimA,
                             float p_dimB) {
  t_fichierNTV o;
  o.entete(p_nomFic, p_dimA, p_dimB);
  for (int k = 0; k < p_laizes.Count(); ++k) ecrirePanneauPoints(o, *p_laizes.GetLaize(k), k);
  o.ligne("0");
  o.enregistrer(p_nomFic);
}

void t_ListeImageBaseCanvas::EcrireNTV(const std::string& p_nomFic, bool, const t_config_export&, float, int) const {
  ecrireFichierNTV(p_nomFic, *this, 5, 2, 0.5f, 0.5f);
}
