// Extraction of the placed polylines and faces of a DXF document: every
// insert's block in order, then the default block, each entity placed by
// the instance that holds or places its block.

#include "geometry/dxf/qb_dxf2005.h"

#include "geometry/vectors/VectorMath.h"

#include <unordered_map>

namespace {

// An arc whose start is its centre (radius 0) has no direction to turn
// from: it draws nothing. A full circle of radius 0 still gives its point.
bool arcSansRayon(const t_elementDxf2005& e) {
  // A radius that is not a number fails this comparison, so such an arc is not treated as empty
  // and goes on to the arc helper.
  return e.fonction() == t_fonction2005::F_ARC2005 && normeVect3(difference3d(e.pt1(), e.pt2())) <= 0.0f;
}

// The entity's points in block coordinates, in drawing order; null for a
// text and for an arc without radius.
std::unique_ptr<t_liste_vect3> pointsBloc(const t_elementDxf2005& e) {
  auto points = std::make_unique<t_liste_vect3>();
  switch (e.fonction()) {
    case t_fonction2005::F_LINE2005:
      points->ajouter(e.pt1());
      points->ajouter(e.pt2());
      return points;
    case t_fonction2005::F_POINT2005:
      points->ajouter(e.pt1());
      return points;
    case t_fonction2005::F_CIRCLE2005:
      // As the reader fills them, pt1 is the centre, pt2 a point on the curve (an arc's start),
      // pt3 an arc's end and pt4 the extrusion direction.
      return creerCercle3d(e.pt1(), e.pt2(), e.pt4());
    case t_fonction2005::F_ARC2005:
      if (arcSansRayon(e)) return nullptr;
      return creerArc3d(e.pt1(), e.pt2(), e.pt3(), e.pt4());
    case t_fonction2005::F_POLYLINE2005:
      // A polyline without a point list gives an empty list, not null: AjouterInstance then still
      // adds an entry for it, whereas null makes it skip the entity.
      if (e.listePoint() != nullptr) points->transfererFrom(*e.listePoint());
      return points;
    case t_fonction2005::F_TEXT2005:
      return nullptr;
  }
  return nullptr;
}

// The identity placement of the default block.
const t_instanceBloc& holderDefaut(const t_fichierDxf2005& doc) { return doc.listeBloc().GET_element(0); }

// The points and faces one placement of the block gives.
std::size_t elementsBloc(const t_blocDxf2005& bloc) {
  // The count must follow what pointsBloc and AjouterInstance produce. An entity kind added there
  // and not here would escape the bound.
  std::size_t n = 0;
  for (int k = 0; k < bloc.Count(); ++k) {
    const t_elementDxf2005& e = bloc.GET_element(k);
    switch (e.fonction()) {
      case t_fonction2005::F_LINE2005: n += 2; break;
      case t_fonction2005::F_POINT2005: n += 1; break;
      case t_fonction2005::F_CIRCLE2005: n += 361; break;
      case t_fonction2005::F_ARC2005:
        // The arc is built just to be counted, then dropped; one without radius comes back null
        // and adds nothing.
        if (const auto arc = pointsBloc(e)) n += static_cast<std::size_t>(arc->Count());
        break;
      case t_fonction2005::F_POLYLINE2005:
        // Points and faces add up: a 3DFACE, stored as four points and one face, counts 5.
        if (e.listePoint() != nullptr) n += static_cast<std::size_t>(e.listePoint()->Count());
        if (e.liste_facette() != nullptr) n += static_cast<std::size_t>(e.liste_facette()->Count());
        break;
      case t_fonction2005::F_TEXT2005: break;
    }
  }
  return n;
}

// Refuses an extraction that would make more than the bound, every
// placement of a block counted, before anything is made.
t_resultatLectureDxf verifierTaille(const t_fichierDxf2005& doc, const t_limitesDxf& limites) {
  // Sizes are kept by block address, so a block placed by a thousand inserts is walked once but
  // counted a thousand times.
  std::unordered_map<const t_blocDxf2005*, std::size_t> parBloc;
  const auto taille = [&](const t_instanceBloc& instance) -> std::size_t {
    const t_blocDxf2005* bloc = instance.bloc();
    // An insert whose name matched no block places nothing, and the extraction skips it too.
    if (bloc == nullptr) return 0;
    const auto [it, nouveau] = parBloc.try_emplace(bloc, 0);
    if (nouveau) it->second = elementsBloc(*bloc);
    return it->second;
  };
  std::size_t total = taille(holderDefaut(doc));
  // Stops at the first total past the bound, so the sum never grows by more than one block beyond
  // it. With a bound of 1000, an empty default block and inserts of 400, the totals are 400, 800,
  // then 1200, which is refused; exactly 1000 is accepted.
  for (int i = 0; i < doc.listeInstanceBloc().Count() && total <= limites.elementsExtractionMax; ++i) {
    total += taille(doc.listeInstanceBloc().GET_element(i));
  }
  t_resultatLectureDxf r;
  if (total > limites.elementsExtractionMax) {
    r.ok = false;
    r.description = "the drawing's blocks, placed by its inserts, make more than " +
                    std::to_string(limites.elementsExtractionMax) +
                    " points and faces, far more than a sensible drawing: nothing is extracted";
  }
  return r;
}

}  // namespace

