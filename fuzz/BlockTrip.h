#pragma once
// Round trips of the sail file's blocks: a block read at its tag, written
// at the same tag, read again and written again. The two writes must be
// the same bytes, and when the block read holds no NaN (which equals
// nothing) the two reads must be equal.
#include "fuzz/Trip.h"
#include "geometry/vectors/Kv_decla.h"

#include <functional>
#include <sstream>
#include <string>

template <class Block>
void tripBlock(const std::string& bytes, const t_chaine8& tag,
               const std::function<Block(std::istream&, const t_chaine8&)>& read,
               const std::function<void(const Block&, std::ostream&, const t_chaine8&)>& write,
               const std::function<bool(const Block&, const Block&)>& equal) {
  std::istringstream in(bytes, std::ios::binary);
  Block first = read(in, tag);
  std::ostringstream once(std::ios::binary);
  write(first, once, tag);
  std::istringstream again(once.str(), std::ios::binary);
  Block second = read(again, tag);
  std::ostringstream twice(std::ios::binary);
  write(second, twice, tag);
  tripSame(once.str() == twice.str(), "the block written again");
  if (equal(first, first)) tripSame(equal(first, second), "the block read again");
}
