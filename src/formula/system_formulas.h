// The system formulas built into the program: 105 records in fifteen groups
// (groups 0 and 9 empty), kept as program data for the life of the process.
// The compiler writes into them (compiled form, output lines, flags), so the
// records are mutable; their texts are never freed.
#pragma once

#include "formula/indexinfo.h"

constexpr int kSystemFormulaCount = 105;

// The names of the formula groups 0-15 as indicator lists show them (GBK).
const char* GetFormulaGroupName(int group);

// Number of system formulas of group 0-14 (0 for other groups).
int GetSystemGroupCount(int group);
// The records of a group, in table order (null for an empty or unknown
// group). Built on first use.
tag_INDEXINFO* GetSystemGroupRecords(int group);
