/*
 * Checks the CST model objects: their property strings, defaults and copies, point positions
 * through chains of links, searches through nested groups, and the check for triangle edges that
 * no other triangle shares. The small builders below create an object, hand it to a group that
 * owns it and return a borrowed pointer, so a test's pointers hold only while the group keeps the
 * object. The mesh check is compared both with hand-written edge lists and with a slow pairing
 * walk on random meshes. The last test covers copying between different element kinds.
 */
#include "scene/elements/UnitCSTFile.h"

#include "geometry/matrices/Transform44.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// A translation by zero, which leaves coordinates as they are; the mesh checks take a placement
// and these tests want the raw positions back.
const t_mat44 kIdentite = matriceTranslation({});

// The tolerance is absolute and applies to each component. EXPECT rather than ASSERT, so one wrong
// component does not hide the others.
void attendreVect(const t_vect3& obtenu, const t_vect3& attendu, float tol = 1e-5f) {
  EXPECT_NEAR(obtenu.x, attendu.x, tol);
  EXPECT_NEAR(obtenu.y, attendu.y, tol);
  EXPECT_NEAR(obtenu.z, attendu.z, tol);
}

// Builders that hand the object to a group and keep a borrowed pointer.
template <class T>
T* ajouter(t_CST_listeObject& p_groupe, std::unique_ptr<T> p_objet) {
  // Taken before the move, since p_objet is null afterwards. The group owns the object, so this
  // pointer dies with it.
  T* o = p_objet.get();
  p_groupe.AjouterCST(std::move(p_objet));
  return o;
}

// The default type 99 counts as interior in the mesh check, so an edge touching such a point is
// reported when unshared. A nature of 1 makes the point a rotation: its Pos then holds the x, y, z
// of a quaternion instead of a place.
t_CST_PTS* pts(t_CST_listeObject& g, const std::string& nom, t_vect3 pos, int typePoint = 99, int nature = 0) {
  auto p = std::make_unique<t_CST_PTS>();
  p->nom = nom;
  p->Pos = pos;
  p->typePoint = typePoint;
  p->Nature = nature;
  return ajouter(g, std::move(p));
}

// Pos is an offset from base, turned by rot when one is given. Both links are borrowed, so the
// linked objects must stay alive while positions are read.
t_CST_PTD* ptd(t_CST_listeObject& g, const std::string& nom, t_vect3 pos, t_element3D* base, t_CST_PTS* rot) {
  auto p = std::make_unique<t_CST_PTD>();
  p->nom = nom;
  p->Pos = pos;
  p->lienP = base;
  p->lienPr = rot;
  return ajouter(g, std::move(p));
}

// The group owns only the triangle; the three corners are links, and the same point may be passed
// more than once.
t_CST_T3L* triangle(t_CST_listeObject& g, t_element3D* a, t_element3D* b, t_element3D* c) {
  auto t = std::make_unique<t_CST_T3L>();
  t->lienP1 = a;
  t->lienP2 = b;
  t->lienP3 = c;
  return ajouter(g, std::move(t));
}

// The top is not set here: adding the group passes on the parent's own topliste, which
// ListsOfTheModel checks.
t_CST_listeObject* sousGroupe(t_CST_listeObject& g, const std::string& nom) {
  auto s = std::make_unique<t_CST_listeObject>();
  s->nom = nom;
  return ajouter(g, std::move(s));
}

// ---------------------------------------------------------------------------
// Property strings

TEST(ProprietesCST, DefaultSectionStringAndItsReading) {
  t_CST_SCM s;
  const std::string texte = s.SavePropToString();
  // Four integers come first, then three reals with three decimals, and a semicolon follows the
  // last value too.
  EXPECT_EQ(texte, "73500000;76000;76000;140000;2.000;0.500;0.500;");
  t_CST_SCM lu;
  // Moved away from the defaults, so the strings can only match if loading really writes these two
  // fields back.
  lu.ES = 1;
  lu.Ml = 9;
  lu.LoadPropFromString(texte);
  EXPECT_EQ(lu.SavePropToString(), texte);
}

