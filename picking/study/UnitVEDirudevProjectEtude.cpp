// The study text of the project and its lists: the records of layers,
// measuring tools and profiles that the study file holds, read and written
// line by line.
//
// Every reader below is strict: a line that is not what the format puts
// there, or text that ends inside a block the version tag calls for, makes
// the whole read fail and leaves the target as it was. A file made by any
// version of the writer always has every block of its version and a whole
// number on every value line, so only damaged text is refused.

#include "picking/study/UnitVEDirudevProject.h"

#include "geometry/text/TextTools.h"
#include "geometry/vectors/VectorMath.h"
#include "platform/drawing/PictureFile.h"
#include "platform/files/Codepage.h"
#include "platform/files/TextCase.h"
#include "settings/system/SystemTools.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Damaged study text; caught by the public readers, never let out.
class ErreurTexteEtude : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Trims spaces and tabs only, at both ends; a carriage return stays and makes a number line
// unreadable to entierExact. A blank text gives an empty view. The result points into the caller's
// characters, so it must not outlive them.
std::string_view sansBlancs(std::string_view s) {
  const auto debut = s.find_first_not_of(" \t");
  if (debut == std::string_view::npos) return {};
  const auto fin = s.find_last_not_of(" \t");
  return s.substr(debut, fin - debut + 1);
}

// Accepts a line only when from_chars uses up all of its trimmed text: " -12 " gives -12, while
// "12.5" stops at the point and gives nothing. An empty line, a leading "+" or a number too large
// for 64 bits also gives nothing.
std::optional<std::int64_t> entierExact(std::string_view s) {
  s = sansBlancs(s);
  std::int64_t v = 0;
  if (s.empty()) return std::nullopt;
  const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return v;
}

// True when the version tag is later than the gate date. Throws
// ErreurTexteEtude for a tag that is not a date tag.
bool apres(std::string_view p_version, std::string_view gate) {
  try {
    // The gate goes first: the question asked is whether the gate is earlier than the tag. A tag
    // equal to the gate is not later, so a text tagged "16092012" has no orientation block while
    // one tagged "17092012" has it.
    return dateVersionAnterieure(gate, p_version);
  } catch (const ErreurConversion&) {
    throw ErreurTexteEtude("'" + std::string(p_version) + "' is not a version tag");
  }
}

// The writers' form: a bad tag is the caller's error.
bool apresEcriture(std::string_view p_version, std::string_view gate) {
  try {
    return dateVersionAnterieure(gate, p_version);
  } catch (const ErreurConversion&) {
    throw std::invalid_argument("'" + std::string(p_version) + "' is not a version tag");
  }
}

// Lines of the study text from a position, each read once.
class Lecteur {
 public:
  // A position equal to the line count is accepted and fails only at the first read. lireBloc
  // builds the reader inside its try block, so a position outside the text becomes a failed result
  // like other damage.
  Lecteur(const std::vector<std::string>& lignes, int pos) : lignes_(lignes), pos_(pos) {
    if (pos < 0 || pos > taille()) {
      throw ErreurTexteEtude("line position " + entierVersChaine(pos) + " is outside the text");
    }
  }

  // Handed out by reference on purpose: nested readers take it as their p_pos, so when a layer or
  // tool has been read this reader goes on right after it, and a failed one leaves it where it
  // was.
  int& position() { return pos_; }
  int restantes() const { return taille() - pos_; }

  // Moves past the line it returns, so after the call pos_ is also the 1-based number of that
  // line; the error messages below count on this. p_quoi-style descriptions passed here serve the
  // message only.
  const std::string& ligne(std::string_view quoi) {
    if (pos_ >= taille()) {
      throw ErreurTexteEtude("the text ends at line " + entierVersChaine(pos_ + 1) + " where " + std::string(quoi) +
                             " is expected");
    }
    return lignes_[static_cast<std::size_t>(pos_++)];
  }
  void sauter(std::string_view entete) { ligne("\"" + std::string(entete) + "\""); }

