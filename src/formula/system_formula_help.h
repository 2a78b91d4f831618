// The usage notes ("指标使用说明") of the system formulas: what each
// measures and how it is read.
//
// Thread-safety: constant data.
#pragma once

// The note of a system formula by its code (UTF-8, lines separated by
// CR LF); null for a code without one.
const char* SystemFormulaHelp(const char* code);
