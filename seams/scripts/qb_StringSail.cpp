// String-sail scripts and their list (qb_StringSail.h); the mix and the
// catalogue are in qb_StringSailFibres.cpp, the records in
// qb_StringSailFlux.cpp.
#include "seams/scripts/qb_StringSail.h"

#include "geometry/text/TextTools.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// A density curve of uniform spacing: (0, 1), (1, 1).
std::unique_ptr<t_polygone_2d> densiteUniforme() {
  return std::make_unique<t_polygone_2d>(std::vector<t_vect2>{{0.0f, 1.0f}, {1.0f, 1.0f}});
}

// Modulus 1 of the catalogue's fibre of that name; 0 when there is none.
float module1(const t_CatalogueFibre& p_catalogue, const std::string& p_nom) {
  // An unknown name gives index -1, which GetFibre turns into null, so one test covers both
  // lookups.
  const t_itemCatalogueFibre* f = p_catalogue.GetFibre(p_catalogue.RetourneIndexFibreName(p_nom));
  return f == nullptr ? 0.0f : f->f_Modulus1;
}

// One negative value is enough. A corner reference therefore needs an object id of 0 or more too,
// although that id only selects something for type 1.
bool pointNonDefini(const t_RefPointStringSailScript& p) {
  return p.RefObjetType < 0 || p.RefObjectId < 0 || p.PointIdOnRefObject < 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shape-curve list

t_RefCurveStringSailScript t_liste_RefCurveStringSailScript::GetRefCurve(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("Shape curve index outside the script");
  return f_items[static_cast<std::size_t>(p_indice)];
}

// The curves after the removed one move down by one index, and their order from first pass to last
// is kept.
void t_liste_RefCurveStringSailScript::SupprimerRefCurve(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("Shape curve index outside the script");
  f_items.erase(f_items.begin() + p_indice);
}

// ---------------------------------------------------------------------------
// Script

t_ScriptStringSail::t_ScriptStringSail() { Reset(); }

// Delegating to the default constructor gives the outputs their initial values, which the copy
// that follows does not touch.
t_ScriptStringSail::t_ScriptStringSail(const t_ScriptStringSail& p_source) : t_ScriptStringSail() {
  CopierValeursDe(p_source);
}

void t_ScriptStringSail::Reset() {
  // Assigning through the base class resets the value fields alone; the owned objects are reset
  // one by one below, and the outputs stay as they are.
  static_cast<t_valeursScriptStringSail&>(*this) = t_valeursScriptStringSail{};
  f_liste_RefCurveStringSailScript.vider();
  f_densityCurve.transfererFrom(*densiteUniforme());
  f_densityCurves.vider();
  f_densityCurvesPos.vider();
  // Curve i belongs to position i, so both lists must be filled together. The three curves are
  // equal, which makes the spacing uniform all along the passes.
  for (float position : {0.0f, 0.5f, 1.0f}) {
    f_densityCurves.Ajouter(densiteUniforme());
    f_densityCurvesPos.Ajouter(position);
  }
  f_FibreList.Reset();
}

void t_ScriptStringSail::CopierValeursDe(const t_ScriptStringSail& p_source) {
  if (&p_source == this) return;
  // Only the base part of the source is assigned here, which keeps its outputs out of the copy. A
  // new value field in the base is copied without further code; a new owned object needs its own
  // line here and in Reset.
  static_cast<t_valeursScriptStringSail&>(*this) = p_source;
  f_liste_RefCurveStringSailScript.CopierValeursDe(p_source.f_liste_RefCurveStringSailScript);
  f_densityCurve.transfererFrom(p_source.f_densityCurve);
  f_densityCurves = p_source.f_densityCurves;
  f_densityCurvesPos.transfererFrom(p_source.f_densityCurvesPos);
  f_FibreList.CopierValeursDe(p_source.f_FibreList);
}

// With p_idCourbe 3, a reference to curve 3 or 5 answers true and one to curve 2 false. Any
// nonzero type counts as a string-sail curve for shape curves, but only type 1 does for reference
// points.
bool t_ScriptStringSail::UtiliseCourbe(int p_idCourbe) const {
  for (int i = 0; i < f_liste_RefCurveStringSailScript.Count(); ++i) {
    const t_RefCurveStringSailScript c = f_liste_RefCurveStringSailScript.GetRefCurve(i);
    if (c.RefObjectType != 0 && c.RefObjectId >= p_idCourbe) return true;
  }
  return std::ranges::any_of(std::array{&f_StartPointA, &f_StartPointB, &f_EndPointA, &f_EndPointB},
                             [&](const t_RefPointStringSailScript* p) {
                               return p->RefObjetType == 1 && p->RefObjectId >= p_idCourbe;
                             });
}

std::string t_ScriptStringSail::StringDetail() const {
  std::string ligne = f_Identificateur + " [density : " + entierVersChaine(f_NbPassesReel) + " passes of ";
  // A head count of 0 or less selects the mix, so the fibre count and denier come from its list
  // and the script's own fibre name and denier are ignored.
  if (f_Head_NbFibers <= 0) {
    return ligne + entierVersChaine(f_FibreList.Count()) + " fibres (" + f_FibreList.f_identMix +
           " - Total:" + formaterReelFixe(f_FibreList.TotalDenier(), 1) + " Den.)]";
  }
  return ligne + entierVersChaine(f_Head_NbFibers) + " fibres (" + f_FiberName + " - " +
         formaterReelFixe(f_FiberDenier, 1) + " Den.)]";
}

float t_ScriptStringSail::GetHeadWidth() const {
  if (f_Head_NbFibers == 0) return f_FibreList.GetTotalWidthHead();
  // n fibres have n - 1 gaps: 3 fibres spaced 0.01 m apart span 0.02 m, and a single fibre has no
  // width.
  if (f_Head_NbFibers >= 2) return static_cast<float>(f_Head_NbFibers - 1) * f_Head_SpaceBetweenFibers;
  return 0.0f;
}

// Every check runs, so the caller gets all the messages at once. Only negative values are caught:
// whether the corner or curve referred to exists in the zone is not checked.
bool t_ScriptStringSail::IsValid(std::string& p_errorMsg) const {
  p_errorMsg.clear();
  const auto ajouter = [&](const char* p_message) {
    if (!p_errorMsg.empty()) p_errorMsg += "\r\n";
    p_errorMsg += p_message;
  };
  if (pointNonDefini(f_StartPointA)) ajouter("Invalid starting point 1");
  if (pointNonDefini(f_StartPointB)) ajouter("Invalid starting point 2");
  if (pointNonDefini(f_EndPointA)) ajouter("Invalid ending point 1");
  if (pointNonDefini(f_EndPointB)) ajouter("Invalid ending point 2");
  if (f_liste_RefCurveStringSailScript.Count() < 2) ajouter("Invalid shape curves");
  return p_errorMsg.empty();
}

// Both lists grow by one so that curve and position stay paired. The pair goes at the end whatever
// its position: after Reset the positions become 0, 0.5, 1, 0.5.
void t_ScriptStringSail::AddDensityCurve() {
  f_densityCurves.Ajouter(densiteUniforme());
  f_densityCurvesPos.Ajouter(0.5f);
}

void t_ScriptStringSail::CalculateEquivalentModulus(const t_CatalogueFibre& p_CatalogueFibres) {
  if (f_Head_NbFibers <= 0) {
    float somme = 0.0f;
    for (int i = 0; i < f_FibreList.Count(); ++i) {
      // A fibre of modulus 100 and denier 1500 adds 100 x 1500 / 1000 x 9.81 = 1471.5. A name the
      // catalogue lacks adds 0 without any error.
      somme += module1(p_CatalogueFibres, f_FibreList.listeFibreName()[static_cast<std::size_t>(i)]) *
               f_FibreList.listeFibreDenier()[i] / 1000.0f * 9.81f;
    }
    f_EquivalentModulus = somme;
    return;
  }
  // Two head fibres of modulus 100 and denier 1000 give 2 x 100 x 1000 / 1000 x 9.81 = 1962.
  f_EquivalentModulus = static_cast<float>(f_Head_NbFibers) * module1(p_CatalogueFibres, f_FiberName) *
                        f_FiberDenier / 1000.0f * 9.81f;
}

// ---------------------------------------------------------------------------
// Script list

t_liste_ScriptStringSail::t_liste_ScriptStringSail(const t_liste_ScriptStringSail& p_source)
    : f_sorte(t_sorte::possede) {
  // The kind is set before this loop because ajouter refuses a reference list. Copying a reference
  // list thus gives independent scripts, no longer tied to the owning list.
  for (const t_ScriptStringSail* s : p_source.f_scripts) ajouter(s->copie());
}

// The list being const does not protect its scripts: the reference returned can be used to change
// them.
t_ScriptStringSail& t_liste_ScriptStringSail::GetScript(int p_index) const {
  if (p_index < 0 || p_index >= Count()) throw std::out_of_range("String-sail script index outside the list");
  return *f_scripts[static_cast<std::size_t>(p_index)];
}

// The script is passed by value, so it is destroyed when the list refuses it.
void t_liste_ScriptStringSail::ajouter(std::unique_ptr<t_ScriptStringSail> p_script) {
  if (f_sorte != t_sorte::possede) {
    throw std::logic_error("A list of string-sail script references cannot own a script");
  }
  if (!p_script) throw std::invalid_argument("A null string-sail script cannot be added to a list");
  // The plain pointer must be taken before the move empties p_script. It stays valid when the
  // vectors grow, since only the owning pointers move and not the scripts.
  f_scripts.push_back(p_script.get());
  f_possedes.push_back(std::move(p_script));
}

void t_liste_ScriptStringSail::ajouterReference(t_ScriptStringSail& p_script) {
  if (f_sorte != t_sorte::references) {
    throw std::logic_error("A list that owns its string-sail scripts cannot hold a reference");
  }
  // Nothing checks for duplicates: a script added twice is listed twice.
  f_scripts.push_back(&p_script);
}

void t_liste_ScriptStringSail::SupprimerScript(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) throw std::out_of_range("String-sail script index outside the list");
  f_scripts.erase(f_scripts.begin() + p_indice);
  // Both vectors share the same index in an owning list and must shrink together. In a reference
  // list f_possedes is empty, so erasing from it would be undefined.
  if (f_sorte == t_sorte::possede) f_possedes.erase(f_possedes.begin() + p_indice);
}

// Going through SupprimerScript keeps both vectors in step for either kind of list.
void t_liste_ScriptStringSail::vider() {
  while (!f_scripts.empty()) SupprimerScript(Count() - 1);
}

std::vector<std::unique_ptr<t_ScriptStringSail>> t_liste_ScriptStringSail::viderSansDetruire() {
  f_scripts.clear();
  // The exchange leaves the list empty and still usable. The caller now owns the scripts: dropping
  // the result destroys them, along with what any reference list points at.
  return std::exchange(f_possedes, {});
}
