// Reader of ASCII DXF files into t_fichierDxf2005.
//
// Three layers: the text split into lines and read as (group code, value)
// pairs (LireCouple); the readers of one table or entity, which consume the
// pairs of their record and step back over the code-0 pair that ends it; the
// main loop, which follows sections, block definitions and inserts and adds
// what it reads to the document. Every turn of every loop leaves the line
// index at least one pair further on (a reader steps back only over the
// pair that ended its own record), so no loop outlasts the text.
//
// Data that makes the text unreadable (a number that does not read, a text
// cut short, a face pointing past its mesh) throws ErreurLectureDxf inside;
// LireDXFFromStream turns it into a failed result and removes what the read
// had added, so the document is left as it was.

#include "geometry/qb_dxf2005.h"

#include "geometry/TextTools.h"
#include "geometry/Transform44.h"
#include "geometry/VectorMath.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>

namespace {

using Lignes = std::vector<std::string>;

// Bulges smaller than this draw a straight segment.
constexpr float kBulgeNul = 1e-8f;

// DXF flags of POLYLINE (70) and LWPOLYLINE (70).
constexpr int kFlagFerme = 1;
constexpr int kFlag3d = 8;
constexpr int kFlagMaillage = 16;
constexpr int kFlagPolyface = 64;
// Flag of a VERTEX that is a face record.
constexpr int kVertexFacette = 128;

struct Couple {
  int code = -1;
  std::string valeur;
};

// The whole text as a 32-bit integer (an optional "+" or "-" first).
std::optional<std::int32_t> entier(std::string_view s) {
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  std::int32_t v = 0;
  const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return v;
}

// A group code line: leading blanks allowed; -1 when it is no integer.
int codeDeGroupe(std::string_view ligne) {
  const std::size_t debut = ligne.find_first_not_of(' ');
  return debut == std::string_view::npos ? -1 : entier(ligne.substr(debut)).value_or(-1);
}

bool motCle(std::string_view valeur, std::string_view mot) { return texteEgalSansCasse(valeur, mot); }

// A value quoted in a message, cut short when long.
std::string cite(std::string_view valeur) {
  constexpr std::size_t kMax = 40;
  return "'" + std::string(valeur.substr(0, kMax)) + (valeur.size() > kMax ? "...'" : "'");
}

// The pair that ends at line `i` (the index just after it) as a number.
float nombre(const Couple& c, int i) {
  const auto v = lireReelDXF(c.valeur);
  if (!v) throw ErreurLectureDxf(i, c.code, cite(c.valeur) + " is not a number");
  return *v;
}

// The next pair; the caller has checked that a line remains.
Couple suivant(const Lignes& l, int& i) {
  Couple c;
  t_fichierDxf2005::LireCouple(l, i, c.valeur, c.code);
  return c;
}

int nombreLignes(const Lignes& l) { return static_cast<int>(l.size()); }

[[noreturn]] void finDansRecord(const Lignes& l, std::string_view dans) {
  throw ErreurLectureDxf(nombreLignes(l), -1, "the file ends inside " + std::string(dans));
}

// Reads the pairs of one entity up to the code-0 pair (or a pair whose code
// is no integer) that ends it, handing every other pair to `lire`, then
// steps back so that the main loop reads that pair again.
template <class Lire>
void lireEntite(const Lignes& l, int& i, std::string_view nom, Lire&& lire) {
  while (i < nombreLignes(l)) {
    const Couple c = suivant(l, i);
    if (c.code == 0 || c.code == -1) {
      i -= 2;
      return;
    }
    lire(c);
  }
  finDansRecord(l, "the " + std::string(nom) + " entity");
}

// Sets x, y or z of p for the group codes base, base + 10, base + 20.
bool coordonnee(const Couple& c, int i, int base, t_vect3& p) {
  if (c.code != base && c.code != base + 10 && c.code != base + 20) return false;
  p[(c.code - base) / 10] = nombre(c, i);
  return true;
}

// Layer (8, the last one) and colour index (62, the first one that is an
// integer; others are passed over) of an entity.
struct Commun {
  std::string layer;
  int couleur = 256;  // by layer, as the format means an entity without 62
  bool couleurLue = false;

