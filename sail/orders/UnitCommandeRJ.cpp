/*
 * Carries the behaviour that measurement records share: the XML project document, the
 * sail-specification values, the numbering of spreadsheet variables and the joining of error
 * texts. Saving goes from the record's own SaveToNodeXML through a text to a list of lines, and
 * loading takes the same path backwards, with failures turned into a result holding a line number.
 * Specification values are matched to the attached specification by position alone, so checks,
 * saving and spreadsheet names all rely on that order. The sail type must be set before a
 * specification is attached, since it is the search key.
 */
#include "sail/orders/UnitCommandeRJ.h"

#include "sail/orders/ChampsRJ.h"

#include "platform/files/XmlText.h"

#include "platform/system/AbstractError.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <sstream>

// ---------------------------------------------------------------------------
// Virtual operations: base behaviours

double t_PriseCotesRJ::DateFromString(std::string_view p_texte) const {
  try {
    return chaineVersDate(p_texte);
  } catch (const ErreurConversion&) {
    return chaineVersDate("31/12/1999");
  }
}

// These bodies stand in for operations that a record class has not overridden. nomClasse() is
// virtual, so the error names the class that overrides it. Those with a result have no return
// statement and so depend on AbstractError not returning.
void t_PriseCotesRJ::LoadFromNodeXML(const pugi::xml_node&) { AbstractError(nomClasse(), "LoadFromNodeXML"); }
void t_PriseCotesRJ::SaveToNodeXML(pugi::xml_node) const { AbstractError(nomClasse(), "SaveToNodeXML"); }
std::string t_PriseCotesRJ::StrTypePC() const { AbstractError(nomClasse(), "StrTypePC"); }
void t_PriseCotesRJ::SaveToDES(const std::string&, std::vector<std::string>&) {
  AbstractError(nomClasse(), "SaveToDES");
}
void t_PriseCotesRJ::SaveInfoComplementaires(std::vector<std::string>&) const {
  AbstractError(nomClasse(), "SaveInfoComplementaires");
}
bool t_PriseCotesRJ::getIsBoatMeasurement() const { AbstractError(nomClasse(), "getIsBoatMeasurement"); }
t_sailEdgesMeasurements t_PriseCotesRJ::getSailEdgesMeasurements() const {
  AbstractError(nomClasse(), "getSailEdgesMeasurements");
}
void t_PriseCotesRJ::MAJInfoPositionnementGeometry(float, float, float, float, float, float, float,
                                                   const t_polygone_3d*) {}
void t_PriseCotesRJ::raz() { AbstractError(nomClasse(), "raz"); }
bool t_PriseCotesRJ::IsValid(std::string&) const { AbstractError(nomClasse(), "IsValid"); }
// The empty list and the empty text belong together: the count becomes 0, and GetExcelVarsValue
// then passes straight from the general variables to the specification values.
void t_PriseCotesRJ::FillListeExcelVarsPriseCotes(std::vector<std::string>&) const {}
t_valeurVarRJ t_PriseCotesRJ::GetExcelVarsPriseCotesValue(int) const { return std::string(); }

// ---------------------------------------------------------------------------
// Errors

void t_PriseCotesRJ::AddErrorMessage(std::string& p_errors, const std::string& p_errorMsg) {
  // The separator goes in only between messages: "a" added to an empty text gives "a", then "b"
  // gives "a; b".
  if (!p_errors.empty()) p_errors += "; ";
  p_errors += p_errorMsg;
}

bool t_PriseCotesRJ::SailSpecValuesValid(std::string& p_errors) const {
  if (f_SailSpec == nullptr) return true;
  bool valide = true;
  for (int i = 0; i < f_SailSpec->f_listeParams.Count(); ++i) {
    const t_SailSpecParam& p = *f_SailSpec->f_listeParams[i];
    if (!p.f_RequiredValue) continue;
    const auto k = static_cast<std::size_t>(i);
    // The value list may be shorter than the parameter list, so a missing entry counts as blank.
    // The loop goes on after a failure so that p_errors names every missing parameter.
    if (k < f_SailSpecValues.size() && !trimmer(f_SailSpecValues[k]).empty()) continue;
    AddErrorMessage(p_errors, p.f_Title.empty() ? p.f_Name : p.f_Title);
    valide = false;
  }
  return valide;
}

// ---------------------------------------------------------------------------
// Sail specification

void t_PriseCotesRJ::InitWithListeSailSpec(const t_ListeSailSpec& p_ListeSailSpec) {
  // The pointer is borrowed from the list, which must outlive its use here. A later change of
  // f_typeVoile does not update it; this must be called again.
  f_SailSpec = p_ListeSailSpec.FindSailSpec(f_typeVoile);
}

