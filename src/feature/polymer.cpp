/*
 * Defaults construction and destruction out of line, leaving both to CKeyedPartBuffer.
 */
#include "feature/polymer.h"

CPolymer::CPolymer() = default;

CPolymer::~CPolymer() = default;
