// The file writers of elements, groups, frames and meshes: scene-description
// text, DXF R12, DAT3D, IGES, DXF 2005 entities, structural-model groups and
// the mesh side files.
#include "scene/elements/kv_Elements_3D.h"

#include "geometry/text/TextTools.h"
#include "geometry/matrices/Transform44.h"
#include "geometry/dxf/kv_dxfMinimal.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/dxf/qb_dxf2005.h"
#include "platform/files/SafeSave.h"
#include "scene/elements/UnitCSTFile.h"
#include "scene/elements/kv_compiDecla.h"
#include "scene/exchange/UnitIGES.h"

#include <algorithm>
#include <numbers>
#include <sstream>
#include <string_view>
#include <stdexcept>
#include <tuple>
#include <typeinfo>

namespace {

using Lignes = std::vector<std::string>;

// Each text becomes a line of its own. The DXF callers pass group code and value alternately, so a
// list with an odd count would shift every pair written after it.
void ajouter(Lignes& p_lignes, std::initializer_list<const char*> p_textes) {
  for (const char* t : p_textes) p_lignes.emplace_back(t);
}

// The text is gathered first and sent to the stream in one write. The last line also ends in CR
// LF, so the output of successive calls joins up without a separator, and an empty list writes
// nothing.
void ecrireLignes(std::ostream& p_stream, const Lignes& p_lignes) {
  std::string texte;
  for (const std::string& l : p_lignes) texte += l + "\r\n";
  p_stream << texte;
}

// The root call writes from the start of the stream.
void auDebut(std::ostream& p_stream) {
  // tellp() gives -1 on a failed stream, so the seek is made only on a stream that has already
  // moved past its start.
  if (p_stream.tellp() > 0) p_stream.seekp(0);
}

// The nodes of a row that lie in the node list, placed by M.
std::vector<t_vect3> noeudsDeLigne(const t_liste_entiers& p_ligne, const t_liste_vect3& p_noeuds, const t_mat44& M) {
  // Nodes keep the order of the row. With three nodes in the list, the row 0, 7, 2 gives the
  // points of nodes 0 and 2, now neighbours, so a position in the result counts the kept nodes and
  // not the places in the row.
  std::vector<t_vect3> noeuds;
  for (std::int32_t i : p_ligne) {
    if (i >= 0 && i < p_noeuds.Count()) noeuds.push_back(transformerPoint3d(M, p_noeuds[i]));
  }
  return noeuds;
}

// The coordinate field of the R12 drawing and the line table.
std::string champ(float p_valeur, int p_ligne, int p_point) { return coordonneeDxfVerifiee(p_valeur, p_ligne, p_point); }

// What the VERTEX records of an R12 entities text span (the POLYLINE heads'
// dummy base points are not drawn).
t_etendueDxf etendueDesSommets(std::string_view p_entites) {
  // Reads back the finished entities text instead of the meshes, so the extents come from the very
  // coordinates that were written.
  t_etendueDxf e;
  const std::vector<std::string> lignes = decouperLignes(p_entites);
  bool sommet = false;
  double p[3] = {0, 0, 0};
  const auto finir = [&] {
    if (sommet) e.inclure(p[0], p[1], p[2]);
    sommet = false;
  };
  // Lines go in pairs, a group code and then its value. The bound i + 1 leaves out a last line
  // that has no partner.
  for (std::size_t i = 0; i + 1 < lignes.size(); i += 2) {
    const std::string_view code = trimmer(lignes[i]);
    if (code == "0") {
      // A record has no end mark of its own: code 0 opens the next one, which is the moment when
      // the vertex before it is complete and can be counted.
      finir();
      sommet = lignes[i + 1] == "VERTEX";
      // The point starts again from zero, so a vertex that lacks a coordinate does not inherit the
      // one of the previous vertex.
      p[0] = p[1] = p[2] = 0;
    } else if (sommet && (code == "10" || code == "20" || code == "30")) {
      // The first digit of the code picks the axis: "10" gives 0 for x, "20" gives 1 for y and
      // "30" gives 2 for z.
      p[code[0] - '1'] = texteVersReelOuZero(trimmer(lignes[i + 1]));
    }
  }
  // When the text ends inside a vertex, no code 0 follows to count it, so it is counted here.
  finir();
  return e;
}

// The header, with the extents of p_entites, and the opening of the
// entities section.
void enteteDXF(Lignes& p_lignes, bool p_zEntier, std::string_view p_entites) {
  // The limits are a fixed square from -100 to 100, independent of the drawing; the real span goes
  // into the extents below. With p_zEntier their z is the plain text "0".
  const std::string moins = coordonneeDxf(-100.0f);
  const std::string plus = coordonneeDxf(100.0f);
  const std::string zMoins = p_zEntier ? "0" : moins;
  const std::string zPlus = p_zEntier ? "0" : plus;
  ajouter(p_lignes, {"  0", "SECTION", "  2", "HEADER"});
  const std::vector<std::string> version = versionEtPageDxf();
  p_lignes.insert(p_lignes.end(), version.begin(), version.end());
  const std::vector<std::string> etendue = lignesEtendueDxf(etendueDesSommets(p_entites));
  p_lignes.insert(p_lignes.end(), etendue.begin(), etendue.end());
  // Two passes, one per header variable: the name under code 9, then x and y from the same text,
  // then z.
  for (const auto& [nom, xy, z] : {std::tuple{"$LIMMIN", moins, zMoins}, std::tuple{"$LIMMAX", plus, zPlus}}) {
    p_lignes.insert(p_lignes.end(), {"  9", nom, " 10", xy, " 20", xy, " 30", z});
  }
  // The ENTITIES section is left open here. ecrireDXFEntier closes it once the entities have been
  // written.
  ajouter(p_lignes, {"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"});
}

// The whole R12 file of the entities text, from the start of the stream.
void ecrireDXFEntier(std::ostream& p_stream, bool p_zEntier, const std::string& p_entites) {
  // The entities must be complete before this call, because the header that precedes them in the
  // file holds their extents.
  auDebut(p_stream);
  Lignes entete;
  enteteDXF(entete, p_zEntier, p_entites);
  ecrireLignes(p_stream, entete);
  p_stream << p_entites;
  ecrireLignes(p_stream, {"  0", "ENDSEC", "  0", "EOF"});
}

t_mat44 identite() { return matriceTranslation(t_vect3{}); }

}  // namespace