void t_PriseCotesRJ::LoadSailSpecValue(std::string_view p_nomAttribut, std::string_view p_valeurAttribut) {
  const std::string_view prefixe = kPrefixeSailSpecValue;
  if (!p_nomAttribut.starts_with(prefixe)) return;
  const std::string_view reste = p_nomAttribut.substr(prefixe.size());
  const std::size_t tiret = reste.find('_');
  // Without an underscore, or with nothing before it, the name is ignored rather than refused.
  // "SailSpecValue_12_Luff" leaves "12_Luff", so tiret is 2 and the index text is "12".
  if (tiret == std::string_view::npos || tiret == 0) return;
  const std::string_view texteIndex = reste.substr(0, tiret);
  std::int32_t index = 0;
  const auto [fin, ec] = std::from_chars(texteIndex.data(), texteIndex.data() + texteIndex.size(), index);
  // Overflow such as "99999999999" and whole numbers outside the limits, such as "-1" or "4096",
  // get the range message. Text such as "12a" stops the conversion early and falls to the next
  // check.
  if (ec == std::errc::result_out_of_range || (ec == std::errc() && fin == texteIndex.data() + texteIndex.size() &&
                                              (index < 0 || index > kIndexSailSpecValueMax)))
    throw ErreurConversion("'" + std::string(texteIndex) + "' is not a sail-specification value index (0 to " +
                           std::to_string(kIndexSailSpecValueMax) + ")");
  if (ec != std::errc() || fin != texteIndex.data() + texteIndex.size())
    throw ErreurConversion("'" + std::string(texteIndex) + "' is not a valid integer value");
  const auto k = static_cast<std::size_t>(index);
  // The list only grows: index 12 in an empty list makes 13 entries, the first 12 blank. A
  // repeated index overwrites the earlier value.
  if (f_SailSpecValues.size() <= k) f_SailSpecValues.resize(k + 1);
  f_SailSpecValues[k] = std::string(p_valeurAttribut);
}

void t_PriseCotesRJ::SaveSailSpecValuesToNodeXML(pugi::xml_node p_Node) const {
  // Blank values are written too. The title is only informative, as LoadSailSpecValue reads the
  // index and skips the rest; without a title the name ends in an underscore and still reads back.
  for (std::size_t i = 0; i < f_SailSpecValues.size(); ++i) {
    std::string titre;
    if (f_SailSpec != nullptr && i < static_cast<std::size_t>(f_SailSpec->f_listeParams.Count()))
      titre = f_SailSpec->f_listeParams[static_cast<int>(i)]->f_Title;
    const std::string nom = kPrefixeSailSpecValue + std::to_string(i) + "_" + titre;
    AddInfoNode(p_Node, nom, f_SailSpecValues[i]);
  }
}

// ---------------------------------------------------------------------------
// Spreadsheet variables

void t_PriseCotesRJ::FillListeExcelVarsGeneral(std::vector<std::string>& p_stringList) {
  // The order must match the cases of GetExcelVarsGeneralValue, and the number of names must match
  // GetExcelVarsGeneralNb.
  for (const char* nom : {"Date", "Time", "UserName", "UserEmail"}) p_stringList.emplace_back(nom);
}

