// Identifier services of the panel list and the plotter's ASCII panel file.

#include "panels/list/qb_ListeLaizes.h"

#include "geometry/text/TextTools.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <stdexcept>

namespace fs = std::filesystem;

// Builds the path of one material's file beside the original: the cleaned material name goes
// between stem and extension. With a name that cleaning leaves alone, "out/voile.txt" and "Dacron"
// give "out/voile_Dacron.txt". Two materials whose cleaned names are equal give the same path.
std::string nomFichierTissu(const std::string& p_nomFic, const std::string& p_tissu) {
  const fs::path chemin(p_nomFic);
  const std::string nom =
      chemin.stem().string() + "_" + nettoyerNomFichier(p_tissu, "#") + chemin.extension().string();
  return (chemin.parent_path() / nom).string();
}

// Gives each blank panel the smallest whole number not yet used as an identifier. The identifiers
// "0", "", "2", " " become "0", "1", "2", "3". Identifiers that aren't blank stay as they are,
// duplicates included.
void t_ListeImageBaseCanvas::CheckIdentificateurLaizesNonVides() {
  std::set<std::string> pris;
  for (const t_ImageBase_canvas* l : f_laizes) {
    const std::string id(trimmer(l->identificateur()));
    if (!id.empty()) pris.insert(id);
  }
  // Runs only after the first loop has seen the whole list; otherwise a blank panel could take a
  // number that a later panel already bears.
  for (t_ImageBase_canvas* l : f_laizes) {
    if (!trimmer(l->identificateur()).empty()) continue;
    int n = 0;
    while (pris.count(std::to_string(n))) ++n;
    l->Setidentificateur(std::to_string(n));
    // Reserves the number just given, so that the next blank panel moves on to another one.
    pris.insert(l->identificateur());
  }
}

// Compares the whole string without trimming, so " 1" is not found by "1". With duplicates the
// first panel in list order is returned, with no match nullptr.
t_ImageBase_canvas* t_ListeImageBaseCanvas::findLaizeSelonID(const std::string& p_id) const {
  for (t_ImageBase_canvas* l : f_laizes)
    if (l->identificateur() == p_id) return l;
  return nullptr;
}

int t_ListeImageBaseCanvas::RetourneNbElemsLayer(const std::string& p_LayerIdent) const {
  int n = 0;
  for (const t_ImageBase_canvas* l : f_laizes) n += l->RetourneNbElemsLayer(p_LayerIdent);
  return n;
}

void t_ListeImageBaseCanvas::ExportToFile(const std::string&, bool, const t_config_export& p_configExport, float,
                                          const std::vector<std::string>*, const t_liste_indice*, int,
                                          const std::string&) const {
  (void)facteurEchelleExport(p_configExport);
}

namespace {

// 5 degrees in radians, as a Single.
constexpr float kSeuilAngle = 0.08726646f;

// The Mac OS companion of a text file: AppleDouble (RFC 1740) with the
// Finder information only, type TEXT, creator SS02.
std::string compagnonAppleDouble() {
  static const unsigned char entete[] = {
      0x00, 0x05, 0x16, 0x07, 0x00, 0x02, 0x00, 0x00,  // magic, version
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // filler
      0x00, 0x02,                                      // two entries
      0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x20,  // Finder information
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x52, 0x00, 0x00, 0x00, 0x00,  // empty resource fork
  };
  // The length is passed explicitly because the table contains zero bytes, at which a plain C
  // string would end.
  std::string octets(reinterpret_cast<const char*>(entete), sizeof entete);
  octets += "TEXTSS02";
  // Type and creator fill 8 bytes and these zeros the other 24, which makes the 32 bytes of Finder
  // information after the 50-byte table. The offsets and lengths in the table depend on these
  // sizes, so they must change together.
  octets.append(24, '\0');
  return octets;
}

// Puts the companion in the same folder with "._" before the full file name: "out/voile.txt" gives
// "out/._voile.txt".
std::string nomCompagnon(const std::string& p_nomFic) {
  const fs::path chemin(p_nomFic);
  return (chemin.parent_path() / ("._" + chemin.filename().string())).string();
}

// A name on one line that Windows-1252 holds whole: control characters
// become blanks, characters the page lacks "_" (a "?" for each would make
// "Ф1" and "Ж1" one name).
std::string surUneLigne1252(std::string_view p_texte) {
  std::string r(p_texte);
  // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
  // negative, hence below ' ', and would be blanked.
  for (char& c : r)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = ' ';
  const auto souligne = [](char32_t) { return std::string("_"); };
  // Goes to the code page and back, so the result is UTF-8 again but already shows its
  // replacements. Names can then be compared for uniqueness as they will appear in the file.
  return windows1252ToUtf8(utf8ToCodepage(r, "WINDOWS-1252", souligne));
}

// Unsigned angle from 0 to pi, from the cross and dot products, so the vectors need no
// normalising. For (1, 0) and (0, 2) the products are 2 and 0, which gives pi / 2.
float angleEntre(const t_vect2& a, const t_vect2& b) {
  return std::fabs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y));
}

