// The formula explainer. A statement is walked character by character:
// names collect until a delimiter, then each name is described by what it
// is (a function with its template filled from its explained arguments, a
// formula, a period, a colour, a local name, ...) and the delimiter is
// appended, translated where the language has words for it (:=, :, <>,
// ||, &&). Texts are GBK; a byte from 0x81 up starts a two-byte character
// that always belongs to a name, so its second byte is never taken for a
// delimiter.
#include "formula/explain.h"

#include "formula/formula_lists.h"
#include "formula/function_dictionary.h"
#include "formula/gbk_text.h"
#include "formula/indexinfo.h"
#include "vezeveza/check.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Turns a formula's text into Chinese sentences, one for each statement. Explain strips comments
// and cuts the text at ';', ExplainStatement gathers names, and ExplainName words each one through
// DescribeWord, whose lastKind decides the branch. A function goes on to ExplainCall, which sends
// its arguments back through ExplainStatement before filling a template; AppendDelimiter words the
// signs between names. Local names found in one statement serve the later ones, so statements must
// be walked in order, and Explain answers null until Init has succeeded.
constexpr int kMaxNameLength = 15;
// Arguments past the ninth are still scanned, so that the closing bracket is found, but they are
// dropped from the explanation.
constexpr int kMaxArgs = 9;
constexpr size_t kArgSlotBytes = 1600;
// Raw bytes kept of one argument, nested calls included. What goes beyond is dropped while the
// scan for the closing bracket goes on.
constexpr size_t kMaxArgPart = 159;
constexpr size_t kMaxPrefixedOutput = 159;
// Counts both brackets, so the number inside may have at most 11 digits.
constexpr int kMaxBracketGroup = 13;

// Word kinds (lastKind) and codes of DescribeWord.
constexpr int16_t kKindFunction = 1;
// Formula, explorer and system must stay 2, 3 and 4: DescribeListedFormula computes the kind as
// list + 2 for lists 0 to 2.
constexpr int16_t kKindFormula = 2;
constexpr int16_t kKindExplorer = 3;
constexpr int16_t kKindSystem = 4;
constexpr int16_t kKindPeriod = 8;
constexpr int16_t kKindColor = 9;
constexpr int16_t kKindFinance = 10;
constexpr int16_t kKindDynaInfo = 11;
constexpr int16_t kKindPlain = 12;
constexpr int32_t kCodePlain = 1000000;

// The terminating NUL counts as a delimiter, which is how the last name of a text gets explained
// without a separate step after the loop.
bool IsDelimiter(char c) {
    static const char kDelimiters[] = "\t#+*-/<>={}[]() :!$\\'.;&|,\n\r\"";
    return c == 0 || std::strchr(kDelimiters, c) != nullptr;
}

bool IsExplainBlank(char c) { return c == ' ' || c == '\t'; }

// The cast matters where char is signed: a byte such as 0xB0 would compare as a negative number
// and no lead byte would be found.
bool IsExplainLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81; }

const char* G(const char* utf8) { return GbkText(utf8); }

struct PeriodWord {
    const char* name;
    const char* text;
};
const PeriodWord kPeriods[] = {{"MIN1", "1分钟"},   {"MIN5", "5分钟"}, {"MIN15", "15分钟"}, {"MIN30", "30分钟"},
                               {"MIN60", "60分钟"}, {"DAY", "日线"},   {"WEEK", "周线"},    {"MONTH", "月线"},
                               {"SEASON", "季线"},  {"YEAR", "年线"}};

struct ColorName {
    const char* word;  // after "COLOR"
    const char* text;
};
// The row number becomes part of the word's code, so reordering the table changes what
// DescribeWord answers: RED in row 4 gives 85004.
const ColorName kColors[] = {
    {"BLACK", "黑色"},   {"BLUE", "蓝色"},          {"GREEN", "绿色"},     {"CYAN", "青色"},
    {"RED", "红色"},     {"MAGENTA", "洋红色"},     {"BROWN", "棕色"},     {"LIGRAY", "淡灰色"},
    {"GRAY", "深灰色"},  {"LIBLUE", "淡蓝色"},      {"LIGREEN", "淡绿色"}, {"LICYAN", "淡青色"},
    {"LIRED", "淡红色"}, {"LIMAGENTA", "淡洋红色"}, {"YELLOW", "黄色"},    {"WHITE", "白色"}};

