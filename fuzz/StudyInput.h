#pragma once
// Study files as the study targets take them, and their round trip: an
// enciphered study is given deciphered (the byte count, then the text) and
// enciphered here with the default keys, so that the fuzzer mutates what
// the reader interprets.
#include "fuzz/Trip.h"
#include "picking/study/UnitVEDirudevFile.h"
#include "picking/study/UnitVEDirudevProject.h"

#include <span>
#include <string>
#include <vector>

inline std::string studyEnciphered(std::string bytes) {
  const t_studyCipherKeys keys;
  T_KztCipher(keys.keyXOR)
      .Encode(keys.key, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  return bytes;
}

// The study the file's bytes hold; false when the bytes or the text are
// refused.
inline bool studyRead(std::string bytes, bool enciphered, t_VIZProject& study, std::int32_t& color) {
  std::vector<std::string> lines;
  if (!LoadStudyBytes(std::move(bytes), enciphered, lines)) return false;
  return static_cast<bool>(study.LoadStudyFromStringList(lines, color));
}

// Read, saved as the program saves (a file of the same kind) and read
// again: the study comes back similar (every tool, profile, comment and
// parameter) with its colour.
inline void studyTrip(std::string bytes, bool enciphered) {
  t_VIZProject first;
  std::int32_t firstColor = -2;
  if (!studyRead(std::move(bytes), enciphered, first, firstColor)) return;
  std::vector<std::string> saved;
  first.SaveStudyToStringList(saved, firstColor);
  const std::filesystem::path file = tripFolder() / (enciphered ? "study.qxvk" : "study.viz");
  SaveStudyFile(file, saved);
  t_VIZProject second;
  std::int32_t secondColor = -2;
  tripSame(studyRead(tripReadFile(file), enciphered, second, secondColor), "a readable study into one refused");
  tripSame(first.IsSimilar(second), "the study");
  tripSame(firstColor == secondColor, "the tools' colour");
}
