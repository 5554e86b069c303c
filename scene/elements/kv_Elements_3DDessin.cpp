// OpenGL drawing of groups and meshes, in immediate mode. Every call leaves
// the matrix stack, point size, line width, enables and write masks as it
// found them; colour and material stay as the last element set them.
#include "scene/elements/kv_Elements_3D.h"

#include "geometry/matrices/Transform44.h"
#include "geometry/vectors/VectorMath.h"

#include <GL/gl.h>

#include <array>
#include <cmath>

namespace {

// An enable put back as it was at the end of a scope.
class ActivationGardee {
 public:
  // Reads the state when built, so the guard must be declared before the enable is changed.
  explicit ActivationGardee(GLenum p_cap) : f_cap(p_cap), f_avant(glIsEnabled(p_cap)) {}
  ~ActivationGardee() { f_avant ? glEnable(f_cap) : glDisable(f_cap); }
  // A copy would put the state back a second time, at the end of some other scope.
  ActivationGardee(const ActivationGardee&) = delete;
  ActivationGardee& operator=(const ActivationGardee&) = delete;

 private:
  GLenum f_cap;
  GLboolean f_avant;
};

// The point size and line width put back at the end of a scope.
class TaillesGardees {
 public:
  TaillesGardees() {
    glGetFloatv(GL_POINT_SIZE, &f_point);
    glGetFloatv(GL_LINE_WIDTH, &f_ligne);
  }
  ~TaillesGardees() {
    glPointSize(f_point);
    glLineWidth(f_ligne);
  }
  TaillesGardees(const TaillesGardees&) = delete;
  TaillesGardees& operator=(const TaillesGardees&) = delete;

 private:
  GLfloat f_point = 1.0f;
  GLfloat f_ligne = 1.0f;
};

// The depth offset of fill, line and point primitives, switched on for a
// scope when asked.
class DecalageGarde {
 public:
  // The three guards below are members, built before this body runs, so they hold the state from
  // before the enables. When p_actif is false an offset already switched on stays on. The offset
  // values themselves are not put back, only the enables.
  DecalageGarde(bool p_actif, float p_valeur) {
    if (!p_actif) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(p_valeur, p_valeur);
  }

 private:
  ActivationGardee f_fill{GL_POLYGON_OFFSET_FILL};
  ActivationGardee f_ligne{GL_POLYGON_OFFSET_LINE};
  ActivationGardee f_point{GL_POLYGON_OFFSET_POINT};
};

void materiau(GLenum p_quoi, t_coul4 c, bool p_transparence) {
  // Without transparency the alpha is forced to 1. c is a copy, so the colour in the element or
  // its lists keeps its own alpha.
  if (!p_transparence) c[3] = 1.0f;
  glMaterialfv(GL_FRONT_AND_BACK, p_quoi, c.data());
}

// Brings components from 0..255 to the 0..1 range of OpenGL: 255 gives 1.0 and 51 gives 0.2.
void glCouleurRGB(const t_coulRGB& c) { glColor3f(c.R / 255.0f, c.G / 255.0f, c.B / 255.0f); }

void sommet(const t_vect3& p) { glVertex3f(p.x, p.y, p.z); }

// Guards indices read from tables, which may be negative or past the end; callers skip such an
// entry.
bool dansListe(std::int32_t i, int count) { return i >= 0 && i < count; }

// Environment modes 0 to 4; any other value leaves the environment alone.
void modeTexture(int p_mode) {
  // The position is the mode number: 0 is GL_DECAL, 3 is GL_MODULATE.
  static constexpr GLint kModes[] = {GL_DECAL, GL_BLEND, GL_ADD, GL_MODULATE, GL_REPLACE};
  if (p_mode >= 0 && p_mode < 5) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, kModes[p_mode]);
}

// A facet row holds a triangle when it has three (normal, node) pairs whose
// nodes exist.
bool triangleValide(const t_liste_entiers& p_ligne, int p_debut, int p_nbNoeuds) {
  // p_debut is where the triangle starts in the row: from 0 its nodes are entries 1, 3 and 5, from
  // 6 they are 7, 9 and 11, and the row then needs 12 entries. The count is tested first, which
  // keeps the reads after it inside the row. The normals are not checked.
  return p_ligne.Count() >= p_debut + 6 && dansListe(p_ligne[p_debut + 1], p_nbNoeuds) &&
         dansListe(p_ligne[p_debut + 3], p_nbNoeuds) && dansListe(p_ligne[p_debut + 5], p_nbNoeuds);
}

}  // namespace

