#pragma once
// Shared helpers of the picture editor's tests: a fixed-width text measurer
// and the GUI application that drawing text needs (offscreen, made on first
// use, ended before the test program exits).

#include "picking/editor/GraphicEditor32.h"

#include <QApplication>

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

namespace graphic_editor_test {

class t_environnementQt final : public ::testing::Environment {
 public:
  void TearDown() override { app_.reset(); }
  static void demarrer() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nom[] = "picking_tests";
    static char* argv[] = {nom, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }

 private:
  static inline std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kEnvironnementQt =
    ::testing::AddGlobalTestEnvironment(new t_environnementQt);

}  // namespace graphic_editor_test

// Starts the offscreen GUI application when none runs yet.
inline void demarrerApplicationQt() { graphic_editor_test::t_environnementQt::demarrer(); }