// Formulas explained by their own name rather than their description.
const char* const kOwnNames[] = {"K", "VOL", "DMI", "KDJ", "RSI",  "PSY", "CCI", "SAR",  "VR",   "PUCU", "CAN",
                                 "P", "OBV", "ASI", "EMV", "WVAD", "WR",  "ROC", "BOLL", "MIKE", "CDP"};

struct Phrase {
    int32_t first;
    int32_t second;
    const char* op;
    const char* text;
};
constexpr int32_t kExplainIdOpen = 1001;
constexpr int32_t kIdClose = 1004;
// Both orders of a comparison have a row, because open > close and close < open say the same
// thing: rows 0 and 3 share one text.
const Phrase kPhrases[] = {{kExplainIdOpen, kIdClose, ">", "收阴线"}, {kIdClose, kExplainIdOpen, ">", "收阳线"},
                           {kExplainIdOpen, kIdClose, "<", "收阳线"}, {kIdClose, kExplainIdOpen, "<", "收阴线"},
                           {kIdClose, kExplainIdOpen, "=", "平盘"},   {kExplainIdOpen, kIdClose, "=", "平盘"},
                           {kIdClose, kExplainIdOpen, "==", "平盘"},  {kExplainIdOpen, kIdClose, "==", "平盘"}};

// Explanation templates by number: {F} the function's title, {1}-{5} the
// explained arguments. Numbers with a second form use it on the condition
// described in FillExplained.
const char* const kTemplates[] = {
    nullptr,
    "{1}的{F}",
    "第{1}个{F}",
    "第{1}组{F}",
    "{1}和{2}的{F}",
    "{1}的{2}{F}",
    "{1}的{2}日{F}",
    "{1}{F}{2}",
    "{1}{F}{2}个周期",
    "最近{2}日{F}{1}",
    "{2}{F}{1}",
    "是否{F}",
    "{F}{2}日中满足{1}的天数",
    "若{1}则将最近{2}周期置为1",
    "以{2}为权重{1}的{F}",
    "{2}日内{1}的{F}",
    "{2}日内{1}距今天数",
    "获利盘为{1}%的{F}",
    "{1}{2}%的{F}",
    "{1}{2}%之字转向的前{3}个{F}",
    "以{1}元价格计算的{F}",
    "步长为{2}极限值为{3}的{1}日{F}",
    "如果{1},返回{2},否则返回{3}",
    "如果{1},返回{3},否则返回{2}",
    "最近{3}日{1}一直大于{2}",
    "最近{2}日{1}{F}",
    "上次{1}距今天数",
    "首次{1}距今天数",
    "{1}累加至{2}的天数",
    "从前{2}日到前{3}日持续{1}",
    "{1}的{2}日[{3}日权重]{F}",
    "位于价格{1}和{2}间的成本",
    "{1}小于{2}保持{3}个交易日后交叉上穿",
    "当满足条件{1}时以{2}位置为顶点画折线连接",
    "当满足条件{1}时,在{2}位置画直线起点，当满足条件{3}时,在{4}位置画直线终点,{5}表示是否延长.",
    "当满足条件{1}时,在{2}和{3}位置之间画柱状线,宽度为{4},{5}不为0则画空心柱.",
    "当满足条件{1}时,在{2}位置画{3}号图标",
    "当满足条件{1}时,在{2}位置书写文字",
    "最近{1}日那部分成本以{2}价格卖出的获利盘比例",
    "{1}日前那部分成本以{2}价格卖出的获利盘比例",
    "{1}日前那部分成本占总成本的比例",
    "{1}位于{2}和{3}之间",
    "{1}的相反数",
    "如果不满足条件{1},公式返回",
    "当前值是近{1}周期的最大值",
    "当前值是近{1}周期的最小值",
    "{1}对应的{F}",
    "对{1}(进行){F}",
    "{1}关于{2}的{F}",
    "{1}和{2}{3}周期的{F}",
    "{1}相对于{2}{3}周期的{F}",
    "{1}在{2}日前的{3}天内第{4}个最高价",
    "{1}在{2}日前的{3}天内第{4}个最低价",
    "当满足条件{1}时,在{2}位置书写数字",
    "在{2}周期内首次{1}距今天数",
    "{1}在{2}日前的{3}天内第{4}个最高价到当前周期的周期数",
    "{1}在{2}日前的{3}天内第{4}个最低价到当前周期的周期数",
    "下次{1}距今天数",
    "引用{2}号记录的字符串",
    "引用{2}号记录的数值",
    "引用{1}号ID的序列数据",
    "当满足条件{1}时,在横轴{2}纵轴{3}位置书写文字",
    "当满足条件{1}时,在横轴{2}纵轴{3}位置书写数字",
    "{1}的最后一日{F}",
    "如果{1},返回{2},否则返回上个输出值",
    "{1}{2}元的{F}",
    "{F}",
};
constexpr int kTemplateCount = sizeof kTemplates / sizeof kTemplates[0];
// A dictionary entry names its template by position, so a line put in or taken out in the middle
// would shift the sentence of every later number.
static_assert(kTemplateCount == 67);