TEST(ProprietesCST, EveryClassRoundTripsItsValues) {
  t_CST_SCM scm;
  scm.ES = -12;
  scm.EIy = 3;
  scm.EIz = 4;
  // Near the upper end of a 32-bit integer (2147483647), to see that a large stiffness survives
  // the text.
  scm.GJ = 2000000000;
  scm.Ml = 1.25f;
  scm.kCisy = 0.75f;
  scm.kCisz = 0.125f;
  t_CST_SCM scmLu;
  scmLu.LoadPropFromString(scm.SavePropToString());
  EXPECT_EQ(scmLu.SavePropToString(), scm.SavePropToString());
  EXPECT_EQ(scmLu.GJ, 2000000000);
  EXPECT_FLOAT_EQ(scmLu.kCisz, 0.125f);

  t_CST_PRL prl;
  prl.AverageSectionArea = 0.0001f;
  prl.AverageSectionI1 = 2.5e-8f;
  prl.AverageSectionI2 = 1e-7f;
  prl.AverageSectionI12 = 0;
  prl.AverageSectionJ = 3e-8f;
  prl.YoungModulusGPa = 70.12345f;
  prl.ShearModulusGpa = 26.5f;
  prl.PoissonRatio = 0.33f;
  prl.MassDensity = 2700;
  const std::string textePrl = prl.SavePropToString();
  // The section values are scaled up before printing: the area by 10^4 (0.0001 becomes 1.000) and
  // the inertias by 10^8 (2.5e-8 becomes 2.500, 1e-7 becomes 10.000). Without that, three decimals
  // would turn them all into 0.000. The moduli, ratio and density go out as they stand.
  EXPECT_EQ(textePrl, "1.000;2.500;10.000;0.000;3.000;70.12345;26.50000;0.330;2700.000;");
  t_CST_PRL prlLu;
  prlLu.LoadPropFromString(textePrl);
  EXPECT_NEAR(prlLu.AverageSectionArea, 0.0001f, 1e-10);
  EXPECT_NEAR(prlLu.AverageSectionI2, 1e-7f, 1e-13);
  EXPECT_FLOAT_EQ(prlLu.YoungModulusGPa, 70.12345f);
  EXPECT_EQ(prlLu.SavePropToString(), textePrl);

  t_CST_TFL tfl;
  EXPECT_EQ(tfl.SavePropToString(), "0.0050;1000000.000;0.100;0.000;0.000;0.000;0.000;0.000;0.000;");
  tfl.SectionArea = 0.00002f;
  tfl.RayonExt = 0.0025f;
  tfl.MassDensity = 7850;
  t_CST_TFL tflLu;
  tflLu.LoadPropFromString(tfl.SavePropToString());
  // Printed bare with three or four decimals, 0.00002 would read back as 0, so this tolerance also
  // requires the area to be scaled in the text.
  EXPECT_NEAR(tflLu.SectionArea, 0.00002f, 1e-10);
  EXPECT_EQ(tflLu.SavePropToString(), tfl.SavePropToString());

  t_CST_TIS tis;
  EXPECT_EQ(tis.SavePropToString(),
            "0.30;0.020000;1691484.00;304945.09;0.00;304945.09;1691484.00;0.00;0.00;0.00;355769.19;");
  t_CST_TIS tisLu;
  tisLu.PoidsSurfacique = 1;
  tisLu.MComp33 = 0;
  tisLu.LoadPropFromString(tis.SavePropToString());
  EXPECT_EQ(tisLu.SavePropToString(), tis.SavePropToString());

  t_CST_GLD gld;
  gld.kgli = 1234.56f;
  // One decimal only: 1234.56 goes out as 1234.6, so the value read back below is 1234.6 and not
  // the original.
  EXPECT_EQ(gld.SavePropToString(), "1234.6;");
  t_CST_GLD gldLu;
  gldLu.LoadPropFromString(gld.SavePropToString());
  EXPECT_FLOAT_EQ(gldLu.kgli, 1234.6f);
}

TEST(ProprietesCST, FibreTypeKeepsItsFourValues) {
  t_CST_FFB f;
  // The semicolon separates values in the property string, so the setter turns it into a comma.
  // Kept as typed, the name would split in two and push each number one place along.
  f.set_TypeFibre("Aramid;black");
  EXPECT_EQ(f.TypeFibre(), "Aramid,black");
  f.ModuleEquivalent = 2500;
  f.LargeurFuseau = 0.02f;
  f.MasseLineaire = 0.00125f;
  const std::string texte = f.SavePropToString();
  EXPECT_EQ(texte, "Aramid,black;2500.0;0.020;0.00125;");
  t_CST_FFB lu;
  lu.LoadPropFromString(texte);
  EXPECT_EQ(lu.TypeFibre(), "Aramid,black");
  EXPECT_FLOAT_EQ(lu.ModuleEquivalent, 2500);
  EXPECT_FLOAT_EQ(lu.LargeurFuseau, 0.02f);
  EXPECT_FLOAT_EQ(lu.MasseLineaire, 0.00125f);

  t_CST_TIS tis;
  // The same substitution applies here, although the property string of this class carries only
  // numbers.
  tis.set_Descriptif("Dacron; 8 oz");
  EXPECT_EQ(tis.Descriptif(), "Dacron, 8 oz");
}

TEST(ProprietesCST, MissingOrBadValuesLeaveTheirFields) {
  // One row gives a text and the values expected afterwards in the first, fifth and seventh
  // fields. Reading goes by position: a word that does not convert still uses up its place, so in
  // the third row the final 7.5 reaches kCisz although two earlier words were refused.
  struct Cas {
    const char* texte;
    std::int32_t ES;
    float Ml;
    float kCisz;
  };
  const Cas cas[] = {
      {"", 73500000, 2.0f, 0.5f},
      {"1;2;3;4;", 1, 2.0f, 0.5f},                  // the reals are missing
      {"abc;2;3;4;x;0.25;7.5;", 73500000, 2.0f, 7.5f},  // neither converts
      {"1.5;2;3;4;3.5;0.25;1e40;", 73500000, 3.5f, 0.5f},  // 1.5 is no integer, 1e40 no single
      {"  (12, 13, 14, 15, 1.5, 2.5, 3.5)", 12, 1.5f, 3.5f},  // leading signs skipped, "," and ")" end words
      {"-7;0;0;0;-1.25;0;0;", -7, -1.25f, 0.0f},
  };
  for (const Cas& c : cas) {
    // A new object for each row, so a field that keeps its value is seen at its default and not at
    // what the previous row loaded.
    t_CST_SCM s;
    s.LoadPropFromString(c.texte);
    EXPECT_EQ(s.ES, c.ES) << c.texte;
    EXPECT_FLOAT_EQ(s.Ml, c.Ml) << c.texte;
    EXPECT_FLOAT_EQ(s.kCisz, c.kCisz) << c.texte;
  }
  t_CST_FFB f;
  f.set_TypeFibre("Carbon");
  f.LoadPropFromString("");
  EXPECT_EQ(f.TypeFibre(), "Carbon");
  // The last word needs no closing semicolon, and the number fields with no word of their own keep
  // their defaults.
  f.LoadPropFromString("Glass");
  EXPECT_EQ(f.TypeFibre(), "Glass");
  EXPECT_FLOAT_EQ(f.ModuleEquivalent, 1000.0f);
}

// ---------------------------------------------------------------------------
// Defaults, copies, names

