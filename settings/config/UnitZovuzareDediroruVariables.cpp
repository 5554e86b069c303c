// The application object's design variables: names, categories and the
// values of the selected sail.
#include "settings/config/UnitTypeTrov2004Materials.h"
#include "settings/config/UnitZovuzareDediroru.h"
#include "settings/formulas/UnitFormulaEvaluatorCourbes.h"
#include "settings/variables/UnitVariablesCalculs.h"
#include "settings/variables/UnitVariablesNoms.h"

#include "geometry/curves/kv_Courbe.h"
#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/vectors/VectorMath.h"

#include <filesystem>
#include <stdexcept>

namespace {

using G = t_groupeVariables;

// The single answer for "no value". It holds the text alternative, so a caller can't tell a
// missing value from a text that is really empty.
const t_valeurVariable kVide = std::string{};

// The variant has no float alternative, hence the widening. A present 0.0 stays a number and is
// not turned into the empty text.
t_valeurVariable reel(std::optional<float> p_v) {
  return p_v ? t_valeurVariable{static_cast<double>(*p_v)} : kVide;
}

t_valeurVariable entier(std::optional<std::int32_t> p_v) { return p_v ? t_valeurVariable{*p_v} : kVide; }

// Cuts after the last separator of either kind: "a\b/c.trv" gives "c.trv", a name without
// separator comes back whole, and a path ending in a separator gives an empty text.
std::string sansDossier(const std::string& p_chemin) {
  // Either separator: sail files may come from Windows.
  const auto p = p_chemin.find_last_of("/\\");
  return p == std::string::npos ? p_chemin : p_chemin.substr(p + 1);
}

// The seams a group of variables counts, and the plan that holds them.
struct t_sourceCoutures {
  t_planVariables plan;
  t_genresCoutureVariables genres;
};

// One mask for both batten kinds, used for the count as well as for the single battens, so that a
// batten number refers to the same set of seams in both.
constexpr t_genresCoutureVariables kLattes =
    bitGenre(t_genreCoutureVariables::FullBatten) | bitGenre(t_genreCoutureVariables::Batten);

// Shared by battens, reefs and shape stripes, which differ only in the plan and kinds passed in.
// Position 0 is the measured length, 1 the leech end, 2 the luff end, and any other the batten
// kind as text.
t_valeurVariable valeurCouture(t_voileVariables& p_voile, t_sourceCoutures p_source, int p_position, int p_numero) {
  const auto couture = p_voile.Couture(p_source.plan, p_source.genres, p_numero);
  if (!couture) return kVide;
  switch (p_position) {
    case 0: return static_cast<double>(couture->longueurMesuree);
    case 1:
    case 2: {
      const auto coins = p_voile.Coins();
      // Only the end positions need the corners and the polygon, so a seam may have a length while
      // both its ends read empty.
      if (!coins || !couture->polygone) return kVide;
      const auto ext = ExtremitesCouture(*coins, *couture->polygone);
      if (!ext) return kVide;
      return static_cast<double>(p_position == 1 ? ext->leechPos : ext->luffPos);
    }
    // Only FullBatten is tested, so any other kind reads "Short"; the answer has meaning only for
    // seams picked with kLattes.
    default: return std::string(couture->genre == t_genreCoutureVariables::FullBatten ? "Full" : "Short");
  }
}

// Va, Po, C1, C2 as written; entry and exit angles in degrees.
t_valeurVariable valeurCourbe(const t_courbe* p_courbe, int p_valeur) {
  if (!p_courbe) return kVide;
  // The index must lie in 0 to 5. Callers ensure it: the contour passes a remainder of 6, the
  // profiles pass position minus 2 for positions 2 to 7.
  static constexpr int kTypes[] = {0, 1, 2, 3, 4, 5};
  return static_cast<double>(ValeurVariableCourbe(kTypes[p_valeur], *p_courbe, nullptr, false, t_vect3{}, nullptr));
}

// Positions 0 and 1 are the two heights, 2 to 7 the six curve values (position 5 reads kTypes[3]),
// and from 8 on the value measured against the foot curve.
t_valeurVariable valeurProfil(t_voileVariables& p_voile, int p_position, int p_numero) {
  const auto section = p_voile.Section(p_numero);
  if (!section) return kVide;
  if (p_position == 0) return static_cast<double>(section->hauteurGu);
  if (p_position == 1) return static_cast<double>(section->hauteurCh);
  if (p_position < 8) return valeurCourbe(section->courbe, p_position - 2);
  // Needed only for the last value, type 6, which takes a reference curve and the head corner; the
  // earlier positions have returned already and don't depend on either.
  const t_courbe* ref = p_voile.CourbeContour(t_bordContourVariables::Bordure, true);
  const auto coins = p_voile.Coins();
  if (!section->courbe || !ref || !coins) return kVide;
  try {
    return static_cast<double>(ValeurVariableCourbe(6, *section->courbe, ref, false, coins->drisse, nullptr));
  } catch (const std::invalid_argument&) {
    return kVide;  // a head corner that is no point
  }
}

// Positions 0 to 4 come from the sail's own fabric groups; the later ones look the fabric up in
// the materials file, which is loaded again on each such call.
t_valeurVariable valeurMateriau(t_voileVariables& p_voile, const t_configRecord& p_config, int p_position,
                                int p_numero) {
  const auto groupes = p_voile.GroupesTissu();
  // Only the upper bound is tested, so p_numero must not be negative.
  if (!groupes || p_numero >= static_cast<int>(groupes->size())) return kVide;
  const t_groupeTissuVariables& g = (*groupes)[static_cast<std::size_t>(p_numero)];
  switch (p_position) {
    case 0: return g.nom;
    case 1: return g.tissu;
    case 2: return g.nomCouleur;
    case 3:
    case 4: {
      // Count and area are asked by the group's name, not by its number.
      const auto nbAire = p_voile.NbEtSurfaceTissu(g.nom);
      if (!nbAire) return kVide;
      return p_position == 3 ? t_valeurVariable{nbAire->first} : t_valeurVariable{double{nbAire->second}};
    }
    default: break;
  }
  // The catalogue lives only for this read.
  t_materialList liste(false);
  // A catalogue that fails with this error leaves just the catalogue values empty; positions 0 to
  // 4 were answered before the load. Other exceptions pass through to the caller.
  try {
    liste.LoadFromFile(std::filesystem::path(p_config.Paths.MaterialsFile));
  } catch (const ErreurFichierMateriaux&) {
    return kVide;
  }
  // Fabric and colour name together choose the entry. The pointer is used only while liste is
  // alive, and the values are copied into the result before it goes.
  const t_material* m = liste.Items(liste.RetourneIndexMat(g.tissu, g.nomCouleur));
  if (!m) return kVide;
  switch (p_position) {
    case 5: return m->f_Company;
    case 6: return m->f_material;
    case 7: return m->f_category;
    case 8: return m->f_description;
    default: return m->f_surfaceWeight;
  }
}

t_valeurVariable valeurThreadGroup(t_voileVariables& p_voile, int p_position, int p_numero) {
  const auto s = p_voile.ScriptStringSail(p_numero);
  if (!s) return kVide;
  switch (p_position) {
    case 0: return s->identificateur;
    case 1: return s->fibre;
    case 2: return s->nbPasses;
    case 3: return s->fibresParPasse;
    case 4: return static_cast<double>(s->denierMoyen);
    case 5: return static_cast<double>(s->longueurPasses);
    default: return static_cast<double>(s->longueurFibres);
  }
}

// The order is part of the numbering: the position of a broadseaming value and of a reference
// length both index this table, so position 2 means ChuteAvant in each. Reordering it would
// silently change what those variables read.
constexpr t_bordAPlatVariables kBords[] = {t_bordAPlatVariables::GuindantAvant, t_bordAPlatVariables::GuindantApres,
                                           t_bordAPlatVariables::ChuteAvant, t_bordAPlatVariables::ChuteApres,
                                           t_bordAPlatVariables::BordureApres};

t_valeurVariable valeurBroadseaming(t_voileVariables& p_voile, int p_position, int p_numero) {
  // Slices meet in pairs, so there is one entry fewer than slices: with 6 slices the valid numbers
  // are 0 to 4.
  if (p_numero >= p_voile.NbTranches() - 1) return kVide;
  const t_bordAPlatVariables bord = kBords[p_position];
  const t_polygone_2d* e = p_voile.BordAPlat(bord);
  const t_polygone_2d* creux = p_voile.PolyCreux(bord, p_numero);
  if (!e || !creux) return kVide;
  return reel(ValeurBroadseaming(*e, *creux, DirectionBroadseaming(bord)));
}

// Name and value share the index into the gauge's polygon names, so entry i of one group belongs
// to entry i of the other.
t_valeurVariable valeurGauge(t_gaugeVariables* p_gauge, int p_numero, bool p_valeur) {
  if (!p_gauge) return kVide;
  const auto noms = p_gauge->NomsPolygones();
  if (p_numero >= static_cast<int>(noms.size())) return kVide;
  const std::string& nom = noms[static_cast<std::size_t>(p_numero)];
  if (!p_valeur) return nom;
  const auto v = p_gauge->ValeurGauge(nom);
  // A polygon that is listed but has no value reads "Error", unlike a number past the end of the
  // list, which reads empty.
  return v ? t_valeurVariable{static_cast<double>(*v)} : t_valeurVariable{std::string("Error")};
}

}  // namespace

