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
#include <span>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The name joined to the root as written, or nothing when it would leave it.
std::optional<fs::path> joindreARacine(const std::string& p_fileName, const std::string& p_HintsRootPath) {
  if (p_fileName.empty() || p_HintsRootPath.empty() || p_fileName.find(':') != std::string::npos) return std::nullopt;
  std::string nom = p_fileName;
  if (nom.front() == '\\') nom.erase(0, 1);
  if (nom.empty() || nom.front() == '\\' || nom.front() == '/') return std::nullopt;
  fs::path chemin = p_HintsRootPath;
  std::size_t debut = 0;
  while (debut <= nom.size()) {
    const std::size_t fin = std::min(nom.find_first_of("\\/", debut), nom.size());
    const std::string partie = nom.substr(debut, fin - debut);
    if (partie == "..") return std::nullopt;
    if (!partie.empty() && partie != ".") chemin /= partie;
    debut = fin + 1;
  }
  return chemin;
}

using t_lecteurConf = lecture_bloc::t_lecteur<ErreurConfigurateur>;
constexpr std::int64_t kTexte = lecture_bloc::kTailleChaine255;

bool present(std::string_view p_gate, const t_chaine8& p_version) {
  return lecture_bloc::present<ErreurConfigurateur>(p_gate, p_version, "configurator");
}

// ---- writing

using fourreau_flux::ecrireBooleen;
using fourreau_flux::ecrireEntier;
void ecrireTexte(std::string& o, const std::string& p_texte) { fourreau_flux::ecrireChaine255(o, p_texte); }
void ecrireEntier64(std::string& o, std::int64_t v) {
  const auto m = static_cast<std::uint64_t>(v);
  fourreau_flux::ecrireMot(o, static_cast<std::uint32_t>(m));
  fourreau_flux::ecrireMot(o, static_cast<std::uint32_t>(m >> 32));
}
void ecrireTextes(std::string& o, const std::vector<std::string>& p_textes) {
  ecrireEntier(o, static_cast<std::int32_t>(p_textes.size()));
  for (const auto& t : p_textes) ecrireTexte(o, t);
}
void ecrireListe(std::string& o, const std::vector<std::string>& p_lignes) {
  std::ostringstream s;
  ecrireStringListDansStream(p_lignes, s);
  o += s.str();
}

// ---- reading

std::vector<std::string> lireTextes(t_lecteurConf& l, std::string_view p_champ) {
  const std::int32_t n = l.compte(p_champ, kTexte);
  std::vector<std::string> t;
  t.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) t.push_back(l.chaine255(p_champ));
  return t;
}

std::vector<std::string> lireListe(t_lecteurConf& l, std::istream& p_stream) {
  std::vector<std::string> lignes;
  try {
    lireStringListDepuisStream(lignes, p_stream);
  } catch (const ErreurFlux& e) {
    l.refuser(std::string("text list: ") + e.what());
  }
  return lignes;
}

std::int64_t entier64(t_lecteurConf& l, std::string_view p_champ) {
  const std::uint64_t bas = l.mot(p_champ);
  const std::uint64_t haut = l.mot(p_champ);
  return static_cast<std::int64_t>(bas | (haut << 32));
}

// ---- the objects

void lirePage(t_lecteurConf& l, t_sailSpecPage& p, const t_chaine8& v) {
  p.RAZ();
  if (present("15082011", v)) p.f_Title = l.chaine255("page title");
}

void lireCategorie(t_lecteurConf& l, t_sailSpecCategory& c, const t_chaine8& v) {
  c.RAZ();
  c.f_Title = l.chaine255("category title");
  if (present("15082011", v)) c.f_IndicePageForLoadSave = l.entier("category page index");
}

void lireOptions(t_lecteurConf& l, t_SailSpecListeOptions& o) {
  o.raz();
  o.f_Name = l.chaine255("option list name");
  o.f_options = lireTextes(l, "option count");
}