// A template filled in UTF-8 text pieces (converted to GBK) and GBK slots.
std::string FillExplained(int number, const std::string& title, const std::vector<std::string>& slots) {
    // The caller must have checked the number against kTemplateCount and ruled out 0, whose entry
    // is null.
    const char* form = kTemplates[number];
    auto startsWithZero = [](const std::string& s) { return !s.empty() && s[0] == '0'; };
    // A count of 0 is worded as the whole history, so «0日» gives way to a form without a count.
    if (number == 6 && startsWithZero(slots[2])) form = "{1}的历史{F}";
    if (number == 16 && startsWithZero(slots[2])) form = "历史{1}距今天数";
    // The unit 元 is used only after a number: 12.5 gives «以12.5元价格计算的», while 收盘价 takes the form
    // without it.
    if (number == 20 && !(slots[1][0] >= '1' && slots[1][0] <= '9')) form = "以{1}计算的{F}";
    std::string first = slots[1];
    if (number == 18 || number == 19 || number == 65) {
        static const char* const kFields[4] = {"开盘价", "最高价", "最低价", "收盘价"};
        // The first argument is a selector here. With template 18, the arguments 3 and 5 read
        // «收盘价5%的» before the title; with template 65 they read «收盘价变化5元的».
        if (first[0] >= '0' && first[0] <= '3') {
            first = Utf8ToGbk(kFields[first[0] - '0']);
            if (number == 65) first += G("变化");
        }
    }
    std::string out;
    std::string piece;
    for (const char* p = form; *p; ++p) {
        const bool slot = p[0] == '{' && p[2] == '}' && (p[1] == 'F' || (p[1] >= '1' && p[1] <= '5'));
        if (!slot) {
            piece += *p;
            continue;
        }
        // Only the literal run is converted. Title and slots are GBK already, and a second
        // conversion would garble them.
        out += Utf8ToGbk(piece);
        piece.clear();
        out += p[1] == 'F' ? title : p[1] == '1' ? first : slots[p[1] - '0'];
        p += 2;
    }
    return out + Utf8ToGbk(piece);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// A name made only of digits, '-' and '.' cannot be a variable or output.
bool IsBadName(const std::string& name) {
    // An empty name passes the loop and also counts as bad, so a ':=' with no name right before it
    // gets the error text.
    for (char c : name) {
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return false;
    }
    return true;
}

// Cuts a GBK text to at most `bytes` bytes without splitting a character.
void CutGbk(std::string& text, size_t bytes) {
    if (text.size() <= bytes) return;
    size_t end = 0;
    // A limit of 3 on two two-byte characters keeps 2 bytes: the second character would end at 4,
    // so the loop stops before it.
    while (end < bytes) {
        const size_t step = IsExplainLeadByte(text[end]) && end + 1 < text.size() ? 2 : 1;
        if (end + step > bytes) break;
        end += step;
    }
    text.resize(end);
}

// The size includes the terminating NUL and must be at least 1, since size - 1 is unsigned.
void CopyBounded(char* to, size_t size, const std::string& from) {
    std::string cut = from;
    CutGbk(cut, size - 1);
    std::memcpy(to, cut.c_str(), cut.size() + 1);
}

}  // namespace

