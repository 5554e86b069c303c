/*
 * Writes small lists of rectangular panels with EcrirePSXML and reads the result back, to pin the
 * names, positions, layers, yarn densities, marks and line ends in it. The helpers build the
 * geometry and the export configuration; ecrire then writes the file, keeps its raw text and
 * parses it with pugixml, so the tests mostly look at an Ecrit. One test also has a Python script
 * read the same file. The layer table belongs to the fixture and a write can lengthen it, so layer
 * indices depend on the writes made earlier in the same test.
 */
#include "panels/list/qb_ListeLaizes.h"
#include "panels/tests/CourbesEssai.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

using Points = std::vector<t_vect2>;

// Joins each point to the next by one segment, so three points give two segments, and an empty or
// single-point list gives a path without segments. The one density goes to all four density
// arguments, which keeps it the same at both ends of a segment.
std::unique_ptr<t_bezier> chemin(const Points& p, const std::string& layer = "", float densite = 0) {
  auto b = std::make_unique<t_bezier>();
  for (std::size_t i = 0; i + 1 < p.size(); ++i) ajouterSegmentBezier(p[i], p[i + 1], *b, densite, densite, densite, densite);
  b->SetLayerIdent(layer);
  return b;
}

// A closed rectangle of 100 x 50 whose first corner is at (x0, 0); the fifth point repeats the
// first to close it. The tests find this outline as the last poly of its pattern, of type "cut",
// after the traces and the cuts.
std::unique_ptr<t_ImageBase_canvas> panneau(const std::string& nom, float x0 = 0) {
  auto p = std::make_unique<t_ImageBase_canvas>(
      panneauPolylignes({{x0, 0}, {x0 + 100, 0}, {x0 + 100, 50}, {x0, 50}, {x0, 0}}));
  p->Setidentificateur(nom);
  return p;
}

t_config_export facteurs(float kx, float ky) {
  t_config_export c;
  // Index 5 is the choice that uses the two coefficients below; the other indices give fixed
  // factors, and kx and ky would then have no effect.
  c.indiceFacteurExport = 5;
  c.coeffExpX = kx;
  c.coeffExpY = ky;
  return c;
}

// The text written and its parsed tree. The nodes that polys() returns are handles into doc, so
// they must not outlive this object or a new load into it.
struct Ecrit {
  std::string texte;
  pugi::xml_document doc;
  // Gives the poly children of pattern number p_pattern, counted from 0 in document order, or an
  // empty vector when there is no such pattern.
  std::vector<pugi::xml_node> polys(int p_pattern = 0) const {
    std::vector<pugi::xml_node> r;
    int i = 0;
    for (pugi::xml_node p : doc.child("project").children("pattern"))
      if (i++ == p_pattern)
        for (pugi::xml_node q : p.children("poly")) r.push_back(q);
    return r;
  }
};

// gtest builds a new fixture for each test, so every test starts from the single layer "Base" and
// from its own folder.
struct PSXMLTest : testsupport::WithTempFolder {
  std::vector<std::string> layers{"Base"};
  // With id at -1 both panels of a list of two are written; an index from 0 selects one panel. The
  // result comes back through e because ASSERT_TRUE needs a void function. A failed parse ends
  // only this function, and the calling test goes on with an empty tree.
  void ecrire(const t_ListeImageBaseCanvas& l, Ecrit& e, const t_config_export& c = facteurs(1, 1), int id = -1,
              const std::string& description = "essai", bool linux = true) {
    const auto f = dir / "motif.xml";
    // The 2 and 10 are the bounds within which the yarn densities are held.
    l.EcrirePSXML(f, linux, c, 5, id, description, 2, 10, layers);
    e.texte = testsupport::readAll(f);
    ASSERT_TRUE(e.doc.load_string(e.texte.c_str())) << e.texte;
  }
};

