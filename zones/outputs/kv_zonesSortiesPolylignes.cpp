/*
 * Flattens a zone tree into parallel lists, polygon copies in one and material names, grain
 * directions or seam labels in the others, matched by position. Zone and panel contours come from
 * parcourirArbre, filtered by estAmenagee; patches, patch seams and seams use recursions of their
 * own, which take branches A and B before the zone's own patches or numbered seams. Of these
 * recursions, only coutures goes on into the layers. Results are appended and nothing is cleared,
 * so lists meant to match must have equal lengths on entry.
 */
#include "geometry/vectors/VectorMath.h"
#include "seams/seam/kv_couture.h"
#include "zones/tree/kv_parcoursArbre.h"
#include "zones/outputs/kv_zonesSorties.h"

#include <memory>
#include <string>

namespace {

using P = t_positionDroitFil;

// The setting of panel i; null when the zone has none for it.
const t_infoPanneau* infoPanneau(const t_arbre_zones& p_zone, int p_i) {
  const t_listeInfoPanneau& infos = p_zone.panneaux().f_liste_infosPanneaux;
  // Both ends are checked because callers pass computed indices: etiquetteCouture may ask for
  // panel i + 1, beyond the settings held.
  return p_i >= 0 && p_i < infos.Count() ? &infos.GetInfo(p_i) : nullptr;
}

std::string groupe(const t_infoPanneau* p_info) { return p_info != nullptr ? p_info->f_GroupeTissu : std::string(); }

// A divided zone is refused because the tree walk visits its branches in their own right; an
// undivided one needs at least one seam or one cutting block.
bool estAmenagee(const t_arbre_zones& p_zone) {
  return !p_zone.estDivisee() && (p_zone.NbCoutures() > 0 || p_zone.scriptDecoupe().Count() > 0);
}

// The list owns the copy, so later changes to the zone don't reach it. A null list means the
// caller doesn't want this output.
void ajouterCopie(t_liste_polygone_3d* p_liste, const t_polygone_3d& p_poly) {
  if (p_liste != nullptr) p_liste->ajouter(std::make_unique<t_polygone_3d>(p_poly));
}

// The grain direction of panel p, P1 to P2 of its grain line; at
// PDF_MILIEU between the midpoints of each grain point and its
// complementary one.
t_vect3 directionDroitFil(t_arbre_zones& p_zone, int p) {
  t_vect3 p1, p2, p3, p4;
  p_zone.CalculerDroitFilPanneau(p, nullptr, p1, p2, p3, p4);
  const t_infoPanneau* info = infoPanneau(p_zone, p);
  // With P1 (0,0,0), P3 (2,0,0), P2 (0,4,0) and P4 (2,4,0), the line runs from (1,0,0) to (1,4,0).
  // A panel without a setting keeps P1 and P2 as calculated.
  if (info != nullptr && info->f_positionDroitFil == P::PDF_MILIEU) {
    p1 = milieu3d(p1, p3);
    p2 = milieu3d(p2, p4);
  }
  return unitaire(difference3d(p1, p2));
}

void patchesInternes(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                     std::vector<std::string>& p_listeTissus, t_liste_vect3* p_listeOrientation) {
  // No return after the branches: a divided zone can hold patches of its own, listed after theirs.
  if (p_zone.estDivisee()) {
    patchesInternes(*p_zone.branche_a(), p_listeContours, p_listeTissus, p_listeOrientation);
    patchesInternes(*p_zone.branche_b(), p_listeContours, p_listeTissus, p_listeOrientation);
  }
  const t_listeInfoPanneau& infos = p_zone.patches().f_liste_infosPatchesInternes;
  // Settings are stored flat over all sub-patches, so n never restarts within a zone: after a
  // patch with 2 sub-patches, the next patch's first one reads setting 2.
  int n = 0;
  for (int q = 0; q < p_zone.NbPatchesInternes(); ++q) {
    for (int s = 0; s < p_zone.GetNbSousPatchesInternes(q); ++s, ++n) {
      ajouterCopie(&p_listeContours, p_zone.GetcontoursPatchesInternes3D(q, s));
      p_listeTissus.push_back(n < infos.Count() ? infos.GetInfo(n).f_GroupeTissu : std::string());
      // Patches get a zero vector as a placeholder, which keeps the orientation list in step with
      // the contours.
      if (p_listeOrientation != nullptr) p_listeOrientation->ajouter(t_vect3{0.0f, 0.0f, 0.0f});
    }
  }
}

// Asks for each type in turn and stops at the first one held. For coutures an empty set means the
// full seam output, not an empty one.
bool vide(const t_setTypeCouture& p_types) {
  for (int t = 0; t < kNbTypesCouture; ++t) {
    if (p_types.contient(static_cast<t_TypeCouture>(t))) return false;
  }
  return true;
}

// The point of the outline farthest from the segment A B; the first of
// equal distances.
t_vect3 plusEloigne(const t_polygone_3d& p_contour, const t_vect3& A, const t_vect3& B) {
  t_vect3 P = A;
  // Starting below zero lets the first point win even at distance 0; A is returned only for an
  // outline without points.
  float dMax = -1.0f;
  for (int k = 0; k < p_contour.Count(); ++k) {
    const float d = distancePointSegment3d(p_contour[k], A, B);
    if (d > dMax) {
      dMax = d;
      P = p_contour[k];
    }
  }
  return P;
}

// The label of seam i between panel B (before it) and panel A (after it).
std::string etiquetteCouture(t_arbre_zones& p_zone, int i, int p_numero) {
  t_couture& c = p_zone.GetCouture(i);
  const bool paires = p_zone.TypeDelimitationPanneau() == 1;
  // With delimitation 1 both indices are (i + 1) / 2 in integer division, so seams 0, 1, 2, 3 read
  // panels 0, 1, 1, 2. Otherwise seam i takes panels i and i + 1.
  const int iB = paires ? (i + 1) / 2 : i;
  const int iA = paires ? (i + 1) / 2 : i + 1;
  const t_infoPanneau* B = infoPanneau(p_zone, iB);
  const t_infoPanneau* A = infoPanneau(p_zone, iA);
  const bool derniere = i == p_zone.NbCoutures() - 1;

  // Each flag tells whether that panel's grain setting earns a "= 0.0" mark at this seam. The
  // extremity variants depend on position: among three seams, PDF_DEBUT_OU_EXTREMITE on A counts
  // at seams 0 and 1 but not 2. A missing setting leaves its flag false.
  bool b0 = false, a0 = false;
  if (B != nullptr) {
    const P g = B->f_positionDroitFil;
    b0 = g == P::PDF_FIN || g == P::PDF_FIN_OU_NOEXTREMITE || (g == P::PDF_FIN_OU_EXTREMITE && i > 0) ||
         (g == P::PDF_DEBUT_OU_NOEXTREMITE && i == 0);
  }
  if (A != nullptr) {
    const P g = A->f_positionDroitFil;
    a0 = g == P::PDF_DEBUT || g == P::PDF_DEBUT_OU_NOEXTREMITE || (g == P::PDF_DEBUT_OU_EXTREMITE && !derniere) ||
         (g == P::PDF_FIN_OU_NOEXTREMITE && derniere);
  }

  // The side panel B lies on, seen along the seam against the zone's normal.
  float s = 0.0f;
  const t_polygone_3d& poly = c.Getpolygone3d();
  // Without a usable seam line or panel contour s stays 0, which the test below treats as left, so
  // a label is still built.
  if (poly.Count() >= 2 && iB < p_zone.NbPanneaux()) {
    const t_vect3 premier = poly[0];
    const t_vect3 dernier = poly[poly.Count() - 1];
    // Points on the seam line would give a cross product near zero, with no usable sign; the
    // farthest one decides the side clearly.
    const t_vect3 Pt = plusEloigne(p_zone.GetcontoursInternes3D(iB), premier, dernier);
    // For a seam from (0,0,0) to (0,1,0) and normal (0,0,1), a point at (1,0,0) gives s = 1 and
    // puts B's material in $mat1; (-1,0,0) gives -1 and puts it in $mat2.
    s = produitScalaire3d(produitVectoriel3d(difference3d(premier, Pt), difference3d(premier, dernier)),
                          p_zone.Getcontour().GetNormale_Moyenne());
  }
  const bool bAGauche = s >= 0.0f;
  const std::string mat1 = groupe(bAGauche ? B : A);
  const std::string mat2 = groupe(bAGauche ? A : B);
  // Swapped by the same test as the materials, so each mark stays with its own panel.
  const bool gauche = bAGauche ? b0 : a0;
  const bool droite = bAGauche ? a0 : b0;

  std::string e = "Seam" + std::to_string(p_numero) + " ($mat1 = " + mat1 + ")($mat2 = " + mat2 + ")";
  if (gauche) e += "($left = 0.0)";
  if (droite) e += "($right = 0.0)";
  return e;
}

// Carries the outputs unchanged through the recursion. It only borrows them, so the caller's lists
// and type set must outlive the call; null polygon lists are skipped.
struct t_sortiesCoutures {
  t_liste_polygone_3d* filles;
  t_liste_polygone_3d* coutures;
  std::vector<std::string>& etiquettes;
  t_liste_polygone_3d* fillesNormales;
  t_liste_polygone_3d* couturesNormales;
  const t_setTypeCouture& types;
};

void coutures(t_arbre_zones& p_zone, const t_sortiesCoutures& o) {
  const bool tous = vide(o.types);
  if (p_zone.estDivisee()) {
    if (tous) {
      t_couture& fille = *p_zone.couture_fille();
      ajouterCopie(o.filles, fille.Getpolygone3d());
      // Tested here because ajouterCopie checks for null only after its argument, the normals, has
      // been built.
      if (o.fillesNormales != nullptr) ajouterCopie(o.fillesNormales, fille.GetCopyPolyNormales());
    }
    coutures(*p_zone.branche_a(), o);
    coutures(*p_zone.branche_b(), o);
  }
  // A non-empty set gives output only if it holds one of these two batten types; then each seam
  // whose type is in the set is taken.
  const bool lattes = o.types.contient(t_TypeCouture::H_FullBatten) || o.types.contient(t_TypeCouture::H_Batten);
  for (int i = 0; i < p_zone.NbCoutures(); ++i) {
    t_couture& c = p_zone.GetCouture(i);
    if (tous) {
      // The number is the count of labels so far, so it runs on across the tree and from any
      // labels the caller passed in: after three, the next is Seam3.
      o.etiquettes.push_back(etiquetteCouture(p_zone, i, static_cast<int>(o.etiquettes.size())));
      ajouterCopie(o.coutures, c.Getpolygone3d());
      if (o.couturesNormales != nullptr) ajouterCopie(o.couturesNormales, c.GetCopyPolyNormales());
    } else if (lattes && o.types.contient(c.TypeCouture())) {
      // Unlike the seam number, i is the index within this zone: battens at 0 and 2 give "Batten
      // 0" and "Batten 2", and other zones can repeat them.
      o.etiquettes.push_back("Batten " + std::to_string(i));
      t_polygone_3d latte, normales;
      c.FillPolyLatteLongueurReelle(latte, &normales);
      ajouterCopie(o.coutures, latte);
      ajouterCopie(o.couturesNormales, normales);
    }
  }
  for (int k = 0; k < p_zone.Layers().Count(); ++k) coutures(p_zone.Layers().GetArbre(k), o);
}

}  // namespace

