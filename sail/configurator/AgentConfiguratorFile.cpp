// The configurator stream: an eight-character date tag, then the model;
// fields added over time are present when the tag is later than their gate.

#include "sail/configurator/AgentConfiguratorFile.h"

#include "geometry/text/LecteurBloc.h"
#include "platform/drawing/PictureFile.h"
#include "platform/files/Codepage.h"
#include "platform/files/FileCase.h"
#include "platform/files/TextCase.h"
#include "platform/system/Dialogs.h"
#include "surface/blocks/kv_fourreauFlux.h"
#include "sail/configurator/UnitAgentConfiguratorModel.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The name joined to the root as written, or nothing when it would leave it.
std::optional<fs::path> joindreARacine(const std::string& p_fileName, const std::string& p_HintsRootPath) {
  // A name with a colon is turned away whole, which covers drive letters. The checks up to the
  // loop look at the text only; whether the file exists is for CompleterCheminAvecRacine to find
  // out.
  if (p_fileName.empty() || p_HintsRootPath.empty() || p_fileName.find(':') != std::string::npos) return std::nullopt;
  std::string nom = p_fileName;
  // One leading backslash is dropped, and a second separator after it is then refused, so
  // "\logo.bmp" is taken as "logo.bmp" while "\\server" gives nothing.
  if (nom.front() == '\\') nom.erase(0, 1);
  if (nom.empty() || nom.front() == '\\' || nom.front() == '/') return std::nullopt;
  fs::path chemin = p_HintsRootPath;
  std::size_t debut = 0;
  // The bound includes nom.size(), so that a trailing separator yields one last empty part, which
  // is skipped. For "pics\logo.bmp" (13 characters) the parts are 0 to 4 and 5 to 13; debut then
  // becomes 14 and the loop ends.
  while (debut <= nom.size()) {
    // find_first_of gives npos when no separator is left; the minimum turns that into the end of
    // the name, so fin + 1 cannot wrap around.
    const std::size_t fin = std::min(nom.find_first_of("\\/", debut), nom.size());
    const std::string partie = nom.substr(debut, fin - debut);
    // Refused even where the result would stay under the root, as in "a\..\b": no part is ever
    // resolved against another here.
    if (partie == "..") return std::nullopt;
    if (!partie.empty() && partie != ".") chemin /= partie;
    debut = fin + 1;
  }
  return chemin;
}

using t_lecteurConf = lecture_bloc::t_lecteur<ErreurConfigurateur>;
constexpr std::int64_t kTexte = lecture_bloc::kTailleChaine255;
// Smallest sizes on file, for counts checked before anything is made.
constexpr std::int64_t kImageMin = kTexte + 8;

// Both directions ask here whether a gated field belongs to the tag, so the reader and the writer
// agree on the layout for a given version.
bool present(std::string_view p_gate, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurConfigurateur>(p_gate, p_version, "configurator");
}

void ecrireEntier64(std::string& o, std::int64_t v) {
  // Taken as unsigned before the shift, so that a negative value is split by its bit pattern. The
  // low word goes first, and entier64 reads in that order.
  const auto m = static_cast<std::uint64_t>(v);
  fourreau_flux::ecrireMot(o, static_cast<std::uint32_t>(m));
  fourreau_flux::ecrireMot(o, static_cast<std::uint32_t>(m >> 32));
}

std::int64_t entier64(t_lecteurConf& l, std::string_view p_champ) {
  // Two separate statements fix the order of the two reads. Each word is widened to 64 bits first,
  // so the shift by 32 keeps the high half.
  const std::uint64_t bas = l.mot(p_champ);
  const std::uint64_t haut = l.mot(p_champ);
  return static_cast<std::int64_t>(bas | (haut << 32));
}

void lireImage(t_lecteurConf& l, TBitmap32& p_bitmap) {
  // A count of zero or less means no picture and leaves p_bitmap as it was; callers that want an
  // empty picture must pass an empty one.
  const std::int64_t n = entier64(l, "picture size");
  if (n <= 0) return;
  // The count comes from the file, so it is checked against what is left before a string of that
  // size is made.
  l.exigerOctets(n, "the picture");
  const std::string octets = l.octets(n, "picture");
  t_pictureResult r = readBmp(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()));
  if (!r) l.refuser("the picture is no BMP image: " + r.error);
  p_bitmap = std::move(r.bitmap);
}