  std::int64_t entier64(std::string_view quoi) {
    const std::string& l = ligne(quoi);
    if (const auto v = entierExact(l)) return *v;
    throw mauvaiseLigne(l, quoi);
  }
  std::int32_t entier(std::string_view quoi) {
    const std::int64_t v = entier64(quoi);
    // The line was parsed in 64 bits, so 3000000000 arrives here intact and is refused instead of
    // being cut down by the cast.
    if (v < INT32_MIN || v > INT32_MAX) throw mauvaiseLigneVue(quoi);
    return static_cast<std::int32_t>(v);
  }
  // A count of items of `lignesParItem` lines each, which must all follow.
  int compte(std::string_view quoi, int lignesParItem) {
    const std::int32_t n = entier(quoi);
    if (n < 0) throw mauvaiseLigneVue(quoi);
    // Checked before a caller loops or allocates, so a damaged count cannot start a huge read.
    // Three points of 2 lines need 6 lines left. The product is made in 64 bits, as a count near
    // two billion times 5 would overflow an int. For items of varying length the callers pass 1, a
    // lower bound.
    if (static_cast<std::int64_t>(n) * lignesParItem > restantes()) {
      throw ErreurTexteEtude("the text ends before the " + entierVersChaine(n) + " items counted at line " +
                             entierVersChaine(pos_) + " (" + std::string(quoi) + ")");
    }
    return n;
  }
  // A real written as a whole number of millionths.
  float reel(std::string_view quoi) {
    // 250000 gives 0.25 and -500000 gives -0.5. Whatever 64-bit integer the line holds, the result
    // is a finite float, of about 9.2e12 at most in size.
    return static_cast<float>(static_cast<long double>(entier64(quoi)) / 1000000.0L);
  }
  bool booleen(std::string_view quoi) { return chaineVersBooleen(ligne(quoi)); }
  // "-1", any non-zero number or "True" lock; "0" or "False" do not.
  bool verrou(std::string_view quoi) {
    const std::string& l = ligne(quoi);
    const std::string_view t = sansBlancs(l);
    // The words are tried before the number because entierExact would refuse them. The writer in
    // this file puts "-1" or "0".
    if (SameTextNoCase(t, "True")) return true;
    if (SameTextNoCase(t, "False")) return false;
    if (const auto v = entierExact(t)) return *v != 0;
    throw mauvaiseLigne(l, quoi);
  }

 private:
  int taille() const { return static_cast<int>(lignes_.size()); }
  // Call it only after the faulty line was read: pos_ is then that line's 1-based number. At most
  // 40 characters of the line are quoted, which keeps the message short when the text is not a
  // study at all.
  ErreurTexteEtude mauvaiseLigne(const std::string& l, std::string_view quoi) const {
    return ErreurTexteEtude("line " + entierVersChaine(pos_) + ": '" + l.substr(0, 40) + "' is not " +
                            std::string(quoi));
  }
  // For faults found once the line is no longer at hand, such as a number out of range: it takes
  // the last line read again. At least one line must have been read, or the index would be -1.
  ErreurTexteEtude mauvaiseLigneVue(std::string_view quoi) const {
    return mauvaiseLigne(lignes_[static_cast<std::size_t>(pos_ - 1)], quoi);
  }

  // Held by reference, not copied: the lines must outlive the reader and stay unchanged while it
  // works.
  const std::vector<std::string>& lignes_;
  int pos_;
};

// Study values are written as whole millionths in 64-bit integers: the
// largest magnitude a value may have, with room to spare.
constexpr double kStudyValueLimit = 9.2e12;

// A value as the shortest text that reads back as it ("2e+13", "0.25").
template <class Reel>
std::string texteValeur(Reel p_value) {
  std::array<char, 32> tampon{};
  const auto [fin, ec] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), p_value);
  return ec == std::errc() ? std::string(tampon.data(), fin) : std::string("?");
}