  bool lire(const Couple& c) {
    if (c.code == 8) {
      layer = c.valeur;
      return true;
    }
    if (c.code != 62) return false;
    const auto v = entier(trimmer(c.valeur));
    if (v && !couleurLue) {
      couleur = *v;
      couleurLue = true;
    }
    return true;
  }
  void remplir(int& p_colorIndex, t_elementDxf2005& e, t_fonction2005 kind) const {
    p_colorIndex = couleur;
    e.Setlayer(layer);
    e.Setfonction(kind);
  }
};

// Extrusion direction (210, 220, 230) of an entity, (0, 0, 1) by default.
struct Extrusion {
  t_vect3 N{0.0f, 0.0f, 1.0f};
  bool lue = false;

  bool lire(const Couple& c, int i) {
    if (!coordonnee(c, i, 210, N)) return false;
    lue = true;
    return true;
  }
  // The object-to-world matrix of the arbitrary axis algorithm. The
  // direction is normalised, so that a writer's rounding cannot scale the
  // geometry; a null direction places nothing and is refused.
  t_mat44 matrice(int debut, std::string_view nom) const {
    t_vect3 n = N;
    const float longueur = normerVect3(n);
    if (!(longueur > 0.0f) || !std::isfinite(longueur)) {
      throw ErreurLectureDxf(debut, 210, "the " + std::string(nom) + " entity has a null extrusion direction");
    }
    t_vect3 ax, ay;
    axesArbitraires(n, ax, ay);
    return matriceRepere(t_vect3{}, ax, ay, n);
  }
};

// Appends `point` to `points` after the bulge arc from the last point, when
// the bulge is not zero; the arc's first point is the last point itself.
void ajouterApresBulge(t_liste_vect3& points, const t_vect3& point, const t_vect3& N, float bulge) {
  if (points.Count() == 0 || std::fabs(bulge) < kBulgeNul) {
    points.ajouter(point);
    return;
  }
  const auto arc = creerArcBulge3d(points.dernier(), point, N, bulge);
  for (int k = 1; k < arc->Count(); ++k) points.ajouter((*arc)[k]);
}

// The closing segment (or bulge arc) of a closed polyline, back to its
// first point, unless the last vertex is already there.
void fermer(t_liste_vect3& points, const t_vect3& premier, const t_vect3& dernierSommet, const t_vect3& N,
            float bulge) {
  if (points.Count() < 2 || dernierSommet == premier) return;
  ajouterApresBulge(points, premier, N, bulge);
}

// CIRCLE and ARC share their groups.
struct Cercle {
  Commun commun;
  Extrusion extrusion;
  t_vect3 centre;
  float rayon = 0.0f;
  float debut = 0.0f;  // degrees
  float fin = 0.0f;