// ---------------------------------------------------------------------------
// Mesh helpers

void t_3dFilaire::glAppliquerCouleurs() {
  // With colours off, the colour and material already current in OpenGL are used for the drawing.
  if (!f_dessinerCouleurs) return;
  glCouleurRGB(f_couleur);
  materiau(GL_AMBIENT, f_couleurAmbiante, f_useTransparency);
  materiau(GL_SPECULAR, f_couleurSpeculaire, f_useTransparency);
  // 128 is the highest shininess OpenGL accepts.
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
  materiau(GL_DIFFUSE, f_couleurDiffuse, f_useTransparency);
  materiau(GL_EMISSION, f_couleurEmission, f_useTransparency);
}

namespace {

// Entry i of each of the four lists that has one, in the element's order.
void appliquerListes(const t_coulRGB& p_couleur, bool p_transparence, int i, const t_liste_coul4& A,
                     const t_liste_coul4& S, const t_liste_coul4& D, const t_liste_coul4& E) {
  // The four lists may differ in length: a property with no entry i keeps the value last set. The
  // plain colour is the same whatever i is.
  glCouleurRGB(p_couleur);
  if (dansListe(i, A.Count())) materiau(GL_AMBIENT, A[i], p_transparence);
  if (dansListe(i, S.Count())) materiau(GL_SPECULAR, S[i], p_transparence);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
  if (dansListe(i, D.Count())) materiau(GL_DIFFUSE, D[i], p_transparence);
  if (dansListe(i, E.Count())) materiau(GL_EMISSION, E[i], p_transparence);
}

}  // namespace

// i is a row of the facet table.
void t_3dFilaire::appliquerCouleursFacette(int i) {
  appliquerListes(f_couleur, f_useTransparency, i, f_liste_coulAmbiantesFacettes, f_liste_coulSpeculairesFacettes,
                  f_liste_coulDiffusesFacettes, f_liste_coulEmissionsFacettes);
}

// i is an index into f_Noeuds, not a position in a row.
void t_3dFilaire::appliquerCouleursNoeud(int i) {
  appliquerListes(f_couleur, f_useTransparency, i, f_liste_coulAmbiantesNoeuds, f_liste_coulSpeculairesNoeuds,
                  f_liste_coulDiffusesNoeuds, f_liste_coulEmissionsNoeuds);
}

