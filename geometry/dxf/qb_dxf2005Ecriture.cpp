// The ASCII DXF writer of the document model.

#include "geometry/dxf/qb_dxf2005.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "geometry/dxf/kv_dxfMinimal.h"
#include "platform/files/Codepage.h"
#include "platform/files/SafeSave.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace {

using t_lignes = std::vector<std::string>;

std::string reel(float x) {
  if (!std::isfinite(x)) throw std::invalid_argument("A DXF value is not a finite number");
  return formaterReelFixe(x, 6);
}

// An integer right-aligned on six characters, as the flag and colour lines.
std::string entier6(int n) {
  std::string s = entierVersChaine(n);
  return s.size() < 6 ? std::string(6 - s.size(), ' ') + s : s;
}

// A value is one line: a line break inside would shift every later pair.
std::string surUneLigne(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return r;
}

// A layer or block name as DXF accepts it. Letters the file's code page
// lacks stay in layer names: the file escapes them.
std::string nomTable(std::string_view nom, std::string_view parDefaut) { return nomTableDxf(nom, parDefaut); }

std::string nomCalque(std::string_view nom) { return nomTable(nom, "0"); }

void point(t_lignes& l, const char* cx, const char* cy, const char* cz, const t_vect3& p) {
  l.insert(l.end(), {cx, reel(p.x), cy, reel(p.y), cz, reel(p.z)});
}

// x with six decimals when they read back as x, else with as many as it
// takes: a rounded axis turns the frame of every point it places.
std::string reelExact(float x) {
  std::string s = reel(x);
  if (lireReelDXF(s) == x) return s;
  char tampon[128];  // the longest, a float's smallest step through a double, takes 63
  const auto ecrire = [&](auto v) {
    const auto r = std::to_chars(tampon, tampon + sizeof tampon, v, std::chars_format::fixed);
    return r.ec == std::errc{} ? std::string(tampon, r.ptr) : std::string();
  };
  s = ecrire(x);
  // The float's shortest digits read through a double may, in rare cases,
  // round to the neighbour float; the double's own digits cannot.
  return lireReelDXF(s) == x ? s : ecrire(static_cast<double>(x));
}

void axe(t_lignes& l, const t_vect3& N) {
  l.insert(l.end(), {"210", reelExact(N.x), "220", reelExact(N.y), "230", reelExact(N.z)});
}

// Unit axis of a circle or an arc; a null or non-finite axis is refused.
t_vect3 axeUnitaire(const t_vect3& axe) {
  t_vect3 n = axe;
  const float longueur = normerVect3(n);
  if (!std::isfinite(longueur) || longueur <= 0.0f) {
    throw std::invalid_argument("A circle or an arc has a null axis");
  }
  return n;
}

// Angle in degrees, in [0, 360), of v in the object axes.
float angleObjetDeg(const t_vect3& v, const t_vect3& Ax, const t_vect3& Ay) {
  const long double a = std::atan2(static_cast<long double>(produitScalaire3d(v, Ay)),
                                   static_cast<long double>(produitScalaire3d(v, Ax)));
  long double deg = a * 180.0L / std::numbers::pi_v<long double>;
  if (deg < 0.0L) deg += 360.0L;
  const float r = static_cast<float>(deg);
  return r >= 360.0f ? 0.0f : r;
}

void ecrireEnteteCourbe(t_lignes& l, bool arc, const std::string& calque, int couleur, const t_vect3& centreObjet,
                        float rayon, const t_vect3& N) {
  l.insert(l.end(), {"  0", arc ? "ARC" : "CIRCLE", "  8", calque, " 62", entierVersChaine(couleur)});
  point(l, " 10", " 20", " 30", centreObjet);
  l.insert(l.end(), {" 40", reel(rayon)});
  axe(l, N);
}