// ---------------------------------------------------------------------------
// Scene-description files

void t_element3D::Ouvrir_FichierDes(const std::filesystem::path& p_nomFichier, t_fichierDes& p_fichier) {
  // Nothing reaches the disk yet: the description grows in memory under the name kept here, until
  // Fermer_FichierDes saves it.
  p_fichier.f_nom = p_nomFichier;
  // str() replaces the text while clear() only resets the error flags, so reusing the same
  // t_fichierDes needs both.
  p_fichier.f_texte.str(std::string());
  p_fichier.f_texte.clear();
  p_fichier.f_texte << "{\r\n";
}

// Must follow Ouvrir_FichierDes, which set the name and wrote the opening brace matched here. A
// description that is opened but never closed leaves no file.
void t_element3D::Fermer_FichierDes(t_fichierDes& p_fichier) {
  p_fichier.f_texte << "}\r\n";
  saveFileSafely(p_fichier.f_nom, p_fichier.f_texte.str());
}

// ---------------------------------------------------------------------------
// Groups

namespace {

// How a group writes one child into a scene description.
struct t_ecritureEnfant {
  bool ecrit = true;             // false: the next builder's block makes it again as it stands
  bool construit = false;        // "construitpar=": built by another, written on its own
  // Can hold together with construit: a built child may itself have a block that would build
  // others.
  bool sansConstruire = false;   // "construire=0": its block must not build beside it
};

// The kind a built child names in "construitpar=": its own when it is a
// kind keyword as written today; none otherwise (the reader then keeps
// the block's).
std::string genreEcrit(const t_element3D& p_e) {
  // The kind is looked up by its bracketed keyword and the name of the code found must give the
  // same text back. A spelling that is recognised but named differently today therefore counts as
  // no kind, and "construitpar=" is written without a value.
  const std::string& g = p_e.genre();
  return !g.empty() && GetNomTypeElement(GetCodeTypeElement("[" + g)) == g ? g : std::string();
}

// The lines p_e writes as a child on its own.
Lignes bloc(t_element3D& p_e, const std::string& p_destPath) {
  Lignes l;
  p_e.Ecrire_DansStringList(l, p_destPath);
  return l;
}

// True when p_construits (built children, in order) are what p_attendus
// would be when read: same class, kind and lines each. Groups never are
// (a builder builds none, and their lines are written by the walk).
bool commeALaLecture(const std::vector<t_element3D*>& p_construits,
                     const std::vector<std::unique_ptr<t_element3D>>& p_attendus, const std::string& p_destPath) {
  // Two empty lists are alike, so a child that builds nothing and has no built child before it
  // passes as a match.
  if (p_construits.size() != p_attendus.size()) return false;
  for (std::size_t k = 0; k < p_construits.size(); ++k) {
    t_element3D& e = *p_construits[k];
    t_element3D& a = *p_attendus[k];
    // The texts are compared last, since that writes both elements out in full. The group test
    // comes before them, so no group is ever written from here, which would start a walk over its
    // children.
    if (typeid(e) != typeid(a) || dynamic_cast<t_elt3d_complexe*>(&e) != nullptr || e.genre() != a.genre() ||
        bloc(e, p_destPath) != bloc(a, p_destPath)) {
      return false;
    }
  }
  return true;
}

// Each child's way into the description: a run of built children before a
// child whose block builds exactly them is left to that block; any other
// built child is written marked, and a block that would build beside its
// child but does not stand as it would is told not to.
std::vector<t_ecritureEnfant> planEcriture(const t_liste_elements_3d& p_enfants, const std::string& p_destPath) {
  // Example with the children B1, B2, C, B3, where the B are built: C is compared with B1 and B2.
  // If C would build exactly those, both stay unwritten; otherwise both are marked and C gets
  // "construire=0". B3 has no child after it and is marked in the last loop.
  const int n = p_enfants.Count();
  std::vector<t_ecritureEnfant> plan(static_cast<std::size_t>(n));
  const auto marquer = [&](int k) {
    // A built child written on its own is read as a block like any other, so if that block would
    // build something it must be told not to.
    plan[static_cast<std::size_t>(k)].construit = true;
    plan[static_cast<std::size_t>(k)].sansConstruire = !p_enfants.lire_element(k)->construitsALaLecture().empty();
  };
  int debut = 0;  // the run of built children before child i
  for (int i = 0; i < n; ++i) {
    const t_element3D* e = p_enfants.lire_element(i);
    // Built children are only passed over here. They wait in the run from debut to i until the
    // first child that is not built decides for all of them.
    if (e->construitParAutre()) continue;
    const std::vector<std::unique_ptr<t_element3D>> attendus = e->construitsALaLecture();
    std::vector<t_element3D*> construits;
    for (int k = debut; k < i; ++k) construits.push_back(p_enfants.lire_element(k));
    if (commeALaLecture(construits, attendus, p_destPath)) {
      // These children are left out of the file altogether, which holds only because the
      // comparison showed that reading child i gives them back.
      for (int k = debut; k < i; ++k) plan[static_cast<std::size_t>(k)].ecrit = false;
    } else {
      for (int k = debut; k < i; ++k) marquer(k);
      // A block that would build nothing needs no mark, so the line is spared.
      plan[static_cast<std::size_t>(i)].sansConstruire = !attendus.empty();
    }
    // The run is used up: a built child counts for the next child that is not built, never for a
    // later one.
    debut = i + 1;
  }
  // Built children at the end of the list have no block after them to make them again, so they
  // must be written.
  for (int k = debut; k < n; ++k) marquer(k);
  return plan;
}

// The lines that follow a marked child's opening line.
Lignes marques(const t_ecritureEnfant& p_m, const t_element3D& p_e) {
  // The two marks are independent and both may appear, the kind first. An empty result means the
  // child is written unchanged.
  Lignes l;
  if (p_m.construit) l.push_back("construitpar=" + genreEcrit(p_e));
  if (p_m.sansConstruire) l.emplace_back("construire=0");
  return l;
}

}  // namespace

