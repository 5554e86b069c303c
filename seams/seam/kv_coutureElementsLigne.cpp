// The line elements' geometry that placing and reading a seam call: the
// length of a batten or slide and the shape of a cut-away. For now they
// leave the seam as it is.
#include "seams/seam/kv_couture.h"

void t_couture::MAJLongueurLatte() {}

void t_couture::GetPositionPtCutAway(float& /*p_bc*/, float& /*p_dc*/, int& /*p_paramPositionnementPtIntermediaire*/) {}

void placerCutAway(t_couture& /*p_couture*/, int /*p_paramPositionnementPtIntermediaire*/, int /*p_modeDefinition*/,
                   float /*p_AB*/, float /*p_BC*/, float /*p_AD*/, float /*p_DC*/, t_TypeCouture /*p_type*/,
                   int /*p_modeTracage*/) {}