void lireParametre(t_lecteurConf& l, t_SailSpecParam& p, const t_chaine8& v) {
  p.RAZ();
  if (present("17082011", v)) p.f_Name = l.chaine255("parameter name");
  p.f_Title = l.chaine255("parameter title");
  if (p.f_Name.empty()) std::swap(p.f_Name, p.f_Title);
  p.f_TypeParam = l.entier("parameter type");
  p.f_RequiredValue = l.booleen("required value");
  p.f_Options = lireTextes(l, "parameter option count");
  p.f_AssociatedVariable = l.chaine255("associated variable");
  p.f_TypeMesureVariable = static_cast<t_TypeMesure>(l.entier("measure type") & 0xFF);
  p.f_UnitMesureVariable = static_cast<t_Unite>(l.entier("unit") & 0xFF);
  p.f_IndiceCategoryForLoadSave = l.entier("category index");
  if (present("15082011", v)) {
    p.f_Condition = l.chaine255("condition");
    p.f_HintText = l.chaine255("hint text");
    p.f_HintImageFilename = l.chaine255("hint picture name");
  }
}

void lireRegle(t_lecteurConf& l, t_SailElemLoadingRule& r) {
  r.RAZ();
  r.f_typeImport = l.entier("import type");
  const std::int32_t n = l.compte("associated parameter count", 4);
  for (std::int32_t i = 0; i < n; ++i) r.f_listeIndiceSailSpecAssociatedForLoadSave.push_back(l.entier("parameter index"));
  r.f_listeFiles = lireTextes(l, "file count");
}

void ecrireParametre(std::string& o, const t_SailSpecParam& p, const t_chaine8& v) {
  if (present("17082011", v)) ecrireTexte(o, p.f_Name);
  ecrireTexte(o, p.f_Title);
  ecrireEntier(o, p.f_TypeParam);
  ecrireBooleen(o, p.f_RequiredValue);
  ecrireTextes(o, p.f_Options);
  ecrireTexte(o, p.f_AssociatedVariable);
  ecrireEntier(o, p.f_TypeMesureVariable);
  ecrireEntier(o, p.f_UnitMesureVariable);
  ecrireEntier(o, p.f_IndiceCategoryForLoadSave);
  if (present("15082011", v)) {
    ecrireTexte(o, p.f_Condition);
    ecrireTexte(o, p.f_HintText);
    ecrireTexte(o, p.f_HintImageFilename);
  }
}

void ecrireRegle(std::string& o, const t_SailElemLoadingRule& r) {
  ecrireEntier(o, r.f_typeImport);
  ecrireEntier(o, static_cast<std::int32_t>(r.f_listeIndiceSailSpecAssociatedForLoadSave.size()));
  for (const std::int32_t i : r.f_listeIndiceSailSpecAssociatedForLoadSave) ecrireEntier(o, i);
  ecrireTextes(o, r.f_listeFiles);
}

// The workbook bytes of a file inside the hints folder; "File not found: "
// otherwise.
std::string chargerClasseur(const std::string& p_nom, const std::string& p_racine) {
  if (p_nom.empty()) return {};
  const auto chemin = CompleterCheminAvecRacine(p_nom, p_racine);
  if (chemin) {
    std::ifstream f(*chemin, std::ios::binary);
    if (f) return std::string(std::istreambuf_iterator<char>(f), {});
  }
  const auto joint = joindreARacine(p_nom, p_racine);
  dialogs().showMessage("File not found: " + (joint ? joint->string() : p_nom));
  return {};
}

void ecrireConfiguration(std::string& o, t_SailSpecExcelExport& c, const t_chaine8& v, bool p_interne,
                         const std::string& p_racine) {
  if (present("08012012", v)) ecrireTexte(o, c.f_ConfigName);
  ecrireTexte(o, c.f_ExcelModelFileName);
  if (present("08012012", v)) ecrireTexte(o, c.f_BoatConfigToInclude);
  if (!p_interne) c.f_ExcelModelMemoryStream = chargerClasseur(c.f_ExcelModelFileName, p_racine);
  ecrireEntier64(o, static_cast<std::int64_t>(c.f_ExcelModelMemoryStream.size()));
  o += c.f_ExcelModelMemoryStream;
  ecrireListe(o, c.f_listeExcelVarNames);
  ecrireListe(o, c.f_listeExcelVarCells);
}