// The walk through one statement: the text, the position, the output and
// the reference context (1-3 after «NAME.», «EXPLORER.», «SYSTEM.»; 100 +
// list for the output line of a formula reached that way).
struct CExpLain::Walk {
    const char* text;
    size_t length;
    // Moved by whoever consumes text. ExplainStatement compares it before and after ExplainName to
    // learn whether the delimiter is still to be written.
    size_t pos;
    // Not append-only: ':' and ':=' rewrite the whole string, so each statement and each argument
    // needs a string of its own.
    std::string& out;
    int context = 0;
    char before = 0;  // the delimiter before the current name
};

CExpLain::~CExpLain() { Destroy(); }

bool CExpLain::Init(int size) {
    Destroy();
    if (size <= 0) return false;
    const size_t big = static_cast<size_t>(size) * 10;
    // Every use writes a text and its NUL before reading it: only the
    // first byte is cleared, so that the pages of the two large buffers
    // are not written (or, freshly mapped, touched) by every engine made.
    output = new (std::nothrow) char[big];
    statementOut = new (std::nothrow) char[big];
    statement = new (std::nothrow) char[static_cast<size_t>(size) + 1];
    if (!output || !statementOut || !statement) {
        // Some of the three may have been allocated; Destroy frees those and leaves the pointers
        // null, which Explain takes as not ready.
        Destroy();
        return false;
    }
    output[0] = statementOut[0] = statement[0] = 0;
    capacity = size;
    std::memset(localNames, 0, sizeof localNames);
    localCount = 0;
    localTotal_ = 0;
    return true;
}

void CExpLain::Destroy() {
    delete[] output;
    delete[] statementOut;
    delete[] statement;
    output = statementOut = statement = nullptr;
    capacity = 0;
}

const char* CExpLain::Explain(char* text) {
    if (!output || !text) return nullptr;
    output[0] = 0;
    // Comments: from '{' through the next '}' (no nesting).
    char* w = text;
    // The text is squeezed in place, with w trailing r. A '{' without a '}' removes everything to
    // the end.
    bool comment = false;
    for (char* r = text; *r; ++r) {
        // Copying both bytes at once keeps a second byte equal to '{' from opening a comment.
        if (!comment && IsExplainLeadByte(*r) && r[1]) {
            *w++ = *r++;
            *w++ = *r;
            continue;
        }
        if (comment) {
            if (*r == '}') comment = false;
            continue;
        }
        if (*r == '{') {
            comment = true;
            continue;
        }
        *w++ = *r;
    }
    *w = 0;
    localCount = 0;
    // Local names belong to one formula text; leftovers would make words of the next text look
    // like known variables.
    localTotal_ = 0;
    // Measured after the comments are gone, so a longer text may still fit. Being under the
    // capacity also guarantees that each statement fits its buffer.
    const size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(capacity)) return nullptr;

    std::string all;
    size_t start = 0;
    // A ';' at the very end adds no empty sentence, as start then equals length. Two in a row do
    // give an empty line.
    while (start < length) {
        size_t end = start;
        while (end < length && text[end] != ';') end += IsExplainLeadByte(text[end]) && end + 1 < length ? 2 : 1;
        std::memcpy(statement, text + start, end - start);
        statement[end - start] = 0;
        std::string one;
        ExplainStatement(statement, one);
        CopyBounded(statementOut, static_cast<size_t>(capacity) * 10, one);
        all += statementOut;
        all += "\r\n";
        start = end + 1;
    }
    CopyBounded(output, static_cast<size_t>(capacity) * 10, all);
    return output;
}