// The workbook bytes of a file inside the hints folder; "File not found: "
// otherwise.
std::string chargerClasseur(const std::string& p_nom, const std::string& p_racine) {
  // No name means no workbook, which is normal and raises no message.
  if (p_nom.empty()) return {};
  const auto chemin = CompleterCheminAvecRacine(p_nom, p_racine);
  if (chemin) {
    std::ifstream f(*chemin, std::ios::binary);
    if (f) return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Joined again for the message alone: the full path is shown when the name stays under the root,
  // the bare name otherwise. The caller gets empty bytes either way and carries on.
  const auto joint = joindreARacine(p_nom, p_racine);
  dialogs().showMessage("File not found: " + (joint ? joint->string() : p_nom));
  return {};
}

// A new item at the end of a list being read.
template <class T>
T& ajouter(t_listeObjets<T>& p_liste) {
  return *p_liste.Add(std::make_unique<T>());
}
template <class T>
T& ajouter(std::vector<T>& p_liste) {
  // The reference holds only until the next addition, which may move the elements. The reader
  // fills one item completely before it adds another.
  return p_liste.emplace_back();
}
template <class T, class D>
T& element(const std::unique_ptr<T, D>& p) {
  // Lists of owned objects iterate over smart pointers and vectors over the items themselves;
  // these two overloads let the writer treat both alike.
  return *p;
}
template <class T>
T& element(T& p) {
  return p;
}
template <class T>
std::int32_t taille(const t_listeObjets<T>& p_liste) {
  return p_liste.Count();
}
template <class T>
std::int32_t taille(const std::vector<T>& p_liste) {
  return static_cast<std::int32_t>(p_liste.size());
}

// Reading and writing walk one table of each record's fields (the
// `champs...` functions below), so that a field is named once with its gate
// and its kind. `defaut` gives, for the reader only, a field the tag lacks;
// `apresLecture` and `avantEcriture` run for one side only: links made from
// the stored indices (a hook that takes the reader may refuse the file),
// and what the writer derives from the model before it writes.
class t_lectureChamps {
 public:
  t_lectureChamps(t_lecteurConf& p_lecteur, std::istream& p_stream) : f_l(p_lecteur), f_stream(p_stream) {}
  void champ(std::string_view p_nom, std::string& v) { v = f_l.chaine255(p_nom); }
  void champ(std::string_view p_nom, bool& v) { v = f_l.booleen(p_nom); }
  void champ(std::string_view p_nom, std::int32_t& v) { v = f_l.entier(p_nom); }
  // An enumeration's ordinal; its low byte is kept.
  template <class E>
    requires std::is_enum_v<E>
  void champ(std::string_view p_nom, E& v) {
    // A stored 258 (0x102) thus reads as 2. The value is not checked against the enumerators that
    // exist.
    v = static_cast<E>(f_l.entier(p_nom) & 0xFF);
  }
  // A count, then that many texts; the count's name serves the texts too.
  void champ(std::string_view p_nom, std::vector<std::string>& v) {
    // The smallest size of one text goes along with the count, so that an absurd count is caught
    // before the reserve below.
    const std::int32_t n = f_l.compte(p_nom, kTexte);
    v.clear();
    v.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) v.push_back(f_l.chaine255(p_nom));
  }
  void champ(std::string_view p_nom, std::string_view p_nomElement, std::vector<std::int32_t>& v) {
    const std::int32_t n = f_l.compte(p_nom, 4);
    v.clear();
    for (std::int32_t i = 0; i < n; ++i) v.push_back(f_l.entier(p_nomElement));
  }
  // A text list: byte count, then CR LF lines.
  void lignes(std::vector<std::string>& v) {
    // The list is read from the stream itself and not through f_l. Its own error type is turned
    // into a refusal by the reader, so that callers have one kind of failure to handle.
    v.clear();
    try {
      lireStringListDepuisStream(v, f_stream);
    } catch (const ErreurFlux& e) {
      f_l.refuser(std::string("text list: ") + e.what());
    }
  }
  // A Picture block; the name is the writer's.
  void image(TBitmap32& v, const std::string&) { lireImage(f_l, v); }
  void classeur(const std::string&, std::string& v) {
    const std::int64_t n = entier64(f_l, "workbook size");
    // An empty workbook is stored as a zero count, and v then keeps what it held, which is nothing
    // for a newly made configuration.
    if (n <= 0) return;
    f_l.exigerOctets(n, "the workbook");
    v = f_l.octets(n, "workbook");
  }
  // A count, then each item, each made new; p_taille is an item's smallest
  // size on file.
  template <class L, class F>
  void liste(std::string_view p_nom, std::int64_t p_taille, L& p_liste, F&& p_champs) {
    // Items are appended in file order, and that order carries meaning: categories, parameters and
    // rules refer to earlier lists by position.
    const std::int32_t n = f_l.compte(p_nom, p_taille);
    for (std::int32_t i = 0; i < n; ++i) p_champs(ajouter(p_liste));
  }
  // One item, with no count on file.
  template <class L, class F>
  void un(L& p_liste, F&& p_champs) {
    p_champs(ajouter(p_liste));
  }
  template <class T, class U>
  void defaut(T& v, const U& p_valeur) {
    v = p_valeur;
  }
  // Older files name a parameter by its title.
  void nomParTitre(std::string& p_nom, std::string& p_titre) {
    // With no name and the title "Luff", the name becomes "Luff" and the title is left empty. The
    // test is on the value and not on the tag, so an empty name in a newer file is treated the
    // same way.
    if (p_nom.empty()) std::swap(p_nom, p_titre);
  }
  template <class F>
  void apresLecture(F&& p_faire) {
    // A hook that can be called with the reader gets it and may refuse the file; the others are
    // called with nothing.
    if constexpr (std::is_invocable_v<F&, t_lecteurConf&>) {
      p_faire(f_l);
    } else {
      p_faire();
    }
  }
  template <class F>
  void avantEcriture(F&&) {}

 private:
  // Both must stand on the same stream, since lignes reads f_stream directly between fields read
  // through f_l.
  t_lecteurConf& f_l;
  std::istream& f_stream;
};