void lireConfiguration(t_lecteurConf& l, std::istream& s, t_SailSpecExcelExport& c, const t_chaine8& v) {
  c.RAZ();
  c.f_ConfigName = present("08012012", v) ? l.chaine255("configuration name") : "Default";
  c.f_ExcelModelFileName = l.chaine255("workbook name");
  if (present("08012012", v)) c.f_BoatConfigToInclude = l.chaine255("boat configuration");
  const std::int64_t n = entier64(l, "workbook size");
  if (n > 0) {
    l.exigerOctets(n, "the workbook");
    c.f_ExcelModelMemoryStream = l.octets(n, "workbook");
  }
  c.f_listeExcelVarNames = lireListe(l, s);
  c.f_listeExcelVarCells = lireListe(l, s);
}

void lireImage(t_lecteurConf& l, TBitmap32& p_bitmap) {
  const std::int64_t n = entier64(l, "picture size");
  if (n <= 0) return;
  l.exigerOctets(n, "the picture");
  const std::string octets = l.octets(n, "picture");
  t_pictureResult r = readBmp(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()));
  if (!r) l.refuser("the picture is no BMP image: " + r.error);
  p_bitmap = std::move(r.bitmap);
}

void lireOptionsModele(t_lecteurConf& l, t_ListeSailSpecListeOptions& p_listes) {
  const std::int32_t n = l.compte("option list count", kTexte + 4);
  for (std::int32_t i = 0; i < n; ++i) lireOptions(l, *p_listes.Add(std::make_unique<t_SailSpecListeOptions>()));
}

// Smallest sizes on file, for counts checked before anything is made.
constexpr std::int64_t kImageMin = kTexte + 8;

void lireSailSpec(t_lecteurConf& l, std::istream& s, t_SailSpec& p, const t_chaine8& v) {
  p.RAZ();
  p.f_TypeVoile = l.chaine255("sail type");
  if (present("22082011", v)) {
    p.f_displayMeasurementRules = l.booleen("display measurement rules");
    p.f_EnableMaterialSelection = l.booleen("enable material selection");
  }
  std::vector<std::pair<std::string, TBitmap32>> images;
  if (present("15082011", v)) {
    const std::int32_t n = l.compte("hint picture count", kImageMin);
    for (std::int32_t i = 0; i < n; ++i) {
      std::string nom = l.chaine255("hint picture name");
      TBitmap32 b;
      lireImage(l, b);
      images.emplace_back(std::move(nom), std::move(b));
    }
    const std::int32_t pages = l.compte("page count", kTexte);
    for (std::int32_t i = 0; i < pages; ++i) lirePage(l, *p.f_listePages.Add(std::make_unique<t_sailSpecPage>()), v);
  }
  const std::int32_t categories = l.compte("category count", kTexte);
  for (std::int32_t i = 0; i < categories; ++i) {
    auto* c = p.f_listeCategories.Add(std::make_unique<t_sailSpecCategory>());
    lireCategorie(l, *c, v);
    c->FillPageFromIndice(p.f_listePages);
  }
  const std::int32_t params = l.compte("parameter count", 2 * kTexte + 17);
  for (std::int32_t i = 0; i < params; ++i) {
    auto* q = p.f_listeParams.Add(std::make_unique<t_SailSpecParam>());
    lireParametre(l, *q, v);
    q->FillCategoryFromIndice(p.f_listeCategories);
    if (q->f_HintImageFilename.empty()) continue;
    const auto image = std::find_if(images.begin(), images.end(),
                                    [&](const auto& e) { return SameTextNoCase(e.first, q->f_HintImageFilename); });
    if (image != images.end()) q->f_HintImage = image->second;
  }
  const std::int32_t regles = l.compte("loading rule count", 12);
  for (std::int32_t i = 0; i < regles; ++i) {
    auto* r = p.f_listeSailElemLoadingRule.Add(std::make_unique<t_SailElemLoadingRule>());
    lireRegle(l, *r);
    try {
      r->FillListeSailSpecParamFromIndices(p.f_listeParams);
    } catch (const ErreurConfigurateur& e) {
      l.refuserChamp(e.what());
    }
    if (!r->CombinaisonsAdmises()) l.refuser("loading rule " + std::to_string(r->f_typeImport) + ": too many option combinations");
  }
  p.UpdateFileList();
  if (present("06092011", v)) {
    const std::int32_t n = present("08012012", v) ? l.compte("configuration count", kTexte + 24) : 1;
    for (std::int32_t i = 0; i < n; ++i)
      lireConfiguration(l, s, *p.f_ListeSailSpecExcelExport.Add(std::make_unique<t_SailSpecExcelExport>()), v);
  } else {
    p.f_ListeSailSpecExcelExport.Add(std::make_unique<t_SailSpecExcelExport>())->f_ConfigName = "Default";
  }
}

}  // namespace

