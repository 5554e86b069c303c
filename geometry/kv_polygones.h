#pragma once
// The polylines of the kv_polygones unit: one include for all of them.

#include "geometry/kv_polygones2d.h"
#include "geometry/kv_polygones3d.h"
#include "geometry/kv_polygonesIntersections.h"
#include "geometry/kv_polygonesListes.h"
#include "geometry/kv_polygonesOperations.h"
