/*
 * Checks how a panel is written as 3DP and LZE text, as a single-panel DXF and as a native binary
 * record, and that the readers get it back. A panel is built from points given as Tipe, Mode, x
 * and y, written to a temporary folder or a string stream, then compared line by line or byte by
 * byte, or read into a fresh panel. The fixture supplies the folder and installs scripted dialogs,
 * whose recorded calls show which messages the panel raised. DXF output is also read by an
 * external Python script, and those checks are skipped where Python or ezdxf is missing.
 */
#include "panels/panel/qb_laizes.h"

#include "panels/tests/PanelsTestSupport.h"
#include "platform/system/Dialogs.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using Point = t_pointAttendu;
using Lignes = std::vector<std::string>;

constexpr char kAvertissement[] =
    "attention, le format n'est plus valide depuis le 26022003, modifs dans pointscoutures,angleRepVoile...";

// The order of the members matters: installes holds on to dialogues, so dialogues must be
// constructed before it and destroyed after it.
struct qb_laizesEcritureTest : testsupport::WithTempFolder {
  ScriptedDialogs dialogues;
  ScopedDialogs installes{dialogues};
  std::string chemin(const char* nom) const { return (dir / nom).string(); }
};

// What ezdxf reads of a single-panel DXF (see tests/data/check_panel_dxf.py).
Lignes lireAvecEzdxf(const std::filesystem::path& p_dxf, const std::filesystem::path& p_dossier) {
  return testsupport::lignesRapportPython(std::filesystem::path(SAIL_TEST_DATA_DIR) / "check_panel_dxf.py", p_dxf,
                                          p_dossier / "rapport.txt");
}

// Builds the tail of a report line, a tab before each number and six decimals, because the report
// is compared as exact text.
std::string coordonnees(const std::vector<t_vect2>& p_points) {
  std::string t;
  char tampon[64];
  for (const t_vect2& p : p_points) {
    std::snprintf(tampon, sizeof tampon, "\t%.6f\t%.6f", p.x, p.y);
    t += tampon;
  }
  return t;
}

// A stream buffer that cannot tell how many bytes remain.
class t_fluxSansPosition : public std::streambuf {
 public:
  // The get area is set up after the move, so its pointers refer to the member's own bytes and not
  // to the parameter's. Seeking is not overridden, and the base class answers a position request
  // with failure.
  explicit t_fluxSansPosition(std::string p_octets) : f_octets(std::move(p_octets)) {
    setg(f_octets.data(), f_octets.data(), f_octets.data() + f_octets.size());
  }

 private:
  std::string f_octets;
};

}  // namespace

TEST_F(qb_laizesEcritureTest, PointFilesLineForLine) {
  // Ten outline points, three trace points of which the last ends the line, and one mark: 14 in
  // all.
  std::vector<Point> points;
  for (int k = 0; k < 10; ++k) points.push_back({1, 1, k * 0.5, -k * 0.25});
  for (int k = 0; k < 3; ++k) points.push_back({3, k == 2 ? 5 : 1, 1 + k * 0.1, 1});
  points.push_back({4, 1, 2, 2});
  const t_ImageBase p = panneauPoints(points);

  p.Ecrire3DP(chemin("p.3dp"));
  const Lignes l3dp = lignesCRLF(testsupport::readAll(dir / "p.3dp"));
  // One line per point and no header.
  ASSERT_EQ(l3dp.size(), 14u);
  EXPECT_EQ(l3dp[0], "  0.000000    0.000000    0.000000");
  // Point 3 is x = 3 * 0.5 = 1.5 and y = -3 * 0.25 = -0.75; y goes in the third column and the
  // middle one stays 0.
  EXPECT_EQ(l3dp[3], "  1.500000    0.000000   -0.750000");

  p.EcrireLZE(chemin("p.lze"));
  const Lignes lze = lignesCRLF(testsupport::readAll(dir / "p.lze"));
  // Six header lines, then x and y of a point on a line of their own: 6 + 2 * 14 = 34.
  ASSERT_EQ(lze.size(), 6u + 2 * 14);
  EXPECT_EQ(Lignes(lze.begin(), lze.begin() + 6), (Lignes{"10", "0", "0", "0", "0", "4"}));
  EXPECT_EQ(lze[6 + 2 * 3], "  1.500000");
  EXPECT_EQ(lze[6 + 2 * 3 + 1], " -0.750000");
}

