// A sail's whole road: made from its shape definition (its mould, seams
// from a cutting script, a batten), its panels developed, saved, reopened
// into a new sail and developed again; then its panels written as cutting
// files and read back by our readers and by an independent strict one.
#include "sail/voile/kv_voileSk.h"

#include "panels/list/qb_ListeLaizes.h"
#include "panels/panel/qb_liste_ImageBase.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"
#include "seams/plan/kv_PlanDeCoupe.h"
#include "seams/scripts/qb_decoupe.h"
#include "surface/patch/UnitInterfaceSurface.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/sailfile/kv_streamFlux.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/plan/kv_descriptionsPanneaux.h"
#include "zones/tests/VoileZonesEssai.h"
#include "zones/tree/kv_groupeTissu.h"
#include "zones/tree/kv_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace Unit_VoileSkBoutEnBoutTest {

namespace fs = std::filesystem;
using Points = std::vector<t_vect2>;

const t_triangle kTriangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};
// Two floats apart on the sail's scale of ten units.
constexpr float kPasFloat = 2e-6f;

t_arbre_zones& racine(t_planVoile* p_plan) { return racineArbreZones(*p_plan->plan()); }

// The sail as a designer makes it: a cambered shape on its Coons mould,
// panels about 2.5 high laid from the foot up by a cutting script in
// "BODY", a batten across the leech, a panel group, a comment.
std::unique_ptr<t_VoileSk> voileDessinee() {
  auto v = t_VoileSk::createMoule(essai_squelette::squelette(kTriangle, essai_squelette::kP, essai_squelette::kPlat),
                                  nullptr);
  v->InitPlans();
  v->listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0x00FFFFFF});
  v->ListeGroupeLaize().SetGroupeLaize(0, "LAIZE A");
  v->ProprietesVoile().commentaireDesign = "cross cut, one batten";

  t_arbre_zones& coupe = racine(v->planCoupe());
  auto bloc = std::make_unique<T_BlocScriptDecoupe>();
  bloc->f_typeDecoupe = T_TypeDecoupe::TD_HorizontalBH;
  bloc->f_typeSeparationZone = 1;
  bloc->f_largeurPanneau = 2.5f;
  bloc->f_recouvrement = 0.02f;
  bloc->f_groupeTissu = "BODY";
  coupe.scriptDecoupe().Ajouter(std::move(bloc));
  coupe.Script_reconstruire_selon_script(false);

  essai_voile_zones::poserDroite(racine(v->planLattes()), {0.5f, 0, 6}, {3, 0, 6})
      .SetTypeCouture(t_TypeCouture::H_Batten);
  v->invaliderVSk(true, false);
  return v;
}

// The panel plan's panels, developed (null when they cannot be).
std::unique_ptr<t_ListeImageBaseCanvas> panneauxDeveloppes(t_VoileSk& v) {
  auto* plan = v.planCoupe()->planDeCoupe();
  const t_liste_ImageBase* developpes = plan ? plan->liste_panneaux_developpes() : nullptr;
  return developpes ? developpes->creerListeImageBaseCanvas() : nullptr;
}

Points points(const t_polygone_2d& p) {
  Points r;
  for (int i = 0; i < p.Count(); ++i) r.push_back(p.GET_element(i));
  return r;
}

Points contour(const t_ImageBase_canvas& p) { return points(p.contour()->GetPolygone()); }

std::vector<t_vect3> points3d(const t_polygone_3d& p) {
  std::vector<t_vect3> r;
  for (int i = 0; i < p.Count(); ++i) r.push_back(p[i]);
  return r;
}

void attendreProches(const std::vector<t_vect3>& a, const std::vector<t_vect3>& b, float p_tol) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, p_tol) << i;
    EXPECT_NEAR(a[i].y, b[i].y, p_tol) << i;
    EXPECT_NEAR(a[i].z, b[i].z, p_tol) << i;
  }
}

void attendreProches(const Points& a, const Points& b, float p_tol) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, p_tol) << i;
    EXPECT_NEAR(a[i].y, b[i].y, p_tol) << i;
  }
}

// The distance from p to the polyline.
float distanceALigne(const t_vect2& p, const Points& l) {
  float d = std::hypot(p.x - l.front().x, p.y - l.front().y);
  for (std::size_t i = 0; i + 1 < l.size(); ++i) {
    const t_vect2 a = l[i], b = l[i + 1];
    const float ux = b.x - a.x, uy = b.y - a.y, n2 = ux * ux + uy * uy;
    const float t = n2 > 0 ? std::clamp(((p.x - a.x) * ux + (p.y - a.y) * uy) / n2, 0.0f, 1.0f) : 0.0f;
    d = std::min(d, std::hypot(p.x - a.x - t * ux, p.y - a.y - t * uy));
  }
  return d;
}

