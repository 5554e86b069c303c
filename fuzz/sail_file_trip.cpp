// The sail file read part by part, every part read written back into the
// file as a save does, then the file read again: each part writes the same
// bytes as before the save (the parts of the folders above through fakes).
#include "fuzz/SilentDialogs.h"
#include "fuzz/Trip.h"
#include "geometry/text/TextTools.h"
#include "surface/sailfile/kv_stream.h"
#include "surface/tests/BlocsVoileEssai.h"

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

// What one reading of the file gives: each part read, as the bytes it
// writes at the file's tag ("" for a part that cannot be written there).
struct Parts {
  std::unique_ptr<t_skeleton> skeleton;
  std::unique_ptr<t_fourreau> sleeve;
  t_liste_GroupeLaize groups;
  std::map<std::string, std::unique_ptr<t_partieVoile>> others;
  std::map<std::string, bool> read;  // which parts read without a refusal
};

Parts readParts(t_streamKV& kv) {
  Parts p;
  p.read["skeleton"] = essai_blocs::partieLue([&] { p.skeleton = kv.skeleton(); });
  p.read["sleeve"] = essai_blocs::partieLue([&] { p.sleeve = kv.fourreau(); });
  p.read["groups"] = essai_blocs::partieLue([&] { p.groups = kv.ListeGroupLaize(); });
  p.read["fabric"] = essai_blocs::partieLue([&] { p.others["fabric"] = kv.ListeGroupTissu(); });
  p.read["properties"] = essai_blocs::partieLue([&] { p.others["properties"] = kv.ProprietesVoile(); });
  for (const int type : {1, 2, 4, 5, 12}) {
    const std::string name = "plan " + std::to_string(type);
    p.read[name] = essai_blocs::partieLue([&] { p.others[name] = kv.getPlanDeCoupe(type); });
  }
  return p;
}

template <class Part>
std::string bytesOf(const Part* part, const t_chaine8& tag) {
  if (part == nullptr) return "absent";
  std::ostringstream out(std::ios::binary);
  try {
    part->ecrire_sur_stream(out, tag);
  } catch (const std::exception&) {
    return "";
  }
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  if (size == 0) return 0;  // an empty stream is a new file to write, with no sail to read
  t_fluxKVMemoire flux(std::string(reinterpret_cast<const char*>(data), size));
  essai_blocs::t_blocsEssai maker;
  t_streamKV kv(flux, nullptr, "", &maker);
  try {
    (void)kv.getListeInfoBlocs();
  } catch (const ErreurFichierVoile&) {
    return 0;
  }
  const t_chaine8 tag = kv.Version();
  Parts first = readParts(kv);
  // Every part read is written back; a part the file's tag cannot hold is
  // left as it is in the file.
  try {
    if (first.read["skeleton"] && !bytesOf(first.skeleton.get(), tag).empty()) kv.Setskeleton(first.skeleton.get());
    if (first.read["sleeve"] && !bytesOf(first.sleeve.get(), tag).empty()) kv.Setfourreau(first.sleeve.get());
    if (first.read["groups"]) kv.SetListeGroupLaize(&first.groups);
    if (first.read["fabric"]) kv.SetListeGroupTissu(first.others["fabric"].get());
    if (first.read["properties"]) kv.SetProprietesVoile(first.others["properties"].get());
    for (const int type : {1, 2, 4, 5, 12}) {
      const std::string name = "plan " + std::to_string(type);
      if (first.read[name]) kv.setPlanDeCoupe(type, first.others[name].get());
    }
  } catch (const std::invalid_argument&) {
    return 0;  // a tag its readers would take for 5-byte headers
  } catch (const ErreurFichierVoile&) {
    return 0;  // no end block to write after
  }
  t_streamKV again(flux, nullptr, "", &maker);
  again.SetSilent(true);
  Parts second = readParts(again);
  for (const auto& [name, ok] : first.read) tripSame(!ok || second.read[name], "the part " + name + " refused");
  if (first.read["skeleton"]) {
    tripSame(bytesOf(first.skeleton.get(), tag) == bytesOf(second.skeleton.get(), tag), "the shape definition");
  }
  if (first.read["sleeve"]) {
    tripSame(bytesOf(first.sleeve.get(), tag) == bytesOf(second.sleeve.get(), tag), "the sleeve");
  }
  if (first.read["groups"]) tripSame(first.groups == second.groups, "the panel groups");
  for (const auto& [name, part] : first.others) {
    if (first.read[name]) tripSame(bytesOf(part.get(), tag) == bytesOf(second.others[name].get(), tag), name);
  }
  return 0;
}