void t_3dFilaire::glDessinerTableIndices(const t_Mat_entiers& p_table, const t_mat44& M, int p_TextureMode,
                                         bool p_UseTexture, unsigned int p_primitive) {
  // The primitive decides how a row is read. For GL_TRIANGLES it holds (normal, node) pairs, as 4
  // 7 4 8 4 9 for nodes 7, 8 and 9 sharing normal 4; otherwise it is a plain list of nodes drawn
  // as a primitive of its own.
  const int nbNoeuds = f_Noeuds.Count();
  const int nbNormales = f_Normales.Count();
  // A colour list counts as complete when the ambient one has as many entries as there are rows,
  // or nodes for the next line. The other three lists are not compared; appliquerListes checks
  // their range entry by entry.
  const bool facettesCompletes = f_liste_coulAmbiantesFacettes.Count() == p_table.Count();
  const bool noeudsCompletes = f_liste_coulAmbiantesNoeuds.Count() == nbNoeuds;

  TaillesGardees tailles;
  // A negative size means none is set: points then fall back to 1, while the line width stays as
  // the caller had it.
  glPointSize(f_glPointSize >= 0 ? f_glPointSize : 1.0f);
  if (f_glLineWidth >= 0) glLineWidth(f_glLineWidth);
  glAppliquerCouleurs();
  glPushMatrix();
  // The shift goes on the OpenGL matrix while the nodes are placed through M before they are sent,
  // so it is applied after M and is not turned by the element's own placement.
  glTranslatef(f_vecteur_eclatement.x, f_vecteur_eclatement.y, f_vecteur_eclatement.z);

  if (p_primitive == GL_TRIANGLES) {
    // An offset within 1e-5 of zero counts as none, and the polygon offset is then left as it was.
    DecalageGarde decalage(DecalagePolygonesActif && std::fabs(f_ZOffset) > 1e-5f, f_ZOffset);
    auto normale = [&](std::int32_t n) {
      // With no such normal, the one set before stays current for the next vertex.
      if (dansListe(n, nbNormales)) glNormal3f(f_Normales[n].x, f_Normales[n].y, f_Normales[n].z);
    };
    // One colour for the whole mesh, taken when colours are off or neither list is complete.
    // Texture is applied only on this path: a mesh coloured by facet or by node is drawn without
    // it.
    if (!f_dessinerCouleurs || (!facettesCompletes && !noeudsCompletes)) {
      const bool texture = f_projectionTexture.idTexture >= 0 && p_UseTexture;
      // Taken even when no texture is used, so the enable ends as it began in both cases. The
      // texture is bound before glBegin because OpenGL does not allow it between glBegin and
      // glEnd.
      ActivationGardee texture2D(GL_TEXTURE_2D);
      if (texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(f_projectionTexture.idTexture));
        modeTexture(p_TextureMode);
      }
      glBegin(GL_TRIANGLES);
      for (int r = 0; r < p_table.Count(); ++r) {
        const t_liste_entiers& ligne = p_table.GET_liste(r);
        // j + 1 must exist for a full pair, so a lone last entry in a row is ignored.
        for (int j = 0; j + 1 < ligne.Count(); j += 2) {
          normale(ligne[j]);
          const std::int32_t i = ligne[j + 1];
          if (!dansListe(i, nbNoeuds)) continue;
          if (texture) {
            // Worked out from the node before M places it, so the texture stays fixed to the mesh
            // when the element or its group moves.
            const t_vect2 st = CoordonneesTexture(f_Noeuds[i]);
            glTexCoord2f(st.x, st.y);
          }
          sommet(placer(M, f_Noeuds[i]));
        }
      }
      glEnd();
    } else {
      glBegin(GL_TRIANGLES);
      for (int r = 0; r < p_table.Count(); ++r) {
        const t_liste_entiers& ligne = p_table.GET_liste(r);
        for (int j = 0; j + 1 < ligne.Count(); j += 2) {
          const std::int32_t i = ligne[j + 1];
          // Node colours win over facet colours when both lists are complete. glMaterial and
          // glColor are among the few calls OpenGL accepts between glBegin and glEnd, which is
          // what lets the colour change at a vertex.
          auto materiaux = [&] { noeudsCompletes ? appliquerCouleursNoeud(i) : appliquerCouleursFacette(r); };
          materiaux();
          normale(ligne[j]);
          materiaux();
          if (dansListe(i, nbNoeuds)) sommet(placer(M, f_Noeuds[i]));
        }
      }
      glEnd();
    }
  } else {
    DecalageGarde decalage(DecalagePolygonesActif, f_ZOffset - 5);
    for (int r = 0; r < p_table.Count(); ++r) {
      // The flags may be fewer than the rows: a row past their end is drawn. With flags {true,
      // false} and four rows, only row 1 is hidden; with no flags, none is.
      if (r < f_Mailles_a_dessiner.Count() && !f_Mailles_a_dessiner[r]) continue;
      glBegin(p_primitive);
      for (std::int32_t i : p_table.GET_liste(r)) {
        // A missing node is left out and the line joins its neighbours directly.
        if (!dansListe(i, nbNoeuds)) continue;
        if (noeudsCompletes && f_dessinerCouleurs) appliquerCouleursNoeud(i);
        sommet(placer(M, f_Noeuds[i]));
      }
      glEnd();
    }
  }
  glPopMatrix();
  // Colours by node or facet may have left the last entry's material current; the mesh's own is
  // set again so that it does not carry over to what is drawn next.
  glAppliquerCouleurs();
}

