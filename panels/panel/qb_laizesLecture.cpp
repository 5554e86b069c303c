// Single-panel text readers of the flat panel: Dorvan, one panel of an NTV
// file, 3DP points and DXF drawings; and the unit of the binary files.

#include "panels/panel/qb_laizes.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/files/Codepage.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

// Dorvan inches, read as the format always was (not 0.0254).
constexpr double kPouceDorvan = 0.025399;
constexpr double kPouce = 0.0254;

t_resultatLectureLaize refus(std::int64_t p_ligne, std::string p_description) {
  return {false, p_ligne, std::move(p_description)};
}

// The lines of a text stream without their ends (CR, LF or CR LF),
// numbered from 1.
class t_lignes {
 public:
  explicit t_lignes(std::istream& p_flux) : f_flux(p_flux) {}

  // The next line; false at the end of the stream.
  bool lire(std::string& p_ligne) {
    if (f_flux.peek() == std::istream::traits_type::eof()) {
      if (f_flux.bad()) throw std::runtime_error("The panel file cannot be read");
      return false;
    }
    p_ligne = lireLigneFichierTexte(f_flux);
    while (!p_ligne.empty() && (p_ligne.back() == '\n' || p_ligne.back() == '\r')) p_ligne.pop_back();
    ++f_numero;
    return true;
  }
  // The same, read from its front by p_ligne, which stays valid up to the
  // next line read.
  bool lire(t_ligneLue& p_ligne) {
    if (!lire(f_texte)) return false;
    p_ligne = t_ligneLue(f_texte);
    return true;
  }
  // The number of the last line read; the next one is numero() + 1.
  int numero() const { return f_numero; }

 private:
  std::istream& f_flux;
  int f_numero = 0;
  std::string f_texte;  // the last line given to a t_ligneLue
};

float enSingle(double v) { return std::fabs(v) <= FLT_MAX ? static_cast<float>(v) : 0.0f; }

// The next word as a real; 0 when it is none.
template <class Ligne>
float reelMot(Ligne& p_ligne) {
  return enSingle(texteVersReelOuZero(extraireMot(p_ligne, true)));
}

// The next point group: from the line's next "(" (the line as it is when it
// has none), two values after "=", times the unit factor.
t_vect2 groupe(t_ligneLue& p_ligne, double p_facteur) {
  sauterParenthese(p_ligne);
  const double x = lireReelApresEgalOuZero(p_ligne) * p_facteur;
  const double y = lireReelApresEgalOuZero(p_ligne) * p_facteur;
  return {enSingle(x), enSingle(y)};
}

bool resteUnGroupe(t_ligneLue& p_ligne) { return p_ligne.chercher('(') != std::string_view::npos; }

// The line without the blanks and controls at both ends.
void trimmerLigne(t_ligneLue& p_ligne) {
  const std::string_view reste = p_ligne.reste();
  const std::string_view t = trimmer(reste);
  p_ligne.avancer(static_cast<std::size_t>(t.data() - reste.data()));
  p_ligne.couperFin(t.size());
}

std::string texteCompte(std::int32_t p_attendus, std::int32_t p_lus, const char* p_quoi) {
  return std::to_string(p_lus) + " of the " + std::to_string(p_attendus) + " " + p_quoi;
}

std::ifstream ouvrir(const std::string& p_nomFic) {
  std::ifstream f(p_nomFic, std::ios::binary);
  if (!f) throw std::runtime_error("The file \"" + p_nomFic + "\" cannot be opened");
  return f;
}

// ---------------------------------------------------------------------------
// Dorvan