void t_ZovuzareDediroru::FillListVariablesNames() {
  // Also ends a recursion: AddVariable calls back into this method, and returns at once because
  // f_VariableNames is set before the loop below. Setting it after the loop would recurse without
  // end.
  if (f_VariableNames) return;
  f_VariableNames = std::make_unique<std::vector<std::string>>();
  f_VariableCategories = std::make_unique<std::vector<std::string>>(kCategoriesVariables.begin(),
                                                                    kCategoriesVariables.end());
  f_VariableIdCat = std::make_unique<t_liste_indice>();
  // The position in both lists is the number DecoderVariable takes, so the order must stay. The
  // result is dereferenced unchecked: every number below kNbVariables has to decode.
  for (int i = 0; i < kNbVariables; ++i) AddVariable(NomVariable(i), DecoderVariable(i)->categorie);
}

// Appends to both lists together, which keeps them the same length and lets one index serve both.
// The built-in entries are made first, so an added one comes after them. It gets a name and a
// category only, as GetVariableValue doesn't consult these lists.
void t_ZovuzareDediroru::AddVariable(const std::string& p_VariableName, std::int32_t p_idCat) {
  FillListVariablesNames();
  f_VariableNames->push_back(p_VariableName);
  f_VariableIdCat->ajouter(p_idCat);
}

