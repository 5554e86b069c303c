// The flattening's list of flat panels: ownership, copies, replacement,
// the legacy binary file read back through the native panel reader, and
// the curve-panel list made from it.

#include "panels/panel/qb_liste_ImageBase.h"

#include "panels/list/qb_ListeLaizes.h"
#include "panels/tests/PanelsTestSupport.h"
#include "platform/system/Dialogs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds a unit square whose left edge stands at p_x, with one trace inside it: the first trace
// point is simple and the second carries kModeFinLigne, which ends the line. The origin follows
// p_x too, so neighbouring panels differ in name, points and origin.
std::unique_ptr<t_ImageBase> panneau(const std::string& p_nom, float p_x) {
  auto p = std::make_unique<t_ImageBase>();
  p->Setidentificateur(p_nom);
  ajouterContour(*p, {{p_x, 0}, {p_x + 1, 0}, {p_x + 1, 1}, {p_x, 1}});
  p->Ajoute(kTipeTrace, kModeSimple, p_x + 0.2f, 0.5f);
  p->Ajoute(kTipeTrace, kModeFinLigne, p_x + 0.8f, 0.5f);
  p->Setorigine_RepVoile({p_x, 2});
  return p;
}

// The left edges stand at 0, 2 and 4, so panel k is recognised by x = 2k. The list takes ownership
// of each panel.
t_liste_ImageBase troisPanneaux() {
  t_liste_ImageBase l;
  l.AjouterSansCopier(panneau("A", 0));
  l.AjouterSansCopier(panneau("B", 2));
  l.AjouterSansCopier(panneau("C", 4));
  return l;
}

TEST(t_liste_ImageBase, ACopyHoldsIndependentCopiesOfEveryPanel) {
  t_liste_ImageBase source = troisPanneaux();
  t_liste_ImageBase copie(source);
  ASSERT_EQ(copie.Count(), 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Different addresses come first: if both lists shared a panel, the comparisons below would
    // hold trivially.
    ASSERT_NE(copie.GetLaize(k), source.GetLaize(k));
    EXPECT_EQ(copie.GetLaize(k)->identificateur(), source.GetLaize(k)->identificateur());
    EXPECT_EQ(positions(*copie.GetLaize(k)), positions(*source.GetLaize(k)));
    EXPECT_EQ(copie.GetLaize(k)->origine_RepVoile(), source.GetLaize(k)->origine_RepVoile());
  }
  // The source changes after the copy. Panel B began at x = 2, so the copy must still give 2 and
  // "B".
  source.GetLaize(1)->set_X(0, 99);
  source.GetLaize(1)->Setidentificateur("changed");
  EXPECT_EQ(copie.GetLaize(1)->get_XY(0).x, 2);
  EXPECT_EQ(copie.GetLaize(1)->identificateur(), "B");
}

TEST(t_liste_ImageBase, SetLaizeReplacesInsideAndAppendsPastTheEnd) {
  t_liste_ImageBase l = troisPanneaux();
  const std::unique_ptr<t_ImageBase> nouveau = panneau("N", 10);
  l.SetLaize(1, *nouveau);
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.GetLaize(1)->identificateur(), "N");
  EXPECT_NE(l.GetLaize(1), nouveau.get()) << "a copy is stored";
  // A panel put back in its own place survives its replacement.
  l.SetLaize(2, *l.GetLaize(2));
  EXPECT_EQ(l.GetLaize(2)->identificateur(), "C");
  // An index past the end is not kept as a position: 7 on a list of three appends, and the panel
  // lands at index 3.
  l.SetLaize(7, *nouveau);
  ASSERT_EQ(l.Count(), 4);
  EXPECT_EQ(l.GetLaize(3)->identificateur(), "N");
  // A negative index throws when writing, whereas reading outside the list on either side gives
  // null.
  EXPECT_THROW(l.SetLaize(-1, *nouveau), std::out_of_range);
  EXPECT_EQ(l.GetLaize(4), nullptr);
  EXPECT_EQ(l.GetLaize(-1), nullptr);
}

