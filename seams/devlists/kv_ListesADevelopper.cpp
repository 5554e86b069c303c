/*
 * Applies marks, internal nodes and internal lines to a whole list of meshes, then turns the list
 * into development jobs. The mesh list keeps two parallel vectors, the mesh pointers and, for each
 * mesh, the indices its own nodes received, so one node number can stand for a different index in
 * each mesh. The mark builders come down to adding two nodes and then a line over them, in that
 * order. The job list copies the meshes when it is constructed, so marks added to the meshes later
 * do not reach it; its jobs are developed first and exported afterwards.
 */
#include "seams/devlists/kv_ListesADevelopper.h"

#include "geometry/vectors/VectorMath.h"
#include "panels/list/qb_ntv.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The NTV writer's two sizes for the panels of a development.
constexpr float kNTVDimA = 5.0f;
constexpr float kNTVDimB = 2.0f;

// The references 0 to p_nb - 1 are relative: they become real indices only when
// Ajouter_Maille_interne shifts them onto the last p_nb internal nodes of each mesh.
std::unique_ptr<t_liste_Infopoint> ligneMarque(int p_nb) {
  auto ligne = std::make_unique<t_liste_Infopoint>();
  for (int k = 0; k < p_nb; ++k) ligne->Ajouter_element(k, kTipeTrace, kModeSimple, 0.0f, 0.0f);
  return ligne;
}

}  // namespace

// ---------------------------------------------------------------------------
// Meshes to develop

t_3dAdevelopper& t_liste_3dAdevelopper::GetMaillage(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) {
    throw std::out_of_range("No mesh " + std::to_string(p_indice) + " in a list of " + std::to_string(Count()));
  }
  return *f_maillages[static_cast<std::size_t>(p_indice)];
}

void t_liste_3dAdevelopper::Ajouter(t_3dAdevelopper* p_maillage) {
  if (p_maillage == nullptr) throw std::invalid_argument("A list of meshes holds meshes, not nothing");
  f_maillages.push_back(p_maillage);
  // Keeps the two vectors the same length. A mesh that joins after nodes were added starts with no
  // indices, so a numbered line naming those earlier nodes is refused.
  f_indicesNoeuds.emplace_back();
}

void t_liste_3dAdevelopper::AjouterElementsListe(const t_liste_3dAdevelopper& p_liste) {
  // Only the meshes come over: node numbers given by the other list mean nothing in this one.
  for (t_3dAdevelopper* m : p_liste.f_maillages) Ajouter(m);
}

void t_liste_3dAdevelopper::ViderSansDetruire() {
  f_maillages.clear();
  f_indicesNoeuds.clear();
}

int t_liste_3dAdevelopper::Ajouter_Noeud_interne(const t_vect3& p_Noeud, const t_vect3& p_normale) {
  // Each mesh answers with its own index. If one mesh already held three internal nodes and
  // another none, the list's first node is stored as 3 for the former and 0 for the latter.
  for (std::size_t k = 0; k < f_maillages.size(); ++k) {
    f_indicesNoeuds[k].push_back(f_maillages[k]->Ajouter_Noeud_interne(p_Noeud, p_normale));
  }
  // The number is read from the first mesh's indices; a list without meshes gives 0.
  return f_indicesNoeuds.empty() ? 0 : static_cast<int>(f_indicesNoeuds.front().size()) - 1;
}

void t_liste_3dAdevelopper::Ajouter_Maille_interne(std::unique_ptr<t_liste_Infopoint> p_Maille,
                                                   float p_factProlongation, const std::string& p_layerIdent,
                                                   float p_width, const t_coulRGB& p_couleur) {
  if (!p_Maille) throw std::invalid_argument("An internal line is needed");
  const int n = p_Maille->Count();
  // All the meshes are checked before the loop that changes them, so a refusal leaves none of them
  // with the line.
  for (const t_3dAdevelopper* m : f_maillages) {
    if (m->noeuds_internes_count() < n) {
      throw std::invalid_argument("An internal line of " + std::to_string(n) + " nodes added to a mesh of " +
                                  std::to_string(m->noeuds_internes_count()) + " internal nodes: add its nodes first");
    }
  }
  for (t_3dAdevelopper* m : f_maillages) {
    // Each mesh takes ownership of its line, and the shift differs from mesh to mesh, hence a
    // fresh copy for each.
    auto ligne = std::make_unique<t_liste_Infopoint>(*p_Maille);
    // For a line of 2 nodes and a mesh of 10 internal nodes the shift is 8, so references 0 and 1
    // become 8 and 9.
    const int decalage = m->noeuds_internes_count() - n;
    for (int j = 0; j < n; ++j) {
      t_infoPoint ref = (*ligne)[j];
      ref.num += decalage;
      ligne->SetInfopoint(j, ref);
    }
    m->Ajouter_Maille_Interne(std::move(ligne), p_factProlongation, p_layerIdent, p_width, p_couleur);
  }
}