// Writing side of the field tables, with the same method names and argument order as
// t_lectureChamps so that one champs function compiles against either. A new kind of field needs a
// method in both classes, producing and consuming the same bytes. Everything is appended to the
// caller's string; field names are ignored, as they serve the reader's messages.
class t_ecritureChamps {
 public:
  // Without p_interne, pictures and workbooks come from their files inside
  // p_racine.
  explicit t_ecritureChamps(std::string& p_octets, bool p_interne = true, std::string p_racine = {})
      : f_o(p_octets), f_interne(p_interne), f_racine(std::move(p_racine)) {}
  void champ(std::string_view, const std::string& v) { fourreau_flux::ecrireChaine255(f_o, v); }
  void champ(std::string_view, bool v) { fourreau_flux::ecrireBooleen(f_o, v); }
  void champ(std::string_view, std::int32_t v) { fourreau_flux::ecrireEntier(f_o, v); }
  template <class E>
    requires std::is_enum_v<E>
  void champ(std::string_view, E v) {
    // The whole ordinal is written while the reader keeps the low byte, so values from 0 to 255
    // come back unchanged.
    fourreau_flux::ecrireEntier(f_o, static_cast<std::int32_t>(v));
  }
  void champ(std::string_view, const std::vector<std::string>& v) {
    fourreau_flux::ecrireEntier(f_o, static_cast<std::int32_t>(v.size()));
    for (const auto& t : v) fourreau_flux::ecrireChaine255(f_o, t);
  }
  void champ(std::string_view, std::string_view, const std::vector<std::int32_t>& v) {
    fourreau_flux::ecrireEntier(f_o, static_cast<std::int32_t>(v.size()));
    for (const std::int32_t i : v) fourreau_flux::ecrireEntier(f_o, i);
  }
  void lignes(const std::vector<std::string>& v) {
    // The list writer wants a stream, whereas the record is built in a string, hence the detour.
    std::ostringstream s;
    ecrireStringListDansStream(v, s);
    f_o += s.str();
  }
  void image(const TBitmap32& v, const std::string& p_nom) {
    EcrireImageHintDansStream(f_o, v, p_nom, f_interne, f_racine);
  }
  // The workbook reloaded from its file stays in the model.
  void classeur(const std::string& p_nom, std::string& v) {
    // With external files the bytes in the model are replaced even when the file is not found, in
    // which case they become empty. This is one reason why saving a whole sail type is not const.
    if (!f_interne) v = chargerClasseur(p_nom, f_racine);
    ecrireEntier64(f_o, static_cast<std::int64_t>(v.size()));
    f_o += v;
  }
  template <class L, class F>
  void liste(std::string_view, std::int64_t, L& p_liste, F&& p_champs) {
    // The count is taken just before the items, so a hook that fills the list has to run before
    // this call.
    fourreau_flux::ecrireEntier(f_o, taille(p_liste));
    for (auto& e : p_liste) p_champs(element(e));
  }
  template <class L, class F>
  void un(L& p_liste, F&& p_champs) {
    // Writes the first item alone and without a count. The list must not be empty, since begin is
    // dereferenced unchecked.
    p_champs(element(*std::begin(p_liste)));
  }
  // Nothing goes out for a field the tag lacks: a value set in the model is lost when it is saved
  // under an older tag.
  template <class T, class U>
  void defaut(const T&, const U&) {}
  void nomParTitre(const std::string&, const std::string&) {}
  template <class F>
  void apresLecture(F&&) {}
  template <class F>
  void avantEcriture(F&& p_faire) {
    // Runs on the spot, at its place in the table, so a hook must come before the fields whose
    // values it prepares.
    p_faire();
  }

