/*
 * Turns a strip of seam lines into the mesh that t_mizaplat develops, and wraps the first
 * resulting panel for the port. Strip nodes are added one by one, and the index returned for each
 * is what its seam line refers to. The display mesh is built separately and needs no development.
 */
#include "seams/flatten/kv_DeveloppementBande.h"

#include "scene/elements/kv_Elements_3D.h"

#include <stdexcept>

// The argument has already been moved from when the body runs, so the test reads the member.
t_panneauPlatDeveloppe::t_panneauPlatDeveloppe(std::unique_ptr<t_ImageBase> p_laize) : f_laize(std::move(p_laize)) {
  if (!f_laize) throw std::invalid_argument("A developed panel is needed");
}

std::unique_ptr<t_interfacePanneauPlat> t_panneauPlatDeveloppe::copie() const {
  return std::make_unique<t_panneauPlatDeveloppe>(std::make_unique<t_ImageBase>(*f_laize));
}

std::unique_ptr<t_3dAdevelopper> maillageDeBande(const t_bandeADevelopper& p_bande) {
  auto m = std::make_unique<t_3dAdevelopper>();
  for (const std::vector<t_noeudADevelopper>& l : p_bande.lignes) {
    auto ligne = std::make_unique<t_liste_Infopoint>();
    for (const t_noeudADevelopper& n : l) {
      ligne->Ajouter_element(m->Ajouter_Noeud_coutures(n.point), n.tipe, n.mode, 0.0f, 0.0f);
    }
    m->Ajouter_Maille_coutures(std::move(ligne));
  }
  for (int z : p_bande.infozones) m->ajout_infozones(z);
  return m;
}

std::unique_ptr<t_3dFilaire> t_developpementBande::exporterMaillage(const t_bandeADevelopper& p_bande) {
  auto filaire = std::make_unique<t_3dFilaire>();
  // Counts nodes in the order they are allocated: two lines of three nodes get 0 to 2 and 3 to 5.
  std::int32_t suivant = 0;
  int precedente = -1;
  for (const std::vector<t_noeudADevelopper>& l : p_bande.lignes) {
    std::vector<std::int32_t> indices;
    for (const t_noeudADevelopper& n : l) {
      filaire->Allouer_Noeud(n.point);
      indices.push_back(suivant++);
    }
    const int ligne = filaire->Allouer_maille(indices);
    if (precedente >= 0) filaire->faireFacettes_entreMailles(precedente, ligne);
    precedente = ligne;
  }
  return filaire;
}

std::unique_ptr<t_interfacePanneauPlat> t_developpementBande::developper(const t_bandeADevelopper& p_bande,
                                                                        float p_seuilAngle) {
  t_mizaplat job(maillageDeBande(p_bande));
  job.Developpe(p_seuilAngle);
  if (job.GetNb_laizes() == 0) return nullptr;
  // The job owns its panels and ends with this function, so the panel is copied out.
  return std::make_unique<t_panneauPlatDeveloppe>(std::make_unique<t_ImageBase>(*job.GetLaize(0)));
}
