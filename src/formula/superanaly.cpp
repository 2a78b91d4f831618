/*
 * Compiles the text of a formula record into rows hung on that record, or leaves an error message
 * with its position in the text. Compile checks the record, runs Scan over a working copy, then
 * copies the rows out of the object's own buffer. CompileStatement prepares one statement: it
 * strips drawing attributes off the back, gives words their kinds and adds a name where none is
 * written, then parses. CheckReference follows references to other formulas and shares one compile
 * stack with nested compilers to find cycles. Failing steps return 0, which the Fail functions
 * hand back so that callers can report and leave in one statement.
 */
#include "formula/superanaly.h"

#include "formula/compile_state.h"
#include "formula/formula_lists.h"
#include "formula/function_dictionary.h"
#include "formula/gbk_text.h"
#include "formula/keyword_classifier.h"
#include "vezeveza/check.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Compile searches the text for these as plain substrings, so a longer word that contains one also
// turns literal substitution on.
const char* const kLiteralFunctions[] = {"DRAWTEXT",    "HORCALC", "BLOCKSETNUM",    "INSORT",  "NAMELIKE", "CODELIKE",
                                         "NAMEINCLUDE", "INBLOCK", "INSUM",          "STR2CON", "STRCAT",   "STRSPACE",
                                         "FINDSTR",     "STRCMP",  "CALCSTOCKINDEX", "DRAWBMP", "DRAWGBK"};

struct NamedValue {
    const char* name;
    int value;
};

const NamedValue kSignalWords[] = {{"ENTERLONG", 0}, {"EXITLONG", 1}, {"ENTERSHORT", 2}, {"EXITSHORT", 3}};

// MIN5 has the value 0, so a lookup has to mark a miss with -1. The values do not follow the
// length of the period.
const NamedValue kPeriodWords[] = {{"MIN1", 7}, {"MIN5", 0}, {"MIN15", 1}, {"MIN30", 2},   {"MIN60", 3},
                                   {"DAY", 4},  {"WEEK", 5}, {"MONTH", 6}, {"SEASON", 10}, {"YEAR", 11}};

struct ColorWord {
    const char* name;
    int palette;
    uint32_t color;
};

// Colour K-line formulas store the palette number in nLineType, while the other types store the
// colour in nColor. Red is the low byte of a colour: COLORRED is 0x0000FF and COLORBLUE is
// 0xFF0000.
const ColorWord kColorWords[] = {
    {"COLORBLACK", 4, 0x000000},  {"COLORBLUE", 1, 0xFF0000},       {"COLORGREEN", 2, 0x00FF00},
    {"COLORCYAN", 3, 0xFFFF00},   {"COLORRED", 0, 0x0000FF},        {"COLORMAGENTA", 5, 0xFF00FF},
    {"COLORBROWN", 6, 0x008080},  {"COLORLIGRAY", 7, 0xC0C0C0},     {"COLORGRAY", 8, 0x808080},
    {"COLORLIBLUE", 9, 0xC0C000}, {"COLORLIGREEN", 10, 0x40C040},   {"COLORLICYAN", 11, 0x808000},
    {"COLORLIRED", 12, 0x8080FF}, {"COLORLIMAGENTA", 13, 0x8000FF}, {"COLORYELLOW", 14, 0x00FFFF},
    {"COLORWHITE", 15, 0xFFFFFF}};

const NamedValue kLineStyleWords[] = {{"VOLSTICK", 1},  {"STICK", 4},     {"COLORSTICK", 2},
                                      {"LINESTICK", 5}, {"CIRCLEDOT", 6}, {"CROSSDOT", 7},
                                      {"POINTDOT", 8},  {"DOTLINE", 9},   {"NODRAW", 255}};

// Indexed by the record's nSet, so the order of the entries matters and an index must be below 5.
const char* const kTypeTitles[] = {"%s (指标画线公式) ", "%s (条件选股公式) ", "%s (专家系统公式) ",
                                   "%s (五彩K线公式) ", "%s (自定义函数) "};

bool IsAsciiDigits(const char* text) {
    if (!*text) return false;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
    }
    return true;
}

// Operators are words of kind 1. The ids of the single-character ones tested here are their ASCII
// codes, such as 58 for the colon and 44 for the comma; 108 is the operator that defines a
// variable without making it an output.
bool IsOperatorWord(const FormulaWord& w, int32_t id) { return w.kind == 1 && w.id == id; }

}  // namespace

SuperAnaly& TheCompiler() {
    static SuperAnaly* compiler = new SuperAnaly();
    return *compiler;
}