TEST_F(qb_laizesEcritureTest, APanelWrittenAs3DPReadsBackWithTheSamePoints) {
  // The file has no place for Tipe and Mode, so the points use 1 and 1, the codes the reader gives
  // back.
  const std::vector<Point> points = {{1, 1, 0, 0}, {1, 1, 2.5, -1.25}, {1, 1, 3, 4}, {1, 1, -7.125, 0.5}};
  panneauPoints(points).Ecrire3DP(chemin("p.3dp"));
  t_ImageBase lu;
  ASSERT_TRUE(lu.LireFic3DP(chemin("p.3dp")));
  attendrePoints(lu, points, 1e-6);
}

// Neighbours a little more than the repeat tolerance apart, which six
// decimals would bring within it: the next read would merge them. Read,
// written and read again, the panel keeps its points, and writing it again
// gives the same file.
TEST_F(qb_laizesEcritureTest, NeighboursThatSixDecimalsWouldMergeAreWrittenExactly) {
  struct Cas {
    const char* quoi;
    std::string texte;
  };
  // In the last case 0.1000066 would round to 0.100007. The next point, even written in full as
  // 0.1000167, is then just 9.7e-6 away, so extra digits on the second point alone do not keep the
  // two apart.
  const Cas cas[] = {
      {"two x 1.05e-5 apart", "0.1 0 0\r\n0.1000105 0 0\r\n"},
      {"two y 1.05e-5 apart", "0 0 0.1\r\n0 0 0.1000105\r\n"},
      {"the point written exactly comes within the tolerance of its rounded predecessor",
       "0.1000066 0 0\r\n0.1000167 0 0\r\n0.1000274 0 0\r\n"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.quoi);
    std::istringstream texte(c.texte);
    t_ImageBase lu;
    ASSERT_TRUE(lu.LireFlux3DP(texte));
    // Makes sure the first read has not merged the points already; otherwise the rest would prove
    // nothing.
    ASSERT_EQ(lu.Count(), static_cast<int>(lignesCRLF(c.texte).size()));
    lu.Ecrire3DP(chemin("p.3dp"));
    const std::string ecrit = testsupport::readAll(dir / "p.3dp");
    t_ImageBase relu;
    ASSERT_TRUE(relu.LireFic3DP(chemin("p.3dp")));
    ASSERT_EQ(relu.Count(), lu.Count()) << ecrit;
    for (int i = 0; i < lu.Count(); ++i) {
      // Half a unit of the sixth decimal, the most that rounding to six decimals may move a
      // coordinate.
      EXPECT_NEAR(relu.get_point(i).X, lu.get_point(i).X, 5e-7) << i;
      EXPECT_NEAR(relu.get_point(i).Y, lu.get_point(i).Y, 5e-7) << i;
    }
    relu.Ecrire3DP(chemin("p2.3dp"));
    EXPECT_EQ(testsupport::readAll(dir / "p2.3dp"), ecrit);
  }
  // Only the points that need it get more decimals.
  t_ImageBase p = panneauPoints({{1, 1, 0, 0}, {1, 1, 0.1f, 0}, {1, 1, 0.1000105f, 0}});
  p.Ecrire3DP(chemin("p.3dp"));
  // The third point takes a seventh decimal within the same column width of ten; its neighbour at
  // 0.1 keeps six.
  EXPECT_EQ(lignesCRLF(testsupport::readAll(dir / "p.3dp")),
            (Lignes{"  0.000000    0.000000    0.000000", "  0.100000    0.000000    0.000000",
                    " 0.1000105    0.000000    0.000000"}));
}

