#pragma once
// The polylines of the kv_polygones unit: one include for all of them.

#include "geometry/polylines/kv_polygones2d.h"
#include "geometry/polylines3d/kv_polygones3d.h"
#include "geometry/vectors/kv_polygonesIntersections.h"
#include "geometry/polylists/kv_polygonesListes.h"
#include "geometry/polylists/kv_polygonesOperations.h"