t_vect2 t_3dFilaire::CoordonneesTexture(const t_vect3& p_noeud) const {
  const t_projectionTexture& R = f_projectionTexture;
  t_vect2 uv;
  // Reference 3 maps the node's x and y through a four-point quadrilateral, ignoring z; the other
  // values project the node on a plane.
  if (R.textureRef == 3) {
    uv = interpolationBilineaire2d(creerVect2(p_noeud.x, p_noeud.y), R.ProjectiveDef_SrcRef,
                                   R.ProjectiveDef_SrcSize, R.ProjectiveDef_DstPt0, R.ProjectiveDef_DstPt1,
                                   R.ProjectiveDef_DstPt2, R.ProjectiveDef_DstPt3);
    // The sign of the offset picks which bitmap side scales both axes. For a bitmap of 200 by 100
    // with a ratio of 2, both branches bring (200, 100) to (1, 1): 200 / 100 / 2 and 100 / 100
    // here, 200 / 200 and 100 / 200 * 2 in the other.
    if (R.offsetTexture.x > 0) {
      uv = creerVect2(uv.x / R.sizeBitmap.y / R.ratioTexture, uv.y / R.sizeBitmap.y);
    } else {
      uv = creerVect2(uv.x / R.sizeBitmap.x, uv.y / R.sizeBitmap.x * R.ratioTexture);
    }
  } else {
    // The node is brought onto the projection plane, then measured from its centre along the two
    // reference directions.
    const t_vect3 Q = projectionPointPlan(R.projection3DCenter, R.projection3DVector, p_noeud);
    const t_vect3 D = difference3d(R.projection3DCenter, Q);
    // A distance of 30 along U with a texture position of 10 and a scale of 40 gives 0.5.
    uv = creerVect2((produitScalaire3d(D, R.projection3DRefU) - R.texturePos.x) / R.textureScale,
                    (produitScalaire3d(D, R.projection3DRefV) - R.texturePos.y) / R.textureScale);
    // The rotation comes before the ratio: once one axis is squeezed, turning would skew the
    // image.
    uv = rotation2d(uv, R.textureRotation);
    // Squeezes one axis only: a ratio of 2 halves u, a ratio of 0.5 halves v, and 1 changes
    // neither.
    if (R.ratioTexture > 1) uv.x /= R.ratioTexture;
    else uv.y *= R.ratioTexture;
  }
  switch (R.textureRef) {
    case 0:
      // Puts the origin of the plane coordinates in the middle of the texture, at (0.5, 0.5).
      return creerVect2(uv.x + 0.5f, uv.y + 0.5f);
    case 1:
      // The horizontal offset counts back from the far side: an offset of 0.25 adds 0.75 to u.
      return creerVect2(uv.x + 1 - R.offsetTexture.x, uv.y + R.offsetTexture.y);
    case 2:
    case 3:
      return creerVect2(uv.x + R.offsetTexture.x, uv.y + R.offsetTexture.y);
    default:
      return uv;
  }
}

// ---------------------------------------------------------------------------
// Mesh slots

void t_3dFilaire::glDessiner3d_Mailles(const t_mat44& p_repere, bool p_parentUnlocked) {
  // Two switches must agree: the element must be drawn at all, and its own set must contain this
  // part.
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DMAILLAGE)) return;
  // Under a locked group no name is loaded, so the name already on the selection stack stays and a
  // pick answers with that one.
  if (p_parentUnlocked) glLoadName(static_cast<GLuint>(f_numero));
  glDessinerTableIndices(get_Mailles(), produitMat44(p_repere, f_position), 0, false, GL_LINE_STRIP);
}

void t_3dFilaire::glDessiner3d_Facettes(const t_mat44& p_repere, bool p_parentUnlocked, bool p_UseTexture,
                                        int p_TextureMode) {
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DFACETTE)) return;
  if (p_parentUnlocked) glLoadName(static_cast<GLuint>(f_numero));
  // Worked out once, since the facets and their outline share it.
  const t_mat44 M = produitMat44(p_repere, f_position);
  glDessinerTableIndices(get_facettes(), M, p_TextureMode, p_UseTexture, GL_TRIANGLES);
  // The outline comes after the facets and depends on this flag alone, not on the mesh part being
  // in the element's set. The texture arguments have no effect on lines.
  if (f_draw3DOutline) glDessinerTableIndices(get_Mailles(), M, p_TextureMode, p_UseTexture, GL_LINE_STRIP);
}

