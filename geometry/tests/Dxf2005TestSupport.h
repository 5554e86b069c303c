// Small builders and checks shared by the DXF document tests.
#pragma once

#include "geometry/dxf/qb_dxf2005.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dxftest {

// The lines a checking script wrote, and whether it found ezdxf missing
// (its first line "NOEZDXF").
struct RapportDxf {
  bool ezdxfAbsent = false;
  std::vector<std::string> lignes;
};

// Runs the checking script on the DXF file (see testsupport::lignesRapportPython)
// with its report in `dossier`.
inline RapportDxf lancerScriptEzdxf(const std::filesystem::path& script, const std::filesystem::path& dxf,
                                    const std::filesystem::path& dossier) {
  RapportDxf r;
  r.lignes = testsupport::lignesRapportPython(script, dxf, dossier / "rapport.txt");
  r.ezdxfAbsent = !r.lignes.empty() && r.lignes.front() == "NOEZDXF";
  return r;
}

inline void attendrePoint(const t_vect3& a, const t_vect3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The model space: the block of the document's first holder.
inline t_blocDxf2005& blocDefaut(t_fichierDxf2005& doc) { return *doc.listeBloc().GET_element(0).bloc(); }
inline const t_blocDxf2005& blocDefaut(const t_fichierDxf2005& doc) { return *doc.listeBloc().GET_element(0).bloc(); }

// Adds a block definition held by a new holder instance.
inline t_blocDxf2005& ajouterBloc(t_fichierDxf2005& doc, const std::string& name, t_vect3 base) {
  auto bloc = std::make_unique<t_blocDxf2005>();
  bloc->Setidentificateur(name);
  bloc->SetbasePoint(base);
  t_blocDxf2005& ref = *bloc;
  auto holder = std::make_unique<t_instanceBloc>(true);
  holder->SetblocOriginal(std::move(bloc));
  doc.listeBloc().Ajouter(std::move(holder));
  return ref;
}

}  // namespace dxftest