 private:
  std::string& f_o;
  bool f_interne;
  std::string f_racine;
};

// ---- the table of fields

template <class Io, class P>
void champsPage(Io& io, P& p, const t_chaine8& v) {
  if (present("15082011", v)) io.champ("page title", p.f_Title);
}

template <class Io, class C>
void champsCategorie(Io& io, C& c, const t_chaine8& v) {
  io.champ("category title", c.f_Title);
  if (present("15082011", v)) io.champ("category page index", c.f_IndicePageForLoadSave);
}

template <class Io, class O>
void champsOptions(Io& io, O& o) {
  io.champ("option list name", o.f_Name);
  io.champ("option count", o.f_options);
}

template <class Io, class L>
void champsListesOptions(Io& io, L& p_listes) {
  // An option list takes at least its name and a four-byte option count.
  io.liste("option list count", kTexte + 4, p_listes, [&](auto& o) { champsOptions(io, o); });
}

template <class Io, class P>
void champsParametre(Io& io, P& p, const t_chaine8& v) {
  if (present("17082011", v)) io.champ("parameter name", p.f_Name);
  io.champ("parameter title", p.f_Title);
  // Has to follow both fields, because it moves the title just read into a missing name.
  io.nomParTitre(p.f_Name, p.f_Title);
  io.champ("parameter type", p.f_TypeParam);
  io.champ("required value", p.f_RequiredValue);
  io.champ("parameter option count", p.f_Options);
  io.champ("associated variable", p.f_AssociatedVariable);
  io.champ("measure type", p.f_TypeMesureVariable);
  io.champ("unit", p.f_UnitMesureVariable);
  io.champ("category index", p.f_IndiceCategoryForLoadSave);
  if (present("15082011", v)) {
    io.champ("condition", p.f_Condition);
    io.champ("hint text", p.f_HintText);
    io.champ("hint picture name", p.f_HintImageFilename);
  }
}

template <class Io, class R>
void champsRegle(Io& io, R& r) {
  io.champ("import type", r.f_typeImport);
  io.champ("associated parameter count", "parameter index", r.f_listeIndiceSailSpecAssociatedForLoadSave);
  io.champ("file count", r.f_listeFiles);
}

template <class Io>
void champsConfiguration(Io& io, t_SailSpecExcelExport& c, const t_chaine8& v) {
  // The name and the boat configuration share a gate with the configuration count in
  // champsConfigurations, so an older file holds a single unnamed configuration, called "Default"
  // here.
  if (present("08012012", v)) {
    io.champ("configuration name", c.f_ConfigName);
  } else {
    io.defaut(c.f_ConfigName, "Default");
  }
  io.champ("workbook name", c.f_ExcelModelFileName);
  if (present("08012012", v)) io.champ("boat configuration", c.f_BoatConfigToInclude);
  io.classeur(c.f_ExcelModelFileName, c.f_ExcelModelMemoryStream);
  io.lignes(c.f_listeExcelVarNames);
  io.lignes(c.f_listeExcelVarCells);
}

void ajouterDefaut(t_ListeSailSpecExcelExport& p_configurations) {
  ajouter(p_configurations).f_ConfigName = "Default";
}

