// The internal lines of a developed panel (yarn paths, printed marks,
// segments and crosses) and its isolated internal nodes (mark points): what
// of them lies in the panel is placed through the panel's strip, cut where
// it leaves the panel, and added to the flat panel as traces, crosses or
// points.
//
// Inside tests work in a plane through node (i, 0) that faces the panel
// (vuePanneau): the developed outline's 3D points projected there (the
// region R), grown by the yarn margin for yarns (the test polygon T).

#include "seams/flatten/kv_MizaplatInterne.h"

#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float pi = std::numbers::pi_v<float>;
// Consecutive outline points closer than this (squared) are thinned.
constexpr float kProchesCarre = 1e-7f;
// A hem end looks this many points away for a corner of this turn.
constexpr int kPasCoinOurlet = 8;
constexpr float kAngleCoinOurlet = pi / 8.0f;
// Yarn margins at or below this count as none; the margin forced without one.
constexpr float kMargeMin = 0.001f;
constexpr float kMargeForcee = 0.003f;
// Growth of the test frames of R and of T.
constexpr float kCadreR = 0.001f;
constexpr float kCadreT = 0.002f;
// A crossing nearer than this to the inside node adds no point; one farther
// is pulled back towards it by kReculCroisement; segments shorter than
// kSegmentMin are not cut.
constexpr float kCroisementMin = 0.0015f;
constexpr float kReculCroisement = 0.001f;
constexpr float kSegmentMin = 0.00001f;
// In the structural-model export, a line that leaves and enters again is
// kept whole through excursions within this share of R's size.
constexpr float kMargeExportCST = 0.05f;

// A test polygon (closed) with the frame that screens it.
struct t_zoneTest {
  t_polygone_2d poly;
  t_cadre cadre;
  bool contient(const t_vect2& p) const { return pointDansCadre(cadre, p) && poly.est_interieur(p); }
};

void fermer(t_polygone_2d& p) {
  if (p.Count() > 0 && !(p[0] == p[p.Count() - 1])) p.Ajouter(p[0]);
}

t_zoneTest zone(t_polygone_2d p_poly, float p_elargissement) {
  fermer(p_poly);
  t_zoneTest z{std::move(p_poly), {}};
  z.cadre = z.poly.cadre();
  elargirCadre(z.cadre, p_elargissement);
  return z;
}

// R grown outwards by p_marge; R itself when the margin cannot be drawn.
t_polygone_2d agrandi(const t_polygone_2d& R, float p_marge) {
  std::unique_ptr<t_polygone_2d> m = R.get_polygone_marge(p_marge, false, true);
  return m && m->Count() >= 3 ? *m : R;
}

std::string enMajuscules(const std::string& s) { return caseFoldedKey(s); }

class t_traces {
 public:
  explicit t_traces(t_panneauEnCours& p_pan)
      : pan(p_pan),
        m(*p_pan.maillage),
        L(*p_pan.laize),
        origine(m.Noeuds_coutures()[(*p_pan.ligneI)[0].num]),
        isole(static_cast<std::size_t>(m.noeuds_internes_count()), true) {}

  void poser() {
    construireRegion();
    construireContours();
    for (int w = 0; w < m.mailles_internes().Count(); ++w) poserLigne(w);
    marquerIsoles();
  }

 private:
  t_vect2 vu(const t_vect3& p) const { return vue.vu(origine, p); }

  // 1. The developed outline in the plane of the view, near-coincident
  // points thinned where the outline runs straight.
  void construireRegion() {
    t_polygone_3d points;
    for (const t_pointContourDeveloppe& c : pan.contour) points.ajouter(c.coord3d);
    vue = vuePanneau(points);
    t_polygone_2d r = *creerPolygone2dDansPlan(points, origine, vue.u, vue.v, vue.n);
    int k = 0;
    while (k + 1 < r.Count()) {
      if (distance2dCarre(r[k], r[k + 1]) < kProchesCarre) {
        if (std::fabs(r.AngleAuPoint(k + 1, false, true)) < pi / 4.0f) {
          r.supprimer_element(k + 1);
          continue;
        }
        if (std::fabs(r.AngleAuPoint(k, false, true)) < pi / 4.0f) {
          r.supprimer_element(k);
          continue;
        }
      }
      ++k;
    }
    if (r.Count() > 0 && distance2dCarre(r[0], r[r.Count() - 1]) > kProchesCarre) r.Ajouter(r[0]);
    R = zone(std::move(r), kCadreR);
  }

