// The sail file as a sail loads it: the whole input is the file. A load
// that fails must leave the sail writing exactly the bytes it wrote before;
// a whole load that succeeds must give a sail whose file, after one trip
// through another sail, reads back writing the same bytes. The partial
// loaders follow, each held to the same rule on failure.
#include "fuzz/SilentDialogs.h"
#include "sail/voile/kv_voileSk.h"
#include "surface/shape/kv_skeleton.h"
#include "surface/tests/SqueletteEssai.h"
#include "zones/tree/kv_groupeTissu.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string octets(const t_VoileSk& p_voile) {
  t_fluxKVMemoire flux;
  p_voile.Ecrire_StreamVoile(flux, "");
  return flux.octets();
}

// The bytes a new sail loaded from p_fichier writes; aborts when the sail
// cannot read what a sail wrote.
std::string relu(const std::string& p_fichier) {
  t_VoileSk relue;
  t_fluxKVMemoire flux(p_fichier);
  if (!relue.Charger_Voile(flux, {OCV_ALL}, false, true, true, true)) std::abort();
  return octets(relue);
}

std::unique_ptr<t_VoileSk> voileDeDepart() {
  const t_triangle triangle{{0, 0, 0}, {0, 0, 10}, {4, 0, 0}, {0.2f, 0, 10}};
  auto v = t_VoileSk::createMoule(
      essai_squelette::squelette(triangle, essai_squelette::kP, essai_squelette::kPlat), nullptr);
  v->InitPlans();
  v->listeGroupeTissu().Ajouter({"BODY", "DACRON", "WHITE", 0xFFFFFF});
  return v;
}

// The starting sail and the bytes it writes, built once: laying its plans
// on the mould is most of what an input would cost. A refused load leaves
// the sail writing the same bytes (which every input checks), so the sail
// serves the next input; one that took a load is built again.
struct Depart {
  std::unique_ptr<t_VoileSk> voile = voileDeDepart();
  std::string octets = ::octets(*voile);
  bool change = false;

  t_VoileSk& neuve() {
    if (change) {
      voile = voileDeDepart();
      octets = ::octets(*voile);
      change = false;
    }
    return *voile;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentDialogs silent;
  static Depart depart;
  const std::string fichier(reinterpret_cast<const char*>(data), size);
  t_VoileSk* const v = &depart.neuve();
  using Chargeur = std::function<bool(t_fluxKV&)>;
  const std::vector<Chargeur> chargeurs{
      [&](t_fluxKV& f) { return v->Charger_Voile(f, {OCV_ALL}, false, true, true, true).ok; },
      [&](t_fluxKV& f) { return v->Charger_materials(f, false).ok; },
      [&](t_fluxKV& f) { return v->Charger_imageMapping(f, true).ok; },
      [&](t_fluxKV& f) { return v->Charger_plans(f, false, true, true).ok; },
      [&](t_fluxKV& f) { return v->Charger_SLplans(f, 2, false, false, true, true, false).ok; },
      [&](t_fluxKV& f) { return v->Charger_MouldElements(f, false, true, true, true).ok; },
  };
  for (std::size_t i = 0; i < chargeurs.size(); ++i) {
    const std::string avant = depart.change ? octets(*v) : depart.octets;
    t_fluxKVMemoire flux(fichier);
    const bool ok = chargeurs[i](flux);
    if (flux.octets() != fichier) std::abort();  // a load never writes
    if (!ok) {
      if (octets(*v) != avant) std::abort();  // a refused load changed the sail
      continue;
    }
    depart.change = true;
    if (i == 0) {
      // The file the sail writes reads back into a sail writing it again:
      // after one trip (new empty plans lay their outline on the mould as
      // they are written; read back, they keep what was written) nothing
      // changes.
      const std::string premier = relu(octets(*v));
      if (relu(premier) != premier) std::abort();
    }
  }
  return 0;
}
