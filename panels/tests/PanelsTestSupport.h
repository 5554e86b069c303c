#pragma once
// Shared helpers of the panels tests: a canvas that records what is drawn
// with the pen, brush and font of the moment, a window whose client area is
// a picture drawn through the Qt canvas, the held keys as text, and flat
// panels built from and checked against lists of positions.

#include "panels/qt/CanvasQt.h"
#include "panels/panel/qb_laizes.h"
#include "platform/drawing/Form.h"
#include "platform/tests/QtTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class t_canevasEnregistreur final : public TCanvas {
 public:
  struct t_trait {
    TPoint de;
    TPoint a;
    TPen plume;
  };
  struct t_ellipse {
    TRect boite;
    TPen plume;
    TBrush pinceau;
  };
  struct t_texte {
    TPoint position;
    std::string texte;
    TBrush pinceau;
    TFont police;
  };

  struct t_remplissage {
    TRect rectangle;
    TBrush pinceau;
  };

  std::vector<t_trait> traits;
  std::vector<t_ellipse> ellipses;
  std::vector<t_texte> textes;
  std::vector<t_remplissage> remplissages;

  void Ellipse(int X1, int Y1, int X2, int Y2) override { ellipses.push_back({{X1, Y1, X2, Y2}, Pen, Brush}); }
  void FillRect(const TRect& p_rect) override { remplissages.push_back({p_rect, Brush}); }
  void TextOut(int X, int Y, const std::string& p_text) override { textes.push_back({{X, Y}, p_text, Brush, Font}); }
  int TextWidth(const std::string& p_text) override { return 6 * static_cast<int>(p_text.size()); }
  int TextHeight(const std::string&) override { return 12; }

 protected:
  void DrawLine(TPoint p_from, TPoint p_to) override { traits.push_back({p_from, p_to, Pen}); }
};

// A window without a widget: its client area is a white picture.
class t_fenetreImage final : public TForm {
 public:
  t_fenetreImage(int p_largeur, int p_hauteur)
      : image(p_largeur, p_hauteur, QImage::Format_RGB32), canevas(image) {
    image.fill(Qt::white);
  }
  TCanvas& Canvas() override { return canevas; }
  int ClientWidth() const override { return image.width(); }
  int ClientHeight() const override { return image.height(); }
  void Refresh() override { ++rafraichissements; }
  // The picture as drawn so far.
  const QImage& Image() {
    canevas.Terminer();
    return image;
  }

  QImage image;
  TCanvasQt canevas;
  int rafraichissements = 0;
};

// Outline vertices (Tipe 1, Mode 1) at the given positions.
inline void ajouterContour(t_ImageBase& p, const std::vector<t_vect2>& p_points) {
  for (const t_vect2& q : p_points) p.Ajoute(kTipeContour, kModeSimple, q.x, q.y);
}

inline std::vector<t_vect2> positions(const t_ImageBase& p) {
  std::vector<t_vect2> v;
  for (const t_pointKov& q : p) v.push_back({q.X, q.Y});
  return v;
}

inline void attendrePositions(const t_ImageBase& p, const std::vector<t_vect2>& attendues, float tol = 1e-5f) {
  ASSERT_EQ(p.Count(), static_cast<int>(attendues.size()));
  for (int i = 0; i < p.Count(); ++i) {
    EXPECT_NEAR(p.get_XY(i).x, attendues[i].x, tol) << "point " << i;
    EXPECT_NEAR(p.get_XY(i).y, attendues[i].y, tol) << "point " << i;
  }
}

// A point expected in a panel: its codes and position.
struct t_pointAttendu {
  std::int32_t tipe = kTipeContour;
  std::int32_t mode = kModeSimple;
  double x = 0;
  double y = 0;
};

inline t_pointAttendu pointContour(double x, double y) { return {kTipeContour, kModeSimple, x, y}; }
inline t_pointAttendu pointTrace(double x, double y, bool p_finLigne = false) {
  return {kTipeTrace, p_finLigne ? kModeFinLigne : kModeSimple, x, y};
}

// The panel's points from index p_debut are exactly those expected.
inline void attendrePoints(const t_ImageBase& p, int p_debut, const std::vector<t_pointAttendu>& attendus,
                           double tol = 1e-4) {
  ASSERT_EQ(p.Count() - p_debut, static_cast<int>(attendus.size()));
  for (int k = 0; k < static_cast<int>(attendus.size()); ++k) {
    SCOPED_TRACE(testing::Message() << "point " << p_debut + k);
    const t_pointKov q = p.get_point(p_debut + k);
    const t_pointAttendu& a = attendus[static_cast<std::size_t>(k)];
    EXPECT_EQ(q.Tipe, a.tipe);
    EXPECT_EQ(q.Mode, a.mode);
    EXPECT_NEAR(q.X, a.x, tol);
    EXPECT_NEAR(q.Y, a.y, tol);
  }
}

// The panel holds exactly the points expected.
inline void attendrePoints(const t_ImageBase& p, const std::vector<t_pointAttendu>& attendus, double tol = 1e-5) {
  attendrePoints(p, 0, attendus, tol);
}

// A panel of the points with their codes.
inline t_ImageBase panneauPoints(const std::vector<t_pointAttendu>& p_points) {
  t_ImageBase p;
  for (const t_pointAttendu& q : p_points) {
    p.Ajoute(q.tipe, q.mode, static_cast<float>(q.x), static_cast<float>(q.y));
  }
  return p;
}

// The lines of a text file, each of which must end with CR LF.
inline std::vector<std::string> lignesCRLF(const std::string& texte) {
  std::vector<std::string> l;
  std::size_t debut = 0;
  for (std::size_t pos = texte.find("\r\n"); pos != std::string::npos; pos = texte.find("\r\n", debut)) {
    l.push_back(texte.substr(debut, pos - debut));
    debut = pos + 2;
  }
  EXPECT_EQ(debut, texte.size()) << "text after the last CR LF";
  return l;
}

// Held keys as letters: S(hift), C(trl), A(lt), L(eft), R(ight), M(iddle);
// "-" for none.
inline std::string texte(TShiftState s) {
  std::string t;
  if (s.contains(TShiftKey::ssShift)) t += 'S';
  if (s.contains(TShiftKey::ssCtrl)) t += 'C';
  if (s.contains(TShiftKey::ssAlt)) t += 'A';
  if (s.contains(TShiftKey::ssLeft)) t += 'L';
  if (s.contains(TShiftKey::ssRight)) t += 'R';
  if (s.contains(TShiftKey::ssMiddle)) t += 'M';
  return t.empty() ? "-" : t;
}

inline std::string texte(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

inline std::string texte(const TRect& r) { return texte(r.Left, r.Top) + "," + texte(r.Right, r.Bottom); }