  // 2. The plain outline, the outline grown by the yarn margins (hems laid
  // on a copy of the panel) and the test polygon T.
  void construireContours() {
    contourSimple = L.GetPolyContourType1Mode1(nullptr);
    contourAPlat = pan.contour.Get_poly2dContourAPlat();
    t_ImageBase copie(L);
    float marge = 0.0f;
    if (pan.postModifs) {
      for (const t_postModifPanneau& r : *pan.postModifs) {
        if (r.action != kActionMargeTraces && r.action != kActionMargeTraces2) continue;
        marge = std::max(marge, r.param1);
        poserMarge(copie, r);
      }
    }
    contourAugmente = copie.GetPolyContourType1Mode1(nullptr);
    const bool force = m.ForceUtilisationContourAvecMarge();
    if (marge > kMargeMin) {
      T = zone(agrandi(R.poly, marge), kCadreT);
    } else if (force) {
      T = zone(agrandi(R.poly, kMargeForcee), kCadreT);
    } else {
      T = R;
    }
  }

  void poserMarge(t_ImageBase& copie, const t_postModifPanneau& r) const {
    if (nonTrouvee(r.posDeb) || nonTrouvee(r.posMid) || nonTrouvee(r.posFin)) {
      messageDeveloppement("Dev. error - start=" + std::to_string(r.indiceDeb) + " - mid=" +
                           std::to_string(r.indiceMid) + " - end=" + std::to_string(r.indiceFin));
    }
    const t_polygone_2d c = copie.GetPolyContourType1Mode1(nullptr);
    if (c.Count() < 4) return;
    int deb = plusProcheContour(copie, r.posDeb);
    int fin = plusProcheContour(copie, r.posFin);
    const int mid = plusProcheContour(copie, r.posMid);
    // Each end moves away from the other to the corner that ends the side.
    const int pas = c.SensParcoursIsIndicesCroissant(deb, mid, fin) ? 1 : -1;
    const auto coin = [&](int p_id, int p_pas) {
      int id = p_id;
      for (int k = 0; k <= kPasCoinOurlet; ++k) {
        if (std::fabs(c.AngleAuPoint(id, true, true)) >= kAngleCoinOurlet) return id;
        id = c.IndiceDistantIncr(id, p_pas, true);
      }
      return p_id;
    };
    deb = coin(deb, -pas);
    fin = coin(fin, pas);
    if (deb == fin) return;
    copie.PoserOurlet(r.param1, deb, fin, mid, nullptr, "Hemming", true);
  }

