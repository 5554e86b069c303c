/*
 * Turns 3D polylines into the text of an IGES file made of 80-column records. The sections are
 * built as strings by functions in the unnamed namespace, and the exported functions send a
 * finished string to the stream. The sections depend on each other: the directory points at
 * parameter record numbers, parameter records point back at their curve's directory entry, and the
 * terminate record counts what the others hold. A change in the number of records per curve or for
 * the name has to be carried through all of them. An empty curve list becomes one null entity.
 */
#include "scene/exchange/UnitIGES.h"

#include "geometry/text/TextTools.h"
#include "platform/files/Codepage.h"

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

constexpr int kColonnesDonnees = 72;
// Parameter data stop at column 64; the directory pointer takes the rest.
constexpr int kColonnesParametres = 64;
// Largest number that fits the seven sequence columns; one more digit would make the record 81
// columns wide.
constexpr int kSequenceMax = 9999999;

std::string aDroite(const std::string& p_texte, int p_largeur) {
  return espacesIGES(p_largeur - static_cast<int>(p_texte.size())) + p_texte;
}

std::string entier(long long p_n) { return entierVersChaine(static_cast<std::int32_t>(p_n)); }

void verifierSequence(long long p_sequence, char p_section) {
  if (p_sequence > kSequenceMax) {
    throw std::invalid_argument(std::string("The IGES file would need more than ") + entier(kSequenceMax) + " " +
                                p_section + " records: not written");
  }
}

// One 80-column record: data padded to column 72, the section letter, the
// sequence number right-justified in 7 columns.
void ajouterEnregistrement(std::string& p_texte, std::string_view p_donnees, char p_section, long long p_sequence) {
  // Checked before the first append, so a refusal leaves no partial record in p_texte.
  verifierSequence(p_sequence, p_section);
  p_texte.append(p_donnees);
  // Data longer than 72 bytes are not cut and would push the section letter out of column 73, so
  // they have to be split or measured beforehand.
  p_texte.append(espacesIGES(kColonnesDonnees - static_cast<int>(p_donnees.size())));
  p_texte.push_back(p_section);
  p_texte.append(aDroite(entier(p_sequence), 7));
  p_texte.append("\r\n");
}

// The count lets a reader take exactly that many bytes, so a comma inside the string does not end
// it: "ASBC" becomes 4HASBC.
std::string hollerith(const std::string& p_octets) { return entier(static_cast<long long>(p_octets.size())) + "H" + p_octets; }

// The file name parameter: a backslash and the name, in Windows-1252.
std::string parametreNom(const std::string& p_nom) {
  // Converted before the count is taken: an accented letter is two bytes in UTF-8 but one in
  // Windows-1252, and the count must match the bytes written.
  const std::string octets = utf8ToWindows1252("\\" + p_nom);
  // As signed values, letters above 127 would be negative and fall under the c < 32 refusal.
  for (unsigned char c : octets) {
    if (c < 32 || c == 127) {
      throw std::invalid_argument("The IGES model name \"" + p_nom + "\" holds a control character: not written");
    }
  }
  return hollerith(octets) + ",";
}

// The 26 global parameters of IGES 5.3 in order, each with its delimiter.
// The delimiters are stated (1H, and 1H;) rather than defaulted: two
// defaults side by side would be one ",," record, which readers take apart
// unevenly.
std::vector<std::string> parametresGlobaux(const std::string& p_nom) {
  // The position of an entry is its meaning. The first entry holds two parameters, the delimiters,
  // so 25 entries give 26 parameters; the last ends with the semicolon that closes the section.
  return {"1H,,1H;,",
          hollerith("DESIGNCAD") + ",",
          parametreNom(p_nom),
          hollerith("ASBC") + ",",
          hollerith("3") + ",",
          "16,",
          "8,",
          "24,",
          "8,",
          "56,",
          hollerith("DESIGNCAD") + ",",
          "1.0,",
          "6,",  // metres, whose units name is "M"
          hollerith("M") + ",",
          "1,",
          "1.0,",
          hollerith("020120.000000") + ",",
          "0.00001,",
          "1.0E5,",
          hollerith(" ") + ",",
          hollerith(" ") + ",",
          "11,",  // IGES 5.3
          "0,",   // no drafting standard
          hollerith("020120.000000") + ",",
          hollerith(" ") + ";"};
}

// The records of the global section: one parameter each, a parameter longer
// than a record (the name) continued on the next ones.
std::vector<std::string> donneesGlobales(const std::string& p_nom) {
  std::vector<std::string> donnees;
  for (const std::string& p : parametresGlobaux(p_nom)) {
    for (std::size_t debut = 0; debut < p.size(); debut += kColonnesDonnees) {
      donnees.push_back(p.substr(debut, kColonnesDonnees));
    }
  }
  return donnees;
}