TEST(ObjetsCST, Defaults) {
  const t_CST_PTS p;
  EXPECT_EQ(p.Nature, 0);
  EXPECT_EQ(p.Liberte, 1);
  // -1 stands for a point that has been given no index; GetIndiceLienP returns the same value when
  // there is no link.
  EXPECT_EQ(p.indice, -1);
  EXPECT_EQ(p.typePoint, 99);
  EXPECT_EQ(p.lienPAssoc, nullptr);
  const t_CST_PRL b;
  EXPECT_EQ(b.discretisation, 5);
  EXPECT_EQ(b.quaternion, (t_vect4{0, 0, 0, 0}));
  const t_CST_SFT c;
  EXPECT_EQ(c.subElementNumber, 1);
  const t_CST_TIS t;
  EXPECT_EQ(t.Descriptif(), "default");
  EXPECT_EQ(t.Nom, "Default tis.");
  // 304945.09375 is exact in single precision, where the step at this size is 1/32. The property
  // string rounds it to 304945.09, which is why the field itself is compared.
  EXPECT_FLOAT_EQ(t.MComp21, 304945.09375f);
  const t_CST_GLD g;
  EXPECT_FLOAT_EQ(g.kgli, 1000000.0f);
  const t_CST_VOI v;
  EXPECT_EQ(v.Nx, 12);
  EXPECT_EQ(v.Ny, 18);
  const t_CST_FFB f;
  EXPECT_EQ(f.idSail, -1);
  EXPECT_FLOAT_EQ(f.ModuleEquivalent, 1000.0f);
  EXPECT_FLOAT_EQ(f.LargeurFuseau, 0.01f);
}

TEST(ObjetsCST, CopiesKeepTheirValuesAndLinks) {
  t_CST_PTS base;
  t_CST_SCM section;

  t_CST_PRL b;
  b.nom = "BOOM";
  b.lienP1 = &base;
  b.lienSec1 = &section;
  b.AverageSectionArea = 0.003f;
  b.discretisation = 9;
  // The links are plain pointers to base and section above, so the copy must hold the same two
  // addresses rather than copies of those objects.
  const auto cb = b.get_copy();
  const auto* copieB = dynamic_cast<const t_CST_PRL*>(cb.get());
  // ASSERT, because the checks that follow dereference the pointer and a null one would bring down
  // the whole test run.
  ASSERT_NE(copieB, nullptr);
  EXPECT_EQ(copieB->nom, "BOOM");
  EXPECT_EQ(copieB->lienP1, &base);
  EXPECT_EQ(copieB->lienSec1, &section);
  EXPECT_FLOAT_EQ(copieB->AverageSectionArea, 0.003f);
  EXPECT_EQ(copieB->discretisation, 9);

  t_CST_TIS tis;
  tis.set_Descriptif("Laminate");
  tis.Epaisseur = 0.5f;
  const auto ct = tis.get_copy();
  // A dynamic_cast to a reference throws std::bad_cast on the wrong kind, so this form needs no
  // null check.
  EXPECT_EQ(dynamic_cast<const t_CST_TIS&>(*ct).Descriptif(), "Laminate");
  EXPECT_FLOAT_EQ(dynamic_cast<const t_CST_TIS&>(*ct).Epaisseur, 0.5f);

  t_CST_FFB fibre;
  fibre.set_TypeFibre("Carbon");
  auto passage = std::make_unique<t_polygone_3d>();
  passage->ajouter({1, 2, 3});
  fibre.ListePassages.ajouter(std::move(passage));
  const auto cf = fibre.get_copy();
  const auto& copieF = dynamic_cast<const t_CST_FFB&>(*cf);
  EXPECT_EQ(copieF.TypeFibre(), "Carbon");
  ASSERT_EQ(copieF.ListePassages.Count(), 1);
  EXPECT_NE(&copieF.ListePassages.GET_element(0), &fibre.ListePassages.GET_element(0));  // owned: copied

  t_CST_SFT cable;
  // The same point twice: the copy has to keep repeated entries and their order, since vectors
  // compare entry by entry.
  cable.PtsIntermediaires = {&base, &base};
  cable.lienTFL = nullptr;
  cable.nobuckle = true;
  const auto cc = cable.get_copy();
  const auto& copieC = dynamic_cast<const t_CST_SFT&>(*cc);
  EXPECT_EQ(copieC.PtsIntermediaires, cable.PtsIntermediaires);
  EXPECT_TRUE(copieC.nobuckle);

  t_CST_SCM s;
  s.liste.Ajouter({1, 2});
  s.GJ = 5;
  t_CST_SCM autre;
  // copie fills an object that already exists, where get_copy makes a new one; both the owned list
  // and the scalar values must come across.
  autre.copie(s);
  EXPECT_EQ(autre.liste.Count(), 1);
  EXPECT_EQ(autre.GJ, 5);

  t_CST_listeObject top;
  t_CST_listeObject g;
  g.nom = "MAST";
  g.source = "RIG";
  g.topliste = &top;
  pts(g, "P", {1, 0, 0});
  // The group's top is a borrowed link and stays the same in the copy, while its elements are
  // owned and get copies at new addresses.
  const auto cg = g.get_copy();
  const auto& copieG = dynamic_cast<const t_CST_listeObject&>(*cg);
  EXPECT_EQ(copieG.nom, "MAST");
  EXPECT_EQ(copieG.source, "RIG");
  EXPECT_EQ(copieG.topliste, &top);
  ASSERT_EQ(copieG.elements().Count(), 1);
  EXPECT_NE(copieG.elements().lire_element(0), g.elements().lire_element(0));
}

TEST(ObjetsCST, NamingHelpers) {
  EXPECT_EQ(NomPointCST("Mast", "tête"), "MAST - TêTE");  // the ASCII letters only
  EXPECT_EQ(AjouterCommentaireNomCST("P1", "foot"), "P1 // foot");
  // Only 1 selects the ">" separator; the other two values tried give a space.
  EXPECT_EQ(SeparateurNomPoint(1), ">");
  EXPECT_EQ(SeparateurNomPoint(2), " ");
  EXPECT_EQ(SeparateurNomPoint(0), " ");
  t_CST_PTS p;
  // Coordinates are written with five decimals, so 0.000004 falls below the last digit and shows
  // as 0.00000. The type follows in brackets. The mesh check builds its report from this same
  // text.
  p.Pos = {1, -2.5f, 0.000004f};
  p.typePoint = -3;
  EXPECT_EQ(DescriptionPTS(&p), "1.00000;-2.50000;0.00000;[-3]");
  t_CST_PTD d;
  // Another kind, or null as in the next line, gives a fixed text instead of an exception.
  EXPECT_EQ(DescriptionPTS(&d), "not a PTS");
  EXPECT_EQ(DescriptionPTS(nullptr), "not a PTS");
}