  // 3 to 5. One internal line: which nodes lie in the panel, the runs
  // between the crossings, each run emitted as a trace.
  void poserLigne(int w) {
    const t_liste_Infopoint& ligne = m.mailles_internes().ligne(w);
    const std::string& ident = m.Ident_Mailles_internes()[static_cast<std::size_t>(w)];
    const std::string cle = enMajuscules(ident);
    const bool yarn = cle.find("YARN") != std::string::npos;
    const t_zoneTest& Z = yarn || m.ForceUtilisationContourAvecMarge() ? T : R;
    const int n = ligne.Count();
    std::vector<t_vect2> xy;
    std::vector<bool> dedans;
    for (int k = 0; k < n; ++k) {
      xy.push_back(vu(noeud(ligne[k].num)));
      dedans.push_back(Z.contient(xy.back()));
    }
    if (m.ModeExportCST()) reprendreExcursions(xy, dedans);

    t_run run;
    run.texte = cle.rfind("MARK_", 0) == 0 ? ident.substr(5) : std::string();
    run.yarn = yarn;
    run.w = w;
    for (int k = 0; k < n; ++k) {
      const t_infoPoint ref = ligne[k];
      isole[static_cast<std::size_t>(ref.num)] = false;
      if (dedans[static_cast<std::size_t>(k)]) {
        if (yarn && m.AllowFiberPathToStopInTheMiddleOfAPanel()) {
          if (k == 0) run.prolongeDebut = false;
          if (k == n - 1) run.prolongeFin = false;
        }
        const std::optional<t_vect2> plat = placerNoeudInterne(pan, noeud(ref.num), normale(ref.num));
        if (!plat) {
          // Placed nowhere: the run ends before it.
          emettre(run, ref.tipe);
          continue;
        }
        run.ajouter(*plat, ref);
        continue;
      }
      const bool precedent = run.points.Count() > 0;
      const int v = precedent ? k - 1 : k + 1;
      bool ajoute = false;
      if (!m.ModeExportCST() && v >= 0 && v < n && dedans[static_cast<std::size_t>(v)]) {
        ajoute = ajouterCroisement(run, Z, ligne[v], xy[static_cast<std::size_t>(v)], ref,
                                   xy[static_cast<std::size_t>(k)]);
      }
      if (precedent || !ajoute) emettre(run, ref.tipe);
    }
    if (n > 0) emettre(run, ligne[n - 1].tipe);
  }

  // In the structural-model export a line that enters the region more than
  // once keeps its first run through the excursions that stay near R.
  void reprendreExcursions(const std::vector<t_vect2>& xy, std::vector<bool>& dedans) {
    int entrees = 0;
    for (std::size_t k = 0; k < dedans.size(); ++k) {
      if (dedans[k] && (k == 0 || !dedans[k - 1])) ++entrees;
    }
    if (entrees < 2) return;
    if (!R5) {
      const float taille = kMargeExportCST * 0.5f * (R.cadre.largeur + R.cadre.hauteur);
      R5 = zone(agrandi(R.poly, taille), 0.0f);
    }
    const auto premier = std::find(dedans.begin(), dedans.end(), true);
    for (auto k = static_cast<std::size_t>(premier - dedans.begin()) + 1; k < dedans.size(); ++k) {
      if (dedans[k]) continue;
      if (!R5->contient(xy[k])) break;
      dedans[k] = true;
    }
  }

  struct t_run {
    t_polygone_2d points;
    t_liste_reels av, ap;
    bool prolongeDebut = true;
    bool prolongeFin = true;
    bool yarn = false;
    int w = 0;
    std::string texte;
    void ajouter(const t_vect2& p, const t_infoPoint& ref) {
      points.Ajouter(p);
      av.Ajouter(ref.ecartFibreAv);
      ap.Ajouter(ref.ecartFibreAp);
    }
  };

  // The outside node beside an inside neighbour: the crossing of the
  // segment between them with the test polygon, pulled back towards the
  // neighbour, joins the run. True when a point was added.
  bool ajouterCroisement(t_run& run, const t_zoneTest& Z, const t_infoPoint& p_voisin, const t_vect2& p_xyVoisin,
                         const t_infoPoint& p_ref, const t_vect2& p_xy) {
    const float longueur = distance2d(p_xyVoisin, p_xy);
    if (longueur <= kSegmentMin) return false;
    // The crossing nearest the inside neighbour, where the line leaves.
    const std::vector<t_croisementSegment> c = croisementsSegmentPoly(Z.poly, p_xyVoisin, p_xy, 0.0f);
    if (c.empty()) return false;
    const t_vect2 C = c.front().point;
    const float d = distance2d(p_xyVoisin, C);
    if (d <= kCroisementMin) return false;
    const float t = (d - kReculCroisement) / longueur;
    const t_vect3& A = noeud(p_voisin.num);
    const t_vect3 P = somme3d(A, multScalaire3d(difference3d(A, noeud(p_ref.num)), t));
    const std::optional<t_vect2> plat = placerNoeudInterne(pan, P, normale(p_ref.num));
    if (!plat) return false;
    run.ajouter(*plat, p_ref);
    return true;
  }