// A real as millionths, rounded halves to even. Throws std::invalid_argument,
// naming the value, for a value that has no such form.
std::string texteMillioniemes(float v) {
  // The limit times a million is 9.2e18, just under the largest 64-bit integer (about 9.22e18), so
  // the cast further down cannot overflow. The finite test is needed on its own, as a NaN compares
  // false with the limit and would pass.
  if (!std::isfinite(v) || std::fabs(v) >= kStudyValueLimit) {
    throw std::invalid_argument("A study cannot hold the value " + texteValeur(v) +
                                ": its values are kept as millionths in 64-bit integers, at most " +
                                texteValeur(kStudyValueLimit) + " in size.");
  }
  // Example: 0.0078125 becomes 7812.5, which the default rounding mode takes to the even
  // neighbour, 7812. Anything smaller than half a millionth is written as 0, so a value read back
  // can differ slightly from the one saved.
  const long double x = static_cast<long double>(v) * 1000000.0L;
  // TextTools has no 64-bit integer form; to_chars is locale-free too.
  const auto n = static_cast<std::int64_t>(std::nearbyint(x));
  // A 64-bit integer takes at most 20 characters with its sign, so the conversion always fits and
  // its error code needs no test.
  std::array<char, 24> tampon{};
  const auto [fin, ec] = std::to_chars(tampon.data(), tampon.data() + tampon.size(), n);
  return std::string(tampon.data(), fin);
}

// A text written as one line: a line break inside it would shift every line
// after it and lose the rest of the study on reading.
std::string uneLigne(std::string_view s) {
  // Each break character becomes one space, so "\r\n" leaves two spaces and the length does not
  // change.
  std::string r(s);
  for (auto& c : r) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return r;
}

// Writes the heading, the point count, then x and y on a line each: 3 points take 8 lines. A value
// that cannot be written throws with part of the polyline already in l, so callers pass a local
// list and append it to the real one at the end.
void ecrirePoly(std::vector<std::string>& l, std::string_view entete, const t_liste_vect2& poly) {
  l.emplace_back(entete);
  l.push_back(entierVersChaine(poly.Count()));
  for (const t_vect2& p : poly) {
    l.push_back(texteMillioniemes(p.x));
    l.push_back(texteMillioniemes(p.y));
  }
}

// Mirrors ecrirePoly. Points are added to what poly already holds, so callers give it the empty
// polyline of a freshly made object.
void lirePoly(Lecteur& L, std::string_view entete, t_liste_vect2& poly,
              int p_pointsMax = std::numeric_limits<int>::max()) {
  L.sauter(entete);
  const int n = L.compte("the point count of " + std::string(entete), 2);
  // Tested before the first point is read; with the profile limit of 500, a count of 500 passes
  // and 501 is refused.
  if (n > p_pointsMax) {
    throw ErreurTexteEtude("line " + entierVersChaine(L.position()) + ": a profile of " + entierVersChaine(n) +
                           " points; a profile may have at most " + entierVersChaine(p_pointsMax) +
                           " (its curve is fitted through every point)");
  }
  for (int i = 0; i < n; ++i) {
    // x and y are read in two statements because C++ does not fix the order in which call
    // arguments are evaluated; reading both inside creerVect2 could swap them.
    const float x = L.reel("a point coordinate of " + std::string(entete));
    const float y = L.reel("a point coordinate of " + std::string(entete));
    poly.Ajouter(creerVect2(x, y));
  }
}

// Paths in studies made on Windows use "\".
std::string cheminLu(std::string chemin) {
  std::replace(chemin.begin(), chemin.end(), '\\', '/');
  return chemin;
}

