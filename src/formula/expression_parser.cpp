// The expression parser of the formula compiler. Every bracket group is
// compiled as soon as its closing bracket is met; the operators left at one
// bracket level are arranged into a tree by precedence class and position
// (the root is the rightmost operator of the lowest class, which makes every
// operator left-associative) and the tree is emitted in post-order.
#include "formula/superanaly.h"

#include "formula/formula_lists.h"
#include "formula/function_dictionary.h"
#include "formula/gbk_text.h"
#include "vezeveza/check.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Compiles one statement's words into rows in which operands come before the operator that uses
// them. RewriteUnary has to fold signs away first, since BuildTree refuses an operator without a
// left operand. ParseStatement checks the brackets and calls ParseGroup, where BuildTree compiles
// inner groups by recursion and arranges the remaining operators, and EmitTree then writes their
// rows. Commas write no row: they fill args and argCount, which the enclosing call reads right
// after its inside is compiled. A failure answers 0, and each caller passes it up.
constexpr int kClassCount = 8;
constexpr int kMaxGroups = 99;

// Precedence class of an operator id, lowest first; -1 for no operator.
int PrecedenceClass(int32_t id) {
    switch (id) {
        case 58:
        case 108: return 0;
        case 44: return 1;
        case 38:
        case 124: return 2;
        case 61:
        case 110: return 3;
        case 60:
        case 62:
        case 120:
        case 100: return 4;
        case 43:
        case 45: return 5;
        case 42:
        case 47: return 6;
        case 36: return 7;
        default: return -1;
    }
}

// Ids after which a '-' or '+' is a sign rather than an operation. The closing bracket 41 is not
// among them, so the minus in (A)-B stays a subtraction.
bool IsUnaryContext(int32_t id) {
    switch (id) {
        case 58:
        case 108:
        case 44:
        case 43:
        case 45:
        case 42:
        case 47:
        case 40:
        case 91:
        case 62:
        case 60:
        case 100:
        case 120:
        case 61:
        case 110:
        case 38:
        case 124: return true;
        default: return false;
    }
}

// The kind must be tested too: ids of other kinds have their own numbering, for instance a
// variable's index, and may equal an operator's.
bool IsOperator(const FormulaWord& w, int32_t id) { return w.kind == 1 && w.id == id; }

bool IsFormulaId(int32_t id) { return id >= kFormulaRefBase && id < kFormulaRefEnd; }

// The 32 operator texts a word before a plain bracket may have.
bool HasOperatorText(const FormulaWord& w) {
    static const char* const kTexts[] = {":", ":=", "+", "-", "*",  "/",  ">",  "<",   ">=", "<=", "<>",
                                         "=", "==", "#", ";", "!=", "$",  "\"", "'",   "[",  "]",  "(",
                                         ")", "{",  "}", ".", ",",  "&&", "||", "AND", "OR"};
    if (w.kind == 1) return true;
    for (const char* t : kTexts) {
        if (std::strcmp(w.text, t) == 0) return true;
    }
    return false;
}

// A number word preceded by its minus sign. A word of 15 bytes has no room
// for the sign: it then holds the negated value in the nine significant
// digits that a float keeps, which is at most "-d.dddddddde-dd".
void NegateNumberText(char (&text)[16]) {
    // A copy is needed because source and target are the same 16 bytes. «5» becomes «-5»; the 15
    // bytes of 123456.12345678 become «-123456.123».
    char digits[sizeof text];
    std::memcpy(digits, text, sizeof digits);
    std::memset(text, 0, sizeof text);
    if (std::strlen(digits) + 1 < sizeof text) {
        clibSnprintf(text, sizeof text, "-%s", digits);
    } else {
        clibSnprintf(text, sizeof text, "%.9g", -std::strtod(digits, nullptr));
    }
}

}  // namespace

