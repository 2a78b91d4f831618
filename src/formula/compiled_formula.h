// The compiled form of a formula: one heap block holding a row count and the
// rows, row 0 first. The compiler writes it and hangs it on the record's
// `pCompiled`; the interpreter copies the rows into its own table and runs
// them in order. Lives in memory only.
//
// Emission order (the interpreter relies on it): within a statement every
// bracketed group is complete when its closing bracket is reached, so groups
// come in the order of their closing brackets (a call's argument rows before
// the call row); then the statement's operator tree follows in post-order;
// «NAME : expr» ends with the `:` row whose operands are the NAME row and the
// value row of expr. An IFC call is preceded by a marker row (function 1142,
// no operands) whose first four operand bytes receive the index of the IFC
// call row. Statements follow in text order.
#pragma once

#include <cstdint>

enum CompiledRowKind : int16_t {
    ROW_OPERATOR = 1,  // id: operator id; operands[0] left, [1] right
    ROW_ASSIGN = 2,    // id: variable slot
    ROW_NUMBER = 3,    // id 700; constant
    ROW_FUNCTION = 4,  // id: function id; operands: the argument rows
    ROW_FORMULA = 6,   // id: 30000 + list-0 index; operands: parameter rows
    ROW_LIST1_FORMULA = 7,
    ROW_LIST2_FORMULA = 8,
    ROW_SECURITY = 11,  // id 701; text
    ROW_OUTPUT = 12,    // id: variable slot
    ROW_PARAM = 13,     // id: parameter number (0-based)
    ROW_VARIABLE = 14,  // id: variable slot
};

constexpr int32_t kNumberId = 700;
constexpr int32_t kSecurityId = 701;
constexpr int32_t kFormulaRefBase = 30000;
constexpr int32_t kFormulaRefEnd = 50000;
constexpr uint8_t kNoPeriod = 255;
constexpr int kMaxRowOperands = 16;
constexpr int kMaxCompiledRows = 15000;

// Value classes of rows.
constexpr uint8_t kValueScalar2 = '2';
constexpr uint8_t kValueScalar = '3';
constexpr uint8_t kValueSeries = '6';
constexpr uint8_t kValueText = '7';

struct CompiledRow {
    int16_t index;
    int16_t kind;
    uint8_t valueClass;
    int32_t id;
    union {
        int16_t operands[kMaxRowOperands];  // -1 = none
        float constant;                     // ROW_NUMBER
        char text[32];                      // ROW_SECURITY, NUL-terminated
        int32_t callRow;                    // IFC marker: the call row
    };
    uint8_t outputNo;  // ROW_FORMULA: output line of the referenced formula
    uint8_t signal;    // expert-system output: ENTERLONG 0 ... EXITSHORT 3
    uint8_t period;    // #PERIOD code, 255 = the calculation's own period
    float* buffer;     // null here; set by the interpreter in its copy

    // A row as every row starts: operands -1, period 255, the rest 0.
    static CompiledRow Blank();
};

// One allocation: the count, then the rows.
struct CompiledFormula {
    int32_t rowCount;
    CompiledRow rows[1];

    // A block for n rows (uninitialised rows); release with Free. Null when
    // n is outside 1..15000 or memory runs out.
    static CompiledFormula* Allocate(int n);
    // A copy of a block; null for null.
    static CompiledFormula* Clone(const CompiledFormula* block);
    static void Free(CompiledFormula* block);
};
