/*
 * Compile-time checks that the ratio table keeps 16 names and the equaliser type table keeps 8.
 */
#include "connection/protocol/constants.h"

static_assert(RatioNames.size() == 16);
static_assert(EqTypeNames.size() == 8);
