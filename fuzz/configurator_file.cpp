// The sail-specification configurator file, read whole; a model read is
// asked for a file as the order records ask it, then written at the current
// tag with its pictures and workbooks from memory and read again: every
// field the same as read (links between its parts by their names); written
// again it gives the first write's bytes.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "sail/configurator/UnitAgentConfiguratorModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sstream>

namespace {

// Writes at kVersionCourante whatever version the model was read at. Both saves of a run go
// through here with the same arguments, so a difference between their bytes comes from the models
// and not from how they were written.
std::string ecrire(t_ListeSailSpec& m) {
  std::ostringstream o;
  m.SaveListeSailSpecToStream(o, t_chaine8::depuis(t_ListeSailSpec::kVersionCourante), true, "", 0);
  return o.str();
}

// Field by field; a link to another part by that part's name.
void memeImage(const TBitmap32& a, const TBitmap32& b, const std::string& quoi) {
  // The size is compared as well as the pixels because equal pixel runs can belong to different
  // shapes: 2 by 8 and 4 by 4 both hold 16 pixels.
  tripSame(a.width() == b.width() && a.height() == b.height(), quoi + "'s size");
  // Pixels are compared by their raw bytes, so every channel of a colour counts; ranges of
  // different lengths are unequal too.
  tripSame(std::ranges::equal(a.pixels(), b.pixels(), [](const TColor32& x, const TColor32& y) {
             return std::memcmp(&x, &y, sizeof x) == 0;
           }),
           quoi + "'s pixels");
}

// Compares two lists position by position, so a changed order is a difference. The counts must be
// checked before the loop, which indexes b by a's count. The label grows with each nesting: "sail
// type" becomes "sail type 0", then "sail type 0, parameter 2", to which the callback adds "'s
// options"; positions start at 0.
template <class T, class Meme>
void memeListe(const t_listeObjets<T>& a, const t_listeObjets<T>& b, const std::string& quoi, Meme&& meme) {
  tripSame(a.Count() == b.Count(), quoi + " count");
  for (int i = 0; i < a.Count(); ++i) meme(*a[i], *b[i], quoi + " " + std::to_string(i));
}

// The two models hold separate objects, so their pointers can't be compared; a link is reduced to
// the name of the part it points to. A null link gives "(none)", so two missing links agree and a
// link lost on one side shows.
template <class T, class Nom>
std::string nomLien(const T* p, Nom&& nom) {
  return p == nullptr ? std::string("(none)") : nom(*p);
}

// Has the signature memeListe expects of its callback, and memeModele passes it as such. Pages
// come before categories and categories before parameters, so that a changed title is reported on
// the part that bears it before any link to that part is compared.
void memeModeleType(const t_SailSpec& a, const t_SailSpec& b, const std::string& quoi) {
  tripSame(a.f_TypeVoile == b.f_TypeVoile, quoi + "'s sail type");
  tripSame(a.f_displayMeasurementRules == b.f_displayMeasurementRules, quoi + "'s measurement rules flag");
  tripSame(a.f_EnableMaterialSelection == b.f_EnableMaterialSelection, quoi + "'s material selection flag");
  memeListe(a.f_listePages, b.f_listePages, quoi + ", page",
            [](const t_sailSpecPage& x, const t_sailSpecPage& y, const std::string& q) {
              tripSame(x.f_Title == y.f_Title, q + "'s title");
            });
  const auto titrePage = [](const t_sailSpecPage& p) { return p.f_Title; };
  memeListe(a.f_listeCategories, b.f_listeCategories, quoi + ", category",
            [&](const t_sailSpecCategory& x, const t_sailSpecCategory& y, const std::string& q) {
              tripSame(x.f_Title == y.f_Title, q + "'s title");
              tripSame(nomLien(x.f_Page, titrePage) == nomLien(y.f_Page, titrePage), q + "'s page");
            });
  const auto titreCategorie = [](const t_sailSpecCategory& c) { return c.f_Title; };
  memeListe(a.f_listeParams, b.f_listeParams, quoi + ", parameter",
            [&](const t_SailSpecParam& x, const t_SailSpecParam& y, const std::string& q) {
              tripSame(x.f_Name == y.f_Name && x.f_Title == y.f_Title, q + "'s name or title");
              tripSame(x.f_TypeParam == y.f_TypeParam && x.f_RequiredValue == y.f_RequiredValue, q + "'s kind");
              tripSame(x.f_Options == y.f_Options, q + "'s options");
              tripSame(x.f_AssociatedVariable == y.f_AssociatedVariable &&
                           x.f_TypeMesureVariable == y.f_TypeMesureVariable &&
                           x.f_UnitMesureVariable == y.f_UnitMesureVariable,
                       q + "'s variable");
              tripSame(nomLien(x.f_Category, titreCategorie) == nomLien(y.f_Category, titreCategorie),
                       q + "'s category");
              tripSame(x.f_Condition == y.f_Condition, q + "'s condition");
              tripSame(x.f_HintText == y.f_HintText && x.f_HintImageFilename == y.f_HintImageFilename,
                       q + "'s hint");
              memeImage(x.f_HintImage, y.f_HintImage, q + "'s hint image");
            });
  const auto nomParam = [](const t_SailSpecParam& p) { return p.f_Name; };
  memeListe(a.f_listeSailElemLoadingRule, b.f_listeSailElemLoadingRule, quoi + ", rule",
            [&](const t_SailElemLoadingRule& x, const t_SailElemLoadingRule& y, const std::string& q) {
              tripSame(x.f_typeImport == y.f_typeImport, q + "'s import kind");
              // Only the names are compared here, as for the other links: the full fields of the
              // sail type's parameters are compared in the parameter list above.
              memeListe(x.f_listeSailSpecAssociated, y.f_listeSailSpecAssociated, q + ", parameter",
                        [&](const t_SailSpecParam& u, const t_SailSpecParam& v, const std::string& r) {
                          tripSame(nomParam(u) == nomParam(v), r);
                        });
              tripSame(x.f_listeFiles == y.f_listeFiles, q + "'s files");
              tripSame(x.f_listeOptionsMixAssociatedToFile == y.f_listeOptionsMixAssociatedToFile, q + "'s mixes");
            });
  memeListe(a.f_ListeSailSpecExcelExport, b.f_ListeSailSpecExcelExport, quoi + ", workbook export",
            [](const t_SailSpecExcelExport& x, const t_SailSpecExcelExport& y, const std::string& q) {
              tripSame(x.f_ConfigName == y.f_ConfigName, q + "'s name");
              tripSame(x.f_ExcelModelFileName == y.f_ExcelModelFileName, q + "'s workbook name");
              tripSame(x.f_ExcelModelMemoryStream == y.f_ExcelModelMemoryStream, q + "'s workbook");
              tripSame(x.f_listeExcelVarNames == y.f_listeExcelVarNames, q + "'s variables");
              tripSame(x.f_listeExcelVarCells == y.f_listeExcelVarCells, q + "'s cells");
              tripSame(x.f_BoatConfigToInclude == y.f_BoatConfigToInclude, q + "'s boat");
            });
}

void memeModele(const t_ListeSailSpec& a, const t_ListeSailSpec& b) {
  tripSame(a.f_VersionSailSpec == b.f_VersionSailSpec, "the model's version");
  memeListe(a.f_ListeSailSpecListeOptions, b.f_ListeSailSpecListeOptions, "option list",
            [](const t_SailSpecListeOptions& x, const t_SailSpecListeOptions& y, const std::string& q) {
              tripSame(x.f_Name == y.f_Name && x.f_options == y.f_options, q);
            });
  tripSame(a.f_LogoFilename == b.f_LogoFilename, "the logo's name");
  tripSame(a.f_BackGroundPictureFilename == b.f_BackGroundPictureFilename, "the background's name");
  memeImage(a.f_Logo, b.f_Logo, "the logo");
  memeImage(a.f_BackGroundPicture, b.f_BackGroundPicture, "the background");
  tripSame(a.f_AllowLogoChange == b.f_AllowLogoChange, "the logo change flag");
  tripSame(a.f_AllowBackGroundPictureChange == b.f_AllowBackGroundPictureChange, "the background change flag");
  // The model is itself the list of its sail types, so it is passed whole to memeListe.
  memeListe(a, b, "sail type", memeModeleType);
}

}  // namespace