TEST_F(qb_laizesEcritureTest, EcrireISOOnlySaysItIsNotAvailable) {
  panneauPoints({{1, 1, 0, 0}}).EcrireISO(chemin("p.iso"));
  // The scripted dialogs record the message, so it can be checked without a user.
  ASSERT_EQ(dialogues.calls().size(), 1u);
  EXPECT_EQ(dialogues.calls()[0].text, "Fonction non disponible");
  EXPECT_FALSE(std::filesystem::exists(dir / "p.iso"));
}

// An outline with an arc from its first point, a trace with an arc, a
// straight trace and two marks, read by ezdxf: the marks as POINTs, the
// traces open, the outline closed through its vertices.
TEST_F(qb_laizesEcritureTest, SinglePanelDxfReadsInEzdxf) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 is missing";
  // The Tipe 5 point lies on the outline arc and the Tipe 6 point on the trace arc. The marks are
  // placed before and after the traces, so that the expected order shows the writer's sorting and
  // not the order of entry.
  t_ImageBase p = panneauPoints({{1, 4, 0, 0},
                           {5, 1, 1, -0.2},
                           {1, 1, 2, 0},
                           {1, 1, 2, 1},
                           {1, 1, 0, 1},
                           {3, 4, 0.2, 0.2},
                           {6, 1, 0.3, 0.3},
                           {3, 5, 0.4, 0.2},
                           {3, 1, 0.5, 0.5},
                           {3, 1, 0.6, 0.5},
                           {3, 5, 0.7, 0.6},
                           {4, 1, 1, 0.5},
                           {4, 1, 1.5, 0.5}});
  p.EcrireDXF_(chemin("p.dxf"));
  const Lignes rapport = lireAvecEzdxf(dir / "p.dxf", dir);
  if (!rapport.empty() && rapport[0] == "NOEZDXF") GTEST_SKIP() << "ezdxf is missing";
  // The arc through (0.2, 0.2), (0.3, 0.3), (0.4, 0.2) is a half circle
  // about (0.3, 0.2): each half in three equal steps.
  std::vector<t_vect2> arc;
  // Runs from the start at 180 degrees over the top to the end at 0, seven vertices with both
  // ends. At 150 degrees, for instance, the vertex is about (0.213397, 0.25).
  for (int degres : {180, 150, 120, 90, 60, 30, 0}) {
    const double a = degres * std::numbers::pi / 180;
    arc.push_back({static_cast<float>(0.3 + 0.1 * std::cos(a)), static_cast<float>(0.2 + 0.1 * std::sin(a))});
  }
  // No audit error (ezdxf may fix what R12 leaves out).
  ASSERT_FALSE(rapport.empty());
  EXPECT_TRUE(rapport[0].starts_with("AUDIT\t0\t")) << rapport[0];
  // The first report line is taken over as it is, since just its beginning is fixed. The number
  // after POLYLINE is 1 for closed and 0 for open. The outline arc becomes its chord from (0, 0)
  // to (2, 0), without the point (1, -0.2), while the trace arc is written as short pieces.
  const Lignes attendues = {
      // The outline first, where readers look for it; the marks last.
      rapport[0],
      "POLYLINE\t1" + coordonnees({{0, 0}, {2, 0}, {2, 1}, {0, 1}}),
      "POLYLINE\t0" + coordonnees(arc),
      "POLYLINE\t0" + coordonnees({{0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.6f}}),
      "POINT" + coordonnees({{1, 0.5f}}),
      "POINT" + coordonnees({{1.5f, 0.5f}}),
  };
  EXPECT_EQ(rapport, attendues);
}