// The same outline within p_tol: every vertex of each lies on the other.
bool memeContour(const Points& a, const Points& b, float p_tol) {
  if (a.size() < 2 || b.size() < 2) return false;
  const auto sur = [&](const Points& x, const Points& y) {
    return std::all_of(x.begin(), x.end(), [&](const t_vect2& q) { return distanceALigne(q, y) <= p_tol; });
  };
  return sur(a, b) && sur(b, a);
}

// The seams of a plan's root zone: their count and ends.
void attendreMemesCoutures(t_planVoile* a, t_planVoile* b) {
  t_arbre_zones& za = racine(a);
  t_arbre_zones& zb = racine(b);
  ASSERT_EQ(za.NbCoutures(), zb.NbCoutures());
  for (int i = 0; i < za.NbCoutures(); ++i) {
    SCOPED_TRACE(i);
    attendreProches({za.GetCouture(i).GetPDebut(), za.GetCouture(i).GetPFin()},
                    {zb.GetCouture(i).GetPDebut(), zb.GetCouture(i).GetPFin()}, kPasFloat);
  }
}

std::string octetsProprietes(const t_VoileSk& v) {
  std::ostringstream flux;
  v.ProprietesVoile().ecrire_sur_stream(flux, t_chaine8::depuis(std::string(kVersionProgrammeKV)));
  return flux.str();
}

// What a user compares of two sails: the shape and its mould's outline,
// the seams of the panel and batten plans with their ends, the batten's
// ends, the panels' names and groups, the group lists and the properties.
void attendreMemesVoiles(t_VoileSk& a, t_VoileSk& b) {
  EXPECT_EQ(a.skeleton()->triangle(), b.skeleton()->triangle());
  const t_Contour& ca = a.skeleton()->contour();
  const t_Contour& cb = b.skeleton()->contour();
  attendreProches(points3d(ca.Polygone_chute()), points3d(cb.Polygone_chute()), kPasFloat);
  attendreProches(points3d(ca.Polygone_bordure()), points3d(cb.Polygone_bordure()), kPasFloat);
  attendreProches(points3d(a.surface()->GetContour3D()), points3d(b.surface()->GetContour3D()), kPasFloat);
  attendreMemesCoutures(a.planCoupe(), b.planCoupe());
  attendreMemesCoutures(a.planLattes(), b.planLattes());
  const auto lattes = [](t_VoileSk& v) {
    std::vector<t_vect3> r;
    for (const auto& [debut, fin] : v.planLattes()->extremites(t_genreExtremites::lattes)) {
      r.push_back(debut);
      r.push_back(fin);
    }
    return r;
  };
  attendreProches(lattes(a), lattes(b), kPasFloat);
  const t_listeInfoPanneau& ia = racine(a.planCoupe()).panneaux().f_liste_infosPanneaux;
  const t_listeInfoPanneau& ib = racine(b.planCoupe()).panneaux().f_liste_infosPanneaux;
  ASSERT_EQ(ia.Count(), ib.Count());
  for (int i = 0; i < ia.Count(); ++i) EXPECT_EQ(ia.GetInfo(i).f_GroupeTissu, ib.GetInfo(i).f_GroupeTissu) << i;
  EXPECT_EQ(a.listeGroupeTissu(), b.listeGroupeTissu());
  ASSERT_EQ(a.ListeGroupeLaize().Count(), b.ListeGroupeLaize().Count());
  for (int i = 0; i < a.ListeGroupeLaize().Count(); ++i)
    EXPECT_EQ(a.ListeGroupeLaize().GetGroupeLaize(i), b.ListeGroupeLaize().GetGroupeLaize(i));
  EXPECT_EQ(octetsProprietes(a), octetsProprietes(b));
}

// The flat panels: the same names, groups, areas and outlines point for
// point.
void attendreMemesPanneaux(t_VoileSk& a, t_VoileSk& b) {
  const auto pa = panneauxDeveloppes(a);
  const auto pb = panneauxDeveloppes(b);
  ASSERT_TRUE(pa && pb);
  ASSERT_EQ(pa->Count(), pb->Count());
  for (int i = 0; i < pa->Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pa->get_laize(i).identificateur(), pb->get_laize(i).identificateur());
    attendreProches(contour(pa->get_laize(i)), contour(pb->get_laize(i)), kPasFloat);
  }
  const auto da = a.GetListeDescriptionsPanneaux();
  const auto db = b.GetListeDescriptionsPanneaux();
  ASSERT_EQ(da->Count(), db->Count());
  for (int i = 0; i < da->Count(); ++i) {
    EXPECT_EQ(da->GetDescription(i).nomPanneau, db->GetDescription(i).nomPanneau);
    EXPECT_EQ(da->GetDescription(i).groupTissu, db->GetDescription(i).groupTissu);
    EXPECT_NEAR(da->GetDescription(i).Surface, db->GetDescription(i).Surface, 1e-5f);
  }
}