  void lire(const Lignes& l, int& i, std::string_view nom) {
    lireEntite(l, i, nom, [&](const Couple& c) {
      if (commun.lire(c) || extrusion.lire(c, i) || coordonnee(c, i, 10, centre)) return;
      if (c.code == 40) rayon = nombre(c, i);
      if (c.code == 50) debut = nombre(c, i);
      if (c.code == 51) fin = nombre(c, i);
    });
  }
  // The world point at `angle` (degrees) on the circle.
  t_vect3 point(const t_mat44& M, float angleDeg) const {
    const float a = angleDeg * std::numbers::pi_v<float> / 180.0f;
    return transformerPoint3d(M, t_vect3{centre.x + rayon * std::cos(a), centre.y + rayon * std::sin(a), centre.z});
  }
};

// ---- Layer table

void ajouterLayer(std::vector<std::string>& layers, t_liste_indice& couleurs, const std::string& nom, int couleur) {
  layers.push_back(nom);
  couleurs.ajouter(couleur);
}

// The pairs of a TABLE up to its ENDTAB; a LAYER table appends its entries.
// A table left open ends at the ENDSEC or EOF that follows, so that it cannot
// swallow the rest of the file.
void lireTable(const Lignes& l, int& i, std::vector<std::string>& layers, t_liste_indice& couleurs) {
  bool nomLu = false;
  bool estLayer = false;
  bool entree = false;
  std::string nom;
  int couleur = -1;  // an entry without 62 keeps the previous entry's colour
  bool fin = false;
  while (!fin && i < nombreLignes(l)) {
    const Couple c = suivant(l, i);
    if (c.code == -1 ||
        (c.code == 0 && (motCle(c.valeur, "ENDTAB") || motCle(c.valeur, "ENDSEC") || motCle(c.valeur, "EOF")))) {
      i -= 2;
      fin = true;
    }
    if (!nomLu && c.code == 2) {
      nomLu = true;
      estLayer = trimmer(c.valeur) == "LAYER";
    } else if (estLayer && c.code == 0 && motCle(trimmer(c.valeur), "LAYER")) {
      if (entree) ajouterLayer(layers, couleurs, nom, couleur);
      entree = true;
    } else if (estLayer && c.code == 2) {
      nom = std::string(trimmer(c.valeur));
    } else if (estLayer && c.code == 62) {
      if (const auto v = entier(trimmer(c.valeur))) couleur = *v;
    }
  }
  if (!fin) finDansRecord(l, "a TABLE");
  if (entree) ajouterLayer(layers, couleurs, nom, couleur);
}

// ---- Main loop

enum class Section { Aucune, Header, Classes, Tables, Blocks, Entities, Objects, Thumbnail };

std::optional<Section> sectionNommee(std::string_view nom) {
  static constexpr std::pair<std::string_view, Section> kSections[] = {
      {"HEADER", Section::Header},     {"CLASSES", Section::Classes},   {"TABLES", Section::Tables},
      {"BLOCKS", Section::Blocks},     {"ENTITIES", Section::Entities}, {"OBJECTS", Section::Objects},
      {"THUMBNAILIMAGE", Section::Thumbnail},
  };
  for (const auto& [mot, section] : kSections) {
    if (motCle(nom, mot)) return section;
  }
  return std::nullopt;
}

using LecteurEntite = void (*)(const Lignes&, int&, int&, t_elementDxf2005&);

LecteurEntite lecteurEntite(std::string_view mot) {
  static constexpr std::pair<std::string_view, LecteurEntite> kLecteurs[] = {
      {"LWPOLYLINE", &t_fichierDxf2005::LireLWPolyline}, {"POLYLINE", &t_fichierDxf2005::LirePolyline},
      {"3DFACE", &t_fichierDxf2005::Lire3DFace},         {"LINE", &t_fichierDxf2005::LireLine},
      {"CIRCLE", &t_fichierDxf2005::LireCircle},         {"ARC", &t_fichierDxf2005::LireArc},
      {"TEXT", &t_fichierDxf2005::LireText},             {"POINT", &t_fichierDxf2005::LirePoint},
  };
  for (const auto& [nom, lecteur] : kLecteurs) {
    if (motCle(mot, nom)) return lecteur;
  }
  return nullptr;
}

class LectureDxf {
 public:
  LectureDxf(t_fichierDxf2005& doc, const Lignes& lignes)
      : doc_(doc), l_(lignes), n_(static_cast<int>(lignes.size())), defaut_(doc.listeBloc().GET_element(0).bloc()) {}

  // Reads up to the EOF marker; throws ErreurLectureDxf when there is none.
  void lire() {
    bloc_ = defaut_;
    while (i_ < n_) {
      Couple c;
      t_fichierDxf2005::LireCouple(l_, i_, c.valeur, c.code);
      if (c.code == -1) continue;
      if (c.code == 0) {
        instance_ = nullptr;
        contexte_ = c.valeur;
        if (motCle(c.valeur, "EOF")) return;
      }
      appliquer(c);
    }
    throw ErreurLectureDxf(n_, -1, "the file ends without its EOF marker");
  }