TEST_F(qb_laizesEcritureTest, SinglePanelDxfEdgeCases) {
  struct Cas {
    const char* nom;
    std::vector<Point> points;
    int points_dxf;
    std::vector<int> sommets;  // vertices of each POLYLINE, in file order
    std::vector<int> fermees;  // its group 70
  };
  // A single outline point is dropped when it follows a trace after a real outline, but kept when
  // it is the whole outline. Three points on one line define no circle, so that trace keeps its
  // own three vertices.
  const Cas cas[] = {
      // No outline: no POLYLINE without VERTEX, which readers refuse.
      {"a single mark: one POINT and no outline", {{4, 1, 1, 1}}, 1, {}, {}},
      {"four outline vertices", {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 0, 1}}, 0, {4}, {1}},
      {"an arc between the second and third vertices: its chord",
       {{1, 1, 0, 0}, {1, 4, 1, 0}, {5, 1, 1.5, 0.5}, {1, 1, 1, 1}, {1, 1, 0, 1}}, 0, {4}, {1}},
      {"a trace arc with its points on one line: straight pieces",
       {{3, 4, 0, 0}, {6, 1, 1, 0}, {3, 5, 2, 0}}, 0, {3}, {0}},
      {"a lone outline vertex after a trace is left out",
       {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 1}, {3, 1, 0.2, 0.2}, {3, 5, 0.3, 0.2}, {1, 1, 5, 5}}, 0, {3, 2},
       {1, 0}},
      {"a panel whose outline is one point keeps it", {{1, 5, 2, 3}}, 0, {1}, {1}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p = panneauPoints(c.points);
    p.EcrireDXF_(chemin("e.dxf"));
    const Lignes l = lignesCRLF(testsupport::readAll(dir / "e.dxf"));
    int points = 0;
    std::vector<int> sommets;
    std::vector<int> fermees;
    // A DXF file alternates a line with a group code and a line with its value; code 0 opens an
    // entity whose name is the value.
    for (std::size_t i = 0; i + 1 < l.size(); ++i) {
      if (l[i] != "  0") continue;
      if (l[i + 1] == "POINT") ++points;
      if (l[i + 1] == "POLYLINE") {
        sommets.push_back(0);
        // Steps by two to stay on the code lines, and stops at the first group 70, which is the
        // POLYLINE's own, before those of later entities.
        for (std::size_t k = i + 2; k + 1 < l.size(); k += 2) {
          if (l[k] != " 70") continue;
          fermees.push_back(std::stoi(l[k + 1]));
          break;
        }
      }
      // Counts for the latest POLYLINE, so one must already have been met.
      if (l[i + 1] == "VERTEX") ++sommets.back();
    }
    EXPECT_EQ(points, c.points_dxf);
    EXPECT_EQ(sommets, c.sommets);
    EXPECT_EQ(fermees, c.fermees);
  }
  // Read back, the one-point outline is that point again.
  t_ImageBase seul = panneauPoints({{1, 5, 2, 3}});
  seul.EcrireDXF_(chemin("seul.dxf"));
  std::istringstream relu(testsupport::readAll(dir / "seul.dxf"));
  t_ImageBase q;
  ASSERT_TRUE(static_cast<bool>(q.LireFluxDXF(relu)));
  ASSERT_EQ(q.Count(), 1);
  EXPECT_EQ(q.get_point(0).Tipe, 1);
  EXPECT_EQ(q.get_point(0).Mode, 5);
  EXPECT_FLOAT_EQ(q.get_point(0).X, 2);
  EXPECT_FLOAT_EQ(q.get_point(0).Y, 3);
  // A trace comes back a trace (colour 7), also with no outline before it.
  for (const std::vector<Point>& points :
       {std::vector<Point>{{3, 1, 0, 0}, {3, 5, 1, 0}},
        std::vector<Point>{{1, 1, 0, 0}, {1, 1, 2, 0}, {1, 1, 2, 1}, {3, 1, 0.5, 0.5}, {3, 5, 1, 0.5}}}) {
    panneauPoints(points).EcrireDXF_(chemin("trace.dxf"));
    std::istringstream trace(testsupport::readAll(dir / "trace.dxf"));
    t_ImageBase t;
    ASSERT_TRUE(static_cast<bool>(t.LireFluxDXF(trace)));
    // Guards the index Count() - 2 below.
    ASSERT_GE(t.Count(), 2);
    EXPECT_EQ(t.get_point(t.Count() - 2).Tipe, kTipeTrace);
    EXPECT_EQ(t.get_point(t.Count() - 1).Tipe, kTipeTrace);
    EXPECT_EQ(t.get_point(t.Count() - 1).Mode, kModeFinLigne);
  }
  // A lone trace point comes back, after the outline.
  panneauPoints({{1, 1, 0, 0}, {1, 1, 2, 0}, {1, 1, 2, 1}, {3, 5, 0.5, 0.5}}).EcrireDXF_(chemin("point.dxf"));
  std::istringstream point(testsupport::readAll(dir / "point.dxf"));
  t_ImageBase pt;
  ASSERT_TRUE(static_cast<bool>(pt.LireFluxDXF(point)));
  // Three outline points, then the trace point at index 3.
  ASSERT_EQ(pt.Count(), 4);
  EXPECT_EQ(pt.get_point(3).Tipe, kTipeTrace);
  EXPECT_EQ(pt.get_point(3).Mode, kModeFinLigne);
  EXPECT_FLOAT_EQ(pt.get_point(3).X, 0.5f);
  // A coordinate that is not a number is refused with an exception, and no file may be left
  // behind.
  t_ImageBase p = panneauPoints({{1, 1, 0, 0}, {1, 1, std::nan(""), 0}});
  EXPECT_THROW(p.EcrireDXF_(chemin("nan.dxf")), std::invalid_argument);
  EXPECT_FALSE(std::filesystem::exists(dir / "nan.dxf"));
}