// ---------------------------------------------------------------------------
// Points

TEST(PointsCST, AbsolutePositionsThroughChainsAndRotations) {
  t_CST_listeObject g;
  t_CST_PTS* a = pts(g, "A", {1, 2, 3});
  // A quarter turn about z: x, y, z = (0, 0, sin 45°).
  t_CST_PTS* rot = pts(g, "R", {0, 0, std::numbers::sqrt2_v<float> / 2}, 99, 1);
  // The quarter turn takes D1's offset (1,0,0) to (0,1,0), and with A at (1,2,3) D1 lies at
  // (1,3,3). D2's (0,2,0) becomes (-2,0,0) and is added to D1, giving (-1,3,3). D3 has no
  // rotation, so its 0.5 is added directly and gives (-0.5,3,3).
  t_CST_PTD* d1 = ptd(g, "D1", {1, 0, 0}, a, rot);
  t_CST_PTD* d2 = ptd(g, "D2", {0, 2, 0}, d1, rot);
  t_CST_PTD* sansRotation = ptd(g, "D3", {0.5f, 0, 0}, d2, nullptr);
  attendreVect(PositionAbsoluePointCST(a), {1, 2, 3});
  attendreVect(PositionAbsoluePointCST(d1), {1, 3, 3});
  attendreVect(PositionAbsoluePointCST(d2), {-1, 3, 3});
  attendreVect(PositionAbsoluePointCST(sansRotation), {-0.5f, 3, 3});  // offset as it stands
  attendreVect(PositionAbsoluePointCST(nullptr), {0, 0, 0});
  t_CST_NUL nul;
  attendreVect(PositionAbsoluePointCST(&nul), {0, 0, 0});

  // The base is found by following lienP through D2 and D1 until a PTS is reached; an object that
  // is no point has none.
  EXPECT_EQ(PointAbsoluDeBaseCST(sansRotation), a);
  EXPECT_EQ(PointAbsoluDeBaseCST(a), a);
  EXPECT_EQ(PointAbsoluDeBaseCST(&nul), nullptr);

  a->indice = 7;
  d1->indice = 8;
  EXPECT_EQ(d1->GetIndiceLienP(), 7);
  // The index comes from the object linked directly, here D1 with 8, and not from the base point A
  // with 7.
  EXPECT_EQ(d2->GetIndiceLienP(), 8);
  t_CST_PTD seul;
  EXPECT_EQ(seul.GetIndiceLienP(), -1);

  // The chain in one frame collapses to one offset; the position stays.
  const t_vect3 avant = PositionAbsoluePointCST(d2);
  // D1 and D2 share the rotation point, so their offsets can be added before turning: (1,0,0) +
  // (0,2,0) = (1,2,0). Turned, that is (-2,1,0), and added to A it gives (-1,3,3), the same place
  // as before.
  d2->CheckLiensPTDRecurse();
  EXPECT_EQ(d2->lienP, a);
  attendreVect(d2->Pos, {1, 2, 0});
  attendreVect(PositionAbsoluePointCST(d2), avant);
  // A different rotation point stops the collapse.
  const t_vect3 avant3 = PositionAbsoluePointCST(sansRotation);
  // D3's offset is unturned while D2's is turned, so adding the two would move the point; the link
  // to D2 has to stay.
  sansRotation->CheckLiensPTDRecurse();
  EXPECT_EQ(sansRotation->lienP, d2);
  attendreVect(PositionAbsoluePointCST(sansRotation), avant3);
}

TEST(PointsCST, MeshesOfTheDrawableObjects) {
  t_CST_listeObject g;
  t_CST_PTS* a = pts(g, "A", {1, 0, 0});
  t_CST_PTS* rot = pts(g, "R", {0, 0, 0}, 99, 1);
  t_CST_PTD* d = ptd(g, "D", {0, 1, 0}, a, rot);
  EXPECT_EQ(a->get_PointsInt().Count(), 1);
  // A rotation point has no place of its own to draw, so its mesh is empty.
  EXPECT_EQ(rot->get_PointsInt().Count(), 0);
  ASSERT_EQ(d->get_PointsInt().Count(), 1);
  // A at (1,0,0) plus the offset (0,1,0); the rotation point holds zeros, which is no turn.
  attendreVect(d->get_PointsInt()[0], {1, 1, 0});

  t_CST_SFT cable;
  cable.lienP1 = a;
  // The nodes run from P1 through the intermediate points to P2, with one polyline between
  // neighbours: three nodes give two polylines, and the second joins nodes 1 and 2.
  cable.PtsIntermediaires = {d};
  cable.lienP2 = pts(g, "B", {3, 3, 3});
  EXPECT_EQ(cable.get_Noeuds().Count(), 3);
  ASSERT_EQ(cable.get_Mailles().Count(), 2);
  EXPECT_EQ(cable.get_Mailles().GET_liste(1).Count(), 2);
  EXPECT_EQ(cable.get_Mailles().GET_element(1, 0), 1);
  EXPECT_EQ(cable.get_Mailles().GET_element(1, 1), 2);
  cable.lienP2 = a;
  // The mesh already built is kept until this call, so a changed link has to be followed by it
  // before the nodes are read again. Both ends are now A, yet three nodes remain: equal places are
  // not merged.
  cable.invalider();
  EXPECT_EQ(cable.get_Noeuds().Count(), 3);
  attendreVect(cable.get_Noeuds()[2], {1, 0, 0});

  t_CST_T3L t;
  t.tempPosP1 = {0, 0, 0};
  t.tempPosP2 = {1, 0, 0};
  t.tempPosP3 = {0, 1, 0};
  EXPECT_EQ(t.get_Noeuds().Count(), 3);
  ASSERT_EQ(t.get_Mailles().Count(), 1);
  EXPECT_EQ(t.get_Mailles().GET_count(0), 4);
  EXPECT_EQ(t.get_facettes().Count(), 1);
  // A linked corner takes the absolute position of its link, D at (1,1,0), in place of tempPosP2.
  // P1 has no link and still uses its temporary position.
  t.lienP2 = d;
  attendreVect(t.CoordP2_3d(), {1, 1, 0});
  attendreVect(t.CoordP1_3d(), {0, 0, 0});
}