void t_3dFilaire::glDessiner3d_FacettesFilaire(const t_mat44& p_repere, bool p_parentUnlocked) {
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DFACETTESFILAIRES)) return;
  const t_Mat_entiers& facettes = get_facettes();
  const t_mat44 M = produitMat44(p_repere, f_position);
  const int nbNoeuds = f_Noeuds.Count();
  const bool facettesCompletes = f_liste_coulAmbiantesFacettes.Count() == facettes.Count();
  const bool noeudsCompletes = f_liste_coulAmbiantesNoeuds.Count() == nbNoeuds;

  TaillesGardees tailles;
  if (f_glPointSize >= 0) glPointSize(f_glPointSize);
  if (f_glLineWidth >= 0) glLineWidth(f_glLineWidth);
  glAppliquerCouleurs();
  if (p_parentUnlocked) glLoadName(static_cast<GLuint>(f_numero));
  glPushMatrix();
  glTranslatef(f_vecteur_eclatement.x, f_vecteur_eclatement.y, f_vecteur_eclatement.z);
  glAppliquerCouleurs();
  // Has no range check of its own: it may only be called with nodes that triangleValide has
  // accepted.
  auto emettre = [&](std::int32_t i) {
    if (noeudsCompletes) appliquerCouleursNoeud(i);
    sommet(placer(M, f_Noeuds[i]));
  };
  for (int r = 0; r < facettes.Count(); ++r) {
    const t_liste_entiers& ligne = facettes.GET_liste(r);
    if (!triangleValide(ligne, 0, nbNoeuds)) continue;
    glBegin(GL_LINE_STRIP);
    if (facettesCompletes) appliquerCouleursFacette(r);
    // Starting from the third node, the strip draws two sides, third to first and first to second.
    // The side from second to third appears only when the facet is to be drawn completely. For
    // nodes A, B, C the strip is C, A, B, then C again to close it.
    emettre(ligne[5]);
    emettre(ligne[1]);
    emettre(ligne[3]);
    if (f_DessinerFacettesCompletement) emettre(ligne[5]);
    glEnd();
  }
  glPopMatrix();
  // Sets the mesh's own colours again after those of the last facet or node.
  glAppliquerCouleurs();
}

void t_3dFilaire::glDessiner3d_Points(const t_mat44& p_repere, bool p_parentUnlocked) {
  // With no points it returns before any OpenGL state is touched or a name loaded.
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DPOINTS) || f_PointsInt.Count() == 0) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  TaillesGardees tailles;
  glPointSize(f_glPointSize >= 0 ? f_glPointSize : 1.0f);
  glAppliquerCouleurs();
  if (p_parentUnlocked) glLoadName(static_cast<GLuint>(f_numero));
  glPushMatrix();
  glTranslatef(f_vecteur_eclatement.x, f_vecteur_eclatement.y, f_vecteur_eclatement.z);
  glBegin(GL_POINTS);
  // The points are the mesh's own list, apart from its nodes, but they are placed through the same
  // M.
  for (const t_vect3& p : f_PointsInt) sommet(placer(M, p));
  glEnd();
  glPopMatrix();
}

void t_3dFilaire::glDessiner3d_Normales(const t_mat44& p_repere, bool p_parentUnlocked) {
  // Draws two passes: the facet outlines in white, then one line for each valid facet showing its
  // normal.
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DNORMALE)) return;
  const t_Mat_entiers& facettes = get_facettes();
  const t_mat44 M = produitMat44(p_repere, f_position);
  const int nbNoeuds = f_Noeuds.Count();
  const int nbNormales = f_Normales.Count();
  // Normals are drawn where the nodes are in the scene, placed or not.
  auto noeud = [&](std::int32_t i) { return transformerPoint3d(M, f_Noeuds[i]); };

  if (p_parentUnlocked) glLoadName(static_cast<GLuint>(f_numero));
  glPushMatrix();
  glTranslatef(f_vecteur_eclatement.x, f_vecteur_eclatement.y, f_vecteur_eclatement.z);
  TaillesGardees tailles;
  glPointSize(1.0f);
  glColor3f(1, 1, 1);
  for (int r = 0; r < facettes.Count(); ++r) {
    glBegin(GL_LINE_STRIP);
    const t_liste_entiers& ligne = facettes.GET_liste(r);
    // Odd entries are the nodes of the (normal, node) pairs. The strip is not closed, so a
    // triangle shows two of its sides.
    for (int j = 1; j < ligne.Count(); j += 2) {
      if (dansListe(ligne[j], nbNoeuds)) sommet(noeud(ligne[j]));
    }
    glEnd();
  }
  for (int r = 0; r < facettes.Count(); ++r) {
    const t_liste_entiers& ligne = facettes.GET_liste(r);
    // The centre below reads nodes 1, 3 and 5 without a check, so rows lacking them must be
    // dropped here.
    if (!triangleValide(ligne, 0, nbNoeuds)) continue;
    bool varie = false;
    const t_vect3* derniere = nullptr;
    for (int j = 0; j + 1 < ligne.Count(); j += 2) {
      if (!dansListe(ligne[j], nbNormales)) continue;
      const t_vect3& n = f_Normales[ligne[j]];
      // Compares neighbours among the normals that exist; one difference is enough to mark the
      // facet as varying.
      if (derniere != nullptr && !egaliteVect3(n, *derniere)) varie = true;
      derniere = &n;
    }
    // None of the facet's normals exists, so there is nothing to show.
    if (derniere == nullptr) continue;
    // Red when the normals differ from vertex to vertex, green when the facet has a single one.
    varie ? glColor3f(1, 0, 0) : glColor3f(0, 1, 0);
    // The mean of the first three nodes. The line starts there and ends at that point plus the
    // last normal found, so its length is the normal's own.
    const t_vect3 centre =
        multScalaire3d(somme3d(somme3d(noeud(ligne[1]), noeud(ligne[3])), noeud(ligne[5])), 1.0f / 3.0f);
    glBegin(GL_LINE_STRIP);
    sommet(centre);
    sommet(somme3d(centre, *derniere));
    glEnd();
  }
  glPopMatrix();
}

