// The luff sleeve block of a sail file (eight bytes of tag, then the block)
// read, written at the same tag, read and written again: the two writes are
// the same bytes.
#include "fuzz/FuzzInput.h"
#include "fuzz/SilentDialogs.h"
#include "fuzz/Trip.h"
#include "geometry/text/TextTools.h"
#include "surface/sleeve/kv_fourreau.h"

#include <sstream>

namespace {

std::string write(const t_fourreau& sleeve, const t_chaine8& tag) {
  std::ostringstream out(std::ios::binary);
  sleeve.ecrire_sur_stream(out, tag);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  FuzzInput in(data, size);
  const t_chaine8 tag = t_chaine8::depuis(std::string(in.take(8)));
  std::istringstream block(std::string(in.rest()), std::ios::binary);
  std::unique_ptr<t_fourreau> first;
  std::string once;
  try {
    first = t_fourreau::LoadFromStream(nullptr, block, tag);
    once = write(*first, tag);
  } catch (const ErreurBlocFourreau&) {
    return 0;  // refused, or a tag too old to be written
  } catch (const ErreurConversion&) {
    return 0;
  }
  std::istringstream again(once, std::ios::binary);
  std::unique_ptr<t_fourreau> second;
  try {
    second = t_fourreau::LoadFromStream(nullptr, again, tag);
  } catch (const std::exception& e) {
    tripSame(false, std::string("a written block refused: ") + e.what());
  }
  tripSame(write(*second, tag) == once, "the block written again");
  return 0;
}