// A circle or an arc as it was read, its values as the file gave them; its
// axis as read too (a reader normalises it): normalised here it would
// change in its last decimal at every save and turn the frame.
void ecrireCourbeLue(t_lignes& l, const t_courbeDxf& c, bool arc, const std::string& calque, int couleur) {
  axeUnitaire(c.extrusion);  // refuses a null axis
  ecrireEnteteCourbe(l, arc, calque, couleur, c.centre, c.rayon, c.extrusion);
  if (arc) l.insert(l.end(), {" 50", reel(c.debut), " 51", reel(c.fin)});
}

// CIRCLE and ARC in object coordinates of their axis.
void ecrireCourbe(t_lignes& l, const t_elementDxf2005& e, const std::string& calque, int couleur) {
  const bool arc = e.fonction() == t_fonction2005::F_ARC2005;
  if (const t_courbeDxf* lue = e.courbeLueIntacte()) {
    ecrireCourbeLue(l, *lue, arc, calque, couleur);
    return;
  }
  const t_vect3 N = axeUnitaire(e.pt4());
  t_vect3 Ax, Ay;
  axesArbitraires(N, Ax, Ay);
  const t_vect3& C = e.pt1();
  const t_vect3 centreObjet{produitScalaire3d(C, Ax), produitScalaire3d(C, Ay), produitScalaire3d(C, N)};
  const t_vect3 rayonDebut = difference3d(C, e.pt2());
  const float rayon = std::hypot(produitScalaire3d(rayonDebut, Ax), produitScalaire3d(rayonDebut, Ay));
  if (!(rayon > 0.0f)) throw std::invalid_argument("A circle or an arc has no radius");
  ecrireEnteteCourbe(l, arc, calque, couleur, centreObjet, rayon, N);
  if (arc) {
    l.insert(l.end(), {" 50", reel(angleObjetDeg(rayonDebut, Ax, Ay)), " 51",
                       reel(angleObjetDeg(difference3d(C, e.pt3()), Ax, Ay))});
  }
}

void ecrirePolyligne(t_lignes& l, const t_elementDxf2005& e, const std::string& calque, int couleur) {
  const t_liste_vect3* sommets = e.listePoint();
  if (!sommets) throw std::invalid_argument("A polyline entity has no vertex list");
  const t_liste_facette* faces = e.liste_facette();
  const bool maillage = faces && faces->Count() > 0;
  l.insert(l.end(), {"  0", "POLYLINE", "  8", calque, "100", maillage ? "AcDbPolyFaceMesh" : "AcDb3dPolyline",
                     " 62", entierVersChaine(couleur), " 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70"});
  if (maillage) {
    l.insert(l.end(), {"    64", " 71", entierVersChaine(sommets->Count()), " 72", entierVersChaine(faces->Count())});
  } else {
    l.push_back("     8");
  }
  for (const t_vect3& p : *sommets) {
    l.insert(l.end(), {"  0", "VERTEX", "  8", calque, "100"});
    if (maillage) {
      l.insert(l.end(), {"AcDbPolyFaceMeshVertex", " 70", "192"});
    } else {
      l.insert(l.end(), {"AcDb3dPolylineVertex", " 70", "32"});
    }
    point(l, " 10", " 20", " 30", p);
  }
  if (maillage) {
    for (const t_facette& f : *faces) {
      l.insert(l.end(), {"  0", "VERTEX", "  8", calque, "100", "AcDbFaceRecord", " 70", "128"});
      const std::int32_t ids[4] = {f.id1, f.id2, f.id3, f.id4};
      const char* codes[4] = {" 71", " 72", " 73", " 74"};
      for (int k = 0; k < 4; ++k) {
        if (ids[k] < 0) continue;
        if (ids[k] >= sommets->Count()) throw std::invalid_argument("A face names a vertex past the polyline's vertices");
        l.insert(l.end(), {codes[k], entierVersChaine(ids[k] + 1)});
      }
      l.insert(l.end(), {" 10", "0", " 20", "0", " 30", "0"});
    }
  }
  l.insert(l.end(), {"  0", "SEQEND"});
}