// A model with none is written with one "Default", not kept; it reads with
// that one, as a file older than the list does, and so does a file that
// lists none.
template <class Io>
void champsConfigurations(Io& io, t_SailSpec& s, const t_chaine8& v) {
  if (present("06092011", v)) {
    // Stays empty while reading, and while writing a model that has configurations. It owns its
    // item, which goes away at the end of the block without having touched the model.
    t_ListeSailSpecExcelExport parDefaut(true);
    io.avantEcriture([&] {
      if (s.f_ListeSailSpecExcelExport.Count() == 0) ajouterDefaut(parDefaut);
    });
    // Chosen after the hook above, which may just have filled parDefaut; choosing earlier would
    // send an empty list to the writer.
    auto& configurations = parDefaut.Count() > 0 ? parDefaut : s.f_ListeSailSpecExcelExport;
    const auto champs = [&](t_SailSpecExcelExport& c) { champsConfiguration(io, c, v); };
    if (present("08012012", v)) {
      io.liste("configuration count", kTexte + 24, configurations, champs);
    } else {
      // Tags without the count hold exactly one configuration; when writing, those after the first
      // are left out.
      io.un(configurations, champs);
    }
  }
  // Placed outside the gate, so that a file too old to hold configurations gets the default one as
  // well.
  io.apresLecture([&] {
    if (s.f_ListeSailSpecExcelExport.Count() == 0) ajouterDefaut(s.f_ListeSailSpecExcelExport);
  });
}

// The rule's parameters from their stored indices, refused past the
// parameters or with too many option combinations.
void lierRegle(t_lecteurConf& l, t_SailElemLoadingRule& r, const t_ListeSailSpecParam& p_params) {
  // The model's check raises its error with -1 as position, knowing nothing of the stream; passing
  // the text to the reader makes it a refusal of the file being read.
  try {
    r.FillListeSailSpecParamFromIndices(p_params);
  } catch (const ErreurConfigurateur& e) {
    l.refuserChamp(e.what());
  }
  // Comes after the links are made, because the combinations are counted from the options of the
  // linked parameters.
  if (!r.CombinaisonsAdmises()) {
    l.refuser("loading rule " + std::to_string(r.f_typeImport) + ": too many option combinations");
  }
}

// A hint picture stored under its file name.
struct t_imageNommee {
  std::string nom;
  TBitmap32 image;
};

