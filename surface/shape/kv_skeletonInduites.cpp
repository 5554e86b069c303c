// The induced sections of the shape definition, its maximum-depth line and
// its seven section-parameter splines.

#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "surface/shape/UnitNaturalSpline3d.h"
#include "surface/shape/kv_skeleton.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

t_vect3 vectoriel(const t_vect3& a, const t_vect3& b) { return produitVectoriel3d(a, b); }

// The cubic parameters of a cant curve (a cubic curve; another kind is read
// through its cubic equivalent).
std::unique_ptr<t_courbe_cubik> cubique(const t_courbe& p_courbe) { return t_courbe_cubik::convertir(p_courbe); }

// The point of a section's chord at a fraction.
t_vect3 pointCorde(const t_courbe& s, float f) { return s.Point1() + (s.Point2() - s.Point1()) * f; }

// Produces exactly 101 points, both ends included. The loops that read S[j] and S[j + 1] for j
// below 100 depend on this count.
void remplirPoly(t_polygone_3d& p_poly, const t_courbe& p_courbe) {
  p_poly.vider();
  for (int i = 0; i <= 100; ++i) p_poly.ajouter(p_courbe.Point_a(static_cast<float>(i) / 100));
}

void viderSections(t_Sections& p_sections) {
  while (p_sections.Count() > 0) p_sections.Supprimer(p_sections.Count() - 1);
}

// What a spline carries and how an induced section takes it back.
enum class t_valeurPortee { Va, C1, C2, Tav, Tar, PoTav, PoTar };

// The splines carry products, not the bare ratios: with Va 0.1, C1 0.8 and Tav 0.5 the values are
// 0.1, 0.08 and 0.04. A section of little depth thus weighs little, whatever its ratios.
// stockerValeur undoes the products.
float valeurSection(const t_courbe_cubik& s, t_valeurPortee p) {
  switch (p) {
    case t_valeurPortee::Va: return s.GetVa();
    case t_valeurPortee::C1: return s.GetC1() * s.GetVa();
    case t_valeurPortee::C2: return s.GetC2() * s.GetVa();
    case t_valeurPortee::Tav: return s.GetTav() * s.GetC1() * s.GetVa();
    case t_valeurPortee::Tar: return s.GetTar() * s.GetC2() * s.GetVa();
    case t_valeurPortee::PoTav: return s.GetPoTav() * s.GetPo();
    case t_valeurPortee::PoTar: return s.GetPoTar() * (1 - s.GetPo());
  }
  return 0;
}

float position(const t_Profil& s, t_valeurPortee p) {
  // The seven parameters share three abscissas: Va uses the depth line, C1, Tav and PoTav the
  // front line, and C2, Tar and PoTar the back line.
  switch (p) {
    case t_valeurPortee::Va: return s.posVa();
    case t_valeurPortee::C1:
    case t_valeurPortee::Tav:
    case t_valeurPortee::PoTav: return s.posC1();
    default: return s.posC2();
  }
}

// Stores the value read back. A ratio whose divisor is 0 (a flat section)
// keeps the section's current value: the depth is 0 either way, and a
// quotient by 0 would carry NaN into every section and the mould.
void stockerValeur(t_Profil& s, t_valeurPortee p, float y) {
  const auto quotient = [](float num, float div, float actuel) {
    if (div == 0) return actuel;
    const float q = num / div;
    return std::isfinite(q) ? q : actuel;
  };
  // Divides by the values the section holds at this moment, so Va must be stored before C1 and C2,
  // and those before Tav and Tar. A carried 0.04 with Va 0.1 and C1 0.8 gives Tav = 0.04 / 0.1 /
  // 0.8 = 0.5.
  switch (p) {
    case t_valeurPortee::Va:
      if (std::isfinite(y)) s.SetVa(y);
      break;
    case t_valeurPortee::C1: s.SetC1(quotient(y, s.GetVa(), s.GetC1())); break;
    case t_valeurPortee::C2: s.SetC2(quotient(y, s.GetVa(), s.GetC2())); break;
    case t_valeurPortee::Tav:
      if (s.GetVa() != 0) s.SetTav(quotient(y / s.GetVa(), s.GetC1(), s.GetTav()));
      break;
    case t_valeurPortee::Tar:
      if (s.GetVa() != 0) s.SetTar(quotient(y / s.GetVa(), s.GetC2(), s.GetTar()));
      break;
    case t_valeurPortee::PoTav: s.SetPoTav(quotient(y, s.GetPo(), s.GetPoTav())); break;
    case t_valeurPortee::PoTar: s.SetPoTar(quotient(y, 1 - s.GetPo(), s.GetPoTar())); break;
  }
}