void t_liste_3dAdevelopper::Ajouter_Maille_interne(const std::vector<t_refNoeudInterne>& p_noeuds,
                                                   const std::string& p_calque, const t_coulRGB& p_couleur,
                                                   float p_largeur, float p_prolongation) {
  // Checked for every mesh before any line is added. A negative index marks a node whose mesh was
  // emptied by ViderElementsInternesPanneauxDansZoneRefendue; one such mesh is enough to refuse
  // the line for the whole list.
  for (const std::vector<int>& indices : f_indicesNoeuds) {
    for (const t_refNoeudInterne& r : p_noeuds) {
      if (r.numero < 0 || r.numero >= static_cast<int>(indices.size()) ||
          indices[static_cast<std::size_t>(r.numero)] < 0) {
        throw std::invalid_argument("An internal line names node " + std::to_string(r.numero) +
                                    ", which this list's meshes do not hold");
      }
    }
  }
  for (std::size_t k = 0; k < f_maillages.size(); ++k) {
    auto ligne = std::make_unique<t_liste_Infopoint>();
    for (const t_refNoeudInterne& r : p_noeuds) {
      ligne->Ajouter_element(f_indicesNoeuds[k][static_cast<std::size_t>(r.numero)], r.tipe, r.mode, r.ecartFibreAv,
                             r.ecartFibreAp);
    }
    f_maillages[k]->Ajouter_Maille_Interne(std::move(ligne), p_prolongation, p_calque, p_largeur, p_couleur);
  }
}

void t_liste_3dAdevelopper::Ajouter_Segment(const t_vect3& p_deb, const t_vect3& p_fin, const t_vect3& p_normaleDeb,
                                            const t_vect3& p_normaleFin, const std::string& p_layerIdent) {
  // Both nodes must go in just before the line, start first: ligneMarque(2) refers to the last two
  // internal nodes, in that order.
  Ajouter_Noeud_interne(p_deb, p_normaleDeb);
  Ajouter_Noeud_interne(p_fin, p_normaleFin);
  Ajouter_Maille_interne(ligneMarque(2), kProlongationMarque, p_layerIdent, 0.0f, kCouleurLigneDefaut);
}

void t_liste_3dAdevelopper::Ajouter_SegmentCentre(const t_vect3& p_pos, const t_vect3& p_NormaleLocale,
                                                  float p_demitaille, const t_vect3& p_axeNorme,
                                                  const std::string& p_layerIdent) {
  // difference3d takes its first argument away from its second, so the segment starts at p_pos -
  // d. At x = 10 with a half size of 2 along X, it runs from 8 to 12.
  const t_vect3 d = multScalaire3d(p_axeNorme, p_demitaille);
  Ajouter_Segment(difference3d(d, p_pos), somme3d(p_pos, d), p_NormaleLocale, p_NormaleLocale, p_layerIdent);
}

void t_liste_3dAdevelopper::Ajouter_Croix(const t_vect3& p_pos, const t_vect3& p_NormaleLocale, float p_demitaille,
                                          const t_vect3& p_axeNorme, const t_vect3& p_perpNorme,
                                          const std::string& p_layerIdent) {
  Ajouter_SegmentCentre(p_pos, p_NormaleLocale, p_demitaille, p_axeNorme, p_layerIdent);
  Ajouter_SegmentCentre(p_pos, p_NormaleLocale, p_demitaille, p_perpNorme, p_layerIdent);
}

void t_liste_3dAdevelopper::Ajouter_DemiCroix(const t_vect3& p_pos, const t_vect3& p_NormaleLocale,
                                              float p_demitaille, const t_vect3& p_axeNorme,
                                              const t_vect3& p_perpNorme, const std::string& p_layerIdent) {
  // The first stroke has only half the length of the second: with a half size of 2 it measures 2
  // from p_pos along the axis, while the centred one measures 4.
  Ajouter_Segment(p_pos, somme3d(p_pos, multScalaire3d(p_axeNorme, p_demitaille)), p_NormaleLocale, p_NormaleLocale,
                  p_layerIdent);
  Ajouter_SegmentCentre(p_pos, p_NormaleLocale, p_demitaille, p_perpNorme, p_layerIdent);
}