// Formats the message and stores the error span in offsets of the record's text. Callers pass
// offsets in text_, whose length can change when literals are substituted. With empty origin
// tables the offsets are stored as they come.
int SuperAnaly::FailV(int start, int length, const char* format, va_list ap) {
    vsnprintf(detail, sizeof detail, format, ap);
    errorFlag = 1;
    // Offsets in the working copy back to the record's text.
    const int size = static_cast<int>(originFrom_.size());
    if (size > 0 && start >= 0) {
        int end = start + std::max(length, 0);
        // Takes the origin of the first character and the end of the origin of the last one. If
        // originFrom_[3] is 3 and originTo_[4] is 9, a span at 3 of length 2 becomes length 6.
        // Positions past the end count on from the last origin: with size 10 and originTo_[9] =
        // 14, start 12 maps to 16.
        int from = start < size ? originFrom_[start] : originTo_[size - 1] + (start - size);
        int to = end == start ? from : end <= size ? originTo_[end - 1] : originTo_[size - 1] + (end - size);
        start = from;
        length = to - from;
    }
    errorStart = start;
    errorLength = length;
    return 0;
}

void SuperAnaly::StatementSpan(int* start, int* length) const {
    // The statement as far as it has been read, without the blanks and line
    // breaks in front of it.
    int from = statementStart_;
    // statementEnd_ may lie beyond the text. While text_ is still empty, as in the first checks of
    // Compile, the span comes out as 0, 0.
    int end = std::min<int>(statementEnd_, static_cast<int>(text_.size()));
    while (from < end && std::strchr(" \t\r\n", text_[from])) ++from;
    *start = from;
    *length = std::max(end - from, 0);
}

int SuperAnaly::Fail(const char* format, ...) {
    int start, length;
    StatementSpan(&start, &length);
    va_list ap;
    va_start(ap, format);
    FailV(start, length, format, ap);
    va_end(ap);
    return 0;
}

int SuperAnaly::FailAt(int start, int length, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    FailV(start, length, format, ap);
    va_end(ap);
    return 0;
}

// An index outside the current words gives an empty span at the start of the statement instead of
// reading past the array.
int SuperAnaly::FailAtWord(int word, const char* format, ...) {
    int start = statementStart_;
    int length = 0;
    if (word >= 0 && word < wordCount) {
        start = words[word].start;
        length = words[word].length;
    }
    va_list ap;
    va_start(ap, format);
    FailV(start, length, format, ap);
    va_end(ap);
    return 0;
}

// Prefers the span in text_ over the copy in the word. A word that was not written in the source,
// such as a generated KIVSTEP name, has length 0 and falls back to its own text.
std::string SuperAnaly::WordText(const FormulaWord& w) const {
    if (w.start >= 0 && w.length > 0 && w.start + w.length <= static_cast<int>(text_.size())) {
        return text_.substr(w.start, w.length);
    }
    return w.text;
}

std::string SuperAnaly::WordText(int word) const {
    if (word < 0 || word >= wordCount) return std::string();
    return WordText(words[word]);
}

// Setting the counts to 0 is what empties the statement; the old entries stay in words until they
// are overwritten.
void SuperAnaly::ClearStatement() {
    wordCount = 0;
    argCount = 0;
    groupParses = 0;
    sentence[0] = 0;
    detail[0] = 0;
    openQuote_ = -1;
    definedInStatement_ = false;
}

// Drops what the previous formula left in the object. identity_ keeps its old value, so it has a
// meaning only while pushed_ is true.
void SuperAnaly::Reset() {
    errorFlag = 0;
    errorStart = 0;
    errorLength = 0;
    rowCount = 0;
    variableCount = 0;
    ClearStatement();
    std::memset(args, 0, sizeof args);
    title[0] = 0;
    record = nullptr;
    text_.clear();
    originFrom_.clear();
    originTo_.clear();
    pending_.clear();
    pendingStart_ = -1;
    pendingKind_ = 0;
    pendingRef_ = -1;
    pendingPrefix_.clear();
    statementStart_ = 0;
    statementEnd_ = 0;
    pushed_ = false;
}

void SuperAnaly::ReleaseCompiled(tag_INDEXINFO* r) {
    if (!r) return;
    CompiledFormula::Free(r->pCompiled);
    // The pointer is nulled so that a second release, or the free in a later Compile, does not
    // free the block twice.
    r->pCompiled = nullptr;
}

bool SuperAnaly::IsFunctionName(const char* text) { return FindFunctionIndex(text, false) >= 0; }