void CExpLain::ExplainStatement(const char* text, std::string& out) {
    Walk walk{text, std::strlen(text), 0, out};
    std::string name;
    // Runs one step past the last character, so that the NUL closes a name at the end of the text.
    while (walk.pos <= walk.length) {
        const char c = text[walk.pos];
        if (!IsDelimiter(c)) {
            const size_t step = IsExplainLeadByte(c) && walk.pos + 1 < walk.length ? 2 : 1;
            name.append(text + walk.pos, step);
            walk.pos += step;
            // A name that reaches 15 bytes is written as it stands and gathering starts anew, so
            // only names of up to 14 bytes are described whole.
            if (name.size() >= static_cast<size_t>(kMaxNameLength)) {
                out += name;
                name.clear();
            }
            continue;
        }
        const size_t at = walk.pos;
        if (!name.empty()) ExplainName(walk, name);
        // A name whose explanation took the text after it (a call, a
        // phrase, a bracket group, a reference dot) continues from there.
        if (walk.pos == at) AppendDelimiter(walk, name);
        // This is the delimiter where the name ended, even when a call consumed more text after
        // it.
        walk.before = c;
        name.clear();
    }
}

void CExpLain::ExplainName(Walk& walk, const std::string& name) {
    const char delimiter = walk.text[walk.pos];
    std::string& out = walk.out;
    // SYSTEM.X.Y takes three rounds: SYSTEM sets context 3, X is sought in list 2 and sets context
    // 102, and Y is compared with the output lines of X. The context is tested before
    // DescribeWord, so that X and Y are not taken for functions or local names.
    if (walk.context >= 1 && walk.context <= 3) {
        const int list = walk.context - 1;
        std::string text;
        const int32_t code = DescribeListedFormula(list, name.c_str(), &text);
        out += text;
        walk.context = 0;
        if (delimiter == '.') {
            if (code != kCodePlain) {
                out += G("的");
                walk.context = 100 + list;
                // The code of a formula that was found is 10000 + its index, which leads back to
                // the entry. The pointer is read only while the context is 100 or more.
                contextFormula_ = CFormulaLists::Instance().At(list, code - 10000);
            } else {
                out += G("[!无此指标]");
            }
            ++walk.pos;
        }
        return;
    }
    if (walk.context >= 100) {
        out += name;
        const tag_INDEXINFO* formula = contextFormula_;
        for (int k = 0; formula && k < formula->nLineNum && k < kMaxFormulaLines; ++k) {
            if (strcasecmp(formula->aLine[k].acLineName, name.c_str()) == 0) {
                out += G("值");
                break;
            }
        }
        walk.context = 0;
        return;
    }
    std::string text;
    // Called for its side effect as much as for the text: the switch reads the lastKind it sets.
    const int32_t code = DescribeWord(name.c_str(), &text, walk.before == '#');
    switch (lastKind) {
        case kKindFunction: ExplainCall(walk, code); return;
        case kKindFormula:
        case kKindExplorer:
        case kKindSystem:
            out += lastKind == kKindFormula ? text : G(lastKind == kKindExplorer ? "条件选股" : "专家系统");
            if (delimiter == '.') {
                out += G("的");
                walk.context = lastKind == kKindFormula ? 1 : lastKind == kKindExplorer ? 2 : 3;
                // Taking the dot here keeps ExplainStatement from writing it.
                ++walk.pos;
            }
            return;
        case kKindPeriod:
            // The '#' was written when the name before it ended. CLOSE#WEEK loses it again and
            // reads as the title of CLOSE followed by «[取周线数据]».
            if (!out.empty() && out.back() == '#') out.pop_back();
            out += G("[取");
            out += text;
            out += G("数据]");
            return;
        case kKindColor:
            out += G("画");
            out += text;
            return;
        case kKindFinance:
        case kKindDynaInfo: {
            // FINANCE(7): the number in brackets picks the dictionary entry.
            size_t p = walk.pos;
            while (IsExplainBlank(walk.text[p])) ++p;
            if (walk.text[p] == '(') {
                size_t q = p + 1;
                while (walk.text[q] >= '0' && walk.text[q] <= '9') ++q;
                // Only a plain number in brackets is folded into the name, with blanks before the
                // bracket left out. A number without an entry is shown as typed; other bracket
                // content is walked as ordinary text.
                if (walk.text[q] == ')' && q > p + 1 && q - p + 1 <= static_cast<size_t>(kMaxBracketGroup)) {
                    const std::string folded = name + std::string(walk.text + p, q - p + 1);
                    const FunctionEntry* entry = FindFunctionByName(folded.c_str(), true);
                    out += entry ? entry->title : folded;
                    walk.pos = q + 1;
                    return;
                }
            }
            out += name;
            return;
        }
        default: out += text; return;
    }
}