 private:
  void appliquer(const Couple& c) {
    if (c.code == 0 && motCle(c.valeur, "SECTION")) return ouvrirSection();
    if (c.code == 0 && motCle(c.valeur, "ENDSEC")) {
      section_ = Section::Aucune;
      return;
    }
    if (c.code == 0 && section_ == Section::Tables && motCle(c.valeur, "TABLE")) return doc_.LireTable(l_, i_);
    if (c.code == 0 && section_ == Section::Blocks && motCle(c.valeur, "BLOCK")) return ouvrirBloc();
    if (section_ == Section::Blocks && bloc_ != defaut_ && motCle(contexte_, "BLOCK")) return lireEnTeteBloc(c);
    if (c.code == 0 && section_ == Section::Blocks && motCle(c.valeur, "ENDBLK")) {
      bloc_ = defaut_;
      return;
    }
    if (c.code == 0 && section_ == Section::Entities && motCle(c.valeur, "INSERT")) return ouvrirInsert();
    if (section_ == Section::Entities && instance_ != nullptr && motCle(contexte_, "INSERT")) return lireInsert(c);
    if (c.code == 0) {
      if (const LecteurEntite lecteur = lecteurEntite(c.valeur)) lireEntiteDans(lecteur);
    }
  }

  void ouvrirSection() {
    if (i_ >= n_) return;
    Couple nom;
    t_fichierDxf2005::LireCouple(l_, i_, nom.valeur, nom.code);
    if (nom.code == 0) {
      i_ -= 2;  // a record already: the main loop takes it
    } else if (nom.code == 2) {
      if (const auto s = sectionNommee(nom.valeur)) section_ = *s;
    }
  }

  void ouvrirBloc() {
    auto holder = std::make_unique<t_instanceBloc>(true);
    holder->SetblocOriginal(std::make_unique<t_blocDxf2005>());
    bloc_ = holder->bloc();
    doc_.listeBloc().Ajouter(std::move(holder));
  }

  void lireEnTeteBloc(const Couple& c) {
    if (c.code == 2 || c.code == 3) {
      bloc_->Setidentificateur(c.valeur);
    } else if (c.code == 8) {
      bloc_->Setlayer(c.valeur);
    } else {
      t_vect3 base = bloc_->basePoint();
      if (coordonnee(c, i_, 10, base)) bloc_->SetbasePoint(base);
    }
  }

  void ouvrirInsert() {
    auto insert = std::make_unique<t_instanceBloc>(false);
    instance_ = insert.get();
    insertion_ = t_vect3{};
    doc_.listeInstanceBloc().Ajouter(std::move(insert));
  }

  // DXF puts the block's base point at the insertion point; the model puts
  // it at base point + translation.
  void placerInsert() {
    const t_blocDxf2005* bloc = instance_->bloc();
    instance_->Settranslation(difference3d(bloc != nullptr ? bloc->basePoint() : t_vect3{}, insertion_));
  }

  void lireInsert(const Couple& c) {
    t_vect3 v;
    switch (c.code) {
      case 2:
        instance_->Setbloc(doc_.listeBloc().FindBloc(c.valeur));
        placerInsert();
        return;
      case 8:
        instance_->Setlayer(c.valeur);
        return;
      case 10:
      case 20:
      case 30:
        coordonnee(c, i_, 10, insertion_);
        placerInsert();
        return;
      case 41:
      case 42:
      case 43:
        v = instance_->echelle();
        v[c.code - 41] = nombre(c, i_);
        instance_->Setechelle(v);
        return;
      case 50:
        v = instance_->rotation();
        v.x = nombre(c, i_);
        instance_->Setrotation(v);
        return;
      default:
        return;
    }
  }

  void lireEntiteDans(LecteurEntite lecteur) {
    auto e = std::make_unique<t_elementDxf2005>();
    int couleur = 0;
    lecteur(l_, i_, couleur, *e);
    doc_.SetCoulElementDXF(couleur, *e);
    bloc_->ajouter(std::move(e));
  }