// The panels side by side along x, half a unit apart, as a cutting file
// lays them.
void alignerPanneaux(t_ListeImageBaseCanvas& l) {
  float x = 0;
  for (int i = 0; i < l.Count(); ++i) {
    t_ImageBase_canvas& p = l.get_laize(i);
    const t_cadre c = p.Getcadre();
    p.Translation(x - c.minX, -c.minY);
    x += c.MaxX - c.minX + 0.5f;
  }
}

// File units a thousandth of the panels' unit; outlines on pen 1, cuts 2,
// traces 3.
t_config_export configuration() {
  t_config_export c;
  c.indiceFacteurExport = 5;
  c.coeffExpX = 1;
  c.coeffExpY = 1;
  c.outilContour = 1;
  c.outilDecoupe = 2;
  c.outilTrace = 3;
  c.IntegrerCoordZNulle = false;
  return c;
}

// The panel read back whose outline starts nearest the written one's frame.
const t_ImageBase_canvas* lueA(const t_ListeImageBaseCanvas& p_lue, const t_ImageBase_canvas& p_ecrite) {
  const t_cadre c = p_ecrite.Getcadre();
  for (int i = 0; i < p_lue.Count(); ++i) {
    const t_cadre d = p_lue.get_laize(i).Getcadre();
    if (std::fabs(d.minX - c.minX) < 0.1f && std::fabs(d.minY - c.minY) < 0.1f) return &p_lue.get_laize(i);
  }
  return nullptr;
}

void attendreMemesContours(const t_ListeImageBaseCanvas& p_ecrite, const t_ListeImageBaseCanvas& p_lue, float p_tol) {
  ASSERT_EQ(p_lue.Count(), p_ecrite.Count());
  for (int i = 0; i < p_ecrite.Count(); ++i) {
    SCOPED_TRACE(i);
    const t_ImageBase_canvas* lue = lueA(p_lue, p_ecrite.get_laize(i));
    ASSERT_NE(lue, nullptr);
    EXPECT_TRUE(memeContour(contour(p_ecrite.get_laize(i)), contour(*lue), p_tol));
  }
}

// The polylines of each block as ezdxf's strict reader gives them:
// (block, layer, points).
struct PolyligneDxf {
  std::string bloc, calque;
  Points points;
};

std::vector<PolyligneDxf> lireParEzdxf(const fs::path& p_dxf, const fs::path& p_dossier, std::string& p_erreur) {
  const std::vector<std::string> lignes = testsupport::lignesRapportPython(
      fs::path(SAIL_TEST_DATA_DIR) / "points_dxf.py", p_dxf, p_dossier / "rapport_contours.txt");
  std::vector<PolyligneDxf> r;
  if (lignes.empty() || lignes.front() != "AUDIT\t0") {
    p_erreur = lignes.empty() ? "no report" : lignes.front();
    return r;
  }
  for (const std::string& l : lignes) {
    std::vector<std::string> champs;
    std::stringstream flux(l);
    for (std::string c; std::getline(flux, c, '\t');) champs.push_back(c);
    if (champs.size() != 5 || champs[0] != "POLYLINE") continue;
    PolyligneDxf p{champs[1], champs[2], {}};
    std::stringstream sommets(champs[4]);
    for (std::string s; std::getline(sommets, s, ';');) {
      std::istringstream xy(s);
      t_vect2 q;
      xy >> q.x >> q.y;
      p.points.push_back(q);
    }
    r.push_back(std::move(p));
  }
  return r;
}

class VoileBoutEnBout : public testsupport::WithTempFolder {
 protected:
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
};

