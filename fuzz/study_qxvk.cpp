// Enciphered study files (.qxvk). The input is the deciphered content (the
// byte count, then the text), enciphered here with the default keys, so that
// the fuzzer mutates what the reader interprets.
#include "fuzz/FuzzInput.h"
#include "picking/study/UnitVEDirudevFile.h"
#include "picking/study/UnitVEDirudevProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  std::string bytes(in.rest());
  const t_studyCipherKeys keys;
  T_KztCipher(keys.keyXOR)
      .Encode(keys.key, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  std::vector<std::string> lines;
  if (!LoadStudyBytes(std::move(bytes), true, lines, keys)) return 0;
  t_VIZProject study;
  std::int32_t color = 0;
  (void)study.LoadStudyFromStringList(lines, color);
  return 0;
}
