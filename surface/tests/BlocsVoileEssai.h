#pragma once
// Fake parts of the folders above for the sail file tests: a part that keeps
// a label and a text (its payload: the text's length as 32 bits, then the
// text), and the maker of such parts, which names each by what it stands
// for ("plan 2", "fabric groups", "properties") and counts what it makes;
// and how a read refused by an owner is told.

#include "geometry/text/TextTools.h"
#include "surface/ports/InterfaceBlocsVoile.h"
#include "surface/blocks/kv_LstGrpLaize.h"
#include "surface/sleeve/kv_fourreau.h"
#include "surface/blocks/kv_infoPanneau.h"
#include "surface/shape/kv_skeleton.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace essai_blocs {

// Thrown by a fake reader for a payload cut short.
class ErreurPartieEssai : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class t_partieEssai : public t_partieVoile {
 public:
  t_partieEssai(std::string p_quoi, std::string p_texte) : quoi(std::move(p_quoi)), texte(std::move(p_texte)) {}

  void ecrire_sur_stream(std::ostream& p_stream, const t_chaine8& p_version) const override {
    if (echoue) throw std::runtime_error("fake part: write failed");
    versionEcrite = p_version.texte();
    const auto n = static_cast<std::uint32_t>(texte.size());
    for (int k = 0; k < 4; ++k) p_stream.put(static_cast<char>((n >> (8 * k)) & 0xFF));
    p_stream.write(texte.data(), static_cast<std::streamsize>(texte.size()));
  }

  static std::unique_ptr<t_partieEssai> lire(std::string p_quoi, std::istream& p_stream) {
    unsigned char o[4] = {};
    if (!p_stream.read(reinterpret_cast<char*>(o), 4)) throw ErreurPartieEssai("fake part: no length");
    const std::uint32_t n = o[0] | (o[1] << 8) | (o[2] << 16) | (static_cast<std::uint32_t>(o[3]) << 24);
    std::string texte;
    char c = 0;
    for (std::uint32_t k = 0; k < n; ++k) {
      if (!p_stream.get(c)) throw ErreurPartieEssai("fake part: cut short");
      texte.push_back(c);
    }
    return std::make_unique<t_partieEssai>(std::move(p_quoi), std::move(texte));
  }

  std::string quoi;
  std::string texte;
  bool echoue = false;  // the writer throws
  mutable std::string versionEcrite;
};

class t_blocsEssai : public t_interfaceBlocsVoile {
 public:
  std::unique_ptr<t_partieVoile> creerPlanDeCoupe(t_interfaceVoile* p_parent, int p_type) override {
    dernierParent = p_parent;
    return neuf("plan " + std::to_string(p_type));
  }
  std::unique_ptr<t_partieVoile> LoadPlanDeCoupe(t_interfaceVoile* p_parent, int p_type, std::istream& p_stream,
                                                 const t_chaine8& p_version) override {
    dernierParent = p_parent;
    return lu("plan " + std::to_string(p_type), p_stream, p_version);
  }
  std::unique_ptr<t_partieVoile> creerListeGroupTissu() override { return neuf("fabric groups"); }
  std::unique_ptr<t_partieVoile> LoadListeGroupTissu(std::istream& p_stream, const t_chaine8& p_version) override {
    return lu("fabric groups", p_stream, p_version);
  }
  std::unique_ptr<t_partieVoile> creerProprietesVoile() override { return neuf("properties"); }
  std::unique_ptr<t_partieVoile> LoadPropFromStream(std::istream& p_stream, const t_chaine8& p_version) override {
    return lu("properties", p_stream, p_version);
  }

  int nbNeufs = 0;
  int nbLus = 0;
  std::string derniereVersion;
  t_interfaceVoile* dernierParent = nullptr;

 private:
  std::unique_ptr<t_partieVoile> neuf(std::string p_quoi) {
    ++nbNeufs;
    return std::make_unique<t_partieEssai>(std::move(p_quoi), "");
  }
  std::unique_ptr<t_partieVoile> lu(std::string p_quoi, std::istream& p_stream, const t_chaine8& p_version) {
    ++nbLus;
    derniereVersion = p_version.texte();
    return t_partieEssai::lire(std::move(p_quoi), p_stream);
  }
};

// Runs p_lire: false when an owner refused its payload with its own
// exception (the fakes' included), which the sail object reports.
inline bool partieLue(const std::function<void()>& p_lire) {
  try {
    p_lire();
    return true;
  } catch (const ErreurBlocSkeleton&) {
  } catch (const ErreurBlocFourreau&) {
  } catch (const ErreurInfoPanneau&) {
  } catch (const ErreurGroupesLaize&) {
  } catch (const ErreurConversion&) {
  } catch (const ErreurPartieEssai&) {
  }
  return false;
}

}  // namespace essai_blocs