// Appends to the caller's list without clearing it. The size check comes first, so a refusal
// leaves the list untouched. An element that gives no 2D polyline is skipped.
t_resultatLectureDxf t_fichierDxf2005::ExtraireListePolyLines2D(t_liste_polygone_2d& p_listePolylines,
                                                                const t_limitesDxf& p_limites) const {
  if (auto refus = verifierTaille(*this, p_limites); !refus) return refus;
  const auto ajouterInstance = [&](const t_instanceBloc& instance) {
    const t_blocDxf2005* bloc = instance.bloc();
    if (bloc == nullptr) return;
    for (int k = 0; k < bloc->Count(); ++k) {
      if (auto poly = bloc->GET_element(k).CreatePolyline2dFromElement(instance)) {
        p_listePolylines.Ajouter(std::move(poly));
      }
    }
  };
  for (int i = 0; i < f_listeInstanceBloc.Count(); ++i) ajouterInstance(f_listeInstanceBloc.GET_element(i));
  ajouterInstance(holderDefaut(*this));
  return {};
}

// Puts the faces of all placements into one flat list, their corners renumbered to index the
// points of the added polylines laid end to end. p_polyIsMesh may be null.
t_resultatLectureDxf t_fichierDxf2005::ExtraireListePolyLines3DEtListeFacettes(
    t_liste_polygone_3d& p_listePolylines, t_liste_CoulRGB& p_listeColorPoly, t_liste_facette& p_liste_facettes,
    t_liste_CoulRGB& p_listeColorFacettes, t_liste_Boolean* p_polyIsMesh, const t_limitesDxf& p_limites) const {
  if (auto refus = verifierTaille(*this, p_limites); !refus) return refus;
  // Numbering starts at 0 with this call and ignores polylines already in the list, so face
  // indices match the whole list only when it came in empty.
  int idNoeud = 0;
  for (int i = 0; i < f_listeInstanceBloc.Count(); ++i) {
    AjouterInstance(f_listeInstanceBloc.GET_element(i), idNoeud, p_listePolylines, p_listeColorPoly, nullptr,
                    &p_liste_facettes, &p_listeColorFacettes, p_polyIsMesh);
  }
  AjouterInstance(holderDefaut(*this), idNoeud, p_listePolylines, p_listeColorPoly, nullptr, &p_liste_facettes,
                  &p_listeColorFacettes, p_polyIsMesh);
  return {};
}

