#pragma once
// Segment mesh of a section curve: fixed-size segment records and their owned
// list. The curve that builds the mesh fills every field; this unit only
// stores and copies the records.

#include "geometry/vectors/Kv_decla.h"

// One straight segment of a curve's mesh, in the curve's own plane
// (floats, x to the right, y up). A plain value.
struct t_segmentProfil {
  t_vect2 start;
  t_vect2 end;
  t_vect2 midpoint;  // (start + end) / 2
  t_vect2 normal;    // end - start turned by +90 degrees, unit length
  float length = 0.0f;  // distance from start to end
  friend bool operator==(const t_segmentProfil&, const t_segmentProfil&) = default;
};

// Owned list of segment records, copied in and out as a whole. Copying the
// list (copie) copies every record; GET_element throws std::out_of_range
// outside the list and operator[] is the unchecked read.
class t_liste_segments : public kv_detail::ListeValeurs<t_segmentProfil> {
 public:
  t_liste_segments() = default;
  t_liste_segments(const t_liste_segments&) = default;  // copie
  t_liste_segments(t_liste_segments&&) noexcept = default;
  t_liste_segments& operator=(const t_liste_segments&) = default;
  t_liste_segments& operator=(t_liste_segments&&) noexcept = default;
  ~t_liste_segments() = default;

  using ListeValeurs::GET_element;
  using ListeValeurs::vider;

  // Appends a copy of the record; returns its index.
  int Add(const t_segmentProfil& p_segment);
};