// Each parameter's hint picture name once; names differing only in case are
// kept apart but carry the picture of the first parameter naming either.
std::vector<t_imageNommee> imagesDesParametres(const t_SailSpec& s) {
  std::vector<std::string> noms;
  for (const auto& p : s.f_listeParams) noms.push_back(p->f_HintImageFilename);
  // The exact comparison breaks ties between names equal but for case, which puts identical names
  // side by side as unique requires. From "a.bmp", "A.bmp", "a.bmp" the order becomes "A.bmp",
  // "a.bmp", "a.bmp", and two entries remain.
  std::sort(noms.begin(), noms.end(), [](const std::string& a, const std::string& b) {
    const int c = CompareTextNoCase(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  noms.erase(std::unique(noms.begin(), noms.end()), noms.end());
  std::vector<t_imageNommee> images;
  for (auto& nom : noms) {
    // The search cannot fail, since every name was taken from one of these parameters. It ignores
    // case, so both spellings get the first parameter's picture, just as the reader matches them.
    const auto p = std::find_if(s.f_listeParams.begin(), s.f_listeParams.end(),
                                [&](const auto& q) { return SameTextNoCase(q->f_HintImageFilename, nom); });
    images.push_back({std::move(nom), (*p)->f_HintImage});
  }
  return images;
}

template <class Io>
void champsSailSpec(Io& io, t_SailSpec& s, const t_chaine8& v) {
  // The order of the lists below is part of the format and also what makes linking possible:
  // categories refer to pages, parameters to categories and rules to parameters, each by index
  // into a list that is already complete.
  io.champ("sail type", s.f_TypeVoile);
  if (present("22082011", v)) {
    io.champ("display measurement rules", s.f_displayMeasurementRules);
    io.champ("enable material selection", s.f_EnableMaterialSelection);
  }
  // Bridges the picture block and the parameters: the writer gathers the pictures here before the
  // list goes out, and the reader keeps them here until the parameters that name them are read.
  std::vector<t_imageNommee> images;
  if (present("15082011", v)) {
    io.avantEcriture([&] { images = imagesDesParametres(s); });
    io.liste("hint picture count", kImageMin, images, [&](t_imageNommee& e) {
      io.champ("hint picture name", e.nom);
      io.image(e.image, e.nom);
    });
    io.liste("page count", kTexte, s.f_listePages, [&](t_sailSpecPage& p) { champsPage(io, p, v); });
  }
  io.liste("category count", kTexte, s.f_listeCategories, [&](t_sailSpecCategory& c) {
    // Indices are worked out afresh for each save, as the page list may have changed since they
    // were last set.
    io.avantEcriture([&] { c.FillIndicePageForLoadSave(s.f_listePages); });
    champsCategorie(io, c, v);
    // An index outside the pages leaves the category without a page and does not refuse the file,
    // in contrast to a rule's parameter index.
    io.apresLecture([&] { c.FillPageFromIndice(s.f_listePages); });
  });
  io.liste("parameter count", 2 * kTexte + 17, s.f_listeParams, [&](t_SailSpecParam& p) {
    io.avantEcriture([&] { p.FillIndiceCategoryForLoadSave(s.f_listeCategories); });
    champsParametre(io, p, v);
    io.apresLecture([&] {
      p.FillCategoryFromIndice(s.f_listeCategories);
      if (p.f_HintImageFilename.empty()) return;
      // The picture is copied and not moved, because several parameters may name the same one. A
      // name without an entry leaves the parameter's picture empty.
      const auto image = std::find_if(images.begin(), images.end(),
                                      [&](const auto& e) { return SameTextNoCase(e.nom, p.f_HintImageFilename); });
      if (image != images.end()) p.f_HintImage = image->image;
    });
  });
  // The smallest rule is three four-byte integers: the import type, a zero parameter count and a
  // zero file count.
  io.liste("loading rule count", 12, s.f_listeSailElemLoadingRule, [&](t_SailElemLoadingRule& r) {
    io.avantEcriture([&] { r.FillListeIndiceSailSpecAssociatedForLoadSave(s.f_listeParams); });
    champsRegle(io, r);
    io.apresLecture([&](t_lecteurConf& l) { lierRegle(l, r, s.f_listeParams); });
  });
  // Waits until every rule is read and linked to its parameters.
  io.apresLecture([&] { s.UpdateFileList(); });
  champsConfigurations(io, s, v);
}

}  // namespace

// ---- names inside the hints folder


std::optional<fs::path> CompleterCheminAvecRacine(const std::string& p_fileName, const std::string& p_HintsRootPath) {
  // Three steps, each able to end in nothing: the name is checked and joined as text, the file is
  // looked up without regard to case, and the real location is compared with the real root.
  const auto joint = joindreARacine(p_fileName, p_HintsRootPath);
  if (!joint) return std::nullopt;
  const fs::path& chemin = *joint;
  const fs::path trouve = FindFileNoCase(chemin);
  if (trouve.empty()) return std::nullopt;
  // A link may still lead out of the folder.
  std::error_code e1, e2;
  // The error-code form keeps a missing root or a broken link from throwing; either one gives
  // nothing.
  const fs::path racine = fs::canonical(p_HintsRootPath, e1);
  const fs::path reel = fs::canonical(trouve, e2);
  if (e1 || e2) return std::nullopt;
  // Compared part by part and not as text: with the root "/data/hints", the file
  // "/data/hints2/a.bmp" differs at the third part, though its text begins with the root's.
  const auto [finRacine, _] = std::mismatch(racine.begin(), racine.end(), reel.begin(), reel.end());
  if (finRacine != racine.end()) return std::nullopt;
  return trouve;
}

// ---- picture blocks

void EcrireImageHintDansStream(std::string& p_out, const TBitmap32& p_bitmap, const std::string& p_fileName,
                               bool p_useInternal, const std::string& p_HintsRootPath) {
  // Declared at this level because image may point to it until the end of the function.
  TBitmap32 charge;
  const TBitmap32* image = &p_bitmap;
  if (!p_useInternal) {
    // A name that does not resolve and a picture that fails to load both leave charge empty, and
    // the block is then written with a zero count and no message.
    if (const auto chemin = CompleterCheminAvecRacine(p_fileName, p_HintsRootPath)) {
      t_pictureResult r = loadPicture(*chemin);
      if (r) charge = std::move(r.bitmap);
    }
    image = &charge;
  }
  if (image->empty()) {
    ecrireEntier64(p_out, 0);
    return;
  }
  const std::vector<std::uint8_t> bmp = encodeBmp(*image, 32);
  ecrireEntier64(p_out, static_cast<std::int64_t>(bmp.size()));
  p_out.append(reinterpret_cast<const char*>(bmp.data()), bmp.size());
}

void LireImageHintDepuisStream(std::istream& p_stream, TBitmap32& p_bitmap) {
  // For a picture block read on its own; within a model the same lireImage is called through the
  // field table.
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator picture",
                                                         [&](t_lecteurConf& l) { lireImage(l, p_bitmap); });
}

// ---- per-object operations

namespace {

// Reads one record of the stream into p_objet through its table.
template <class T, class Champs>
void lireObjet(std::istream& p_stream, std::string p_quoi, T& p_objet, Champs&& p_champs) {
  // An exception leaves p_objet partly filled, which is why the callers below pass a fresh object
  // and take it over only once the read has succeeded.
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, std::move(p_quoi), [&](t_lecteurConf& l) {
    t_lectureChamps io(l, p_stream);
    p_champs(io, p_objet);
  });
}

}  // namespace

