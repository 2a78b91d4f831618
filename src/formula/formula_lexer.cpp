// The scanner of the formula compiler: the string-literal pass and the cut
// of a formula text into statements and words. It resolves references to
// other formulas («NAME.OUT», «"NAME"») by itself and hands each finished
// statement to CompileStatement.
//
// GBK characters are taken as two-byte units: a trail byte in the ASCII
// range (0x40-0x7E, e.g. '{' or '|') belongs to its character and is never
// read as an operator or a comment brace.
#include "formula/superanaly.h"

#include "formula/compile_state.h"
#include "formula/formula_lists.h"
#include "formula/function_dictionary.h"
#include "formula/gbk_text.h"
#include "formula/string_pool.h"
#include "vezeveza/check.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The operator table, in the order it is tried.
const char* const kOperatorTexts[] = {
    ":",  ":=", "+",  "-", "+", "*", "/", ">", "<", ">=", "<=", "<>", "=",  "==", "#",   ";",
    "!=", "$",  "\"", "'", "[", "]", "(", ")", "{", "}",  ".",  ",",  "&&", "||", "AND", "OR"};
enum OperatorIndex {
    kOpHash = 14,
    kOpSemicolon = 15,
    kOpQuote = 18,
    kOpOpenBrace = 24,
    kOpDot = 26,
    kOpAnd = 30,
    kOpOr = 31,
};

bool IsAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLeadByte(const std::string& t, size_t i) {
    return static_cast<unsigned char>(t[i]) >= 0x81 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) >= 0x40;
}

// The operator starting at i, or -1; its length in *length.
int MatchOperator(const std::string& t, size_t i, int* length) {
    auto at = [&t](size_t k) -> char { return k < t.size() ? t[k] : '\0'; };
    char c = t[i];
    char next = at(i + 1);
    *length = 1;
    switch (c) {
        case ':':
            if (next == '=') {
                *length = 2;
                return 1;
            }
            return 0;
        case '+': return 2;
        case '-': return 3;
        case '*': return 5;
        case '/': return 6;
        case '>':
            if (next == '=') {
                *length = 2;
                return 9;
            }
            return 7;
        case '<':
            if (next == '=') {
                *length = 2;
                return 10;
            }
            if (next == '>') {
                *length = 2;
                return 11;
            }
            return 8;
        case '=':
            if (next == '=') {
                *length = 2;
                return 13;
            }
            return 12;
        case '#': return kOpHash;
        case ';': return kOpSemicolon;
        case '!':
            if (next == '=') {
                *length = 2;
                return 16;
            }
            return -1;
        case '$': return 17;
        case '"': return kOpQuote;
        case '\'': return 19;
        case '[': return 20;
        case ']': return 21;
        case '(': return 22;
        case ')': return 23;
        case '{': return kOpOpenBrace;
        case '}': return 25;
        case '.': return kOpDot;
        case ',': return 27;
        case '&':
            if (next == '&') {
                *length = 2;
                return 28;
            }
            return -1;
        case '|':
            if (next == '|') {
                *length = 2;
                return 29;
            }
            return -1;
        default: break;
    }
    // AND and OR only as whole words, never at the very start of the text.
    for (int op : {kOpAnd, kOpOr}) {
        size_t n = std::strlen(kOperatorTexts[op]);
        if (i == 0 || strncasecmp(t.c_str() + i, kOperatorTexts[op], n) != 0) continue;
        if (IsAlnum(static_cast<unsigned char>(t[i - 1])) || IsAlnum(static_cast<unsigned char>(at(i + n)))) continue;
        *length = static_cast<int>(n);
        return op;
    }
    return -1;
}

// Word text of an operator: AND/&& as "AND", OR/|| as "OR", == as "=".
const char* NormalisedOperator(int op) {
    switch (op) {
        case 13: return "=";
        case 28:
        case kOpAnd: return "AND";
        case 29:
        case kOpOr: return "OR";
        default: return kOperatorTexts[op];
    }
}

int32_t OperatorId(int op) {
    if (op == kOpHash) return 35;
    const char* text = NormalisedOperator(op);
    if (const FunctionEntry* entry = FindFunctionByName(text, false)) {
        if (entry->isOperator()) return entry->id;
    }
    return static_cast<unsigned char>(text[0]);  // [ ] ' } have no entry
}

