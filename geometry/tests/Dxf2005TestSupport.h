// Small builders and checks shared by the DXF document tests.
#pragma once

#include "geometry/qb_dxf2005.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace dxftest {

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
