#pragma once
// The rules a zone's layout is laid by. A change to how seams, overlap
// corners or panels are laid must not move a layout already saved: each
// node record names, in its reserved bytes, the rules its zone was laid by,
// and a zone read back keeps them (through its edits too). Records written
// before the rules were named hold zeros there and lay by the first rules.

#include <cstdint>

enum class t_reglesPose : std::uint8_t {
  // As every record written before 17/12/2026 was laid.
  premieres,
  // Since 17/12/2026: see kv_recouvrementCouture, kv_contourInterne and
  // kv_zonesPlacement.
  du17122026,
  // Since 18/12/2026: an overlap line that stops short of the zone outline
  // is prolonged along the mould (kv_recouvrementCouture).
  du18122026,
  // Since its second revision of 18/12/2026: the overlap line is walked
  // straightest over the mould's facets, a seam's points within a
  // centimetre of its ends give no direction, and crossings are seen and
  // carried along the mould's smooth normal (kv_recouvrementCouture).
  du18122026bis,
  // Since its third revision: a seam's way at its ends is taken on the
  // mould and carried over the walks to the overlap line's ends, which go
  // on from there straightest over the facets, also past walks the mould's
  // border cut short (kv_recouvrementCouture).
  du18122026ter,
};

// The rules a new zone is laid by.
inline constexpr t_reglesPose kReglesPoseCourantes = t_reglesPose::du18122026ter;
