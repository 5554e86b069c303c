// Enciphered study files (.qxvk), given deciphered as the reader target takes
// them, read, saved and read again: the study comes back
// similar (every tool, profile, comment and parameter) with its colour.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "picking/study/UnitVEDirudevFile.h"
#include "picking/study/UnitVEDirudevProject.h"

namespace {

bool read(std::string bytes, std::vector<std::string>& lines, t_VIZProject& study, std::int32_t& color) {
  if (!LoadStudyBytes(std::move(bytes), true, lines)) return false;
  return static_cast<bool>(study.LoadStudyFromStringList(lines, color));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::string bytes(in.rest());
  const t_studyCipherKeys keys;
  T_KztCipher(keys.keyXOR)
      .Encode(keys.key, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  std::vector<std::string> lines;
  t_VIZProject first;
  std::int32_t firstColor = -2;
  if (!read(std::move(bytes), lines, first, firstColor)) return 0;
  std::vector<std::string> saved;
  first.SaveStudyToStringList(saved, firstColor);
  const std::filesystem::path file = tripFolder() / "study.qxvk";
  SaveStudyFile(file, saved);
  std::vector<std::string> again;
  t_VIZProject second;
  std::int32_t secondColor = -2;
  tripSame(read(tripReadFile(file), again, second, secondColor), "a readable study into one refused");
  tripSame(first.IsSimilar(second), "the study");
  tripSame(firstColor == secondColor, "the tools' colour");
  return 0;
}
