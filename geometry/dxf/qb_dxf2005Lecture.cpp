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

#include "geometry/dxf/qb_dxf2005.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/files/Codepage.h"
#include "platform/files/TextCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

using Lignes = t_lignesDxf;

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

// The points ajouterApresBulge adds, or a little more: one per degree of
// the arc's sweep (four times the bulge's arc tangent) and its end.
std::size_t pointsApresBulge(float bulge) {
  if (!(std::fabs(bulge) >= kBulgeNul)) return 1;
  const double balayage = 4.0 * std::atan(std::fabs(static_cast<double>(bulge)));
  const auto n = static_cast<std::size_t>(balayage / 0.017453) + 4;
  return std::min<std::size_t>(n, kPointsArcDxfMax);
}

// Counts in the budget, when there is one, the points a polyline of these
// vertices and bulges (bulge k runs from vertex k to k + 1) will have.
template <class Sommets, class BulgeDe>
void prevoirPoints(t_budgetLectureDxf* budget, const Sommets& sommets, BulgeDe bulgeDe, bool ferme, int ligne) {
  if (budget == nullptr) return;
  std::size_t n = 1;
  for (std::size_t k = 0; k < sommets.size(); ++k) {
    const bool dernier = k + 1 == sommets.size();
    n += (dernier && !ferme) ? 1 : pointsApresBulge(bulgeDe(sommets[k]));
  }
  budget->consommerPoints(n, ligne);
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
  // The entity's kind and points, and the definition kept beside them
  // when the writer can write it back (a positive radius, finite points).
  void remplir(int debutEntite, std::string_view nom, bool arc, int& p_colorIndex, t_elementDxf2005& e) const {
    const t_courbeDxf courbe{centre, rayon, arc ? debut : 0.0f, arc ? fin : 0.0f, extrusion.N};
    t_vect3 c, d, f;
    if (!pointsCourbeDxf(courbe, c, d, f)) {
      throw ErreurLectureDxf(debutEntite, 210, "the " + std::string(nom) + " entity has a null extrusion direction");
    }
    commun.remplir(p_colorIndex, e, arc ? t_fonction2005::F_ARC2005 : t_fonction2005::F_CIRCLE2005);
    e.Setpt1(c);
    e.Setpt2(d);
    e.Setpt3(f);
    e.Setpt4(extrusion.N);
    if (rayon > 0.0f && fini(c) && fini(d) && fini(f)) e.SetcourbeLue(courbe);
  }
};

// ---- Layer table

// A layer name as looked up: trimmed, ignoring case.
std::string cleLayer(std::string_view nom) { return caseFoldedKey(trimmer(nom)); }

struct TableLayers {
  std::vector<std::string>& noms;
  t_liste_indice& couleurs;
  std::unordered_map<std::string, int>& index;  // the first layer of each name

  void ajouter(const std::string& nom, int couleur) {
    index.try_emplace(cleLayer(nom), static_cast<int>(noms.size()));
    noms.push_back(nom);
    couleurs.ajouter(couleur);
  }
};

// The pairs of a TABLE up to its ENDTAB; a LAYER table appends its entries.
// A table left open ends at the ENDSEC or EOF that follows, so that it cannot
// swallow the rest of the file.
void lireTable(const Lignes& l, int& i, TableLayers layers) {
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
      if (entree) layers.ajouter(nom, couleur);
      entree = true;
    } else if (estLayer && c.code == 2) {
      nom = std::string(trimmer(c.valeur));
    } else if (estLayer && c.code == 62) {
      if (const auto v = entier(trimmer(c.valeur))) couleur = *v;
    }
  }
  if (!fin) finDansRecord(l, "a TABLE");
  if (entree) layers.ajouter(nom, couleur);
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

using LecteurEntite = void (*)(const Lignes&, int&, int&, t_elementDxf2005&, t_budgetLectureDxf*);

// The readers of entities of a fixed size count nothing as they read.
template <void (*Lire)(const Lignes&, int&, int&, t_elementDxf2005&)>
void sansBudget(const Lignes& l, int& i, int& couleur, t_elementDxf2005& e, t_budgetLectureDxf*) {
  Lire(l, i, couleur, e);
}