void CExpLain::ExplainCall(Walk& walk, int index) {
    // The index comes from DescribeWord, which gives this kind only to a word found in the
    // dictionary.
    const FunctionEntry* entry = GetFunctionEntry(index);
    std::string& out = walk.out;
    const char* text = walk.text;
    size_t p = walk.pos;
    while (IsExplainBlank(text[p])) ++p;

    std::vector<std::string> slots(kMaxArgs + 1);
    bool called = false;
    size_t after = walk.pos;
    if (text[p] == '(') {
        called = true;
        int depth = 0;
        int count = 0;
        std::string part;
        size_t q = p + 1;
        // Explains the gathered text as a statement of its own. This recursion resolves nested
        // calls: MA(REF(CLOSE,1),5) yields the parts «REF(CLOSE,1)» and «5».
        auto finish = [&]() {
            if (count < kMaxArgs) {
                std::string explained;
                ExplainStatement(part.c_str(), explained);
                CutGbk(explained, kArgSlotBytes - 1);
                slots[static_cast<size_t>(count) + 1] = explained;
            }
            ++count;
            part.clear();
        };
        for (; q < walk.length; ++q) {
            const char c = text[q];
            if (IsExplainLeadByte(c) && q + 1 < walk.length) {
                if (part.size() + 2 <= kMaxArgPart) part.append(text + q, 2);
                ++q;
                continue;
            }
            // At depth 0 the bracket ends the call and a comma ends an argument; inside inner
            // brackets both are just text for the recursion.
            if (depth == 0 && c == ')') break;
            if (depth == 0 && c == ',') {
                finish();
                continue;
            }
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (part.size() < kMaxArgPart) part += c;
        }
        // The last argument has no comma after it. «()» also comes through here and yields one
        // empty argument, which a template shows as '?'.
        finish();
        // Without a closing bracket the call takes the rest of the text.
        after = q < walk.length ? q + 1 : walk.length;
    }

    // C>O: a comparison of two price words has a phrase of its own.
    bool phrased = false;
    for (const Phrase& row : kPhrases) phrased |= row.first == entry->id;
    if (phrased) {
        size_t s = walk.pos;
        while (IsExplainBlank(text[s])) ++s;
        if (text[s] == '(') {
            ++s;
            while (IsExplainBlank(text[s])) ++s;
        }
        std::string op;
        while (op.size() < 3 && text[s] && IsDelimiter(text[s]) && !IsExplainBlank(text[s])) op += text[s++];
        std::string second;
        while (text[s] && !IsDelimiter(text[s]) && second.size() <= static_cast<size_t>(kMaxNameLength)) {
            second += text[s++];
        }
        const int secondIndex = FindFunctionIndex(second.c_str(), true);
        size_t e = s;
        while (IsExplainBlank(text[e])) ++e;
        const char follow = text[e];
        // In CLOSE>OPEN+1 the second word is only part of the right side, so the phrase would be
        // wrong and the comparison is worded piece by piece.
        const bool ends = follow == 0 || !(follow == '+' || follow == '*' || follow == '-' || follow == '/');
        if (!op.empty() && op.size() <= 2 && !second.empty() && second.size() <= static_cast<size_t>(kMaxNameLength) &&
            secondIndex >= 0 && ends) {
            const int16_t row = FindPhrase(entry->id, GetFunctionEntry(secondIndex)->id, op.c_str());
            if (row >= 0) {
                out += G(kPhrases[row].text);
                // Skip the second word's bracket group, if any.
                if (text[e] == '(') {
                    int depth = 0;
                    for (; text[e]; ++e) {
                        if (text[e] == '(') ++depth;
                        if (text[e] == ')' && --depth == 0) {
                            ++e;
                            break;
                        }
                    }
                    s = e;
                }
                lastKind = kKindFunction;
                // The phrase already covers the operator and the second word, so the walk resumes
                // after them.
                walk.pos = s;
                return;
            }
        }
    }
    const int number = static_cast<int>(entry->explanationPattern);
    // Number 0 means that the entry has no template. The title then stands alone, and arguments
    // that were given are passed over.
    if (called && number > 0 && number < kTemplateCount) {
        // Missing arguments show as '?', and FillExplained can look at the first byte of a slot
        // without meeting an empty one.
        for (int k = 1; k <= kMaxArgs; ++k) {
            if (slots[k].empty()) slots[k].assign(1, '?');
        }
        out += FillExplained(number, entry->title, slots);
    } else {
        out += entry->title;
    }
    // Set again because explaining the arguments left the kind of their last word here.
    lastKind = kKindFunction;
    // Without brackets the position stays, which tells ExplainStatement to write the delimiter.
    if (called) walk.pos = after;
}