// Returns 1 with rows on the record, or 0 with the error fields set. The do block runs once: a
// break from it leads to the failure path below, which undoes what was begun. A null record
// returns before Reset and leaves the object untouched.
int SuperAnaly::Compile(tag_INDEXINFO* r) {
    if (!r) return 0;
    Reset();
    record = r;
    // nLineNum counts the outputs defined so far and is the index of the next entry in aLine, so
    // it has to start at 0 before Scan.
    r->nLineNum = 0;
    SharedCompileState& state = SharedCompileState::Instance();
    CFormulaLists& lists = CFormulaLists::Instance();
    int ok = 0;
    do {
        if (!r->acCode[0]) {
            clibSnprintf(title, sizeof title, "%s", GbkText("您忘记写公式名啦"));
            clibSnprintf(sentence, sizeof sentence, ".");
            Fail("%s", GbkText("公式没有名称."));
            break;
        }
        if (!r->lpszDefTxt || !r->lpszDefTxt[0]) {
            Fail("%s", GbkText("无内容可编译!"));
            break;
        }
        // The flags are worked out from the record's text before Scan, because CheckReference
        // later adds the flags of referenced formulas on top.
        if (r->nDelStatus & kFormulaUser) {
            uint32_t flags = r->nDelStatus;
            ApplyKeywordFlags(r->lpszDefTxt, &flags);
            r->nDelStatus = flags;
        }
        for (tag_LineInfo& line : r->aLine) std::memset(line.acLineName, 0, sizeof line.acLineName);
        text_ = r->lpszDefTxt;
        // Keeps nSet inside the five titles. The name buffer is zeroed and takes at most 99 bytes,
        // so it stays terminated even for a longer acCode.
        if (r->nSet < 5) {
            char name[100] = {};
            std::strncpy(name, r->acCode, sizeof name - 1);
            clibSnprintf(title, 255, GbkText(kTypeTitles[r->nSet]), name);
        }
        bool literals = false;
        for (const char* name : kLiteralFunctions) literals = literals || text_.find(name) != std::string::npos;
        if (literals && !SubstituteStringLiterals(text_)) {
            const char* message = GbkText("编译失败,字符串参数有误!");
            clibSnprintf(title, sizeof title, "%s", message);
            clibSnprintf(sentence, sizeof sentence, "%s", message);
            // A quote without its partner is the last one; a text the pool
            // refused is somewhere in the whole. Both are offsets in the
            // record's text already.
            originFrom_.clear();
            originTo_.clear();
            const std::string original = r->lpszDefTxt;
            const size_t quotes = std::count(original.begin(), original.end(), '\'');
            if (quotes % 2) {
                FailAt(static_cast<int>(original.rfind('\'')), 1, "%s", message);
            } else {
                FailAt(0, static_cast<int>(original.size()), "%s", message);
            }
            break;
        }
        const char* empty = GbkText("空");
        // CompileStatement relies on this rule: it does not search the formula list for words made
        // of ASCII digits.
        if (IsAsciiDigits(r->acCode)) {
            clibSnprintf(sentence, sizeof sentence, "%s", empty);
            Fail("%s", GbkText("您新建的公式,名称为数字,不符合命名标准,请重新命名!"));
            break;
        }
        if (!(r->nDelStatus & kFormulaSystem) && IsFunctionName(r->acCode)) {
            clibSnprintf(sentence, sizeof sentence, "%s", empty);
            Fail("%s", GbkText("您新建的公式,名称和系统关键字重名,不符合命名标准,请重新命名!"));
            break;
        }
        bool duplicate = false;
        // The record can find itself in the list, so a match counts as a duplicate only at another
        // index. The search goes on from i + 1 because the first match may be the record itself.
        for (int i = lists.FindNoCase(r->nSet, r->acCode); i >= 0; i = lists.FindNoCase(r->nSet, r->acCode, i + 1)) {
            if (i != r->nIndexNo) duplicate = true;
        }
        if (duplicate) {
            clibSnprintf(sentence, sizeof sentence, "%s", empty);
            Fail("%s", GbkText("您新建的公式，名称与已有的公式名称重名,请重新命名!"));
            break;
        }
        for (tag_LineInfo& line : r->aLine) line.nLineType = 0;
        identity_ = SharedCompileState::Identity(r->nIndexNo, 0);
        // While the identity is on the stack, CheckReference returns 0 for it unless the target is
        // built in, which is how a formula that leads back to itself is refused. The slot is
        // marked uncompiled and its old dependencies are dropped before Scan starts.
        state.compileStack.pushInt(identity_);
        pushed_ = true;
        if (SharedCompileState::Slot* slot = state.SlotOf(identity_)) {
            slot->compiled = 0;
            slot->dependencies.clearOwned();
        }
        if (!Scan()) break;
        // rows belongs to this object and is overwritten by its next compile, so the record gets
        // its own block of exactly rowCount rows. With no rows pCompiled stays null and the output
        // check below decides the result.
        CompiledFormula::Free(r->pCompiled);
        r->pCompiled = nullptr;
        if (rowCount > 0) {
            r->pCompiled = CompiledFormula::Allocate(rowCount);
            if (!r->pCompiled) {
                Fail("%s", GbkText("无内容可编译!"));
                break;
            }
            std::memcpy(r->pCompiled->rows, rows, sizeof(CompiledRow) * rowCount);
        }
        if (!CheckOutputLines()) break;
        ok = 1;
    } while (false);

    if (ok) {
        if (SharedCompileState::Slot* slot = state.SlotOf(identity_)) slot->compiled = 1;
        state.PopIdentity(identity_);
        r->nDelStatus = r->nDelStatus & ~kFormulaCompileFailed;
        text_.clear();
        return 1;
    }
    // Set again here so that a step that returned 0 without a message still counts as an error.
    // The block is released as well, so a failed record never keeps rows from an earlier compile.
    errorFlag = 1;
    r->nDelStatus = r->nDelStatus | kFormulaCompileFailed;
    ReleaseCompiled(r);
    // A failed formula leaves the stack like a compiled one: once its text
    // is fixed, formulas that refer to it compile again.
    if (pushed_) state.PopIdentity(identity_);
    text_.clear();
    return 0;
}

