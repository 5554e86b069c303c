// Node references, mesh lines and the per-panel and per-zone record lists
// of the flattening mesh.

#include "seams/flatten/kv_Mizaplat.h"

#include <stdexcept>
#include <string>

namespace {

// Stores and resolves the references and records that the flattening mesh carries. Appending
// copies the given values into a record without checking that the nodes they name exist; a seam
// line's references are checked when they are resolved into points, where a bad number throws
// std::out_of_range. The lookups treat a bad index differently: some answer with a default or a
// zero count, others report an error.
const t_vect3& noeudDeListe(const t_liste_vect3& p_noeuds, int p_indice) {
  if (p_indice < 0 || p_indice >= p_noeuds.Count()) {
    throw std::out_of_range("A mesh line names node " + std::to_string(p_indice) + " of a list of " +
                            std::to_string(p_noeuds.Count()) + " nodes");
  }
  return p_noeuds[p_indice];
}

}  // namespace

// ---------------------------------------------------------------------------
// t_liste_Infopoint

t_infoPoint t_liste_Infopoint::GetInfopoint(int p_indice) const {
  // A bad position yields a default reference instead of an error, so the caller cannot tell it
  // from a stored reference with the same values. The lookup in t_mat_infoPoint is stricter.
  if (p_indice < 0 || p_indice >= Count()) return t_infoPoint{};
  return items_[static_cast<std::size_t>(p_indice)];
}

void t_liste_Infopoint::Ajouter_element(std::int32_t p_num, std::int32_t p_tipe, std::int32_t p_mode,
                                        float p_ecartFibreAv, float p_ecartFibreAp) {
  ajouterValeur({p_num, p_tipe, p_mode, p_ecartFibreAv, p_ecartFibreAp});
}

void t_liste_Infopoint::Inserer_element(int p_indice, std::int32_t p_num, std::int32_t p_tipe, std::int32_t p_mode,
                                        float p_ecartFibreAv, float p_ecartFibreAp) {
  inserer({p_num, p_tipe, p_mode, p_ecartFibreAv, p_ecartFibreAp}, p_indice);
}

void t_liste_Infopoint::RemplirPolygoneNoeudsCoutures(const t_3dAdevelopper& p_maillage,
                                                      t_polygone_3d& p_poly) const {
  // Checked whole first, so that a bad reference leaves the polyline alone.
  for (const t_infoPoint& r : items_) noeudDeListe(p_maillage.Noeuds_coutures(), r.num);
  // The points are appended to whatever p_poly already holds. With five seam nodes, a line naming
  // 0, 1 and 9 throws in the pass above, before point 0 is added.
  for (const t_infoPoint& r : items_) p_poly.ajouter(p_maillage.Noeuds_coutures()[r.num]);
}

// The numbers are looked up in the list the caller passes, whatever kind of node it holds, so it
// must be the list this line was numbered against.
void t_liste_Infopoint::EcrireDansFichierDXF(const std::filesystem::path& p_nomFichier, int p_mode,
                                             const t_liste_vect3& p_listeNoeuds) const {
  t_polygone_3d poly;
  // Checking and appending can share one pass because the polyline is local: a bad number throws
  // before the file is written.
  for (const t_infoPoint& r : items_) poly.ajouter(noeudDeListe(p_listeNoeuds, r.num));
  poly.EcrireDansFichierDXF(p_nomFichier, p_mode, false);
}

// ---------------------------------------------------------------------------
// t_mat_infoPoint

t_infoPoint t_mat_infoPoint::GetInfopoint(int i_lig, int i_col) const {
  const t_liste_Infopoint& l = liste(i_lig);
  if (i_col < 0 || i_col >= l.Count()) kv_detail::erreurIndice(i_col, l.Count());
  return l[i_col];
}

int t_mat_infoPoint::GET_count(int i_lig) const {
  // A row that does not exist counts as empty, so a loop over its columns does nothing.
  if (i_lig < 0 || i_lig >= Count()) return 0;
  return liste(i_lig).Count();
}

// ---------------------------------------------------------------------------
// Record lists

void t_liste_info_coutures::Ajouter(std::int32_t p_indiceDeb1, std::int32_t p_typeDeb1, std::int32_t p_indiceFin1,
                                    std::int32_t p_typeFin1, std::int32_t p_indiceMid1, std::int32_t p_typeMid1,
                                    std::int32_t p_indiceDeb2, std::int32_t p_typeDeb2, std::int32_t p_indiceFin2,
                                    std::int32_t p_typeFin2, std::int32_t p_indiceMid2, std::int32_t p_typeMid2) {
  // The fields are set by name because twelve parameters of one type follow each other: swapped
  // arguments would compile. Each seam gives start, end, then middle, with the index before the
  // type.
  t_infoCouture c;
  c.indiceDeb1 = p_indiceDeb1;
  c.typeDeb1 = p_typeDeb1;
  c.indiceFin1 = p_indiceFin1;
  c.typeFin1 = p_typeFin1;
  c.indiceMid1 = p_indiceMid1;
  c.typeMid1 = p_typeMid1;
  c.indiceDeb2 = p_indiceDeb2;
  c.typeDeb2 = p_typeDeb2;
  c.indiceFin2 = p_indiceFin2;
  c.typeFin2 = p_typeFin2;
  c.indiceMid2 = p_indiceMid2;
  c.typeMid2 = p_typeMid2;
  ajouterValeur(c);
}