// Gathers the whole file as UTF-8 text in memory; the caller fetches it with texte() and does the
// saving. panneau() sets the origin, tolerance and message name that bloc() reads, so the private
// methods work only from within it.
class t_ecrivainPlotmaker {
 public:
  t_ecrivainPlotmaker(const t_vect2& p_k, bool p_linux) : k_(p_k), fin_(p_linux ? "\n" : "\r\n") {}

  void ligne(const std::string& t) { texte_ += t + fin_; }
  const std::string& texte() const { return texte_; }

  // One panel, its frame origin at (qx, qy); p_nom its name in the file
  // (safe and unique), p_indice its place for the messages.
  void panneau(const t_ImageBase_canvas& l, const std::string& p_nom, int p_indice, float& X0, bool p_flip) {
    // Set before any point is written, because bloc() hands this name to coordonneeDecoupe with
    // every coordinate.
    nomPanneau_ = nomPanneauMessage(l.identificateur(), p_indice);
    float MinX, MaxX, MinY, MaxY;
    l.InitCadre(MinX, MaxX, MinY, MaxY);
    const t_polygone_2d& contour = l.contour()->GetPolygone();
    // True means the points are written in reverse. Without p_flip this reverses outlines that
    // turn counterclockwise, with p_flip the others. The flag changes the order of the points
    // only, not their coordinates.
    const bool O = contour.SensRotationIsTrigo() != p_flip;
    // Subtracted from every point, this puts the frame's left side at X0 and its bottom at 0. With
    // MinX = 2 and X0 = 5, q_.x is -3 and a point at x = 2 lands at 5, before scaling.
    q_ = t_vect2{MinX - X0, MinY};
    // A tenth of the mean of width and height: a panel of 4 by 2 has a mean of 3 and so R_ = 0.3.
    R_ = (std::fabs(MaxX - MinX) + std::fabs(MaxY - MinY)) / 2 / 10;

    ligne("-------- Panel number --------");
    ligne(p_nom);
    ligne("Envelope");
    bloc(contour, O, false);

    // The edges are cut from a copy already turned the right way, which is why their blocks are
    // written with p_inverse false. The panel's own outline stays as it was.
    t_polygone_2d poly(contour);
    if (O) poly.inverser();
    const std::vector<t_polygone_2d> cotes = cotesContour(poly, l);
    ligne("Number of Panel Edges");
    ligne(std::to_string(cotes.size()));
    static const char* const noms[] = {"Leech", "Head", "Luff", "Foot"};
    // Names go by position, so cotesContour must return its edges in this order and never more
    // than four. An outline kept as a single edge is written under the first name alone.
    for (std::size_t i = 0; i < cotes.size(); ++i) {
      ligne(std::string(noms[i]) + " points");
      bloc(cotes[i], false, true);
      ligne(std::string(noms[i]) + " Seam points");
      ligne("0");
    }
    // The shapes follow the outline's direction O, whatever way each of them turns itself.
    chemins("Plotted", "Plot ", *l.traces_internes(), O);
    chemins("Cut", "Cut ", *l.decoupes_internes(), O);
    ligne("Number of Eyelets ( 2 lines per Eyelet )");
    ligne("0");
    ligne("Number of Battens ( 2 lines per Batten )");
    ligne("0");
    // Moves the origin for the next panel past this one, with a gap of a hundredth of the mean
    // size: a panel of 4 by 2 advances X0 by 4 + 0.03. It comes last because q_ was computed from
    // the old value.
    X0 += R_ / 10 + (MaxX - MinX);
  }

