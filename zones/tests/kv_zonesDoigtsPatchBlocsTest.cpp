// A number of fingers fitted into a zone, and the patch-block seams shrunk
// toward a corner, on the plane sail of the zone tests (3 by 2, tack at
// the bottom left).
#include "zones/tests/VoileZonesEssai.h"

#include "geometry/curves/kv_CourbeBezier.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/system/Dialogs.h"
#include "seams/geodesic/kv_coutureGeo.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Unit_kv_zonesDoigtsPatchBlocsTest {

using essai_coutures::t_moule;
using essai_voile_zones::VoileZones;
using TD = T_TypeDecoupe;

struct Zone {
  Zone() : voile(t_moule::plan), z(voile.racine(kPlanPanneaux)) {
    const auto p = [&](double s, double t) {
      return z.Getcontour().Projeter_Point3d_Sur_PlanRef(essai::f3(voile.F(s, t)));
    };
    amure = p(0, 0);
    ex = unitaire(difference2d(amure, p(0, 1)));
    ey = unitaire(difference2d(amure, p(1, 0)));
  }
  // The plane point x along the foot and y up the luff from the tack.
  t_vect2 pt(float x, float y) const { return somme2d(amure, somme2d(multScalaire2d(ex, x), multScalaire2d(ey, y))); }
  VoileZones voile;
  t_arbre_zones& z;
  t_vect2 amure, ex, ey;
};

t_vect2 bout(const t_couture& c, float t) { return vect3VersVect2(c.Point_a_courbe(t)); }

// ---- Patch blocks

// A patch stretch from the foot to the luff around the tack: the clew, the
// peak and the head (a right angle), or a quarter circle of radius 1.8.
t_reference_decoupe referencePatch(const Zone& Z, bool p_arc) {
  t_reference_decoupe R;
  R.f_point = Z.amure;
  if (p_arc) {
    for (int i = 0; i <= 8; ++i) {
      const float a = kPi / 2.0f * static_cast<float>(i) / 8.0f;
      R.f_polygone.Ajouter(Z.pt(1.8f * std::cos(a), 1.8f * std::sin(a)));
    }
  } else {
    for (const t_vect2& p : {Z.pt(3, 0), Z.pt(3, 2), Z.pt(0, 2)}) R.f_polygone.Ajouter(p);
  }
  R.f_direction = Z.ey;
  R.f_initialisee = true;
  return R;
}

struct CasPatch {
  int mode;
  std::vector<float> echelles;  // of the zone's first, second seam
};

TEST(Script_RechercherCouturePatchBloc, ShrinksTheStretchTowardTheCentreSeamAfterSeam) {
  const CasPatch cas[] = {{0, {0.5f, 1.0f / 3.0f}}, {1, {0.5f, 0.25f}}};
  for (const bool arc : {false, true}) {
    for (const CasPatch& k : cas) {
      SCOPED_TRACE(std::string(arc ? "arc" : "right angle") + " mode " + std::to_string(k.mode));
      Zone Z;
      const t_reference_decoupe R = referencePatch(Z, arc);
      T_BlocScriptDecoupe b;
      b.f_typeDecoupe = TD::TD_PatchBlocBG;
      b.f_nombrePanneauDansZone = 3;
      b.f_ModePatchBloc = k.mode;
      b.f_CoeffProgressionPatchBloc = 0.5f;
      b.f_recouvrement = 0.03f;
      b.f_DroitFilApresCouture = false;
      b.f_VariableRecouvrement = "V";
      for (std::size_t j = 0; j < k.echelles.size(); ++j) {
        const float a = k.echelles[j];
        SCOPED_TRACE(a);
        EXPECT_EQ(Z.z.NbCoutures(), static_cast<int>(j));  // none added by the search
        auto s = Z.z.Script_RechercherCouturePatchBloc(R, {}, b, Z.z.NbCoutures());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(dynamic_cast<t_couture_Geo*>(s.get()), nullptr);
        EXPECT_FLOAT_EQ(s->Getrecouvrement(), 0.0f);
        EXPECT_FALSE(s->DroitFilApres());
        EXPECT_EQ(s->reglages().f_VariableRecouvrement, "V");
        EXPECT_TRUE(s->courbe().CourbeParametree());
        // The stretch scaled by a about the tack, end to end and at its middle.
        const t_polygone_2d& L = R.f_polygone;
        const auto echelle = [&](const t_vect2& p) { return somme2d(Z.amure, multScalaire2d(difference2d(Z.amure, p), a)); };
        EXPECT_LT(distance2d(bout(*s, 0.0f), echelle(L[0])), 1e-3f);
        EXPECT_LT(distance2d(bout(*s, 1.0f), echelle(L[L.Count() - 1])), 1e-3f);
        EXPECT_LT(distance2d(bout(*s, 0.5f), echelle(L[L.Count() / 2])), 2e-3f);
        if (arc) {
          EXPECT_EQ(s->courbe().Gettype_courbe(), t_type_courbe::spolaire);
        } else {
          EXPECT_EQ(s->courbe().Gettype_courbe(), t_type_courbe::bezier);
          EXPECT_TRUE(s->courbe().GetIsPolyline());
        }
        Z.z.ajouter_couture(std::move(s));
      }
    }
  }
}