// Runs once the whole text has been read, over the variables of kind 12, which are the outputs. A
// condition formula fails at its second output, and the error marks that output rather than the
// first.
int SuperAnaly::CheckOutputLines() {
    int outputs = 0;
    for (int slot = 0; slot < variableCount; ++slot) {
        const FormulaVariable& v = variables[slot];
        if (v.kind != 12) continue;
        ++outputs;
        if (outputs > kMaxFormulaLines) {
            return FailAt(v.start, v.length, GbkText("对不起，公式%s输出不能超过%d个!"), record->acCode,
                          kMaxFormulaLines);
        }
        if (outputs == 2 && record->nSet == kFormulaTypeCondition) {
            return FailAt(v.start, v.length, GbkText("对不起，条件选股公式%s输出不能超过1个!"), record->acCode);
        }
        for (int p = 0; p < record->nParaNum && p < kMaxFormulaParams; ++p) {
            if (strcasecmp(v.name, record->aPara[p].acParaName) == 0) {
                return FailAt(v.start, v.length, GbkText("输出线名称%s与参数名称重名"), v.name);
            }
        }
    }
    if (outputs == 0) {
        return FailAt(0, static_cast<int>(text_.size()), GbkText("对不起，公式%s最少有1个输出!"), record->acCode);
    }
    return 1;
}

// Searches from the newest slot to the oldest, ignoring case. With 5 variables and skipNewest 1
// the search starts at slot 3, which hides the variable the current statement has just defined.
int SuperAnaly::FindVariable(const char* name, int skipNewest) const {
    for (int slot = variableCount - 1 - skipNewest; slot >= 0; --slot) {
        if (strcasecmp(variables[slot].name, name) == 0) return slot;
    }
    return -1;
}

void SuperAnaly::RemoveWord(int index) {
    if (index < 0 || index >= wordCount) return;
    std::memmove(&words[index], &words[index + 1], sizeof(FormulaWord) * (wordCount - index - 1));
    --wordCount;
}

// Words from index on move up by one, and an index equal to wordCount appends. The word passed in
// must not be an element of words, because the move would change it before it is copied.
bool SuperAnaly::InsertWord(int index, const FormulaWord& word) {
    if (wordCount >= kWordStore || index < 0 || index > wordCount) {
        Fail(GbkText("每句最大单词数不得超过 %d 个"), kMaxWords);
        return false;
    }
    std::memmove(&words[index + 1], &words[index], sizeof(FormulaWord) * (wordCount - index));
    words[index] = word;
    ++wordCount;
    return true;
}