 private:
  void chemins(const std::string& p_genre, const std::string& p_prefixe, const t_liste_bezier& p_liste, bool O) {
    ligne("Number of " + p_genre + " Shapes");
    ligne(std::to_string(p_liste.Count()));
    for (int i = 0; i < p_liste.Count(); ++i) {
      const t_bezier& b = *p_liste.GET_element(i);
      ligne(p_prefixe + surUneLigne1252(trimmer(b.LayerIdent())));
      bloc(b.GetPolygone(), O, true);
    }
  }

  // The outline's edges: one, the whole polygon, below two corners;
  // otherwise four, edge 2 the side at the corner nearest to the marking
  // that lies more along the marking direction.
  std::vector<t_polygone_2d> cotesContour(const t_polygone_2d& poly, const t_ImageBase_canvas& l) const {
    // The corner list holds point indices of poly. The lambdas below take corner numbers instead,
    // which may run below 0 or past nc and are wrapped when used: with nc = 4, corner -1 is corner
    // 3.
    t_liste_indice coins;
    poly.RechercherCoinsPoly(nullptr, &coins, kSeuilAngle, true);
    const int nc = coins.Count();
    if (nc < 2) return {poly};
    auto point = [&](int k) { return poly.GET_element(coins.GET_element(((k % nc) + nc) % nc)); };
    // Compares the squared distance, so corners closer than 1e-6 count as the same place.
    auto distincts = [&](int a, int b) {
      const t_vect2 d = point(a) - point(b);
      return d.x * d.x + d.y * d.y >= 1e-12f;
    };
    int c = 0;
    float dMin = 0;
    // Finds the corner nearest to the marking position; on a tie the first one stays.
    for (int k = 0; k < nc; ++k) {
      const t_vect2 d = point(k) - l.posMarquage();
      const float d2 = d.x * d.x + d.y * d.y;
      if (k == 0 || d2 < dMin) c = k, dMin = d2;
    }
    // Steps back over corners lying on the same place as k, so that the side between them has a
    // usable direction. The bound stops the search after one full turn if all corners coincide.
    auto precedent = [&](int k) {
      int j = k - 1;
      while (j > k - nc && !distincts(j, k)) --j;
      return j;
    };
    auto suivant = [&](int k) {
      int j = k + 1;
      while (j < k + nc && !distincts(j, k)) ++j;
      return j;
    };
    int p = precedent(c), n = suivant(c);
    const t_vect2 dir = l.dirMarquage();
    t_vect2 u = point(p) - point(c), v = point(n) - point(c);
    // A side counts as a line without a sense: turning the vector towards dir keeps the angle
    // compared below at 90 degrees or less.
    if (u.x * dir.x + u.y * dir.y < 0) u = t_vect2{-u.x, -u.y};
    if (v.x * dir.x + v.y * dir.y < 0) v = t_vect2{-v.x, -v.y};
    // The side before the corner fits the marking better, so everything shifts back by one corner
    // and that side becomes c to n. With four corners and c = 0, p and n start as -1 and 1 and
    // become -2 and 0, giving the edges 2-3, 3-0, 0-1 and 1-2.
    if (angleEntre(u, dir) < angleEntre(v, dir)) {
      n = c;
      c = p;
      p = precedent(p);
    }
    const int f = n + 1;
    auto indice = [&](int k) { return coins.GET_element(((k % nc) + nc) % nc); };
    auto morceau = [&](int a, int b) { return poly.fragment(indice(a), indice(b), true, true); };
    // With three distinct corners the third edge already ends at p, and the fourth is returned
    // empty so that four edges are still written. With more than four corners the last edge takes
    // in all those left.
    const bool fEstP = indice(f) == indice(p);
    return {morceau(p, c), morceau(c, n), morceau(n, f), fEstP ? t_polygone_2d() : morceau(f, p)};
  }