void t_liste_3dAdevelopper::Ajouter_MailleMarquage(const t_polygone_3d& p_poly, const t_vect3& p_normaleLocale,
                                                   const std::string& p_ident, bool p_IncludeDetailMark) {
  // This goes straight to the meshes, so nodes they add here get no number in this list. Numbers
  // given before or after still hold, because they lead to stored indices and not to positions
  // counted from the end.
  for (t_3dAdevelopper* m : f_maillages) m->Ajouter_MailleMarquage(p_poly, p_normaleLocale, p_ident, p_IncludeDetailMark);
}

void t_liste_3dAdevelopper::ViderElementsInternes() {
  for (t_3dAdevelopper* m : f_maillages) m->ViderElementsInternes();
  // The stored indices go with the nodes they named, and numbering starts again at 0 for every
  // mesh.
  for (std::vector<int>& indices : f_indicesNoeuds) indices.clear();
}

// The entries are overwritten and not removed, so all the index vectors keep the same length and
// the next node gets the same number everywhere: after three nodes it is number 3 in split and
// unsplit meshes alike.
void t_liste_3dAdevelopper::ViderElementsInternesPanneauxDansZoneRefendue() {
  for (std::size_t k = 0; k < f_maillages.size(); ++k) {
    if (!f_maillages[k]->ZoneRefendue()) continue;
    f_maillages[k]->ViderElementsInternes();
    // The numbers stay those of the other meshes; here they name nothing.
    std::fill(f_indicesNoeuds[k].begin(), f_indicesNoeuds[k].end(), -1);
  }
}

void t_liste_3dAdevelopper::SetProgressEvent(const t_ProgressEvent& p_ProgressEvent) {
  for (t_3dAdevelopper* m : f_maillages) m->SetProgressEvent(p_ProgressEvent);
}

// ---------------------------------------------------------------------------
// Development jobs

t_liste_mizaplat::t_liste_mizaplat(const t_liste_3dAdevelopper& p_liste_3dAdevelopper) {
  for (int k = 0; k < p_liste_3dAdevelopper.Count(); ++k) {
    f_jobs.push_back(
        std::make_unique<t_mizaplat>(std::make_unique<t_3dAdevelopper>(p_liste_3dAdevelopper.GetMaillage(k))));
  }
}

t_mizaplat& t_liste_mizaplat::GetMizaplat(int p_indice) const {
  if (p_indice < 0 || p_indice >= Count()) {
    throw std::out_of_range("No development job " + std::to_string(p_indice) + " in a list of " +
                            std::to_string(Count()));
  }
  return *f_jobs[static_cast<std::size_t>(p_indice)];
}

// GetMizaplat is called for its range check alone, which throws before erase could receive an
// iterator outside the vector.
void t_liste_mizaplat::supprimerElement(int p_indice) {
  (void)GetMizaplat(p_indice);
  f_jobs.erase(f_jobs.begin() + p_indice);
}

// Removing the jobs one at a time fixes the order of destruction, which clear() does not
// guarantee.
void t_liste_mizaplat::vider() {
  while (!f_jobs.empty()) f_jobs.pop_back();
}

void t_liste_mizaplat::developpe() {
  // An exception stops the loop: the jobs before the failing one stay developed and those after it
  // are not started.
  for (const std::unique_ptr<t_mizaplat>& job : f_jobs) job->Developpe(kSeuilAngleExtremitesCoutures);
}

void t_liste_mizaplat::ExportNTV(const std::filesystem::path& p_filename) const {
  // The panels of all the jobs are numbered in one sequence, the current count being the next
  // index: jobs of two panels and one panel fill places 0, 1 and 2.
  t_liste_ImageBase laizes;
  for (const std::unique_ptr<t_mizaplat>& job : f_jobs) {
    for (int k = 0; k < job->GetNb_laizes(); ++k) laizes.SetLaize(laizes.Count(), *job->GetLaize(k));
  }
  ecrireNTVListeImageBase(p_filename.string(), laizes, kNTVDimA, kNTVDimB);
}