TEST_F(VoileBoutEnBout, SavedReopenedAndDevelopedAgainTheSailIsTheSame) {
  auto v = voileDessinee();
  // The script laid its seams, the batten plan holds the batten, and the
  // panels take the block's group.
  t_arbre_zones& coupe = racine(v->planCoupe());
  ASSERT_GE(coupe.NbCoutures(), 2);
  EXPECT_EQ(coupe.NbPanneaux(), coupe.NbCoutures() + 1);
  for (int i = 0; i < coupe.NbPanneaux(); ++i)
    EXPECT_EQ(coupe.panneaux().f_liste_infosPanneaux.GetInfo(i).f_GroupeTissu, "BODY");
  ASSERT_EQ(v->planLattes()->extremites(t_genreExtremites::lattes).size(), 1u);
  const auto developpes = panneauxDeveloppes(*v);
  ASSERT_TRUE(developpes);
  EXPECT_EQ(developpes->Count(), coupe.NbPanneaux());

  const fs::path fichier = dir / "grand voile.sail";
  v->Ecrire_Voile(fichier.string());
  t_fluxKVMemoire flux(testsupport::readAll(fichier));
  t_VoileSk relue;
  ASSERT_TRUE(relue.Charger_Voile(flux, {OCV_ALL}, false, true, true, false));
  attendreMemesVoiles(*v, relue);
  attendreMemesPanneaux(*v, relue);
  // Written again, the reopened sail gives the same file.
  const fs::path encore = dir / "encore.sail";
  relue.Ecrire_Voile(encore.string());
  EXPECT_EQ(testsupport::readAll(encore), testsupport::readAll(fichier));
  EXPECT_TRUE(dialogues.calls().empty());
}

// The plans of a file taken into another sail of the same shape: the
// panel plan lays its panels on the batten plan read with it, not on the
// one it replaces (that sail has no batten).
TEST_F(VoileBoutEnBout, PlansTakenIntoAnotherSailKeepTheBattensPoints) {
  auto v = voileDessinee();
  t_fluxKVMemoire fichier;
  v->Ecrire_StreamVoile(fichier, "");
  auto autre = t_VoileSk::createMoule(
      essai_squelette::squelette(kTriangle, essai_squelette::kP, essai_squelette::kPlat), nullptr);
  autre->InitPlans();
  ASSERT_TRUE(autre->Charger_plans(fichier, false, true, true));
  attendreMemesCoutures(v->planCoupe(), autre->planCoupe());
  attendreMemesCoutures(v->planLattes(), autre->planLattes());
  attendreMemesPanneaux(*v, *autre);
}

// The seam ends and every panel's corners and overlap corners of a zone.
std::vector<t_vect3> coinsEtCoutures(t_arbre_zones& z) {
  std::vector<t_vect3> points;
  for (int i = 0; i < z.NbCoutures(); ++i) {
    points.push_back(z.GetCouture(i).pointDeb());
    points.push_back(z.GetCouture(i).pointFin());
  }
  for (int p = 0; p < z.NbPanneaux(); ++p) {
    for (const t_polygone_3d* k : {&z.GetcoinsInternes3D(p), &z.GetcoinsInternes3DAvecRecou(p)}) {
      points.insert(points.end(), k->begin(), k->end());
    }
  }
  return points;
}