struct SuperAnaly::Child {
    // kMissing means that no operand was found next to the operator; EmitChild turns it into the
    // error.
    enum Type { kNone, kNode, kGroup, kWord, kMissing };
    Type type = kNone;
    int value = -1;  // node index, group value row or word index
};

// The operators of one bracket level, arranged into a tree. The lists keep
// their room from one parse to the next at the same level, so a statement
// may hold as many operators as it has words.
struct SuperAnaly::Tree {
    struct Node {
        int word;
        int32_t id;
        // These are what gets compiled. The links below only shape the tree while BuildTree
        // inserts, and are turned into children afterwards.
        Child left, right;
        int leftNode, rightNode;  // search-tree links
    };
    struct Group {
        // The start is the call's name, or the '(' of a plain group, and the end is its ')': the
        // two words that a neighbouring operator can touch. The value is the row holding the
        // result.
        int start, end, value;
    };
    // Grows but does not shrink; nodeCount tells how many are in use, and nodes beyond it are left
    // from earlier parses.
    std::vector<Node> nodes;
    int nodeCount = 0;
    Group groups[kMaxGroups];
    int groupCount = 0;
    int root = -1;
    std::vector<int> classWords[kClassCount];
};

SuperAnaly::SuperAnaly()
    : wordStore_(new FormulaWord[kWordStore]),
      rowStore_(new CompiledRow[kMaxCompiledRows]),
      variableStore_(new FormulaVariable[kMaxCompiledRows]) {
    words = wordStore_.get();
    rows = rowStore_.get();
    variables = variableStore_.get();
}

// Defined here because Tree, held by unique_ptr, is a complete type only in this file.
SuperAnaly::~SuperAnaly() = default;

void SuperAnaly::RewriteUnary() {
    // Starts at 1 because a sign is judged by the word before it.
    for (int c = 1; c < wordCount; ++c) {
        FormulaWord& w = words[c];
        bool unary = words[c - 1].kind == 1 && IsUnaryContext(words[c - 1].id);
        if (unary && w.kind == 1 && std::strcmp(w.text, "-") == 0) {
            if (c + 1 < wordCount && words[c + 1].kind == 3) {
                FormulaWord& number = words[c + 1];
                NegateNumberText(number.text);
                // The length is set before the start, since it needs the number's old one: a '-'
                // at 4 and a number at 5 of length 1 give 5 + 1 - 4 = 2, so an error mark covers
                // the sign.
                number.length = static_cast<int16_t>(number.start + number.length - w.start);
                number.start = w.start;
                RemoveWord(c);
            } else {
                // A sign before anything but a number word becomes two words: -X turns into -1 *
                // X.
                int16_t start = w.start;
                w.kind = 3;
                w.id = kNumberId;
                w.valueClass = kValueScalar;
                std::memset(w.text, 0, sizeof w.text);
                std::strcpy(w.text, "-1");
                // Copied after w was changed, so the new word inherits w's remaining fields and
                // only what differs is set.
                FormulaWord times = w;
                times.kind = 1;
                times.id = 42;
                times.valueClass = 0;
                std::memset(times.text, 0, sizeof times.text);
                times.text[0] = '*';
                times.start = start;
                times.length = 1;
                if (!InsertWord(c + 1, times)) return;
            }
        } else if (unary && IsOperator(w, 43)) {
            RemoveWord(c);
        }
        if (c >= wordCount) break;
        const FormulaWord& at = words[c];
        // Quotes around a formula reference are dropped, the closing one first so that c - 1 still
        // names the opening one. The reference then sits at c - 1, and --c makes the loop go on
        // with the word after it.
        if (at.kind >= 6 && at.kind <= 8 && IsFormulaId(at.id) && IsOperator(words[c - 1], 34) && c + 1 < wordCount &&
            IsOperator(words[c + 1], 34)) {
            RemoveWord(c + 1);
            RemoveWord(c - 1);
            --c;
        } else if (IsOperator(at, 36) && c >= 2 && c + 2 < wordCount && IsOperator(words[c - 2], 34) &&
                   IsOperator(words[c + 2], 34)) {
            // In "000001$CLOSE" the word before the '$' becomes a text operand, which EmitTree
            // demands on that side. It is marked before the removals, because they shift the words
            // under the reference.
            FormulaWord& security = words[c - 1];
            security.kind = 11;
            security.id = kSecurityId;
            security.valueClass = kValueText;
            RemoveWord(c + 2);
            RemoveWord(c - 2);
            --c;
        }
    }
}