  t_fichierDxf2005& doc_;
  const Lignes& l_;
  const int n_;
  int i_ = 0;
  std::string contexte_;
  Section section_ = Section::Aucune;
  t_blocDxf2005* const defaut_;
  t_blocDxf2005* bloc_ = nullptr;         // the block receiving entities
  t_instanceBloc* instance_ = nullptr;    // the INSERT being read
  t_vect3 insertion_;                     // its insertion point
};

// The whole stream from its start (from where it stands when it cannot
// seek); nullopt when it cannot be read.
std::optional<std::string> lireTout(std::istream& in) {
  in.clear();
  in.seekg(0, std::ios::beg);
  if (in.fail()) in.clear();
  std::string octets{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return octets;
}

t_resultatLectureDxf echec(int ligne, int code, std::string description) {
  t_resultatLectureDxf r;
  r.ok = false;
  r.ligne = ligne;
  r.code = code;
  r.description = std::move(description);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------

ErreurLectureDxf::ErreurLectureDxf(int p_ligne, int p_code, const std::string& p_description)
    : std::runtime_error("DXF line " + std::to_string(p_ligne) +
                         (p_code >= 0 ? ", group " + std::to_string(p_code) : std::string()) + ": " + p_description),
      f_ligne(p_ligne),
      f_code(p_code) {}

std::optional<float> lireReelDXF(std::string_view p_valeur) {
  int err = 0;
  const double v = chaineVersReel(p_valeur, err, 0.0);
  if (err != 0 || !(std::fabs(v) <= std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(v);
}

bool t_fichierDxf2005::LireCouple(const std::vector<std::string>& p_lignes, int& p_indice, std::string& p_valeur,
                                  int& p_code) {
  if (p_indice < 0) throw std::out_of_range("negative line index");
  const auto n = static_cast<std::size_t>(p_lignes.size());
  if (static_cast<std::size_t>(p_indice) >= n) {
    p_code = -1;
    p_valeur.clear();
    if (p_indice < INT_MAX) ++p_indice;
    return false;
  }
  p_code = codeDeGroupe(p_lignes[static_cast<std::size_t>(p_indice)]);
  ++p_indice;
  if (static_cast<std::size_t>(p_indice) >= n) {
    throw ErreurLectureDxf(p_indice, p_code, "the file ends after a group code, without its value");
  }
  p_valeur = p_lignes[static_cast<std::size_t>(p_indice)];
  ++p_indice;
  return true;
}

void t_fichierDxf2005::LireTable(const std::vector<std::string>& p_lignes, int& p_indice) {
  lireTable(p_lignes, p_indice, f_liste_Layers, f_listeColor);
}

void t_fichierDxf2005::SetCoulElementDXF(int p_colorIndex, t_elementDxf2005& p_element) const {
  bool parLayer = false;
  t_coulRGB couleur;
  couleurDXFVersRGB(p_colorIndex, parLayer, couleur);
  if (parLayer) {
    couleur = t_coulRGB{};  // a layer missing from the table leaves the entity black
    // The table's names are trimmed: so is the entity's for the look-up.
    const std::string_view layer = trimmer(p_element.layer());
    for (std::size_t k = 0; k < f_liste_Layers.size(); ++k) {
      if (!texteEgalSansCasse(f_liste_Layers[k], layer)) continue;
      bool encoreParLayer = false;
      couleurDXFVersRGB(f_listeColor[static_cast<int>(k)], encoreParLayer, couleur);
      if (encoreParLayer) couleur = t_coulRGB{};
      break;
    }
  }
  p_element.SetColor(couleur);
}

void t_fichierDxf2005::LireLine(const std::vector<std::string>& p_lignes, int& p_indice, int& p_colorIndex,
                                t_elementDxf2005& p_element) {
  Commun commun;
  t_vect3 debut, fin;
  lireEntite(p_lignes, p_indice, "LINE", [&](const Couple& c) {
    if (!commun.lire(c) && !coordonnee(c, p_indice, 10, debut)) coordonnee(c, p_indice, 11, fin);
  });
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_LINE2005);
  p_element.Setpt1(debut);
  p_element.Setpt2(fin);
}

void t_fichierDxf2005::LirePoint(const std::vector<std::string>& p_lignes, int& p_indice, int& p_colorIndex,
                                 t_elementDxf2005& p_element) {
  Commun commun;
  t_vect3 point;
  lireEntite(p_lignes, p_indice, "POINT", [&](const Couple& c) {
    if (!commun.lire(c)) coordonnee(c, p_indice, 10, point);
  });
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_POINT2005);
  p_element.Setpt1(point);
}

void t_fichierDxf2005::LireText(const std::vector<std::string>& p_lignes, int& p_indice, int& p_colorIndex,
                                t_elementDxf2005& p_element) {
  Commun commun;
  t_vect3 point;
  float hauteur = 0.01f;
  float rotation = 0.0f;
  std::string texte;
  lireEntite(p_lignes, p_indice, "TEXT", [&](const Couple& c) {
    if (commun.lire(c) || coordonnee(c, p_indice, 10, point)) return;
    if (c.code == 40) hauteur = nombre(c, p_indice);
    if (c.code == 50) rotation = nombre(c, p_indice);
    if (c.code == 1) texte = c.valeur;
  });
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_TEXT2005);
  p_element.Setpt1(point);
  p_element.SetTextHeight(hauteur);
  p_element.SetTextRot(rotation);
  p_element.SetText(std::move(texte));
}

void t_fichierDxf2005::LireCircle(const std::vector<std::string>& p_lignes, int& p_indice, int& p_colorIndex,
                                  t_elementDxf2005& p_element) {
  const int debut = p_indice;
  Cercle cercle;
  cercle.lire(p_lignes, p_indice, "CIRCLE");
  const t_mat44 M = cercle.extrusion.matrice(debut, "CIRCLE");
  cercle.commun.remplir(p_colorIndex, p_element, t_fonction2005::F_CIRCLE2005);
  p_element.Setpt1(transformerPoint3d(M, cercle.centre));
  p_element.Setpt2(cercle.point(M, 0.0f));
  p_element.Setpt3(p_element.pt2());
  p_element.Setpt4(cercle.extrusion.N);
}

void t_fichierDxf2005::LireArc(const std::vector<std::string>& p_lignes, int& p_indice, int& p_colorIndex,
                               t_elementDxf2005& p_element) {
  const int debut = p_indice;
  Cercle cercle;
  cercle.lire(p_lignes, p_indice, "ARC");
  const t_mat44 M = cercle.extrusion.matrice(debut, "ARC");
  cercle.commun.remplir(p_colorIndex, p_element, t_fonction2005::F_ARC2005);
  p_element.Setpt1(transformerPoint3d(M, cercle.centre));
  p_element.Setpt2(cercle.point(M, cercle.debut));
  p_element.Setpt3(cercle.point(M, cercle.fin));
  p_element.Setpt4(cercle.extrusion.N);
}

void t_fichierDxf2005::LireLWPolyline(const std::vector<std::string>& p_lignes, int& p_indice, int& p_colorIndex,
                                      t_elementDxf2005& p_element) {
  const int debut = p_indice;
  struct Sommet {
    t_vect3 point;
    float bulge = 0.0f;
    bool zLu = false;
  };
  Commun commun;
  Extrusion extrusion;
  std::vector<Sommet> sommets(1);  // a vertex stands even before its 10 group
  bool sommetCommence = false;
  std::vector<float> bulgesLus;
  float elevation = 0.0f;
  int flags = 0;
  lireEntite(p_lignes, p_indice, "LWPOLYLINE", [&](const Couple& c) {
    if (commun.lire(c) || extrusion.lire(c, p_indice)) return;
    switch (c.code) {
      case 10:  // starts a vertex: what came before its first 10 is not its own
        if (sommetCommence) sommets.emplace_back();
        else sommets.back() = Sommet{};
        sommetCommence = true;
        sommets.back().point.x = nombre(c, p_indice);
        return;
      case 20:
        sommets.back().point.y = nombre(c, p_indice);
        return;
      case 30:
        sommets.back().point.z = nombre(c, p_indice);
        sommets.back().zLu = true;
        return;
      case 42:
        sommets.back().bulge = nombre(c, p_indice);
        bulgesLus.push_back(sommets.back().bulge);
        return;
      case 38:
        elevation = nombre(c, p_indice);
        return;
      case 70:
        if (const auto v = entier(trimmer(c.valeur))) flags = *v;
        return;
      default:
        return;
    }
  });
  // Bulges given apart from their vertices are taken in the order read.
  if (bulgesLus.size() == sommets.size()) {
    for (std::size_t k = 0; k < sommets.size(); ++k) sommets[k].bulge = bulgesLus[k];
  }
  const t_mat44 M = extrusion.matrice(debut, "LWPOLYLINE");
  auto points = std::make_unique<t_liste_vect3>();
  for (Sommet& s : sommets) {
    if (!s.zLu) s.point.z = elevation;
    s.point = transformerPoint3d(M, s.point);
  }
  for (std::size_t k = 0; k < sommets.size(); ++k) {
    ajouterApresBulge(*points, sommets[k].point, extrusion.N, k == 0 ? 0.0f : sommets[k - 1].bulge);
  }
  if ((flags & kFlagFerme) != 0) {
    fermer(*points, sommets.front().point, sommets.back().point, extrusion.N, sommets.back().bulge);
  }
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_POLYLINE2005);
  p_element.SetlistePoint(std::move(points));
  p_element.Setliste_facette(nullptr);
}

void t_fichierDxf2005::LireVertex(const std::vector<std::string>& p_lignes, int& p_indice,
                                  t_vertexDxf2005& p_vertex) {
  p_vertex = t_vertexDxf2005{};
  lireEntite(p_lignes, p_indice, "VERTEX", [&](const Couple& c) {
    if (coordonnee(c, p_indice, 10, p_vertex.point)) return;
    if (c.code == 42) {
      p_vertex.bulge = nombre(c, p_indice);
    } else if (c.code == 70) {
      p_vertex.isFacette = entier(trimmer(c.valeur)) == kVertexFacette;
    } else if (c.code >= 71 && c.code <= 74 && p_vertex.isFacette) {
      // A negative index marks an invisible edge from a vertex that is still
      // a corner of the face: keep the vertex.
      const auto v = entier(trimmer(c.valeur));
      if (!v || *v == std::numeric_limits<std::int32_t>::min()) return;
      const std::int32_t id = std::abs(*v) - 1;
      switch (c.code) {
        case 71: p_vertex.facette.id1 = id; break;
        case 72: p_vertex.facette.id2 = id; break;
        case 73: p_vertex.facette.id3 = id; break;
        default: p_vertex.facette.id4 = id; break;
      }
    }
  });
}

void t_fichierDxf2005::LirePolyline(const std::vector<std::string>& p_lignes, int& p_indice, int& p_colorIndex,
                                    t_elementDxf2005& p_element) {
  const int debut = p_indice;
  Commun commun;
  Extrusion extrusion;
  std::optional<t_mat44> M;
  int flags = 0;
  std::optional<float> elevation;  // the z of the header's point (10, 20, 30)
  bool enTete = true;
  auto points = std::make_unique<t_liste_vect3>();
  auto faces = std::make_unique<t_liste_facette>();
  t_vect3 premierSommet, dernierSommet;
  int nbSommets = 0;
  float bulgePrecedent = 0.0f;
  std::vector<int> lignesFaces;
  bool fin = false;
  while (!fin && p_indice < nombreLignes(p_lignes)) {
    const Couple c = suivant(p_lignes, p_indice);
    if (c.code == -1 || (c.code == 0 && motCle(c.valeur, "SEQEND"))) {
      fin = true;
      continue;
    }
    if (c.code == 0 && motCle(c.valeur, "VERTEX")) {
      enTete = false;
      if (extrusion.lue && !M) M = extrusion.matrice(debut, "POLYLINE");
      t_vertexDxf2005 v;
      LireVertex(p_lignes, p_indice, v);
      if (v.isFacette) {
        faces->ajouter(v.facette);
        lignesFaces.push_back(p_indice);
        continue;
      }
      // A 2D polyline's vertices stand at its elevation, whatever z they say.
      if (elevation && (flags & (kFlag3d | kFlagMaillage | kFlagPolyface)) == 0) v.point.z = *elevation;
      const t_vect3 p = M ? transformerPoint3d(*M, v.point) : v.point;
      ajouterApresBulge(*points, p, extrusion.N, bulgePrecedent);
      if (nbSommets++ == 0) premierSommet = p;
      dernierSommet = p;
      bulgePrecedent = v.bulge;
      continue;
    }
    if (c.code == 0) {  // SEQEND missing: the next record is not ours
      p_indice -= 2;
      fin = true;
      continue;
    }
    if (!enTete || commun.lire(c) || extrusion.lire(c, p_indice)) continue;
    if (c.code == 70) flags = entier(trimmer(c.valeur)).value_or(0);
    if (c.code == 30) elevation = nombre(c, p_indice);
  }
  if (!fin) finDansRecord(p_lignes, "the POLYLINE entity");
  if ((flags & kFlagFerme) != 0 && (flags & (kFlagMaillage | kFlagPolyface)) == 0 && nbSommets > 0) {
    fermer(*points, premierSommet, dernierSommet, extrusion.N, bulgePrecedent);
  }
  for (int k = 0; k < faces->Count(); ++k) {
    const t_facette& f = (*faces)[k];
    for (const std::int32_t id : {f.id1, f.id2, f.id3, f.id4}) {
      if (id >= points->Count()) {
        throw ErreurLectureDxf(lignesFaces[static_cast<std::size_t>(k)], -1,
                               "a face record refers to vertex " + std::to_string(id + 1) + " of a mesh of " +
                                   std::to_string(points->Count()) + " vertices");
      }
    }
  }
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_POLYLINE2005);
  p_element.SetlistePoint(std::move(points));
  p_element.Setliste_facette(faces->Count() > 0 ? std::move(faces) : nullptr);
}

