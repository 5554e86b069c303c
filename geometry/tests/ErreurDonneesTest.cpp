#include "geometry/text/ErreurDonnees.h"

#include "geometry/curves/kv_CourbeStream.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "geometry/text/TextTools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace erreur_donnees_test {

namespace {

// Data errors are still caught where their standard base was caught, and
// every one of them, and any other error, becomes a refused read result:
// the place a data error names (none below 1) and the message as it stands.
TEST(ErreurDonnees, CaughtAsBeforeAndHandedOnAsARefusedReadResult) {
  struct Cas {
    const char* nom;
    std::function<void()> lancer;
    bool donnees;
    std::int64_t position;
    std::string description;
  };
  const std::vector<Cas> cas = {
      {"a payload at its byte", [] { throw ErreurChargeCourbe("a count past the payload", 12); }, true, 12,
       "a count past the payload"},
      {"a DXF text at its line", [] { throw ErreurLectureDxf(5, 10, "not a number"); }, true, 5,
       "DXF line 5, group 10: not a number"},
      {"no place", [] { throw ErreurConversion("not a date"); }, true, 0, "not a date"},
      {"an unknown place", [] { throw ErreurChargeCourbe("stream failed", -1); }, true, 0, "stream failed"},
      {"not a data error", [] { throw std::logic_error("no such operation"); }, false, 0, "no such operation"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    try {
      c.lancer();
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
      EXPECT_EQ(dynamic_cast<const ErreurDonnees*>(&e) != nullptr, c.donnees);
      EXPECT_EQ(c.donnees, dynamic_cast<const std::runtime_error*>(&e) != nullptr);
      const t_resultatLecture r = resultatDe(e);
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.position, c.position);
      EXPECT_EQ(r.description, c.description);
      EXPECT_EQ(r.description, e.what());
    }
  }
}

}  // namespace

}  // namespace erreur_donnees_test