void t_liste_postModifPanneau::Ajouter(std::int32_t p_indiceDeb, std::int32_t p_typeDeb, std::int32_t p_indiceFin,
                                       std::int32_t p_typeFin, std::int32_t p_indiceMid, std::int32_t p_typeMid,
                                       std::int32_t p_action, float p_param1) {
  // Only the references, the action and its parameter are set here. The flat positions keep their
  // defaults until the panel's nodes have been laid and recorded.
  t_postModifPanneau m;
  m.indiceDeb = p_indiceDeb;
  m.typeDeb = p_typeDeb;
  m.indiceFin = p_indiceFin;
  m.typeFin = p_typeFin;
  m.indiceMid = p_indiceMid;
  m.typeMid = p_typeMid;
  m.action = p_action;
  m.param1 = p_param1;
  ajouterValeur(m);
}

// Replaces the list at p_indice and hands the displaced one back to the caller, who then owns it.
// An index at or past the end appends and returns null: with two lists, index 7 stores the new one
// at position 2, not 7.
std::unique_ptr<t_liste_postModifPanneau> t_liste_liste_postModifPanneau::SetListePostModif(
    int p_indice, std::unique_ptr<t_liste_postModifPanneau> p_liste) {
  p_liste = nonNulle(std::move(p_liste));
  if (p_indice >= Count()) {
    items_.push_back(std::move(p_liste));
    return nullptr;
  }
  // Only a negative index can still be wrong here, and the cast below would turn it into a huge
  // one.
  verifier(p_indice);
  // The swap leaves the old list in the parameter to be returned; a plain assignment would destroy
  // it.
  std::swap(items_[static_cast<std::size_t>(p_indice)], p_liste);
  return p_liste;
}

void t_liste_info_seamToSeamPlus::Ajouter(std::int32_t p_IndiceMaille0Ext, std::int32_t p_TypeNoeudMaille0Ext,
                                          std::int32_t p_IndiceMaille1Ext, std::int32_t p_TypeNoeudMaille1Ext,
                                          std::int32_t p_IndiceMaille0Ref, std::int32_t p_TypeNoeudMaille0Ref,
                                          std::int32_t p_IndiceMaille1Ref, std::int32_t p_TypeNoeudMaille1Ref) {
  // The record is allocated on its own and its ownership passes to the list. The extended pair
  // comes before the reference pair, the same order as posSeamToSeamPlus in the panel's state.
  auto i = std::make_unique<t_info_seamToSeamPlus>();
  i->IndiceMaille0Ext = p_IndiceMaille0Ext;
  i->TypeNoeudMaille0Ext = p_TypeNoeudMaille0Ext;
  i->IndiceMaille1Ext = p_IndiceMaille1Ext;
  i->TypeNoeudMaille1Ext = p_TypeNoeudMaille1Ext;
  i->IndiceMaille0Ref = p_IndiceMaille0Ref;
  i->TypeNoeudMaille0Ref = p_TypeNoeudMaille0Ref;
  i->IndiceMaille1Ref = p_IndiceMaille1Ref;
  i->TypeNoeudMaille1Ref = p_TypeNoeudMaille1Ref;
  ajouterListe(std::move(i));
}

// ---------------------------------------------------------------------------
// t_ContourDeveloppe

void t_ContourDeveloppe::Ajoute(std::int32_t p_indice, std::int32_t p_type, const t_vect3& p_coord3d,
                                const t_vect2& p_coordProjete, const t_vect2& p_coordAplat) {
  // The values are matched to the fields by position. The projected and flat coordinates share a
  // type, so exchanging them would compile.
  ajouterValeur({p_indice, p_type, p_coord3d, p_coordProjete, p_coordAplat});
}

void t_ContourDeveloppe::Insere(int p_position, std::int32_t p_indice, std::int32_t p_type, const t_vect3& p_coord3d,
                                const t_vect2& p_coordProjete, const t_vect2& p_coordAplat) {
  inserer({p_indice, p_type, p_coord3d, p_coordProjete, p_coordAplat}, p_position);
}

// Keeps the contour's order and adds no closing point, so a caller that needs a closed outline
// must close it.
t_polygone_2d t_ContourDeveloppe::Get_poly2dContourAPlat() const {
  t_polygone_2d poly;
  for (const t_pointContourDeveloppe& p : items_) poly.Ajouter(p.coordAplat);
  return poly;
}