// ---------------------------------------------------------------------------
// Searches

TEST(RecherchesCST, ByNameIndexAndKind) {
  t_CST_listeObject top;
  t_CST_PTS* rot = pts(top, "ROT", {0, 0, 0}, 99, 1);
  t_CST_PTS* a = pts(top, "A", {0, 0, 0});
  a->indice = 3;
  t_CST_listeObject* sg = sousGroupe(top, "SUB");
  t_CST_PTD* d = ptd(*sg, "D", {1, 0, 0}, a, rot);
  d->indice = 4;
  // A second point named A, deeper in the tree, shows which of two equal names a search returns:
  // the top finds its own child and SUB finds this one.
  t_CST_PTS* aBis = pts(*sg, "A", {9, 9, 9});
  auto tis1 = std::make_unique<t_CST_TIS>();
  tis1->Nom = "Dacron";
  t_CST_TIS* dacron = ajouter(*sg, std::move(tis1));
  auto fff = std::make_unique<t_CST_FFF>();
  fff->idSail = 2;
  t_CST_FFF* fichier = ajouter(*sg, std::move(fff));
  auto rail = std::make_unique<t_CST_RLS>();
  rail->nom = "TRACK";
  t_CST_RLS* track = ajouter(top, std::move(rail));
  auto seg = std::make_unique<t_CST_BLSEG>();
  seg->nom = "SEGS";
  t_CST_BLSEG* segs = ajouter(*sg, std::move(seg));
  auto cab = std::make_unique<t_CST_SFT>();
  cab->nom = "FORESTAY";
  t_CST_SFT* etai = ajouter(*sg, std::move(cab));

  // The first flag lets the search go down into nested groups and the second starts it from the
  // group's top. D lies in SUB, so without the first flag the top does not see it.
  EXPECT_EQ(top.RecherchePTDByIdent("D", false, false), nullptr);
  EXPECT_EQ(top.RecherchePTDByIdent("D", true, false), d);
  EXPECT_EQ(top.RecherchePTDByIdent("d", true, false), nullptr);  // case counts
  EXPECT_EQ(top.RecherchePTDPTSByIdent("A", true, false), a);     // direct children first
  EXPECT_EQ(sg->RecherchePTDPTSByIdent("A", true, false), aBis);
  EXPECT_EQ(top.RecherchePTDPTSByIdent("ROT", true, false), nullptr);  // a rotation point is not geometric
  EXPECT_EQ(top.RecherchePTSByIndice(3, true, false), a);
  // Index 4 belongs to D, a PTD, so the search limited to PTS passes over it while the combined
  // one below returns it.
  EXPECT_EQ(top.RecherchePTSByIndice(4, true, false), nullptr);
  EXPECT_EQ(top.RecherchePTDPTSByIndice(4, true, false), d);
  EXPECT_EQ(top.RechercheTISByIdent("", true, false), dacron);
  EXPECT_EQ(top.RechercheTISByIdent("Mylar", true, false), nullptr);
  EXPECT_EQ(top.RechercheRLSorBLSEGByIdent("TRACK", false, false), track);
  EXPECT_EQ(top.RechercheRLSorBLSEGByIdent("SEGS", true, false), segs);
  EXPECT_EQ(top.RechercheSFTByIdent("FORESTAY", true, false), etai);
  EXPECT_EQ(top.RechercheFFFByIdSail(2, true, false), fichier);
  EXPECT_EQ(top.RechercheFFFByIdSail(3, true, false), nullptr);

  // From the top: a group without top searches itself; one with a top
  // searches there.
  EXPECT_EQ(sg->RecherchePTSByIndice(3, false, true), nullptr);
  // Set by hand because top has no topliste of its own, so adding SUB to it passed none on.
  sg->topliste = &top;
  EXPECT_EQ(sg->RecherchePTSByIndice(3, false, true), a);
  EXPECT_EQ(sg->RecherchePTSByIndice(3, false, false), nullptr);

  // The parent is the group whose list holds this very object. The top is held by no group below
  // it, hence null two lines down.
  EXPECT_EQ(top.RechercheListeObjectParentElement(d), sg);
  EXPECT_EQ(top.RechercheListeObjectParentElement(a), &top);
  EXPECT_EQ(top.RechercheListeObjectParentElement(&top), nullptr);
}