// Takes one attribute word off the end of the statement. Returns 0 on an
// error, 1 otherwise; *removed tells whether a word was taken.
int SuperAnaly::RemoveAttributeWord(bool* removed) {
    *removed = false;
    // The entry of the next output: DefineName advances nLineNum later, so the attributes are
    // stored before the name. The caller makes sure that there is a word left and that the index
    // is inside aLine.
    tag_LineInfo& line = record->aLine[record->nLineNum];
    const FormulaWord& last = words[wordCount - 1];
    const char* text = last.text;
    for (const ColorWord& c : kColorWords) {
        if (strcasecmp(text, c.name) != 0) continue;
        if (wordCount < 2) {
            return FailAtWord(wordCount - 1, "%s",
                              GbkText("您把颜色指定符号放错位置了!\r\n如\"; COLORRED\" , 就错放在\";\"之外了. "
                                      "那样意味着新的一句开始了!"));
        }
        if (record->nSet == kFormulaTypeColorKLine) {
            // Attributes are read from the back and stored only while the field still has its
            // default, so of two colours in an indicator formula the one written last wins. In
            // CLOSE,COLORRED,COLORBLUE the line gets 0xFF0000, and COLORRED is removed without
            // effect.
            if (line.nLineType == 0) line.nLineType = c.palette;
        } else if (line.nColor == 0xFFFFFFFFu) {
            line.nColor = c.color;
        }
        *removed = true;
        return 1;
    }
    for (const NamedValue& s : kLineStyleWords) {
        if (strcasecmp(text, s.name) != 0) continue;
        if (record->nSet != kFormulaTypeIndicator) {
            return FailAtWord(wordCount - 1, "%s", GbkText("不是指标画线公式，不能指定画线类型!"));
        }
        if (wordCount < 2) {
            return FailAtWord(wordCount - 1, "%s",
                              GbkText("您把画线类型指定符号放错位置了!\r\n如\"; VOLSTICK\" , 就错放在\";\"之外了. "
                                      "那样意味着新的一句开始了!"));
        }
        if (line.nLineType == 0) line.nLineType = s.value;
        *removed = true;
        return 1;
    }
    std::string upper(text);
    for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    // Eleven characters are COLOR and six hex digits: COLORFF8000 becomes 0X00FF8000 and is read
    // as 0xFF8000. In COLOR12G456 strtoul stops at the G, and the character left over makes it an
    // error.
    if (upper != "COLORSTICK" && upper.size() == 11 && upper.find("COLOR") != std::string::npos) {
        std::string hex = upper;
        hex.replace(hex.find("COLOR"), 5, "0X00");
        char* end = nullptr;
        unsigned long value = std::strtoul(hex.c_str(), &end, 16);
        if (!end || *end) {
            return FailAtWord(wordCount - 1, "%s", GbkText("自定义颜色错误!COLOR后应为十六进制数或已定义色彩!"));
        }
        if (line.nColor == 0xFFFFFFFFu) line.nColor = static_cast<uint32_t>(value);
        *removed = true;
        return 1;
    }
    bool thick = upper.find("LINETHICK") != std::string::npos;
    bool above = upper.find("DRAWABOVE") != std::string::npos || upper.find("NOFRAME") != std::string::npos;
    if (thick) {
        std::string rest = upper;
        rest.erase(rest.find("LINETHICK"), 9);
        // LINETHICK3 leaves "3". With nothing after the word atoi gives 0, which is accepted as a
        // width.
        int width = std::atoi(rest.c_str());
        if (width < 0 || width > 9) return FailAtWord(wordCount - 1, "%s", GbkText("线形宽度定义错误!"));
        if (line.nLineWidth == 1) line.nLineWidth = width;
    }
    // DRAWABOVE and NOFRAME share the width field with LINETHICK and are stored as 9, if no width
    // was set before.
    if (above && line.nLineWidth == 1) line.nLineWidth = 9;
    *removed = thick || above;
    return 1;
}

int SuperAnaly::ParseAttributes() {
    int lines = record->nLineNum;
    if (lines > kMaxFormulaLines) {
        return Fail(GbkText("对不起，公式%s输出不能超过%d个!"), record->acCode, kMaxFormulaLines);
    }
    // The table is full, so there is no entry to write attributes to. This is not yet an error,
    // because the statement may define a variable that is not an output; a further output is
    // refused where it is defined.
    if (lines == kMaxFormulaLines) return 1;
    tag_LineInfo& line = record->aLine[lines];
    // These defaults also mean "not set yet" to RemoveAttributeWord. A statement without an output
    // does not advance nLineNum, so the next statement clears and reuses the same entry.
    line.nLineType = 0;
    line.nColor = 0xFFFFFFFFu;
    line.nLineWidth = 1;
    auto dropCommas = [this]() {
        while (wordCount > 0 && IsOperatorWord(words[wordCount - 1], 44)) --wordCount;
    };
    dropCommas();
    // At most four attribute words are taken; a fifth stays in the statement as an ordinary word.
    for (int pass = 0; pass < 4 && wordCount > 0; ++pass) {
        bool removed = false;
        if (!RemoveAttributeWord(&removed)) return 0;
        if (!removed) break;
        --wordCount;
        dropCommas();
        // Reached when nothing but attributes and commas was written. For ", COLORRED" two words
        // pass the position check for colours, then the colour and the comma go and no word is
        // left.
        if (wordCount == 0) return Fail("%s", GbkText("至少要有一个公式表达式!"));
    }
    return 1;
}