void CExpLain::AppendDelimiter(Walk& walk, const std::string& name) {
    const char* text = walk.text;
    const char c = text[walk.pos];
    const char next = c ? text[walk.pos + 1] : 0;
    std::string& out = walk.out;
    // Two-character signs are tested first; otherwise ':=' would be read as an output line. «>=»
    // has no wording of its own and passes through as two single signs.
    if ((c == '<' && next == '>') || (c == '!' && next == '=')) {
        out += G("不等于");
        walk.pos += 2;
    } else if (c == '|' && next == '|') {
        out += G("或者");
        walk.pos += 2;
    } else if (c == '&' && next == '&') {
        out += G("并且");
        walk.pos += 2;
    } else if (c == '=' && next == '=') {
        out += "=";
        walk.pos += 2;
    } else if (c == ':' && next == '=') {
        // Replaces what ExplainName wrote, since a variable is shown by its own name even if the
        // word means something else. MA5:=MA(CLOSE,5) starts as «MA5赋值:».
        out = name + G("赋值:");
        if (IsBadName(name)) out += G("[变量名错误]");
        else AddLocalName(name);
        walk.pos += 2;
    } else if (c == ':') {
        static const char* const kSignals[4][2] = {
            {"ENTERLONG", "多头买入"}, {"EXITLONG", "多头卖出"}, {"ENTERSHORT", "空头卖出"}, {"EXITSHORT", "空头买入"}};
        bool signal = false;
        for (const auto& s : kSignals) {
            // Matched by prefix. A signal gets neither the «输出» prefix nor an entry among the
            // local names.
            if (StartsWithNoCase(name, s[0])) {
                out = G(s[1]);
                signal = true;
                break;
            }
        }
        if (!signal) {
            // Unlike ':=', this keeps the description and puts the prefix before it, unless the
            // text is over 159 bytes.
            if (out.size() <= kMaxPrefixedOutput) out = G("输出") + out;
            if (IsBadName(name)) out += G("[输出名错误]");
            else AddLocalName(name);
        }
        out += ":";
        walk.pos += 1;
    } else {
        // The NUL writes nothing, but the position still moves past the length, which ends the
        // loop in ExplainStatement.
        if (c) out += c;
        walk.pos += 1;
    }
}

void CExpLain::AddLocalName(const std::string& name) {
    // Names past the table's room are ignored. A name declared twice takes two rows without
    // changing any lookup.
    if (localTotal_ >= kMaxLocalNames) return;
    std::memset(localNames[localTotal_], 0, sizeof localNames[0]);
    std::strncpy(localNames[localTotal_], name.c_str(), sizeof localNames[0] - 1);
    ++localTotal_;
    // A one-byte count that stops at 255; lookups use localTotal_, which covers all 300 rows.
    localCount = static_cast<uint8_t>(localTotal_ > 255 ? 255 : localTotal_);
}

bool CExpLain::IsLocalName(const char* word) const {
    for (int i = 0; i < localTotal_; ++i) {
        if (strcasecmp(localNames[i], word) == 0) return true;
    }
    return false;
}