void t_elt3d_complexe::Ecrire_DansfichierDes(std::ostream& p_fichier) {
  // The plan is made once, before the first child is written, and is read by child index. The list
  // of children must therefore keep its order until the walk is over.
  parcourirEnfants(t_parcoursArbre::Ecrire_DansfichierDes,
                   [&p_fichier, plan = planEcriture(f_elements, std::string())](t_element3D& e, int i) -> t_element3D* {
                     const t_ecritureEnfant& m = plan[static_cast<std::size_t>(i)];
                     if (!m.ecrit) return nullptr;
                     const Lignes l = marques(m, e);
                     // A group's children follow through the walk: it is
                     // written as it stands.
                     if (l.empty() || dynamic_cast<t_elt3d_complexe*>(&e) != nullptr) {
                       e.Ecrire_DansfichierDes(p_fichier);
                       return nullptr;
                     }
                     // The child writes into a buffer because its marks belong after its first
                     // line, which it writes together with the rest. "A", "B" on two lines comes
                     // out as "A", the marks, "B".
                     std::ostringstream o;
                     e.Ecrire_DansfichierDes(o);
                     const std::string texte = o.str();
                     const std::size_t fin = texte.find("\r\n");
                     // The 2 steps over the CR LF itself. If the child wrote no line end, its
                     // whole text counts as the opening line and the marks come after it.
                     const std::size_t suite = fin == std::string::npos ? texte.size() : fin + 2;
                     p_fichier << texte.substr(0, suite);
                     EcrireLignesFichierDes(p_fichier, l);
                     p_fichier << texte.substr(suite);
                     return nullptr;
                   });
}

