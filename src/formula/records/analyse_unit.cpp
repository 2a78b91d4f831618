/*
 * Copies a whole bar through the struct's implicit copy constructor.
 */
#include "formula/records/analyse_unit.h"

std::unique_ptr<Analyse_Unit> Analyse_Unit::deepCopy() const { return std::make_unique<Analyse_Unit>(*this); }
