/*
 * Checks the editor's plain data types without creating an editor: default values, ownership in
 * the element list, refusal of duplicate dimensions, and colour resolution. The tests share no
 * fixture, and each builds its own lists from copies of the default records. In the ownership test
 * the order of steps matters, because a weak pointer tracks when the last holder of the geometry
 * goes away.
 */
#include "picking/editor/GraphicEditor32Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

TEST(GraphicEditor32ElementsTest, DefaultRecordsHoldTheDocumentedValues) {
  // Bound by reference because it is only read here; the other tests copy the default records
  // before changing a field.
  const t_GraphicElement& e = GraphicElementParDefaut;
  EXPECT_TRUE(e.DessinerDebut && e.DessinerFin && e.DessinerPointControleIntermediaire && e.DessinerCourbe &&
              e.Dessiner && e.DessinerPointControle && e.Editer && e.Valide && e.RelierPoints &&
              e.CourbeAntialiase && e.TitreCouleurCourbe && e.CourbeAdim && e.UtilisePourCadrage);
  EXPECT_FALSE(e.DessinerTitre || e.EditerSeulementLimites || e.Remplir || e.FillFondTitre || e.DessinerCentre ||
               e.UseCanvasCoordinates || e.TailleCourbeReel || e.Bitmap32Puce || e.CentrePointCouleurCourbe ||
               e.Selected);
  EXPECT_EQ(e.CouleurCourbe, 0xFFFFFF);
  EXPECT_EQ(e.CouleurElementsInternes, 0x808000);
  EXPECT_EQ(e.CouleurDebut, 0xFF0000);
  EXPECT_EQ(e.CouleurFin, 0x0000FF);
  EXPECT_EQ(e.TransparenceRemplissage, 255);
  EXPECT_FLOAT_EQ(e.TaillePoint, 2.0f);
  EXPECT_EQ(e.QuickDraw, -1);
  EXPECT_EQ(e.TailleTitre, 8);
  EXPECT_EQ(e.FormePoint, t_FormePoint::FP_Rond);
  EXPECT_EQ(e.Tag1, -1);
  EXPECT_EQ(e.Tag2, -1);
  EXPECT_EQ(e.ListePoints, nullptr);
  EXPECT_EQ(e.Bitmap32, nullptr);
  EXPECT_FLOAT_EQ(e.BitmapScale, 1.0f);

  const t_GraphicCotation& c = GraphicCotationParDefaut;
  EXPECT_EQ(c.Point2, creerVect2(1, 0));
  EXPECT_TRUE(c.Automatique && c.AfficherUnite && c.AffichierADroiteP1P2 && c.FlechePleine);
  EXPECT_EQ(c.UniteStr, "m");
  EXPECT_EQ(c.PoliceName, "Verdana");
  EXPECT_EQ(c.TailleText, 10);
  EXPECT_EQ(c.DistancePixelTextTrait, 5);
  EXPECT_FLOAT_EQ(c.LongeurFleche, 0.1f);
  EXPECT_FLOAT_EQ(c.OuvertureFleche, 20.0f);

  // Default-initialised on purpose: the type itself must supply the "nothing selected" values, -1
  // for both ids and a null pointer.
  const t_selectionGraphicEditor s;
  EXPECT_EQ(s.idElement, -1);
  EXPECT_EQ(s.idPoint, -1);
  EXPECT_EQ(s.ptrGraphicElement, nullptr);
}