namespace {

// Slot 22 of every child the plan writes, its marks after its opening
// line, an empty line between two of them when p_separer.
t_elt3d_complexe::t_actionEnfant ecrireEnfant(std::vector<std::string>& p_StringList, const std::string& p_destPath,
                                              std::vector<t_ecritureEnfant> p_plan, bool p_separer = true) {
  // The plan and the path are held by value because the action is run after this function has
  // returned. p_StringList is held by reference and must outlive the walk. The lambda is mutable
  // for premier, which changes at the first child written.
  return [&p_StringList, p_destPath, plan = std::move(p_plan), p_separer, premier = true](t_element3D& e,
                                                                                        int i) mutable -> t_element3D* {
    const t_ecritureEnfant& m = plan[static_cast<std::size_t>(i)];
    // A child left to another block adds no empty line and does not use up premier, so the output
    // never starts with a separator.
    if (!m.ecrit) return nullptr;
    if (!premier && p_separer) p_StringList.emplace_back();
    premier = false;
    // Taken after the separator, so that debut is the child's opening line and not the empty one.
    // If the list holds 5 lines, the child opens at 5 and its marks go in at 6.
    const std::size_t debut = p_StringList.size();
    // A group writes its opening lines now, its children later through
    // the walk: the marks go in while only its own lines follow them.
    e.Ecrire_DansStringList(p_StringList, p_destPath);
    const Lignes l = marques(m, e);
    // A child that added no line has no opening line to follow, and inserting at debut + 1 would
    // then lie beyond the end of the list.
    if (p_StringList.size() > debut) {
      p_StringList.insert(p_StringList.begin() + static_cast<std::ptrdiff_t>(debut + 1), l.begin(), l.end());
    }
    return nullptr;
  };
}

}  // namespace

void t_elt3d_complexe::Ecrire_DansStringList(std::vector<std::string>& p_StringList, const std::string& p_destPath) {
  // Slots 51 to 54; the closing line follows the children's whole subtree.
  Ecrire_DebutDansStringList(p_StringList, p_destPath);
  // The group's own fields must be in the list before the walk starts, since the children are
  // appended straight after them.
  Ecrire_ContenuDansStringList(p_StringList, p_destPath);
  // The closing line is handed to the walk instead of being written after this call. In a nested
  // group the children are still to come when this method returns, and a brace written here would
  // stand before them.
  parcourirEnfants(t_parcoursArbre::Ecrire_DansStringList,
                   ecrireEnfant(p_StringList, p_destPath, planEcriture(f_elements, p_destPath)),
                   [this, &p_StringList, p_destPath] { Ecrire_FinDansStringList(p_StringList, p_destPath); });
}

// Opens the brace that Ecrire_FinDansStringList closes. Ecrire_DansStringList uses the two around
// the fields and the children.
void t_elt3d_complexe::Ecrire_DebutDansStringList(std::vector<std::string>& p_StringList,
                                                  const std::string& /*p_destPath*/) {
  p_StringList.emplace_back("{");
}

