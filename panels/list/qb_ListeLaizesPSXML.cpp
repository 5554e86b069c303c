// The pattern XML file of a panel list.

#include "geometry/text/TextTools.h"
#include "geometry/polylists/kv_polygonesOperations.h"
#include "panels/list/qb_ListeLaizes.h"
#include "platform/files/SafeSave.h"
#include "platform/files/XmlText.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <strings.h>

namespace {

// Scales, limits and mark sizes worked out once per file by EcrirePSXML and handed to each path,
// so all panels share them. The layers pointer leads to the caller's list, which grows as new
// layer names turn up.
struct t_contexte {
  float kx, ky, k;
  float T;  // shorter chords are left out of traces and cuts
  int s;    // half-size of a mark cross, in written units
  float angleMin, densiteMin, densiteMax;
  bool croix;
  std::vector<std::string>* layers;
};

std::string reel6(float x) { return formaterReelFixe(x, 6, 3); }

std::string paire(float x, float y) { return reel6(x) + "," + reel6(y); }

// The text itself when it may close the comment early: "--" never remains.
std::string commentaireSur(std::string t) {
  for (std::size_t i; (i = t.find("--")) != std::string::npos;) t.insert(i + 1, " ");
  return t;
}

// Index of the trimmed layer name in the list (letter case ignored, as the
// list compares), appended when absent.
int indiceLayer(const std::string& p_layer, std::vector<std::string>& p_liste) {
  const std::string nom(trimmer(p_layer));
  for (std::size_t i = 0; i < p_liste.size(); ++i)
    if (strcasecmp(p_liste[i].c_str(), nom.c_str()) == 0) return static_cast<int>(i);
  p_liste.push_back(nom);
  return static_cast<int>(p_liste.size()) - 1;
}

bool estLayerFil(const std::string& p_layer) {
  std::string nom(trimmer(p_layer));
  // The cast to unsigned char matters: tolower is undefined for negative values, which accented
  // bytes can give where char is signed.
  std::transform(nom.begin(), nom.end(), nom.begin(), [](unsigned char c) { return std::tolower(c); });
  return nom.find("yarn") != std::string::npos;
}

// A density of about zero on one side borrows the other side's value. With Av 0 and Ap 3 both
// count as 3, two thirds of the smaller is 2, and that is held between the limits before k scales
// it. The limits are therefore in unscaled units, and two zeros give densiteMin times k.
float densite(const t_contexte& C, float Av, float Ap) {
  const float av = Av < 1e-10f ? Ap : Av;
  const float ap = Ap < 1e-10f ? Av : Ap;
  return C.k * std::min(C.densiteMax, std::max(C.densiteMin, 0.6666667f * std::min(av, ap)));
}

// The points of a path, with the density of each.
void pointsChemin(const t_contexte& C, const t_bezier& b, bool p_contour, t_liste_vect2& pts,
                  std::vector<float>& dens) {
  bool premier = true;
  for (int e = 0; e < b.Count(); ++e) {
    const t_element_bezier& el = *b.GET_element(e);
    // An outline keeps its short elements, since leaving one out would change its shape.
    if (!p_contour && el.distanceCorde() < C.T) continue;
    const float d0 = densite(C, el.DensiteP0Av(), el.DensiteP0Ap());
    if (el.Segment()) {
      // A straight element adds its start only while nothing has been collected; after that the
      // last point already in the list serves as the start.
      if (premier) {
        pts.Ajouter(el.GetPoint(0));
        dens.push_back(d0);
      }
      pts.Ajouter(el.GetPoint(3));
      dens.push_back(densite(C, el.DensiteP3Av(), el.DensiteP3Ap()));
    } else {
      t_polygone_2d echantillons;
      // The steps 0 to 100 give 101 samples, both ends included.
      for (int i = 0; i <= 100; ++i) echantillons.Ajouter(el.coordonnees(static_cast<float>(i) / 100.0f));
      supprimerPointes(echantillons, C.angleMin);
      // Later curves drop their first sample so that the joint with the element before is not
      // written twice.
      for (int i = e == 0 ? 0 : 1; i < echantillons.Count(); ++i) {
        pts.Ajouter(echantillons[i]);
        // Each sample of a curve takes the density of its start. One density goes in per point,
        // because eclaircir erases from both lists by the same index.
        dens.push_back(d0);
      }
    }
    premier = pts.Count() == 0;
  }
}

// Interior points of a yarn trace that lie on the way between their
// neighbours are dropped with their densities.
void eclaircir(t_liste_vect2& pts, std::vector<float>& dens) {
  std::vector<t_vect2> p(pts.begin(), pts.end());
  for (std::size_t i = 1; i + 1 < p.size();) {
    const t_vect2 A = p[i - 1], B = p[i], Cc = p[i + 1];
    const float ux = Cc.x - A.x, uy = Cc.y - A.y;
    const float l = std::hypot(ux, uy);
    // Distance of B from the line through its neighbours; when these coincide there is no line, so
    // the distance to A is used.
    const float dist = l > 0 ? std::fabs(ux * (B.y - A.y) - uy * (B.x - A.x)) / l : std::hypot(B.x - A.x, B.y - A.y);
    const float v1x = B.x - A.x, v1y = B.y - A.y, v2x = Cc.x - B.x, v2y = Cc.y - B.y;
    const float angle = std::atan2(v1x * v2y - v1y * v2x, v1x * v2x + v1y * v2y);
    // Both tests are needed. For points at x = 0, 2 and 1 on one line the distance is 0, but the
    // path turns back at the middle one, so the angle keeps it. After an erase i stays put, and
    // the next point is measured against the same A.
    if (dist < 0.002f && std::fabs(angle) < 0.01f) {
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      dens.erase(dens.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  t_liste_vect2 r;
  for (const t_vect2& q : p) r.Ajouter(q);
  pts = std::move(r);
}

// One poly block: the header, the yarn block when densities are given, the
// coordinate text.
void bloc(pugi::xml_node pattern, const char* p_type, int p_layer, const std::string& p_coordonnees,
          const std::string& p_densites) {
  pugi::xml_node poly = pattern.append_child("poly");
  if (!p_densites.empty()) poly.append_attribute("curved") = "t";
  pugi::xml_node e = poly.append_child("e");
  e.append_attribute("pt") = p_type;
  // Index 0, the first name in the list, is expressed by leaving the attribute out.
  if (p_layer > 0) e.append_attribute("layer") = p_layer;
  if (!p_densites.empty()) {
    pugi::xml_node yarn = e.append_child("yarn");
    yarn.append_attribute("count") = "3";
    yarn.append_attribute("style") = "vertex";
    yarn.append_child("sa").append_attribute("d") = p_densites.c_str();
  }
  poly.append_child("va").append_child("va").append_attribute("d") = p_coordonnees.c_str();
}

std::string texteCoordonnees(const t_contexte& C, const t_liste_vect2& pts) {
  std::string t;
  for (const t_vect2& q : pts) t += (t.empty() ? "" : " ") + paire(C.kx * q.x, C.ky * q.y);
  return t;
}

// Turns one path into poly blocks: a short lone element becomes a cross when crosses are asked
// for, and the rest goes through pointsChemin and bloc.
void ecrireChemin(const t_contexte& C, pugi::xml_node pattern, const t_bezier& b, const char* p_type, bool p_trace,
                  bool p_contour) {
  // Done before anything is left out, so a layer enters the list even when its path ends up
  // writing nothing.
  const int layer = indiceLayer(b.LayerIdent(), *C.layers);
  if (!p_contour && C.croix && b.Count() == 1 && b.GET_element(0)->distanceCorde() < C.T) {
    const t_vect2 X = b.GET_element(0)->GetPoint(3);
    const float x = C.kx * X.x, y = C.ky * X.y, s = static_cast<float>(C.s);
    // The centre is scaled but s is not, as it is already in written units. For an end point
    // (2,3), scales of 10 and s = 1, the two strokes run from 21,30 to 19,30 and from 20,31 to
    // 20,29.
    bloc(pattern, p_type, layer, paire(x + s, y) + " " + paire(x - s, y), "");
    bloc(pattern, p_type, layer, paire(x, y + s) + " " + paire(x, y - s), "");
    return;
  }
  t_liste_vect2 pts;
  std::vector<float> dens;
  pointsChemin(C, b, p_contour, pts, dens);
  // Only traces carry yarn: a cut or an outline is never laid as fibre.
  std::string densites;
  if (p_trace && estLayerFil(b.LayerIdent()) && !dens.empty()) {
    // Thinning has to come before both texts are built, so that there is still one density for
    // each coordinate pair.
    eclaircir(pts, dens);
    for (float d : dens) densites += (densites.empty() ? "" : " ") + formaterReelFixe(d, 3, 3);
  }
  const std::string coordonnees = texteCoordonnees(C, pts);
  // A trace whose elements were all too short leaves no block; a cut or an outline gets its block
  // whatever the point count.
  if (p_trace && coordonnees.empty()) return;
  bloc(pattern, p_type, layer, coordonnees, densites);
}

}  // namespace

// Builds the whole document in memory and saves it in one go at the end. An empty panel list still
// gives a file, with a project that holds no pattern.
void t_ListeImageBaseCanvas::EcrirePSXML(const std::filesystem::path& p_nomFic, bool p_linux,
                                         const t_config_export& p_configExport, float p_angleMin, int p_idLaize,
                                         const std::string& p_chaineDescription, float p_YarnDensiteMin,
                                         float p_YarnDensiteMax, std::vector<std::string>& p_layersFibre) const {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  doc.append_child(pugi::node_comment).set_value((" " + commentaireSur(p_chaineDescription) + " ").c_str());
  pugi::xml_node projet = doc.append_child("project");
  projet.append_attribute("xmlns") = std::string(kEspaceNomsPSXML).c_str();
  projet.append_attribute("version") = "1.0";

  if (!f_laizes.empty()) {
    const t_vect2 kxy = facteurEchelleExport(p_configExport);
    t_cadre c;
    f_laizes.front()->InitCadre(c.minX, c.MaxX, c.minY, c.MaxY);
    // The smaller side of the first panel's frame sets the defaults for the whole file, even when
    // p_idLaize selects another panel.
    const float m = std::min(std::fabs(c.MaxX - c.minX), std::fabs(c.MaxY - c.minY));
    int s = p_configExport.TailleCroix > 0 ? static_cast<int>(std::nearbyint(p_configExport.TailleCroix / 2))
                                           : static_cast<int>(std::nearbyint(m / 200));
    // A small frame can round to 0 (80 / 200 = 0.4), which would shrink the crosses to points.
    if (s == 0) s = 1;
    const t_contexte C{kxy.x, kxy.y, std::min(kxy.x, kxy.y), m / 20000, s, p_angleMin, p_YarnDensiteMin,
                       p_YarnDensiteMax, p_configExport.PointsDeMarquagesTransformesEnCroix, &p_layersFibre};
    for (int i = 0; i < Count(); ++i) {
      // -1 writes every panel; another value is a position in the list, and one outside it leaves
      // the project without patterns.
      if (p_idLaize != -1 && i != p_idLaize) continue;
      const t_ImageBase_canvas& l = *f_laizes[static_cast<std::size_t>(i)];
      pugi::xml_node pattern = projet.append_child("pattern");
      const auto valeur = [&](const char* balise, const char* n, const std::string& d) {
        pugi::xml_node v = pattern.append_child(balise);
        v.append_attribute("n") = n;
        v.append_attribute("d") = d.c_str();
      };
      valeur("st", "name", l.identificateur());
      valeur("v", "pos", paire(C.kx * l.origine_RepVoile().x, C.ky * l.origine_RepVoile().y));
      valeur("s", "rot", reel6(l.angle_RepVoile()));
      if (l.traces_internes() != nullptr)
        for (int t = 0; t < l.traces_internes()->Count(); ++t)
          ecrireChemin(C, pattern, *l.traces_internes()->GET_element(t), "plot", true, false);
      if (l.decoupes_internes() != nullptr)
        for (int t = 0; t < l.decoupes_internes()->Count(); ++t)
          ecrireChemin(C, pattern, *l.decoupes_internes()->GET_element(t), "cut", false, false);
      if (l.contour() != nullptr) ecrireChemin(C, pattern, *l.contour(), "cut", false, true);
    }
  }

  std::string octets;
  for (char ch : texteXml(doc, "  ", pugi::format_indent)) {
    // The serialised text ends its lines with LF; a carriage return goes in front of each unless
    // Linux line ends are wanted.
    if (ch == '\n' && !p_linux) octets += '\r';
    octets += ch;
  }
  saveFileSafely(p_nomFic, octets);
}