int SuperAnaly::ParseStatement() {
    groupParses = 0;
    if (errorFlag) return 0;
    // Every bracket must have its partner: a ')' with no '(' before it, or
    // the first '(' left open at the end, is shown.
    std::vector<int> open;
    for (int w = 0; w < wordCount; ++w) {
        if (IsOperator(words[w], 40)) open.push_back(w);
        if (!IsOperator(words[w], 41)) continue;
        if (open.empty()) return FailAtWord(w, "%s", GbkText("左右括号不配对!"));
        open.pop_back();
    }
    // The bottom of the stack is the leftmost '(' without a partner, so ((A) marks the first one.
    if (!open.empty()) return FailAtWord(open.front(), "%s", GbkText("左右括号不配对!"));
    return ParseGroup(0, wordCount);
}

int SuperAnaly::ParseGroup(int first, int n) {
    if (n <= 0) return Fail("%s", GbkText("某个操作数没有相应的操作符匹配!"));
    // One tree per nesting level, kept for the next parse at that level.
    if (treeDepth_ >= kMaxGroupParses + 1) return FailAtSpan(first, n, "%s", GbkText("函数嵌套层次太多!"));
    std::unique_ptr<Tree>& slot = trees_[treeDepth_];
    if (!slot) slot = std::make_unique<Tree>();
    Tree& tree = *slot;
    tree.nodeCount = 0;
    tree.groupCount = 0;
    tree.root = -1;
    for (std::vector<int>& list : tree.classWords) list.clear();
    // Raised only while BuildTree runs, because inner groups are parsed there. EmitTree parses no
    // groups, so this level's tree stays as it is until its rows are written.
    ++treeDepth_;
    int ok = BuildTree(first, n, tree);
    --treeDepth_;
    if (!ok) return 0;
    // Without operators there is one operand. A lone word still needs its row, while a call or
    // bracket group was compiled inside BuildTree and its result is the last row.
    if (tree.nodeCount == 0) return n == 1 ? EmitWord(first) : 1;
    return EmitTree(tree, tree.root);
}

int SuperAnaly::FailAtSpan(int first, int n, const char* format, const char* text) {
    int start = words[first].start;
    int end = words[first + n - 1].start + words[first + n - 1].length;
    return FailAt(start, end - start, format, text);
}

int SuperAnaly::NewRow(CompiledRow** row) {
    // The last slot stays unused: kMaxCompiledRows - 1 rows fit.
    if (rowCount + 1 >= kMaxCompiledRows) return Fail(GbkText("最多不能超过 %d 行语句!"), kMaxCompiledRows);
    rows[rowCount] = CompiledRow::Blank();
    rows[rowCount].index = rowCount;
    *row = &rows[rowCount++];
    return 1;
}