// ---- names inside the hints folder


std::optional<fs::path> CompleterCheminAvecRacine(const std::string& p_fileName, const std::string& p_HintsRootPath) {
  const auto joint = joindreARacine(p_fileName, p_HintsRootPath);
  if (!joint) return std::nullopt;
  const fs::path& chemin = *joint;
  const fs::path trouve = FindFileNoCase(chemin);
  if (trouve.empty()) return std::nullopt;
  // A link may still lead out of the folder.
  std::error_code e1, e2;
  const fs::path racine = fs::canonical(p_HintsRootPath, e1);
  const fs::path reel = fs::canonical(trouve, e2);
  if (e1 || e2) return std::nullopt;
  const auto [finRacine, _] = std::mismatch(racine.begin(), racine.end(), reel.begin(), reel.end());
  if (finRacine != racine.end()) return std::nullopt;
  return trouve;
}

// ---- picture blocks

void EcrireImageHintDansStream(std::string& p_out, const TBitmap32& p_bitmap, const std::string& p_fileName,
                               bool p_useInternal, const std::string& p_HintsRootPath) {
  TBitmap32 charge;
  const TBitmap32* image = &p_bitmap;
  if (!p_useInternal) {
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
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator picture",
                                                         [&](t_lecteurConf& l) { lireImage(l, p_bitmap); });
}

// ---- per-object operations

void t_sailSpecPage::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_sailSpecPage nouveau;
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator page",
                                                         [&](t_lecteurConf& l) { lirePage(l, nouveau, p_version); });
  *this = std::move(nouveau);
}
void t_sailSpecPage::SaveToStream(std::string& p_out, const t_chaine8& p_version) const {
  if (present("15082011", p_version)) ecrireTexte(p_out, f_Title);
}

void t_sailSpecCategory::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_sailSpecCategory nouveau;
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator category",
                                                         [&](t_lecteurConf& l) { lireCategorie(l, nouveau, p_version); });
  *this = nouveau;
}
void t_sailSpecCategory::SaveToStream(std::string& p_out, const t_chaine8& p_version) const {
  ecrireTexte(p_out, f_Title);
  if (present("15082011", p_version)) ecrireEntier(p_out, f_IndicePageForLoadSave);
}

void t_SailSpecListeOptions::LoadFromStream(std::istream& p_stream, const t_chaine8&) {
  t_SailSpecListeOptions nouveau;
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator option list",
                                                         [&](t_lecteurConf& l) { lireOptions(l, nouveau); });
  *this = std::move(nouveau);
}
void t_SailSpecListeOptions::SaveToStream(std::string& p_out, const t_chaine8&) const {
  ecrireTexte(p_out, f_Name);
  ecrireTextes(p_out, f_options);
}