int32_t CExpLain::DescribeListedFormula(int list, const char* word, std::string* out) {
    const CFormulaLists& lists = CFormulaLists::Instance();
    const int index = list >= 0 && list <= 2 ? lists.FindNoCase(list, word) : -1;
    if (index < 0) {
        lastKind = kKindPlain;
        if (out) *out = word;
        return kCodePlain;
    }
    lastKind = static_cast<int16_t>(list + 2);
    const tag_INDEXINFO* formula = lists.At(list, index);
    // A formula with an empty acName is shown by the word itself, like those in kOwnNames.
    bool own = !formula->acName[0];
    for (const char* n : kOwnNames) own |= strcasecmp(n, word) == 0;
    if (out)
        *out = own ? std::string(word) : std::string(formula->acName, strnlen(formula->acName, sizeof formula->acName));
    return 10000 + index;
}

// The order of the lookups settles clashes: a dictionary function wins over a local name, and a
// local name wins over a formula or a colour. Each path sets lastKind, which ExplainName depends
// on.
int32_t CExpLain::DescribeWord(const char* word, std::string* out, bool afterHash) {
    auto answer = [&](int16_t kind, int32_t code, const std::string& text) {
        lastKind = kind;
        if (out) *out = text;
        return code;
    };
    if (afterHash) {
        for (const PeriodWord& period : kPeriods) {
            if (strcasecmp(period.name, word) == 0) return answer(kKindPeriod, 80000, G(period.text));
        }
    }
    char first16[17] = {};
    std::strncpy(first16, word, 16);
    const int index = FindFunctionIndex(first16, true);
    if (index >= 0) return answer(kKindFunction, index, GetFunctionEntry(index)->title);
    if (IsLocalName(word)) return answer(kKindPlain, kCodePlain, word);
    if (CFormulaLists::Instance().FindNoCase(0, word) >= 0) {
        std::string text;
        const int32_t code = DescribeListedFormula(0, word, &text);
        return answer(kKindFormula, code, text);
    }
    const std::string w = word;
    if (StartsWithNoCase(w, "COLOR")) {
        for (size_t row = 0; row < sizeof kColors / sizeof kColors[0]; ++row) {
            if (strcasecmp(word + 5, kColors[row].word) == 0) {
                return answer(kKindColor, 85000 + static_cast<int32_t>(row), G(kColors[row].text));
            }
        }
    }
    if (StartsWithNoCase(w, "LINETHICK")) {
        char text[64];
        clibSnprintf(text, sizeof text, G("线宽为%d"), std::atoi(word + 9));
        return answer(kKindPlain, kCodePlain, text);
    }
    if (StartsWithNoCase(w, "DRAWABOVE")) return answer(kKindPlain, kCodePlain, G("显示在位置之上"));
    if (StartsWithNoCase(w, "NOFRAME")) return answer(kKindPlain, kCodePlain, G("不显示边框"));
    // Reached only when the dictionary has no function under the bare word; ExplainName then tries
    // the form with a number in brackets.
    if (strcasecmp(word, "FINANCE") == 0) return answer(kKindFinance, 90000, word);
    if (strcasecmp(word, "DYNAINFO") == 0) return answer(kKindDynaInfo, 100000, word);
    if (strcasecmp(word, "SYSTEM") == 0) return answer(kKindSystem, 30000, word);
    if (strcasecmp(word, "EXPLORER") == 0) return answer(kKindExplorer, 20000, word);
    return answer(kKindPlain, kCodePlain, word);
}

int16_t CExpLain::FindPhrase(int32_t firstId, int32_t secondId, const char* op) {
    if (!op) return -1;
    for (size_t row = 0; row < sizeof kPhrases / sizeof kPhrases[0]; ++row) {
        const Phrase& p = kPhrases[row];
        // Rows are tried in order and the first match wins, so -1 for both ids with '>' answers
        // row 0.
        if ((firstId == -1 || p.first == firstId) && (secondId == -1 || p.second == secondId) &&
            std::strcmp(p.op, op) == 0) {
            return static_cast<int16_t>(row);
        }
    }
    return -1;
}
