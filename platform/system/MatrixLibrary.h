#pragma once
// The maker's matrix library, in process: instead of a named shared-memory
// block handed to an external library, the same contract is a plain call on
// the caller's buffer.

#include <span>

// Inverts in place the matrix held in `valeurs`: nbLignes x nbColonnes
// doubles, row after row (element (i, j) at i * nbColonnes + j).
//
// Returns 0 on success and 1 on failure; on failure `valeurs` is left as it
// was, so a failure never looks like an inverse. Failure means: no rows or
// no columns, a non-square matrix, a non-finite element, a matrix that is
// singular or so ill-conditioned that its inverse would be noise (reciprocal
// condition number in the 1-norm, from the inverse computed, below the
// double epsilon), or an inverse with non-finite elements.
//
// Throws std::invalid_argument when a count is negative or `valeurs` does not
// hold exactly nbLignes x nbColonnes elements (the caller sizes the buffer).
int InvMatDbl(std::span<double> valeurs, int nbLignes, int nbColonnes);

// Solves a x = b for the n x n matrix `a` (row after row) and puts x into
// `b`: an LU decomposition with partial pivoting and one solve, the cost of
// a third of an inverse. Returns 0 on success and 1 on failure, with the
// failures of InvMatDbl, except that the reciprocal condition number in the
// 1-norm is estimated from the decomposition (a few solves) rather than
// taken from an inverse; on failure neither buffer is changed.
//
// Throws std::invalid_argument when n is negative or a buffer does not hold
// n x n (for `a`) or n (for `b`) elements.
int ResoudreMatDbl(std::span<const double> a, std::span<double> b, int n);