void t_3dFilaire::glDessiner3d_Shadow(const t_mat44& p_repere, const t_vect3& p_dirShadow,
                                      const t_vect3& p_dirShadowDec) {
  // Follows the facet part, having none of its own. It sets neither name nor colour, so those of
  // the caller apply.
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DFACETTE)) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  const int nbNoeuds = f_Noeuds.Count();
  for (int r = 0; r < f_facettes.Count(); ++r) {
    const t_liste_entiers& ligne = f_facettes.GET_liste(r);
    // A row may hold several triangles of six entries: 12 entries give g = 0 and 6, and a
    // remainder shorter than six is ignored.
    for (int g = 0; g + 6 <= ligne.Count(); g += 6) {
      if (!triangleValide(ligne, g, nbNoeuds)) continue;
      t_vect3 P[3] = {placer(M, f_Noeuds[ligne[g + 1]]), placer(M, f_Noeuds[ligne[g + 3]]),
                      placer(M, f_Noeuds[ligne[g + 5]])};
      const t_vect3 N = produitVectoriel3d(difference3d(P[0], P[1]), difference3d(P[0], P[2]));
      // Turns the triangle so that its normal never points against the shadow direction, which
      // gives the volumes a consistent winding. For (0,0,0), (1,0,0), (0,1,0) the normal is
      // (0,0,1); with a direction of (0,0,-1) the product is -1, so the last two points are
      // swapped.
      if (produitScalaire3d(N, p_dirShadow) < 0) std::swap(P[1], P[2]);
      t_vect3 loin[3], pres[3];
      for (int k = 0; k < 3; ++k) {
        // The far end is moved by the full shadow vector, the near end by the smaller shift passed
        // beside it; both start from the same placed triangle.
        loin[k] = somme3d(P[k], p_dirShadow);
        pres[k] = somme3d(P[k], p_dirShadowDec);
      }
      glBegin(GL_TRIANGLES);
      for (const t_vect3& p : pres) sommet(p);
      for (const t_vect3& p : loin) sommet(p);
      glEnd();
      glBegin(GL_TRIANGLE_STRIP);
      // Corner 0 comes back at the end to close the sides: eight vertices make six triangles, two
      // for each edge.
      for (int k : {0, 1, 2, 0}) {
        sommet(pres[k]);
        sommet(loin[k]);
      }
      glEnd();
    }
  }
}

void t_3dFilaire::glDessiner3d_Tout(const t_mat44& p_repere, t_ensemble_a_dessiner p_ensembleADessiner,
                                    bool p_dessinFilaire, bool p_DessinNormales, bool p_DessinVolume,
                                    bool p_DessinMailles, bool p_DessinPoints, bool p_parentUnlocked,
                                    bool p_UseTexture, int p_TextureMode) {
  using enum t_partieDessin;
  // A part is drawn when three things agree: its flag, the set passed in, and the element's own
  // set, which the slot tests itself. The order is fixed: wire facets, normals, facets, meshes,
  // points.
  if (p_dessinFilaire && p_ensembleADessiner.contient(DFACETTESFILAIRES)) {
    glDessiner3d_FacettesFilaire(p_repere, p_parentUnlocked);
  }
  if (p_DessinNormales && p_ensembleADessiner.contient(DNORMALE)) glDessiner3d_Normales(p_repere, p_parentUnlocked);
  if (p_DessinVolume && p_ensembleADessiner.contient(DFACETTE)) {
    glDessiner3d_Facettes(p_repere, p_parentUnlocked, p_UseTexture, p_TextureMode);
  }
  if (p_DessinMailles && p_ensembleADessiner.contient(DMAILLAGE)) glDessiner3d_Mailles(p_repere, p_parentUnlocked);
  if (p_DessinPoints && p_ensembleADessiner.contient(DPOINTS)) glDessiner3d_Points(p_repere, p_parentUnlocked);
}