void t_ListeSailSpecListeOptions::LoadFromStream(std::istream& p_stream, const t_chaine8&) {
  t_ListeSailSpecListeOptions nouveau(true);
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator option lists",
                                                         [&](t_lecteurConf& l) { lireOptionsModele(l, nouveau); });
  echangerObjets(nouveau);
}
void t_ListeSailSpecListeOptions::SaveToStream(std::string& p_out, const t_chaine8& p_version) const {
  ecrireEntier(p_out, Count());
  for (const auto& o : *this) o->SaveToStream(p_out, p_version);
}

void t_SailSpecParam::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_SailSpecParam nouveau;
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator parameter",
                                                         [&](t_lecteurConf& l) { lireParametre(l, nouveau, p_version); });
  *this = std::move(nouveau);
}
void t_SailSpecParam::SaveToStream(std::string& p_out, const t_chaine8& p_version) const {
  ecrireParametre(p_out, *this, p_version);
}

void t_SailElemLoadingRule::LoadFromStream(std::istream& p_stream, const t_chaine8&) {
  t_SailElemLoadingRule nouveau;
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(p_stream, "configurator loading rule",
                                                         [&](t_lecteurConf& l) { lireRegle(l, nouveau); });
  RAZ();
  f_typeImport = nouveau.f_typeImport;
  f_listeIndiceSailSpecAssociatedForLoadSave = std::move(nouveau.f_listeIndiceSailSpecAssociatedForLoadSave);
  f_listeFiles = std::move(nouveau.f_listeFiles);
}
void t_SailElemLoadingRule::SaveToStream(std::string& p_out, const t_chaine8&) const { ecrireRegle(p_out, *this); }

void t_SailSpec::LoadFromStream(std::istream& p_stream, const t_chaine8& p_version) {
  t_SailSpec nouveau;
  lecture_bloc::lireEnregistrement<ErreurConfigurateur>(
      p_stream, "configurator sail type", [&](t_lecteurConf& l) { lireSailSpec(l, p_stream, nouveau, p_version); });
  echanger(nouveau);
}

void t_SailSpec::SaveToStream(std::string& o, const t_chaine8& v, bool p_UseInternalFiles,
                              const std::string& p_HintsRootPath) {
  ecrireTexte(o, f_TypeVoile);
  if (present("22082011", v)) {
    ecrireBooleen(o, f_displayMeasurementRules);
    ecrireBooleen(o, f_EnableMaterialSelection);
  }
  if (present("15082011", v)) {
    // Each hint picture once per name; names differing only in case are
    // kept apart but carry the picture of the first parameter naming it.
    std::vector<std::string> noms;
    for (const auto& p : f_listeParams) noms.push_back(p->f_HintImageFilename);
    std::sort(noms.begin(), noms.end(), [](const std::string& a, const std::string& b) {
      const int c = CompareTextNoCase(a, b);
      return c != 0 ? c < 0 : a < b;
    });
    noms.erase(std::unique(noms.begin(), noms.end()), noms.end());
    ecrireEntier(o, static_cast<std::int32_t>(noms.size()));
    for (const auto& nom : noms) {
      const int i = [&] {
        for (int k = 0; k < f_listeParams.Count(); ++k)
          if (SameTextNoCase(f_listeParams[k]->f_HintImageFilename, nom)) return k;
        return 0;
      }();
      ecrireTexte(o, nom);
      EcrireImageHintDansStream(o, f_listeParams[i]->f_HintImage, nom, p_UseInternalFiles, p_HintsRootPath);
    }
    ecrireEntier(o, f_listePages.Count());
    for (const auto& page : f_listePages) page->SaveToStream(o, v);
  }
  ecrireEntier(o, f_listeCategories.Count());
  for (const auto& c : f_listeCategories) {
    c->FillIndicePageForLoadSave(f_listePages);
    c->SaveToStream(o, v);
  }
  ecrireEntier(o, f_listeParams.Count());
  for (const auto& p : f_listeParams) {
    p->FillIndiceCategoryForLoadSave(f_listeCategories);
    p->SaveToStream(o, v);
  }
  ecrireEntier(o, f_listeSailElemLoadingRule.Count());
  for (const auto& r : f_listeSailElemLoadingRule) {
    r->FillListeIndiceSailSpecAssociatedForLoadSave(f_listeParams);
    r->SaveToStream(o, v);
  }
  if (!present("06092011", v)) return;
  const int n = std::max(f_ListeSailSpecExcelExport.Count(), 1);
  const int ecrits = present("08012012", v) ? n : 1;
  if (present("08012012", v)) ecrireEntier(o, ecrits);
  for (int i = 0; i < ecrits; ++i) {
    if (f_ListeSailSpecExcelExport.Count() == 0) {
      t_SailSpecExcelExport defaut;
      defaut.f_ConfigName = "Default";
      ecrireConfiguration(o, defaut, v, p_UseInternalFiles, p_HintsRootPath);
    } else {
      ecrireConfiguration(o, *f_ListeSailSpecExcelExport[i], v, p_UseInternalFiles, p_HintsRootPath);
    }
  }
}