void ajouterLignes(t_lignes& cible, t_lignes&& source) {
  cible.insert(cible.end(), std::make_move_iterator(source.begin()), std::make_move_iterator(source.end()));
}

// The layer table's rows: name and colour index, names unique ignoring case.
class t_tableCalques {
 public:
  t_tableCalques() {
    for (const auto& [nom, couleur] : {std::pair{"0", 12}, {"1", 10}, {"19", 70}, {"8", 50}, {"11", 20}}) {
      ajouter(nom, couleur);
    }
  }
  void ajouter(const std::string& nom, int couleur) {
    if (cles_.try_emplace(caseFoldedKey(nom), lignes_.size()).second) lignes_.emplace_back(nom, couleur);
  }
  // A layer of the document's own table: its colour wins over a fixed row
  // of the same name, so that the layer opens as the document holds it.
  void ajouterDuDocument(const std::string& nom, int couleur) {
    const auto [it, nouveau] = cles_.try_emplace(caseFoldedKey(nom), lignes_.size());
    if (nouveau) {
      lignes_.emplace_back(nom, couleur);
    } else {
      lignes_[it->second].second = couleur;
    }
  }
  const std::vector<std::pair<std::string, int>>& lignes() const { return lignes_; }
  void ecrire(t_lignes& l) const {
    l.insert(l.end(), {"  0", "TABLE", "  2", "LAYER", " 70", entier6(static_cast<int>(lignes_.size()))});
    for (const auto& [nom, couleur] : lignes_) {
      l.insert(l.end(), {"  0", "LAYER", "  2", nom, " 70", "     0", " 62", entier6(couleur), "  6", "CONTINUOUS"});
    }
    l.insert(l.end(), {"  0", "ENDTAB"});
  }

 private:
  std::vector<std::pair<std::string, int>> lignes_;
  std::unordered_map<std::string, std::size_t> cles_;  // the row of each name
};

// A layer's colour index as a layer accepts it: 1 .. 255, negative for a
// layer switched off; 7 for anything else.
int couleurCalque(int index) {
  const int m = index < 0 ? -index : index;
  return (m >= 1 && m <= 255) ? index : 7;
}

void ecrireTables(t_lignes& l, const t_tableCalques& calques) {
  l.insert(l.end(), {"  0", "SECTION", "  2", "TABLES"});
  l.insert(l.end(), {"  0", "TABLE", "  2", "VPORT", " 70", "     2", "  0", "ENDTAB"});
  l.insert(l.end(), {"  0", "TABLE", "  2", "LTYPE", " 70", "     1", "  0", "LTYPE", "  2", "CONTINUOUS", " 70",
                     "     0", "  3", "Solid line", " 72", "    65", " 73", "     0", " 40", "0.0", "  0", "ENDTAB"});
  calques.ecrire(l);
  for (const char* table : {"STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE"}) {
    const bool un = std::string_view(table) != "VIEW" && std::string_view(table) != "UCS";
    l.insert(l.end(), {"  0", "TABLE", "  2", table, " 70", un ? "     1" : "     0", "  0", "ENDTAB"});
  }
  l.insert(l.end(), {"  0", "ENDSEC"});
}

// The block definitions written to the BLOCKS section (every one but the
// default block) with their names, unique ignoring case.
struct t_blocEcrit {
  const t_instanceBloc* detenteur;
  std::string nom;
};

// The model and paper space containers of a read file ("*Model_Space",
// "*Paper_Space", "*Paper_Space0", ...) are layouts, not blocks to place:
// written as blocks they would be inserted into the drawing.
bool estEspaceDeMiseEnPage(std::string_view nom) {
  nom = trimmer(nom);
  for (const std::string_view espace : {"*Model_Space", "*Paper_Space"}) {
    if (nom.size() >= espace.size() && texteEgalSansCasse(nom.substr(0, espace.size()), espace)) return true;
  }
  return false;
}

