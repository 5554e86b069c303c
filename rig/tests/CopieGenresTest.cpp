#include "rig/bodies/Unit_CoqueAdv.h"
#include "rig/bodies/Unit_RigidWing.h"
#include "rig/elements/Unit_PictureMapping.h"
#include "rig/mast/Unit_Mat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace copie_genres_test {

// A rig kind copied from an element of another kind throws and changes
// nothing, not even the common part; a copy of its own kind still copies.
TEST(CopieGenresRig, AnotherKindIsRefusedBeforeAnythingChanges) {
  const std::vector<std::function<std::unique_ptr<t_element3D>()>> genres = {
      [] { return std::make_unique<t_Mat>(std::make_unique<t_pMat>()); },
      [] { return std::make_unique<t_Wing>(std::make_unique<t_pWing>()); },
      [] { return std::make_unique<t_CoqueAdv>(std::make_unique<t_pCoqueAdv>()); },
      [] { return std::make_unique<t_PictureMapping>(std::make_unique<t_pPictureMapping>()); },
  };
  t_3dFilaire autre;
  autre.set_estSelectionnable(false);
  for (std::size_t k = 0; k < genres.size(); ++k) {
    SCOPED_TRACE(k);
    const auto cible = genres[k]();
    cible->set_estSelectionnable(true);
    EXPECT_THROW(cible->copie(autre), std::invalid_argument);
    EXPECT_TRUE(cible->estSelectionnable());

    const auto meme = genres[k]();
    meme->set_estSelectionnable(false);
    cible->copie(*meme);
    EXPECT_FALSE(cible->estSelectionnable());
  }
}

}  // namespace copie_genres_test