std::int32_t t_ZovuzareDediroru::GetVariablesNumber() {
  FillListVariablesNames();
  return static_cast<std::int32_t>(f_VariableNames->size());
}

const std::vector<std::string>& t_ZovuzareDediroru::VariableCategories() {
  FillListVariablesNames();
  return *f_VariableCategories;
}

std::string t_ZovuzareDediroru::GetVariableName(std::int32_t p_indice) {
  // GetVariablesNumber fills the lists as a side effect, so the pointer below is set by the time
  // it is read; a negative index returns before that.
  if (p_indice < 0 || p_indice >= GetVariablesNumber()) return {};
  return (*f_VariableNames)[static_cast<std::size_t>(p_indice)];
}

std::int32_t t_ZovuzareDediroru::GetVariableIdCategory(std::int32_t p_indice) {
  if (p_indice < 0 || p_indice >= GetVariablesNumber()) return -1;
  return (*f_VariableIdCat)[p_indice];
}

// DecoderVariable turns the index into a group, a position within the group and an item number,
// and the switch sends these to the matching helper. The name lists need not be filled.
t_valeurVariable t_ZovuzareDediroru::GetVariableValue(std::int32_t p_indice) {
  t_voileVariables* voile = SelectedVoileVariables();
  const auto v = DecoderVariable(p_indice);
  // The sail is required for every group, even for the gauge values and the designer's name, which
  // are not read from it.
  if (!voile || !v) return kVide;
  const int pos = v->position;
  const int i = v->numero;
  const t_configRecord& config = f_configTrov2004->f_config;
  switch (v->groupe) {
    case G::General: {
      if (pos == 0) return voile->Filename();
      if (pos == 1) return sansDossier(voile->Filename());
      if (pos == 2) return config.FabrikSheet.DesignersName;
      if (pos == 3) return config.FabrikSheet.FabricsName;
      const t_proprietesVariables p = voile->Proprietes();
      switch (pos) {
        case 4: return p.orderRef;
        case 5: return p.customer;
        case 6: return p.sail;
        case 7: return p.boat;
        case 8: return TexteDateVariable(p.date, t_formeDate::DateTime);
        case 9: return TexteDateVariable(p.date, t_formeDate::Date);
        default: return TexteDateVariable(p.date, t_formeDate::Time);
      }
    }
    case G::Aires: return reel(pos == 0 ? voile->SuperficieMoule() : voile->SurfacePanneaux());
    case G::MRuleName: return valeurGauge(ActiveGaugeVariables(), i, false);
    case G::MRuleValue: return valeurGauge(ActiveGaugeVariables(), i, true);
    case G::Angles: {
      const auto a = voile->AngleCoin(static_cast<t_coinVariables>(pos));
      // Converts radians to degrees in long double and rounds to double once at the end; a quarter
      // turn gives 90.
      return a ? t_valeurVariable{static_cast<double>(static_cast<long double>(*a) * (180.0L / kPiEtendu))} : kVide;
    }
    case G::Coutures:
      // Four positions from two choices: 0 and 1 read the Coupe plan, 2 and 3 the Patches plan,
      // and within each pair the even one sets the first flag and the odd one the second.
      return reel(voile->LongueurTotaleCoutures(pos < 2 ? t_planVariables::Coupe : t_planVariables::Patches,
                                                pos % 2 == 0, pos % 2 == 1));
    case G::NbLattes:
      return voile->NbCoutures(t_planVariables::Lattes,
                               pos == 0 ? bitGenre(t_genreCoutureVariables::Slide) : kLattes);
    case G::Lattes: return valeurCouture(*voile, {t_planVariables::Lattes, kLattes}, pos, i);
    case G::NbRis: return voile->NbCoutures(t_planVariables::Habillage, bitGenre(t_genreCoutureVariables::Ris));
    case G::Ris:
      return valeurCouture(*voile, {t_planVariables::Habillage, bitGenre(t_genreCoutureVariables::Ris)}, pos, i);
    case G::NbMateriaux: {
      const auto groupes = voile->GroupesTissu();
      // A missing group list reads empty, while a list without entries reads 0.
      return groupes ? t_valeurVariable{static_cast<std::int32_t>(groupes->size())} : kVide;
    }
    case G::Materiaux: return valeurMateriau(*voile, config, pos, i);
    case G::NbThreadGroups: return entier(voile->NbScriptsStringSail());
    case G::ThreadGroups: return valeurThreadGroup(*voile, pos, i);
    case G::NbShapeStripes:
      return voile->NbCoutures(t_planVariables::Habillage, bitGenre(t_genreCoutureVariables::BandeVisu));
    case G::ShapeStripes:
      return valeurCouture(*voile, {t_planVariables::Habillage, bitGenre(t_genreCoutureVariables::BandeVisu)}, pos,
                           i);
    case G::NbPtBroadseaming: return voile->NbTranches() - 1;
    case G::ValeursBroadseaming: return valeurBroadseaming(*voile, pos, i);
    // Reads what the last CalcVariableResults stored and computes nothing, so the values are empty
    // until that has run for this sail. The slice count is checked again because it may have
    // shrunk since.
    case G::Broadseams: {
      // Only the sail they were computed for; another's would pass as its own.
      if (f_voileBroadseamValues != voile || i >= voile->NbTranches() - 1 || i >= f_listeBroadseamValues.Count())
        return kVide;
      const t_liste_reels& valeurs = f_listeBroadseamValues.GET_liste(i);
      // A slice without a spline has an empty list and so reads empty at each position.
      return pos < valeurs.Count() ? t_valeurVariable{static_cast<double>(valeurs[pos])} : kVide;
    }
    case G::LongueursRef: {
      const t_polygone_2d* e = voile->BordAPlat(kBords[pos]);
      return e ? reel(LongueurRefBord(*e)) : kVide;
    }
    case G::Contour:
      // Twelve positions per edge, six per side of it. Position 20 gives edge 20 / 12 = 1, side
      // flag true since 20 / 6 = 3 is odd, and curve value 20 % 6 = 2.
      return valeurCourbe(voile->CourbeContour(static_cast<t_bordContourVariables>(pos / 12), (pos / 6) % 2 == 1),
                          pos % 6);
    case G::NbProfils: return voile->NbSections();
    case G::Profils: return valeurProfil(*voile, pos, i);
  }
  return kVide;
}

void t_ZovuzareDediroru::CalcVariableResults() {
  t_voileVariables* voile = SelectedVoileVariables();
  // Without a sail the earlier results stay, still tied to the sail they were computed for.
  if (!voile) return;
  f_listeBroadseamValues.vider();
  // Cleared before the work and set only after the loop, so that an exception midway leaves
  // partial values that no sail matches.
  f_voileBroadseamValues = nullptr;
  for (int k = 0; k < voile->NbTranches() - 1; ++k) {
    // A list is added for each slice even when it has no spline; skipping one would shift the
    // later slices against their numbers.
    t_liste_reels& valeurs = f_listeBroadseamValues.GET_liste(f_listeBroadseamValues.ajouter(std::make_unique<t_liste_reels>()));
    if (const t_Spline* spline = voile->SplinePince(k)) {
      for (float x : ValeursPince(*spline)) valeurs.Ajouter(x);
    }
  }
  f_voileBroadseamValues = voile;
  voile->CalculerSortiesStringSail();
}