TEST(RecherchesCST, NearestPoints) {
  t_CST_listeObject top;
  t_CST_PTS* rot = pts(top, "ROT", {0, 0, 0}, 99, 1);
  t_CST_PTS* a = pts(top, "A", {0, 0, 0});
  // When A is the nearest point, the rotation handed back through r is this associated one; a PTD
  // hands back its own lienPr instead.
  a->lienPAssoc = rot;
  t_CST_listeObject* sg = sousGroupe(top, "SUB");
  t_CST_PTD* d = ptd(*sg, "D", {5, 0, 0}, a, rot);
  t_CST_PTS* b = pts(*sg, "B", {10, 0, 0});

  // The distance is squared and works both ways: it goes in as the limit to beat and comes out as
  // the best found. From (4,0,0) to A it is 16, and to D at (5,0,0) it is 1.
  float dist = 1e30f;
  EXPECT_EQ(top.RecherchePTSPlusProche({4, 0, 0}, dist, false, false), a);
  EXPECT_FLOAT_EQ(dist, 16);
  dist = 1e30f;
  EXPECT_EQ(top.RecherchePTSPlusProche({4, 0, 0}, dist, true, false), a);  // D stands for its base A
  EXPECT_FLOAT_EQ(dist, 1);
  dist = 1e30f;
  EXPECT_EQ(top.RecherchePTSPlusProche({9, 0, 0}, dist, true, false), b);
  // B is at a squared distance of 1, beyond this limit, so nothing is found and the limit comes
  // back unchanged.
  dist = 0.5f;
  EXPECT_EQ(top.RecherchePTSPlusProche({9, 0, 0}, dist, true, false), nullptr);
  EXPECT_FLOAT_EQ(dist, 0.5f);

  t_CST_PTS* r = nullptr;
  dist = 1e30f;
  EXPECT_EQ(top.RecherchePTDPTSPlusProche({4, 0, 0}, dist, true, false, r), d);
  EXPECT_EQ(r, rot);
  dist = 1e30f;
  EXPECT_EQ(top.RecherchePTDPTSPlusProche({-1, 0, 0}, dist, true, false, r), a);
  EXPECT_EQ(r, rot);  // the nested group found nothing nearer: the answer stays
  dist = 1e30f;
  EXPECT_EQ(top.RecherchePTDPTSPlusProche({11, 0, 0}, dist, true, false, r), b);
  EXPECT_EQ(r, nullptr);
  dist = 0.1f;
  // Given a value beforehand to show that a search without result sets r back to null.
  r = rot;
  EXPECT_EQ(top.RecherchePTDPTSPlusProche({11, 0, 0}, dist, true, false, r), nullptr);
  EXPECT_EQ(r, nullptr);
}

TEST(GroupesCST, ListsOfTheModel) {
  t_CST_listeObject top;
  t_CST_listeObject tete;
  // The top gets a top of its own, so the checks below can tell the group's topliste from the
  // group itself.
  top.topliste = &tete;
  pts(top, "A", {0, 0, 0}, 2);
  t_CST_PTS* b = pts(top, "B", {0, 0, 0}, 2);
  pts(top, "C", {0, 0, 0}, 5);
  t_CST_listeObject* sg = sousGroupe(top, "SUB");
  EXPECT_EQ(sg->topliste, &tete);  // a nested group takes the group's top
  pts(*sg, "D", {0, 0, 0}, 2);
  auto inseree = std::make_unique<t_CST_listeObject>();
  t_CST_listeObject* avant = inseree.get();
  top.InsererCST(std::move(inseree), 0);
  EXPECT_EQ(top.elements().lire_element(0), avant);
  EXPECT_EQ(avant->topliste, &tete);

  // A and B are of type 2; C is of type 5, and D, also of type 2, lies in SUB where this search
  // does not go.
  const std::vector<t_CST_PTS*> deType2 = top.RecherchePTSListeSelonType(2);
  ASSERT_EQ(deType2.size(), 2u);  // no recursion
  EXPECT_EQ(deType2[1], b);
  EXPECT_EQ(top.elements().Count(), 5);  // borrowed: the group keeps them

  // Empty branches go, however deep; branches with something stay.
  t_CST_listeObject* vide = sousGroupe(*sg, "EMPTY");
  sousGroupe(*vide, "EMPTIER");
  // EMPTY holds only EMPTIER, so both go, and SUB keeps D. The top is left with A, B, C and SUB.
  // Neither avant nor vide may be used after this call.
  top.retirerBranchesVides();
  EXPECT_EQ(top.elements().Count(), 4);  // the inserted empty group went
  EXPECT_EQ(sg->elements().Count(), 1);

  std::vector<t_CST_T3L*> triangles;
  t_CST_T3L* t1 = triangle(top, b, b, b);
  t_CST_T3L* t2 = triangle(*sg, b, b, b);
  t_CST_T3L* t3 = triangle(top, b, b, b);
  top.FillListeTriangles(triangles);
  // t1 was built before t2, yet t2 leads: SUB stands ahead of both direct triangles in the top's
  // list and is walked through when it is met.
  EXPECT_EQ(triangles, (std::vector<t_CST_T3L*>{t2, t1, t3}));  // depth first: the nested group comes first

  // Ownership of D and t2 passes to the caller, and they are freed with rendus when the test ends.
  std::vector<std::unique_ptr<t_element3D>> rendus = sg->viderSansDetruire();
  EXPECT_EQ(rendus.size(), 2u);
  EXPECT_EQ(sg->elements().Count(), 0);
  // This removes b, to which t2 in rendus still links, so t2's corner positions must not be read
  // afterwards.
  top.vider();
  EXPECT_EQ(top.elements().Count(), 0);
}

TEST(GroupesCST, RepeatedEntriesAreDroppedWithoutFreeing) {
  t_CST_listeObject g;
  auto p = std::make_unique<t_CST_PTS>();
  // Kept so that a second owner of the same object can be made below, a state that would free it
  // twice if both entries were still there when the group goes.
  t_CST_PTS* brut = p.get();
  g.AjouterCST(std::move(p));
  pts(g, "X", {0, 0, 0});
  // The same object listed twice, as a list of references could hold it.
  g.AjouterCST(std::unique_ptr<t_element3D>(brut));
  // The second entry has to be dropped without deleting its object, since the first entry still
  // owns it. Three entries become two and the first one keeps its place.
  g.retirerDoublons();
  ASSERT_EQ(g.elements().Count(), 2);
  EXPECT_EQ(g.elements().lire_element(0), brut);
  brut->nom = "still alive";  // freed would be a use after free
}

// ---------------------------------------------------------------------------
// Mesh check

