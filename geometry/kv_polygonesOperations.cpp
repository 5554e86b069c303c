/*
 * Tests by comparisons alone whether an index lies outside a walk on a cycle.
 */
#include "geometry/kv_polygonesOperations.h"

// ---------------------------------------------------------------------------
// Corners, orientation and index walking

bool indiceDansIntervalleCyclique(int a, int b, int c) {
  // When a equals b nothing can lie strictly between them, so the answer is false.
  if (a >= b) return b < c && c < a;
  return c <= a || c >= b;
}
