// CExpLain: puts a formula text into words, one sentence per statement:
// «X:MA(CLOSE,5);» reads «输出X:收盘价的5日简单移动平均». It works on the text
// alone with its own character scanner (not the compiler), the function
// dictionary (titles and explanation templates), formula list 0 of the
// store and its own tables of periods, colours and comparison phrases.
// Texts in and out are GBK.
//
// The engine facade owns one (CMainCalcInterface::ExplainFormula).
// Thread-safety: none; main thread only.
#pragma once

#include <cstdint>
#include <string>

struct tag_INDEXINFO;

class CExpLain {
public:
    static constexpr int kMaxLocalNames = 300;

    CExpLain() = default;
    ~CExpLain();
    CExpLain(const CExpLain&) = delete;
    CExpLain& operator=(const CExpLain&) = delete;

    // Allocates the buffers for texts shorter than `capacity` characters
    // (the explanation may take ten times that). False when memory runs
    // out. Destroy frees them.
    bool Init(int capacity);
    void Destroy();

    // The explanation of a whole formula text (statements separated by ';',
    // no line breaks), each statement's sentence followed by CR LF. The
    // text is changed in place: comments `{...}` are removed. Null for a
    // text of `capacity` characters or more, or before Init. The result
    // lives until the next call.
    const char* Explain(char* text);

    // Appends the explanation of one statement (no ';') to `out`.
    void ExplainStatement(const char* text, std::string& out);

    // Describes one word into `out` (when given) and sets lastKind; answers
    // the word's code (the dictionary index for a function, 10000 + list
    // index for a formula, ...). `afterHash`: the word follows '#'.
    int32_t DescribeWord(const char* word, std::string* out, bool afterHash);
    // Looks a word up as a formula of list 0-2: lastKind = list + 2 and its
    // description, or 12 and the word itself when there is none.
    int32_t DescribeListedFormula(int list, const char* word, std::string* out);
    // Row of the comparison-phrase table for two function ids and an
    // operator (-1 as an id matches any); -1 when none.
    static int16_t FindPhrase(int32_t firstId, int32_t secondId, const char* op);

    // State (in the order the engine documents it).
    char* output = nullptr;
    int32_t capacity = 0;
    int16_t lastKind = 0;
    char* statementOut = nullptr;
    char* statement = nullptr;
    char localNames[kMaxLocalNames][16] = {};
    uint8_t localCount = 0;

private:
    struct Walk;

    void ExplainName(Walk& walk, const std::string& name);
    void ExplainCall(Walk& walk, int index);
    void AppendDelimiter(Walk& walk, const std::string& name);
    void AddLocalName(const std::string& name);
    bool IsLocalName(const char* word) const;
    int localTotal_ = 0;
    const tag_INDEXINFO* contextFormula_ = nullptr;
};
