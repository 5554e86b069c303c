#pragma once
// Cutting-layout scripts, as far as the zone tree needs them now: the
// layout kinds, a block with its kind and material group, and the owning
// list of blocks a zone keeps. The blocks' parameters, their record and the
// seam placement come with the cutting-layout scripts.
//
// Ownership: a script owns its blocks; a copy copies every block.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Layout kinds, one byte in this order.
enum class T_TypeDecoupe : std::uint8_t {
  TD_RadialBG, TD_RadialBD, TD_RadialHG, TD_RadialHD,
  TD_VerticalGD, TD_HorizontalHB, TD_VerticalDG, TD_HorizontalBH,
  TD_PatchRadialBG, TD_PatchRadialBD, TD_PatchRadialHG, TD_PatchRadialHD,
  TD_PatchEtoileBG, TD_PatchEtoileBD, TD_PatchEtoileHG, TD_PatchEtoileHD,
  TD_PatchBlocBG, TD_PatchBlocBD, TD_PatchBlocHG, TD_PatchBlocHD,
  TD_RepartiB, TD_RepartiH, TD_RepartiG, TD_RepartiD,
  TD_PatchDoigtsBG, TD_PatchDoigtsBD, TD_PatchDoigtsHG, TD_PatchDoigtsHD,
  TD_Custom, TD_CrossCut, TD_AdvancedCrossCut, TD_BrannvikDkCrossCut,
  TD_PatchVerticalGD, TD_PatchHorizontalHB, TD_PatchVerticalDG, TD_PatchHorizontalBH,
  TD_PatchRepartiB, TD_PatchRepartiH, TD_PatchRepartiG, TD_PatchRepartiD,
  TD_ShapeCurveScript,
};

// One block of a script: a layout kind and the material group of its
// panels.
class T_BlocScriptDecoupe {
 public:
  T_TypeDecoupe f_typeDecoupe = T_TypeDecoupe::TD_RadialBG;
  std::string f_groupeTissu;
};

class T_ScriptDecoupe {
 public:
  T_ScriptDecoupe() = default;
  // copie: a copy of every block, in order.
  T_ScriptDecoupe(const T_ScriptDecoupe& p_source) {
    for (const auto& b : p_source.f_blocs) f_blocs.push_back(std::make_unique<T_BlocScriptDecoupe>(*b));
  }
  T_ScriptDecoupe& operator=(const T_ScriptDecoupe&) = delete;
  T_ScriptDecoupe(T_ScriptDecoupe&&) noexcept = default;
  T_ScriptDecoupe& operator=(T_ScriptDecoupe&&) noexcept = default;

  int Count() const { return static_cast<int>(f_blocs.size()); }
  // The block at the index; null outside the list.
  T_BlocScriptDecoupe* GetBloc(int p_index) const {
    if (p_index < 0 || p_index >= Count()) return nullptr;
    return f_blocs[static_cast<std::size_t>(p_index)].get();
  }
  // Appends; the script owns the block.
  void Ajouter(std::unique_ptr<T_BlocScriptDecoupe> p_Bloc) {
    if (p_Bloc) f_blocs.push_back(std::move(p_Bloc));
  }
  // Frees and removes the block there; nothing outside the list.
  void Supprimer(int p_indice) {
    if (p_indice >= 0 && p_indice < Count()) f_blocs.erase(f_blocs.begin() + p_indice);
  }
  void Vider() {
    while (!f_blocs.empty()) f_blocs.pop_back();
  }

 private:
  std::vector<std::unique_ptr<T_BlocScriptDecoupe>> f_blocs;
};