void chargerImage(t_LayerBitmap& c) {
  std::error_code ec;
  // With an error code argument the file test reports trouble instead of throwing. An empty name
  // or a missing file just leaves the layer without a picture; the study still loads.
  if (c.f_filename.empty() || !fs::is_regular_file(c.f_filename, ec)) return;
  // The layer's own orientation, else a JPEG file's tag; the picture is
  // turned as it is decoded.
  const bool jpeg = IsJpegFileName(c.f_filename);
  const int garde = c.f_orientation;
  // A stored orientation wins: 6 stays 6 whatever the file says. With -1, a JPEG tagged 8 gives 8,
  // while another kind of file or a negative tag leaves -1. The rule works on garde, a copy, so it
  // gives the same answer after the layer's field has been changed.
  const auto orientation = [&](int p_stored) { return garde < 0 && jpeg && p_stored >= 0 ? p_stored : garde; };
  t_pictureResult image = loadPictureUpright(c.f_filename, orientation);
  if (!image) return;
  // The same rule is applied to the code the loader reports, so the layer keeps the orientation
  // its picture was turned by and a later save writes it.
  c.f_orientation = orientation(image.orientation);
  c.f_Bitmap32 = std::move(image.bitmap);
}

// Runs a reader over a copy of p_pos; p_pos moves on only when it succeeds.
template <class F>
t_studyLoadResult lireBloc(const std::vector<std::string>& lignes, int& p_pos, F&& lire) {
  // The callback must parse into a local object and change its target as its last act, since
  // nothing is undone here. p_pos is moved after that, so target and position change together or
  // not at all. Exceptions other than the two caught below pass through to the caller.
  try {
    Lecteur L(lignes, p_pos);
    lire(L);
    p_pos = L.position();
    return t_studyLoadResult::succes();
  } catch (const ErreurTexteEtude& e) {
    return t_studyLoadResult::echec(e.what());
  } catch (const std::bad_alloc&) {
    return t_studyLoadResult::echec("not enough memory to read the study");
  }
}

// Turns the failed result of a nested reader back into an exception, which abandons the enclosing
// block as well. The description is carried along, so the outer result still names the faulty
// line.
void verifier(const t_studyLoadResult& r) {
  if (!r) throw ErreurTexteEtude(r.description);
}

// A list's lines: its two heads, its count, then each item's own. Nothing
// is appended when an item cannot be written.
template <class T>
void ecrireListe(std::vector<std::string>& p_stringlist, std::string_view p_titre, std::string_view p_nombre,
                 const std::vector<std::unique_ptr<T>>& p_items, std::string_view p_version) {
  // The lines are gathered here first: an item that throws while being written leaves p_stringlist
  // untouched, though earlier items had already been turned into lines.
  std::vector<std::string> l = {std::string(p_titre), std::string(p_nombre),
                                entierVersChaine(static_cast<std::int32_t>(p_items.size()))};
  for (const auto& item : p_items) item->SaveToStringList(l, p_version);
  p_stringlist.insert(p_stringlist.end(), l.begin(), l.end());
}