  // A point count, then the points reduced; with corner marks " P" after
  // the points where the outline turns sharply.
  void bloc(const t_polygone_2d& p_poly, bool p_inverse, bool p_coins) {
    // Works on a copy because the reduction below changes the polygon.
    t_polygone_2d poly(p_poly);
    const bool ferme = poly.IsFerme(1e-8f);
    t_liste_reels angles;
    // The angles are measured on the full outline, before points are dropped. The list goes into
    // the reduction with the points and is later read with the reduced indices, so both must stay
    // in step.
    for (int i = 0; i < poly.Count(); ++i) angles.Ajouter(std::fabs(poly.AngleAuPoint(i, ferme, true)));
    poly.OptimiserNombrePts(R_, kSeuilAngle / 5, &angles, true);
    const int n = poly.Count();
    ligne(std::to_string(n));
    // An index outside the list is no neighbour, so the first and last points are judged by one
    // side only, even on a closed outline.
    auto loin = [&](int i, int j) {
      if (j < 0 || j >= n) return false;
      const t_vect2 d = poly.GET_element(j) - poly.GET_element(i);
      return std::sqrt(d.x * d.x + d.y * d.y) > R_;
    };
    for (int m = 0; m < n; ++m) {
      // Only the reading order is reversed. The index still belongs to the same point, so its
      // angle and corner mark go with it.
      const int i = p_inverse ? n - 1 - m : m;
      const t_vect2 P = poly.GET_element(i);
      std::string t = coordonneeDecoupe((P.x - q_.x) * k_.x, 4, nomPanneau_) + "    " +
                      coordonneeDecoupe((P.y - q_.y) * k_.y, 4, nomPanneau_);
      if (p_coins && i < angles.Count()) {
        const float a = angles.GET_element(i);
        // Above 5 degrees a point is marked whatever its neighbours. From 1 to 5 degrees it is
        // marked only if a neighbour is farther than R_: with R_ = 0.3, a 3 degree turn next to a
        // segment of 0.5 gets the mark, but not between two segments of 0.2.
        if (a > kSeuilAngle || (a >= kSeuilAngle / 5 && (loin(i, i + 1) || loin(i, i - 1)))) t += " P";
      }
      ligne(t);
    }
  }

  // Export scale per axis, applied after q_ has been subtracted.
  t_vect2 k_;
  std::string fin_;
  std::string texte_;
  std::string nomPanneau_;
  t_vect2 q_;
  // Length in panel units: the tolerance for dropping points and the distance beyond which a
  // neighbour counts as far.
  float R_ = 0;
};

}  // namespace