// The edge walk as first described: each edge is paired with the next
// edge of the same two points and both go; the reference for the counting
// implementation.
std::vector<std::pair<const t_element3D*, const t_element3D*>> marcheReference(
    const std::vector<t_CST_T3L*>& p_triangles) {
  std::vector<std::pair<const t_element3D*, const t_element3D*>> aretes;
  for (const t_CST_T3L* t : p_triangles) {
    // Reinforcement triangles lie outside the check, so their edges neither count as isolated nor
    // pair with others.
    if (t->IsTriangleRenfort) continue;
    aretes.emplace_back(t->lienP1, t->lienP2);
    aretes.emplace_back(t->lienP2, t->lienP3);
    aretes.emplace_back(t->lienP3, t->lienP1);
  }
  std::size_t i = 0;
  while (i < aretes.size()) {
    bool retire = false;
    for (std::size_t j = i + 1; j < aretes.size(); ++j) {
      const auto& a = aretes[i];
      const auto& b = aretes[j];
      if ((a.first == b.first && a.second == b.second) || (a.first == b.second && a.second == b.first)) {
        // The later edge goes first: erasing i before it would shift j by one. After both erasures
        // the next edge stands at i, which is why i does not advance.
        aretes.erase(aretes.begin() + static_cast<std::ptrdiff_t>(j));
        aretes.erase(aretes.begin() + static_cast<std::ptrdiff_t>(i));
        retire = true;
        break;
      }
    }
    if (!retire) ++i;
  }
  // Boundary edges are filtered only after pairing. What remains keeps the order of the walk,
  // which the tests compare position by position.
  std::erase_if(aretes, [](const auto& a) { return EstAreteDeBordCST(a.first, a.second); });
  return aretes;
}

TEST(CheckMaillageCST, IsolatedEdges) {
  // The expected edges are listed in walk order, corners 1-2, 2-3, 3-1 of each triangle in turn.
  // For the first case the walk gives 01, 12, 20, 21, 13, 32; 12 and 21 cancel, leaving 01, 20,
  // 13, 32. An unshared edge is left out when both its ends are of boundary type.
  struct Cas {
    const char* quoi;
    std::vector<std::array<int, 3>> triangles;  // corner indices into the points below
    std::vector<std::array<int, 2>> attendues;
  };
  // Points 0-3 interior (99), 4-6 on the boundary (-5, 3, 0), 7 kind -1.
  const Cas cas[] = {
      {"two triangles sharing an edge", {{0, 1, 2}, {2, 1, 3}},
       {{0, 1}, {2, 0}, {1, 3}, {3, 2}}},
      {"shared edge in the same direction", {{0, 1, 2}, {1, 2, 3}}, {{0, 1}, {2, 0}, {2, 3}, {3, 1}}},
      {"boundary-type corners only", {{4, 5, 6}}, {}},
      {"one interior corner", {{4, 5, 0}}, {{5, 0}, {0, 4}}},
      {"kind -1 is not boundary", {{4, 5, 7}}, {{5, 7}, {7, 4}}},
      {"edge of three triangles leaves its last", {{0, 1, 4}, {1, 0, 5}, {0, 1, 6}},
       {{1, 4}, {4, 0}, {0, 5}, {5, 1}, {0, 1}, {1, 6}, {6, 0}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    t_CST_listeObject g;
    std::vector<t_CST_PTS*> p;
    const int types[] = {99, 99, 99, 99, -5, 3, 0, -1};
    // The places (i, i*i, 0) all differ, so a wrong corner shows up in the coordinates as well as
    // in the text.
    for (int i = 0; i < 8; ++i) p.push_back(pts(g, "P" + std::to_string(i), {float(i), float(i * i), 0}, types[i]));
    for (const auto& t : c.triangles) triangle(g, p[t[0]], p[t[1]], p[t[2]]);
    // Starts at an impossible count, so the case that expects no edges passes only if
    // CheckMaillage really writes 0.
    std::int32_t n = -1;
    std::string details;
    t_liste_polygone_3d polys;
    g.CheckMaillage(n, details, polys, kIdentite);
    // ASSERT here and below, because the loop indexes both lists up to n.
    ASSERT_EQ(n, static_cast<int>(c.attendues.size()));
    ASSERT_EQ(polys.Count(), n);
    std::string detailsAttendus;
    for (int k = 0; k < n; ++k) {
      const auto& a = c.attendues[static_cast<std::size_t>(k)];
      attendreVect(polys.GET_element(k)[0], p[a[0]]->Pos);
      attendreVect(polys.GET_element(k)[1], p[a[1]]->Pos);
      // One pair of descriptions per line, with CR LF between lines and none after the last.
      detailsAttendus += (k > 0 ? "\r\n(" : "(") + DescriptionPTS(p[a[0]]) + ");(" + DescriptionPTS(p[a[1]]) + ")";
    }
    EXPECT_EQ(details, detailsAttendus);
  }
}

TEST(CheckMaillageCST, SameAnswerAsTheEdgeWalkOnRandomMeshes) {
  // The fixed seed gives the same numbers on each run, so a failing mesh can be reproduced by the
  // index printed with the assertion. The distributions may differ between standard libraries, but
  // the comparison does not depend on particular values.
  std::mt19937 alea(26);
  for (int essai = 0; essai < 40; ++essai) {
    t_CST_listeObject g;
    t_CST_listeObject* sg = sousGroupe(g, "SUB");
    std::vector<t_element3D*> p;
    // Between 4 and 9 points carry 3 to 42 triangles, so many edges occur several times and a
    // triangle may even repeat a corner.
    const int nbPoints = 4 + essai % 6;
    for (int i = 0; i < nbPoints; ++i) {
      auto& groupe = i % 3 == 0 ? *sg : g;
      // This range mixes boundary types with others such as -1, so that the filter has something
      // to keep and something to drop.
      const int type = std::uniform_int_distribution<int>(-6, 4)(alea);
      p.push_back(pts(groupe, "P", {float(i), float(essai), 1}, type));
    }
    for (int k = 0; k < 3 + essai; ++k) {
      std::uniform_int_distribution<std::size_t> choix(0, p.size() - 1);
      t_CST_T3L* t = triangle(k % 2 ? *sg : g, p[choix(alea)], p[choix(alea)], p[choix(alea)]);
      // Marks k = 6, 13, 20 and so on; the first four meshes have at most six triangles and so
      // contain none.
      t->IsTriangleRenfort = k % 7 == 6;
    }
    std::vector<t_CST_T3L*> triangles;
    // The reference walks the triangles in the group's own order, so both answers can be compared
    // edge by edge.
    g.FillListeTriangles(triangles);
    const auto attendues = marcheReference(triangles);
    std::int32_t n = 0;
    std::string details;
    t_liste_polygone_3d polys;
    g.CheckMaillage(n, details, polys, matriceTranslation({0, 0, 1}));
    ASSERT_EQ(n, static_cast<int>(attendues.size())) << essai;
    for (int k = 0; k < n; ++k) {
      const auto& a = attendues[static_cast<std::size_t>(k)];
      const t_vect3 pa = PositionAbsoluePointCST(a.first);
      const t_vect3 pb = PositionAbsoluePointCST(a.second);
      // Placed back by the inverse of the placement.
      attendreVect(polys.GET_element(k)[0], {pa.x, pa.y, pa.z - 1});
      attendreVect(polys.GET_element(k)[1], {pb.x, pb.y, pb.z - 1});
    }
  }
}

class CheckMaillageAvertissement : public testsupport::WithTempFolder {};

TEST_F(CheckMaillageAvertissement, WarnsAndWritesTheEdgesWhenAsked) {
  t_CST_listeObject g;
  // A and B are of boundary type 0 and C is interior, so AB is not reported and the edges BC and
  // CA are. The compiler may run the three pts calls in any order; that changes their order in the
  // group but not the triangle's corners.
  triangle(g, pts(g, "A", {0, 0, 0}, 0), pts(g, "B", {1, 0, 0}, 0), pts(g, "C", {0, 1, 0}));
  // d records the messages in calls() instead of showing them, and it is declared before installe
  // so that it outlives it.
  ScriptedDialogs d;
  ScopedDialogs installe(d);
  EXPECT_EQ(g.CheckMaillage("GV/main", dir, true, kIdentite), 2);
  ASSERT_EQ(d.calls().size(), 1u);
  EXPECT_EQ(d.calls()[0].text,
            "Warning: 2 triangle edges are isolated! (GV/main)\r\n"
            "(1.00000;0.00000;0.00000;[0]);(0.00000;1.00000;0.00000;[99])\r\n"
            "(0.00000;1.00000;0.00000;[99]);(0.00000;0.00000;0.00000;[0])");
  // The slash in GV/main becomes an underscore in the file name, where it would otherwise read as
  // a folder separator.
  const std::string dxf = testsupport::readAll(dir / "ListePolyEdgesIsolated_GV_main.dxf");
  EXPECT_NE(dxf.find("POLYLINE"), std::string::npos);

  // Not asked, or no such folder: the warning only.
  EXPECT_EQ(g.CheckMaillage("other", dir, false, kIdentite), 2);
  EXPECT_EQ(g.CheckMaillage("gone", dir / "missing", true, kIdentite), 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "ListePolyEdgesIsolated_other.dxf"));
  // The missing folder is not created. Each of the three checks gives its warning whether or not a
  // file is written, which accounts for the three calls below.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_EQ(d.calls().size(), 3u);

  // A closed membrane: nothing to say.
  t_CST_listeObject ferme;
  t_CST_PTS* a = pts(ferme, "A", {0, 0, 0});
  t_CST_PTS* b = pts(ferme, "B", {1, 0, 0});
  t_CST_PTS* c = pts(ferme, "C", {0, 1, 0});
  t_CST_PTS* e = pts(ferme, "E", {0, 0, 1});
  // The four faces of a tetrahedron: twelve edges that form six pairs. The points are all
  // interior, so the 0 comes from the pairing and not from the boundary filter.
  triangle(ferme, a, b, c);
  triangle(ferme, a, e, b);
  triangle(ferme, b, e, c);
  triangle(ferme, c, e, a);
  EXPECT_EQ(ferme.CheckMaillage("closed", dir, true, kIdentite), 0);
  EXPECT_EQ(d.calls().size(), 3u);
}

}  // namespace