// e is the index of the defining operator, and the name is the word before it. The name has to be
// the first word, so a second definition in one statement fails. Variable and line tables are
// written after the checks have passed, so a refused name leaves no slot behind.
int SuperAnaly::DefineName(int e, bool output) {
    if (e == 0) return FailAtWord(0, "%s", GbkText(output ? "输出变量名不能为空!" : "变量名不能为空!"));
    FormulaWord& name = words[e - 1];
    if (FindVariable(name.text, 0) >= 0) {
        return FailAtWord(e - 1, GbkText(output ? "输出变量 %s 定义重复!" : "变量 %s 定义重复!"), name.text);
    }
    if (e >= 2) return FailAtWord(e - 1, GbkText("在变量 %s 前又错误的定义一次变量!"), name.text);
    if (IsFunctionName(name.text)) {
        return FailAtWord(e - 1, GbkText(output ? "输出变量 %s 与函数名重复!" : "变量 %s 与函数名重复!"), name.text);
    }
    if (output && record->nSet == kFormulaTypeExpert) {
        // ENTERLONG has the value 0, so -1 marks a name that is none of the four signals.
        int signal = -1;
        for (const NamedValue& s : kSignalWords) {
            if (strcasecmp(name.text, s.name) == 0) signal = s.value;
        }
        if (signal < 0) {
            return FailAtWord(e - 1, "%s",
                              GbkText("专家系统输出变量必须以下之一是:\r\n ENTERLONG(多头买入)、EXITLONG(多头卖出)；"
                                      "\r\n ENTERSHORT(空头卖出)、EXITSHORT(空头买入)!"));
        }
        name.signal = static_cast<uint8_t>(signal);
    }
    if (name.text[0] >= '0' && name.text[0] <= '9') {
        return FailAtWord(e - 1, GbkText("变量 %s 不能以数字开头!"), name.text);
    }
    if (output && record->nLineNum >= kMaxFormulaLines) {
        return FailAtWord(e - 1, GbkText("对不起，公式%s输出不能超过%d个!"), record->acCode, kMaxFormulaLines);
    }
    if (variableCount >= kMaxCompiledRows) {
        return Fail(GbkText("最多不能超过 %d 行语句!"), kMaxCompiledRows);
    }
    int slot = variableCount++;
    FormulaVariable& v = variables[slot];
    std::memcpy(v.name, name.text, sizeof v.name);
    v.kind = output ? 12 : 2;
    v.valueClass = 0;
    v.start = name.start;
    v.length = name.length;
    // The word now carries the variable's kind and slot, which ties it to the entry just filled.
    name.kind = v.kind;
    name.id = slot;
    if (output) {
        tag_LineInfo& line = record->aLine[record->nLineNum];
        std::memcpy(line.acLineName, name.text, sizeof line.acLineName);
        // Closes the line entry that ParseAttributes filled for this statement; the next output
        // gets the following one.
        record->nLineNum = static_cast<uint8_t>(record->nLineNum + 1);
    }
    return 1;
}