void t_sailSpecPage::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  // Read into a new page, so that a failure leaves this one as it was and a field the tag lacks
  // gets its initial value, not the old one. The other loaders below follow the same pattern.
  t_sailSpecPage nouveau;
  lireObjet(p_stream, "configurator page", nouveau, [&](auto& io, auto& p) { champsPage(io, p, p_version); });
  *this = std::move(nouveau);
}
void t_sailSpecPage::SaveToStream(std::string& p_out, const t_chaine8& p_version) const {
  t_ecritureChamps io(p_out);
  champsPage(io, *this, p_version);
}

void t_sailSpecCategory::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_sailSpecCategory nouveau;
  lireObjet(p_stream, "configurator category", nouveau, [&](auto& io, auto& c) { champsCategorie(io, c, p_version); });
  *this = nouveau;
}
void t_sailSpecCategory::SaveToStream(std::string& p_out, const t_chaine8& p_version) const {
  // The page index goes out as it is stored: for a category saved on its own,
  // FillIndicePageForLoadSave must have been called first. The same holds for a parameter's
  // category index and a rule's parameter indices.
  t_ecritureChamps io(p_out);
  champsCategorie(io, *this, p_version);
}

void t_SailSpecListeOptions::LoadFromStream(std::istream& p_stream, const t_chaine8&) {
  t_SailSpecListeOptions nouveau;
  lireObjet(p_stream, "configurator option list", nouveau, [](auto& io, auto& o) { champsOptions(io, o); });
  *this = std::move(nouveau);
}
void t_SailSpecListeOptions::SaveToStream(std::string& p_out, const t_chaine8&) const {
  t_ecritureChamps io(p_out);
  champsOptions(io, *this);
}

void t_ListeSailSpecListeOptions::LoadFromStream(std::istream& p_stream, const t_chaine8&) {
  t_ListeSailSpecListeOptions nouveau(true);
  lireObjet(p_stream, "configurator option lists", nouveau, [](auto& io, auto& l) { champsListesOptions(io, l); });
  // Exchanges the contents, so the previous lists are released with nouveau.
  echangerObjets(nouveau);
}
void t_ListeSailSpecListeOptions::SaveToStream(std::string& p_out, const t_chaine8&) const {
  t_ecritureChamps io(p_out);
  champsListesOptions(io, *this);
}

void t_SailSpecParam::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_SailSpecParam nouveau;
  lireObjet(p_stream, "configurator parameter", nouveau, [&](auto& io, auto& p) { champsParametre(io, p, p_version); });
  *this = std::move(nouveau);
}
void t_SailSpecParam::SaveToStream(std::string& p_out, const t_chaine8& p_version) const {
  t_ecritureChamps io(p_out);
  champsParametre(io, *this, p_version);
}

void t_SailElemLoadingRule::LoadFromStream(std::istream& p_stream, const t_chaine8&) {
  t_SailElemLoadingRule nouveau;
  lireObjet(p_stream, "configurator loading rule", nouveau, [](auto& io, auto& r) { champsRegle(io, r); });
  // The record holds indices only. The old links and combination texts are dropped, and the rule
  // has no parameters until FillListeSailSpecParamFromIndices is called with the list the indices
  // refer to.
  RAZ();
  f_typeImport = nouveau.f_typeImport;
  f_listeIndiceSailSpecAssociatedForLoadSave = std::move(nouveau.f_listeIndiceSailSpecAssociatedForLoadSave);
  f_listeFiles = std::move(nouveau.f_listeFiles);
}
void t_SailElemLoadingRule::SaveToStream(std::string& p_out, const t_chaine8&) const {
  t_ecritureChamps io(p_out);
  champsRegle(io, *this);
}

void t_SailSpec::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_SailSpec nouveau;
  lireObjet(p_stream, "configurator sail type", nouveau, [&](auto& io, auto& s) { champsSailSpec(io, s, p_version); });
  // Swapping whole lists keeps the links valid: a category's page or a rule's parameter is the
  // same object, now owned by this sail type.
  echanger(nouveau);
}

void t_SailSpec::SaveToStream(std::string& o, const t_chaine8& v, bool p_UseInternalFiles,
                              const std::string& p_HintsRootPath) {
  t_ecritureChamps io(o, p_UseInternalFiles, p_HintsRootPath);
  champsSailSpec(io, *this, v);
}