namespace copie_genres_test {

// A copy from an element of another kind throws and changes nothing (not
// even the common part); a copy from the same kind still copies.
TEST(UnitCSTFileCopie, AnotherKindIsRefusedBeforeAnythingChanges) {
  std::vector<std::unique_ptr<t_element3D>> cibles;
  cibles.push_back(std::make_unique<t_3dFilaire>());
  cibles.push_back(std::make_unique<t_CST_PTS>());
  cibles.push_back(std::make_unique<t_CST_PTD>());
  cibles.push_back(std::make_unique<t_CST_SCM>());
  cibles.push_back(std::make_unique<t_CST_SFT>());
  cibles.push_back(std::make_unique<t_CST_T3L>());
  t_CST_SCM groupe;  // no wire mesh: another kind for all but t_CST_SCM
  t_CST_PTS point;   // another kind for t_CST_SCM
  for (auto& cible : cibles) {
    SCOPED_TRACE(cible->genre());
    // Picks a source of another kind than the target: the point for the t_CST_SCM target and the
    // group for the rest.
    t_element3D& autre = dynamic_cast<t_CST_SCM*>(cible.get()) != nullptr ? static_cast<t_element3D&>(point) : groupe;
    // The flag belongs to the common part and is set to opposite values on the two sides. If that
    // part were copied before the kind was checked, the target would turn false even though the
    // call throws.
    autre.set_estSelectionnable(false);
    cible->set_estSelectionnable(true);
    EXPECT_THROW(cible->copie(autre), std::invalid_argument);
    EXPECT_TRUE(cible->estSelectionnable());

    // A copy of the target is sure to be of its kind. With its flag turned to false, the copy back
    // has a visible change to carry over, which shows that the refusal above does not block valid
    // copies.
    const auto meme = cible->get_copy();
    meme->set_estSelectionnable(false);
    cible->copie(*meme);
    EXPECT_FALSE(cible->estSelectionnable());
  }
}

}  // namespace copie_genres_test