LecteurEntite lecteurEntite(std::string_view mot) {
  using F = t_fichierDxf2005;
  static constexpr std::pair<std::string_view, LecteurEntite> kLecteurs[] = {
      {"LWPOLYLINE", &F::LireLWPolyline},         {"POLYLINE", &F::LirePolyline},
      {"3DFACE", &sansBudget<&F::Lire3DFace>},    {"LINE", &sansBudget<&F::LireLine>},
      {"CIRCLE", &sansBudget<&F::LireCircle>},    {"ARC", &sansBudget<&F::LireArc>},
      {"TEXT", &sansBudget<&F::LireText>},        {"POINT", &sansBudget<&F::LirePoint>},
  };
  for (const auto& [nom, lecteur] : kLecteurs) {
    if (motCle(mot, nom)) return lecteur;
  }
  return nullptr;
}

// Block definitions by name, trimmed and ignoring case, as FindBloc finds
// them (the first holder with a block of that name) without walking the
// list at every INSERT.
class IndexBlocs {
 public:
  explicit IndexBlocs(t_listeInstanceBloc& holders) : holders_(holders) {
    for (int i = 0; i < holders.Count(); ++i) nommer(i);
  }
  // Holder i was added or its block renamed.
  void nommer(int i) {
    const auto k = static_cast<std::size_t>(i);
    if (cles_.size() <= k) cles_.resize(k + 1);
    if (cles_[k]) parNom_[*cles_[k]].erase(i);
    const t_blocDxf2005* bloc = holders_.GET_element(i).bloc();
    cles_[k].reset();
    if (bloc == nullptr) return;
    cles_[k] = caseFoldedKey(trimmer(bloc->identificateur()));
    parNom_[*cles_[k]].insert(i);
  }
  t_blocDxf2005* trouver(std::string_view nom) const {
    const auto it = parNom_.find(caseFoldedKey(trimmer(nom)));
    if (it == parNom_.end() || it->second.empty()) return nullptr;
    return holders_.GET_element(*it->second.begin()).bloc();
  }

 private:
  t_listeInstanceBloc& holders_;
  std::vector<std::optional<std::string>> cles_;
  std::unordered_map<std::string, std::set<int>> parNom_;
};

// The kinds of entity passed over, counted in the order first met.
class Ignorees {
 public:
  void compter(const std::string& genre) {
    const auto [it, nouveau] = rang_.try_emplace(genre, liste_.size());
    if (nouveau) liste_.push_back({genre, 0});
    ++liste_[it->second].nombre;
  }
  std::vector<t_entitesIgnorees> liste() && { return std::move(liste_); }

 private:
  std::vector<t_entitesIgnorees> liste_;
  std::unordered_map<std::string, std::size_t> rang_;
};

// The records of the BLOCKS and ENTITIES sections that belong to no entity
// of their own, or to one that the reader takes.
bool recordDeStructure(std::string_view mot) {
  for (const std::string_view m : {"SECTION", "ENDSEC", "BLOCK", "ENDBLK", "EOF", "SEQEND", "VERTEX"}) {
    if (motCle(mot, m)) return true;
  }
  return false;
}

std::string majuscules(std::string_view mot) {
  std::string r(trimmer(mot));
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r.size() > 40 ? r.substr(0, 40) : r;
}

// Rough sizes of what a read makes, for its budget.
constexpr std::size_t kTasEntree = 32;  // a heap block's own cost
constexpr std::size_t kOctetsEntite = sizeof(t_elementDxf2005) + kTasEntree;
constexpr std::size_t kOctetsBloc = sizeof(t_instanceBloc) + sizeof(t_blocDxf2005) + 2 * kTasEntree;
constexpr std::size_t kOctetsInsert = sizeof(t_instanceBloc) + kTasEntree;

class LectureDxf {
 public:
  LectureDxf(t_fichierDxf2005& doc, const Lignes& lignes, t_budgetLectureDxf& budget)
      : doc_(doc),
        l_(lignes),
        n_(static_cast<int>(lignes.size())),
        defaut_(doc.listeBloc().GET_element(0).bloc()),
        blocs_(doc.listeBloc()),
        budget_(budget) {}

  // Reads up to the EOF marker; throws ErreurLectureDxf when there is none.
  void lire() {
    bloc_ = defaut_;
    while (i_ < n_) {
      Couple c;
      t_fichierDxf2005::LireCouple(l_, i_, c.valeur, c.code);
      if (c.code == -1) continue;
      if (c.code == 0) {
        terminerInsert();
        contexte_ = c.valeur;
        if (motCle(c.valeur, "EOF")) return;
      }
      appliquer(c);
    }
    throw ErreurLectureDxf(n_, -1, "the file ends without its EOF marker");
  }