// The records are the list's; the geometry they show lives as long as the
// last record (or copy of one) that shows it, whatever its first owner does.
TEST(GraphicEditor32ElementsTest, ElementListOwnsRecordsAndTheyKeepTheirGeometryAlive) {
  auto points = std::make_shared<t_liste_vect2>();
  points->Ajouter(creerVect2(1, 2));
  // Observes the geometry without owning it, so it expires exactly when the last shared owner lets
  // go.
  const std::weak_ptr<const t_liste_vect2> shown = points;
  t_liste_GraphicElement liste;
  t_GraphicElement e = GraphicElementParDefaut;
  e.ListePoints = points;
  // From here e holds the only strong reference, until the list takes its copies.
  points.reset();  // the owner replaced its geometry
  e.Titre = "profile";
  // The return value is the index of the new record, so adding the same element twice gives 0,
  // then 1.
  EXPECT_EQ(liste.ajouter(e), 0);
  EXPECT_EQ(liste.ajouter(e), 1);
  EXPECT_EQ(liste.Count(), 2);

  // A copy is the caller's; the list's own record changes in place.
  t_GraphicElement copie = liste.GET_element(0);
  copie.Titre = "changed";
  EXPECT_EQ(liste.GET_element(0).Titre, "profile");
  t_GraphicElement* propre = &liste.Items(1);
  propre->Tag2 = 7;
  EXPECT_EQ(liste.GET_element(1).Tag2, 7);
  liste.ajouter(e);
  EXPECT_EQ(propre, &liste.Items(1)) << "records keep their address while the list grows";

  // Both locals still share the geometry; unless they drop it here, the final expiry check would
  // fail even with an emptied list.
  e = GraphicElementParDefaut;
  copie = GraphicElementParDefaut;
  // Later records move down one index: the one tagged 7 goes from 1 to 0.
  liste.supprimer(0);
  EXPECT_EQ(liste.Count(), 2);
  EXPECT_EQ(liste.GET_element(0).Tag2, 7);
  // Fatal if it fails, since the next check dereferences the geometry.
  ASSERT_FALSE(shown.expired()) << "still shown by the other records";
  EXPECT_EQ(liste.GET_element(0).ListePoints->GET_element(0).y, 2.0f);
  liste.vider();
  // Emptying an already empty list must be harmless.
  liste.vider();
  EXPECT_EQ(liste.Count(), 0);
  EXPECT_TRUE(shown.expired()) << "freed with the last record that showed it";

  EXPECT_THROW(liste.GET_element(0), std::out_of_range);
  EXPECT_THROW(liste.supprimer(-1), std::out_of_range);
}

TEST(GraphicEditor32ElementsTest, DimensionDuplicatesAndDegeneratePairsAreRefused) {
  // The refusal of equal points works within a tolerance: 1 and 1.000001 are distinct floats, yet
  // count as the same point.
  t_liste_GraphicCotation liste;
  // Equal points are refused even on an empty list.
  EXPECT_TRUE(liste.CotationExisteDejaDansListeOuNonValide(creerVect2(1, 1), creerVect2(1, 1.000001f)));
  // Accepted only while the list is empty; the first table row refuses this same pair once it has
  // been added.
  EXPECT_FALSE(liste.CotationExisteDejaDansListeOuNonValide(creerVect2(0, 0), creerVect2(2, 1)));

  t_GraphicCotation c = GraphicCotationParDefaut;
  c.Point1 = creerVect2(0, 0);
  c.Point2 = creerVect2(2, 1);
  liste.Add(c);
  // Reusing c relies on the list having stored its own copy; otherwise the first two rows would no
  // longer match.
  c.Point1 = creerVect2(5, 0);
  c.Point2 = creerVect2(5, 3);
  liste.Add(c);

  struct Cas {
    t_vect2 p1, p2;
    bool refuse;
  };
  // Each row is compared with both stored dimensions, (0,0)-(2,1) and (5,0)-(5,3). A pair is
  // refused only if both ends match one of them, in either order: (0,0)-(2,2) passes because its
  // heights are 0 and 2, not 0 and 1.
  const Cas cas[] = {
      {{0, 0}, {2, 1}, true},   // same points
      {{2, 1}, {0, 0}, true},   // the other way round
      {{0, 0}, {2, 2}, false},  // same x extent, other height
      {{1, 0}, {3, 1}, false},  // same extents, other x
      {{5, 3}, {5, 0}, true},   // vertical pair, compared on y, crosswise
      {{5, 0}, {5, 4}, false},
  };
  for (const Cas& k : cas) {
    EXPECT_EQ(liste.CotationExisteDejaDansListeOuNonValide(k.p1, k.p2), k.refuse)
        << k.p1.x << "," << k.p1.y << " - " << k.p2.x << "," << k.p2.y;
  }
}

TEST(GraphicEditor32ElementsTest, SystemColoursResolveToTheirStandardValues) {
  // With no high byte set, the value is already a plain colour and comes back unchanged.
  EXPECT_EQ(couleurRGB(0x00FFFF), 0x00FFFF);
  // The high byte 0xFF marks a system colour, and the low byte selects which one.
  EXPECT_EQ(couleurRGB(static_cast<TColor>(0xFF000005u)), 0xFFFFFF);  // window background
  EXPECT_EQ(couleurRGB(static_cast<TColor>(0xFF000008u)), 0x000000);  // window text
  // An unrecognised code falls back to black instead of throwing.
  EXPECT_EQ(couleurRGB(static_cast<TColor>(0xFF0000F0u)), 0x000000);  // unknown code
}
