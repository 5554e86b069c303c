/*
 * Stores and checks the input of the two kinds of surface, along with polylines whose points carry
 * surface parameters. Access by index goes through range checks that throw, while writing past the
 * end appends instead of leaving a gap. The Hermite side holds its curves through owning pointers
 * and can draw its control points as a group of wire meshes. The Coons side lists its profiles as
 * plain pointers in the order added, with a parallel list of ownership flags and a separate store
 * that keeps the owned ones alive.
 */
#include "surface/patch/UnitDefinitionSurface.h"

#include "geometry/vectors/VectorMath.h"
#include "geometry/curves/kv_Courbe.h"
#include "scene/elements/kv_Elements_3D.h"

#include <string>

namespace {

// Never returns, so a caller's code after the check can rely on a valid index.
[[noreturn]] void horsListe(const char* p_ou, int p_indice, int p_nombre) {
  throw std::out_of_range(std::string(p_ou) + ": index " + std::to_string(p_indice) + " outside a list of " +
                          std::to_string(p_nombre));
}

}  // namespace

// ---------------------------------------------------------------------------
// t_polygone_3d_bicubic_surf

void t_polygone_3d_bicubic_surf::SET_element(int p_indice, const t_bicubicSurfPoint& p_point) {
  // Checked before any of the four lists is written, so a refused index cannot leave them with
  // different lengths.
  if (p_indice < 0) horsListe("t_polygone_3d_bicubic_surf::SET_element", p_indice, Count());
  t_polygone_3d::SET_element(p_indice, p_point.coord);
  f_s.SET_element(p_indice, p_point.s);
  f_t.SET_element(p_indice, p_point.t);
  f_indicesPatch.SET_element(p_indice, p_point.indice);
}

t_bicubicSurfPoint t_polygone_3d_bicubic_surf::GET_element(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count() || p_indice >= f_s.Count() || p_indice >= f_t.Count() ||
      p_indice >= f_indicesPatch.Count()) {
    // The message gives the point count even when it is one of the other lists that is too short.
    horsListe("t_polygone_3d_bicubic_surf::GET_element", p_indice, Count());
  }
  return {(*this)[p_indice], f_s[p_indice], f_t[p_indice], f_indicesPatch[p_indice]};
}

// ---------------------------------------------------------------------------
// t_courbe_patch

t_point_controle_surface_hermite t_courbe_patch::GET_element(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) horsListe("t_courbe_patch::GET_element", p_indice, Count());
  // Changing the returned record does not touch the curve; it has to be written back with
  // SET_element.
  return f_points[static_cast<std::size_t>(p_indice)];
}

void t_courbe_patch::SET_element(int p_indice, const t_point_controle_surface_hermite& p_point) {
  if (p_indice < 0) horsListe("t_courbe_patch::SET_element", p_indice, Count());
  // Any index past the end means "append": index 10 on a curve of 3 points stores the record at 3.
  if (p_indice >= Count()) f_points.push_back(p_point);
  else f_points[static_cast<std::size_t>(p_indice)] = p_point;
}

void t_courbe_patch::supprimer_element(int p_indice) {
  if (p_indice < 0 || p_indice >= Count()) horsListe("t_courbe_patch::supprimer_element", p_indice, Count());
  // The records after it move down by one, so a loop that removes while counting up would skip
  // one.
  f_points.erase(f_points.begin() + p_indice);
}

// ---------------------------------------------------------------------------
// t_definition_surface_hermite

t_courbe_patch& t_definition_surface_hermite::GetCourbe_patch(int p_indice) const {
  if (p_indice < 0 || p_indice >= count()) horsListe("t_definition_surface_hermite::GetCourbe_patch", p_indice, count());
  // The curve sits behind its own pointer, so the reference survives appending or removing other
  // curves; it ends when this curve is replaced, removed or the list emptied.
  return *f_courbe_patch_list[static_cast<std::size_t>(p_indice)];
}

void t_definition_surface_hermite::SetCourbe_patch(int p_indice, std::unique_ptr<t_courbe_patch> p_courbe) {
  // Refusing null here is what lets the other methods dereference every entry without a test.
  if (!p_courbe) throw std::invalid_argument("t_definition_surface_hermite::SetCourbe_patch: no curve");
  if (p_indice < 0) horsListe("t_definition_surface_hermite::SetCourbe_patch", p_indice, count());
  if (p_indice >= count()) f_courbe_patch_list.push_back(std::move(p_courbe));
  else f_courbe_patch_list[static_cast<std::size_t>(p_indice)] = std::move(p_courbe);
}

void t_definition_surface_hermite::supprimer_element(int p_indice) {
  if (p_indice < 0 || p_indice >= count()) {
    horsListe("t_definition_surface_hermite::supprimer_element", p_indice, count());
  }
  f_courbe_patch_list.erase(f_courbe_patch_list.begin() + p_indice);
}

// Popping from the back fixes the order of destruction, which std::vector::clear does not promise.
void t_definition_surface_hermite::vider() {
  while (!f_courbe_patch_list.empty()) f_courbe_patch_list.pop_back();
}