  std::vector<t_entitesIgnorees> ignorees() && { return std::move(ignorees_).liste(); }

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
    if (c.code != 0) return;
    if (const LecteurEntite lecteur = lecteurEntite(c.valeur)) return lireEntiteDans(lecteur);
    if (section_ != Section::Blocks && section_ != Section::Entities) return;
    if (motCle(c.valeur, "INSERT")) {
      ignorees_.compter("INSERT inside a block");
    } else if (!recordDeStructure(c.valeur)) {
      ignorees_.compter(majuscules(c.valeur));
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
    budget_.consommer(kOctetsBloc, i_);
    auto holder = std::make_unique<t_instanceBloc>(true);
    holder->SetblocOriginal(std::make_unique<t_blocDxf2005>());
    bloc_ = holder->bloc();
    indiceBloc_ = doc_.listeBloc().Ajouter(std::move(holder));
    blocs_.nommer(indiceBloc_);
  }

  void lireEnTeteBloc(const Couple& c) {
    if (c.code == 2 || c.code == 3) {
      bloc_->Setidentificateur(c.valeur);
      blocs_.nommer(indiceBloc_);
    } else if (c.code == 8) {
      bloc_->Setlayer(c.valeur);
    } else {
      t_vect3 base = bloc_->basePoint();
      if (coordonnee(c, i_, 10, base)) bloc_->SetbasePoint(base);
    }
  }

  void ouvrirInsert() {
    budget_.consommer(kOctetsInsert, i_);
    auto insert = std::make_unique<t_instanceBloc>(false);
    instance_ = insert.get();
    insertion_ = t_vect3{};
    extrusionInsert_ = Extrusion{};
    debutInsert_ = i_;
    doc_.listeInstanceBloc().Ajouter(std::move(insert));
  }

  // DXF puts the block's base point at the insertion point, both in the
  // object coordinates of the insert's extrusion; the model puts the base
  // point at base point + translation, turning about the z axis only. An
  // extrusion along -z mirrors x and z, which the model holds as negative
  // scales and the opposite turn. An extrusion tilted off the z axis has
  // no such form: the insert is passed over, and said so.
  void terminerInsert() {
    if (instance_ == nullptr) return;
    t_instanceBloc& inst = *instance_;
    instance_ = nullptr;
    const t_blocDxf2005* bloc = inst.bloc();
    const t_vect3 base = bloc != nullptr ? bloc->basePoint() : t_vect3{};
    if (!extrusionInsert_.lue) {
      inst.Settranslation(difference3d(base, insertion_));
      return;
    }
    const t_mat44 M = extrusionInsert_.matrice(debutInsert_, "INSERT");
    t_vect3 n = extrusionInsert_.N;
    normerVect3(n);
    if (std::fabs(n.x) > kAxeZ || std::fabs(n.y) > kAxeZ) {
      doc_.listeInstanceBloc().supprimer(doc_.listeInstanceBloc().Count() - 1);
      ignorees_.compter("INSERT with a tilted extrusion");
      return;
    }
    inst.Settranslation(difference3d(base, transformerPoint3d(M, insertion_)));
    if (n.z < 0.0f) {
      const t_vect3 s = inst.echelle();
      inst.Setechelle({-s.x, s.y, -s.z});
      const t_vect3 r = inst.rotation();
      inst.Setrotation({r.x == 0.0f ? 0.0f : -r.x, r.y, r.z});
    }
  }

