// The shape definition block of a sail file (eight bytes of tag, then the
// block) read into a shape, saved at the program's tag as the sail file
// saves it, read again and saved again: the two saves are the same bytes.
// A block the program saved must keep its meaning (law names included)
// whatever tag it was first read at.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "fuzz/Trip.h"
#include "geometry/text/TextTools.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"

#include <sstream>
#include <stdexcept>

namespace {

std::unique_ptr<t_skeleton> shape() {
  return essai_squelette::squelette(essai_squelette::kRectangle, essai_squelette::kPlat, essai_squelette::kPlat);
}

std::string save(const t_skeleton& s, const t_chaine8& tag) {
  std::ostringstream out(std::ios::binary);
  s.ecrire_sur_stream(out, tag);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  const t_chaine8 current = t_chaine8::depuis(std::string(kVersionProgrammeKV));
  std::istringstream block(std::string(in.rest()), std::ios::binary);
  auto first = shape();
  try {
    first->loadfromStream(nullptr, block, tag);
  } catch (const ErreurBlocSkeleton&) {
    return 0;
  } catch (const ErreurConversion&) {
    return 0;
  }
  std::string once;
  try {
    once = save(*first, current);
  } catch (const std::invalid_argument&) {
    return 0;  // a shape the block cannot hold (a curve kind beyond the four)
  }
  auto second = shape();
  std::istringstream again(once, std::ios::binary);
  try {
    second->loadfromStream(nullptr, again, current);
  } catch (const std::exception& e) {
    tripSame(false, std::string("a saved block refused: ") + e.what());
  }
  tripSame(first->infos_lois().nom_loi == second->infos_lois().nom_loi, "the law names");
  tripSame(first->infos_lois().valeur_loi.Count() == second->infos_lois().valeur_loi.Count(), "the law values");
  tripSame(first->NbSectionsDeControle() == second->NbSectionsDeControle(), "the control section count");
  tripSame(save(*second, current) == once, "the block saved again");
  return 0;
}
