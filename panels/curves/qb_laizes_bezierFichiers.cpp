// Files written from the curve view: the panel editor's KOV text, HPGL
// and DXF.

#include "panels/curves/qb_laizes_bezier.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/dxf/kv_dxfMinimal.h"
#include "geometry/polylists/kv_polygonesOperations.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "panels/dxf/qb_dxf.h"
#include "platform/files/Codepage.h"
#include "platform/system/Dialogs.h"
#include "platform/files/SafeSave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// The lines in Windows-1252, each ended by CR LF.
void enregistrerLignes(const std::string& p_nomFic, const std::vector<std::string>& p_lignes) {
  // The lines are joined first and the conversion runs once over the whole text, so they must
  // still be UTF-8 when they get here. An empty list gives an empty file text.
  std::string texte;
  for (const std::string& l : p_lignes) texte += l + "\r\n";
  saveFileSafely(p_nomFic, utf8ToWindows1252(texte));
}

// ---------------------------------------------------------------------------
// KOV

// Lines appended to one text, each ended by CR LF: a file of many records
// is formatted in place, without a line list to gather afterwards.
struct t_texteKov {
  // Being a reference, this lets the writers below take the struct by value and still append to
  // the caller's one string, which has to outlive every copy.
  std::string& t;
  void ligne(std::string_view l) {
    t += l;
    t += "\r\n";
  }
  void entier(int n) { ligne(entierVersChaine(n)); }
  void reel(float v) {
    t += "   ";
    ligne(formaterReelScientifiqueDefaut(static_cast<double>(v)));
  }
};

// Writes the element count, then 22 lines for each element: six for its index, segment flag and
// precision, and sixteen for its four control points (two coordinates, each a label and a value).
// Indices start at 0, so a path of 2 elements holds records 0 and 1; an empty path gives the count
// 0 and nothing more.
void ecrireCheminKOV(t_texteKov o, const t_bezier& b) {
  static const char* const kX[] = {"   X0", "   X1", "   X2", "   X3"};
  static const char* const kY[] = {"   Y0", "   Y1", "   Y2", "   Y3"};
  o.ligne("NBELEMENT");
  o.entier(b.Count());
  for (int i = 0; i < b.Count(); ++i) {
    const t_element_bezier& e = *b.GET_element(i);
    o.ligne("ELEMENT N°");
    o.entier(i);
    o.ligne("   SEGMENT?");
    o.ligne(e.Segment() ? "   O" : "   N");
    o.ligne("   PRECISION");
    // The indent goes straight into the text because ligne would end the line; entier then puts
    // the value behind it and closes the line.
    o.t += "   ";
    o.entier(e.precision());
    for (int k = 0; k < 4; ++k) {
      const t_vect2 P = e.GetPoint(k);
      o.ligne(kX[k]);
      o.reel(P.x);
      o.ligne(kY[k]);
      o.reel(P.y);
    }
  }
}

// One panel's record, numbered p_indice.
void ecrireEnregistrementKOV(t_texteKov o, const t_ImageBase_canvas& p, int p_indice) {
  // The order of the parts is fixed: outline, cuts, traces. Each list is preceded by its count, so
  // an empty list still writes its headings and a 0.
  o.ligne("LAIZE N°");
  o.entier(p_indice);
  o.ligne("CONTOUR");
  ecrireCheminKOV(o, *p.contour());
  o.ligne("DECOUPESINTERNES");
  o.ligne("NBDECOUPES");
  o.entier(p.decoupes_internes()->Count());
  for (int k = 0; k < p.decoupes_internes()->Count(); ++k) {
    o.ligne("DECOUPE N°");
    o.entier(k);
    ecrireCheminKOV(o, *p.decoupes_internes()->GET_element(k));
  }
  o.ligne("TRACESINTERNES");
  o.ligne("NBTRACES");
  o.entier(p.traces_internes()->Count());
  for (int k = 0; k < p.traces_internes()->Count(); ++k) {
    o.ligne("TRACE N°");
    o.entier(k);
    ecrireCheminKOV(o, *p.traces_internes()->GET_element(k));
  }
}