// Tipe and Mode of point i (1 .. m) of a Dorvan outline or internal line of
// the arc kind or another kind.
std::pair<std::int32_t, std::int32_t> codesDorvan(bool p_interne, bool p_arc, std::int32_t m, std::int32_t i) {
  const std::int32_t sommet = p_interne ? kTipeTrace : kTipeContour;
  const std::int32_t fin = p_interne && i == m ? kModeFinLigne : kModeSimple;
  // An arc of an even count has its point m - 1 as a vertex.
  if (!p_arc || m <= 2 || (m % 2 == 0 && i == m - 1)) return {sommet, fin};
  if (i == 1) return {sommet, kModeDebutArc};
  if (i == m) return {sommet, fin};
  return {p_interne ? kTipeArcTrace : kTipeArcContour, kModeSimple};
}

// ---------------------------------------------------------------------------
// NTV

// The body line of a record: trimmed; a blank one gives way to the next
// line, untrimmed.
bool ligneCorpsNTV(t_lignes& p_lignes, t_ligneLue& p_ligne) {
  if (!p_lignes.lire(p_ligne)) return false;
  if (!trimmer(p_ligne.reste()).empty()) {
    trimmerLigne(p_ligne);
    return true;
  }
  return p_lignes.lire(p_ligne);
}

// Counted groups that may go on over the following lines.
bool groupeSuivantNTV(t_lignes& p_lignes, t_ligneLue& p_ligne, t_vect2& p_point) {
  while (!resteUnGroupe(p_ligne)) {
    if (!p_lignes.lire(p_ligne)) return false;
  }
  p_point = groupe(p_ligne, kPouce);
  return true;
}

// Drops the record prefix ("1A"): everything up to and including the
// line's second letter or digit.
void retirerPrefixeNTV(t_ligneLue& p_ligne) {
  const std::string_view reste = p_ligne.reste();
  int vus = 0;
  for (std::size_t i = 0; i < reste.size(); ++i) {
    const char c = reste[i];
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (alnum && ++vus == 2) {
      p_ligne.avancer(i + 1);
      return;
    }
  }
  p_ligne.avancer(reste.size());
}

// An angle of the file in degrees, within one turn of zero (its sign
// kept): past a turn, a float in radians no longer holds the file's
// thousandth of a degree, and the angle would move on every save.
double degresDansUnTour(float p_degres) { return std::fmod(double(p_degres), 360.0); }

bool estTipeLigne(std::int32_t t) {
  return t == kTipeTrace || t == kTipeArcTrace || t == kTipeDecoupe || t == kTipeArcDecoupe;
}

// ---------------------------------------------------------------------------
// DXF

enum class t_entiteDxf { Aucune, Line, Polyline, Circle, Arc };

t_entiteDxf entiteDxf(const std::string& p_mot) {
  if (p_mot == "LINE") return t_entiteDxf::Line;
  if (p_mot == "POLYLINE") return t_entiteDxf::Polyline;
  if (p_mot == "CIRCLE") return t_entiteDxf::Circle;
  if (p_mot == "ARC") return t_entiteDxf::Arc;
  return t_entiteDxf::Aucune;
}

// The point of the circle (c, r) at the angle in degrees.
t_vect2 pointCercle(const t_vect2& c, float r, double p_degres) {
  const double a = p_degres * kPiDouble / 180;
  return {static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a))};
}

