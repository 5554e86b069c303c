#pragma once
// Reads back every key and value of a loaded settings store, in each of the
// three ways the configuration reads them.
#include "settings/store/UnitKztIniFile.h"

#include <string>
#include <vector>

inline void walkSettings(t_KztXMLIniFile& store, const std::string& path, int depth) {
  if (depth > 64 || !store.OpenKey(path.empty() ? "\\" : path, false)) return;
  std::vector<std::string> values;
  store.GetValueNames(values);
  for (const std::string& v : values) {
    (void)store.ReadString("", v, "");
    (void)store.ReadInteger("", v, 0);
    (void)store.ReadBool("", v, false);
  }
  std::vector<std::string> keys;
  store.GetKeyNames(keys);
  // A name holding a backslash cannot be reached by a path (the program asks
  // for none); walking it would reopen a key above it and circle.
  for (const std::string& k : keys)
    if (k.find('\\') == std::string::npos) walkSettings(store, path + "\\" + k, depth + 1);
}