int SuperAnaly::BuildTree(int first, int n, Tree& tree) {
    // Counts all groups of the statement, side by side or nested, with the statement itself as the
    // first.
    if (++groupParses > kMaxGroupParses) return FailAtSpan(first, n, "%s", GbkText("函数嵌套层次太多!"));
    std::vector<int>* classWords = tree.classWords;
    int operands = 0;
    int depth = 0;
    int open = -1;      // the '(' of the group being collected
    int callWord = -1;  // its function or formula word, -1 for a plain group
    int marker = -1;    // IFC marker row waiting for the call row
    bool numberBefore = false;
    // Operands and operators must take turns at this level: an operand
    // after an operand has no operator, an operator after an operator (or
    // first, or last) has no operand.
    bool operandDue = true;
    int lastOperator = -1;
    auto takeOperand = [&](int word) {
        if (operandDue) {
            operandDue = false;
            return 1;
        }
        return FailAtWord(word, "%s", GbkText("某个操作数没有相应的操作符匹配!"));
    };
    const int end = first + n;
    for (int w = first; w < end; ++w) {
        const FormulaWord& word = words[w];
        bool isOpen = IsOperator(word, 40);
        bool isClose = IsOperator(word, 41);
        if (depth == 0 && isOpen) {
            depth = 1;
            open = w;
            callWord = -1;
            marker = -1;
            // Looks back only within this group; the word before it belongs to the enclosing
            // level.
            int before = w - 1 >= first ? w - 1 : -1;
            if (before >= 0 && (words[before].kind == 4 || words[before].kind == 5)) {
                callWord = before;
                // This function gets two rows: a marker ahead of its arguments' rows, whose
                // callRow stays -1 until the call row behind them exists.
                if (words[before].kind == 4 && words[before].id == kFunctionIdIfc) {
                    CompiledRow* row = nullptr;
                    if (!NewRow(&row)) return 0;
                    row->kind = ROW_FUNCTION;
                    row->id = kFunctionIdIfc;
                    row->period = words[before].period;
                    row->outputNo = words[before].outputNo;
                    row->signal = words[before].signal;
                    row->callRow = -1;
                    marker = row->index;
                }
            } else if (before >= 0 && words[before].kind >= 6 && words[before].kind <= 8 &&
                       IsFormulaId(words[before].id)) {
                callWord = before;
            } else if (before < 0 || HasOperatorText(words[before])) {
                // A plain group is an operand of its own. A call is not counted here, because its
                // name was already taken as the operand when the loop passed it.
                ++operands;
                if (!takeOperand(w)) return 0;
                // True for 2*(...), where the word two places back is a number. Such a group may
                // not hold a comma list.
                numberBefore = w - 2 >= first && words[w - 2].kind == 3;
            } else {
                return FailAtWord(before, "%s", GbkText("您在括号前写的不是函数、公式等，\r\n且缺少必要的运算符!"));
            }
            continue;
        }
        if (depth > 0) {
            if (isOpen) ++depth;
            if (!isClose || --depth > 0) continue;
            // The bracket that closes the group: compile its inside now.
            argCount = 0;
            int inner = w - open - 1;
            int nargs = 0;
            if (inner > 0) {
                if (!ParseGroup(open + 1, inner)) return 0;
                // A comma leaves argCount at 2 or more. Zero after a non-empty group means one
                // argument, whose value is the last row.
                nargs = argCount > 0 ? argCount : 1;
            }
            int value = rowCount - 1;
            if (callWord < 0) {
                if (inner == 0) return FailAtSpan(open, 2, "%s", GbkText("某个操作数没有相应的操作符匹配!"));
                if (numberBefore && argCount > 0) {
                    return FailAtSpan(open, inner + 2, "%s",
                                      GbkText("您在括号前写的不是函数、公式等，\r\n则不应传入参数!"));
                }
            } else {
                const FormulaWord& call = words[callWord];
                uint8_t valueClass = 0;
                if (call.kind == 4 || call.kind == 5) {
                    const FunctionEntry* entry = FindFunctionById(call.id);
                    if (!entry) return FailAtWord(callWord, GbkText("未知字符串 %s"), call.text);
                    // Without arguments the class comes from the dictionary; otherwise the highest
                    // class among the arguments decides below.
                    if (nargs == 0) valueClass = static_cast<uint8_t>(entry->resultClass());
                    if (!CheckArgCount(callWord, entry, nargs)) return 0;
                } else {
                    if (nargs == 0) valueClass = kValueSeries;
                    if (!CheckFormulaArgs(callWord, call.kind - 6, call.id - kFormulaRefBase, nargs)) return 0;
                }
                // Taken before NewRow, which moves rowCount past the argument's row.
                int lastArg = rowCount - 1;
                CompiledRow* row = nullptr;
                if (!NewRow(&row)) return 0;
                row->kind = call.kind;
                row->id = call.id;
                row->outputNo = call.outputNo;
                row->signal = call.signal;
                row->period = call.period;
                for (int a = 0; a < nargs && a < kMaxRowOperands; ++a) {
                    // Only commas fill args, so a single argument is taken from lastArg.
                    int16_t arg = nargs == 1 ? static_cast<int16_t>(lastArg) : args[a];
                    row->operands[a] = arg;
                    if (arg >= 0 && rows[arg].valueClass > valueClass) valueClass = rows[arg].valueClass;
                }
                row->valueClass = valueClass;
                if (marker >= 0) rows[marker].callRow = row->index;
                value = row->index;
            }
            if (tree.groupCount >= kMaxGroups)
                return FailAtSpan(open, w - open + 1, "%s", GbkText("函数嵌套层次太多!"));
            tree.groups[tree.groupCount++] = {callWord >= 0 ? callWord : open, w, value};
            // Cleared so that the commas of the enclosing group, emitted after all its inner
            // groups, start with an empty list.
            argCount = 0;
            continue;
        }
        // A word of kind 1 without a class counts as an operand here, and EmitWord has no case for
        // it.
        int cls = word.kind == 1 ? PrecedenceClass(word.id) : -1;
        if (cls >= 0) {
            if (operandDue) return FailAtWord(w, GbkText("操作符 %s 没有相应的操作数匹配!"), word.text);
            operandDue = true;
            lastOperator = w;
            classWords[cls].push_back(w);
        } else {
            ++operands;
            if (!takeOperand(w)) return 0;
        }
    }
    if (depth != 0) return FailAtWord(open, "%s", GbkText("左右括号不配对!"));
    if (operandDue && lastOperator >= 0) {
        return FailAtWord(lastOperator, GbkText("操作符 %s 没有相应的操作数匹配!"), words[lastOperator].text);
    }

    // Insert the operators class by class, each class from right to left,
    // into a search tree ordered by position.
    size_t operators = 0;
    for (const std::vector<int>& list : tree.classWords) operators += list.size();
    // Sized before any reference into the list is taken, as resizing could move the nodes.
    if (tree.nodes.size() < operators) tree.nodes.resize(operators);
    // A-B+C*D inserts '+', then '-', then '*': '+' becomes the root with '-' on its left and '*'
    // on its right, which reads (A-B)+(C*D).
    for (int cls = 0; cls < kClassCount; ++cls) {
        for (int k = static_cast<int>(classWords[cls].size()) - 1; k >= 0; --k) {
            int index = tree.nodeCount++;
            Tree::Node& node = tree.nodes[index];
            node.word = classWords[cls][k];
            node.id = words[node.word].id;
            node.left = node.right = Child{};
            node.leftNode = node.rightNode = -1;
            if (tree.root < 0) {
                tree.root = index;
                continue;
            }
            for (int at = tree.root;;) {
                // Operators inserted later bind at least as tightly, so they belong below; the
                // position alone picks the side.
                int& link = node.word < tree.nodes[at].word ? tree.nodes[at].leftNode : tree.nodes[at].rightNode;
                if (link < 0) {
                    link = index;
                    break;
                }
                at = link;
            }
        }
    }
    // Fill the children: a subtree where the search tree has one, else the
    // group or word next to the operator.
    int used = 0;
    for (int i = 0; i < tree.nodeCount; ++i) {
        Tree::Node& node = tree.nodes[i];
        for (int side = 0; side < 2; ++side) {
            Child& child = side == 0 ? node.left : node.right;
            int link = side == 0 ? node.leftNode : node.rightNode;
            if (link >= 0) {
                child = {Child::kNode, link};
                continue;
            }
            int next = side == 0 ? node.word - 1 : node.word + 1;
            child = {Child::kMissing, -1};
            for (int g = 0; g < tree.groupCount; ++g) {
                int edge = side == 0 ? tree.groups[g].end : tree.groups[g].start;
                // In A+MA(CLOSE,5) the word right of '+' is also the start of a group, and the
                // group must win: its row holds the call's result.
                if (edge == next) child = {Child::kGroup, tree.groups[g].value};
            }
            if (child.type == Child::kMissing && next >= first && next < end) child = {Child::kWord, next};
            if (child.type != Child::kMissing) ++used;
        }
    }
    // An operand that no operator picked up would vanish from the result, so the counts must
    // agree. Without operators there is nothing to compare.
    if (tree.nodeCount > 0 && used != operands) {
        return FailAtSpan(first, n, "%s", GbkText("某个操作数没有相应的操作符匹配!"));
    }
    return 1;
}