// Five points counter-clockwise from the angle a0 (not included) to a0 + da.
template <class F>
void cinqPointsArc(const t_vect2& c, float r, double a0, double da, F&& p_ajouter) {
  for (int j = 1; j <= 5; ++j) p_ajouter(j, pointCercle(c, r, a0 + da * j / 5));
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared steps

void t_ImageBase::ajouterPointsLus(std::vector<t_pointKov>&& p_points) {
  items_.insert(items_.end(), std::make_move_iterator(p_points.begin()), std::make_move_iterator(p_points.end()));
  SuppDoublons(nullptr);
  Verifi();
  // The repair can give two equal neighbours one Tipe: merged now, not on
  // the next read of the saved panel.
  for (int avant = -1; Count() != avant;) {
    avant = Count();
    SuppDoublons(nullptr);
    if (Count() != avant) Verifi();
  }
}

std::int32_t t_ImageBase::uniteCalculee() const {
  verifierPointsFinis();
  const t_cadre c = Getcadre();
  if (c.minX > c.MaxX || c.minY > c.MaxY) return 1;  // nothing to frame
  const double m = std::max({std::fabs(double(c.minX)), std::fabs(double(c.MaxX)), std::fabs(double(c.minY)),
                             std::fabs(double(c.MaxY)), double(c.MaxX) - c.minX, double(c.MaxY) - c.minY});
  // Checked before truncating: a frame near the float range is past what
  // the truncation itself takes.
  if (!(m / 3.276 < std::numeric_limits<std::int32_t>::max() - 1)) {
    throw std::invalid_argument("The panel is too large for a unit");
  }
  return static_cast<std::int32_t>(troncatureTolerante(m / 3.276) + 1);
}

void t_ImageBase::Calcul_Unite() { f_unite = uniteCalculee(); }

// ---------------------------------------------------------------------------
// Dorvan

t_resultatLectureLaize t_ImageBase::LireLaizeDorvan(std::istream& p_fichier, std::int32_t p_selecteur,
                                                     float& p_angle, float& p_x, float& p_y) {
  t_lignes lignes(p_fichier);
  const bool contourSeul = p_selecteur < 0;
  std::vector<t_pointKov> points;
  t_ligneLue ligne;
  const auto manque = [&](const char* p_quoi) {
    return refus(lignes.numero() + 1, std::string("The file ends before ") + p_quoi);
  };

  if (!lignes.lire(ligne)) return manque("its first line");
  if (!lignes.lire(ligne)) return manque("the placement line");
  sauterParenthese(ligne);
  const t_vect2 origine = groupe(ligne, kPouceDorvan);
  const float angle = reelMot(ligne);

  // m point groups of the current line.
  const auto groupes = [&](std::int32_t m, auto&& p_codes) {
    for (std::int32_t i = 1; i <= m; ++i) {
      if (!resteUnGroupe(ligne)) {
        return refus(lignes.numero(), "The line holds " + texteCompte(m, i - 1, "point groups it counts"));
      }
      const t_vect2 q = groupe(ligne, kPouceDorvan);
      const auto [tipe, mode] = p_codes(i);
      points.push_back(pointKov(tipe, mode, q.x, q.y));
    }
    return t_resultatLectureLaize{};
  };
  // A block: its head line (words skipped, then the count), then one line
  // per element, each read by p_element unless only the outline is read.
  const auto bloc = [&](int p_motsSautes, const char* p_nom, auto&& p_element) {
    if (!lignes.lire(ligne)) return manque(p_nom);
    for (int k = 0; k < p_motsSautes; ++k) extraireMot(ligne, true);
    const std::int32_t n = lireEntierApresEgalTrim(ligne, false);
    for (std::int32_t i = 0; i < n; ++i) {
      if (!lignes.lire(ligne)) return refus(lignes.numero() + 1, "The file ends after " + texteCompte(n, i, p_nom));
      if (contourSeul) continue;
      if (t_resultatLectureLaize r = p_element(); !r) return r;
    }
    return t_resultatLectureLaize{};
  };
  const auto ligneDessin = [&](bool p_interne) {
    return [&, p_interne] {
      const bool arc = extraireMot(ligne, true) == "1";
      for (int k = 0; k < (p_interne ? 2 : 1); ++k) extraireMot(ligne, true);
      const std::int32_t m = lireEntierApresEgalTrim(ligne, false);
      return groupes(m, [&](std::int32_t i) { return codesDorvan(p_interne, arc, m, i); });
    };
  };

  if (t_resultatLectureLaize r = bloc(3, "outline lines", ligneDessin(false)); !r) return r;
  if (t_resultatLectureLaize r = bloc(3, "internal lines", ligneDessin(true)); !r) return r;
  const auto marque = [&] {
    extraireMot(ligne, true);
    const t_vect2 q = groupe(ligne, kPouceDorvan);
    points.push_back(pointKov(kTipeMarque, kModeSimple, q.x, q.y));
    return t_resultatLectureLaize{};
  };
  if (t_resultatLectureLaize r = bloc(4, "marks", marque); !r) return r;
  // The outline points alone: the line is there in every file, needed only
  // when nothing else was read.
  if (!lignes.lire(ligne) && contourSeul) return manque("the outline points");
  if (contourSeul) {
    for (int k = 0; k < 4; ++k) extraireMot(ligne, true);
    const std::int32_t n = lireEntierApresEgalTrim(ligne, false);
    const auto sommet = [](std::int32_t) { return std::pair{kTipeContour, kModeSimple}; };
    if (t_resultatLectureLaize r = groupes(n, sommet); !r) return r;
  }

  ajouterPointsLus(std::move(points));
  if (!contourSeul) RotationAngle(static_cast<float>(angle * kPiDouble / 180));
  p_angle = angle;
  p_x = origine.x;
  p_y = origine.y;
  return {};
}

// ---------------------------------------------------------------------------
// NTV

t_resultatLectureLaize t_ImageBase::lire_Laizes_ntv(std::istream& p_fichier, std::int32_t, bool p_marquesEnCroix,
                                                    bool& p_finFichier, bool) {
  t_lignes lignes(p_fichier);
  t_ligneLue ligne;
  if (!ligneCorpsNTV(lignes, ligne)) return refus(lignes.numero() + 1, "The file ends before the panel line");
  const bool fin = extraireMot(ligne, true) == "0";
  extraireMot(ligne, true);
  const std::string identificateur(trimmer(extraireMotAvantParenthese(ligne)));
  const float x = enSingle(reelMot(ligne) * kPouce);
  const float y = enSingle(reelMot(ligne) * kPouce);
  const float angle = static_cast<float>(degresDansUnTour(reelMot(ligne)) * kPiDouble / 180);

  std::vector<t_pointKov> points;
  std::vector<t_ecriture> ecritures;
  t_marquage marquage = f_marquage;
  const auto finTronquee = [&] { return refus(lignes.numero() + 1, "The file ends before the panel's end record"); };
  // The point a joined outline must not repeat.
  const auto dernier = [&]() -> const t_pointKov* {
    if (!points.empty()) return &points.back();
    return items_.empty() ? nullptr : &items_.back();
  };

  while (!fin) {
    if (!lignes.lire(ligne)) return finTronquee();
    if (ligne.empty()) continue;
    char c = premierCaractereNonBlanc(ligne.reste());
    if (c == '5') {
      // An outline polyline in the older layout.
      const std::int32_t n = lireEntierApresEgalTrim(ligne, false);
      for (std::int32_t i = 0; i < n; ++i) {
        t_vect2 q;
        if (!groupeSuivantNTV(lignes, ligne, q)) {
          return refus(lignes.numero(), "The file ends after " + texteCompte(n, i, "outline points"));
        }
        points.push_back(pointKov(kTipeContour, kModeSimple, q.x, q.y));
      }
      if (!lignes.lire(ligne)) return finTronquee();
      c = premierCaractereNonBlanc(ligne.reste());
    }
    if (c == '0' || c == '\x1A' || c == ' ') break;

    retirerPrefixeNTV(ligne);
    const std::string genre = extraireMot(ligne, true);
    if (genre == "9") continue;
    const std::string w1 = extraireMot(ligne, true);
    const std::string w2 = extraireMot(ligne, true);
    if (genre.size() != 1 || std::string_view("ACLPS+T").find(genre[0]) == std::string_view::npos) continue;
    if (!ligneCorpsNTV(lignes, ligne)) {
      return refus(lignes.numero() + 1, "The file ends before the body of a \"" + genre + "\" record");
    }
    const std::int32_t tipe = w2 == "C" ? (w1 == "1" ? kTipeContour : kTipeDecoupe) : kTipeTrace;
    const std::int32_t tipeArc = tipe == kTipeContour ? kTipeArcContour
                                 : tipe == kTipeDecoupe ? kTipeArcDecoupe
                                                        : kTipeArcTrace;
    const std::size_t debut = points.size();
    const auto ajouter = [&](std::int32_t p_tipe, std::int32_t p_mode, const t_vect2& q) {
      points.push_back(pointKov(p_tipe, p_mode, q.x, q.y));
    };
    // An outline record, straight or arc, starts on the point where the
    // outline's previous record ended: that point is not repeated.
    const auto joint = [&](const t_vect2& q) {
      const t_pointKov* d = tipe == kTipeContour ? dernier() : nullptr;
      return d != nullptr && d->Tipe == tipe && d->Mode == kModeSimple && std::fabs(d->X - q.x) < 1e-8 &&
             std::fabs(d->Y - q.y) < 1e-8;
    };
    switch (genre[0]) {
      case 'C': {
        const t_vect2 centre = groupe(ligne, kPouce);
        const double r = reelMot(ligne) * kPouce;
        const auto k = static_cast<int>(std::clamp(std::nearbyint(2 * kPiDouble * r / 0.002), 20.0, 250.0));
        for (int j = 0; j <= k; ++j) {
          const double a = 2 * kPiDouble * j / k;
          ajouter(tipe, kModeSimple,
                  {enSingle(centre.x + r * std::cos(a)), enSingle(centre.y + r * std::sin(a))});
        }
        break;
      }
      case 'L':
        for (int j = 0; j < 2; ++j) ajouter(tipe, kModeSimple, groupe(ligne, kPouce));
        break;
      case 'P': {
        extraireMot(ligne, true);
        const std::int32_t n = lireEntierApresEgalTrim(ligne, false);
        for (std::int32_t i = 0; i < n; ++i) {
          t_vect2 q;
          if (!groupeSuivantNTV(lignes, ligne, q)) {
            return refus(lignes.numero(), "The file ends after " + texteCompte(n, i, "points of a polyline"));
          }
          if (!(i == 0 && joint(q))) ajouter(tipe, kModeSimple, q);
        }
        break;
      }
      case 'S': {
        extraireMot(ligne, true);
        const std::int32_t n = lireEntierApresEgalTrim(ligne, false);
        for (std::int32_t i = 0; i < n; ++i) {
          if (!resteUnGroupe(ligne)) {
            return refus(lignes.numero(), "The line holds " + texteCompte(n, i, "points of its arc record"));
          }
          const t_vect2 q = groupe(ligne, kPouce);
          if (!(i == 0 && joint(q))) ajouter(n > 2 && i > 0 && i < n - 1 ? tipeArc : tipe, kModeSimple, q);
        }
        break;
      }
      case '+': {
        const t_vect2 q = groupe(ligne, kPouce);
        const float s = enSingle(reelMot(ligne) * kPouce);
        if (p_marquesEnCroix) {
          const std::int32_t t = w2 == "C" ? kTipeDecoupe : kTipeTrace;
          ajouter(t, kModeSimple, {q.x - s / 2, q.y});
          ajouter(t, kModeFinLigne, {q.x + s / 2, q.y});
          ajouter(t, kModeSimple, {q.x, q.y - s / 2});
          ajouter(t, kModeFinLigne, {q.x, q.y + s / 2});
        } else {
          ajouter(kTipeMarque, kModeSimple, q);
        }
        break;
      }
      case 'T': {
        // The text is counted: its length, one blank, the text.
        extraireMot(ligne, true);
        const std::string compte = extraireMot(ligne, true);
        std::int32_t n = 0;
        std::from_chars(compte.data(), compte.data() + compte.size(), n);
        if (!ligne.empty() && ligne.reste()[0] == ' ') ligne.avancer(1);
        if (n < 0 || static_cast<std::size_t>(n) > ligne.reste().size()) {
          return refus(lignes.numero(), "A text of " + compte + " characters runs past the end of its line");
        }
        const std::string texte = windows1252ToUtf8(ligne.reste().substr(0, static_cast<std::size_t>(n)));
        ligne.avancer(static_cast<std::size_t>(n));
        marquage.texte = texte;
        marquage.posiTexte = groupe(ligne, kPouce);
        marquage.widthTexte = enSingle(reelMot(ligne) * kPouce / 2);
        marquage.textrot = reelMot(ligne);
        marquage.car_rota = reelMot(ligne);
        const float degres = std::fabs(marquage.textrot) < 0.00001f && std::fabs(marquage.car_rota) > 0.00001f
                                 ? marquage.car_rota
                                 : marquage.textrot;
        const auto radians = static_cast<float>(degresDansUnTour(degres) / 180.0 * kPiDouble);
        ecritures.push_back({texte, marquage.posiTexte, radians, marquage.widthTexte * 2, 1.0f});
        break;
      }
      default:  // 'A': the body says nothing
        break;
    }
    if (genre[0] != '+' && genre[0] != 'T' && points.size() > debut && estTipeLigne(points.back().Tipe)) {
      points.back().Mode = kModeFinLigne;
    }
  }

  f_identificateur = windows1252ToUtf8(identificateur);
  f_origine_RepVoile = {x, y};
  f_angle_RepVoile = angle;
  items_.insert(items_.end(), std::make_move_iterator(points.begin()), std::make_move_iterator(points.end()));
  f_marquage = std::move(marquage);
  for (const t_ecriture& e : ecritures) f_liste_ecriture.Ajouter(e);
  p_finFichier = fin;
  return {};
}

// ---------------------------------------------------------------------------
// 3DP

t_resultatLectureLaize t_ImageBase::LireFic3DP(const std::string& p_nomFic) {
  std::ifstream f = ouvrir(p_nomFic);
  return LireFlux3DP(f);
}

t_resultatLectureLaize t_ImageBase::LireFlux3DP(std::istream& p_flux) {
  t_lignes lignes(p_flux);
  std::vector<t_pointKov> points;
  std::vector<float> troisiemes;
  bool planXZ = true;
  std::string ligne;
  while (lignes.lire(ligne)) {
    const float x = reelMot(ligne);
    const float y = reelMot(ligne);
    troisiemes.push_back(reelMot(ligne));
    planXZ = planXZ && y == 0;
    points.push_back(pointKov(kTipeContour, kModeSimple, x, y));
  }
  // Our writer puts the panel in the x-z plane: 0 in every second column,
  // the panel's y in the third.
  if (planXZ) {
    for (std::size_t i = 0; i < points.size(); ++i) points[i].Y = troisiemes[i];
  }
  ajouterPointsLus(std::move(points));
  return {};
}

// ---------------------------------------------------------------------------
// DXF

t_resultatLectureLaize t_ImageBase::LireFicDXF(const std::string& p_nomFic, bool, bool) {
  std::ifstream f = ouvrir(p_nomFic);
  return LireFluxDXF(f);
}

t_resultatLectureLaize t_ImageBase::LireFluxDXF(std::istream& p_flux) {
  t_lignes lignes(p_flux);
  std::vector<t_pointKov> points;
  std::string ligne;
  int lignesHors = 0;
  while (lignes.lire(ligne)) {
    const std::string nom = extraireMot(ligne, true);
    const t_entiteDxf entite = entiteDxf(nom);
    if (entite == t_entiteDxf::Aucune) {
      ++lignesHors;
      continue;
    }
    // Guards against files that never close an entity.
    const bool courte = lignesHors > 50000;
    int lignesDans = 0;
    const auto tronque = [&] {
      return refus(lignes.numero() + 1, "The file ends inside a " + nom + " entity");
    };
    const auto valeur = [&](float& v) {
      if (!lignes.lire(ligne)) return false;
      ++lignesDans;
      v = reelMot(ligne);
      return true;
    };
    std::int32_t tipe = kTipeContour;
    t_vect2 p{0, 0};
    float r = 0;
    float debutArc = 0;
    int pointsLigne = 0;
    const std::size_t premier = points.size();
    bool fini = false;
    while (!fini) {
      if (!lignes.lire(ligne)) return tronque();
      ++lignesDans;
      const std::string code = extraireMot(ligne, true);
      const bool ligneDroite = entite == t_entiteDxf::Line;
      if (code == "62") {
        if (!lignes.lire(ligne)) return tronque();
        ++lignesDans;
        const std::string couleur = extraireMot(ligne, true);
        if (couleur == "11") tipe = kTipeContour;
        if (couleur == "7") tipe = kTipeTrace;
      } else if (code == "66") {
        for (int k = 0; k < 8; ++k) {
          if (!lignes.lire(ligne)) return tronque();
          ++lignesDans;
        }
      } else if (code == "10" || (ligneDroite && code == "11")) {
        if (!valeur(p.x)) return tronque();
      } else if (code == "20" || (ligneDroite && code == "21")) {
        if (!valeur(p.y)) return tronque();
        if (ligneDroite || entite == t_entiteDxf::Polyline) {
          points.push_back(pointKov(tipe, kModeSimple, p.x, p.y));
          fini = ligneDroite && ++pointsLigne == 2;
        }
      } else if (code == "40") {
        if (!valeur(r)) return tronque();
        if (entite == t_entiteDxf::Circle) {
          // Two half circles from the top, the last point nudged off the
          // first so that the two ends stay apart.
          cinqPointsArc(p, r, 90, 180, [&](int j, const t_vect2& q) {
            points.push_back(pointKov(j == 1 ? kTipeTrace : kTipeArcTrace, kModeSimple, q.x, q.y));
          });
          cinqPointsArc(p, r, 270, 180, [&](int j, const t_vect2& q) {
            points.push_back(pointKov(j == 5 ? kTipeTrace : kTipeArcTrace, kModeSimple,
                                      j == 5 ? q.x + 2 * 0.00001f : q.x, q.y));
          });
          fini = true;
        }
      } else if (code == "50") {
        if (!valeur(debutArc)) return tronque();
      } else if (code == "51") {
        float finArc = 0;
        if (!valeur(finArc)) return tronque();
        if (entite == t_entiteDxf::Arc) {
          // Counter-clockwise from the start angle to the end angle.
          double balayage = std::fmod(double(finArc) - debutArc, 360.0);
          if (balayage <= 0) balayage += 360;
          std::vector<t_pointKov> arc;
          cinqPointsArc(p, r, debutArc, balayage, [&](int j, const t_vect2& q) {
            arc.push_back(pointKov(j == 1 || j == 5 ? kTipeContour : kTipeArcContour, kModeSimple, q.x, q.y));
          });
          // An arc too small for its points to differ is a point: its
          // curve could be written only as a chord of no length.
          const bool point = std::all_of(arc.begin(), arc.end(), [&](const t_pointKov& a) {
            return a.X == arc.front().X && a.Y == arc.front().Y;
          });
          if (point) arc.resize(1);
          points.insert(points.end(), arc.begin(), arc.end());
          fini = true;
        }
      } else if (entite == t_entiteDxf::Polyline && code == "SEQEND") {
        fini = true;
      }
      if (lignesDans > 10000 || courte) fini = true;
    }
    if (points.size() > premier) points.back().Mode = kModeFinLigne;
  }
  ajouterPointsLus(std::move(points));
  InitDessin();
  return {};
}