// The code page of the file: the first ANSI page that holds every
// character the document writes, Windows-1252 first; Windows-1252 when
// none does (the characters it lacks are then escaped).
struct t_pageDxf {
  const char* dxf;    // the $DWGCODEPAGE value
  const char* iconv;  // its name for iconv
};
constexpr t_pageDxf kPages[] = {
    {"ANSI_1252", "WINDOWS-1252"}, {"ANSI_1250", "CP1250"}, {"ANSI_1251", "CP1251"}, {"ANSI_1253", "CP1253"},
    {"ANSI_1254", "CP1254"},       {"ANSI_1255", "CP1255"}, {"ANSI_1256", "CP1256"}, {"ANSI_1257", "CP1257"},
    {"ANSI_1258", "CP1258"},       {"ANSI_874", "CP874"},   {"ANSI_936", "CP936"},   {"ANSI_950", "CP950"},
    {"ANSI_949", "CP949"},         {"ANSI_932", "CP932"},
};

bool pageContient(const t_pageDxf& page, std::string_view utf8) {
  bool manque = false;
  utf8ToCodepage(utf8, page.iconv, [&](char32_t) {
    manque = true;
    return std::string();
  });
  return !manque;
}

// Gathers each character outside ASCII once.
class t_caracteres {
 public:
  void ajouter(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
      std::size_t n = 1;
      const auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0xF0) n = 4;
      else if (c >= 0xE0) n = 3;
      else if (c >= 0xC0) n = 2;
      n = std::min(n, s.size() - i);
      if (c >= 0x80 && vus_.insert(std::string(s.substr(i, n))).second) texte_ += s.substr(i, n);
      i += n;
    }
  }
  const std::string& texte() const { return texte_; }
  // The first page that holds them all, or null.
  const t_pageDxf* premierePage() const {
    if (texte_.empty()) return &kPages[0];
    for (const t_pageDxf& p : kPages) {
      if (pageContient(p, texte_)) return &p;
    }
    return nullptr;
  }

 private:
  std::set<std::string> vus_;
  std::string texte_;
};

// The first page that holds every character written; else the first that
// holds every character but those of block names, which then lose the
// letters it lacks: the file read back holds what that page holds and names
// it again. Windows-1252 when none does.
const t_pageDxf& pageDuFichier(const t_caracteres& echappables, const t_caracteres& nomsDeBlocs) {
  t_caracteres tout = echappables;
  tout.ajouter(nomsDeBlocs.texte());
  if (const t_pageDxf* p = tout.premierePage()) return *p;
  if (const t_pageDxf* p = echappables.premierePage()) return *p;
  return kPages[0];
}

// The characters of the entities as written (a text only for TEXT).
void ajouterCaracteresEntites(t_caracteres& c, const t_blocDxf2005& bloc) {
  for (int i = 0; i < bloc.Count(); ++i) {
    const t_elementDxf2005& e = bloc.GET_element(i);
    c.ajouter(nomCalque(e.layer()));
    if (e.fonction() == t_fonction2005::F_TEXT2005) c.ajouter(surUneLigne(e.Text()));
  }
}

// A block name keeps only what the page holds: a block name escaped would
// not be taken as a name by some readers (ezdxf).
std::string nomBloc(std::string_view nom, const t_pageDxf& page) { return nomTableDxf(nom, "BLOC", page.iconv); }

// The holders whose block definition the file writes.
std::vector<const t_instanceBloc*> detenteursEcrits(const t_listeInstanceBloc& listeBloc) {
  std::vector<const t_instanceBloc*> detenteurs;
  for (int i = 1; i < listeBloc.Count(); ++i) {
    const t_instanceBloc& detenteur = listeBloc.GET_element(i);
    if (detenteur.bloc() && !estEspaceDeMiseEnPage(detenteur.bloc()->identificateur())) detenteurs.push_back(&detenteur);
  }
  return detenteurs;
}