FormulaWord BlankWord() {
    FormulaWord w;
    std::memset(&w, 0, sizeof w);
    w.period = kNoPeriod;
    return w;
}

void CopyWordText(FormulaWord& w, const std::string& text) {
    std::memset(w.text, 0, sizeof w.text);
    std::strncpy(w.text, text.c_str(), sizeof w.text - 1);
}

}  // namespace

int SuperAnaly::SubstituteStringLiterals(std::string& text) {
    FormulaStringPool& pool = FormulaStringPool::Instance();
    // Where each byte of the working copy came from in the text: a number
    // that replaced a literal stands for the whole literal.
    originFrom_.resize(text.size());
    originTo_.resize(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        originFrom_[i] = static_cast<int>(i);
        originTo_[i] = static_cast<int>(i + 1);
    }
    for (;;) {
        size_t open = text.find('\'');
        if (open == std::string::npos) return 1;
        size_t close = text.find('\'', open + 1);
        if (close == std::string::npos) return 0;
        std::string inner = text.substr(open + 1, close - open - 1);
        int handle = pool.Intern(inner.c_str());
        if (handle < 0) return 0;
        std::string quoted = text.substr(open, close - open + 1);
        std::string number = std::to_string(handle);
        std::string replaced;
        std::vector<int> from, to;
        replaced.reserve(text.size());
        auto keep = [&](size_t first, size_t count) {
            replaced.append(text, first, count);
            from.insert(from.end(), originFrom_.begin() + first, originFrom_.begin() + first + count);
            to.insert(to.end(), originTo_.begin() + first, originTo_.begin() + first + count);
        };
        size_t done = 0;
        for (size_t hit = text.find(quoted); hit != std::string::npos; hit = text.find(quoted, done)) {
            keep(done, hit - done);
            replaced.append(number);
            from.insert(from.end(), number.size(), originFrom_[hit]);
            to.insert(to.end(), number.size(), originTo_[hit + quoted.size() - 1]);
            done = hit + quoted.size();
        }
        keep(done, text.size() - done);
        text.swap(replaced);
        originFrom_.swap(from);
        originTo_.swap(to);
    }
}

bool SuperAnaly::AddWord(const FormulaWord& word) {
    if (wordCount >= kMaxWords - 1) {
        Fail(GbkText("每句最大单词数不得超过 %d 个"), kMaxWords);
        return false;
    }
    words[wordCount++] = word;
    return true;
}

bool SuperAnaly::CommitName() {
    if (pending_.empty() && pendingKind_ == 0) return true;
    FormulaWord w = BlankWord();
    w.statementStart = statementStart_;
    bool ok = true;
    if (pendingKind_ == 6) {
        w.kind = 6;
        w.id = kFormulaRefBase + pendingRef_;
        int end = pendingStart_ >= 0 ? pendingStart_ + static_cast<int>(pending_.size())
                                     : pendingRefStart_ + pendingNameLength_ + 1;
        ok = ResolveOutputName(&w, pending_.c_str(), end) != 0;
    } else if (pendingKind_ == 7 || pendingKind_ == 8) {
        // A list-prefixed name: lists 1 and 2 hold no formulas, so it stays
        // an unknown word and is reported as such.
        CopyWordText(w, pendingPrefix_ + pending_);
        w.start = pendingRefStart_;
        w.length = static_cast<int>(pendingPrefix_.size() + pending_.size());
    } else {
        CopyWordText(w, pending_);
        w.start = pendingStart_;
        w.length = static_cast<int>(pending_.size());
        if (pendingKind_ == 3) {
            // Digits, one decimal point, digits: "1.5.5" or "1.5A" would read
            // as 1.5 and mean something else than was written.
            size_t point = pending_.find('.');
            bool digits = pending_.find_first_not_of("0123456789.") == std::string::npos;
            if (!digits || pending_.find('.', point + 1) != std::string::npos) {
                ok = FailAt(w.start, w.length, GbkText("未知字符串 %s"), pending_.c_str()) != 0;
            }
            w.kind = 3;
            w.id = kNumberId;
            w.valueClass = kValueScalar;
        }
    }
    pending_.clear();
    pendingStart_ = -1;
    pendingKind_ = 0;
    pendingRef_ = -1;
    pendingPrefix_.clear();
    return ok && AddWord(w);
}