// ---------------------------------------------------------------------------
// Sampling shared by HPGL and DXF

// The samples at k / 100 for k = 0 .. p_dernier, thinned by p_angleMin.
t_polygone_2d echantillonsReduits(const t_element_bezier& e, int p_dernier, float p_angleMin) {
  t_polygone_2d poly;
  // With p_dernier at 100 the last sample is the element's end. With 99 it stops at 0.99, which
  // lets a caller chain elements without writing the shared junction twice.
  for (int k = 0; k <= p_dernier; ++k) poly.Ajouter(e.coordonnees(static_cast<float>(k) / 100.0f));
  supprimerPointsAlignes(poly, p_angleMin);
  return poly;
}

// Threshold of marking points and half-size of a cross, from the frame.
struct t_seuils {
  float s = 0;
  float d = 0;
};

t_seuils seuilsMarquage(float MinX, float MaxX, float MinY, float MaxY, const t_config_export& c) {
  // Both values scale with the smaller side of the frame. For a frame of 2000 by 1000, m is 1000,
  // so the threshold is 0.05 and the half-cross is 5; a TailleCroix of 8 replaces that 5 by 4.
  const float m = std::min(std::fabs(MaxX - MinX), std::fabs(MaxY - MinY));
  return {m / 20000.0f, c.TailleCroix > 0 ? c.TailleCroix / 2.0f : m / 200.0f};
}

// ---------------------------------------------------------------------------
// HPGL

// "%.0f" with halves away from zero.
std::string entierArrondi(long double v) {
  char tampon[64];
  // std::round comes first because the format alone would turn 2.5 into 2 under the usual rounding
  // to even; here it gives 3. Adding 0 turns a negative zero into a plain one, so -0.3 is written
  // "0" and not "-0".
  std::snprintf(tampon, sizeof tampon, "%.0Lf", std::round(v) + 0.0L);
  return tampon;
}

struct t_ecrivainPLT {
  std::vector<std::string>& o;
  t_vect2 f;  // export factors

  void point(const char* p_cmd, const t_vect2& P) {
    // The product is computed in long double, so the one rounding to a whole number happens in
    // entierArrondi. With a factor of 1, a coordinate of 0.25 is written as 250.
    const long double x = static_cast<long double>(f.x) * 1000.0L * P.x;
    const long double y = static_cast<long double>(f.y) * 1000.0L * P.y;
    o.push_back(std::string(p_cmd) + entierArrondi(x) + "," + entierArrondi(y) + ";");
  }
};

}  // namespace

std::string t_ImageBase_canvas::texteKOV(const std::vector<const t_ImageBase_canvas*>& p_panneaux) {
  // Every panel is checked before the first line is written. The pointers must not be null, and
  // the text returned is still UTF-8: the caller converts it, as EcrireKOV does.
  for (const t_ImageBase_canvas* p : p_panneaux) p->exigerCourbes("EcrireKOV");
  std::string texte;
  t_texteKov o{texte};
  for (int k = 0; k < 5; ++k) o.ligne("");
  o.ligne("NBLAIZES");
  o.entier(static_cast<int>(p_panneaux.size()));
  for (std::size_t k = 0; k < p_panneaux.size(); ++k) ecrireEnregistrementKOV(o, *p_panneaux[k], static_cast<int>(k));
  for (const char* l : {"", "", "PLACEMENT", "NBSUPPORT", "0"}) o.ligne(l);
  return texte;
}

void ecrireNomLisible(std::ostream& p_flux, const t_ImageBase_canvas& p_laize, const std::string& p_nomBloc,
                      const t_vect2& p_echelle, const std::string& p_calque, bool p_avecZ) {
  const std::string id(trimmer(p_laize.identificateur()));
  // p_nomBloc is already in Windows-1252, so the identifier is converted before the two are
  // compared; otherwise any accented name would look changed. When they match, the block's name is
  // readable as it stands and no text is added.
  if (id.empty() || utf8ToWindows1252(id) == p_nomBloc) return;
  float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
  p_laize.InitCadre(MinX, MaxX, MinY, MaxY);
  // The height is a twentieth of the smaller side, 5 for a panel of 400 by 100. The lower bound
  // keeps it above zero when the frame is flat.
  const float hauteur = std::max(std::min(MaxX - MinX, MaxY - MinY) / 20, 1e-6f);
  ecrireTexteDXF(p_flux, id, p_echelle, (MinX + MaxX) / 2, (MinY + MaxY) / 2, 0, hauteur, p_calque, p_avecZ);
}