// Both checks at the end are needed. A field the writer drops would be missing from both saves,
// whose bytes would still agree; only the comparison of m with n shows it. The bytes in turn cover
// what the field comparison doesn't look at.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  std::istringstream flux{std::string(in.rest())};
  t_ListeSailSpec m(true);
  // Refused input is an ordinary outcome and ends the run quietly, whereas a refusal of our own
  // save below is a failure.
  if (!m.LoadListeSailSpecFromStream(flux)) return 0;
  for (const auto& s : m) {
    // One value per parameter, in the order of f_listeParams: its first option, or an empty text
    // when it has none. Options {A, B}, {} and {C} give "A", "", "C"; skipping the empty one would
    // shift C onto the second parameter.
    std::vector<std::string> valeurs;
    for (const auto& p : s->f_listeParams) valeurs.push_back(p->f_Options.empty() ? "" : p->f_Options.front());
    // The file name found is dropped: the call is made only to run the lookup on whatever rules
    // the input holds.
    for (const auto& r : s->f_listeSailElemLoadingRule) (void)r->GetFilenameFromValues(s->f_listeParams, valeurs);
  }
  const std::string premier = ecrire(m);
  std::istringstream relu(premier);
  // Built with the same argument as m, so that the two start alike and differ only by what they
  // read.
  t_ListeSailSpec n(true);
  const t_resultatLecture r = n.LoadListeSailSpecFromStream(relu);
  if (!r.ok) tripFail("our own write into one that does not read: " + r.description);
  // Comes before the byte comparison so that a difference is reported with the part and field it
  // touches, which unequal bytes alone wouldn't tell.
  memeModele(m, n);
  tripSame(ecrire(n) == premier, "the bytes a second write gives");
  return 0;
}