bool SuperAnaly::CommitOperator(int op, int start, int length) {
    FormulaWord w = BlankWord();
    w.kind = 1;
    w.id = OperatorId(op);
    CopyWordText(w, NormalisedOperator(op));
    w.statementStart = statementStart_;
    w.start = start;
    w.length = length;
    return AddWord(w);
}

bool SuperAnaly::ReferenceFormula(FormulaWord& word, int formulaIndex) {
    int32_t identity = SharedCompileState::Identity(formulaIndex, 0);
    tag_INDEXINFO* target = CFormulaLists::Instance().At(0, formulaIndex);
    std::string name = target ? target->acCode : "";
    if (!CheckReference(identity)) {
        FailAt(word.start, word.length, GbkText("引用指标%s时出现自我调用的情况或者%s未通过编译!"), name.c_str(),
               name.c_str());
        return false;
    }
    if (SharedCompileState::Slot* slot = SharedCompileState::Instance().SlotOf(identity_)) {
        slot->dependencies.pushInt(identity);
    }
    word.kind = 6;
    word.id = kFormulaRefBase + formulaIndex;
    word.outputNo = 0;
    return true;
}

int SuperAnaly::FinishStatement(int end) {
    statementEnd_ = end;
    std::string statement = text_.substr(statementStart_, end - statementStart_);
    if (static_cast<int>(statement.size()) > kMaxStatementLength) {
        return Fail(GbkText("每行最多不能超过 %d 个字母!"), kMaxStatementLength);
    }
    clibSnprintf(sentence, sizeof sentence, "%s", statement.c_str());
    bool lineBreakBefore = end > 0 && (text_[end - 1] == '\r' || text_[end - 1] == '\n');
    if ((wordCount < 3 && lineBreakBefore) || statement.empty()) {
        if (rowCount == 0) {
            int start, length;
            StatementSpan(&start, &length);
            if (statement.empty()) {
                clibSnprintf(sentence, sizeof sentence, "%s", GbkText("什么也没有留下,至少在您前面的公式中有空句!"));
                // The ';' that ends nothing.
                start = end;
                length = 1;
            }
            return FailAt(
                start, length, "%s%s", GbkText("公式表达式没有内容;或者是前面有不完整表达式,通常是第一条语句不完整!"),
                GbkText(
                    "您可以试着删除前面没用(或是不对)的语句看看!如果没有内容,或是删完了也解决不了问题,那通常是第一条语句不对(或不完整)!"));
        }
    } else if (wordCount > 0) {
        if (!CompileStatement()) return 0;
    }
    ClearStatement();
    statementStart_ = end + 1;
    return 1;
}