// ---- the whole model

void t_ListeSailSpec::SaveListeSailSpecToStream(std::ostream& p_stream, const t_chaine8& v, bool p_UseInternalFiles,
                                                const std::string& p_HintsRootPath, std::int32_t p_tagEntreprise) {
  std::string o(v.c.begin(), v.c.end());
  o.back() = '\0';
  if (present("03012012", v)) ecrireEntier(o, p_tagEntreprise);
  if (present("31082011", v)) ecrireTexte(o, f_VersionSailSpec);
  if (present("26102011", v)) f_ListeSailSpecListeOptions.SaveToStream(o, v);
  ecrireEntier(o, Count());
  for (const auto& s : *this) s->SaveToStream(o, v, p_UseInternalFiles, p_HintsRootPath);
  if (present("04012012", v)) {
    ecrireTexte(o, f_LogoFilename);
    EcrireImageHintDansStream(o, f_Logo, f_LogoFilename, p_UseInternalFiles, p_HintsRootPath);
    ecrireBooleen(o, f_AllowLogoChange);
    ecrireTexte(o, f_BackGroundPictureFilename);
    EcrireImageHintDansStream(o, f_BackGroundPicture, f_BackGroundPictureFilename, p_UseInternalFiles,
                              p_HintsRootPath);
    ecrireBooleen(o, f_AllowBackGroundPictureChange);
  }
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
      t_chaine8 v = t_chaine8::depuis("01082011");
      const std::string tag = l.octets(9, "version tag");
      std::copy(tag.begin(), tag.end(), v.c.begin());
      (void)present("01082011", v);  // a tag that is no date is refused here
      if (present("03012012", v)) entreprise = l.entier("company value");
      nouveau.f_VersionSailSpec = present("31082011", v) ? l.chaine255("model version") : "20110901";
      if (present("26102011", v)) lireOptionsModele(l, nouveau.f_ListeSailSpecListeOptions);
      const std::int32_t n = l.compte("sail type count", kTexte + 12);
      for (std::int32_t i = 0; i < n; ++i) {
        auto* s = nouveau.Add(std::make_unique<t_SailSpec>());
        lireSailSpec(l, p_stream, *s, v);
      }
      if (present("04012012", v)) {
        nouveau.f_LogoFilename = l.chaine255("logo name");
        lireImage(l, nouveau.f_Logo);
        nouveau.f_AllowLogoChange = l.booleen("allow logo change");
        nouveau.f_BackGroundPictureFilename = l.chaine255("background name");
        lireImage(l, nouveau.f_BackGroundPicture);
        nouveau.f_AllowBackGroundPictureChange = l.booleen("allow background change");
      }
    });
  } catch (const ErreurConfigurateur& e) {
    resultat.refuser(e.position(), e.what());
    return resultat;
  } catch (const std::exception& e) {
    resultat.refuser(0, std::string("configurator file unreadable: ") + e.what());
    return resultat;
  }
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