std::vector<t_blocEcrit> blocsAEcrire(const std::vector<const t_instanceBloc*>& detenteurs, const t_pageDxf& page) {
  std::vector<t_blocEcrit> blocs;
  t_nomsUniquesDxf pris = t_nomsUniquesDxf::pourBlocs({"DEFAULT_BLOC"});
  for (const t_instanceBloc* detenteur : detenteurs) {
    blocs.push_back({detenteur, pris.unique(nomBloc(detenteur->bloc()->identificateur(), page))});
  }
  return blocs;
}

// The inserts, or, when none places a block written here (the drawing has
// none, or only inserts of blocks it lacks), every block definition at its
// holder's placement: a block nothing places would not be drawn, and the
// drawing read back would place them so.
std::vector<const t_instanceBloc*> instancesEcrites(const t_listeInstanceBloc& instances,
                                                   const std::vector<const t_instanceBloc*>& detenteurs) {
  std::set<const t_blocDxf2005*> ecrits;
  for (const t_instanceBloc* d : detenteurs) ecrits.insert(d->bloc());
  std::vector<const t_instanceBloc*> inserts;
  for (int i = 0; i < instances.Count(); ++i) {
    if (ecrits.count(instances.GET_element(i).bloc()) > 0) inserts.push_back(&instances.GET_element(i));
  }
  return inserts.empty() ? detenteurs : inserts;
}

// The extent of what the file draws: the default block's entities, and
// each written insert's block where the insert places it (the corners of
// the block's box placed: the box of a turned block holds the block), so
// that the header states what the drawing read back gives.
t_etendueDxf etendueEcrite(const t_listeInstanceBloc& listeBloc, const t_listeInstanceBloc& instances) {
  t_etendueDxf e;
  const auto inclure = [&e](const t_vect3& p) { e.inclure(p.x, p.y, p.z); };
  t_vect3 a, b;
  if (listeBloc.Count() > 0 && listeBloc.GET_element(0).GetRange(a, b)) {
    inclure(a);
    inclure(b);
  }
  for (const t_instanceBloc* inst : instancesEcrites(instances, detenteursEcrits(listeBloc))) {
    if (!inst->GetRange(a, b)) continue;
    for (const t_vect3& coin : {a, b, t_vect3{a.x, b.y, a.z}, t_vect3{b.x, a.y, a.z}, t_vect3{a.x, a.y, b.z},
                                t_vect3{a.x, b.y, b.z}, t_vect3{b.x, a.y, b.z}, t_vect3{b.x, b.y, a.z}}) {
      inclure(transformerPointBloc3d(coin, inst->bloc()->basePoint(), inst->translation(), inst->rotation(),
                                     inst->echelle(), inst->SymX(), inst->SymY()));
    }
  }
  return e;
}

