// SuperAnaly: the formula compiler. It compiles one formula record at a
// time: checks the name, cuts the text into statements and words (the
// scanner), classifies every word of a statement, takes the drawing
// attributes off output statements, parses each statement by operator
// precedence into rows and finally hangs the compiled form on the record.
// It keeps the texts of the last error (title, sentence, detail, position)
// and, with the shared compile state, refuses formulas that call themselves.
//
// One instance serves the whole engine (TheCompiler()); a referenced formula
// that is not compiled yet is compiled on a temporary instance.
// Thread-safety: none; compiles run on the main thread only.
#pragma once

#include "formula/compiled_formula.h"
#include "formula/indexinfo.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FunctionEntry;

// One word of the statement being compiled.
struct FormulaWord {
    // 0 unclassified; 1 operator, 2 variable definition, 3 number, 4
    // function, 6 formula reference (7, 8 with a list prefix), 11 security
    // text, 12 output line, 13 parameter, 14 variable.
    int16_t kind;
    uint8_t valueClass;
    int32_t id;
    uint8_t period;  // 255 = none
    uint8_t outputNo;
    uint8_t signal;
    int32_t statementStart;
    int32_t start;   // offset in the formula text
    int32_t length;  // characters in the formula text
    char text[16];   // at most 15 bytes; operators normalised
};

// A name the formula defines with `:` (kind 12, output line) or `:=` (kind 2),
// with where the definition stands in the text (for error positions).
struct FormulaVariable {
    char name[16];
    int16_t kind;
    uint8_t valueClass;
    int32_t start;
    int32_t length;
};

class SuperAnaly {
public:
    static constexpr int kMaxWords = 800;
    static constexpr int kMaxWordLength = 16;
    static constexpr int kMaxStatementLength = 1300;
    static constexpr int kMaxGroupParses = 40;
    static constexpr int kMaxArgs = 16;
    // Room for the longest statement plus the words that the generated
    // output name and the rewriting of unary minus add.
    static constexpr int kWordStore = 2 * kMaxWords;

    SuperAnaly();
    virtual ~SuperAnaly();
    SuperAnaly(const SuperAnaly&) = delete;
    SuperAnaly& operator=(const SuperAnaly&) = delete;

    // 1 compiled, 0 failed (null record: 0 with no other effect). On success
    // the record holds a new compiled form, its output lines are set and
    // flag 0x40 is clear; on failure flag 0x40 is set, the record has no
    // compiled form and the error texts describe the failure. The record's
    // text is never changed.
    int Compile(tag_INDEXINFO* record);

    // Steps of a compile, usable alone on the current state.
    int CompileStatement();
    int ParseAttributes();
    // 1 when the referenced formula (identity (index << 16) | list) may be
    // used: not being compiled, compiled (now or before), and the same for
    // everything it references.
    int CheckReference(int32_t identity);
    // Sets a formula-reference word's output line from an output name.
    int ResolveOutputName(FormulaWord* word, const char* name, int position);
    // The text equals the name of a dictionary entry, operators included.
    static bool IsFunctionName(const char* text);
    void Reset();
    void ClearStatement();
    // Frees the record's compiled form and sets the pointer to null.
    static void ReleaseCompiled(tag_INDEXINFO* record);

    // Replaces every single-quoted text of the working copy by the decimal
    // handle of that text in the engine's string pool. 1 done, 0 a quote
    // without its partner or the pool refused the text.
    int SubstituteStringLiterals(std::string& text);

    // Expression parser.
    void RewriteUnary();
    int ParseStatement();
    int ParseGroup(int first, int n);
    int EmitWord(int word);
    int CheckArgCount(int word, const FunctionEntry* entry, int n);
    int CheckFormulaArgs(int word, int list, int index, int n);

    // Error state of the last compile. Every failure has a detail text and
    // the offset and length of the text it is about in the formula: a word,
    // a bracket, a statement, or (for the name and whole-formula checks) the
    // start of the text with length 0 or the whole text.
    int32_t errorFlag = 0;
    int32_t errorStart = 0;
    int32_t errorLength = 0;
    char title[256] = {};
    char sentence[kMaxStatementLength] = {};
    char detail[1024] = {};

    // Compile state, readable for tests and the error report.
    int16_t wordCount = 0;
    int16_t rowCount = 0;
    int16_t variableCount = 0;
    int16_t argCount = 0;
    int16_t args[kMaxArgs] = {};
    int16_t groupParses = 0;
    tag_INDEXINFO* record = nullptr;
    FormulaWord* words;          // kMaxWords (+2 for a generated name)
    CompiledRow* rows;           // kMaxCompiledRows
    FormulaVariable* variables;  // kMaxCompiledRows

private:
    struct Tree;
    struct Child;

    int Scan();
    int FinishStatement(int end);
    bool CommitName();
    bool CommitOperator(int opIndex, int start, int length);
    bool AddWord(const FormulaWord& word);
    void RemoveWord(int index);
    bool InsertWord(int index, const FormulaWord& word);
    int ClassifyWord(int& e, bool& defined);
    int DefineName(int e, bool output);
    int CheckOutputLines();
    bool ReferenceFormula(FormulaWord& word, int formulaIndex);
    int FindVariable(const char* name, int skipNewest) const;
    int RemoveAttributeWord(bool* removed);

    int BuildTree(int first, int n, Tree& tree);
    int EmitTree(Tree& tree, int node);
    int EmitChild(Tree& tree, int opWord, const Child& child, int* value);
    // FailAt over the text of words first to first + n - 1.
    int FailAtSpan(int first, int n, const char* format, const char* text);
    int NewRow(CompiledRow** row);

    // Error helpers: format `detail`, set the flag and the error position:
    // the statement being compiled (Fail), the text given (FailAt) or a word
    // (FailAtWord). They return 0.
    int Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int FailAt(int start, int length, const char* format, ...) __attribute__((format(printf, 4, 5)));
    int FailAtWord(int word, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int FailV(int start, int length, const char* format, va_list ap);
    void StatementSpan(int* start, int* length) const;
    // The word as written in the formula text (empty when its position lies
    // outside the text).
    std::string WordText(int word) const;
    std::string WordText(const FormulaWord& word) const;

    std::unique_ptr<Tree> trees_[kMaxGroupParses + 1];
    int treeDepth_ = 0;
    std::unique_ptr<FormulaWord[]> wordStore_;
    std::unique_ptr<CompiledRow[]> rowStore_;
    std::unique_ptr<FormulaVariable[]> variableStore_;

    // Scanner state.
    std::string text_;  // the working copy
    // Offsets in the record's text of each byte of the working copy, from
    // and to (empty: the same offsets); the literal pass changes them.
    std::vector<int> originFrom_;
    std::vector<int> originTo_;
    std::string pending_;  // name characters collected for a word
    int pendingStart_ = -1;
    int pendingKind_ = 0;        // 3 number, 6 reference, 7/8 list prefix
    int pendingRef_ = -1;        // referenced formula (list-0 index)
    int pendingRefStart_ = -1;   // start of the referenced formula's name
    int pendingNameLength_ = 0;  // characters of that name
    std::string pendingPrefix_;  // EXPLORER. / SYSTEM. text
    int statementStart_ = 0;
    int statementEnd_ = 0;  // the scan position, or the statement's end
    int openQuote_ = -1;    // word index of an unmatched double quote
    bool definedInStatement_ = false;
    int32_t identity_ = 0;
    bool pushed_ = false;
};

// The engine's compiler instance.
SuperAnaly& TheCompiler();
