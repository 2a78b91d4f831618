// The table of hard-coded indicators: formulas computed by a routine of the
// engine instead of from their text. A formula record takes this route when
// it has no text or carries the hard-coded flag 0x8; its routine is the
// first entry whose name equals the record's name exactly and whose list
// equals the list the formula runs in (0 or 1).
//
// A routine works on the calculation context: it reads the bars, the
// parameters in ctx.builtinParams (the record's values for the period,
// already checked against their limits) and writes series 0 of its lines,
// taken with ctx.BuiltinLine(k) (line 0 first; untouched lines come back
// without value). A line written whole (a drawing) carries its own trailer,
// and its caller gets as many series as that trailer counts. The routines
// are in builtin/.
//
// Thread-safety: the table is constant.
#pragma once

#include <cstdint>

class CCalcContext;

using BuiltinRoutine = void (*)(CCalcContext& ctx);

struct BuiltinIndicatorEntry {
    char name[16];
    BuiltinRoutine routine;
    uint8_t list;
};

// 22.
int GetBuiltinIndicatorCount();
const BuiltinIndicatorEntry* GetBuiltinIndicator(int index);
// The entry for a formula name and list; null when none.
const BuiltinIndicatorEntry* FindBuiltinIndicator(const char* name, int list);
