// The marks a seam or line element puts on the flat panels: stripes,
// crosses, eyelet holes, window and text outlines, through the internal
// nodes and lines of every mesh to develop.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/vectors/VectorMath.h"
#include "seams/devlists/kv_ListesADevelopper.h"
#include "seams/seam/kv_elementsLigne.h"
#include "seams/seam/kv_couture.h"

namespace {

// Node types of mark lines: a plain mark, and a line cut or drawn with its
// width (cosmetic seams, cut-aways drawn as cuts).
constexpr int kTypeMarque = 3;
constexpr int kTypeTrace = 8;
constexpr float kTailleCroixSlide = 0.005f;
// Floor for the spacing handed to the eyelet search: a cross size of 0.001 asks for 0.002 and gets
// 0.005, while a size of 0.01 gets 0.02.
constexpr float kEcartOeilletsMin = 0.005f;
// Values of p_type that Ajouter_points_marquage answers to: 1, 2, 3 and 8 mark the slide, the
// batten or the seam line itself, 7 marks according to the kind of element. Other values add
// nothing.
constexpr int kCodeLattes = 1, kCodePatches = 2, kCodeKosmetik = 3, kCodeHabillage = 7, kCodePatchesInternes = 8;

// The nodes with their normals to every mesh, then the line through them.
void ajouterLigneInterne(t_liste_3dAdevelopper& p_liste, const t_polygone_3d& p_points, const t_polygone_3d& p_normales,
                         int p_type, float p_factProlongation, const std::string& p_layer, float p_largeur,
                         const t_coulRGB& p_couleur, const std::vector<std::pair<float, float>>* p_ecarts = nullptr) {
  // An empty line is dropped here, so callers can pass a band or projection that kept no point.
  // Otherwise p_normales, and p_ecarts when given, need an entry for each point, since both are
  // read at the point's index.
  if (p_points.Count() == 0) return;
  auto ligne = std::make_unique<t_liste_Infopoint>();
  for (int i = 0; i < p_points.Count(); ++i) {
    p_liste.Ajouter_Noeud_interne(p_points[i], p_normales[i]);
    const auto ecart = p_ecarts != nullptr ? (*p_ecarts)[static_cast<std::size_t>(i)] : std::pair{0.0f, 0.0f};
    // References count from 0 within this line, in the order in which its nodes were just added,
    // whatever the list already holds.
    ligne->Ajouter_element(i, p_type, 1, ecart.first, ecart.second);
  }
  p_liste.Ajouter_Maille_interne(std::move(ligne), p_factProlongation, p_layer, p_largeur, p_couleur);
}

// The spacing to the overlap line beside the seam at point i: the distance
// to its point of the same index times the sine of the angle with the seam.
float ecartRecou(const t_polygone_3d& V, int i, const t_polygone_3d* p_recou) {
  // The overlap line may be absent or shorter than the seam; such points get spacing 0 instead of
  // a read past its end.
  if (p_recou == nullptr || i >= p_recou->Count()) return 0.0f;
  const t_vect3 decalage = difference3d(V[i], (*p_recou)[i]);
  const float l = normeVect3(decalage);
  const t_vect3 tangente = V.calculTengente(i);
  // Coincident points, or a seam with no direction at i, leave no angle to measure.
  if (l <= 0.0f || normeVect3(tangente) <= 0.0f) return 0.0f;
  // Only the part across the seam counts: a point 0.02 away at 30 degrees to the tangent gives
  // 0.01, on either side of the seam since the angle is unoriented.
  return l * std::sin(angleNonOrienteVecteurs3d(tangente, decalage));
}

}  // namespace