// The items of a list's lines, each made by p_nouveau and read by its own
// reader; p_quoi names the count.
template <class T, class Nouveau>
std::vector<std::unique_ptr<T>> lireListe(Lecteur& L, const std::vector<std::string>& p_lignes,
                                          std::string_view p_version, std::string_view p_titre,
                                          std::string_view p_nombre, std::string_view p_quoi, Nouveau&& p_nouveau) {
  L.sauter(p_titre);
  L.sauter(p_nombre);
  // One line per item is only a lower bound, as layers and tools take several; each item's own
  // reader finds out whether its lines are all there.
  const int n = L.compte(p_quoi, 1);
  std::vector<std::unique_ptr<T>> items;
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<T> item = p_nouveau();
    // The item reads through its own reader but moves this one's position, so the next item starts
    // where this one ended. If it fails, the exception frees the items read so far and the
    // caller's list is not touched.
    verifier(item->loadFromStringList(p_lignes, L.position(), p_version));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layers

void t_LayerBitmap::SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const {
  // Every value is converted before anything reaches p_stringlist, so a bad angle or scale throws
  // with nothing appended. The opacity is forced into 0..255, so 300 is written as 255. The fixed
  // flag has no line, and the picture is stored by its path alone.
  std::vector<std::string> l = {"#Bitmap Layer", "#Path", uneLigne(f_filename), "#Angle", texteMillioniemes(f_angle),
                                "#Translation", texteMillioniemes(f_translation.x),
                                texteMillioniemes(f_translation.y), "#Scale", texteMillioniemes(f_scale), "#Alpha",
                                entierVersChaine(std::clamp(f_MasterAlpha, 0, 255))};
  if (apresEcriture(p_version, "16092012")) {
    l.emplace_back("#Bitmap orientation");
    l.push_back(entierVersChaine(f_orientation));
  }
  p_stringlist.insert(p_stringlist.end(), l.begin(), l.end());
}

t_studyLoadResult t_LayerBitmap::loadFromStringList(const std::vector<std::string>& p_stringlist, int& p_pos,
                                                    std::string_view p_version) {
  return lireBloc(p_stringlist, p_pos, [&](Lecteur& L) {
    t_LayerBitmap c(f_loadBitmap);
    // Stands for texts too old to have the orientation block. Being non-negative, it also makes
    // chargerImage ignore a JPEG's own tag for those layers.
    c.f_orientation = 1;
    L.sauter("#Bitmap Layer");
    L.sauter("#Path");
    c.f_filename = cheminLu(L.ligne("the layer's file name"));
    L.sauter("#Angle");
    c.f_angle = L.reel("the layer angle");
    L.sauter("#Translation");
    c.f_translation.x = L.reel("the layer translation");
    c.f_translation.y = L.reel("the layer translation");
    L.sauter("#Scale");
    c.f_scale = L.reel("the layer scale");
    L.sauter("#Alpha");
    // An opacity outside the range is brought back into it rather than refused: "300" gives 255
    // and "-5" gives 0. The clamp is done in 64 bits, before the narrowing cast.
    c.f_MasterAlpha = static_cast<int>(std::clamp<std::int64_t>(L.entier64("the layer opacity"), 0, 255));
    c.f_Fixed = true;
    if (apres(p_version, "16092012")) {
      L.sauter("#Bitmap orientation");
      c.f_orientation = L.entier("the layer orientation");
    }
    // Done once the record has been read whole: the orientation must be known before decoding, and
    // a damaged record should not cost a picture load.
    if (c.f_loadBitmap) chargerImage(c);
    *this = std::move(c);
  });
}

void t_LayerBitmapList::SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const {
  ecrireListe(p_stringlist, "#Bitmap Layer List", "#Nb Layers", f_items, p_version);
}

t_studyLoadResult t_LayerBitmapList::loadFromStringList(const std::vector<std::string>& p_stringlist, int& p_pos,
                                                        std::string_view p_version) {
  return lireBloc(p_stringlist, p_pos, [&](Lecteur& L) {
    // The assignment happens only once every layer has been read. f_loadBitmap belongs to the list
    // and not to the text, so it survives the read and is passed to each new layer.
    f_items = lireListe<t_LayerBitmap>(L, p_stringlist, p_version, "#Bitmap Layer List", "#Nb Layers",
                                       "the layer count", [&] { return std::make_unique<t_LayerBitmap>(f_loadBitmap); });
  });
}

// ---------------------------------------------------------------------------
// Tools

void t_outilMesure::SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const {
  std::vector<std::string> l = {f_typeOutil != 0 ? "#ProfilTool" : "#MesureTool"};
  // The text has no table of its blocks: their presence follows from the version tag alone. Gates
  // and order here must match loadFromStringList exactly, since one block more or less would shift
  // every line after it.
  if (apresEcriture(p_version, "01032009")) {
    l.emplace_back("#Nom tool");
    l.push_back(uneLigne(f_NomOutil));
  }
  l.emplace_back("#type");
  l.push_back(entierVersChaine(f_typeOutil));
  if (f_typeOutil == 0) {
    ecrirePoly(l, "#PolyRef", f_PolyRef);
    ecrirePoly(l, "#PolyMesure", f_PolyMesure);
    if (apresEcriture(p_version, "28042009")) {
      l.emplace_back("#Perp");
      l.push_back(booleenVersChaine(f_Perpendicular));
    }
    if (apresEcriture(p_version, "06052009")) {
      l.emplace_back("#BluePtOnRef");
      l.push_back(booleenVersChaine(f_bluePtOnRef));
    }
    if (apresEcriture(p_version, "14052009")) {
      l.emplace_back("#RefLength");
      l.push_back(texteMillioniemes(f_RefLength));
    }
  } else {
    // What the reader refuses is not written: a saved study always reopens.
    if (f_poly.Count() > kStudyMaxProfilePoints) {
      throw std::invalid_argument("A study cannot hold a profile of " + entierVersChaine(f_poly.Count()) +
                                  " points: a profile may have at most " + entierVersChaine(kStudyMaxProfilePoints) +
                                  ".");
    }
    ecrirePoly(l, "#Poly", f_poly);
    l.emplace_back("#hauteur");
    l.push_back(texteMillioniemes(f_hauteur));
  }
  if (apresEcriture(p_version, "06052009")) {
    // The value list sets the number of results. Where a parallel list is shorter, the name, unit
    // or export name is written empty and the flag false, so each result keeps its full number of
    // lines.
    const int n = f_listeValeurs.Count();
    l.emplace_back("#ExportedValues");
    l.push_back(entierVersChaine(n));
    const bool avecExport = apresEcriture(p_version, "11052009");
    for (int i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      l.push_back(uneLigne(k < f_listeNomValeurs.size() ? f_listeNomValeurs[k] : ""));
      l.push_back(texteMillioniemes(f_listeValeurs[i]));
      l.push_back(uneLigne(k < f_listeUnitValeurs.size() ? f_listeUnitValeurs[k] : ""));
      l.push_back(booleenVersChaine(i < f_listeValeursOk.Count() && f_listeValeursOk[i]));
      if (avecExport) l.push_back(uneLigne(k < f_listeNomExport.size() ? f_listeNomExport[k] : ""));
    }
  }
  p_stringlist.insert(p_stringlist.end(), l.begin(), l.end());
}

t_studyLoadResult t_outilMesure::loadFromStringList(const std::vector<std::string>& p_stringlist, int& p_pos,
                                                    std::string_view p_version) {
  return lireBloc(p_stringlist, p_pos, [&](Lecteur& L) {
    // Fields whose block the version lacks keep the defaults of a new tool: no name, not
    // perpendicular, reference length 1. Spline, annotations and kept fit start empty, so
    // MajOutils has to run before they can be used.
    t_outilMesure o;
    L.sauter("the tool header");
    if (apres(p_version, "01032009")) {
      L.sauter("#Nom tool");
      o.f_NomOutil = L.ligne("the tool name");
    }
    L.sauter("#type");
    o.f_typeOutil = L.entier("the tool type");
    // The type decides which blocks follow, so an unknown one leaves no way to read on.
    if (o.f_typeOutil != 0 && o.f_typeOutil != 1) {
      throw ErreurTexteEtude("line " + entierVersChaine(L.position()) + ": unknown tool type " +
                             entierVersChaine(o.f_typeOutil));
    }
    if (o.f_typeOutil == 0) {
      lirePoly(L, "#PolyRef", o.f_PolyRef);
      lirePoly(L, "#PolyMesure", o.f_PolyMesure);
      if (apres(p_version, "28042009")) {
        L.sauter("#Perp");
        o.f_Perpendicular = L.booleen("the perpendicular flag");
      }
      // A new tool holds its blue point on the reference line, but a text without the flag block
      // gives a tool that does not; the class default would let MajOutils move that tool's first
      // measured point.
      o.f_bluePtOnRef = false;
      if (apres(p_version, "06052009")) {
        L.sauter("#BluePtOnRef");
        o.f_bluePtOnRef = L.booleen("the blue point flag");
      }
      if (apres(p_version, "14052009")) {
        L.sauter("#RefLength");
        o.f_RefLength = L.reel("the reference length");
      }
    } else {
      lirePoly(L, "#Poly", o.f_poly, kStudyMaxProfilePoints);
      L.sauter("#hauteur");
      o.f_hauteur = L.reel("the stripe height");
    }
    if (apres(p_version, "06052009")) {
      const bool avecExport = apres(p_version, "11052009");
      L.sauter("#ExportedValues");
      // A result takes 4 lines, or 5 once export names exist, so 3 results need 12 or 15 lines.
      // The reads below are separate statements to keep the order in which the writer put them.
      const int n = L.compte("the result count", avecExport ? 5 : 4);
      for (int i = 0; i < n; ++i) {
        const std::string nom = L.ligne("a result name");
        const float valeur = L.reel("a result value");
        const std::string unite = L.ligne("a result unit");
        const bool ok = L.booleen("a result flag");
        const std::string nomExport = avecExport ? L.ligne("a result export name") : std::string();
        o.AjouterValeur(nom, unite, valeur, ok, nomExport);
      }
    }
    *this = std::move(o);
  });
}

void t_outilMesureList::SaveToStringList(std::vector<std::string>& p_stringlist, std::string_view p_version) const {
  ecrireListe(p_stringlist, "#Tools List", "#Nb Tools", f_items, p_version);
}

t_studyLoadResult t_outilMesureList::loadFromStringList(const std::vector<std::string>& p_stringlist, int& p_pos,
                                                        std::string_view p_version) {
  return lireBloc(p_stringlist, p_pos, [&](Lecteur& L) {
    // As for layers, the old tools are replaced only after the last new one has been read. The
    // reader serves both the measuring tools and the profiles; each item's type line tells which
    // it is.
    f_items = lireListe<t_outilMesure>(L, p_stringlist, p_version, "#Tools List", "#Nb Tools", "the tool count",
                                       [] { return std::make_unique<t_outilMesure>(); });
  });
}

// ---------------------------------------------------------------------------
// The study

void t_VIZProject::SaveStudyToStringList(std::vector<std::string>& p_stringList,
                                         std::int32_t p_generalToolsColor) const {
  const std::string_view V = kStudyFileVersion;
  std::vector<std::string> l = {"#Tavoreth Vision File version", std::string(V)};
  f_LayerBitmapList.SaveToStringList(l, V);
  f_liste_outils.SaveToStringList(l, V);
  f_liste_profil.SaveToStringList(l, V);
  // The lock is written as "-1" or "0", forms that verrou reads back. The twist index is written
  // as it stands, without checking that such a profile exists.
  l.insert(l.end(), {"#TwistRef", entierVersChaine(f_indexProfileTwistRef), texteMillioniemes(f_twistRef),
                     "#GeneralToolsColor", entierVersChaine(p_generalToolsColor), "#Locked",
                     f_Locked ? "-1" : "0", "#Comments", entierVersChaine(static_cast<int>(f_Comments.size()))});
  for (const auto& c : f_Comments) l.push_back(uneLigne(c));
  const std::size_t nbParametres = f_GlobalParameters.size();
  l.emplace_back("#Parameters");
  l.push_back(entierVersChaine(static_cast<int>(nbParametres)));
  // The names set the count. A name without a value gets an empty line, keeping two lines per
  // parameter as the reader expects; values beyond the last name are not written.
  for (std::size_t i = 0; i < nbParametres; ++i) {
    l.push_back(uneLigne(f_GlobalParameters[i]));
    l.push_back(uneLigne(i < f_GlobalParametersValues.size() ? f_GlobalParametersValues[i] : ""));
  }
  l.insert(l.end(), {"#PTag", entierVersChaine(f_PrivacyTag), "#Background image orientation",
                     entierVersChaine(f_BackgroundImageOrientation)});
  // Reached only when every part could be written, so a value or profile that the study cannot
  // hold leaves the caller's lines as they were.
  p_stringList.insert(p_stringList.end(), l.begin(), l.end());
}

t_studyLoadResult t_VIZProject::LoadStudyFromStringList(const std::vector<std::string>& p_stringList,
                                                        std::int32_t& p_generalToolsColor) {
  int pos = 0;
  return lireBloc(p_stringList, pos, [&](Lecteur& L) {
    t_VIZProject p;
    p.f_Locked = f_Locked;  // a study without the lock block keeps the current flag
    // The choice to load pictures is a setting of the current study, not part of the text. It is
    // copied before the layers are read, or the default of true would load them all and then
    // replace the setting.
    p.f_LayerBitmapList.f_loadBitmap = f_LayerBitmapList.f_loadBitmap;
    // Used for texts without the orientation block, whereas a new study starts at -1, unknown.
    p.f_BackgroundImageOrientation = 1;
    L.ligne("the file header");
    const std::string V = L.ligne("the version tag");
    apres(V, V);  // refuses a tag that is no date tag before anything else is read
    // Layers, tools and profiles follow one another without separators, so these calls must stay
    // in the order SaveStudyToStringList writes. Each moves the shared position to the start of
    // the next list.
    verifier(p.f_LayerBitmapList.loadFromStringList(p_stringList, L.position(), V));
    verifier(p.f_liste_outils.loadFromStringList(p_stringList, L.position(), V));
    verifier(p.f_liste_profil.loadFromStringList(p_stringList, L.position(), V));
    L.sauter("#TwistRef");
    p.f_indexProfileTwistRef = L.entier("the twist reference index");
    p.f_twistRef = L.reel("the twist value");
    // Held back until the whole text has been read, so a failure further down cannot leave the
    // caller with a new colour and the old study. It stays empty for versions without the colour
    // block.
    std::optional<std::int32_t> couleur;
    if (apres(V, "28042009")) {
      L.sauter("#GeneralToolsColor");
      couleur = L.entier("the tools colour");
    }
    if (apres(V, "31052011")) {
      L.sauter("#Locked");
      p.f_Locked = L.verrou("the locked flag");
    }
    if (apres(V, "20112011")) {
      L.sauter("#Comments");
      const int n = L.compte("the comment count", 1);
      for (int i = 0; i < n; ++i) p.f_Comments.push_back(L.ligne("a comment line"));
    }
    if (apres(V, "21112011")) {
      L.sauter("#Parameters");
      // Two lines per parameter, read in pairs, keep the lists of names and values the same
      // length.
      const int n = L.compte("the parameter count", 2);
      for (int i = 0; i < n; ++i) {
        p.f_GlobalParameters.push_back(L.ligne("a parameter name"));
        p.f_GlobalParametersValues.push_back(L.ligne("a parameter value"));
      }
    }
    // A text without the tag block gives 0, not the -1 of a new study, and saving it again then
    // writes that 0.
    p.f_PrivacyTag = 0;
    if (apres(V, "22112011")) {
      L.sauter("#PTag");
      p.f_PrivacyTag = L.entier("the study tag");
    }
    if (apres(V, "16092012")) {
      L.sauter("#Background image orientation");
      p.f_BackgroundImageOrientation = L.entier("the picture orientation");
    }
    *this = std::move(p);
    // The caller's colour changes only here, after the new study is in place, and keeps its value
    // when the text holds none.
    if (couleur) p_generalToolsColor = *couleur;
  });
}
