/*
 * Keeps the ordered, owned list of blocks that make up a cutting script, and the block operations
 * that use no stream: copying, resetting, finding the next panel's target width and uncrossing the
 * two guides of a custom layout. A block's stored values sit in its base struct, so copying and
 * resetting assign that base whole and treat the shape-curve cursor apart. A script holds no null
 * block, since Ajouter refuses one, and the copy constructor dereferences each entry relying on
 * that.
 */
#include "seams/scripts/qb_decoupe.h"

#include "geometry/vectors/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <utility>

T_BlocScriptDecoupe::T_BlocScriptDecoupe() = default;

T_BlocScriptDecoupe::T_BlocScriptDecoupe(const T_BlocScriptDecoupe& p_source)
    : t_valeursBlocScript(p_source), f_idLastShapeCurve(0) {}

void T_BlocScriptDecoupe::CopierValeurFrom(const T_BlocScriptDecoupe& p_source) {
  if (&p_source == this) return;
  t_valeursBlocScript::operator=(p_source);
}

void T_BlocScriptDecoupe::InitialiserValeurs() {
  const std::int32_t mode = f_ModePatchBloc;
  const float progression = f_CoeffProgressionPatchBloc;
  // This assignment zeroes the two saved values, hence their return below; the cursor lies outside
  // the base and needs its own reset.
  t_valeursBlocScript::operator=(t_valeursBlocScript{});
  f_ModePatchBloc = mode;
  f_CoeffProgressionPatchBloc = progression;
  f_idLastShapeCurve = -1;
}

float T_BlocScriptDecoupe::GetLargeurEvolutivePanneau(int p_NbCouturesDansBloc) const {
  const T_TypeDecoupe t = f_typeDecoupe;
  const bool patchBloc = t >= T_TypeDecoupe::TD_PatchBlocBG && t <= T_TypeDecoupe::TD_PatchBlocHD;
  const bool crossCut = t >= T_TypeDecoupe::TD_CrossCut && t <= T_TypeDecoupe::TD_BrannvikDkCrossCut;
  if (patchBloc || crossCut) return f_largeurPanneau;
  int n = p_NbCouturesDansBloc;
  // Finger seams come in pairs; halves go to the even count.
  if (estTypePatchDoigts(t) && n > 0) n = static_cast<int>(std::nearbyint(n / 2.0 + 0.5));
  float w = f_largeurPanneau;
  // Width 1.37, evolution 0.9 and two seams give 1.37 x 0.81, about 1.11; the floor of 0.137 takes
  // over from 22 seams on.
  for (int i = 0; i < n; ++i) w *= f_panelWidthEvolution;
  return std::max(w, f_largeurPanneau / 10.0f);
}

void T_BlocScriptDecoupe::CheckCroisementScriptCustom(const t_polygone_2d& p_corners) {
  const t_vect2 s1 = p_corners.GET_element(f_indiceCoinDepart1);
  const t_vect2 s2 = p_corners.GET_element(f_indiceCoinDepart2);
  const t_vect2 e1 = p_corners.GET_element(f_indiceCoinFin1);
  const t_vect2 e2 = p_corners.GET_element(f_indiceCoinFin2);
  t_vect2 croisement{};
  if (!intersectionSegments2d(s1, difference2d(s1, s2), e1, difference2d(e1, e2), croisement)) return;
  // On a unit square with corners 0 to 3 in order and guides 0-1 and 2-3, chords 0-2 and 1-3
  // cross; the spans tie, so guide 2 becomes 3-2.
  if (distance2dCarre(s2, e2) > distance2dCarre(s1, e1)) {
    std::swap(f_indiceCoinDepart1, f_indiceCoinFin1);
  } else {
    std::swap(f_indiceCoinDepart2, f_indiceCoinFin2);
  }
}

// ---- The script

T_ScriptDecoupe::T_ScriptDecoupe(const T_ScriptDecoupe& p_source) {
  f_blocs.reserve(p_source.f_blocs.size());
  for (const auto& b : p_source.f_blocs) f_blocs.push_back(std::make_unique<T_BlocScriptDecoupe>(*b));
}

T_ScriptDecoupe::~T_ScriptDecoupe() { Vider(); }

T_BlocScriptDecoupe* T_ScriptDecoupe::GetBloc(int p_index) {
  if (p_index < 0 || p_index >= Count()) return nullptr;
  return f_blocs[static_cast<std::size_t>(p_index)].get();
}

const T_BlocScriptDecoupe* T_ScriptDecoupe::GetBloc(int p_index) const {
  if (p_index < 0 || p_index >= Count()) return nullptr;
  return f_blocs[static_cast<std::size_t>(p_index)].get();
}

void T_ScriptDecoupe::Ajouter(std::unique_ptr<T_BlocScriptDecoupe> p_Bloc) {
  if (!p_Bloc) throw std::invalid_argument("T_ScriptDecoupe::Ajouter: no block");
  f_blocs.push_back(std::move(p_Bloc));
}

void T_ScriptDecoupe::Supprimer(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) return;
  // Later blocks move down one index, but their addresses stay valid.
  f_blocs.erase(f_blocs.begin() + p_indice);
}

void T_ScriptDecoupe::Supprimer(const T_BlocScriptDecoupe* p_Bloc) {
  const auto it = std::find_if(f_blocs.begin(), f_blocs.end(), [&](const auto& b) { return b.get() == p_Bloc; });
  if (it != f_blocs.end()) f_blocs.erase(it);
}

void T_ScriptDecoupe::Vider() {
  while (!f_blocs.empty()) f_blocs.pop_back();
}