// Attributes go first, so that they are not taken for names in the loop. The loop then tries
// function, variable, number, parameter and formula in that order, and a name that fits several
// gets its kind by this order, except that a parameter replaces a number.
int SuperAnaly::CompileStatement() {
    if (!ParseAttributes()) return 0;
    bool defined = false;
    CFormulaLists& lists = CFormulaLists::Instance();
    for (int e = 0; e < wordCount; ++e) {
        FormulaWord& w = words[e];
        if (IsOperatorWord(w, 58) || IsOperatorWord(w, 108)) {
            if (!DefineName(e, w.id == 58)) return 0;
            defined = true;
            definedInStatement_ = true;
            continue;
        }
        if (IsOperatorWord(w, 35) && std::strcmp(w.text, "#") == 0) {
            if (e == 0) {
                return FailAtWord(0, "%s", GbkText("必须在OPEN HIGH LOW CLOSE VOL AMOUNT VOLINSTK等后指定周期!"));
            }
            int period = -1;
            if (e + 1 < wordCount) {
                for (const NamedValue& p : kPeriodWords) {
                    if (std::strcmp(words[e + 1].text, p.name) == 0) period = p.value;
                }
            }
            if (period < 0) {
                words[e - 1].period = kNoPeriod;
                return FailAtWord(
                    e + 1 < wordCount ? e + 1 : e, "%s",
                    GbkText("#后应为周期MIN1、MIN5、MIN15、MIN30、MIN60、DAY、WEEK、MONTH、SEASON或YEAR!"));
            }
            // The period goes to the word before the #, and both the # and the period word are
            // removed, the later one first so that e stays valid. In CLOSE#WEEK, CLOSE gets 5; e
            // steps back to 0 and the loop continues with the word that moved into place 1.
            words[e - 1].period = static_cast<uint8_t>(period);
            RemoveWord(e + 1);
            RemoveWord(e);
            --e;
            continue;
        }
        if (w.kind != 0) continue;
        const char* lookup = w.text;
        // Only the lookup text changes; the word keeps the text that was written.
        if (strcasecmp(lookup, "FINANCE") == 0) lookup = "FINANCE(7)";
        else if (strcasecmp(lookup, "DYNAINFO") == 0) lookup = "DYNAINFO(7)";
        if (const FunctionEntry* entry = FindFunctionByName(lookup, true)) {
            w.kind = 4;
            w.id = entry->id;
            continue;
        }
        bool afterQuote = e > 0 && IsOperatorWord(words[e - 1], 34);
        bool beforeBracket = e + 1 < wordCount && IsOperatorWord(words[e + 1], 40);
        if (!afterQuote && !beforeBracket) {
            // The variable defined in this statement is already in the newest slot and is skipped,
            // so a statement cannot read its own result: in A:A+1 the second A does not resolve to
            // the new variable.
            int slot = FindVariable(w.text, definedInStatement_ ? 1 : 0);
            if (slot >= 0) {
                w.kind = 14;
                w.id = slot;
                w.valueClass = variables[slot].valueClass;
                continue;
            }
        }
        // Bytes from 0x80 up pass as well as digits, so this kind is provisional. There is no
        // continue here: a parameter of that name still replaces it, and a word with such bytes
        // still reaches the formula search.
        bool number = w.text[0] != 0;
        for (const char* p = w.text; *p; ++p) {
            auto c = static_cast<unsigned char>(*p);
            if (!(c >= '0' && c <= '9') && c < 0x80) number = false;
        }
        if (number) {
            w.kind = 3;
            w.id = kNumberId;
            w.valueClass = kValueScalar2;
        }
        bool parameter = false;
        for (int p = 0; p < record->nParaNum && p < kMaxFormulaParams; ++p) {
            if (strcasecmp(w.text, record->aPara[p].acParaName) == 0) {
                w.kind = 13;
                w.id = p;
                w.valueClass = kValueScalar;
                parameter = true;
                break;
            }
        }
        if (parameter) continue;
        // This word is about to be defined, so it must not be taken as a reference to a formula of
        // the same name. DefineName gives it its kind when the loop reaches the operator.
        bool beforeDefinition =
            e + 1 < wordCount && (IsOperatorWord(words[e + 1], 58) || IsOperatorWord(words[e + 1], 108));
        // No formula is named with ASCII digits alone, so plain numbers need
        // no search of the list.
        if (beforeDefinition || IsAsciiDigits(w.text)) continue;
        for (int m = lists.FindNoCase(0, w.text); m >= 0; m = lists.FindNoCase(0, w.text, m + 1)) {
            if (!ReferenceFormula(w, m)) return 0;
        }
    }
    // A statement without a name becomes an output with a generated one. Expert formulas are
    // refused here because their outputs must carry one of the signal names.
    if (!defined) {
        if (record->nSet == kFormulaTypeExpert) {
            return Fail("%s", GbkText("顺便提醒您 : 专家系统公式不能忽略变量名. \r\n因为 \"CLOSE\" 等价于 "
                                      "\"KIVSTEPXX:CLOSE\" , 而KIVSTEPXX不是指定的输出名!"));
        }
        if (record->nLineNum >= kMaxFormulaLines) {
            return Fail(GbkText("对不起，公式%s输出不能超过%d个!"), record->acCode, kMaxFormulaLines);
        }
        if (variableCount >= kMaxCompiledRows) {
            return Fail(GbkText("最多不能超过 %d 行语句!"), kMaxCompiledRows);
        }
        record->nLineNum = static_cast<uint8_t>(record->nLineNum + 1);
        SharedCompileState& state = SharedCompileState::Instance();
        // The counter is shared between formulas, so generated numbers run on from one to the next
        // and start over when they leave the range.
        if (state.stepCounter < SharedCompileState::kFirstStep || state.stepCounter > SharedCompileState::kLastStep) {
            state.stepCounter = SharedCompileState::kFirstStep;
        }
        int slot = variableCount++;
        FormulaVariable& v = variables[slot];
        std::memset(v.name, 0, sizeof v.name);
        clibSnprintf(v.name, sizeof v.name, "KIVSTEP%d", state.stepCounter++);
        v.kind = 12;
        v.valueClass = 0;
        StatementSpan(&v.start, &v.length);
        // The copy keeps the start of the first word, while length 0 marks it as not written in
        // the source. The colon goes in first and the name before it, so CLOSE becomes KIVSTEPn :
        // CLOSE.
        FormulaWord nameWord = words[0];
        static_assert(sizeof nameWord.text == sizeof v.name);
        std::memcpy(nameWord.text, v.name, sizeof nameWord.text);
        nameWord.kind = 12;
        nameWord.id = slot;
        nameWord.valueClass = 0;
        nameWord.period = kNoPeriod;
        nameWord.outputNo = 0;
        nameWord.signal = 0;
        nameWord.length = 0;
        FormulaWord colon = nameWord;
        std::memset(colon.text, 0, sizeof colon.text);
        colon.text[0] = ':';
        colon.kind = 1;
        colon.id = 58;
        if (!InsertWord(0, colon) || !InsertWord(0, nameWord)) return 0;
    }
    RewriteUnary();
    return ParseStatement();
}