void t_fichierDxf2005::Lire3DFace(const std::vector<std::string>& p_lignes, int& p_indice, int& p_colorIndex,
                                  t_elementDxf2005& p_element) {
  Commun commun;
  t_vect3 coins[4];
  lireEntite(p_lignes, p_indice, "3DFACE", [&](const Couple& c) {
    if (commun.lire(c)) return;
    for (int k = 0; k < 4; ++k) {
      if (coordonnee(c, p_indice, 10 + k, coins[k])) return;
    }
  });
  auto points = std::make_unique<t_liste_vect3>();
  for (const t_vect3& coin : coins) points->ajouter(coin);
  auto faces = std::make_unique<t_liste_facette>();
  faces->ajouter(t_facette{0, 1, 2, 3});
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_POLYLINE2005);
  p_element.SetlistePoint(std::move(points));
  p_element.Setliste_facette(std::move(faces));
}

t_resultatLectureDxf t_fichierDxf2005::LireDXFFromStream(std::istream* p_Stream) {
  if (p_Stream == nullptr) return echec(0, -1, "no stream to read");
  const auto octets = lireTout(*p_Stream);
  if (!octets) return echec(0, -1, "the stream cannot be read");
  const Lignes lignes = decouperLignes(decoderTexte(*octets));
  if (lignes.size() >= static_cast<std::size_t>(INT_MAX)) return echec(0, -1, "the file has too many lines");

  // What the read adds is removed again when it fails.
  const int nbBlocs = f_listeBloc.Count();
  const int nbInserts = f_listeInstanceBloc.Count();
  t_blocDxf2005& defaut = *f_listeBloc.GET_element(0).bloc();
  const int nbEntites = defaut.Count();
  std::vector<std::string> anciensLayers;
  t_liste_indice anciennesCouleurs;
  anciensLayers.swap(f_liste_Layers);
  std::swap(anciennesCouleurs, f_listeColor);
  const auto annuler = [&] {
    while (f_listeInstanceBloc.Count() > nbInserts) f_listeInstanceBloc.supprimer(f_listeInstanceBloc.Count() - 1);
    while (f_listeBloc.Count() > nbBlocs) f_listeBloc.supprimer(f_listeBloc.Count() - 1);
    while (defaut.Count() > nbEntites) defaut.supprimer(defaut.Count() - 1);
    f_liste_Layers.swap(anciensLayers);
    std::swap(f_listeColor, anciennesCouleurs);
  };
  try {
    LectureDxf(*this, lignes).lire();
  } catch (const ErreurLectureDxf& e) {
    annuler();
    return echec(e.ligne(), e.code(), e.what());
  } catch (const std::invalid_argument& e) {
    annuler();  // geometry the arc and circle helpers refuse (values beyond float range)
    return echec(0, -1, std::string("DXF geometry that cannot be built: ") + e.what());
  } catch (...) {
    annuler();
    throw;
  }
  return t_resultatLectureDxf{};
}

t_resultatLectureDxf t_fichierDxf2005::LireDXFFromFile(const std::filesystem::path& p_filename) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p_filename, ec)) {
    return echec(0, -1, "the file " + p_filename.string() + " does not exist");
  }
  std::ifstream in(p_filename, std::ios::binary);
  if (!in) return echec(0, -1, "the file " + p_filename.string() + " cannot be opened");
  return LireDXFFromStream(&in);
}