// The header's sixteen extent lines.
t_lignes lignesEtendue(const t_listeInstanceBloc& listeBloc, const t_listeInstanceBloc& instances) {
  const t_etendueDxf e = etendueDxfLisible(etendueEcrite(listeBloc, instances));
  const auto coin = [](const std::array<double, 3>& c) {
    return t_vect3{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
  };
  t_lignes l{"  9", "$EXTMIN"};
  point(l, " 10", " 20", " 30", coin(e.min));
  l.insert(l.end(), {"  9", "$EXTMAX"});
  point(l, " 10", " 20", " 30", coin(e.max));
  return l;
}

// The file's bytes: CR LF line ends, in the code page the header names,
// else Windows-1252.
std::string octetsFichier(const t_lignes& lignes) {
  std::string texte;
  for (const std::string& ligne : lignes) {
    texte += ligne;
    texte += "\r\n";
  }
  const char* page = kPages[0].iconv;
  for (std::size_t i = 0; i + 3 < lignes.size() && lignes[i + 1] != "ENDSEC"; ++i) {
    if (lignes[i] != "  9" || lignes[i + 1] != "$DWGCODEPAGE") continue;
    for (const t_pageDxf& p : kPages) {
      if (lignes[i + 3] == p.dxf) page = p.iconv;
    }
  }
  return utf8ToCodepage(texte, page, echappementDxf);
}

// The written name of each block definition.
std::unordered_map<const t_blocDxf2005*, const std::string*> nomsDesBlocs(const std::vector<t_blocEcrit>& blocs) {
  std::unordered_map<const t_blocDxf2005*, const std::string*> noms;
  for (const auto& b : blocs) noms.emplace(b.detenteur->bloc(), &b.nom);
  return noms;
}

// DXF places a block point P at I + R(S(P - base)); the model at
// B + T + R(S(P - B)): the insertion point is the base point plus the
// translation.
void ecrireInsert(t_lignes& l, const t_instanceBloc& inst, const std::string& nomBloc) {
  const t_vect3 insertion = somme3d(inst.bloc()->basePoint(), inst.translation());
  l.insert(l.end(), {"  0", "INSERT", "  8", nomCalque(inst.layer()), "  2", nomBloc});
  point(l, " 10", " 20", " 30", insertion);
  point(l, " 41", " 42", " 43", inst.echelle());
  l.insert(l.end(), {" 50", reel(inst.rotation().x)});
}

void entitesDuBloc(t_lignes& l, const t_blocDxf2005& bloc) {
  for (int i = 0; i < bloc.Count(); ++i) bloc.GET_element(i).SaveToDXFStringList(l);
}

void calquesDuBloc(t_tableCalques& calques, const t_blocDxf2005& bloc) {
  for (int i = 0; i < bloc.Count(); ++i) calques.ajouter(nomCalque(bloc.GET_element(i).layer()), 7);
}

}  // namespace

void t_elementDxf2005::SaveToDXFStringList(std::vector<std::string>& p_stringList) const {
  const std::string calque = nomCalque(f_layer);
  const int couleur = f_colorIndex != 0 ? f_colorIndex : indexCouleurDXF(false, f_color);
  t_lignes l;
  switch (f_fonction) {
    case t_fonction2005::F_LINE2005:
      l.insert(l.end(), {"  0", "LINE", "  8", calque, " 62", entierVersChaine(couleur)});
      point(l, " 10", " 20", " 30", f_pt1);
      point(l, " 11", " 21", " 31", f_pt2);
      break;
    case t_fonction2005::F_POINT2005:
      l.insert(l.end(), {"  0", "POINT", "  8", calque, " 62", entierVersChaine(couleur)});
      point(l, " 10", " 20", " 30", f_pt1);
      break;
    case t_fonction2005::F_TEXT2005:
      l.insert(l.end(), {"  0", "TEXT", "  8", calque, " 62", entierVersChaine(couleur)});
      point(l, " 10", " 20", " 30", f_pt1);
      l.insert(l.end(), {" 40", reel(f_textHeight), " 50", reel(f_textRot), "  1", surUneLigne(f_text)});
      break;
    case t_fonction2005::F_POLYLINE2005:
      ecrirePolyligne(l, *this, calque, couleur);
      break;
    case t_fonction2005::F_CIRCLE2005:
    case t_fonction2005::F_ARC2005:
      ecrireCourbe(l, *this, calque, couleur);
      break;
  }
  ajouterLignes(p_stringList, std::move(l));
}