// The designed sail's shape at a foot depth of 10 and 46 %, with a zone not
// split: the panel plan's root cut from the foot's middle to the head and
// hemmed at its foot, luff and leech, its luff half cut across and its
// lower part laid by a parallel script, then the half cut again at 30
// degrees. Saved and reopened three times, the child's seams and every
// panel's corners, overlap corners included, are where they were held
// (0.7 mm off at the foot when an overlap's crossing was taken on the
// outline's chord).
TEST_F(VoileBoutEnBout, AZoneNotSplitKeepsItsSeamsAndCornersShallowOrDeep) {
  for (const float creux : {0.1f, 0.46f}) {
    SCOPED_TRACE(creux);
    essai_squelette::t_params pied = essai_squelette::kP;
    pied.va = creux;
    auto v = t_VoileSk::createMoule(essai_squelette::squelette(kTriangle, pied, essai_squelette::kPlat), nullptr);
    v->InitPlans();
    t_arbre_zones& r = racine(v->planCoupe());
    // A zone seam laid on the mould through M along D in the zone's plane.
    const auto couture = [](t_arbre_zones& z, const t_vect3& M, const t_vect2& D) {
      return essai_voile_zones::coutureLe(z, z.Getcontour().Projeter_Point3d_Sur_PlanRef(M), D, 0.0f, true);
    };
    const auto plan = [&r](const t_vect3& P) { return r.Getcontour().Projeter_Point3d_Sur_PlanRef(P); };
    r.Couper_Zone(couture(r, {2.0f, 0, 0}, difference2d(plan({2.0f, 0, 0}), plan({0.1f, 0, 10}))), 0.0f);
    r.SetFootHemming(0.05f);
    r.SetLuffHemming(0.05f);
    r.SetLeechHemming(0.05f);
    t_arbre_zones& A = *r.branche_a();
    A.Couper_Zone(couture(A, {1.0f, 0, 3.0f}, {1.0f, 0.0f}), 0.0f);
    auto bloc = std::make_unique<T_BlocScriptDecoupe>();
    bloc->f_typeDecoupe = T_TypeDecoupe::TD_VerticalGD;
    bloc->f_largeurPanneau = 0.25f;
    bloc->f_recouvrement = 0.03f;
    A.branche_a()->scriptDecoupe().Ajouter(std::move(bloc));
    A.branche_a()->Script_reconstruire_selon_script(false);
    const float a = 30.0f * std::numbers::pi_v<float> / 180.0f;
    A.Couper_Zone(couture(A, {0.9f, 0, 2.0f}, {std::cos(a), std::sin(a)}), 0.0f);
    const std::vector<t_vect3> tenus = coinsEtCoutures(*A.branche_a());

    t_fluxKVMemoire flux;
    v->Ecrire_StreamVoile(flux, "");
    std::string octets = flux.octets();
    for (int trajet = 1; trajet <= 3; ++trajet) {
      SCOPED_TRACE(trajet);
      t_fluxKVMemoire lu(octets);
      t_VoileSk relue;
      ASSERT_TRUE(relue.Charger_Voile(lu, {OCV_ALL}, false, true, true, false));
      t_arbre_zones& rl = racine(relue.planCoupe());
      ASSERT_TRUE(rl.branche_a() != nullptr && rl.branche_a()->branche_a() != nullptr);
      const std::vector<t_vect3> lus = coinsEtCoutures(*rl.branche_a()->branche_a());
      ASSERT_EQ(lus.size(), tenus.size());
      for (std::size_t i = 0; i < tenus.size(); ++i) EXPECT_LT(distance3d(lus[i], tenus[i]), 1e-4f) << i;
      t_fluxKVMemoire ecrit;
      relue.Ecrire_StreamVoile(ecrit, "");
      octets = ecrit.octets();
    }
  }
  EXPECT_TRUE(dialogues.calls().empty());
}

TEST_F(VoileBoutEnBout, CuttingFilesReadBackWithTheSameOutlines) {
  auto v = voileDessinee();
  const auto panneaux = panneauxDeveloppes(*v);
  ASSERT_TRUE(panneaux);
  ASSERT_GE(panneaux->Count(), 3);
  alignerPanneaux(*panneaux);
  const t_config_export config = configuration();

  {
    SCOPED_TRACE("HPGL");
    const fs::path plt = dir / "voile.plt";
    panneaux->EcrirePLT(plt.string(), false, config, 0, -1);
    std::ifstream in(plt, std::ios::binary);
    t_ListeImageBaseCanvas lue;
    lue.lireLaizes_pltNew(in, config.outilContour, &config);
    // Whole thousandths in the file: each coordinate within half of one.
    attendreMemesContours(*panneaux, lue, 0.0005f * std::sqrt(2.0f) + 1e-5f);
  }

  const fs::path dxf = dir / "voile.dxf";
  panneaux->EcrireEnsembleDXFAAMA(dxf.string(), false, config, 0, nullptr, nullptr, "j", false, nullptr, nullptr,
                                  false, false, nullptr);
  {
    SCOPED_TRACE("DXF");
    t_ListeImageBaseCanvas lue;
    lue.lireLaizes_DXF(dxf.string(), false, &config);
    // Six decimals in the file.
    attendreMemesContours(*panneaux, lue, 1e-5f);
  }
  {
    SCOPED_TRACE("DXF through ezdxf");
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
    std::string erreur;
    const std::vector<PolyligneDxf> lues = lireParEzdxf(dxf, dir, erreur);
    if (erreur == "NOEZDXF") GTEST_SKIP() << "ezdxf is missing";
    ASSERT_EQ(erreur, "");
    // One outline per panel, in the block named after it.
    for (int i = 0; i < panneaux->Count(); ++i) {
      const t_ImageBase_canvas& p = panneaux->get_laize(i);
      SCOPED_TRACE(p.identificateur());
      const auto it = std::find_if(lues.begin(), lues.end(), [&](const PolyligneDxf& l) {
        return l.bloc == p.identificateur() && l.calque == std::to_string(config.outilContour);
      });
      ASSERT_NE(it, lues.end());
      EXPECT_TRUE(memeContour(contour(p), it->points, 1e-5f));
    }
  }
}

}  // namespace Unit_VoileSkBoutEnBoutTest
