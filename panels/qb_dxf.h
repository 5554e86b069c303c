#pragma once
// Fixed parts and single entities of a DXF text file, written to a stream
// that the caller has opened and frames with its own HEADER and section
// lines. Each procedure writes whole lines ended by CR LF: group codes
// right-aligned in three characters, reals in fixed notation with six
// decimals right-aligned in ten characters, handles and table counts as
// fixed texts. Layer names, texts and block names go out in Windows-1252.
//
// The extended form (AutoCAD 2000 style) adds object handles, subclass
// markers and the dictionary objects; the plain form writes the short
// records of R12. A file uses one form throughout.
//
// Coordinates are multiplied by the scale (x by its x, y by its y, a text
// height by its x); third coordinates are not. "With Z" adds zero third
// coordinates; "with Z values" writes the given ones and wins over it.
//
// Nothing is validated; a stream that fails throws std::runtime_error.

#include "geometry/Kv_decla.h"

#include <ostream>
#include <string>
#include <vector>

// The OBJECTS section; the plain form's author line ends with p_auteur.
void ecrireSectionObjetsDXF(std::ostream& p_flux, bool p_etendu, const std::string& p_auteur);
// The model and paper space blocks of the BLOCKS section (the section's
// own lines are the caller's).
void ecrireSectionBlocsDXF(std::ostream& p_flux, bool p_avecZ);
// The TABLES section; the extended form lists the block names, when there
// are any, after the two standard block records.
void ecrireSectionTablesDXF(std::ostream& p_flux, bool p_etendu, const std::vector<std::string>* p_nomsBlocs);
// A TEXT at (x, y), turned by p_angle radians.
void ecrireTexteDXF(std::ostream& p_flux, const std::string& p_texte, const t_vect2& p_echelle, float p_x, float p_y,
                    float p_angle, float p_hauteur, const std::string& p_calque, bool p_avecZ);
void ecrireLigneDXF(std::ostream& p_flux, const t_vect2& p_echelle, const std::string& p_calque, float p_x1,
                    float p_y1, float p_x2, float p_y2, int p_couleur, bool p_avecZ, bool p_avecValeursZ, float p_z1,
                    float p_z2);
// A POLYLINE of the points with its VERTEX records and SEQEND; vertex i
// takes element i of p_z with Z values (0 past its end or without a list).
void ecrirePolyligneDXF(std::ostream& p_flux, bool p_etendu, const t_liste_vect2& p_points,
                        const t_vect2& p_echelle, const std::string& p_calque, bool p_fermee, int p_couleur,
                        bool p_avecZ, bool p_avecValeursZ, const t_liste_reels* p_z);
void ecrirePointDXF(std::ostream& p_flux, const t_vect2& p_echelle, const std::string& p_calque, float p_x, float p_y,
                    int p_couleur, bool p_avecZ, bool p_avecValeursZ, float p_z);