// Keeps the faces apart, one list per polyline, with corner indices left relative to that
// polyline's own points.
t_resultatLectureDxf t_fichierDxf2005::ExtraireListePolyLines3DEtListeFacettesSepare(
    t_liste_polygone_3d& p_listePolylines, t_liste_CoulRGB& p_listeColorPoly,
    t_liste_liste_facette& p_liste_liste_facettes, const t_limitesDxf& p_limites) const {
  if (auto refus = verifierTaille(*this, p_limites); !refus) return refus;
  // Only satisfies AjouterInstance's signature: without a flat face list no index is shifted by
  // it.
  int idNoeud = 0;
  for (int i = 0; i < f_listeInstanceBloc.Count(); ++i) {
    AjouterInstance(f_listeInstanceBloc.GET_element(i), idNoeud, p_listePolylines, p_listeColorPoly,
                    &p_liste_liste_facettes, nullptr, nullptr, nullptr);
  }
  AjouterInstance(holderDefaut(*this), idNoeud, p_listePolylines, p_listeColorPoly, &p_liste_liste_facettes,
                  nullptr, nullptr, nullptr);
  return {};
}

// Shared by both 3D extractions, which choose their outputs by passing null for those they do not
// want. p_idNoeud carries the number of points added so far from one placement to the next, so the
// same variable must be passed to every call of an extraction.
void t_fichierDxf2005::AjouterInstance(const t_instanceBloc& p_instanceBloc, int& p_idNoeud,
                                       t_liste_polygone_3d& p_listePolylines, t_liste_CoulRGB& p_listeColorPoly,
                                       t_liste_liste_facette* p_liste_liste_facettes,
                                       t_liste_facette* p_liste_facettes, t_liste_CoulRGB* p_listeColorFacettes,
                                       t_liste_Boolean* p_polyIsMesh) const {
  const t_blocDxf2005* bloc = p_instanceBloc.bloc();
  if (bloc == nullptr) return;
  for (int k = 0; k < bloc->Count(); ++k) {
    const t_elementDxf2005& e = bloc->GET_element(k);
    const auto points = pointsBloc(e);
    // Skipping before any output is touched keeps polylines, colours, flags and face lists in
    // step.
    if (!points) continue;
    auto poly = transformerListeBloc3d(*points, bloc->basePoint(), p_instanceBloc.translation(),
                                       p_instanceBloc.rotation(), p_instanceBloc.echelle(), p_instanceBloc.SymX(),
                                       p_instanceBloc.SymY());
    const t_liste_facette* faces =
        e.fonction() == t_fonction2005::F_POLYLINE2005 ? e.liste_facette() : nullptr;
    if (p_liste_liste_facettes != nullptr) {
      // One list per polyline, empty when it has no faces, so that both
      // lists stay parallel.
      auto copie = std::make_unique<t_liste_facette>();
      if (faces != nullptr) *copie = *faces;
      p_liste_liste_facettes->ajouter(std::move(copie));
    }
    if (p_liste_facettes != nullptr && faces != nullptr) {
      for (const t_facette& f : *faces) {
        t_facette decalee = f;
        for (std::int32_t* id : {&decalee.id1, &decalee.id2, &decalee.id3, &decalee.id4}) {
          // A negative index means no corner (the reader turns a 0 in the file into -1) and must
          // stay negative. With 10 points already added, the face 0, 1, 2, -1 becomes 10, 11, 12,
          // -1.
          if (*id >= 0) *id += p_idNoeud;
        }
        p_liste_facettes->ajouter(decalee);
        // One colour per face, not per polyline, so this list runs parallel to the flat face list.
        if (p_listeColorFacettes != nullptr) p_listeColorFacettes->ajouter(e.Color());
      }
    }
    if (p_polyIsMesh != nullptr) p_polyIsMesh->ajouter(faces != nullptr && faces->Count() > 0);
    // Advances for entities without faces too, since their points also take up numbers: after a
    // two-point line, a face 0, 1, 2, 3 becomes 2, 3, 4, 5. It has to come after the faces are
    // shifted, which need the count before this polyline, and before the move below, which leaves
    // poly null.
    p_idNoeud += poly->Count();
    p_listePolylines.ajouter(std::move(poly));
    p_listeColorPoly.ajouter(e.Color());
  }
}