  // 5. A run becomes a trace (a yarn only when long enough and partly
  // inside the outline grown by its margin); it is then emptied.
  void emettre(t_run& run, std::int32_t p_tipeNoeud) {
    if (run.points.Count() > 0 && garder(run)) {
      const std::size_t w = static_cast<std::size_t>(run.w);
      const std::string& ident = m.Ident_Mailles_internes()[w];
      const bool cst = m.ModeExportCST();
      L.PoseTraceInterne(run.points, &run.av, &run.ap, m.prolonge_mailles_internes()[run.w], ident, ident,
                         run.yarn && m.lissageYarns(), m.coeffLissage1(), m.coeffLissage2(), run.texte,
                         p_tipeNoeud == kTipeDecoupe, run.prolongeDebut && !cst, run.prolongeFin && !cst,
                         m.width_mailles_internes()[run.w], m.couleur_mailles_internes()[run.w], &contourSimple,
                         run.yarn ? &contourAugmente : nullptr, cst, run.yarn && m.lissageYarnsHautePrecision(),
                         run.yarn ? m.maxNodeSpacingOnPasses() : -1.0f, run.yarn);
    }
    run.points.vider();
    run.av.vider();
    run.ap.vider();
    run.prolongeDebut = true;
    run.prolongeFin = true;
  }

  bool garder(const t_run& run) const {
    if (!run.yarn) return true;
    if (m.minimumYarnLength() >= 0.0f && run.points.longueur_dev() < m.minimumYarnLength()) return false;
    return std::any_of(run.points.begin(), run.points.end(),
                       [&](const t_vect2& p) { return contourAugmente.est_interieur(p); });
  }

  // 7. Nodes of no line inside R: a point, or a cross whose arms stop short
  // of the centre where they would leave the developed outline.
  void marquerIsoles() {
    for (int i = 0; i < m.noeuds_internes_count(); ++i) {
      if (!isole[static_cast<std::size_t>(i)] || !R.contient(vu(noeud(i)))) continue;
      const std::optional<t_vect2> plat = placerNoeudInterne(pan, noeud(i), normale(i));
      if (!plat) continue;
      if (!m.MarkToCross()) {
        L.Ajoute(kTipeMarque, kModeFinLigne, plat->x, plat->y);
        continue;
      }
      const float s = m.CrossSize();
      const float x = plat->x, y = plat->y;
      bras({x, y - s}, {x, y + s}, {x, y - s / 5.0f}, {x, y + s / 5.0f});
      bras({x - s, y}, {x + s, y}, {x - s / 5.0f, y}, {x + s / 5.0f, y});
    }
  }

  void bras(const t_vect2& a, const t_vect2& b, const t_vect2& aCourt, const t_vect2& bCourt) {
    const bool ia = contourAPlat.est_interieur(a);
    const bool ib = contourAPlat.est_interieur(b);
    const auto trait = [&](const t_vect2& p, const t_vect2& q) {
      L.Ajoute(kTipeTrace, kModeSimple, p.x, p.y);
      L.Ajoute(kTipeTrace, kModeFinLigne, q.x, q.y);
    };
    if (ia && ib) {
      trait(a, b);
    } else if (ia) {
      trait(a, aCourt);
    } else if (ib) {
      trait(bCourt, b);
    }
  }

  const t_vect3& noeud(int i) const { return m.noeuds_internes()[i]; }
  const t_vect3& normale(int i) const { return m.normales_noeuds_internes()[i]; }

  t_panneauEnCours& pan;
  const t_3dAdevelopper& m;
  t_ImageBase& L;
  t_vect3 origine;
  t_vue vue;
  // Per internal node: named by no line met so far.
  std::vector<bool> isole;
  t_zoneTest R, T;
  std::optional<t_zoneTest> R5;
  t_polygone_2d contourSimple, contourAugmente, contourAPlat;
};

}  // namespace

void poserTracesInternes(t_panneauEnCours& pan) { t_traces(pan).poser(); }