  void lireInsert(const Couple& c) {
    if (extrusionInsert_.lire(c, i_)) return;
    t_vect3 v;
    switch (c.code) {
      case 2:
        instance_->Setbloc(blocs_.trouver(c.valeur));
        return;
      case 8:
        instance_->Setlayer(c.valeur);
        return;
      case 10:
      case 20:
      case 30:
        coordonnee(c, i_, 10, insertion_);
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
    budget_.consommer(kOctetsEntite, i_);
    auto e = std::make_unique<t_elementDxf2005>();
    int couleur = 256;  // an entity without a colour takes its layer's
    lecteur(l_, i_, couleur, *e, &budget_);
    doc_.SetCoulElementDXF(couleur, *e);
    bloc_->ajouter(std::move(e));
  }

  // An extrusion within this of the z axis (a writer's rounding) is taken
  // as the axis itself.
  static constexpr float kAxeZ = 1e-6f;

  t_fichierDxf2005& doc_;
  const Lignes& l_;
  const int n_;
  int i_ = 0;
  std::string contexte_;
  Section section_ = Section::Aucune;
  t_blocDxf2005* const defaut_;
  t_blocDxf2005* bloc_ = nullptr;         // the block receiving entities
  int indiceBloc_ = 0;                    // its holder's index
  t_instanceBloc* instance_ = nullptr;    // the INSERT being read
  t_vect3 insertion_;                     // its insertion point
  Extrusion extrusionInsert_;             // and its extrusion
  int debutInsert_ = 0;
  IndexBlocs blocs_;
  Ignorees ignorees_;
  t_budgetLectureDxf& budget_;
};

// The whole stream from its start (from where it stands when it cannot
// seek); nullopt when it cannot be read or passes `octetsMax`. A stream
// that can seek is measured first, so that one past the bound is refused
// before any of it is read.
std::optional<std::string> lireTout(std::istream& in, std::size_t octetsMax, bool& tropGrand) {
  in.clear();
  std::string octets;
  in.seekg(0, std::ios::end);
  const std::streamoff taille = in.fail() ? -1 : static_cast<std::streamoff>(in.tellg());
  in.clear();
  in.seekg(0, std::ios::beg);
  if (in.fail()) in.clear();
  if (taille >= 0) {
    if (static_cast<std::uintmax_t>(taille) > octetsMax) {
      tropGrand = true;
      return std::nullopt;
    }
    octets.reserve(static_cast<std::size_t>(taille));
  }
  char tampon[65536];
  while (in.read(tampon, sizeof tampon) || in.gcount() > 0) {
    octets.append(tampon, static_cast<std::size_t>(in.gcount()));
    if (octets.size() > octetsMax) {
      tropGrand = true;
      return std::nullopt;
    }
  }
  if (in.bad()) return std::nullopt;
  return octets;
}

t_resultatLectureDxf echec(int ligne, int code, std::string description) {
  t_resultatLectureDxf r;
  r.refuser(ligne, std::move(description));
  r.code = code;
  return r;
}

// ---- Text encoding

// The iconv name of a $DWGCODEPAGE value; empty for Windows-1252 and for
// a name that is not known.
std::string pageIconv(std::string_view page) {
  const std::string p = majuscules(page);
  const auto suite = [&](std::string_view debut) -> std::optional<std::string> {
    if (p.size() > debut.size() && p.compare(0, debut.size(), debut) == 0) return p.substr(debut.size());
    return std::nullopt;
  };
  std::string nom;
  if (const auto n = suite("ANSI_")) nom = "CP" + *n;
  else if (const auto n = suite("DOS")) nom = "CP" + *n;
  else if (const auto n = suite("ISO8859-")) nom = "ISO-8859-" + *n;
  else if (p == "UTF8" || p == "UTF-8") nom = "UTF-8";
  else if (p == "BIG5" || p == "GB2312" || p == "JOHAB" || p == "MACINTOSH") nom = p;
  else if (p == "KSC5601") nom = "EUC-KR";
  return nom == "CP1252" ? std::string() : nom;
}

// The lines of the text as they stand, without decoding: enough to read
// the header's version and code page.
class LignesBrutes {
 public:
  explicit LignesBrutes(std::string_view t) : t_(t) {}
  std::optional<std::string_view> suivante() {
    if (pos_ >= t_.size()) return std::nullopt;
    const std::size_t fin = t_.find_first_of("\r\n", pos_);
    const std::string_view ligne = t_.substr(pos_, fin == std::string_view::npos ? std::string_view::npos : fin - pos_);
    pos_ = fin == std::string_view::npos ? t_.size() : fin + 1;
    if (fin != std::string_view::npos && t_[fin] == '\r' && pos_ < t_.size() && t_[pos_] == '\n') ++pos_;
    return ligne;
  }

