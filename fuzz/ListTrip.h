#pragma once
// Round trips of the cutting files that hold a whole cutting plan: read,
// written by the list's writer, read again, written and read once more.
// These files keep paths, not panels (strokes joined again on reading, the
// outline's start and way chosen by the joining): what the first read
// gives is the file's own normal form, so the second trip must change
// nothing. Panels are compared through their typed-point images.
#include "fuzz/PanelTrip.h"
#include "panels/qb_ListeLaizes.h"
#include "panels/qb_config_export.h"

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

using TripListRead = std::function<void(t_ListeImageBaseCanvas&, std::istream&)>;
using TripListWrite = std::function<void(const t_ListeImageBaseCanvas&, const std::string&)>;

// The typed points the panel's curves give (sampled as the writers sample
// them); a panel whose curves cannot give them gives none.
inline t_ImageBase tripTypedImage(const t_ImageBase_canvas& p) {
  t_ImageBase_canvas copy(p);
  try {
    copy.EcrireToTypePoint(t_config_export{}, 0);
  } catch (const std::exception&) {
    return {};
  }
  t_ImageBase image;
  for (int i = 0; i < copy.Count(); ++i) image.Insere(image.Count(), copy.get_point(i));
  return image;
}

// The list's file; false when the writer refuses the list.
inline bool tripWriteList(const t_ListeImageBaseCanvas& list, const TripListWrite& write, const std::string& file) {
  try {
    write(list, file);
  } catch (const std::invalid_argument&) {
    return false;
  }
  return true;
}

inline void tripListSecond(std::string_view bytes, const TripListRead& read, const TripListWrite& write,
                           double tolerance) {
  t_ListeImageBaseCanvas first;
  {
    std::istringstream in{std::string(bytes)};
    read(first, in);
  }
  const std::string file = (tripFolder() / "plan").string();
  if (!tripWriteList(first, write, file)) return;
  t_ListeImageBaseCanvas second;
  {
    std::istringstream in(tripReadFile(file));
    read(second, in);
  }
  tripSame(tripWriteList(second, write, file), "a plan read from our own file into one the writer refuses");
  t_ListeImageBaseCanvas third;
  {
    std::istringstream in(tripReadFile(file));
    read(third, in);
  }
  tripSame(second.Count() == third.Count(), "the panel count of the second trip");
  for (int i = 0; i < second.Count(); ++i) {
    tripSamePanels(tripTypedImage(second.get_laize(i)), tripTypedImage(third.get_laize(i)),
                   {tolerance, 1e-6, true, false});
  }
}
