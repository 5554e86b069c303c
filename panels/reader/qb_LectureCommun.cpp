// What the parsers of the panel list's cutting files share (see
// qb_LectureCommun.h).

#include "panels/reader/qb_LectureCommun.h"

#include "geometry/text/TextTools.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

namespace lecture_laizes {
namespace {

// Thrown by both stream readers below when the stream breaks; reaching its end is not an error.
constexpr const char* kIllisible = "The cutting file cannot be read";

}  // namespace

// The first panel is reused, or made if the list is empty, so the pointers given back may include
// one that was there before. With no panels read, it is reset and the result is empty.
std::vector<t_ImageBase_canvas*> poser(t_ListeImageBaseCanvas& p_liste, std::vector<t_laizeLue> p_lues) {
  if (p_liste.Count() == 0) p_liste.ajoute(std::make_unique<t_ImageBase_canvas>());
  t_ImageBase_canvas& premiere = p_liste.get_laize(0);
  if (p_lues.empty()) {
    premiere.initialise();
    return {};
  }
  // Taken from the first panel so that those appended match it.
  const TCouleurs couleurs = premiere.couleurs();
  std::vector<t_ImageBase_canvas*> posees;
  for (std::size_t k = 0; k < p_lues.size(); ++k) {
    t_laizeLue& l = p_lues[k];
    std::unique_ptr<t_ImageBase_canvas> nouvelle;
    t_ImageBase_canvas* p = &premiere;
    if (k > 0) {
      nouvelle = std::make_unique<t_ImageBase_canvas>();
      nouvelle->Setcouleurs(couleurs);
      p = nouvelle.get();
    }
    p->Setcontour(std::move(l.contour));
    p->Setdecoupes_internes(std::move(l.decoupes));
    p->Settraces_internes(std::move(l.traces));
    for (const t_ecriture& e : l.ecritures) p->liste_ecriture().Ajouter(e);
    posees.push_back(p);
    // Moving the unique_ptr leaves the panel where it is, so the pointer noted just above still
    // holds.
    if (nouvelle) p_liste.ajoute(std::move(nouvelle));
  }
  premiere.InitDessin();
  return posees;
}

std::vector<std::string> lignes(std::istream& p_flux) {
  std::vector<std::string> l;
  // Peeking before each read means an empty stream gives no lines.
  while (p_flux.peek() != std::istream::traits_type::eof()) {
    std::string s = lireLigneFichierTexte(p_flux);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    l.push_back(std::move(s));
  }
  if (p_flux.bad()) throw std::runtime_error(kIllisible);
  return l;
}

std::string texteEntier(std::istream& p_flux) {
  std::string t;
  std::array<char, 65536> tampon;
  // The last block is usually short and makes read fail, so gcount decides: 70000 bytes come as
  // 65536, then 4464, then 0, which stops the loop.
  while (p_flux.read(tampon.data(), tampon.size()) || p_flux.gcount() > 0) {
    t.append(tampon.data(), static_cast<std::size_t>(p_flux.gcount()));
  }
  if (p_flux.bad()) throw std::runtime_error(kIllisible);
  return t;
}

// The joining distance comes from extraire3 and is passed on to the sorting, with no layer names
// and no outline pen.
void poserTraits(t_ListeImageBaseCanvas& p_liste, t_liste_dxf& p_traits, t_pasPoints& p_pas) {
  t_liste_bezier liste;
  float eps = 0;
  p_traits.extraire3(liste, eps);
  t_chemins chemins;
  chemins.ajouter(liste, {});
  p_pas.finir();
  poser(p_liste, assemblerLaizes(chemins, t_regle::Points, eps, -1, &p_pas));
}

}  // namespace lecture_laizes