// Every field at its offset, the identifier field 0 and unused bytes 0;
// read back, the panel writes the same bytes again.
TEST_F(qb_laizesEcritureTest, NativeRecordRoundTripsByteForByte) {
  t_ImageBase p = panneauPoints({{1, 1, 0, 0}, {1, 1, 2, 0}, {1, 1, 2, 1}, {3, 5, 0.5, 0.5}});
  // q is a copy: changes to it reach the panel through set_point.
  t_pointKov q = p.get_point(1);
  q.LayerIdent = "Couche \xC3\xA9";
  q.ElemIdent = "Couture 3";
  q.Width = 0.25f;
  q.DensiteAv = 1.5f;
  q.DensiteAp = 2.5f;
  q.Couleur = {10, 20, 30};
  p.set_point(1, q);
  p.Setunite(3);
  p.Verifi();
  p.Setpoints_coutures({1, 2, 3, 4, 5, 6});
  p.Setorigine_RepVoile({7.5f, -8.25f});
  // Neither this angle nor the identifier is kept by the record; the panel read back has 0 and an
  // empty string.
  p.Setangle_RepVoile(1.0f);
  p.Setidentificateur("Foc");

  std::ostringstream out;
  p.ecrire_fichier(out);
  const std::string o = out.str();
  // A header of 56 bytes, then 544 bytes per point: 2232 for four points.
  ASSERT_EQ(o.size(), 56u + 4 * 544);
  // Copies the bytes out, since a value at an arbitrary offset of a char buffer may not be read
  // through an int pointer.
  const auto i32 = [&](std::size_t k) {
    std::int32_t v;
    std::memcpy(&v, o.data() + k, 4);
    return v;
  };
  const auto f32 = [&](std::size_t k) {
    float v;
    std::memcpy(&v, o.data() + k, 4);
    return v;
  };
  EXPECT_EQ(i32(0), 3);
  EXPECT_EQ(i32(4), 3);
  EXPECT_EQ(i32(8), 1);
  // The outline run is the triangle (0, 0), (2, 0), (2, 1), whose area is 2 * 1 / 2 = 1.
  EXPECT_FLOAT_EQ(f32(12), 1.0f);  // the area of the outline run, recomputed
  for (int k = 0; k < 6; ++k) EXPECT_EQ(i32(16 + 4 * k), k + 1);
  EXPECT_FLOAT_EQ(f32(40), 7.5f);
  EXPECT_FLOAT_EQ(f32(44), -8.25f);
  EXPECT_EQ(i32(48), 0);
  EXPECT_EQ(i32(52), 4);
  // Start of the record of point 1, the one filled in above: byte 600.
  const std::size_t p1 = 56 + 544;
  EXPECT_FLOAT_EQ(f32(p1), 2.0f);
  EXPECT_EQ(i32(p1 + 8), 1);
  // A length byte, then the characters, one byte each: the accented letter takes two bytes in the
  // string given to the panel but one here, hence length 8.
  EXPECT_EQ(o.substr(p1 + 16, 9), std::string("\x08" "Couche \xE9"));
  // The text field is 256 bytes long, from 16 to 271. Length and text use 9 of them and the
  // remaining 247 must be 0, so that equal panels give equal files.
  EXPECT_EQ(o.substr(p1 + 25, 247), std::string(247, '\0'));
  EXPECT_EQ(o.substr(p1 + 272, 10), std::string("\x09" "Couture 3"));
  EXPECT_FLOAT_EQ(f32(p1 + 528), 0.25f);
  EXPECT_FLOAT_EQ(f32(p1 + 536), 2.5f);
  // Three colour bytes and an unused one. The length 4 is passed because the string would
  // otherwise end at its zero byte.
  EXPECT_EQ(o.substr(p1 + 540, 4), std::string("\x0A\x14\x1E\x00", 4));

  t_ImageBase lu;
  std::istringstream in(o);
  const t_resultatLectureLaize r = lu.lire_fichier(in);
  ASSERT_TRUE(r) << r.description;
  EXPECT_EQ(std::vector<t_pointKov>(lu.begin(), lu.end()), std::vector<t_pointKov>(p.begin(), p.end()));
  EXPECT_EQ(lu.identificateur(), "");
  EXPECT_FLOAT_EQ(lu.angle_RepVoile(), 0);
  std::ostringstream encore;
  lu.ecrire_fichier(encore);
  EXPECT_EQ(encore.str(), o);
  // The warning comes before each write and each read.
  ASSERT_EQ(dialogues.calls().size(), 3u);
  for (const auto& appel : dialogues.calls()) EXPECT_EQ(appel.text, kAvertissement);
}