int nombrePoints(const t_liste_polygone_3d& p_courbes, int k) { return p_courbes.GET_element(k).Count(); }

// Must equal the number of groups construireParametres makes: 1 head, n + 2 knots, n weights, n
// points and 2 closing groups. Two points give 11 records, three give 14.
long long nombreParametres(int n) { return 3LL * n + 5; }

// Run by each builder that takes curves, since the section functions can be called on their own.
void verifierCourbes(const t_liste_polygone_3d& p_courbes) {
  for (int k = 0; k < p_courbes.Count(); ++k) {
    if (nombrePoints(p_courbes, k) == 0) {
      throw std::invalid_argument("Curve " + entier(k + 1) + " has no point: no IGES file written");
    }
  }
}

std::string reel(double p_valeur) { return formaterReelFixeSignificatif(p_valeur, 7, 7); }

std::string coordonnee(float p_valeur, int p_courbe, int p_point) {
  if (!std::isfinite(p_valeur)) {
    throw std::invalid_argument("Point " + entier(p_point + 1) + " of curve " + entier(p_courbe + 1) +
                                " is not a finite number: no IGES file written");
  }
  return reel(p_valeur);
}

// One 8-column directory field; nine of them fill the 72 data columns, so a wider number would
// shift those after it.
std::string champ(long long p_n) { return aDroite(entier(p_n), 8); }

std::string construireStart() {
  std::string texte;
  ajouterEnregistrement(texte, "3D element writer of the sail design core, 2002", 'S', 1);
  return texte;
}

std::string construireGlobale(const std::string& p_nom) {
  std::string texte;
  const std::vector<std::string> donnees = donneesGlobales(p_nom);
  for (std::size_t i = 0; i < donnees.size(); ++i) {
    ajouterEnregistrement(texte, donnees[i], 'G', static_cast<long long>(i) + 1);
  }
  return texte;
}

// Without a curve the file holds one null entity (type 0, which readers pass
// over): a file without entities is no model to readers (Open CASCADE:
// "DATA NOT AVAILABLE FOR CHECK").
std::string directoryEntiteNulle() {
  std::string texte;
  ajouterEnregistrement(texte, champ(0) + champ(1) + champ(0) + champ(0) + champ(0) + champ(0) + champ(0) + champ(0) +
                                   "00000000",
                        'D', 1);
  ajouterEnregistrement(texte, champ(0) + champ(0) + champ(0) + champ(1) + champ(0) + espacesIGES(24) + champ(0), 'D',
                        2);
  return texte;
}

std::string parametresEntiteNulle() {
  std::string texte;
  // 2 characters, 69 blanks and the pointer make 72 columns; the pointer 1 names the null entity's
  // first directory record.
  ajouterEnregistrement(texte, "0;" + espacesIGES(kColonnesDonnees - 3) + "1", 'P', 1);
  return texte;
}

std::string construireDirectory(const t_liste_polygone_3d& p_courbes) {
  verifierCourbes(p_courbes);
  if (p_courbes.Count() == 0) return directoryEntiteNulle();
  std::string texte;
  // First parameter record of the current curve, numbered across all curves: curves of 2, 3 and 2
  // points start at 1, 12 and 26.
  long long pointeur = 1;
  for (int k = 0; k < p_courbes.Count(); ++k) {
    const long long compte = nombreParametres(nombrePoints(p_courbes, k));
    // Tests the curve's last record number before champ narrows the pointer and the count to 32
    // bits.
    verifierSequence(pointeur + compte - 1, 'P');
    // A curve takes directory records 2k + 1 and 2k + 2; construireParametres derives its back
    // pointer from the same formula.
    ajouterEnregistrement(texte,
                          champ(126) + champ(pointeur) + champ(0) + champ(0) + champ(0) + champ(0) + champ(0) +
                              champ(0) + "00000000",
                          'D', 2LL * k + 1);
    ajouterEnregistrement(texte,
                          champ(126) + champ(0) + champ(0) + champ(compte) + champ(0) + espacesIGES(24) + champ(0),
                          'D', 2LL * k + 2);
    pointeur += compte;
  }
  return texte;
}