void t_elt3d_complexe::Ecrire_ContenuDansStringList(std::vector<std::string>& p_StringList,
                                                    const std::string& p_destPath) {
  // The base version must be named: a plain call would reach the group's own
  // Ecrire_DansStringList, which calls this method again without end.
  t_element3D::Ecrire_DansStringList(p_StringList, p_destPath);
  // The line is written for a locked group alone; an unlocked one leaves no trace of the flag.
  if (f_locked) p_StringList.emplace_back("locked=1");
}

// Writes the children with their marks and separators, but neither the braces nor the fields of
// the group itself.
void t_elt3d_complexe::Ecrire_ElementsDansStringList(std::vector<std::string>& p_StringList,
                                                     const std::string& p_destPath) {
  parcourirEnfants(t_parcoursArbre::Ecrire_DansStringList,
                   ecrireEnfant(p_StringList, p_destPath, planEcriture(f_elements, p_destPath)));
}

// Same as Ecrire_ElementsDansStringList with p_separer false, so no empty line stands between two
// children.
void t_elt3d_complexe::Ecrire_ElementsSansSeparationDansStringList(std::vector<std::string>& p_StringList,
                                                                   const std::string& p_destPath) {
  parcourirEnfants(t_parcoursArbre::Ecrire_DansStringList,
                   ecrireEnfant(p_StringList, p_destPath, planEcriture(f_elements, p_destPath), false));
}

void t_elt3d_complexe::Ecrire_FinDansStringList(std::vector<std::string>& p_StringList,
                                                const std::string& /*p_destPath*/) {
  p_StringList.emplace_back("}");
}

void t_repere_cplx::Ecrire_ContenuDansStringList(std::vector<std::string>& p_StringList,
                                                 const std::string& p_destPath) {
  // The fields common to all groups come first, then the two lines that t_repere_cplx reads back
  // as pa_translation and pa_rotation.
  t_elt3d_complexe::Ecrire_ContenuDansStringList(p_StringList, p_destPath);
  const auto degres = [](float a) {
    // The angles are held in radians and written in degrees, so pi/2 becomes 90. The product is
    // made in double and rounded to float once, at the end.
    return reelVersChaine(static_cast<float>(static_cast<double>(a) * 180.0 / std::numbers::pi));
  };
  p_StringList.push_back("translation=(" + reelVersChaine(f_translation.x) + "," + reelVersChaine(f_translation.y) +
                         "," + reelVersChaine(f_translation.z) + ")");
  p_StringList.push_back("rotation=(" + degres(f_rotation.x) + "," + degres(f_rotation.y) + "," +
                         degres(f_rotation.z) + ")");
}

void t_elt3d_complexe::EcrireDAT3D(std::ostream& p_stream, bool p_parent) {
  // The root alone rewinds. The children are called with p_parent false and so add their text
  // behind what is already there.
  if (p_parent) auDebut(p_stream);
  // A group that is not exportable takes its whole subtree out of the file, whatever the flags of
  // the children.
  if (!f_exportable) return;
  passerAuxEnfants(t_parcoursArbre::EcrireDAT3D, [&p_stream](t_element3D& e) { e.EcrireDAT3D(p_stream, false); });
}

void t_elt3d_complexe::EcrireDXF3D(std::ostream& p_stream, bool p_parent) {
  // Makes the same child action for either target: the caller's stream for a nested group, a
  // buffer for the root.
  const auto enfants = [](std::ostream& p_flux) -> t_actionEnfant {
    return [&p_flux](t_element3D& e, int) -> t_element3D* {
      e.EcrireDXF3D(p_flux, false);
      return nullptr;
    };
  };
  // A nested group adds the bare entities of its children, since the header and the end of the
  // file belong to the root.
  if (!p_parent) {
    parcourirEnfants(t_parcoursArbre::EcrireDXF3D, enfants(p_stream));
    return;
  }
  // The entities go through a buffer because their extents must be known before the header can be
  // written ahead of them.
  std::ostringstream entites;
  parcourirEnfants(t_parcoursArbre::EcrireDXF3D, enfants(entites));
  ecrireDXFEntier(p_stream, false, entites.str());
}