int SuperAnaly::EmitChild(Tree& tree, int opWord, const Child& child, int* value) {
    switch (child.type) {
        case Child::kNode:
            if (!EmitTree(tree, child.value)) return 0;
            *value = rowCount - 1;
            return 1;
        // The group's rows were written during BuildTree, so nothing is emitted now.
        case Child::kGroup: *value = child.value; return 1;
        case Child::kWord:
            if (!EmitWord(child.value)) return 0;
            *value = rowCount - 1;
            return 1;
        default: return FailAtWord(opWord, GbkText("操作符 %s 没有相应的操作数匹配!"), words[opWord].text);
    }
}

int SuperAnaly::EmitTree(Tree& tree, int index) {
    const Tree::Node node = tree.nodes[index];
    int left = -1;
    int right = -1;
    // Starting from an empty table, A+(B*C) writes B, C and * to rows 0 to 2 while the tree is
    // built, then A to row 3 and + to row 4 with operands 3 and 2.
    if (!EmitChild(tree, node.word, node.left, &left) || !EmitChild(tree, node.word, node.right, &right)) {
        return 0;
    }
    uint8_t leftClass = left >= 0 ? rows[left].valueClass : 0;
    uint8_t rightClass = right >= 0 ? rows[right].valueClass : 0;
    // Classes are ordered, and the result takes the higher one unless a case below sets it.
    uint8_t valueClass = leftClass > rightClass ? leftClass : rightClass;
    switch (node.id) {
        case 36:
            if (leftClass != kValueText) {
                return FailAtWord(
                    node.word - 1,
                    GbkText("操作符\" $ \"的左边应当是字符串,\r\n如: \"000001$CLOSE\",加双引号! \r\n%s 不满足条件!"),
                    WordText(node.word - 1).c_str());
            }
            if (rightClass != kValueSeries) {
                return FailAtWord(
                    node.word + 1,
                    GbkText("操作符\" $ \"的右边应当是数组,\r\n如: \"000001$CLOSE\",加双引号! \r\n%s 不满足条件!"),
                    WordText(node.word + 1).c_str());
            }
            valueClass = kValueSeries;
            break;
        case 44:
            // A comma only gathers the arguments of the enclosing call.
            if (argCount == 0) {
                args[0] = static_cast<int16_t>(left);
                args[1] = static_cast<int16_t>(right);
                argCount = 2;
            } else {
                if (argCount < kMaxArgs) args[argCount] = static_cast<int16_t>(right);
                if (argCount <= kMaxArgs) ++argCount;
            }
            return 1;
        case 58:
        case 108:
            // The left side takes the class of its value, and so does the newest variable, from
            // which EmitWord reads the class when the variable is used later.
            if (left >= 0) rows[left].valueClass = rightClass;
            if (variableCount > 0) variables[variableCount - 1].valueClass = rightClass;
            valueClass = rightClass;
            break;
        default: break;
    }
    CompiledRow* row = nullptr;
    if (!NewRow(&row)) return 0;
    const FormulaWord& op = words[node.word];
    row->kind = ROW_OPERATOR;
    row->id = op.id;
    row->outputNo = op.outputNo;
    row->signal = op.signal;
    row->period = op.period;
    row->operands[0] = static_cast<int16_t>(left);
    row->operands[1] = static_cast<int16_t>(right);
    row->valueClass = valueClass;
    return 1;
}