void t_couture::Ajouter_points_marquage(t_liste_3dAdevelopper& p_liste, bool /*p_calculs2d*/, int p_type,
                                        bool p_IntegrateBattenStripe, bool p_IntegrateReefStripe,
                                        bool p_DoubleMarksForReefEyelets, bool /*p_MarkToCross*/,
                                        bool p_IncludeDetailMark, float p_CrossSize, const std::string& p_layerIdent,
                                        const t_polygone_3d* p_polygone_av, const t_polygone_3d* p_polygone_ap,
                                        const t_coulRGB& /*p_couleur*/) {
  const t_polygone_3d V = Getpolygone3d();
  const t_coulRGB couleur = f_couleurMaillage;
  // A layer name from the caller replaces the default for slide crosses and seam stripes; the
  // element marks of the switch below keep their fixed layer names.
  const auto calque = [&](const char* p_defaut) { return p_layerIdent.empty() ? std::string(p_defaut) : p_layerIdent; };
  const auto normalesSeam = [&] { return GetCopyPolyNormales(); };
  const auto normaleSurface = [&](const t_vect3& P) { return f_parent->CalculNormaleLocaleApprox(P); };
  const t_reglagesCouture& r = f_reglages;

  if (p_type == kCodeLattes || p_type == kCodePatches || p_type == kCodeKosmetik || p_type == kCodePatchesInternes) {
    if (f_TypeCouture == t_TypeCouture::H_Slide) {
      // The axis of the cross comes from the seam's direction, which needs two points.
      if (V.Count() < 2) return;
      t_polygone_3d latte, normales;
      FillPolyLatteLongueurReelle(latte, &normales);
      if (latte.Count() == 0) return;
      int indice = 0;
      // The mark sits at the distance f_LongueurLatte along the batten line; indice receives where
      // on the line that is, and serves to pick the normal.
      const t_vect3 P = latte.TrouvePointAPos(f_LongueurLatte, 0, latte.Count() - 1, indice);
      t_vect3 axe = V.TrouveTgteAtIndice(0, 0.0001f);
      // The tangent may point either way, so it is turned to run from the first seam point towards
      // the last; the shift along the axis below depends on that sense.
      if (produitScalaire3d(axe, difference3d(V[0], V[V.Count() - 1])) < 0.0f) axe = multScalaire3d(axe, -1.0f);
      axe = unitaire(axe);
      const t_vect3 perp = unitaire(produitVectoriel3d(axe, {1.0f, 0.0f, 0.0f}));
      // The index found on the line is held within the normals, so a position at the very end
      // still reads an existing one.
      const t_vect3 N = normales[std::clamp(indice, 0, normales.Count() - 1)];
      const std::string layer = calque("Slider");
      // Close to the start only a half cross is drawn. A length of 0.0005 puts it 0.001 further
      // along the axis, 0.003 puts it at the point itself, and from 0.005 on the full cross is
      // used.
      if (f_LongueurLatte < 0.001f) {
        p_liste.Ajouter_DemiCroix(somme3d(P, multScalaire3d(axe, 0.001f)), N, kTailleCroixSlide, axe, perp, layer);
      } else if (f_LongueurLatte < 0.005f) {
        p_liste.Ajouter_DemiCroix(P, N, kTailleCroixSlide, axe, perp, layer);
      } else {
        p_liste.Ajouter_Croix(P, N, kTailleCroixSlide, axe, perp, layer);
      }
    } else if (kTypesLattes.contient(f_TypeCouture)) {
      // Without batten stripes a batten leaves no mark at all, not even its detail mark.
      if (!p_IntegrateBattenStripe) return;
      t_polygone_3d latte, normales;
      FillPolyLatteLongueurReelle(latte, &normales);
      if (latte.Count() == 0) return;
      const std::string layer = !p_layerIdent.empty() ? p_layerIdent : (p_type == kCodeLattes ? "Batten" : "");
      ajouterLigneInterne(p_liste, latte, normales, kTypeMarque, kProlongationMarque, layer, 0.0f, couleur);
      p_liste.Ajouter_MailleMarquage(latte, normales[0], "Mark_B", p_IncludeDetailMark);
    } else {
      // Each node carries its spacing to the overlap line on either side, p_polygone_av first and
      // p_polygone_ap second. The pairs must stay in step with V, because they are read by point
      // index.
      std::vector<std::pair<float, float>> ecarts;
      for (int i = 0; i < V.Count(); ++i)
        ecarts.emplace_back(ecartRecou(V, i, p_polygone_av), ecartRecou(V, i, p_polygone_ap));
      // A cosmetic line ends where the seam ends, with a prolongation factor of 0; the other codes
      // use the usual prolongation.
      ajouterLigneInterne(p_liste, V, normalesSeam(), kTypeMarque, p_type == kCodeKosmetik ? 0.0f : kProlongationMarque,
                          calque("Stripe"), 0.0f, couleur, &ecarts);
    }
    return;
  }
  if (p_type != kCodeHabillage) return;

  // For points computed off the seam, which have no stored normal: each normal is taken from the
  // parent surface at the point itself.
  const auto ligneSurface = [&](const t_polygone_3d& P, int p_typeNoeud, const std::string& layer, float largeur,
                                float facteur) {
    t_polygone_3d normales;
    for (int i = 0; i < P.Count(); ++i) normales.ajouter(normaleSurface(P[i]));
    ajouterLigneInterne(p_liste, P, normales, p_typeNoeud, facteur, layer, largeur, couleur);
  };
  switch (f_TypeCouture) {
    case t_TypeCouture::H_Ris: {
      if (V.Count() < 2) return;
      t_contour_zone* contour = Get_ContourParent();
      if (p_IntegrateReefStripe && contour != nullptr) {
        t_polygone_3d bande;
        for (int i = 0; i < V.Count(); ++i) {
          // The direction at a point is that of the segment ending there; the first point has none
          // and borrows the segment that starts at it. Points 0 and 1 therefore both use segment
          // 0-1, point 2 uses segment 1-2.
          const int a = i == 0 ? 0 : i - 1;
          t_vect2 d = difference2d(contour->Projeter_Point3d_Sur_PlanRef(V[a]),
                                   contour->Projeter_Point3d_Sur_PlanRef(V[a + 1]));
          normerVect2(d);
          // The offset is made in the reference plane and the result is brought back to the
          // surface. A shifted point that misses the surface is left out, so the band can hold
          // fewer points than the seam.
          const t_vect2 p = somme2d(contour->Projeter_Point3d_Sur_PlanRef(V[i]),
                                    multScalaire2d(perpendiculaire2d(d, true), r.f_OffsetOeilletRis));
          bool manque = true;
          const t_vect3 P = f_parent->Point_PlanRef_To_Surface(p, manque);
          if (!manque) bande.ajouter(P);
        }
        ligneSurface(bande, kTypeMarque, "Reef", 0.0f, kProlongationMarque);
      }
      t_polygone_3d oeillets;
      FillReefEyeletPosList(oeillets, std::max(2.0f * p_CrossSize, kEcartOeilletsMin), p_DoubleMarksForReefEyelets);
      // Eyelets are single nodes with no line through them, and they are added whether or not the
      // reef stripe was asked for.
      for (int i = 0; i < oeillets.Count(); ++i)
        p_liste.Ajouter_Noeud_interne(oeillets[i], normaleSurface(oeillets[i]));
      break;
    }
    case t_TypeCouture::H_BandeVisu:
      ajouterLigneInterne(p_liste, V, normalesSeam(), kTypeMarque, kProlongationMarque, "Stripe", 0.0f, couleur);
      // The detail mark needs the first point's normal, hence the test for an empty seam.
      if (V.Count() > 0) p_liste.Ajouter_MailleMarquage(V, GetNormalePt(0), "Mark_S", p_IncludeDetailMark);
      break;
    case t_TypeCouture::H_Fenetre: {
      const auto repere =
          t_repereElement::creer(*this, r.f_PositionFenetre, r.f_AngleFenetre, r.f_projectionLocaleDXFLogo);
      // Without a local frame on the surface nothing can be projected, so the window leaves no
      // mark.
      if (!repere) return;
      const auto contourFenetre = [&](const t_polygone_2d& p_poly) {
        t_polygone_3d normales;
        const t_polygone_3d P = repere->projeterPolygones2dSurSurface(p_poly, -1, &normales);
        ajouterLigneInterne(p_liste, P, normales, kTypeMarque, kProlongationMarque, "Window", 0.0f, couleur);
      };
      // With no outline loaded, or an empty first one, the window is a closed rectangle of the set
      // width and height; otherwise each loaded polygon becomes its own line.
      if (f_listePolygoneFenetre.Count() == 0 || f_listePolygoneFenetre.GET_element(0).Count() == 0) {
        contourFenetre(rectangleFenetreFerme(r.f_LargeurFenetre, r.f_HauteurFenetre));
      } else {
        for (int i = 0; i < f_listePolygoneFenetre.Count(); ++i) contourFenetre(f_listePolygoneFenetre.GET_element(i));
      }
      break;
    }
    case t_TypeCouture::H_Penon: {
      const t_polygone_3d penons = positionsPenons(*this);
      for (int i = 0; i < penons.Count(); ++i) p_liste.Ajouter_Noeud_interne(penons[i], normaleSurface(penons[i]));
      break;
    }
    case t_TypeCouture::H_KosmetikSeam:
      // This line carries the overlap as its width and the type for lines drawn with a width; it
      // is not prolonged past its ends.
      ajouterLigneInterne(p_liste, V, normalesSeam(), kTypeTrace, 0.0f, "KosmetikSeam", Getrecouvrement(), couleur);
      if (V.Count() > 0) p_liste.Ajouter_MailleMarquage(V, GetNormalePt(0), "Mark_KS", p_IncludeDetailMark);
      break;
    case t_TypeCouture::H_PrintedText: {
      const auto repere = t_repereElement::creer(*this, r.f_PrintedTextPosition, r.f_PrintedTextAngle, true);
      if (!repere) return;
      const t_liste_polygone_2d traits = polylignesPrintedText(*this);
      // One internal line per stroke, so that separate strokes are not joined to each other.
      for (int i = 0; i < traits.Count(); ++i) {
        t_polygone_3d normales;
        const t_polygone_3d P = repere->projeterPolygones2dSurSurface(traits.GET_element(i), -1, &normales);
        ajouterLigneInterne(p_liste, P, normales, kTypeMarque, kProlongationMarque, "Window", 0.0f, couleur);
      }
      break;
    }
    case t_TypeCouture::H_CutAwayClew:
    case t_TypeCouture::H_CutAwayTack:
    case t_TypeCouture::H_CutAwayHead: {
      if (V.Count() < 2) return;
      // The curve's control point may be inserted into these copies, while V stays unchanged for
      // the search loop.
      t_polygone_3d P = V;
      t_polygone_3d normales = normalesSeam();
      const bool bezier = f_courbe->Gettype_courbe() == t_type_courbe::bezier;
      if (bezier && f_courbe->GetNbPointsControle() > 2) {
        t_vect2 c;
        f_courbe->Posi_PointControle(10, c);
        bool manque = true;
        const t_vect3 C = f_parent->Point_PlanRef_To_Surface(c, manque);
        if (!manque) {
          const t_vect3 corde = difference3d(V[0], V[V.Count() - 1]);
          // Position along the chord from the first to the last point. It is not divided by the
          // chord's length, which is enough because these values are only compared with each
          // other.
          const auto abscisse = [&](const t_vect3& X) { return produitScalaire3d(difference3d(V[0], X), corde); };
          const float xc = abscisse(C);
          for (int i = 0; i + 1 < V.Count(); ++i) {
            const float a = abscisse(V[i]), b = abscisse(V[i + 1]);
            // The control point goes into the first segment whose ends enclose it, in either
            // direction. The strict comparisons leave it out when it falls level with a seam
            // point.
            if ((a < xc && xc < b) || (b < xc && xc < a)) {
              P.inserer(C, i + 1);
              // The normal is inserted at the same index as the point, as ajouterLigneInterne
              // pairs the two lists by index.
              normales.inserer(normaleSurface(C), i + 1);
              break;
            }
          }
        }
      }
      // Tracing mode 2 gives the cut-away the node type of a drawn line; the other modes make it a
      // plain mark.
      ajouterLigneInterne(p_liste, P, normales, r.f_CutAwayModeTracage == 2 ? kTypeTrace : kTypeMarque,
                          kProlongationMarque, "CutAway", 0.0f, couleur);
      break;
    }
    default:
      break;
  }
}