// Returns 1 when the formula and what it depends on can be used, and 0 when it is missing, fails
// to compile or leads back to a formula on the stack. If A refers to B and B to A, then compiling
// A checks B, whose dependency A is found on the stack.
int SuperAnaly::CheckReference(int32_t identity) {
    SharedCompileState& state = SharedCompileState::Instance();
    tag_INDEXINFO* target =
        CFormulaLists::Instance().At(SharedCompileState::ListOf(identity), SharedCompileState::IndexOf(identity));
    if (!target) return 0;
    if (target->nDelStatus & kFormulaBuiltin) return 1;
    if (state.OnStack(identity)) return 0;
    SharedCompileState::Slot* slot = state.SlotOf(identity);
    int result = 1;
    bool walk = slot && slot->compiled;
    if (!walk) {
        if (target->nDelStatus & kFormulaCompiledOnly) {
            if (!target->pCompiled) return 1;
            if (slot) {
                slot->dependencies.clearOwned();
                const CompiledFormula* block = target->pCompiled;
                for (int i = 0; i < block->rowCount; ++i) {
                    const CompiledRow& row = block->rows[i];
                    if (row.kind >= ROW_FORMULA && row.kind <= ROW_LIST2_FORMULA) {
                        // Rebuilds the dependency from a row: the kind less 6 is the list and the
                        // id less kFormulaRefBase is the index, so kind 7 with id kFormulaRefBase
                        // + 3 is entry 3 of list 1.
                        slot->dependencies.pushInt(
                            SharedCompileState::Identity(row.id - kFormulaRefBase, row.kind - 6));
                    }
                }
                slot->compiled = 1;
            }
            walk = true;
        } else {
            // A separate object is needed because Compile resets its own, which would destroy the
            // statement being read here. It pushes and pops the target's identity itself, so the
            // walk below is skipped.
            auto temporary = std::make_unique<SuperAnaly>();
            result = temporary->Compile(target);
        }
    }
    if (walk && slot) {
        // The identity stays on the stack while its dependencies are checked, so that a path back
        // to it is found. The loop stops at the first failure without returning, which keeps the
        // push and pop paired.
        state.compileStack.pushInt(identity);
        for (int i = 0; i < slot->dependencies.count() && result; ++i) {
            result = CheckReference(slot->dependencies.intAt(i));
        }
        state.compileStack.popInt();
    }
    if (record) {
        // Read after the target was compiled, so its flags are current. Nested calls add to the
        // same record, so flags of indirect references arrive too.
        uint32_t inherited = target->nDelStatus & (kFormulaUsesFuture | kFormulaUsesExternal);
        record->nDelStatus = record->nDelStatus | inherited;
    }
    return result;
}

int SuperAnaly::ResolveOutputName(FormulaWord* word, const char* name, int position) {
    if (!word || word->kind < 6 || word->kind > 8) return 0;
    tag_INDEXINFO* target = CFormulaLists::Instance().At(word->kind - 6, word->id - kFormulaRefBase);
    if (!target) return 0;
    // position is the end of the reference, and the start is found by counting back its length.
    // For kind 6 with code MA and name DIF the length is 2 + 1 + 3 = 6, so position 20 gives start
    // 14. Words of other kinds than 6 to 8 return 0 without a message.
    int length = static_cast<int>(std::strlen(target->acCode) + 1 + std::strlen(name));
    if (word->kind == 7) length += 9;
    if (word->kind == 8) length += 7;
    word->length = length;
    word->start = position - length;
    // An output name the formula does not have is an error, not its first
    // line.
    for (int k = 0; k < target->nLineNum && k < kMaxFormulaLines; ++k) {
        if (strcasecmp(target->aLine[k].acLineName, name) == 0) {
            word->outputNo = static_cast<uint8_t>(k);
            return 1;
        }
    }
    return FailAt(word->start, word->length, GbkText("引用的公式 %s 无此输出线!"), target->acCode);
}