void t_elt3d_complexe::EcrireIGS3D(std::ostream& p_stream, bool p_parent, t_liste_polygone_3d& p_listeCourbes,
                                   const std::string& p_nom) {
  // Curves are not written as they are met: the whole tree adds to p_listeCourbes and the root
  // writes the file in one go. It empties the list first, so that curves left by the caller stay
  // out.
  if (p_parent) {
    auDebut(p_stream);
    p_listeCourbes.vider();
  }
  if (f_exportable) {
    passerAuxEnfants(t_parcoursArbre::EcrireIGS3D, [&p_stream, &p_listeCourbes, p_nom](t_element3D& e) {
      e.EcrireIGS3D(p_stream, false, p_listeCourbes, p_nom);
    });
  }
  // This lies outside the export test, so a root that is not exportable still gives a file, one
  // without curves.
  if (p_parent) {
    EcrireFichierIGES(p_stream, p_listeCourbes, p_nom);
    p_listeCourbes.vider();
  }
}

void t_elt3d_complexe::CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                                    bool p_onlyVisibleElems) {
  // p_onlyVisibleElems lifts only the test on f_aDessiner. A group without DMAILLAGE in its
  // drawing set is left out in both cases, with everything below it.
  if ((!f_aDessiner && p_onlyVisibleElems) || !f_ensemble_a_dessiner.contient(t_partieDessin::DMAILLAGE)) return;
  // The group's position is combined with the frame it received, and the result becomes the frame
  // of its children. Nested positions thus add up from the outermost group inwards.
  const t_mat44 M = produitMat44(p_repere, f_position);
  passerAuxEnfants(t_parcoursArbre::CompleterListeElementDXF2005, [M, &p_liste, p_onlyVisibleElems](t_element3D& e) {
    e.CompleterListeElementDXF2005(M, p_liste, p_onlyVisibleElems);
  });
}

void t_elt3d_complexe::CompleterListeElementCSTFile(const t_mat44& p_repere, t_suiviCST* p_suiviCST,
                                                    t_elt3d_complexe* p_CurrentListeObj,
                                                    bool p_forTrimmingPreProcess) {
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DMAILLAGE)) return;
  // Tested after the visibility, so a group that is not drawn may be called without a list and
  // simply returns.
  if (p_CurrentListeObj == nullptr) {
    throw std::invalid_argument("The structural model of group \"" + f_identificateur + "\" has no list to join");
  }
  auto liste = std::make_unique<t_CST_listeObject>();
  // The plain pointer is kept because ownership passes to p_CurrentListeObj below. It stays usable
  // for the children as long as that list holds the object.
  t_CST_listeObject* nouvelle = liste.get();
  nouvelle->nom = f_identificateur;
  nouvelle->reassigne_scene(p_CurrentListeObj->scene());
  // topliste is handed down from one structural list to the next. Under any other kind of group
  // the new list keeps the value it was made with.
  if (const auto* courante = dynamic_cast<const t_CST_listeObject*>(p_CurrentListeObj)) {
    nouvelle->topliste = courante->topliste;
  }
  p_CurrentListeObj->ajouter_element(std::move(liste));
  const t_mat44 M = produitMat44(p_repere, f_position);
  // The children join the new list and not the current one, so the nesting of the lists follows
  // that of the groups.
  passerAuxEnfants(t_parcoursArbre::CompleterListeElementCSTFile,
                   [M, p_suiviCST, nouvelle, p_forTrimmingPreProcess](t_element3D& e) {
                     e.CompleterListeElementCSTFile(M, p_suiviCST, nouvelle, p_forTrimmingPreProcess);
                   });
}

// ---------------------------------------------------------------------------
// Meshes

void t_3dFilaire::EcrireDAT3D(std::ostream& p_stream, bool p_parent) {
  if (p_parent) auDebut(p_stream);
  if (!f_exportable) return;
  // "NewElem" is written once per mesh, even when no row gives a point.
  Lignes lignes{"NewElem"};
  for (int r = 0; r < f_Mailles.Count(); ++r) {
    const std::vector<t_vect3> noeuds = noeudsDeLigne(f_Mailles.GET_liste(r), f_Noeuds, f_position);
    if (noeuds.empty()) continue;
    lignes.emplace_back("NewGroup");
    // Each segment joins a node to the one before it, so a row of 4 nodes gives 3 LINE objects. A
    // row with a single node leaves its "NewGroup" empty.
    for (std::size_t k = 1; k < noeuds.size(); ++k) {
      const t_vect3& a = noeuds[k - 1];
      const t_vect3& b = noeuds[k];
      const int i = static_cast<int>(k);
      lignes.insert(lignes.end(), {"Object", "LINE", "Layer", "0", "X1", champ(a.x, r, i - 1), "Y1",
                                   champ(a.y, r, i - 1), "Z1", champ(a.z, r, i - 1), "X2", champ(b.x, r, i), "Y2",
                                   champ(b.y, r, i), "Z2", champ(b.z, r, i)});
    }
  }
  ecrireLignes(p_stream, lignes);
}