// Either splits the list by material and calls itself once for each file, or writes one file. A
// single file's text is complete before saving starts, so an exception while building it leaves no
// partial file. The name list receives two entries for each export, the panel file and then its
// companion.
void t_ListeImageBaseCanvas::EcrirePlotmakerASCII(const std::string& p_nomFic, bool p_linux,
                                                  const t_config_export& p_configExport, float p_angleMin,
                                                  int p_idLaize, const std::string& p_chaineDescription,
                                                  const std::vector<std::string>* p_listeTissu,
                                                  const t_liste_indice* p_ListeIndiceTissuLaize, bool p_OneFilePerMat,
                                                  std::vector<std::string>* p_listeNomFichiersExportes,
                                                  bool p_FlipPanels) {
  // A panel index outside the list would announce a panel it never writes.
  if (p_idLaize != -1 && (p_idLaize < 0 || p_idLaize >= Count()))
    throw std::out_of_range("EcrirePlotmakerASCII: no panel " + std::to_string(p_idLaize));
  // Without both the material list and the index list no split is possible, and all panels go into
  // p_nomFic.
  if (p_OneFilePerMat && p_listeTissu && p_ListeIndiceTissuLaize) {
    pourChaqueTissu(p_nomFic, *p_listeTissu, *p_ListeIndiceTissuLaize,
                    [&](t_ListeImageBaseCanvas& p_sousListe, const std::string& p_nom, int p_tissu,
                        const std::vector<int>& p_indices) {
                      // The chosen panel is an index of the whole list: in a
                      // material's file it has its place there, and a
                      // material without it has no file.
                      int choisi = -1;
                      if (p_idLaize != -1) {
                        const auto ici = std::find(p_indices.begin(), p_indices.end(), p_idLaize);
                        if (ici == p_indices.end()) return;
                        // With p_indices {1, 4, 6} and p_idLaize 4, the chosen panel is number 1
                        // of the sublist.
                        choisi = static_cast<int>(ici - p_indices.begin());
                      }
                      // The sublist has a single material, so each of its panels refers to entry
                      // 0.
                      const std::vector<std::string> tissu{(*p_listeTissu)[p_tissu]};
                      t_liste_indice indices;
                      for (int i = 0; i < p_sousListe.Count(); ++i) indices.ajouter(0);
                      // Passing false ends the recursion after one level. The null name list keeps
                      // the names from being recorded twice, since they are added just below.
                      p_sousListe.EcrirePlotmakerASCII(p_nom, p_linux, p_configExport, p_angleMin, choisi,
                                                       p_chaineDescription, &tissu, &indices, false, nullptr,
                                                       p_FlipPanels);
                      if (p_listeNomFichiersExportes) {
                        p_listeNomFichiersExportes->push_back(p_nom);
                        p_listeNomFichiersExportes->push_back(nomCompagnon(p_nom));
                      }
                    });
    return;
  }

  // Checks the whole list before any text is built, even when only one panel is to be written.
  for (const t_ImageBase_canvas* l : f_laizes)
    if (!l->aCourbes()) throw t_erreurFormeCourbe("EcrirePlotmakerASCII: a panel has no curves");
  t_ecrivainPlotmaker ecrivain(facteurEchelleExport(p_configExport), p_linux);
  ecrivain.ligne("ASCII Panel File");
  ecrivain.ligne("Number of Panels");
  ecrivain.ligne(p_idLaize == -1 ? std::to_string(Count()) : "1");
  // The panel names, on one line and unique in the file ("1" and " 1").
  std::set<std::string> pris;
  // Grows with each panel written, which lays them side by side. Skipped panels don't move it, so
  // a single chosen panel starts at 0.
  float X0 = 0;
  for (int i = 0; i < Count(); ++i) {
    if (p_idLaize != -1 && p_idLaize != i) continue;
    const std::string base = surUneLigne1252(trimmer(f_laizes[i]->identificateur()));
    std::string nom = trimmer(base).empty() ? "0" : base;
    // Three panels named "1" become "1", "1_2" and "1_3". Names are compared trimmed, as blanks at
    // the ends would not tell them apart for a reader.
    for (int n = 2; pris.contains(std::string(trimmer(nom))); ++n) nom = std::string(trimmer(base)) + "_" + std::to_string(n);
    pris.insert(std::string(trimmer(nom)));
    ecrivain.panneau(*f_laizes[i], nom, i, X0, p_FlipPanels);
  }
  saveFileSafely(p_nomFic, utf8ToWindows1252(ecrivain.texte()));
  saveFileSafely(nomCompagnon(p_nomFic), compagnonAppleDouble());
  if (p_listeNomFichiersExportes) {
    p_listeNomFichiersExportes->push_back(p_nomFic);
    p_listeNomFichiersExportes->push_back(nomCompagnon(p_nomFic));
  }
}