std::unique_ptr<t_elt3d_complexe> t_definition_surface_hermite::GetCopieMaillage3D() const {
  auto groupe = std::make_unique<t_elt3d_complexe>();
  for (int i = 0; i < count(); ++i) {
    const t_courbe_patch& courbe = *f_courbe_patch_list[static_cast<std::size_t>(i)];
    for (int j = 0; j < courbe.Count(); ++j) {
      const t_point_controle_surface_hermite p = courbe.GET_element(j);
      auto m = std::make_unique<t_3dFilaire>();
      m->set_identificateur("Curve" + std::to_string(i) + "_Node" + std::to_string(j));
      m->SetMatiere(1, 0, 0, 0.7f, 1, 0, 0, 0.7f, 1, 0, 0, 0.2f, 0, 0, 0, 0);
      // The control point is node 0 of its mesh, and every segment below starts there.
      m->Allouer_Noeud(p.coord);
      for (std::size_t k = 0; k < p.tangente.size(); ++k) {
        if (!p.tangente_utilisee[k]) continue;
        // A tangent is stored as an offset from its point, so the tip is their sum. The segment
        // takes the node just added: with tangents 0 and 3 in use, the tips are nodes 1 and 2 and
        // the segments {0, 1} and {0, 2}.
        m->Allouer_Noeud(somme3d(p.coord, p.tangente[k]));
        m->Allouer_maille({0, m->get_Noeuds().Count() - 1});
      }
      groupe->ajouter_element(std::move(m));
    }
  }
  return groupe;
}

// ---------------------------------------------------------------------------
// t_definition_surface_coons

int precisionContour3dValide(int p_v) {
  // Returns the value so that a setter can check and assign in one expression; when this throws,
  // the setter's field keeps its old value.
  if (p_v < 2) {
    throw std::invalid_argument("An outline edge needs 2 points at least (" + std::to_string(p_v) + " asked)");
  }
  return p_v;
}

// Defined here because the header only declares t_courbe, and destroying the owned profiles needs
// its full type.
t_definition_surface_coons::t_definition_surface_coons() = default;

t_definition_surface_coons::~t_definition_surface_coons() {
  // The profiles not owned are left to their creator; the owned ones go
  // with f_possedees, the last first.
  while (!f_possedees.empty()) f_possedees.pop_back();
}

void t_definition_surface_coons::Ajouter_element_horiz(std::unique_ptr<t_courbe> p_courbe) {
  if (!p_courbe) throw std::invalid_argument("t_definition_surface_coons::Ajouter_element_horiz: no curve");
  // The plain pointer is taken before the move below empties p_courbe. Pointer and flag share the
  // same index, whereas f_possedees mixes horizontal and vertical profiles in order of arrival, so
  // its indices match neither list.
  f_horiz_courbe_patch_list.push_back(p_courbe.get());
  f_horiz_courbe_patch_list_destroy.ajouter(true);
  f_possedees.push_back(std::move(p_courbe));
}

void t_definition_surface_coons::Ajouter_element_vert(std::unique_ptr<t_courbe> p_courbe) {
  if (!p_courbe) throw std::invalid_argument("t_definition_surface_coons::Ajouter_element_vert: no curve");
  f_vert_courbe_patch_list.push_back(p_courbe.get());
  f_vert_courbe_patch_list_destroy.ajouter(true);
  f_possedees.push_back(std::move(p_courbe));
}

void t_definition_surface_coons::Ajouter_element_horiz(t_courbe& p_courbe) {
  f_horiz_courbe_patch_list.push_back(&p_courbe);
  // The false flag keeps the flags in step with the pointers; nothing enters f_possedees, so the
  // profile must outlive its use here.
  f_horiz_courbe_patch_list_destroy.ajouter(false);
}

void t_definition_surface_coons::Ajouter_element_vert(t_courbe& p_courbe) {
  f_vert_courbe_patch_list.push_back(&p_courbe);
  f_vert_courbe_patch_list_destroy.ajouter(false);
}

t_courbe& t_definition_surface_coons::GetProfile_horizontal(int p_indice) const {
  if (p_indice < 0 || p_indice >= nbProfile_horizontaux()) {
    horsListe("t_definition_surface_coons::GetProfile_horizontal", p_indice, nbProfile_horizontaux());
  }
  // Owned and borrowed profiles are returned alike; horizontalPossede tells them apart.
  return *f_horiz_courbe_patch_list[static_cast<std::size_t>(p_indice)];
}

t_courbe& t_definition_surface_coons::GetProfile_vertical(int p_indice) const {
  if (p_indice < 0 || p_indice >= nbProfile_verticaux()) {
    horsListe("t_definition_surface_coons::GetProfile_vertical", p_indice, nbProfile_verticaux());
  }
  return *f_vert_courbe_patch_list[static_cast<std::size_t>(p_indice)];
}

// Unlike the Hermite version, which returns a group even without curves, this gives nothing to
// dereference, so callers must test the result.
std::unique_ptr<t_elt3d_complexe> t_definition_surface_coons::GetCopieMaillage3D() const { return nullptr; }
