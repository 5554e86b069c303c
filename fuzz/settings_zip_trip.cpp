// The packed (.ZIP) settings file read, saved and read again: every element
// and attribute read comes back, its value as the rule of our XML files
// gives it (texteXmlPermis).
#include "fuzz/FuzzInput.h"
#include "fuzz/XmlTrip.h"
#include "settings/store/UnitKztIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInput in(data, size);
  t_KztXMLIniFile first("settings.zip");
  if (!first.LoadBytes(std::string(in.rest()), true).empty()) return 0;
  t_KztXMLIniFile second("settings.zip");
  const std::string why = second.LoadBytes(first.SavedBytes(), true);
  tripSame(why.empty(), "a readable file into one refused: " + why);
  tripSameElements(first.XMLDoc().document_element(), second.XMLDoc().document_element(), texteXmlPermis);
  return 0;
}