std::string construireParametres(const t_liste_polygone_3d& p_courbes) {
  verifierCourbes(p_courbes);
  if (p_courbes.Count() == 0) return parametresEntiteNulle();
  std::string texte;
  long long sequence = 0;
  for (int k = 0; k < p_courbes.Count(); ++k) {
    const t_polygone_3d& courbe = p_courbes.GET_element(k);
    const int n = courbe.Count();
    const std::string pointeurDE = entier(2LL * k + 1);
    std::vector<std::string> groupes;
    // Index of the last control point, degree 1, then four property flags at 0. Three points give
    // 126,2,1,0,0,0,0.
    groupes.push_back("126," + entier(n - 1) + ",1,0,0,0,0,");
    // The knots, n + 2 in all, are doubled at both ends so that the curve starts on the first
    // point and ends on the last. Three points give 0, 0, 0.5, 1, 1.
    groupes.push_back(reel(0.0) + ",");
    groupes.push_back(reel(0.0) + ",");
    for (int i = 1; i <= n - 1; ++i) groupes.push_back(reel(static_cast<double>(i) / (n - 1)) + ",");
    groupes.push_back(reel(1.0) + ",");
    for (int i = 0; i < n; ++i) groupes.push_back(reel(1.0) + ",");
    for (int i = 0; i < n; ++i) {
      const t_vect3 p = courbe[i];
      groupes.push_back(coordonnee(p.x, k, i) + "," + coordonnee(p.y, k, i) + "," + coordonnee(p.z, k, i) + ",");
    }
    // Parameter range 0 to 1, matching the end knots; the group after it is the normal, whose
    // semicolon ends the entity.
    groupes.push_back("0.0,1.0,");
    groupes.push_back("0.0,0.0,1.0;");
    for (const std::string& g : groupes) {
      // A group stays whole on one record: wrapping it would break the 3n + 5 count that the
      // directory pointers rest on.
      if (static_cast<int>(g.size()) > kColonnesParametres) {
        throw std::invalid_argument("The values \"" + g + "\" of curve " + entier(k + 1) +
                                    " do not fit an IGES parameter record: no IGES file written");
      }
      // Puts the last digit of the pointer in column 72: a 30-character group with pointer 3 gets
      // 41 blanks.
      const int blancs = kColonnesDonnees - static_cast<int>(pointeurDE.size()) - static_cast<int>(g.size());
      ajouterEnregistrement(texte, g + espacesIGES(blancs) + pointeurDE, 'P', ++sequence);
    }
  }
  return texte;
}

std::string construireTerminate(const t_liste_polygone_3d& p_courbes, const std::string& p_nom) {
  verifierCourbes(p_courbes);
  long long parametres = 0;
  for (int k = 0; k < p_courbes.Count(); ++k) parametres += nombreParametres(nombrePoints(p_courbes, k));
  // Without curves the null entity stands alone: two directory lines, one
  // parameter line.
  const bool vide = p_courbes.Count() == 0;
  const long long entrees = vide ? 2 : 2LL * p_courbes.Count();
  if (vide) parametres = 1;
  // Rebuilt because a long name adds records; p_nom must be the name given to the global section.
  const auto globaux = static_cast<long long>(donneesGlobales(p_nom).size());
  std::string texte;
  ajouterEnregistrement(texte,
                        "S" + aDroite(entier(1), 7) + "G" + aDroite(entier(globaux), 7) + "D" +
                            aDroite(entier(entrees), 7) + "P" + aDroite(entier(parametres), 7),
                        'T', 1);
  return texte;
}

}  // namespace

// The test keeps a negative n from turning into a huge unsigned size.
std::string espacesIGES(int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

void EcrireSectionStartIGES(std::ostream& p_stream) { p_stream << construireStart(); }

void EcrireSectionGlobaleIGES(std::ostream& p_stream, const std::string& p_nom) {
  p_stream << construireGlobale(p_nom);
}

void EcrireSectionDirectoryIGES(std::ostream& p_stream, const t_liste_polygone_3d& p_courbes) {
  p_stream << construireDirectory(p_courbes);
}

void EcrireSectionParametresIGES(std::ostream& p_stream, const t_liste_polygone_3d& p_courbes) {
  p_stream << construireParametres(p_courbes);
}

void EcrireSectionTerminateIGES(std::ostream& p_stream, const t_liste_polygone_3d& p_courbes,
                                const std::string& p_nom) {
  p_stream << construireTerminate(p_courbes, p_nom);
}

void EcrireFichierIGES(std::ostream& p_stream, const t_liste_polygone_3d& p_courbes, const std::string& p_nom) {
  // Built whole first, so that a refused value leaves the stream untouched.
  const std::string texte = construireStart() + construireGlobale(p_nom) + construireDirectory(p_courbes) +
                            construireParametres(p_courbes) + construireTerminate(p_courbes, p_nom);
  p_stream << texte;
}