void t_3dFilaire::EcrireDXF3D(std::ostream& p_stream, bool p_parent) {
  Lignes lignes;
  for (int r = 0; r < f_Mailles.Count(); ++r) {
    const std::vector<t_vect3> noeuds = noeudsDeLigne(f_Mailles.GET_liste(r), f_Noeuds, f_position);
    if (noeuds.empty()) continue;
    // Code 66 announces that vertices follow and the 8 under code 70 makes it a 3D polyline, which
    // is why the vertices below carry 32. The zero base point is required by the record and is not
    // a point of the mesh.
    ajouter(lignes, {"  0", "POLYLINE", "  8", "0", " 66", "     1", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 70",
                     "     8"});
    for (std::size_t k = 0; k < noeuds.size(); ++k) {
      const t_vect3& p = noeuds[k];
      const int i = static_cast<int>(k);
      lignes.insert(lignes.end(), {"  0", "VERTEX", "  8", "0", " 10", champ(p.x, r, i), " 20", champ(p.y, r, i),
                                   " 30", champ(p.z, r, i), " 70", "32"});
    }
    // Each POLYLINE needs its own SEQEND, otherwise the next row would be read as part of the same
    // vertex sequence.
    ajouter(lignes, {"  0", "SEQEND"});
  }
  if (!p_parent) {
    ecrireLignes(p_stream, lignes);
    return;
  }
  std::ostringstream entites;
  ecrireLignes(entites, lignes);
  // A mesh written as root passes true, which gives limits with z "0", where a group passes false.
  ecrireDXFEntier(p_stream, true, entites.str());
}

void t_3dFilaire::EcrireIGS3D(std::ostream& p_stream, bool p_parent, t_liste_polygone_3d& p_listeCourbes,
                              const std::string& p_nom) {
  if (p_parent) {
    auDebut(p_stream);
    p_listeCourbes.vider();
  }
  if (f_exportable) {
    // One curve per row that has at least one valid node. Nested in a group, the curves simply
    // stay in p_listeCourbes for the root to write.
    for (int r = 0; r < f_Mailles.Count(); ++r) {
      const std::vector<t_vect3> noeuds = noeudsDeLigne(f_Mailles.GET_liste(r), f_Noeuds, f_position);
      if (noeuds.empty()) continue;
      auto courbe = std::make_unique<t_polygone_3d>();
      for (const t_vect3& p : noeuds) courbe->ajouter(p);
      p_listeCourbes.ajouter(std::move(courbe));
    }
  }
  if (p_parent) {
    EcrireFichierIGES(p_stream, p_listeCourbes, p_nom);
    p_listeCourbes.vider();
  }
}