void RemplirListePolysContourZoneNonVide(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                                         std::vector<std::string>& p_listeTissus) {
  parcourirArbre(p_zone, [&](t_arbre_zones& z) {
    if (!estAmenagee(z)) return;
    ajouterCopie(&p_listeContours, z.Getcontour().polygone());
    // The zone's single material entry is that of its first panel, or empty without a setting.
    p_listeTissus.push_back(groupe(infoPanneau(z, 0)));
  });
}

void RemplirListePolysContourPanneau(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                                     std::vector<std::string>& p_listeTissus,
                                     t_liste_vect3& p_listeOrientationDroitFil3D) {
  parcourirArbre(p_zone, [&](t_arbre_zones& z) {
    if (!estAmenagee(z)) return;
    for (int p = 0; p < z.NbPanneaux(); ++p) {
      ajouterCopie(&p_listeContours, z.GetcontoursInternes3D(p));
      p_listeTissus.push_back(groupe(infoPanneau(z, p)));
      // All three lists grow once per panel, even when the panel has no setting.
      p_listeOrientationDroitFil3D.ajouter(directionDroitFil(z, p));
    }
  });
}

void RemplirListePolysContourPatchesInternes(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                                             std::vector<std::string>& p_listeTissus) {
  patchesInternes(p_zone, p_listeContours, p_listeTissus, nullptr);
}