// ---------------------------------------------------------------------------
// Group slots: the group's placement accumulated, its name loaded, the
// children drawn; a locked group keeps its name for all of them.

void t_elt3d_complexe::glDessiner3d_Mailles(const t_mat44& p_repere, bool p_parentUnlocked) {
  // Returning here leaves out the whole subtree, whatever its elements ask for themselves.
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DMAILLAGE)) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  glLoadName(static_cast<GLuint>(f_numero));
  // Once false it stays false further down, since each level combines it with its own lock.
  const bool deverrouille = p_parentUnlocked && !f_locked;
  // The action holds copies of M and the flag, so it does not depend on this call's locals.
  passerAuxEnfants(t_parcoursArbre::glDessiner3d_Mailles,
                   [M, deverrouille](t_element3D& e) { e.glDessiner3d_Mailles(M, deverrouille); });
}

void t_elt3d_complexe::glDessiner3d_Facettes(const t_mat44& p_repere, bool p_parentUnlocked, bool p_UseTexture,
                                             int p_TextureMode) {
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DFACETTE)) return;
  // The parent's placement is on the left, so levels build up from the root: the children receive
  // this group's M as their own p_repere.
  const t_mat44 M = produitMat44(p_repere, f_position);
  glLoadName(static_cast<GLuint>(f_numero));
  const bool deverrouille = p_parentUnlocked && !f_locked;
  // Texture use and mode go down unchanged; a group adds only its placement and its lock.
  passerAuxEnfants(t_parcoursArbre::glDessiner3d_Facettes,
                   [M, deverrouille, p_UseTexture, p_TextureMode](t_element3D& e) {
                     e.glDessiner3d_Facettes(M, deverrouille, p_UseTexture, p_TextureMode);
                   });
}

void t_elt3d_complexe::glDessiner3d_FacettesFilaire(const t_mat44& p_repere, bool p_parentUnlocked) {
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DFACETTESFILAIRES)) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  glLoadName(static_cast<GLuint>(f_numero));
  // Needs both: a group that is itself unlocked stays locked for its children when something above
  // it is.
  const bool deverrouille = p_parentUnlocked && !f_locked;
  passerAuxEnfants(t_parcoursArbre::glDessiner3d_FacettesFilaire,
                   [M, deverrouille](t_element3D& e) { e.glDessiner3d_FacettesFilaire(M, deverrouille); });
}

void t_elt3d_complexe::glDessiner3d_Points(const t_mat44& p_repere, bool p_parentUnlocked) {
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DPOINTS)) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  // Loaded before the children so that they have a name to keep when they may not load their own.
  glLoadName(static_cast<GLuint>(f_numero));
  const bool deverrouille = p_parentUnlocked && !f_locked;
  passerAuxEnfants(t_parcoursArbre::glDessiner3d_Points,
                   [M, deverrouille](t_element3D& e) { e.glDessiner3d_Points(M, deverrouille); });
}

void t_elt3d_complexe::glDessiner3d_Normales(const t_mat44& p_repere, bool p_parentUnlocked) {
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DNORMALE)) return;
  // Built for this slot alone: the placement is worked out again at each call rather than kept on
  // the group.
  const t_mat44 M = produitMat44(p_repere, f_position);
  glLoadName(static_cast<GLuint>(f_numero));
  const bool deverrouille = p_parentUnlocked && !f_locked;
  passerAuxEnfants(t_parcoursArbre::glDessiner3d_Normales,
                   [M, deverrouille](t_element3D& e) { e.glDessiner3d_Normales(M, deverrouille); });
}