TEST(Script_RechercherCouturePatchBloc, NoSeamForOnePanelOrAStretchLeadingOffTheZone) {
  Zone Z;
  const t_reference_decoupe R = referencePatch(Z, false);
  T_BlocScriptDecoupe b;
  b.f_typeDecoupe = TD::TD_PatchBlocBG;
  b.f_CoeffProgressionPatchBloc = 0.5f;
  b.f_nombrePanneauDansZone = 1;
  EXPECT_EQ(Z.z.Script_RechercherCouturePatchBloc(R, {}, b, 0), nullptr);
  // A centre far outside: the shrunk ends' lines miss the outline.
  b.f_nombrePanneauDansZone = 3;
  b.f_CenterHorizontalOffset = -10.0f;
  b.f_CenterVerticalOffset = -10.0f;
  t_reference_decoupe loin = R;
  loin.f_polygone.vider();
  for (const t_vect2& p : {Z.pt(3, 0), Z.pt(3, 0.5f), Z.pt(2.5f, 0.5f)}) loin.f_polygone.Ajouter(p);
  EXPECT_EQ(Z.z.Script_RechercherCouturePatchBloc(loin, {}, b, 0), nullptr);
}

// ---- Fingers fitted into the zone

T_BlocScriptDecoupe blocDoigts(int p_doigts, float p_recouvrement) {
  T_BlocScriptDecoupe b;
  b.f_typeDecoupe = TD::TD_PatchDoigtsBG;
  b.f_typeSeparationZone = 2;
  b.f_nombrePanneauDansZone = p_doigts;
  b.f_recouvrement = p_recouvrement;
  b.f_PatchDoigtsRatio = 1.0f;
  b.f_positionDroitFil = t_positionDroitFil::PDF_MILIEU;
  b.f_directionDroitFil = 1;
  b.f_offsetAngleDroitFil = 0.3f;
  return b;
}

// The fingers of one width, placed pass by pass as long as a pass gives
// a second side: the panels they make.
int doigtsALargeur(T_BlocScriptDecoupe b, float p_largeur) {
  Zone Z;
  b.f_typeSeparationZone = 1;
  b.f_largeurPanneau = p_largeur;
  t_reference_decoupe R;
  if (!Z.z.Script_RechercherReference(R, b)) return 0;
  for (int passe = 0; passe < 100; ++passe) {
    std::unique_ptr<t_couture> c1;
    std::unique_ptr<t_couture> c2;
    Z.z.Script_RechercherCouturesDoigts(R, {}, b, Z.z.NbCoutures(), c1, c2);
    const bool second = c2 != nullptr;
    for (std::unique_ptr<t_couture>* c : {&c1, &c2}) {
      if (*c) Z.z.ajouter_couture(std::move(*c));
    }
    if (!second || !Z.z.Script_RechercherReference(R, b)) break;
  }
  return Z.z.NbPanneaux();
}

TEST(Script_PoserCouturesDoigtsReparties, NarrowsTheFingersUntilTheCountFits) {
  // The first width fits three fingers: two are fitted by widening, three
  // kept (their last one brought near the others' width), four fitted by
  // narrowing.
  for (const int N : {2, 3, 4}) {
    SCOPED_TRACE(N);
    Zone Z;
    // A wide overlap widens the first width.
    T_BlocScriptDecoupe b = blocDoigts(N, 0.4f);
    t_reference_decoupe R;
    ASSERT_TRUE(Z.z.Script_RechercherReference(R, b));
    const float premiere = Z.z.LargeurPanneau(0, &R, 0, "") / static_cast<float>(N) + b.f_recouvrement;
    EXPECT_EQ(doigtsALargeur(b, premiere), 3);
    const int resultat = Z.z.Script_PoserCouturesDoigtsReparties(R, b, 0);
    EXPECT_EQ(resultat, 1);
    EXPECT_EQ(Z.z.NbPanneaux(), N);
    // The width found stays.
    if (N == 2) {
      EXPECT_GT(b.f_largeurPanneau, premiere);
    } else {
      EXPECT_LT(b.f_largeurPanneau, premiere);
    }
    // The block's grain line and division are back, and every panel has
    // the grain line.
    EXPECT_EQ(b.f_typeSeparationZone, 2);
    EXPECT_EQ(b.f_positionDroitFil, t_positionDroitFil::PDF_MILIEU);
    EXPECT_EQ(b.f_directionDroitFil, 1);
    EXPECT_FLOAT_EQ(b.f_offsetAngleDroitFil, 0.3f);
    for (int k = 0; k < Z.z.NbPanneaux(); ++k) {
      const t_infoPanneau& i = Z.z.panneaux().f_liste_infosPanneaux.GetInfo(k);
      EXPECT_EQ(i.f_positionDroitFil, t_positionDroitFil::PDF_MILIEU) << k;
      EXPECT_FLOAT_EQ(i.f_offsetAngleDroitFil, 0.3f) << k;
    }
  }
}