 private:
  std::string_view t_;
  std::size_t pos_ = 0;
};

// UTF-8 from AC1021 on; before, the header's code page. Only the HEADER
// section is looked at.
std::string encodageDeLEnTete(std::string_view octets) {
  LignesBrutes lignes(octets);
  std::string version, page;
  std::string variable;  // the $ variable whose value comes next
  bool enTete = false;
  while (true) {
    const auto code = lignes.suivante();
    const auto valeur = lignes.suivante();
    if (!code || !valeur) break;
    const int c = codeDeGroupe(*code);
    if (c == 0 && (motCle(*valeur, "ENDSEC") || motCle(*valeur, "EOF"))) break;
    if (c == 2 && !enTete) {
      if (!motCle(*valeur, "HEADER")) break;
      enTete = true;
    } else if (c == 9) {
      variable = majuscules(*valeur);
    } else if (c == 1 && variable == "$ACADVER") {
      version = majuscules(*valeur);
    } else if (c == 3 && variable == "$DWGCODEPAGE") {
      page = std::string(*valeur);
    }
  }
  if (version.size() == 6 && version.compare(0, 2, "AC") == 0) {
    const auto n = entier(std::string_view(version).substr(2));
    if (n && *n >= 1021) return "UTF-8";
  }
  return pageIconv(page);
}

bool chiffreHexa(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// The UTF-16 unit of "\U+XXXX" at position i of s, or nullopt.
std::optional<char32_t> echappement(std::string_view s, std::size_t i) {
  if (i + 7 > s.size() || (s.compare(i, 3, "\\U+") != 0 && s.compare(i, 3, "\\u+") != 0)) return std::nullopt;
  char32_t u = 0;
  for (std::size_t k = i + 3; k < i + 7; ++k) {
    if (!chiffreHexa(s[k])) return std::nullopt;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[k])));
    u = u * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
  }
  return u;
}

void ajouterUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The "\U+XXXX" escapes of a value decoded (a pair of surrogates makes one
// character); a lone surrogate or a zero stays as written.
std::string decoderEchappements(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto u = echappement(s, i);
    if (!u || *u == 0 || (*u >= 0xDC00 && *u <= 0xDFFF)) {
      r += s[i++];
      continue;
    }
    if (*u < 0xD800 || *u > 0xDBFF) {
      ajouterUtf8(r, *u);
      i += 7;
      continue;
    }
    const auto bas = echappement(s, i + 7);
    if (!bas || *bas < 0xDC00 || *bas > 0xDFFF) {
      r += s[i++];
      continue;
    }
    ajouterUtf8(r, 0x10000 + ((*u - 0xD800) << 10) + (*bas - 0xDC00));
    i += 14;
  }
  return r;
}

bool marqueDOrdre(std::string_view o) {
  return o.starts_with("\xEF\xBB\xBF") || o.starts_with("\xFF\xFE") || o.starts_with("\xFE\xFF");
}

// The text of the file as UTF-8.
std::string decoderDxf(std::string_view octets) {
  if (marqueDOrdre(octets)) return decoderTexte(octets);
  const std::string page = encodageDeLEnTete(octets);
  if (!page.empty()) {
    if (auto texte = codepageToUtf8(octets, page)) return std::move(*texte);
  }
  return windows1252ToUtf8(octets);
}


}  // namespace

// ---------------------------------------------------------------------------

ErreurLectureDxf::ErreurLectureDxf(int p_ligne, int p_code, const std::string& p_description)
    : ErreurDonneesDe<std::runtime_error>("DXF line " + std::to_string(p_ligne) +
                         (p_code >= 0 ? ", group " + std::to_string(p_code) : std::string()) + ": " + p_description),
      f_ligne(p_ligne),
      f_code(p_code) {}

