#pragma once
// Layouts of the relecture table (TableRelectureEssai.h) saved by the
// program of commit b9f124e0, the last release before the rules a layout
// is laid by were named, with what that program held for them when it
// saved them and what its own reader laid from the record: a record
// written then must lay as its writer laid it.
//
// They were made by that program, built as the tests are (sanitized
// Debug): each case built by construire on a new sail (trees: a
// VoileZones of the mould, cases 0, 29, 58 ... 812 of table(); sails: the
// designed sail standing as in VoileSkTableRelectureTest.cpp, cases 87 and
// 493 at a foot 10 % deep, 203 and 609 at 28 %, 319 and 725 at 46 %), its
// releve taken, its record written (essai_flux_arbre::ecrire, or the whole
// sail file), and the record read back by the same program.
//
// The files are gzipped; inside, little-endian:
//   tree files (zones/tests/data/old_layouts/<mould>.bin.gz):
//     char[8]  the records' date tag ("06062012")
//     int32    entries, then per entry:
//       int32  the case's index in table() (the whole table)
//       uint8  1 when an edit of the case was refused as it was made
//       int32  n, then n bytes: the tree record (ecrire_sur_stream)
//       held   what the tree held when it was saved
//       held   what b9f124e0's reader laid from the record
//   sail files (sail/tests/data/old_layouts/held.bin.gz):
//     int32    entries, then per entry:
//       int32  the foot's depth, in percent of its chord
//       int32  the case's index in table()
//       uint8  as above
//       held   what the sail's panel plan held when it was saved
//       held   what b9f124e0 laid reading the sail file back
//     the sail files beside it, as b9f124e0 wrote them:
//     foot<depth>_case<index, 3 digits>.sail
//   held (releve): int32 zones, then per zone: int32 n and n bytes of its
//     id, int32 seams, int32 panels, int32 points, then each point as
//     three float32 (x, y, z).

#include "geometry/text/LecteurBloc.h"
#include "zones/tests/TableRelectureEssai.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace essai_table_anciens {

using essai_table_relecture::t_tenue;

struct t_ancien {
  int cas = 0;  // index in essai_table_relecture::table()
  int creux = 0;  // sails: the foot's depth, percent
  bool refuse = false;
  std::string enregistrement;  // trees: the record
  t_tenue tenue;               // held when saved
  t_tenue relueAlors;          // laid by b9f124e0's reader
};

class ErreurAnciens : public std::runtime_error {
 public:
  ErreurAnciens(const std::string& p_message, std::int64_t) : std::runtime_error(p_message) {}
};

inline std::string lireGz(const std::filesystem::path& p) {
  gzFile g = gzopen(p.string().c_str(), "rb");
  if (g == nullptr) throw ErreurAnciens("cannot open " + p.string(), -1);
  std::string s;
  char morceau[1 << 16];
  int n = 0;
  while ((n = gzread(g, morceau, sizeof morceau)) > 0) s.append(morceau, static_cast<std::size_t>(n));
  const bool ok = n == 0;
  gzclose(g);
  if (!ok) throw ErreurAnciens("cannot unpack " + p.string(), -1);
  return s;
}

namespace detail {

using t_lecteur = lecture_bloc::t_lecteur<ErreurAnciens>;

inline std::string octets(t_lecteur& l, std::string_view p_champ) {
  return l.octets(l.compte(p_champ, 1), p_champ);
}

inline t_tenue tenue(t_lecteur& l) {
  t_tenue t(static_cast<std::size_t>(l.compte("zones", 16)));
  for (essai_table_relecture::t_zoneTenue& z : t) {
    z.id = octets(l, "id");
    z.coutures = l.entier("seams");
    z.panneaux = l.entier("panels");
    z.points.resize(static_cast<std::size_t>(l.compte("points", 12)));
    for (t_vect3& p : z.points) p = l.point("point");
  }
  return t;
}

}  // namespace detail

// The entries of a tree file; p_tag, the records' date tag.
inline std::vector<t_ancien> lireArbres(const std::filesystem::path& p, std::string& p_tag) {
  std::istringstream in(lireGz(p), std::ios::binary);
  detail::t_lecteur l(in, p.filename().string());
  p_tag = l.octets(8, "tag");
  std::vector<t_ancien> v(static_cast<std::size_t>(l.compte("entries", 9)));
  for (t_ancien& a : v) {
    a.cas = l.entier("case");
    a.refuse = l.booleen("refused");
    a.enregistrement = detail::octets(l, "record");
    a.tenue = detail::tenue(l);
    a.relueAlors = detail::tenue(l);
  }
  if (l.restants() != 0) l.refuser("bytes past the last entry");
  return v;
}

