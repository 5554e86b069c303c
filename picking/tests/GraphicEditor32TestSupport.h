#pragma once
// Shared helpers of the picture editor's tests: a fixed-width text measurer
// and the GUI application that drawing text needs.

#include "picking/editor/GraphicEditor32.h"

#include "platform/tests/QtTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Every character is p_taillePoints pixels wide, every line twice that high.
class t_mesureFixe final : public t_mesureTexte {
 public:
  t_tailleTexte mesurer(const std::string&, int p_taillePoints, const std::string& p_texte) const override {
    return {static_cast<int>(p_texte.size()) * p_taillePoints, 2 * p_taillePoints};
  }
};

// What an element shows, as owners hand it over: a copy of their own
// geometry, kept alive by the element.
template <class T>
std::shared_ptr<const T> copieMontree(const T& p_objet) {
  return std::make_shared<const T>(p_objet);
}

inline std::unique_ptr<TGraphicEditor32> editeurMesureFixe(int p_largeur, int p_hauteur) {
  auto ed = std::make_unique<TGraphicEditor32>(std::make_unique<t_mesureFixe>());
  ed->EditorResize(p_largeur, p_hauteur);
  return ed;
}