void RemplirListePolysContourPatchesInternesFinaux(t_arbre_zones& p_zone, t_liste_polygone_3d& p_listeContours,
                                                   std::vector<std::string>& p_listeTissus,
                                                   t_liste_vect3& p_listeOrientationDroitFil3D) {
  patchesInternes(p_zone, p_listeContours, p_listeTissus, &p_listeOrientationDroitFil3D);
}

void RemplirListePolysCouturesPatchesInternes(t_arbre_zones& p_zone, t_liste_polygone_3d* p_liste_PolyCouturesPatchesInternes,
                                              t_liste_polygone_3d* p_liste_PolyCouturesPatchesInternesNormales) {
  if (p_zone.estDivisee()) {
    RemplirListePolysCouturesPatchesInternes(*p_zone.branche_a(), p_liste_PolyCouturesPatchesInternes,
                                             p_liste_PolyCouturesPatchesInternesNormales);
    RemplirListePolysCouturesPatchesInternes(*p_zone.branche_b(), p_liste_PolyCouturesPatchesInternes,
                                             p_liste_PolyCouturesPatchesInternesNormales);
  }
  for (int q = 0; q < p_zone.NbPatchesInternes(); ++q) {
    // One seam per patch, not per sub-patch: a patch with 3 sub-patches adds three contours
    // elsewhere but one seam here, so the two lists don't share indices.
    t_couture& c = p_zone.GetPatchInterne(q);
    ajouterCopie(p_liste_PolyCouturesPatchesInternes, c.Getpolygone3d());
    if (p_liste_PolyCouturesPatchesInternesNormales != nullptr) {
      ajouterCopie(p_liste_PolyCouturesPatchesInternesNormales, c.GetCopyPolyNormales());
    }
  }
}

void RemplirListePolysCoutures(t_arbre_zones& p_zone, t_liste_polygone_3d* p_liste_PolyCouturesFilles,
                               t_liste_polygone_3d* p_liste_PolyCoutures,
                               std::vector<std::string>& p_stringListinfoPanneau,
                               t_liste_polygone_3d* p_liste_PolyCouturesFillesNormales,
                               t_liste_polygone_3d* p_liste_PolyCouturesNormales,
                               const t_setTypeCouture& p_typeCouture) {
  // Fields are filled by position and four share a type, so a changed order would still compile
  // but mix up the outputs.
  coutures(p_zone, {p_liste_PolyCouturesFilles, p_liste_PolyCoutures, p_stringListinfoPanneau,
                    p_liste_PolyCouturesFillesNormales, p_liste_PolyCouturesNormales, p_typeCouture});
}