TEST(Script_PoserCouturesDoigtsReparties, OneFingerPlacesNothing) {
  Zone Z;
  T_BlocScriptDecoupe b = blocDoigts(1, 0.0f);
  t_reference_decoupe R;
  ASSERT_TRUE(Z.z.Script_RechercherReference(R, b));
  EXPECT_EQ(Z.z.Script_PoserCouturesDoigtsReparties(R, b, 0), 1);
  EXPECT_EQ(Z.z.NbCoutures(), 0);
  EXPECT_EQ(b.f_typeSeparationZone, 2);
}

// ---- Both through a whole script

class PlacementDoigtsPatchBlocs : public ::testing::Test {
 protected:
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
};

T_BlocScriptDecoupe& ajouterBloc(t_arbre_zones& z, std::unique_ptr<T_BlocScriptDecoupe> b) {
  T_BlocScriptDecoupe& r = *b;
  z.scriptDecoupe().Ajouter(std::move(b));
  return r;
}

TEST_F(PlacementDoigtsPatchBlocs, FingersFittedByNumberAreOneBlockPlacedOnce) {
  for (const int N : {3, 4}) {
    SCOPED_TRACE(N);
    Zone Z;
    T_BlocScriptDecoupe& b = ajouterBloc(Z.z, std::make_unique<T_BlocScriptDecoupe>(blocDoigts(N, 0.4f)));
    b.f_groupeTissu = "D";
    Z.z.Script_reconstruire_selon_script(false);
    EXPECT_EQ(Z.z.NbPanneaux(), N);
    EXPECT_EQ(b.f_typeSeparationZone, 2);
    for (int k = 0; k < Z.z.NbPanneaux(); ++k) {
      const t_infoPanneau& i = Z.z.panneaux().f_liste_infosPanneaux.GetInfo(k);
      EXPECT_EQ(i.f_positionDroitFil, t_positionDroitFil::PDF_MILIEU) << k;
      EXPECT_EQ(i.f_scriptSource, &b) << k;
      EXPECT_EQ(i.f_GroupeTissu, "D") << k;
    }
    // The same fingers again.
    const int coutures = Z.z.NbCoutures();
    Z.z.Script_reconstruire_selon_script(false);
    EXPECT_EQ(Z.z.NbCoutures(), coutures);
  }
}

TEST_F(PlacementDoigtsPatchBlocs, PatchBlocksPlaceTheirSeamsThroughTheirSearch) {
  struct Cas {
    int panneaux;
    int coutures;
  };
  for (const Cas k : {Cas{3, 2}, Cas{4, 3}, Cas{1, 0}}) {
    SCOPED_TRACE(k.panneaux);
    Zone Z;
    auto nouveau = std::make_unique<T_BlocScriptDecoupe>();
    nouveau->f_typeDecoupe = TD::TD_PatchBlocBG;
    nouveau->f_typeSeparationZone = 2;
    nouveau->f_nombrePanneauDansZone = k.panneaux;
    nouveau->f_CoeffProgressionPatchBloc = 0.5f;
    nouveau->f_groupeTissu = "P";
    // The centre inside the sail: the stretch is the foot, shrunk toward it.
    nouveau->f_CenterHorizontalOffset = 1.5f;
    nouveau->f_CenterVerticalOffset = 1.0f;
    T_BlocScriptDecoupe& b = ajouterBloc(Z.z, std::move(nouveau));
    Z.z.Script_reconstruire_selon_script(false);
    ASSERT_EQ(Z.z.NbCoutures(), k.coutures);
    EXPECT_EQ(Z.z.NbPanneaux(), k.coutures + 1);
    // The foot shrunk toward the centre a metre above it, by 0.5, 1/3 and
    // 1/4 in turn: straight seams across, from the luff to the leech.
    const float echelles[] = {0.5f, 1.0f / 3.0f, 0.25f};
    for (int j = 0; j < Z.z.NbCoutures(); ++j) {
      SCOPED_TRACE(j);
      const t_couture& c = Z.z.GetCouture(j);
      const t_vect2 m = bout(c, 0.5f);
      EXPECT_NEAR(std::fabs(produitScalaire2d(difference2d(Z.amure, m), Z.ey)), 1.0f - echelles[j], 1e-3f);
      EXPECT_NEAR(distance2d(bout(c, 0.0f), bout(c, 1.0f)), 3.0f, 1e-3f);
    }
    for (int p = 0; p < Z.z.NbPanneaux(); ++p) {
      const t_infoPanneau& i = Z.z.panneaux().f_liste_infosPanneaux.GetInfo(p);
      EXPECT_EQ(i.f_GroupeTissu, "P") << p;
      EXPECT_EQ(i.f_scriptSource, &b) << p;
    }
  }
}

}  // namespace Unit_kv_zonesDoigtsPatchBlocsTest
