// The record classes by name, registered in this order at start.
#include "sail/orders/UnitAsyKztRJ.h"
#include "sail/orders/UnitBoatRJ.h"
#include "sail/orders/UnitCommandeRJ.h"
#include "sail/orders/UnitGaffGenRJ.h"
#include "sail/orders/UnitGeKztRJ.h"
#include "sail/orders/UnitGvKztRJ.h"
#include "sail/orders/UnitSpiGenRJ.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Each instance is a plain function with the same signature, so the table can hold its address
// whatever the record type.
template <class R>
std::unique_ptr<t_PriseCotesRJ> creer() {
  return std::make_unique<R>();
}

// ClassesPriseCotesRJ hands out a view of this array, which stays valid because the array has
// static storage.
const std::array kClasses{
    t_classePriseCotesRJ{"t_GaffGenRJ", &creer<t_GaffGenRJ>}, t_classePriseCotesRJ{"t_SpiGenRJ", &creer<t_SpiGenRJ>},
    t_classePriseCotesRJ{"t_AsyKztRJ", &creer<t_AsyKztRJ>},   t_classePriseCotesRJ{"t_GeKztRJ", &creer<t_GeKztRJ>},
    t_classePriseCotesRJ{"t_GvKztRJ", &creer<t_GvKztRJ>},   t_classePriseCotesRJ{"t_BoatGenRJ", &creer<t_BoatGenRJ>},
};

bool memeNom(std::string_view a, std::string_view b) {
  // The unsigned char parameters matter, as std::tolower is undefined for negative char values.
  // Names of different lengths are unequal.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::span<const t_classePriseCotesRJ> ClassesPriseCotesRJ() { return kClasses; }

std::unique_ptr<t_PriseCotesRJ> CreerPriseCotesRJ(std::string_view p_nomClasse) {
  for (const auto& c : kClasses)
    if (memeNom(c.nom, p_nomClasse)) return c.creer();
  // An unknown name gives null, not an exception, so the caller must test the result.
  return nullptr;
}
