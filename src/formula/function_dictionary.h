// The function dictionary: the one constant table of every name a formula
// may use (library functions, price and data words, operators and
// punctuation) with its function id, family, call form and argument spec.
// The compiler resolves names and checks argument counts through it, the
// interpreter dispatches calls by function id, and the store refuses new
// formula names that collide with it.
//
// Thread-safety: the table is built once on first use (thread-safe) and is
// read-only afterwards.
#pragma once

#include "formula/function_library.h"

#include <cstdint>

// Kind of the operator and punctuation entries.
constexpr int32_t kFunctionKindOperator = 100;

// Mark bits (low byte of `flags`).
constexpr int kFunctionMarkOperator = 2;
constexpr int kFunctionMarkTrading = 3;
constexpr int kFunctionMarkFuture = 4;

// Call forms (second byte of `flags`) that are not "argument count + 3".
constexpr int kCallFormOperator = 1;
constexpr int kCallFormStop = 10;  // TESTSKIP: the method may end the formula
constexpr int kCallFormLazy = 11;  // IFC: evaluated by the interpreter itself

// Argument classes of the argument spec and of compiled values.
constexpr char kClassSeries = '6';
constexpr char kClassScalar = '2';

// Function ids the compiler and interpreter treat specially.
constexpr int32_t kFunctionIdIfc = 1142;
constexpr int32_t kFunctionIdFinance = 1240;
constexpr int32_t kFunctionIdDynainfo = 1243;

struct FunctionEntry {
    int32_t kind;       // family 1-18, or 100 for operators and punctuation
    int32_t group;      // kind + 5, or -1 for kind 100
    int32_t flags;      // low byte mark bits, second byte call form
    int32_t id;         // aliases share one id
    char name[16];      // upper case, matched ignoring ASCII case
    const char* title;  // GBK
    // [0] argument count, [1] result class, [2..] argument classes; the
    // untyped entries (IF, MAX, NOT, the operators, ...) hold the count only.
    uint8_t argSpec[8];
    // The library function that computes the entry (function_library.h);
    // null for punctuation, for IFC (the interpreter's own) and for
    // functions not built yet.
    CalcFunction implementation;
    uint32_t implementationFlags;  // kCalcWritesEveryBar, ...
    const char* help;              // GBK, lines separated by CR LF
    int64_t explanationPattern;    // 0-66, 0 = none

    int mark() const { return flags & 0xFF; }
    int callForm() const { return (flags >> 8) & 0xFF; }
    int argCount() const { return argSpec[0]; }
    char resultClass() const { return static_cast<char>(argSpec[1]); }
    bool isOperator() const { return kind == kFunctionKindOperator; }
};

// 427.
int GetFunctionCount();
// Entry by table index 0..426; null outside.
const FunctionEntry* GetFunctionEntry(int index);
// Table index of the first entry whose name equals the text ignoring ASCII
// case; with skipOperators the kind-100 entries are not considered. -1 when
// none (also for a null text).
int FindFunctionIndex(const char* name, bool skipOperators);
const FunctionEntry* FindFunctionByName(const char* name, bool skipOperators);
// First entry with that id in table order; null when none.
const FunctionEntry* FindFunctionById(int32_t id);
int FindFunctionIndexById(int32_t id);