std::optional<float> lireReelDXF(std::string_view p_valeur) {
  int err = 0;
  const double v = chaineVersReel(p_valeur, err, 0.0);
  if (err != 0 || !(std::fabs(v) <= std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(v);
}

bool t_fichierDxf2005::LireCouple(const t_lignesDxf& p_lignes, int& p_indice, std::string& p_valeur,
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

void t_fichierDxf2005::LireTable(const t_lignesDxf& p_lignes, int& p_indice) {
  lireTable(p_lignes, p_indice, TableLayers{f_liste_Layers, f_listeColor, f_indexLayers});
}

void t_fichierDxf2005::SetCoulElementDXF(int p_colorIndex, t_elementDxf2005& p_element) const {
  bool parLayer = false;
  t_coulRGB couleur;
  couleurDXFVersRGB(p_colorIndex, parLayer, couleur);
  if (parLayer) {
    couleur = t_coulRGB{};  // a layer missing from the table leaves the entity black
    // The table's names are trimmed: so is the entity's for the look-up.
    const auto trouve = f_indexLayers.find(cleLayer(p_element.layer()));
    if (trouve != f_indexLayers.end()) {
      bool encoreParLayer = false;
      couleurDXFVersRGB(f_listeColor[trouve->second], encoreParLayer, couleur);
      if (encoreParLayer) couleur = t_coulRGB{};
    }
  }
  p_element.SetColor(couleur);
  p_element.SetColorIndex(p_colorIndex);
}

void t_fichierDxf2005::LireLine(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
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

void t_fichierDxf2005::LirePoint(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                                 t_elementDxf2005& p_element) {
  Commun commun;
  t_vect3 point;
  lireEntite(p_lignes, p_indice, "POINT", [&](const Couple& c) {
    if (!commun.lire(c)) coordonnee(c, p_indice, 10, point);
  });
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_POINT2005);
  p_element.Setpt1(point);
}

void t_fichierDxf2005::LireText(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                                t_elementDxf2005& p_element) {
  const int debut = p_indice;
  Commun commun;
  Extrusion extrusion;
  t_vect3 point;
  float hauteur = 0.01f;
  float rotation = 0.0f;
  std::string texte;
  lireEntite(p_lignes, p_indice, "TEXT", [&](const Couple& c) {
    if (commun.lire(c) || extrusion.lire(c, p_indice) || coordonnee(c, p_indice, 10, point)) return;
    if (c.code == 40) hauteur = nombre(c, p_indice);
    if (c.code == 50) rotation = nombre(c, p_indice);
    if (c.code == 1) texte = c.valeur;
  });
  if (extrusion.lue) {
    // The insertion point and the baseline's direction are in object
    // coordinates; the angle kept is the baseline's seen from above.
    const t_mat44 M = extrusion.matrice(debut, "TEXT");
    point = transformerPoint3d(M, point);
    const double a = static_cast<double>(rotation) * std::numbers::pi / 180.0;
    const t_vect3 origine = transformerPoint3d(M, t_vect3{});
    const t_vect3 bout = transformerPoint3d(
        M, t_vect3{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f});
    double deg = std::atan2(static_cast<double>(bout.y - origine.y), static_cast<double>(bout.x - origine.x)) *
                 180.0 / std::numbers::pi;
    if (deg < 0.0) deg += 360.0;
    rotation = static_cast<float>(deg) >= 360.0f ? 0.0f : static_cast<float>(deg);
  }
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_TEXT2005);
  p_element.Setpt1(point);
  p_element.SetTextHeight(hauteur);
  p_element.SetTextRot(rotation);
  p_element.SetText(std::move(texte));
}

void t_fichierDxf2005::LireCircle(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                                  t_elementDxf2005& p_element) {
  const int debut = p_indice;
  Cercle cercle;
  cercle.lire(p_lignes, p_indice, "CIRCLE");
  cercle.remplir(debut, "CIRCLE", false, p_colorIndex, p_element);
}

void t_fichierDxf2005::LireArc(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                               t_elementDxf2005& p_element) {
  const int debut = p_indice;
  Cercle cercle;
  cercle.lire(p_lignes, p_indice, "ARC");
  cercle.remplir(debut, "ARC", true, p_colorIndex, p_element);
}

void t_fichierDxf2005::LireLWPolyline(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                                      t_elementDxf2005& p_element, t_budgetLectureDxf* p_budget) {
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
  const bool ferme = (flags & kFlagFerme) != 0;
  prevoirPoints(p_budget, sommets, [](const Sommet& s) { return s.bulge; }, ferme, debut);
  auto points = std::make_unique<t_liste_vect3>();
  for (Sommet& s : sommets) {
    if (!s.zLu) s.point.z = elevation;
    s.point = transformerPoint3d(M, s.point);
  }
  for (std::size_t k = 0; k < sommets.size(); ++k) {
    ajouterApresBulge(*points, sommets[k].point, extrusion.N, k == 0 ? 0.0f : sommets[k - 1].bulge);
  }
  if (ferme) fermer(*points, sommets.front().point, sommets.back().point, extrusion.N, sommets.back().bulge);
  commun.remplir(p_colorIndex, p_element, t_fonction2005::F_POLYLINE2005);
  p_element.SetlistePoint(std::move(points));
  p_element.Setliste_facette(nullptr);
}

void t_fichierDxf2005::LireVertex(const t_lignesDxf& p_lignes, int& p_indice,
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

void t_fichierDxf2005::LirePolyline(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
                                    t_elementDxf2005& p_element, t_budgetLectureDxf* p_budget) {
  const int debut = p_indice;
  Commun commun;
  Extrusion extrusion;
  std::optional<t_mat44> M;
  int flags = 0;
  std::optional<float> elevation;  // the z of the header's point (10, 20, 30)
  bool enTete = true;
  std::vector<t_vertexDxf2005> sommets;  // placed points and their bulges
  auto faces = std::make_unique<t_liste_facette>();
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
      if (M) v.point = transformerPoint3d(*M, v.point);
      sommets.push_back(v);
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
  const bool ferme = (flags & kFlagFerme) != 0 && (flags & (kFlagMaillage | kFlagPolyface)) == 0 && !sommets.empty();
  prevoirPoints(p_budget, sommets, [](const t_vertexDxf2005& v) { return v.bulge; }, ferme, debut);
  if (p_budget != nullptr) p_budget->consommer(static_cast<std::size_t>(faces->Count()) * sizeof(t_facette), debut);
  auto points = std::make_unique<t_liste_vect3>();
  for (std::size_t k = 0; k < sommets.size(); ++k) {
    ajouterApresBulge(*points, sommets[k].point, extrusion.N, k == 0 ? 0.0f : sommets[k - 1].bulge);
  }
  if (ferme) fermer(*points, sommets.front().point, sommets.back().point, extrusion.N, sommets.back().bulge);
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

void t_fichierDxf2005::Lire3DFace(const t_lignesDxf& p_lignes, int& p_indice, int& p_colorIndex,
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

t_resultatLectureDxf t_fichierDxf2005::LireDXFFromOctets(std::string_view p_octets, const t_limitesDxf& p_limites) {
  if (p_octets.starts_with("AutoCAD Binary DXF")) return echec(0, -1, "binary DXF files are not read");
  if (p_octets.size() > p_limites.octetsMax) {
    return echec(0, -1, "the file holds " + std::to_string(p_octets.size()) + " bytes, more than the " +
                            std::to_string(p_limites.octetsMax) + " a DXF file may have here");
  }
  // The text and the index of its lines are bounded by the file's bytes;
  // the budget counts what the read makes of them, each part before it is
  // made.
  t_budgetLectureDxf budget(p_limites.memoireMax);
  Lignes lignes;
  try {
    lignes = Lignes::decouper(decoderDxf(p_octets));
  } catch (const ErreurLectureDxf& e) {
    return echec(e.ligne(), e.code(), e.what());
  }
  if (lignes.size() >= static_cast<std::size_t>(INT_MAX)) return echec(0, -1, "the file has too many lines");
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    if (lignes[i].find('\\') != std::string_view::npos) lignes.raccourcir(i, decoderEchappements(lignes[i]));
  }

  // What the read adds is removed again when it fails.
  const int nbBlocs = f_listeBloc.Count();
  const int nbInserts = f_listeInstanceBloc.Count();
  t_blocDxf2005& defaut = *f_listeBloc.GET_element(0).bloc();
  const int nbEntites = defaut.Count();
  std::vector<std::string> anciensLayers;
  t_liste_indice anciennesCouleurs;
  std::unordered_map<std::string, int> ancienIndex;
  anciensLayers.swap(f_liste_Layers);
  std::swap(anciennesCouleurs, f_listeColor);
  ancienIndex.swap(f_indexLayers);
  const auto annuler = [&] {
    while (f_listeInstanceBloc.Count() > nbInserts) f_listeInstanceBloc.supprimer(f_listeInstanceBloc.Count() - 1);
    while (f_listeBloc.Count() > nbBlocs) f_listeBloc.supprimer(f_listeBloc.Count() - 1);
    while (defaut.Count() > nbEntites) defaut.supprimer(defaut.Count() - 1);
    f_liste_Layers.swap(anciensLayers);
    std::swap(f_listeColor, anciennesCouleurs);
    f_indexLayers.swap(ancienIndex);
  };
  t_resultatLectureDxf resultat;
  try {
    LectureDxf lecture(*this, lignes, budget);
    lecture.lire();
    resultat.ignorees = std::move(lecture).ignorees();
  } catch (const ErreurLectureDxf& e) {
    annuler();
    return echec(e.ligne(), e.code(), e.what());
  } catch (const std::invalid_argument& e) {
    annuler();  // geometry the arc and circle helpers refuse (values beyond float range)
    return echec(0, -1, std::string("DXF geometry that cannot be built: ") + e.what());
  } catch (const std::bad_alloc&) {
    annuler();
    return echec(0, -1, "the drawing needs more memory than there is");
  } catch (...) {
    annuler();
    throw;
  }
  return resultat;
}

t_resultatLectureDxf t_fichierDxf2005::LireDXFFromStream(std::istream* p_Stream, const t_limitesDxf& p_limites) {
  if (p_Stream == nullptr) return echec(0, -1, "no stream to read");
  bool tropGrand = false;
  const auto octets = lireTout(*p_Stream, p_limites.octetsMax, tropGrand);
  if (tropGrand) {
    return echec(0, -1, "the file holds more than the " + std::to_string(p_limites.octetsMax) +
                            " bytes a DXF file may have here");
  }
  if (!octets) return echec(0, -1, "the stream cannot be read");
  return LireDXFFromOctets(*octets, p_limites);
}

t_resultatLectureDxf t_fichierDxf2005::LireDXFFromFile(const std::filesystem::path& p_filename,
                                                       const t_limitesDxf& p_limites) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p_filename, ec)) {
    return echec(0, -1, "the file " + p_filename.string() + " does not exist");
  }
  const std::uintmax_t taille = std::filesystem::file_size(p_filename, ec);
  if (!ec && taille > p_limites.octetsMax) {
    return echec(0, -1, "the file holds " + std::to_string(taille) + " bytes, more than the " +
                            std::to_string(p_limites.octetsMax) + " a DXF file may have here");
  }
  std::ifstream in(p_filename, std::ios::binary);
  if (!in) return echec(0, -1, "the file " + p_filename.string() + " cannot be opened");
  return LireDXFFromStream(&in, p_limites);
}

t_lignesDxf::t_lignesDxf(const std::vector<std::string>& p_lignes) {
  for (const std::string& l : p_lignes) {
    f_lignes.push_back({static_cast<std::uint32_t>(f_texte.size()), static_cast<std::uint32_t>(l.size())});
    f_texte += l;
  }
}

t_lignesDxf t_lignesDxf::decouper(std::string p_texte) {
  if (p_texte.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw ErreurLectureDxf(0, -1, "the text of the drawing is too large to be read");
  }
  // Where the next line starts after the one that starts at i.
  const auto fin = [&p_texte](std::size_t i, std::size_t& suite) {
    const std::size_t f = std::min(p_texte.size(), p_texte.find_first_of("\r\n", i));
    suite = f;
    if (suite < p_texte.size() && p_texte[suite] == '\r') ++suite;
    if (suite < p_texte.size() && p_texte[suite] == '\n') ++suite;
    return f;
  };
  std::size_t nombre = 0;
  for (std::size_t i = 0, suite = 0; i < p_texte.size(); i = suite) {
    fin(i, suite);
    ++nombre;
  }
  t_lignesDxf l;
  l.f_lignes.reserve(nombre);
  for (std::size_t i = 0, suite = 0; i < p_texte.size(); i = suite) {
    const std::size_t f = fin(i, suite);
    l.f_lignes.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(f - i)});
  }
  l.f_texte = std::move(p_texte);
  return l;
}