// Normalised arc positions of the induced sections' chord points along a
// line sampled at 101 points; a point never reached keeps 0.
std::vector<float> positionsArc(const t_polygone_3d& S, const std::vector<t_vect3>& cibles) {
  // Walks the line once and gives each target the length run so far plus its distance from the
  // segment's start. The targets must come in the order of the line: the index moves on after a
  // hit, so one target not reached leaves 0 for itself and those after it.
  std::vector<float> pos(cibles.size(), 0.0f);
  float K = 0;
  std::size_t cible = 0;
  for (int j = 0; j < 100; ++j) {
    const float L = distance3d(S[j], S[j + 1]);
    // A loop, not a single test, because several targets may fall in one segment. The negated
    // comparison stops on NaN too, so no NaN enters the positions.
    while (cible < cibles.size()) {
      const float d = distance3d(S[j], cibles[cible]);
      if (!(d < L)) break;
      pos[cible] = K + d;
      ++cible;
    }
    K += L;
  }
  // Here K is the full length of the line, so the positions end up as shares of it: 3.4 on a line
  // of length 10 becomes 0.34. A line without length leaves the positions undivided.
  if (K > 0)
    for (float& p : pos) p /= K;
  return pos;
}

}  // namespace

// Rebuilds the induced sections from the triangle, the contour and the control sections, which
// must be sorted from bottom to top. Each stage feeds the next: edges, section ends, depth line,
// depth positions, arc positions, splines, parameters. f_jumeaux links each control section to its
// copy, the twin, in the induced list.
void t_skeleton::calculerSectionsInduites() {
  // 1. Maximum-depth line.
  f_polySplineCreuxMax.vider();

  const t_vect3 A = f_triangle.amure, D = f_triangle.drisse, E = f_triangle.ecoute, C = f_triangle.corne;
  // Both shifts stay 0 unless their mode is on. Then the corner moves along the difference of the
  // two unit edge directions, a vector perpendicular to the bisector of the corner's angle, so
  // that the head or foot edge ends at a slightly displaced point.
  t_vect3 q{0, 0, 0}, r{0, 0, 0};
  if (f_mode_Profil_Sur_Corne) q = unitaire(unitaire(D - C) - unitaire(E - C)) * 0.0005f;
  if (f_mode_Profil_Sur_Bordure) r = unitaire(unitaire(E - A) - unitaire(D - A)) * 0.0005f;
  const t_vect3 Cp = C + q, Ap = A + r;

  // 2. Outline edges: round curve and edge in the sail's plane, cant curve
  // out of it.
  const auto poserBord = [](t_bicourbe& bord, const t_vect3& de, const t_vect3& a, const t_vect3& dirPlan,
                            const t_vect3& dirDevers) {
    bord.rond().set_p1p2vectDir(de, a, dirPlan);
    bord.devers().set_p1p2vectDir(de, a, dirDevers);
    bord.set_p1p2vectDir(de, a, dirPlan);
  };
  t_Contour& ct = *f_Contour;
  // Ng is a unit vector perpendicular to the luff, so the cross product with D - A keeps the
  // luff's length. The cant direction is scaled to that length as well, which gives round and cant
  // the same scale.
  const t_vect3 Ng = unitaire(vectoriel(D - A, E - A));
  poserBord(ct.guindant(), A, D, vectoriel(D - A, Ng), Ng * distance3d(D, A));
  const t_vect3 Nc = unitaire(vectoriel(E - C, D - C));
  poserBord(ct.chute(), E, C, vectoriel(E - C, Nc), Nc * distance3d(E, C));
  // Takes a point of the luff's cant curve near the head to define the plane of the head edge. The
  // luff must therefore be placed before the head, and before the foot, which uses the point at
  // 0.01.
  const t_vect3 P99 = ct.guindant().devers().Point_a(0.99f);
  const t_vect3 Nh = unitaire(vectoriel(P99 - C, D - C));
  poserBord(ct.corne(), D, Cp, vectoriel(Nh, D - C), Nh * distance3d(D, Cp));
  const t_vect3 P01 = ct.guindant().devers().Point_a(0.01f);
  const t_vect3 Nf = unitaire(vectoriel(A - E, P01 - E));
  poserBord(ct.bordure(), Ap, E, vectoriel(A - E, Nf), Nf * distance3d(Ap, E));

  // 3. Outline caches, and prolongations reaching the lowest sections.
  ct.re_calculer(-1);
  // The largest distance by which a section end lies below height 0, used for both edges: heights
  // of -0.2 and -0.35 give 0.35, and without negative heights it stays 0. It has to be set before
  // the section points are taken from the edges.
  float prolongation = 0;
  for (int k = 0; k < NbSectionsDeControle(); ++k) {
    const t_Profil& s = f_SectionsDeControle.GetProfil(k);
    prolongation = std::max({prolongation, -s.hauteurCh(), -s.hauteurGu()});
  }
  ct.chute_prolonge().SetFacteurProlongationDebut(0);
  ct.guindant_prolonge().SetFacteurProlongationDebut(0);
  ct.chute_prolonge().SetFacteurProlongationDebut(prolongation);
  ct.guindant_prolonge().SetFacteurProlongationDebut(prolongation);

  // 4. Control sections.
  const auto poserSection = [this](t_courbe& s, float hGu, float hCh, float inclinaison) {
    // A section runs from its luff point to its leech point. Its depth direction is computed for
    // the luff height and the chord length, so the ends must be known first.
    const t_vect3 P1 = PtGuindantSection_a(hGu);
    const t_vect3 P2 = PtChuteSection_a(hCh);
    s.set_p1p2vectDir(P1, P2,
                      calculerVectDirCourbe_Orthogonal_DeversGuindant(hGu, P1, P2, distance3d(P1, P2), inclinaison));
  };
  const int n = NbSectionsDeControle();
  for (int k = 0; k < n; ++k) {
    t_Profil& s = f_SectionsDeControle.GetProfil(k);
    poserSection(s, s.hauteurGu(), s.hauteurCh(), s.inclinaison());
    s.invalider_courbe();
  }

  // 5. Induced sections and the twins of the control sections.
  viderSections(f_SectionsInduites);
  // One entry per control section, filled in the loop below; -1 means that the twin does not exist
  // yet.
  f_jumeaux.assign(static_cast<std::size_t>(n), -1);
  // Goes through n + 1 gaps: below the first section, between neighbours and above the last. The
  // outer bounds are heights 0 and 1 with inclination 0.
  for (int k = 0; k <= n; ++k) {
    struct t_borne {
      float gu, ch, incl;
    };
    const auto borne = [&](int i, float defaut) {
      if (i < 0 || i >= n) return t_borne{defaut, defaut, 0};
      const t_Profil& s = f_SectionsDeControle.GetProfil(i);
      return t_borne{s.hauteurGu(), s.hauteurCh(), s.inclinaison()};
    };
    const t_borne lo = borne(k - 1, 0), hi = borne(k, 1);
    const float G = std::max(hi.gu - lo.gu, hi.ch - lo.ch);
    // One section for each full 0.1 of the wider gap, luff or leech. From 0.2 to 0.55 that is 3,
    // spread evenly at quarters: 0.2875, 0.375 and 0.4625. A first control section below 0 gives a
    // negative count, and the inner loop does not run.
    const int m = f_AjouteProfilesInduits ? static_cast<int>(troncatureTolerante(G / 0.1)) : 0;
    for (int j = 1; j <= m; ++j) {
      const float f = static_cast<float>(j) / static_cast<float>(m + 1);
      const float gu = lo.gu + f * (hi.gu - lo.gu);
      const float ch = lo.ch + f * (hi.ch - lo.ch);
      const float incl = lo.incl + f * (hi.incl - lo.incl);
      auto s = std::make_unique<t_Profil>(t_vect3{0, 0, 0}, t_vect3{1, 0, 0}, t_vect3{0, 1, 0});
      poserSection(*s, gu, ch, incl);
      // The depth is 0 until the splines supply one in step 13.
      s->SetVa(0);
      s->SethauteurGu(gu);
      s->SethauteurCh(ch);
      s->invalider_courbe();
      f_SectionsInduites.Ajouter(f_SectionsInduites.Count(), std::move(s));
    }
    if (k < n) {
      const t_Profil& c = f_SectionsDeControle.GetProfil(k);
      auto s = std::make_unique<t_Profil>(c.Point1(), c.Point2(), c.vectdir());
      s->SetVa(c.GetVa());
      s->SethauteurGu(c.hauteurGu());
      s->SethauteurCh(c.hauteurCh());
      s->invalider_courbe();
      // The index is taken before the insertion, when Count() equals the place the twin will have.
      // Inserting it after the sections of its gap keeps the list in order from bottom to top.
      f_jumeaux[static_cast<std::size_t>(k)] = f_SectionsInduites.Count();
      f_SectionsInduites.Ajouter(f_SectionsInduites.Count(), std::move(s));
    }
  }

  // 6. The maximum-depth line.
  const bool sousBordure = ProfileBasEnDessousBordure();
  const std::unique_ptr<t_courbe_cubik> deversBordure = cubique(ct.bordure().devers());
  const std::unique_ptr<t_courbe_cubik> deversCorne = cubique(ct.corne().devers());
  const float Pf = deversBordure->GetPo();
  const float Ph = deversCorne->GetPo();
  {
    t_liste_vect3 points;
    // The line starts at the foot unless the lowest section is reported below it; in that case the
    // first control section's depth point is the start, as a foot point would make the line turn
    // back.
    if (f_mode_Profil_Sur_Bordure)
      points.ajouter(A + r * 0.5f);
    else if (!sousBordure)
      points.ajouter(ct.Pt_Bordure_a(Pf));
    for (int k = 0; k < n; ++k) {
      const t_Profil& s = f_SectionsDeControle.GetProfil(k);
      // Falls back to the plain point at Po when the lookup by position gives no value.
      points.ajouter(s.Point_a_pos(s.GetPo()).value_or(s.Point_a(s.GetPo())));
    }
    points.ajouter(f_mode_Profil_Sur_Corne ? C + q * 0.5f : ct.Pt_Corne_a(Ph));
    T_NaturalSpline3d ligne(BoundaryNaturalSplineType::BT_FREE);
    ligne.RemplirAvec(points);
    if (!ligne.EstOk()) dialogs().showMessage("erreur calcul section induite 0");
    remplirPoly(f_polySplineCreuxMax, ligne);
  }

  // 7. Depth positions where each induced section's plane crosses the line.
  std::vector<bool> resolue(static_cast<std::size_t>(f_SectionsInduites.Count()), false);
  for (int i = 0; i < f_SectionsInduites.Count(); ++i) {
    t_Profil& s = f_SectionsInduites.GetProfil(i);
    const t_vect3 P1 = s.Point1();
    const t_vect3 corde = s.GetVectCordeAdim();
    // The vector p is normal to the section's plane, so the two products below tell on which side
    // of the plane the ends of a line segment lie. Opposite signs or a 0 mean that the segment
    // meets the plane.
    const t_vect3 p = vectoriel(corde, s.vectdir());
    const float Lc = s.GetLc();
    for (int j = 0; j < 100; ++j) {
      const t_vect3 S0 = f_polySplineCreuxMax[j], S1 = f_polySplineCreuxMax[j + 1];
      const float d0 = produitScalaire3d(p, S0 - P1);
      const float d1 = produitScalaire3d(p, S1 - P1);
      // For the lowest section a start that misses the plane by rounding alone also counts. NaN
      // fails both comparisons, so such a segment is passed over.
      if (!(d0 * d1 <= 0 || (i == 0 && std::fabs(d0) < 1e-5f))) continue;
      t_vect3 X = S0;
      bool coupe = true;
      // An end that already lies in the plane is taken as the crossing point, which spares the
      // intersection a nearly degenerate case.
      if (std::fabs(d0) < 1e-6f) {
        X = S0;
      } else if (std::fabs(d1) < 1e-10f) {
        X = S1;
      } else {
        float t = 0;
        coupe = intersectionDroitePlan(P1, corde, s.vectdir(), S0, S1, X, t);
      }
      // A line that is not finite (a refused spline) gives no position.
      const float po = produitScalaire3d(X - P1, unitaire(corde)) / Lc;
      if (std::isfinite(po)) s.SetPo(po);
      s.SetC1(0.75f);
      s.SetC2(0.75f);
      s.invalider_courbe();
      resolue[static_cast<std::size_t>(i)] = coupe && std::isfinite(po);
      // The first crossing from the bottom decides; later ones are not looked at.
      break;
    }
  }

  // 8. Unresolved sections go, twins stay.
  for (int i = f_SectionsInduites.Count() - 1; i >= 0; --i) {
    if (resolue[static_cast<std::size_t>(i)]) continue;
    // Twins must survive even unresolved, since the later steps reach them through f_jumeaux. The
    // loop runs from the end, so a removal does not move the sections still to be visited, and the
    // twin indices above it drop by one: after removing 3, twin 5 becomes 4.
    if (std::find(f_jumeaux.begin(), f_jumeaux.end(), i) != f_jumeaux.end()) continue;
    f_SectionsInduites.Supprimer(i);
    for (int& jumeau : f_jumeaux)
      if (jumeau > i) --jumeau;
  }

  const int ni = f_SectionsInduites.Count();
  if (ni > 0) {
    // 9 and 10. The chord lines through the depth, front and back points,
    // and the sections' arc positions along them.
    struct t_ligne {
      // Kind 0 is the depth point, 1 lies halfway between the luff and it, 2 halfway between it
      // and the leech. For Po = 0.4 the fractions are 0.4, 0.2 and 0.7.
      float fraction(float po) const { return kind == 0 ? po : (kind == 1 ? po / 2 : 1 - (1 - po) / 2); }
      int kind;
      float bas, haut;  // shares of r and q of the shifted corners
    };
    const t_ligne lignes[3] = {{0, 0.5f, 0.5f}, {1, 0.25f, 0.75f}, {2, 0.75f, 0.25f}};
    for (const t_ligne& l : lignes) {
      t_liste_vect3 points;
      std::vector<t_vect3> cibles;
      if (f_mode_Profil_Sur_Bordure)
        points.ajouter(A + r * l.bas);
      else if (!sousBordure)
        points.ajouter(ct.bordure().rond().Point_a(l.fraction(Pf)));
      for (int i = 0; i < ni; ++i) {
        const t_Profil& s = f_SectionsInduites.GetProfil(i);
        // The chord point serves both as a point of the spline and as a target to find again on
        // it. The list of targets leaves out the end points, so its indices match those of the
        // sections.
        cibles.push_back(pointCorde(s, l.fraction(s.GetPo())));
        points.ajouter(cibles.back());
      }
      points.ajouter(f_mode_Profil_Sur_Corne ? C + q * l.haut : ct.corne().rond().Point_a(l.fraction(Ph)));
      T_NaturalSpline3d ligne(BoundaryNaturalSplineType::BT_FREE);
      ligne.RemplirAvec(points);
      t_polygone_3d S;
      remplirPoly(S, ligne);
      const std::vector<float> pos = positionsArc(S, cibles);
      for (int i = 0; i < ni; ++i) {
        t_Profil& s = f_SectionsInduites.GetProfil(i);
        const float v = pos[static_cast<std::size_t>(i)];
        if (l.kind == 0) s.SetposVa(v);
        if (l.kind == 1) s.SetposC1(v);
        if (l.kind == 2) s.SetposC2(v);
      }
    }
  }

  // 11. Control sections take their twins' positions.
  for (int k = 0; k < n; ++k) {
    // Step 8 has corrected the twin indices, so they are valid here.
    t_Profil& c = f_SectionsDeControle.GetProfil(k);
    const t_Profil& j = f_SectionsInduites.GetProfil(f_jumeaux[static_cast<std::size_t>(k)]);
    c.SetposVa(j.posVa());
    c.SetposC1(j.posC1());
    c.SetposC2(j.posC2());
  }

  // 12. Mode and parametrisation of the induced sections.
  const t_courbe_cubik& modele = sousBordure ? f_SectionsDeControle.GetProfil(0) : *deversBordure;
  // The flag comes from the contour's own foot curve, not from its cubic equivalent, which may
  // have been made by a conversion.
  const bool parametree = sousBordure ? modele.CourbeParametree() : ct.bordure().devers().CourbeParametree();
  for (int i = 0; i < ni; ++i) {
    t_Profil& s = f_SectionsInduites.GetProfil(i);
    s.SetMode(modele.Mode());
    s.SetCourbeParametree(parametree);
  }

  // 13. The seven splines, then each induced section reads its values back.
  if (ni > 0) {
    const bool reel = f_interpolationSectionsInduitesSurValeursReelles;
    // With real values on, the ratios are multiplied by the chord length, so lengths are
    // interpolated. Va 0.1 on a chord of 3 goes in as 0.3, and a result of 0.3 on a chord of 2 is
    // read back as 0.15.
    const auto facteur = [reel](const t_courbe& c) { return reel ? c.GetLc() : 1.0f; };
    struct t_spline {
      T_Spolaire* spline;
      t_valeurPortee parametre;
    };
    // The order is binding: stockerValeur divides C1 and C2 by the Va already stored, and Tav and
    // Tar by the C1 and C2 stored after it.
    const t_spline splines[7] = {{&f_splineVa, t_valeurPortee::Va},       {&f_splineC1, t_valeurPortee::C1},
                                 {&f_splineC2, t_valeurPortee::C2},       {&f_splineTav, t_valeurPortee::Tav},
                                 {&f_splineTar, t_valeurPortee::Tar},     {&f_splinePotav, t_valeurPortee::PoTav},
                                 {&f_splinePotar, t_valeurPortee::PoTar}};
    for (const t_spline& sp : splines) {
      sp.spline->vider();
      t_liste_vect2 points;
      if (f_mode_Profil_Sur_Bordure)
        points.Ajouter({0, 0});
      else if (!sousBordure)
        points.Ajouter({0, valeurSection(*deversBordure, sp.parametre) * facteur(ct.bordure().devers())});
      for (int k = 0; k < n; ++k) {
        const t_Profil& c = f_SectionsDeControle.GetProfil(k);
        const t_Profil& j = f_SectionsInduites.GetProfil(f_jumeaux[static_cast<std::size_t>(k)]);
        // The abscissa comes from the twin, the value from the control section, whose parameters
        // are the ones entered.
        points.Ajouter({position(j, sp.parametre) * W, valeurSection(c, sp.parametre) * facteur(c)});
      }
      points.Ajouter({W, f_mode_Profil_Sur_Corne
                             ? 0.0f
                             : valeurSection(*deversCorne, sp.parametre) * facteur(ct.corne().devers())});
      sp.spline->RemplirAvec(points);

      std::vector<t_vect2> S;
      for (int j = 0; j <= 100; ++j) S.push_back(sp.spline->Point_a(static_cast<float>(j) / 100));
      // Sets the two end abscissas exactly, so that rounding in the spline cannot leave a gap at 0
      // or W in the search below.
      S.front().x = 0;
      S.back().x = W;
      // Not reset between sections: their positions rise through the list, so the search goes on
      // from the last segment found, and two sections may share one.
      int j = 0;
      for (int i = 0; i < ni; ++i) {
        t_Profil& s = f_SectionsInduites.GetProfil(i);
        const float x = position(s, sp.parametre) * W;
        bool trouve = false;
        for (; j < 100; ++j) {
          const float x0 = S[static_cast<std::size_t>(j)].x, x1 = S[static_cast<std::size_t>(j) + 1].x;
          const bool debut = j == 0 && x >= x0 - 1e-6f;
          if ((x0 <= x || debut) && x < x1) {
            trouve = true;
            break;
          }
        }
        // The search has then run to the end of the samples, so the remaining sections cannot be
        // found either and keep their current values for this parameter.
        if (!trouve) break;
        const t_vect2 a = S[static_cast<std::size_t>(j)], b = S[static_cast<std::size_t>(j) + 1];
        // Straight interpolation between two samples: between (2, 0.1) and (4, 0.2), x = 3 gives
        // 0.15.
        float y = a.y + (x - a.x) / (b.x - a.x) * (b.y - a.y);
        if (reel) y /= s.GetLc();
        stockerValeur(s, sp.parametre, y);
        s.invalider_courbe();
      }
    }
  }

  // 14. Twins take their control section's values exactly; Po stays.
  for (int k = 0; k < n; ++k) {
    const t_Profil& c = f_SectionsDeControle.GetProfil(k);
    t_Profil& j = f_SectionsInduites.GetProfil(f_jumeaux[static_cast<std::size_t>(k)]);
    // Runs after the splines, because reading from straight pieces between samples gives the twin
    // values slightly off those of its control section. Po keeps the crossing found in step 7.
    j.set_VaPoC1C2TavTarPotavPotar(c.GetVa(), j.GetPo(), c.GetC1(), c.GetC2(), c.GetTav(), c.GetTar(),
                                   c.GetPoTav(), c.GetPoTar());
  }
}