void t_ImageBase_canvas::EcrireKOV(const std::string& p_nomFic) const {
  saveFileSafely(p_nomFic, utf8ToWindows1252(texteKOV({this})));
}

// Writes no file: the name is ignored and the user just sees the message.
void t_ImageBase_canvas::EcrireISO(const std::string&) {
  dialogs().showMessage("prevenir le support, on ne doit pas passer par ici!!!!");
}

void t_ImageBase_canvas::EcrirePLT(const std::string& p_nomFic, const t_config_export& p_configExport,
                                   float p_angleMin) const {
  // The commands are gathered in memory and saved in one go at the end, so nothing is written to
  // the file while the paths are still being worked out.
  exigerCourbes("EcrirePLT");
  // The frame comes from the curves whether or not typed points exist: a
  // curve view has none, which would leave the threshold undefined.
  float MinX = 0;
  float MaxX = 0;
  float MinY = 0;
  float MaxY = 0;
  InitCadre(MinX, MaxX, MinY, MaxY);
  const t_seuils sd = seuilsMarquage(MinX, MaxX, MinY, MaxY, p_configExport);
  std::vector<std::string> o;
  t_ecrivainPLT w{o, facteurEchelleExport(p_configExport)};
  // Moves to the path's start with the pen up, selects the tool there, then draws with the pen
  // down. p_interne allows the replacement by a cross, which the outline is never given.
  const auto chemin = [&](const t_bezier& b, int p_outil, bool p_interne) {
    if (b.Count() == 0) return;
    const t_vect2 P0 = b.GET_element(0)->GetPoint(0);
    w.point("PU", P0);
    o.push_back("SP" + entierVersChaine(p_outil) + ";");
    w.point("PU", P0);
    for (int i = 0; i < b.Count(); ++i) {
      const t_element_bezier& e = *b.GET_element(i);
      const t_vect2 P3 = e.GetPoint(3);
      // A marking point is a path of a single element whose ends are closer than the threshold,
      // such as the zero-length segment AjouterPointMarquage adds.
      if (p_interne && p_configExport.PointsDeMarquagesTransformesEnCroix && i == 0 && b.Count() == 1 &&
          distance2d(e.GetPoint(0), P3) < sd.s) {
        // The pen stays down throughout: right, left, back to the centre, up, down. Around (100,
        // 100) with a half-size of 5 it goes to x 105, x 95, the centre, y 105 and y 95. The
        // return to the centre keeps the second stroke vertical.
        for (const t_vect2 q : {t_vect2{P3.x + sd.d, P3.y}, t_vect2{P3.x - sd.d, P3.y}, P3,
                                t_vect2{P3.x, P3.y + sd.d}, t_vect2{P3.x, P3.y - sd.d}}) {
          w.point("PD", q);
        }
      } else if (e.Segment()) {
        w.point("PD", P3);
      } else {
        const t_polygone_2d poly = echantillonsReduits(e, 100, p_angleMin);
        // Starts at 1 because the pen already stands at the element's first point, reached by the
        // PU or by the element before.
        for (int k = 1; k < poly.Count(); ++k) w.point("PD", poly.GET_element(k));
      }
    }
  };
  // A plotter works through the commands in file order, so traces come first, then cuts, and the
  // outline is drawn after everything inside it.
  for (int k = 0; k < f_traces_internes->Count(); ++k) {
    chemin(*f_traces_internes->GET_element(k), p_configExport.outilTrace, true);
  }
  for (int k = 0; k < f_decoupes_internes->Count(); ++k) {
    chemin(*f_decoupes_internes->GET_element(k), p_configExport.outilDecoupe, true);
  }
  chemin(*f_contour, p_configExport.outilContour, false);
  enregistrerLignes(p_nomFic, o);
}