int SuperAnaly::Scan() {
    const std::string& t = text_;
    const int length = static_cast<int>(t.size());
    CFormulaLists& lists = CFormulaLists::Instance();
    bool inComment = false;
    statementStart_ = 0;
    for (int i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(t[i]);
        statementEnd_ = i + 1;
        if (inComment) {
            if (IsLeadByte(t, i)) ++i;
            else if (c == '}') inComment = false;
            continue;
        }
        int opLength = 0;
        int op = c >= 0x80 ? -1 : MatchOperator(t, i, &opLength);
        if (op < 0) {
            if (wordCount >= kMaxWords - 1) return Fail(GbkText("每句最大单词数不得超过 %d 个"), kMaxWords);
            if (IsBlank(c)) {
                if (!CommitName()) return 0;
                continue;
            }
            if (pending_.empty() && pendingStart_ < 0) pendingStart_ = i;
            pending_.push_back(t[i]);
            if (IsLeadByte(t, i)) pending_.push_back(t[++i]);
            if (static_cast<int>(pending_.size()) >= kMaxWordLength) {
                return FailAt(pendingStart_, static_cast<int>(pending_.size()), GbkText("单词最大字符数不得超过 %d 个"),
                              kMaxWordLength);
            }
            continue;
        }
        // An operator character that ends the text ends the statement and
        // is not made a word. Other than ';' it would be lost from a
        // statement that was meant to go on: that statement lacks its end.
        if (op != kOpSemicolon && i + opLength >= length && (wordCount > 0 || !pending_.empty() || pendingKind_ != 0)) {
            int start, span;
            StatementSpan(&start, &span);
            return FailAt(start, length - start, GbkText("以未知串结束%s"), t.c_str() + start);
        }
        if (op == kOpSemicolon || i + opLength >= length) {
            if (!CommitName()) return 0;
            if (!FinishStatement(i)) return 0;
            i += opLength - 1;
            continue;
        }
        if (op == kOpOpenBrace) {
            if (!CommitName()) return 0;
            inComment = true;
            continue;
        }
        if (op == kOpDot && !pending_.empty()) {
            auto first = static_cast<unsigned char>(pending_.front());
            auto last = static_cast<unsigned char>(pending_.back());
            if (pendingKind_ != 6 && IsDigit(first) && IsDigit(last)) {
                pending_.push_back('.');
                pendingKind_ = 3;
                continue;
            }
            if (last < 0x80 && !IsAlnum(last)) {
                if (!CommitName() || !CommitOperator(op, i, 1)) return 0;
                continue;
            }
            int formula = pendingKind_ == 0 ? lists.FindNoCase(0, pending_.c_str()) : -1;
            if (formula >= 0) {
                FormulaWord probe = BlankWord();
                probe.start = pendingStart_;
                probe.length = static_cast<int>(pending_.size());
                if (!ReferenceFormula(probe, formula)) return 0;
                pendingKind_ = 6;
                pendingRef_ = formula;
                pendingRefStart_ = pendingStart_;
                pendingNameLength_ = static_cast<int>(pending_.size());
                pending_.clear();
                pendingStart_ = -1;
                continue;
            }
            bool explorer = strncasecmp(pending_.c_str(), "EXPLORER", pending_.size()) == 0;
            bool system = strncasecmp(pending_.c_str(), "SYSTEM", pending_.size()) == 0;
            if (pendingKind_ == 0 && pending_.size() <= 8 && (explorer || system)) {
                pendingKind_ = explorer ? 7 : 8;
                pendingRefStart_ = pendingStart_;
                pendingPrefix_ = pending_ + ".";
                pending_.clear();
                pendingStart_ = -1;
                continue;
            }
            if (IsDigit(last)) {
                pending_.push_back('.');
                continue;
            }
            if (!CommitName() || !CommitOperator(op, i, 1)) return 0;
            continue;
        }
        if (op == kOpQuote) {
            if (!CommitName()) return 0;
            if (openQuote_ < 0) {
                if (!CommitOperator(op, i, 1)) return 0;
                openQuote_ = wordCount - 1;
                continue;
            }
            std::string joined;
            for (int w = openQuote_ + 1; w < wordCount && std::strcmp(words[w].text, "#") != 0; ++w) {
                joined += words[w].text;
            }
            int formula = lists.FindNoCase(0, joined.c_str());
            if (formula >= 0) {
                FormulaWord& ref = words[openQuote_];
                ref.length = i + 1 - ref.start;
                if (!ReferenceFormula(ref, formula)) return 0;
                std::memset(ref.text, 0, sizeof ref.text);
                wordCount = static_cast<int16_t>(openQuote_ + 1);
                openQuote_ = -1;
                if (i + 1 < length && t[i + 1] == '.') {
                    // The output-line name follows: the reference becomes the
                    // pending word again.
                    --wordCount;
                    pendingKind_ = 6;
                    pendingRef_ = formula;
                    pendingRefStart_ = ref.start;
                    pendingNameLength_ = static_cast<int>(std::strlen(lists.At(0, formula)->acCode));
                    pendingStart_ = -1;
                    ++i;
                } else if (i + 1 < length && t[i + 1] != ';') {
                    if (!CommitOperator(kOpQuote, i + 1, 1)) return 0;
                    ++i;
                }
                continue;
            }
            bool pairKept = joined.find('$') != std::string::npos ||
                            (openQuote_ + 1 < wordCount && words[openQuote_ + 1].kind == 6);
            if (!pairKept) {
                const int open = words[openQuote_].start;
                return FailAt(open, i + 1 - open, "%s", GbkText("输入字符串请用单引号'!"));
            }
            if (!CommitOperator(op, i, 1)) return 0;
            openQuote_ = -1;
            continue;
        }
        if (!CommitName() || !CommitOperator(op, i, opLength)) return 0;
        i += opLength - 1;
    }
    // Whatever follows the last statement must not hold a letter or digit,
    // not even inside a comment: every statement ends with ';'.
    for (int i = statementStart_; i < length; ++i) {
        if (IsAlnum(static_cast<unsigned char>(t[i]))) {
            return FailAt(i, length - i, GbkText("以未知串结束%s"), t.c_str() + i);
        }
    }
    return 1;
}