TEST_F(PSXMLTest, NamesWithXmlCharactersReadBackInPugixmlAndPython) {
  t_ListeImageBaseCanvas l;
  l.ajoute(panneau("A&B"));
  l.ajoute(panneau("<c> \"d\" 'e'", 200));
  l.get_laize(1).Setorigine_RepVoile({1.5f, -2});
  l.get_laize(1).Setangle_RepVoile(0.25f);
  l.get_laize(0).traces_internes()->ajouter_element(chemin({{0, 0}, {10, 0}, {10, 5}}));
  Ecrit e;
  // XML forbids "--" inside a comment and a "-" just before its end; this description has both.
  // The false asks for CR LF line ends.
  ecrire(l, e, facteurs(1, 1), -1, "a -- b -", false);
  // The search starts 4 characters on, past the dashes of "<!--" itself. The next "--" must be the
  // one of "-->": a description left ending in "-" would give "--->", where "--" is found one
  // character too early.
  EXPECT_EQ(e.texte.find("--", e.texte.find("<!--") + 4), e.texte.find("-->")) << "the comment is closed once";
  EXPECT_NE(e.texte.find("<?xml version=\"1.0\"?>\r\n"), std::string::npos) << "CR LF line ends";
  EXPECT_EQ(std::string(e.doc.child("project").attribute("xmlns").value()), kEspaceNomsPSXML);
  EXPECT_TRUE(std::string(kEspaceNomsPSXML).ends_with("/psxml"));

  const auto python = testsupport::lignesRapportPython(SAIL_TEST_DATA_DIR "/check_psxml.py", dir / "motif.xml",
                                                       dir / "rapport.txt");
  // The internal trace comes before the outline. The position stands apart from the points: the
  // second outline still starts at x = 200 although its pos is 1.5, -2.
  const std::vector<std::string> attendu = {
      "name=A&B",
      "pos=0.000000,0.000000",
      "rot=0.000000",
      "plot:0.000000,0.000000 10.000000,0.000000 10.000000,5.000000",
      "cut:0.000000,0.000000 100.000000,0.000000 100.000000,50.000000 0.000000,50.000000 0.000000,0.000000",
      "name=<c> \"d\" 'e'",
      "pos=1.500000,-2.000000",
      "rot=0.250000",
      "cut:200.000000,0.000000 300.000000,0.000000 300.000000,50.000000 200.000000,50.000000 200.000000,0.000000",
  };
  EXPECT_EQ(python, attendu);
}

TEST_F(PSXMLTest, ScaleLayersAndSelectedPanel) {
  t_ListeImageBaseCanvas l;
  for (const char* nom : {"P0", "P1", "P2"}) l.ajoute(panneau(nom));
  l.get_laize(2).Setorigine_RepVoile({1, 1});
  auto& traces = *l.get_laize(2).traces_internes();
  // Differs from "Base" by case and by the spaces around it, and must still be taken as layer 0.
  traces.ajouter_element(chemin({{0, 0}, {1, 1}}, " base "));
  traces.ajouter_element(chemin({{0, 0}, {1, 2}}, "Marker"));
  l.get_laize(2).decoupes_internes()->ajouter_element(chemin({{5, 5}, {6, 5}}, "marker"));
  Ecrit e;
  ecrire(l, e, facteurs(2, 3), 2);
  ASSERT_EQ(std::distance(e.doc.child("project").children("pattern").begin(),
                          e.doc.child("project").children("pattern").end()),
            1);
  pugi::xml_node p = e.doc.child("project").child("pattern");
  EXPECT_STREQ(p.find_child_by_attribute("st", "n", "name").attribute("d").value(), "P2");
  EXPECT_STREQ(p.find_child_by_attribute("v", "n", "pos").attribute("d").value(), "2.000000,3.000000");
  const auto polys = e.polys();
  // Two traces, one cut, then the outline.
  ASSERT_EQ(polys.size(), 4u);
  EXPECT_TRUE(polys[0].child("e").attribute("layer").empty()) << "the list's first layer";
  // The factors 2 and 3 apply to x and y apart: the point (1, 1) becomes (2, 3), as the panel's
  // position does above.
  EXPECT_STREQ(polys[0].child("va").child("va").attribute("d").value(), "0.000000,0.000000 2.000000,3.000000");
  EXPECT_EQ(polys[1].child("e").attribute("layer").as_int(), 1) << "a new layer is appended";
  EXPECT_EQ(polys[2].child("e").attribute("layer").as_int(), 1) << "the same layer in another case";
  EXPECT_STREQ(polys[2].child("e").attribute("pt").value(), "cut");
  EXPECT_EQ(layers, (std::vector<std::string>{"Base", "Marker", ""})) << "the outline's empty layer name too";
  EXPECT_EQ(polys[3].child("e").attribute("layer").as_int(), 2);
}