int SuperAnaly::EmitWord(int index) {
    const FormulaWord& w = words[index];
    uint8_t valueClass = 0;
    switch (w.kind) {
        case 2:
        case 12:
        case 13: break;
        case 3: valueClass = kValueScalar; break;
        case 4: {
            const FunctionEntry* entry = FindFunctionById(w.id);
            if (!entry) return FailAtWord(index, GbkText("未知字符串 %s"), w.text);
            // A function written without brackets is accepted only if it takes no arguments.
            if (!CheckArgCount(index, entry, 0)) return 0;
            valueClass = static_cast<uint8_t>(entry->resultClass());
            break;
        }
        case 5:
        case 6:
        case 7:
        case 8: valueClass = kValueSeries; break;
        case 11: valueClass = kValueText; break;
        // An id outside the variable table gives class 0.
        case 14: valueClass = w.id >= 0 && w.id < variableCount ? variables[w.id].valueClass : 0; break;
        default: return FailAtWord(index, GbkText("未知字符串 %s"), w.text);
    }
    CompiledRow* row = nullptr;
    if (!NewRow(&row)) return 0;
    row->kind = w.kind;
    row->id = w.id;
    row->outputNo = w.outputNo;
    row->signal = w.signal;
    row->period = w.period;
    row->valueClass = valueClass;
    // RewriteUnary put the sign into the text, so a negative number needs no operator row.
    if (w.kind == 3) row->constant = std::strtof(w.text, nullptr);
    if (w.kind == 11) {
        static_assert(sizeof row->text >= sizeof w.text);
        std::memset(row->text, 0, sizeof row->text);
        // At most 15 bytes are copied, and the cleared field supplies the terminator.
        std::memcpy(row->text, w.text, strnlen(w.text, sizeof w.text - 1));
    }
    return 1;
}