void t_elt3d_complexe::glDessiner3d_Shadow(const t_mat44& p_repere, const t_vect3& p_dirShadow,
                                           const t_vect3& p_dirShadowDec) {
  if (!f_aDessiner || !f_ensemble_a_dessiner.contient(t_partieDessin::DFACETTE)) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  // No name and no lock go down here, unlike in the other group slots. The two directions are
  // passed on as they are, not turned by M.
  passerAuxEnfants(t_parcoursArbre::glDessiner3d_Shadow, [M, p_dirShadow, p_dirShadowDec](t_element3D& e) {
    e.glDessiner3d_Shadow(M, p_dirShadow, p_dirShadowDec);
  });
}

void t_elt3d_complexe::dessinerEnfantsTout(const t_mat44& M, t_ensemble_a_dessiner p_ensemble,
                                           bool p_dessinFilaire, bool p_DessinNormales, bool p_DessinVolume,
                                           bool p_DessinMailles, bool p_DessinPoints, bool p_unlocked,
                                           bool p_UseTexture, int p_TextureMode) {
  // Builds the action run on a child; with p_secondairesAussi false, secondary elements are passed
  // over. Everything is captured by value, as the action is also used by the second pass started
  // from a callback.
  const auto dessiner = [=](bool p_secondairesAussi) -> t_actionEnfant {
    return [=](t_element3D& e, int) -> t_element3D* {
      if (p_secondairesAussi || !e.DessinGroupeIsElemSecondaire()) {
        e.glDessiner3d_Tout(M, p_ensemble, p_dessinFilaire, p_DessinNormales, p_DessinVolume, p_DessinMailles,
                            p_DessinPoints, p_unlocked, p_UseTexture, p_TextureMode);
      }
      return nullptr;
    };
  };
  // An ordinary group takes a single pass and touches no mask.
  if (!f_dessinGroupe) {
    parcourirEnfants(t_parcoursArbre::glDessiner3d_Tout, dessiner(true));
    return;
  }
  // A group drawn as a block has only mode 1 here; in any other mode this slot draws none of its
  // children.
  if (ModeDessinGroupe != 1) return;
  // Children blend as one block: drawn without depth writes, then the
  // primary ones again into the depth buffer only. The second pass and the
  // masks put back follow each pass's whole subtree.
  GLboolean profondeur = GL_TRUE;
  std::array<GLboolean, 4> couleurs{GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  // Read before anything is changed. A group nested inside another such group finds the outer
  // one's masks here, and puts those back rather than plain GL_TRUE.
  glGetBooleanv(GL_DEPTH_WRITEMASK, &profondeur);
  glGetBooleanv(GL_COLOR_WRITEMASK, couleurs.data());
  glDepthMask(GL_FALSE);
  parcourirEnfants(t_parcoursArbre::glDessiner3d_Tout, dessiner(true), [this, profondeur, couleurs, dessiner] {
    // The depth mask must be back before the second pass, whose only purpose is to write depth.
    // Secondary elements are left out of it, so they blend with the block without hiding what is
    // drawn later.
    glDepthMask(profondeur);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    parcourirEnfants(t_parcoursArbre::glDessiner3d_Tout, dessiner(false),
                     [couleurs] { glColorMask(couleurs[0], couleurs[1], couleurs[2], couleurs[3]); });
  });
}

void t_elt3d_complexe::glDessiner3d_Tout(const t_mat44& p_repere, t_ensemble_a_dessiner p_ensembleADessiner,
                                         bool p_dessinFilaire, bool p_DessinNormales, bool p_DessinVolume,
                                         bool p_DessinMailles, bool p_DessinPoints, bool p_parentUnlocked,
                                         bool p_UseTexture, int p_TextureMode) {
  // Only the general switch is tested: which parts are drawn is settled further down, by the set
  // and flags passed on.
  if (!f_aDessiner) return;
  const t_mat44 M = produitMat44(p_repere, f_position);
  glLoadName(static_cast<GLuint>(f_numero));
  // The set handed down combines the caller's with this group's own, so a group has its say on the
  // parts drawn by its whole subtree.
  dessinerEnfantsTout(M, p_ensembleADessiner * f_ensemble_a_dessiner, p_dessinFilaire, p_DessinNormales,
                      p_DessinVolume, p_DessinMailles, p_DessinPoints, p_parentUnlocked && !f_locked, p_UseTexture,
                      p_TextureMode);
}