// The entries of a sail file (their sail files beside it: nomVoile).
inline std::vector<t_ancien> lireVoiles(const std::filesystem::path& p) {
  std::istringstream in(lireGz(p), std::ios::binary);
  detail::t_lecteur l(in, p.filename().string());
  std::vector<t_ancien> v(static_cast<std::size_t>(l.compte("entries", 9)));
  for (t_ancien& a : v) {
    a.creux = l.entier("depth");
    a.cas = l.entier("case");
    a.refuse = l.booleen("refused");
    a.tenue = detail::tenue(l);
    a.relueAlors = detail::tenue(l);
  }
  if (l.restants() != 0) l.refuser("bytes past the last entry");
  return v;
}

// The entries this run reads: one in pasTable(p_pasDefaut) of them, of
// its part (partieTable).
inline std::vector<t_ancien> entreesLues(const std::vector<t_ancien>& p_tous, int p_pasDefaut) {
  const auto pas = static_cast<std::size_t>(essai_table_relecture::pasTable(p_pasDefaut));
  std::vector<t_ancien> pris;
  for (std::size_t i = 0; i < p_tous.size(); i += pas) pris.push_back(p_tous[i]);
  return essai_table_relecture::partieTable(std::move(pris));
}

inline std::string nomVoile(const t_ancien& a) {
  std::string n = std::to_string(a.cas);
  n.insert(0, n.size() < 3 ? 3 - n.size() : 0, '0');
  return "foot" + std::to_string(a.creux) + "_case" + n + ".sail";
}

// The largest distance between the points of two holdings of the same
// counts; -1 when the counts differ.
inline float ecartMax(const t_tenue& a, const t_tenue& b) {
  if (!essai_table_relecture::ecart(a, b, std::numeric_limits<float>::infinity()).empty()) return -1.0f;
  float m = 0.0f;
  for (std::size_t z = 0; z < a.size(); ++z) {
    for (std::size_t i = 0; i < a[z].points.size(); ++i) m = std::max(m, distance3d(a[z].points[i], b[z].points[i]));
  }
  return m;
}

// How the stored cases read today: as held when saved; as b9f124e0's own
// reader laid them, where that was not as held (no reader can do better
// from the record); or moved.
struct t_comptesAnciens {
  int cas = 0, commeTenus = 0, commeAlors = 0, deplaces = 0;
};

inline std::ostream& operator<<(std::ostream& o, const t_comptesAnciens& c) {
  return o << c.cas << " old cases: " << c.commeTenus << " read as held when saved, " << c.commeAlors
           << " read as b9f124e0 read them back (not as it held them), " << c.deplaces << " moved";
}

// Compares the tree p_lue read today from a's record (a sail's panel plan)
// with what a held when saved, within 0.1 mm; where b9f124e0's own reader
// did not lay the record as held, with what it laid. Every zone read so
// is laid by the first rules.
inline void comparer(const t_ancien& a, t_arbre_zones& p_lue, t_comptesAnciens& n) {
  ++n.cas;
  constexpr float kTol = 1e-4f;
  const t_tenue lue = essai_table_relecture::releve(p_lue);
  const std::string ouTenue = essai_table_relecture::ecart(a.tenue, lue, kTol);
  const std::string alors = essai_table_relecture::ecart(a.tenue, a.relueAlors, kTol);
  if (ouTenue.empty()) {
    ++n.commeTenus;
  } else if (!alors.empty() && essai_table_relecture::ecart(a.relueAlors, lue, kTol).empty()) {
    ++n.commeAlors;
  } else {
    ++n.deplaces;
    ADD_FAILURE() << "against what b9f124e0 held: " << ouTenue << "; b9f124e0 read it back "
                  << (alors.empty() ? "as held" : alors) << "; against what it read: "
                  << essai_table_relecture::ecart(a.relueAlors, lue, kTol);
  }
  parcourirArbre(p_lue, [](t_arbre_zones& z) {
    EXPECT_EQ(z.reglesPose(), t_reglesPose::premieres) << z.identificateur();
  });
}

}  // namespace essai_table_anciens