void t_ImageBase_canvas::EcrireDXF(const std::string& p_nomFic, const t_config_export& p_configExport,
                                   float p_angleMin, std::vector<std::string>* p_stringListLayerFibre,
                                   bool p_ExportPanelInBloc) const {
  exigerCourbes("EcrireDXF");
  const t_config_export& c = p_configExport;
  const t_vect2 f = facteurEchelleExport(c);
  float MinX = 0;
  float MaxX = 0;
  float MinY = 0;
  float MaxY = 0;
  InitCadre(MinX, MaxX, MinY, MaxY);
  const t_seuils sd = seuilsMarquage(MinX, MaxX, MinY, MaxY, c);
  const bool z = c.IntegrerCoordZNulle;
  std::ostringstream o;
  const auto L = [&](const std::string& l) { o << l << "\r\n"; };
  const auto R = [&](double v) { L(formaterReelFixe(v, 6, 10)); };
  ecrireSectionEnteteDXF(o, double(MinX) * f.x, double(MinY) * f.y, double(MaxX) * f.x, double(MaxY) * f.y, true);
  ecrireSectionTablesDXF(o, false, nullptr);
  // The block's name as DXF readers take it; the identifier itself stays
  // readable in a text of the block when it had to change.
  const std::string ident =
      utf8ToWindows1252(t_nomsUniquesDxf::pourBlocs().unique(
          nomTableDxf(trimmer(f_identificateur), "0", "WINDOWS-1252")));
  // In block mode the geometry below goes into a block definition, and a single INSERT at the end
  // shows it. Otherwise the same entities go straight into the ENTITIES section. Both branches
  // leave a section open that the end of the method closes.
  if (p_ExportPanelInBloc) {
    L("  0"), L("SECTION"), L("  2"), L("BLOCKS");
    ecrireSectionBlocsDXF(o, z);
    L("  0"), L("BLOCK"), L("  8"), L("0"), L("  2"), L(ident), L(" 70"), L("0"), L(" 10"), R(0), L(" 20"), R(0);
    if (z) L(" 30"), R(0);
    L("  3"), L(ident);
  } else {
    L("  0"), L("SECTION"), L("  2"), L("ENTITIES");
  }

  const auto chemin = [&](const t_bezier& b, int T, bool p_ferme) {
    std::string couche(trimmer(b.LayerIdent()));
    // Colour index 256 means "by layer" in DXF; it holds unless the path is a yarn, which carries
    // its own colour.
    int C = 256;
    int T2 = T;
    if (p_stringListLayerFibre != nullptr) {
      // The list belongs to the caller and grows here. Layers are numbered by first appearance
      // among all paths, not just yarns, so with "A", "YARN1" and "YARN2" met in that order the
      // yarns get the tools of indices 1 and 2.
      auto& liste = *p_stringListLayerFibre;
      auto it = std::find(liste.begin(), liste.end(), couche);
      if (it == liste.end()) it = liste.insert(liste.end(), couche);
      T2 = outilFibre(c, static_cast<int>(it - liste.begin()));
    }
    // The test ignores ASCII case, and MARKER wins over YARN when a name holds both. The fibre
    // tool found above survives only for a yarn that isn't turned into a trace; other layers go
    // back to T. The tool number then serves as the DXF layer name.
    const std::string haut = majusculesAscii(couche);
    if (haut.find("MARKER") != std::string::npos) {
      T2 = c.outilMarker;
    } else if (haut.find("YARN") != std::string::npos) {
      C = indexCouleurDXF(false, b.Couleur());
      if (c.ChangeFibreIntoTrace) T2 = c.outilTrace;
    } else {
      T2 = T;
    }
    const std::string nomCouche = entierVersChaine(T2);
    const int n = b.Count();
    if (n == 0) return;
    if (n == 1) {
      const t_element_bezier& e = *b.GET_element(0);
      const t_vect2 P0 = e.GetPoint(0);
      const t_vect2 P1 = e.GetPoint(1);
      const t_vect2 P2 = e.GetPoint(2);
      const t_vect2 P3 = e.GetPoint(3);
      // A curve counts as a point only if its handles are close to its ends too; without that, a
      // small loop that returns to its start would be reduced to a mark.
      const bool marque = distance2d(P0, P3) < sd.s &&
                          (e.Segment() || (distance2d(P0, P1) < sd.s && distance2d(P3, P2) < sd.s));
      if (marque && c.PointsDeMarquagesTransformesEnCroix) {
        ecrireLigneDXF(o, f, nomCouche, P0.x - sd.d, P0.y, P3.x + sd.d, P3.y, C, z, false, 0, 0);
        ecrireLigneDXF(o, f, nomCouche, P0.x, P0.y - sd.d, P3.x, P3.y + sd.d, C, z, false, 0, 0);
      } else if (marque) {
        ecrirePointDXF(o, f, nomCouche, P0.x, P0.y, C, z, false, 0);
      } else if (e.Segment()) {
        ecrireLigneDXF(o, f, nomCouche, P0.x, P0.y, P3.x, P3.y, C, z, false, 0, 0);
      } else {
        ecrirePolyligneDXF(o, false, echantillonsReduits(e, 100, p_angleMin), f, nomCouche, false, C, z, false,
                           nullptr);
      }
      return;
    }
    // Each element gives its points without its end, which the next one supplies, and the end of
    // the last is added after the loop. Three segments thus give four vertices.
    t_liste_vect2 sommets;
    for (int i = 0; i < n; ++i) {
      const t_element_bezier& e = *b.GET_element(i);
      if (e.Segment()) {
        sommets.Ajouter(e.GetPoint(0));
      } else {
        const t_polygone_2d poly = echantillonsReduits(e, 99, p_angleMin);
        for (int k = 0; k < poly.Count(); ++k) sommets.Ajouter(poly.GET_element(k));
      }
    }
    sommets.Ajouter(b.GET_element(n - 1)->GetPoint(3));
    ecrirePolyligneDXF(o, false, sommets, f, nomCouche, p_ferme, C, z, false, nullptr);
  };

  chemin(*f_contour, c.outilContour, true);
  for (int k = 0; k < f_decoupes_internes->Count(); ++k) {
    chemin(*f_decoupes_internes->GET_element(k), c.outilDecoupe, false);
  }
  for (int k = 0; k < f_traces_internes->Count(); ++k) {
    const t_bezier& t = *f_traces_internes->GET_element(k);
    // The comparison is exact, case and spaces included. "Window" contains neither MARKER nor
    // YARN, so the tool chosen here is the one chemin keeps.
    const bool fenetre = c.UseSpecificToolForInternalDrawings && t.LayerIdent() == "Window";
    chemin(t, fenetre ? c.outilTrace2 : c.outilTrace, false);
  }
  for (int k = 0; k < f_liste_ecriture.Count(); ++k) {
    const t_ecriture& e = f_liste_ecriture.GET_element(k);
    ecrireTexteDXF(o, e.texte, f, e.position.x, e.position.y, e.angleRad, e.hauteur, "19", z);
  }
  if (p_ExportPanelInBloc) {
    // Must come before ENDBLK for the text to belong to the block.
    ecrireNomLisible(o, *this, ident, f, "19", z);
    L("  0"), L("ENDBLK"), L("  8"), L("0"), L("  0"), L("ENDSEC");
    L("  0"), L("SECTION"), L("  2"), L("ENTITIES");
    // Places the block at the origin without rotation, so the panel keeps its own coordinates. The
    // name must be the same ident as in BLOCK for the reference to resolve.
    L("  0"), L("INSERT"), L("  2"), L(ident), L("  8"), L("0"), L(" 10"), R(0), L(" 20"), R(0);
    if (z) L(" 30"), R(0);
    L(" 50"), R(0);
    L("  0"), L("ENDSEC");
  } else {
    L("  0"), L("ENDSEC");
  }
  ecrireSectionObjetsDXF(o, false, "Kzt");
  L("  0"), L("EOF");
  // The section writers give Windows-1252 already, and so does ident.
  saveFileSafely(p_nomFic, o.str());
}