// ---- the whole model

namespace {

// After the tag; p_entreprise is the company value of the header.
template <class Io, class E>
void champsModele(Io& io, t_ListeSailSpec& m, E& p_entreprise, const t_chaine8& v) {
  // An older tag leaves the reader's value at the zero it started with.
  if (present("03012012", v)) io.champ("company value", p_entreprise);
  if (present("31082011", v)) {
    io.champ("model version", m.f_VersionSailSpec);
  } else {
    io.defaut(m.f_VersionSailSpec, "20110901");
  }
  if (present("26102011", v)) champsListesOptions(io, m.f_ListeSailSpecListeOptions);
  // The model is itself the list of sail types, hence m in the place of a member list.
  io.liste("sail type count", kTexte + 12, m, [&](t_SailSpec& s) { champsSailSpec(io, s, v); });
  if (present("04012012", v)) {
    io.champ("logo name", m.f_LogoFilename);
    io.image(m.f_Logo, m.f_LogoFilename);
    io.champ("allow logo change", m.f_AllowLogoChange);
    io.champ("background name", m.f_BackGroundPictureFilename);
    io.image(m.f_BackGroundPicture, m.f_BackGroundPictureFilename);
    io.champ("allow background change", m.f_AllowBackGroundPictureChange);
  }
}

}  // namespace

void t_ListeSailSpec::SaveListeSailSpecToStream(std::ostream& p_stream, const t_chaine8& v, bool p_UseInternalFiles,
                                                const std::string& p_HintsRootPath, std::int32_t p_tagEntreprise) {
  // The tag is written with its final byte forced to zero; the reader takes nine bytes for it.
  std::string o(v.c.begin(), v.c.end());
  o.back() = '\0';
  t_ecritureChamps io(o, p_UseInternalFiles, p_HintsRootPath);
  // The whole file is built in memory before the single write, so an exception raised on the way
  // puts nothing on the stream.
  champsModele(io, *this, p_tagEntreprise, v);
  p_stream.write(o.data(), static_cast<std::streamsize>(o.size()));
}

t_resultatLecture t_ListeSailSpec::LoadListeSailSpecFromStream(std::istream& p_stream) {
  std::int32_t tag = 0;
  return LoadListeSailSpecFromStream(p_stream, tag);
}

t_resultatLecture t_ListeSailSpec::LoadListeSailSpecFromStream(std::istream& p_stream, std::int32_t& p_FileTag) {
  t_resultatLecture resultat;
  t_ListeSailSpec nouveau(true);
  std::int32_t entreprise = 0;
  try {
    lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator file", [&](t_lecteurConf& l) {
      // The gate here only gives v a well-formed start; the nine bytes read from the file replace
      // it.
      t_chaine8 v = t_chaine8::depuis("01082011");
      const std::string tag = l.octets(9, "version tag");
      std::copy(tag.begin(), tag.end(), v.c.begin());
      (void)present("01082011", v);  // a tag that is no date is refused here
      t_lectureChamps io(l, p_stream);
      champsModele(io, nouveau, entreprise, v);
    });
  } catch (const ErreurConfigurateur& e) {
    // Failures come back as a result and not as an exception. At this point neither the model nor
    // p_FileTag has been touched.
    resultat.refuser(e.position(), e.what());
    return resultat;
  } catch (const std::exception& e) {
    resultat.refuser(0, std::string("configurator file unreadable: ") + e.what());
    return resultat;
  }
  // Reached only after a complete read. The exchange covers the sail types; the model's other
  // fields are taken over one by one below, so a field added to the model and its table has to be
  // added here too, or it is read and then lost.
  echangerObjets(nouveau);
  f_VersionSailSpec = std::move(nouveau.f_VersionSailSpec);
  f_ListeSailSpecListeOptions.echangerObjets(nouveau.f_ListeSailSpecListeOptions);
  f_LogoFilename = std::move(nouveau.f_LogoFilename);
  f_BackGroundPictureFilename = std::move(nouveau.f_BackGroundPictureFilename);
  f_Logo = std::move(nouveau.f_Logo);
  f_BackGroundPicture = std::move(nouveau.f_BackGroundPicture);
  f_AllowLogoChange = nouveau.f_AllowLogoChange;
  f_AllowBackGroundPictureChange = nouveau.f_AllowBackGroundPictureChange;
  p_FileTag = entreprise;
  return resultat;
}