void t_fichierDxf2005::SaveToDXFStringList(std::vector<std::string>& p_stringList) const {
  t_lignes l;
  l.insert(l.end(), {"  0", "SECTION", "  2", "HEADER"});
  const std::size_t apresEntete = l.size();
  const t_lignes etendue = lignesEtendue(f_listeBloc, f_listeInstanceBloc);
  l.insert(l.end(), etendue.begin(), etendue.end());
  const std::vector<const t_instanceBloc*> detenteurs = detenteursEcrits(f_listeBloc);
  const std::vector<const t_instanceBloc*> inserts = instancesEcrites(f_listeInstanceBloc, detenteurs);

  t_tableCalques calques;
  for (std::size_t i = 0; i < f_liste_Layers.size(); ++i) {
    const int couleur = i < static_cast<std::size_t>(f_listeColor.Count()) ? f_listeColor[static_cast<int>(i)] : 7;
    calques.ajouterDuDocument(nomCalque(f_liste_Layers[i]), couleurCalque(couleur));
  }
  const t_blocDxf2005* defaut = f_listeBloc.Count() > 0 ? f_listeBloc.GET_element(0).bloc() : nullptr;
  if (defaut) calquesDuBloc(calques, *defaut);
  for (const t_instanceBloc* d : detenteurs) {
    calques.ajouter(nomCalque(d->bloc()->layer()), 7);
    calquesDuBloc(calques, *d->bloc());
  }
  for (const t_instanceBloc* inst : inserts) calques.ajouter(nomCalque(inst->layer()), 7);

  // Only what the file writes chooses its page.
  t_caracteres echappables, nomsDeBlocs;
  for (const auto& [nom, couleur] : calques.lignes()) echappables.ajouter(nom);
  if (defaut) ajouterCaracteresEntites(echappables, *defaut);
  for (const t_instanceBloc* d : detenteurs) {
    ajouterCaracteresEntites(echappables, *d->bloc());
    nomsDeBlocs.ajouter(d->bloc()->identificateur());
  }
  const t_pageDxf& page = pageDuFichier(echappables, nomsDeBlocs);
  const std::vector<std::string> version = versionEtPageDxf(page.dxf);
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(apresEntete), version.begin(), version.end());
  const std::size_t debutEtendue = apresEntete + version.size();
  l.insert(l.end(), {"  0", "ENDSEC"});

  const std::vector<t_blocEcrit> blocs = blocsAEcrire(detenteurs, page);
  const auto noms = nomsDesBlocs(blocs);
  ecrireTables(l, calques);

  if (!blocs.empty()) {
    l.insert(l.end(), {"  0", "SECTION", "  2", "BLOCKS"});
    for (const auto& b : blocs) {
      const t_blocDxf2005& bloc = *b.detenteur->bloc();
      const std::string calque = nomCalque(bloc.layer());
      l.insert(l.end(), {"  0", "BLOCK", "  8", calque, "  2", b.nom, " 70", "     0"});
      point(l, " 10", " 20", " 30", bloc.basePoint());
      l.insert(l.end(), {"  3", b.nom});
      entitesDuBloc(l, bloc);
      l.insert(l.end(), {"  0", "ENDBLK", "  8", calque});
    }
    l.insert(l.end(), {"  0", "ENDSEC"});
  }

  l.insert(l.end(), {"  0", "SECTION", "  2", "ENTITIES"});
  if (defaut) entitesDuBloc(l, *defaut);
  for (const t_instanceBloc* inst : inserts) ecrireInsert(l, *inst, *noms.at(inst->bloc()));
  l.insert(l.end(), {"  0", "ENDSEC", "  0", "EOF"});
  // The extents of the drawing the file reads back as: a circle's axis, a
  // placement or a base point written rounded moves the points read by a
  // rounding step, and the file saved again would state other extents.
  t_fichierDxf2005 relu;
  if (relu.LireDXFFromOctets(octetsFichier(l))) {
    const t_lignes etendueRelue = lignesEtendue(relu.f_listeBloc, relu.f_listeInstanceBloc);
    std::copy(etendueRelue.begin(), etendueRelue.end(), l.begin() + static_cast<std::ptrdiff_t>(debutEtendue));
  }
  ajouterLignes(p_stringList, std::move(l));
}

void t_fichierDxf2005::SaveToDXFFile(const std::filesystem::path& p_filename) const {
  t_lignes lignes;
  SaveToDXFStringList(lignes);
  saveFileSafely(p_filename, octetsFichier(lignes));
}