TEST_F(qb_laizesEcritureTest, NativeRecordCutShortOrOvercountedIsRefused) {
  t_ImageBase source = panneauPoints({{1, 1, 0, 0}, {1, 1, 2, 0}, {1, 1, 2, 1}});
  std::ostringstream out;
  source.ecrire_fichier(out);
  const std::string o = out.str();
  // Replaces the point count at byte 52 and leaves the rest of the record as written.
  const auto compte = [&](std::int32_t n) {
    std::string c = o;
    std::memcpy(c.data() + 52, &n, 4);
    return c;
  };
  struct Cas {
    const char* nom;
    std::string octets;
    bool positionnable = true;
  };
  // The intact record has 56 + 3 * 544 = 1688 bytes, so a count of 4 asks for one point more than
  // is there. The largest count would ask for more than 10^12 bytes; it must be refused even when
  // the stream cannot say how much it holds.
  const Cas cas[] = {
      {"empty", ""},
      {"cut in the header", o.substr(0, 30)},
      {"header only", o.substr(0, 56)},
      {"cut in the last point", o.substr(0, o.size() - 1)},
      {"more points than bytes", compte(4)},
      {"a count past any file", compte(2147483647)},
      {"a negative count", compte(-1)},
      {"a count past any stream that cannot tell its size", compte(2147483647), false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    t_ImageBase p;
    // Gives the panel a point to lose, so that a read that changes it before failing is noticed.
    p.Ajoute(kTipeContour, kModeSimple, 7, 7);
    std::istringstream in(c.octets);
    t_fluxSansPosition tampon(c.octets);
    std::istream sansPosition(&tampon);
    const t_resultatLectureLaize r = p.lire_fichier(c.positionnable ? static_cast<std::istream&>(in) : sansPosition);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.description.empty());
    // A refused read leaves both the point and the unit, 10 in a new panel, as they were.
    attendrePoints(p, {{kTipeContour, kModeSimple, 7, 7}});
    EXPECT_EQ(p.unite(), 10);
  }
}