void t_3dFilaire::CompleterListeElementDXF2005(const t_mat44& p_repere, t_blocDxf2005& p_liste,
                                               bool p_onlyVisibleElems) {
  // Comes before any reading of rows, nodes or facets, which may not be up to date until then.
  construireSiNecessaire();
  if (!f_aDessiner && p_onlyVisibleElems) return;
  // With global positioning the nodes are taken as final coordinates: both the frame received and
  // the mesh's own position are left out.
  const t_mat44 M = f_positionnementGlobal ? identite() : produitMat44(p_repere, f_position);
  const auto entite = [&]() {
    auto e = std::make_unique<t_elementDxf2005>();
    e->Setfonction(t_fonction2005::F_POLYLINE2005);
    e->Setidentificateur(f_identificateur);
    e->SetColor(f_couleur);
    e->Setlayer("0");
    return e;
  };
  for (int r = 0; r < f_Mailles.Count(); ++r) {
    // The list of rows to draw may be shorter than the rows themselves; a row beyond its end is
    // drawn.
    if (r < f_Mailles_a_dessiner.Count() && !f_Mailles_a_dessiner[r]) continue;
    const std::vector<t_vect3> noeuds = noeudsDeLigne(f_Mailles.GET_liste(r), f_Noeuds, M);
    if (noeuds.empty()) continue;
    auto points = std::make_unique<t_polygone_3d>();
    for (const t_vect3& p : noeuds) points->ajouter(p);
    auto e = entite();
    e->SetlistePoint(std::move(points));
    p_liste.ajouter(std::move(e));
  }
  // All facets share one entity, with a single point list and a face list that refers to it.
  // Without facets only the row entities are added.
  if (f_facettes.Count() == 0) return;
  auto points = std::make_unique<t_polygone_3d>();
  auto faces = std::make_unique<t_liste_facette>();
  for (int r = 0; r < f_facettes.Count(); ++r) {
    const t_liste_entiers& ligne = f_facettes.GET_liste(r);
    std::vector<std::int32_t> sommets;
    // Pairs of (normal, node): the vertices are the odd positions.
    for (int k = 1; k < ligne.Count(); k += 2) {
      if (ligne[k] < 0 || ligne[k] >= f_Noeuds.Count()) continue;
      // Count() before the addition is the index the new point is about to get. A node used by
      // several facets is added once for each use.
      sommets.push_back(points->Count());
      points->ajouter(transformerPoint3d(M, f_Noeuds[ligne[k]]));
    }
    // Gives at least four entries, so that the four reads below are valid. A triangle with points
    // 0, 1, 2 becomes 0, 1, 2, -1.
    sommets.resize(std::max<std::size_t>(sommets.size(), 4), -1);
    faces->ajouter({sommets[0], sommets[1], sommets[2], sommets[3]});
  }
  auto e = entite();
  e->SetlistePoint(std::move(points));
  e->Setliste_facette(std::move(faces));
  p_liste.ajouter(std::move(e));
}

void t_3dFilaire::EcrireDXF3DDebug(const std::filesystem::path& p_filename) {
  std::ostringstream texte;
  // Called as root, so the saved text is a complete drawing with header and end.
  EcrireDXF3D(texte, true);
  saveFileSafely(p_filename, texte.str());
}

void t_3dFilaire::ecrireFichierDES_OLD(std::ostream& p_fichierDes, const std::filesystem::path& p_nomFichier) {
  construireSiNecessaire();
  // Puts line ends between the lines and none after the last, unlike ecrireLignes.
  const auto joindre = [](const Lignes& p_lignes) {
    std::string texte;
    for (std::size_t i = 0; i < p_lignes.size(); ++i) texte += (i > 0 ? "\r\n" : "") + p_lignes[i];
    return texte;
  };
  const auto fichier = [&](const char* p_extension) {
    // Works on a copy, so each side file starts again from the given name: "part.des" gives
    // "part.3dp", then "part.3dm".
    std::filesystem::path p = p_nomFichier;
    return p.replace_extension(p_extension);
  };
  Lignes noeuds;
  for (const t_vect3& n : f_Noeuds) {
    noeuds.push_back(formaterReelScientifiqueDefaut(n.x) + "\t" + formaterReelScientifiqueDefaut(n.y) + "\t" +
                     formaterReelScientifiqueDefaut(n.z));
  }
  Lignes mailles;
  for (int r = 0; r < f_Mailles.Count(); ++r) {
    std::string l;
    // Node indices are stored from 0 and written from 1: the row 0, 1, 2 comes out as 1, 2, 3 with
    // tabs between them.
    for (std::int32_t i : f_Mailles.GET_liste(r)) l += (l.empty() ? "" : "\t") + entierVersChaine(i + 1);
    mailles.push_back(l);
  }
  Lignes facettes;
  for (int r = 0; r < f_facettes.Count(); ++r) {
    const t_liste_entiers& ligne = f_facettes.GET_liste(r);
    std::string l;
    // Rows hold normal and node in turn, so positions 1, 3 and 5 are the nodes of the first three
    // vertices. A shorter row gives fewer columns.
    for (int k = 1; k <= 5 && k < ligne.Count(); k += 2) l += (k > 1 ? "\t" : "") + entierVersChaine(ligne[k]);
    facettes.push_back(l);
  }
  // All three texts are complete before the first save, so an exception while building them leaves
  // no side file behind.
  saveFileSafely(fichier(".3dp"), joindre(noeuds));
  saveFileSafely(fichier(".3dm"), joindre(mailles));
  saveFileSafely(fichier(".3df"), joindre(facettes));
  p_fichierDes << "[FICHIER\r\n[FICHIER\r\n";
}
