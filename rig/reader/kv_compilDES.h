#pragma once
// The scene-description reader: the one place where scene elements are made
// from text. It walks "{" ... "}" frames, "[" KIND ... "]" element blocks,
// key=value lines and "#" comments, fills each block's parameter record
// and, at the block's "]", builds the element of that kind and hangs it in
// the innermost open frame, or in the scene when no frame is open. A frame
// joins its parent at its "}", after all its contents.
//
// Keywords and keys are those of scene/elements/kv_compiDecla.h. The kinds
// the reader builds are listed in the .cpp, one row per kind; a block of
// any other kind builds nothing and its key lines reach the innermost frame.
//
// Every element and frame gets the scene argument as its scene, so a
// reference by name may point at an element later in the text: references
// are resolved when an element computes, not when it is read.

#include "geometry/text/ResultatLecture.h"
#include "scene/elements/kv_Elements_3D.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class t_liste_ImageBase;

// Open frames a description may nest: a deeper text is refused at the "{"
// past it.
inline constexpr int kProfondeurMaxReperesDES = 200;

// What the elements of one text may cost to build, in nodes and facets of
// their meshes: each element counts what it will build, from its record,
// and kCoutElementDES for being made, summed over the text before each
// element is built (every kind counts, frames too). A text past it is
// refused at the "]" of the block, or the "{" of the frame, that passes it.
inline constexpr std::int64_t kBudgetMaillageDES = 2'000'000;

// What reading, making and hanging one element or frame costs beside its
// mesh, in the budget's nodes and facets (measured in a release build: a
// small block takes as long to make as a mesh of about this size).
inline constexpr std::int64_t kCoutElementDES = 100;

// A text past kBudgetMaillageDES, or a change to a scene kept to its text's
// budget (budgetTexteDES) that would take it there: the message names what
// passes it and what that asks.
class ErreurBudgetDES : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the elements of one read go. Only p_scene is required.
struct t_cibleLectureDES {
  t_elt3d_complexe* scene = nullptr;             // receives top-level elements and frames
  t_liste_ImageBase* listeLaizes = nullptr;      // flat panels of blocks marked for development
  std::vector<std::string>* nomsElements = nullptr;  // the name of every element built, in order
  std::vector<std::string>* nomsAncrages = nullptr;  // the names of the anchors built
  // A file whose folder is the default of an empty "chemin=" value.
  std::string cheminDescription;
};

// Reads a description from a text file (Windows-1252, or UTF-8/16 with a
// byte-order mark; CR LF, CR or LF) when p_nomFichier is not empty, from
// p_lignes otherwise. A file that does not exist, a null or empty list read
// nothing and succeed. A file that cannot be read, a "{" past
// kProfondeurMaxReperesDES open frames, a count beyond its kind's bound, a
// block or frame that takes the text past kBudgetMaillageDES, a block whose element
// cannot be built, and a text that would lose an element fail (position:
// the line, from 1, where it failed; 0 for a file that cannot be read):
// what this call attached is taken out again, and the scene
// and the lists stay as they were. An element is lost when its block of a
// kind the reader builds meets a "[" or "{" before its "]" (a name holding a
// bracket or a brace does), or when the text ends inside a block or a frame.
// A cone's block builds its anchors and mirror before it (t_Cone::
// construitsALaLecture) unless it holds "construire=0"; a block holding
// "construitpar=" builds an element flagged built by another, of the kind
// the line names (its own kind when it names none), and a frame holding it
// is flagged at once: the marks a group writes for what no longer stands as
// its builder would build it.
// A scene read into keeps an index of its tree (t_elt3d_complexe::set_indexe),
// so that the elements that look others up by name when they build find
// them without walking the scene.
// Throws std::invalid_argument when the target has no scene.
t_resultatLecture CompilerDescriptionDES(const std::filesystem::path& p_nomFichier,
                                            const std::vector<std::string>* p_lignes,
                                            const t_cibleLectureDES& p_cible);

// The bytes of a description file, as the file entry reads them.
t_resultatLecture CompilerDescriptionDESOctets(std::string_view p_octets, const t_cibleLectureDES& p_cible);

// Develops the wire mesh p_elt, split in zones of p_infosZones lines, into
// flat panels appended to p_listeLaizes (nothing when it is null). The panels
// come out stacked downwards along y, 0.1 apart between the frames of
// neighbours. Throws what the development throws for a mesh it cannot take.
void AjouterImagesLaizes(t_3dFilaire& p_elt, const t_infosZones& p_infosZones, t_liste_ImageBase* p_listeLaizes);

// What p_elt asks of the budget of a scene text once its scene is written
// and read again, standing in a group whose text holds its children: a
// block of a kind the reader builds kCoutElementDES and what its record
// asks at its "]" (what a cone builds beside it counted as the elements
// built, each as its own block would count: the group writes them either
// way); a group written as a frame kCoutElementDES and what its children
// ask; anything else writes no block and asks nothing.
std::int64_t coutTexteDES(const t_element3D& p_elt);

// The budget of a scene whose text is written and read again, for its
// root to keep (t_elt3d_complexe::set_budget; a whole scene's text is its
// children's): each element costs its own block, as coutTexteDES counts
// it, and nothing as a child of a group whose block stands for its
// children; an edit that would take that text past kBudgetMaillageDES is
// refused when it is made, with the reader's message (ErreurBudgetDES),
// the scene unchanged, and so is one whose block a read would refuse at a
// key line (a count past its kind's bound: ErreurCompteDES), the block
// written and read again as a read would read it.
const t_budgetArbre& budgetTexteDES();

// Appends the identifiers of the rig elements and anchors of p_groupe and
// its sub-groups, depth first in child order, but not p_exclu (compared
// without regard to case) when it is not empty. With p_sauterVerrouilles a
// locked group adds nothing, itself or below.
void CollecterIdentificateursElementsRig(t_elt3d_complexe& p_groupe, std::vector<std::string>& p_liste,
                                         const std::string& p_exclu, bool p_sauterVerrouilles);