TEST(t_liste_ImageBase, PanelsHandedBackAreTheListsOwn) {
  t_liste_ImageBase l = troisPanneaux();
  // The raw address is kept to prove that the emptied list hands over the same object and not a
  // copy.
  const t_ImageBase* premier = l.GetLaize(0);
  // A null panel is ignored, so the count stays at three.
  l.AjouterSansCopier(nullptr);
  EXPECT_EQ(l.Count(), 3);
  std::vector<std::unique_ptr<t_ImageBase>> rendus = l.viderSansDetruire();
  EXPECT_EQ(l.Count(), 0);
  ASSERT_EQ(rendus.size(), 3u);
  EXPECT_EQ(rendus[0].get(), premier);
}

TEST(t_liste_ImageBase, TheBinaryFileReadsBackThroughTheNativeReader) {
  ScriptedDialogs dialogues;
  ScopedDialogs installes(dialogues);
  const t_liste_ImageBase l = troisPanneaux();
  std::ostringstream out;
  l.ecrire_fichier(out);
  const std::string o = out.str();
  std::int32_t n = 0;
  ASSERT_GE(o.size(), 4u);
  // The file opens with the panel count as a 32-bit integer in the machine's own byte order.
  std::memcpy(&n, o.data(), 4);
  ASSERT_EQ(n, 3);
  // The panel reader knows nothing of the count, so its stream starts after those four bytes. The
  // records follow one another without a gap, and a record read too short or too long would upset
  // the next.
  std::istringstream in(o.substr(4));
  for (int k = 0; k < n; ++k) {
    SCOPED_TRACE(k);
    t_ImageBase lu;
    const t_resultatLectureLaize r = lu.lire_fichier(in);
    ASSERT_TRUE(r) << r.description;
    EXPECT_EQ(std::vector<t_pointKov>(lu.begin(), lu.end()),
              std::vector<t_pointKov>(l.GetLaize(k)->begin(), l.GetLaize(k)->end()));
    EXPECT_EQ(lu.origine_RepVoile(), l.GetLaize(k)->origine_RepVoile());
  }
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof()) << "nothing follows the last record";

  std::ostringstream vide;
  t_liste_ImageBase().ecrire_fichier(vide);
  // An empty list still writes its count, zero, as four zero bytes.
  EXPECT_EQ(vide.str(), std::string(4, '\0'));
  std::ostringstream ferme;
  // The stream is already bad before the first write, so the writer must report the failure by
  // throwing.
  ferme.setstate(std::ios::badbit);
  EXPECT_THROW(l.ecrire_fichier(ferme), std::runtime_error);
}

TEST(t_liste_ImageBase, TheCurvePanelListRebuildsEachPanelsCurves) {
  const t_liste_ImageBase l = troisPanneaux();
  const std::unique_ptr<t_ListeImageBaseCanvas> c = l.creerListeImageBaseCanvas();
  ASSERT_EQ(c->Count(), 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const t_ImageBase_canvas& p = c->get_laize(k);
    ASSERT_TRUE(p.aCourbes());
    EXPECT_EQ(p.identificateur(), l.GetLaize(k)->identificateur());
    // The two trace points make one trace, because the second ends the line.
    EXPECT_EQ(p.traces_internes()->Count(), 1);
    const t_cadre cadre = p.Getcadre();
    // The trace runs from 0.2 to 0.8 inside the square, so the frame is the outline's own: left
    // edge at 2k, both sides 1.
    EXPECT_NEAR(cadre.minX, 2.0f * k, 1e-5f);
    EXPECT_NEAR(cadre.largeur, 1.0f, 1e-5f);
    EXPECT_NEAR(cadre.hauteur, 1.0f, 1e-5f);
  }
}

}  // namespace