int SuperAnaly::CheckArgCount(int word, const FunctionEntry* entry, int n) {
    errorFlag = 0;
    int required = entry->argCount();
    // The count must match exactly; the two messages tell which way it is off.
    if (n == required) return 1;
    std::string name = WordText(word);
    if (n < required) {
        return FailAtWord(word, GbkText("函数 %s 带的参数太少!\r\n至少要有 %d 个参数!\r\n提示 : %s"), name.c_str(),
                          required, entry->help);
    }
    return FailAtWord(word, GbkText("函数 %s 的参数个数不应多于 %d 个!\r\n提示 : %s"), name.c_str(), required,
                      entry->help);
}

int SuperAnaly::CheckFormulaArgs(int word, int list, int index, int n) {
    tag_INDEXINFO* target = CFormulaLists::Instance().At(list, index);
    std::string name = WordText(word);
    // Fewer arguments than the formula has parameters are accepted. A formula that cannot be found
    // gets the same message as too many arguments.
    if (!target || n > target->nParaNum) return FailAtWord(word, GbkText("引用的公式 %s 带的参数太多!"), name.c_str());
    // This holds only before the call's own row is added, which is why BuildTree checks first.
    int lastArg = rowCount - 1;
    for (int a = 0; a < n; ++a) {
        int arg = n == 1 ? lastArg : args[a];
        // A class above '5' is refused as an array, since a formula parameter takes a number.
        if (arg >= 0 && rows[arg].valueClass > '5') {
            return FailAtWord(word, GbkText("引用的公式 %s 的第 %d 个参数应为数值，而不是数组!"), name.c_str(), a + 1);
        }
    }
    return 1;
}