TEST_F(PSXMLTest, YarnDensitiesAreClampedAndOnlyOnTraces) {
  t_ListeImageBaseCanvas l;
  l.ajoute(panneau("Y"));
  auto& p = l.get_laize(0);
  // Densities x 2/3, held within 2 .. 10, then times k = 2.
  struct Cas {
    float densite;
    const char* attendu;
  };
  // Traced through: 0 is raised to 2 and gives 4; 6 becomes 4 and gives 8; 30 becomes 20, is held
  // to 10 and gives 20. Each value appears three times, once per vertex of the two-segment path.
  const Cas cas[] = {{0, "4.000 4.000 4.000"}, {6, "8.000 8.000 8.000"}, {30, "20.000 20.000 20.000"}};
  for (const Cas& c : cas) p.traces_internes()->ajouter_element(chemin({{0, 0}, {10, 0}, {10, 5}}, "Yarn 1", c.densite));
  // Same layer name and density as the second trace, so that only its being a cut can explain the
  // missing yarn.
  p.decoupes_internes()->ajouter_element(chemin({{0, 0}, {10, 0}}, "Yarn 1", 6));
  Ecrit e;
  ecrire(l, e, facteurs(2, 3));
  const auto polys = e.polys();
  ASSERT_EQ(polys.size(), 5u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(polys[i].attribute("curved").value(), "t");
    pugi::xml_node yarn = polys[i].child("e").child("yarn");
    EXPECT_STREQ(yarn.attribute("count").value(), "3");
    EXPECT_STREQ(yarn.attribute("style").value(), "vertex");
    EXPECT_STREQ(yarn.child("sa").attribute("d").value(), cas[i].attendu);
  }
  EXPECT_TRUE(polys[3].attribute("curved").empty()) << "a cut on a yarn layer";
  EXPECT_TRUE(polys[3].child("e").child("yarn").empty());
}

TEST_F(PSXMLTest, ShortMarksAreCrossesOrLeftOut) {
  t_ListeImageBaseCanvas l;
  l.ajoute(panneau("M"));  // 100 x 50: threshold 0.0025, automatic cross half-size nint(0.25) = 0, so 1
  // A trace 0.001 long, under the threshold of 0.0025.
  l.get_laize(0).traces_internes()->ajouter_element(chemin({{10, 10}, {10.001f, 10}}));
  Ecrit sans;
  ecrire(l, sans);
  EXPECT_EQ(sans.polys().size(), 1u) << "the short trace is left out; the outline stays";

  t_config_export c = facteurs(1, 1);
  c.PointsDeMarquagesTransformesEnCroix = true;
  Ecrit croix;
  ecrire(l, croix, c);
  const auto polys = croix.polys();
  // Each cross is two polys, the horizontal stroke and then the vertical one; the third is the
  // outline.
  ASSERT_EQ(polys.size(), 3u);
  // The cross is centred on the end of the short trace, (10.001, 10), and reaches 1 to each side:
  // 11.001 to 9.001.
  EXPECT_STREQ(polys[0].child("va").child("va").attribute("d").value(), "11.001000,10.000000 9.001000,10.000000");
  EXPECT_STREQ(polys[1].child("va").child("va").attribute("d").value(), "10.001000,11.000000 10.001000,9.000000");
  EXPECT_STREQ(polys[1].child("e").attribute("pt").value(), "plot");

  // A size given here is the full width of the cross: 6 reaches 3 to each side, from 13.001 to
  // 7.001.
  c.TailleCroix = 6;
  Ecrit grande;
  ecrire(l, grande, c);
  EXPECT_STREQ(grande.polys()[0].child("va").child("va").attribute("d").value(),
               "13.001000,10.000000 7.001000,10.000000");
}

TEST_F(PSXMLTest, AnEmptyListWritesTheRootAlone) {
  t_ListeImageBaseCanvas l;
  Ecrit e;
  ecrire(l, e);
  EXPECT_TRUE(e.doc.child("project").first_child().empty());
  EXPECT_EQ(e.texte.find('\r'), std::string::npos) << "LF line ends";
  // The folder does not exist, so the write must throw even though the list has no panel to write.
  EXPECT_THROW(l.EcrirePSXML(dir / "absent" / "x.xml", true, facteurs(1, 1), 5, -1, "", 0, 1, layers),
               std::runtime_error);
}

}  // namespace