// Appends a panel for each block instance that has an outline on layer "1"; panels already in the
// list stay. When the file places no instances, the list of blocks is read instead.
void t_ListeImageBaseCanvas::ExtractFromFichierDXF2005(const t_fichierDxf2005& p_fichierDXF2005,
                                                       const std::string& p_filename) {
  const t_listeInstanceBloc& instances = p_fichierDXF2005.listeInstanceBloc().Count() > 0
                                             ? p_fichierDXF2005.listeInstanceBloc()
                                             : p_fichierDXF2005.listeBloc();
  int ajoutes = 0;
  for (int n = 0; n < instances.Count(); ++n) {
    const t_instanceBloc& instance = instances.GET_element(n);
    const t_blocDxf2005* bloc = instance.bloc();
    if (!bloc) continue;
    // The block's points go straight into the panel's own frame (the
    // insert's place and turn are the panel's origin and angle): placing
    // them in the sail's frame and back in floats moved them a little on
    // every read of our own file.
    const float angle = angleInsertRadians(instance.rotation().x);
    const t_vect3 base = bloc->basePoint();
    // Turning the base point by the opposite angle and taking the difference gives the shift that
    // makes up for leaving the insert's turn out of the points. With an angle of 0 the shift is
    // zero.
    const t_vect2 baseTournee = rotation2d({base.x, base.y}, -angle);
    const t_vect3 decalage{baseTournee.x - base.x, baseTournee.y - base.y, 0.0f};
    const auto placer = [&](const t_elementDxf2005& e) {
      return e.CreatePolyline2dFromElement(base, decalage, {}, instance.echelle(), instance.SymX(), instance.SymY());
    };
    std::vector<std::unique_ptr<t_polygone_2d>> morceaux;
    // Remembers which elements went into the outline, so that the second pass doesn't add them
    // again as inner shapes.
    std::vector<bool> dansContour(static_cast<std::size_t>(bloc->Count()), false);
    for (int i = 0; i < bloc->Count(); ++i) {
      const t_elementDxf2005& e = bloc->GET_element(i);
      if (e.layer() != "1") continue;
      if (auto p = placer(e)) {
        morceaux.push_back(std::move(p));
        dansContour[static_cast<std::size_t>(i)] = true;
      }
    }
    // A block that gives no polyline on layer "1" makes no panel and isn't counted in ajoutes.
    if (morceaux.empty()) continue;
    for (std::size_t i = 0; i < morceaux.size(); ++i)
      for (std::size_t j = i + 1; j < morceaux.size();)
        if (morceaux[i]->AjouterPolySiJointif(*morceaux[j]))
          morceaux.erase(morceaux.begin() + static_cast<std::ptrdiff_t>(j));
        else
          ++j;

    // The outline is closed, as a closed polyline reads: pieces joined
    // into an open path get the closing segment it would have, so that the
    // panel reads the same from lines as from the polyline written of it.
    t_polygone_2d& bord = *morceaux[0];
    if (bord.Count() >= 2 && !(bord.GET_element(bord.Count() - 1) == bord.GET_element(0))) {
      bord.Ajouter(bord.GET_element(0));
    }
    auto laize = std::make_unique<t_ImageBase_canvas>();
    auto contour = std::make_unique<t_bezier>();
    contour->initialise_from_poly(bord);
    contour->SetLayerIdent("1");
    laize->Setcontour(std::move(contour));
    // Both lists must exist before the second pass, which appends to them directly.
    laize->Setdecoupes_internes(std::make_unique<t_liste_bezier>());
    laize->Settraces_internes(std::make_unique<t_liste_bezier>());
    laize->Setidentificateur(bloc->identificateur());
    for (int i = 0; i < bloc->Count(); ++i) {
      if (dansContour[static_cast<std::size_t>(i)]) continue;
      const t_elementDxf2005& e = bloc->GET_element(i);
      if (e.fonction() == t_fonction2005::F_TEXT2005) {
        // The text keeps its rotation relative to the block, because the insert's angle is stored
        // on the panel below. Its height follows the x scale only.
        laize->liste_ecriture().AjouterEcriture(
            e.Text(),
            transformerPointBloc2d(e.pt1(), base, decalage, {}, instance.echelle(), instance.SymX(), instance.SymY()),
            angleInsertRadians(e.TextRot()), e.TextHeight() * instance.echelle().x, 0.5f);
      } else if (auto p = placer(e)) {
        // Layer "11" goes to the inner cuts, every other layer to the plotted shapes; the layer
        // name is kept on the shape.
        auto chemin = std::make_unique<t_bezier>();
        chemin->initialise_from_poly(*p);
        chemin->SetLayerIdent(e.layer());
        (e.layer() == "11" ? laize->decoupes_internes() : laize->traces_internes())
            ->ajouter_element(std::move(chemin));
      }
    }
    const t_vect3& insertion = instance.translation();
    laize->Setorigine_RepVoile({insertion.x, insertion.y});
    laize->Setangle_RepVoile(angle);
    ajoute(std::move(laize));
    ++ajoutes;
  }
  // A file that yields one panel names it after itself, replacing the block's identifier:
  // "P12.dxf" gives "P12". This relies on the new panel being last in the list.
  if (ajoutes == 1) get_laize(Count() - 1).Setidentificateur(fs::path(p_filename).stem().string());
}