void t_lignesDxf::raccourcir(std::size_t i, std::string_view p_texte) {
  Ligne& l = f_lignes[i];
  if (p_texte.size() > l.longueur) throw std::logic_error("t_lignesDxf::raccourcir: a longer line");
  std::copy(p_texte.begin(), p_texte.end(), f_texte.begin() + l.debut);
  l.longueur = static_cast<std::uint32_t>(p_texte.size());
}

void t_budgetLectureDxf::consommer(std::size_t p_octets, int p_ligne) {
  if (p_octets > f_max - std::min(f_consomme, f_max)) {
    throw ErreurLectureDxf(p_ligne, -1,
                           "the drawing would take more than " + std::to_string(f_max >> 20) +
                               " MiB of memory, far more than a sensible drawing: it is not read");
  }
  f_consomme += p_octets;
}

std::string texteEntitesIgnorees(const t_resultatLectureDxf& p_resultat) {
  if (p_resultat.ignorees.empty()) return {};
  std::string texte = "Not read: ";
  for (std::size_t k = 0; k < p_resultat.ignorees.size(); ++k) {
    if (k > 0) texte += ", ";
    texte += std::to_string(p_resultat.ignorees[k].nombre) + " " + p_resultat.ignorees[k].genre;
  }
  return texte + ".";
}
