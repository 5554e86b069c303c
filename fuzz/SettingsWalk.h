#pragma once
// Reads back every key and value of a loaded settings store, in each of the
// three ways the configuration reads them.
#include "settings/UnitKztIniFile.h"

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
  for (const std::string& k : keys) walkSettings(store, path + "\\" + k, depth + 1);
}