namespace {

std::string deuxChiffres(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::tm maintenantLocal() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

t_valeurVarRJ t_PriseCotesRJ::GetExcelVarsGeneralValue(int p_indexVar) const {
  switch (p_indexVar) {
    case 0: {
      // The date as every record writes it, not in the user's format.
      const std::tm t = maintenantLocal();
      // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
      const std::chrono::year_month_day jour{std::chrono::year{t.tm_year + 1900},
                                             std::chrono::month{static_cast<unsigned>(t.tm_mon + 1)},
                                             std::chrono::day{static_cast<unsigned>(t.tm_mday)}};
      constexpr double kJour1970 = 25569;  // 01/01/1970 as a date value
      // sys_days counts days from 01/01/1970, so 02/01/1970 gives 25569 + 1 = 25570.
      return dateVersChaine(kJour1970 + std::chrono::sys_days{jour}.time_since_epoch().count());
    }
    case 1: {
      const std::tm t = maintenantLocal();
      return deuxChiffres(t.tm_hour) + ":" + deuxChiffres(t.tm_min) + ":" + deuxChiffres(t.tm_sec);
    }
    case 2:
      return f_GeneralVar_UserName;
    case 3:
      return f_GeneralVar_UserEmail;
    default:
      return std::string();
  }
}

int t_PriseCotesRJ::GetExcelVarsPriseCotesNb() const {
  // Counting the names themselves keeps the count right when a record class changes its list, at
  // the cost of building that list on each call.
  std::vector<std::string> noms;
  FillListeExcelVarsPriseCotes(noms);
  return static_cast<int>(noms.size());
}

void t_PriseCotesRJ::FillListeExcelVars(std::vector<std::string>& p_stringList) const {
  FillListeExcelVarsGeneral(p_stringList);
  FillListeExcelVarsPriseCotes(p_stringList);
  if (f_SailSpec == nullptr) return;
  for (const auto& p : f_SailSpec->f_listeParams) p_stringList.push_back(p->f_Name);
}

t_valeurVarRJ t_PriseCotesRJ::GetExcelVarsValue(int p_indexVar) const {
  const int general = GetExcelVarsGeneralNb();
  // Indexes follow the order of FillListeExcelVars. With 4 general and 3 own variables, 0 to 3 are
  // general, 4 to 6 become own indexes 0 to 2, and 7 is the first specification value. A negative
  // index ends in the general default, an empty text.
  if (p_indexVar < general) return GetExcelVarsGeneralValue(p_indexVar);
  const int propres = GetExcelVarsPriseCotesNb();
  if (p_indexVar < general + propres) return GetExcelVarsPriseCotesValue(p_indexVar - general);
  const auto k = static_cast<std::size_t>(p_indexVar - general - propres);
  return k < f_SailSpecValues.size() ? f_SailSpecValues[k] : std::string();
}

// ---------------------------------------------------------------------------
// Project document

pugi::xml_node t_PriseCotesRJ::AddInfoNode(pugi::xml_node p_Node, const std::string& p_nom) {
  pugi::xml_node info = p_Node.append_child("info");
  info.append_attribute("name") = p_nom.c_str();
  return info;
}

pugi::xml_node t_PriseCotesRJ::AddInfoNode(pugi::xml_node p_Node, std::string_view p_nom, std::string_view p_data) {
  // One flag covers name and data, because the single marker attribute applies to the whole
  // element: if either needs escaping, both are escaped.
  const bool echappe = doitEchapperXstring(p_nom) || doitEchapperXstring(p_data);
  pugi::xml_node info = AddInfoNode(p_Node, echappe ? echapperXstring(p_nom) : std::string(p_nom));
  info.append_attribute("data") = (echappe ? echapperXstring(p_data) : std::string(p_data)).c_str();
  if (echappe) info.append_attribute(kAttributEchappeRJ) = kEchappementRJ;
  return info;
}

std::string t_PriseCotesRJ::texteDocument() const {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  SaveToNodeXML(doc.append_child("QXViewerProject"));
  return texteXml(doc, "  ", pugi::format_indent);
}

void t_PriseCotesRJ::SaveToStream(std::ostream& p_stream) const {
  // The stream holds a string list, so the text is cut into lines here and LoadFromStream joins
  // them again.
  ecrireStringListDansStream(decouperLignes(texteDocument()), p_stream);
}

namespace {

std::int64_t ligneDe(std::string_view p_texte, std::ptrdiff_t p_offset) {
  if (p_offset < 0) return 0;
  const auto fin = std::min(p_texte.size(), static_cast<std::size_t>(p_offset));
  return 1 + std::count(p_texte.begin(), p_texte.begin() + static_cast<std::ptrdiff_t>(fin), '\n');
}

}  // namespace

t_resultatLecture t_PriseCotesRJ::LoadFromTexte(std::string_view p_texte) {
  t_resultatLecture r;
  pugi::xml_document doc;
  // load_buffer parses its own copy, so p_texte stays intact for counting lines from the parser's
  // offsets.
  const pugi::xml_parse_result analyse =
      doc.load_buffer(p_texte.data(), p_texte.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!analyse) {
    r.refuser(ligneDe(p_texte, analyse.offset), std::string("the project document is not XML: ") +
                                                     analyse.description());
    return r;
  }
  const pugi::xml_node racine = doc.document_element();
  if (!racine) {
    r.refuser(0, "the project document has no root element");
    return r;
  }
  // The parser takes any number of top-level elements; a document has one.
  for (pugi::xml_node n = racine.next_sibling(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) {
      r.refuser(ligneDe(p_texte, n.offset_debug()),
                "the project document has a second root element <" + std::string(n.name()) + ">");
      return r;
    }
  }
  // Only value errors become a refusal; other exceptions reach the caller. The record stays
  // unchanged on refusal only if LoadFromNodeXML assigns nothing before every value has converted.
  try {
    LoadFromNodeXML(racine);
  } catch (const ErreurValeurRJ& e) {
    r.refuser(ligneDe(p_texte, e.offset), e.what());
  }
  return r;
}

t_resultatLecture t_PriseCotesRJ::LoadFromStream(std::istream& p_stream) {
  std::vector<std::string> lignes;
  try {
    lireStringListDepuisStream(lignes, p_stream);
  } catch (const ErreurFlux& e) {
    t_resultatLecture r;
    r.refuser(0, e.what());
    return r;
  }
  std::string texte;
  // Each line gets its newline back, so line numbers in a refusal match the lines of the stored
  // list.
  for (const auto& l : lignes) (texte += l) += '\n';
  return LoadFromTexte(texte);
}
