/*
 * Puts one object in front of the engine's process-wide singletons: the formula lists, the shared
 * compile state, the string pool and the calculation engine. The object itself holds little more
 * than the file path, the flag that guards a damaged file, and the buffers for explanations. List
 * 0 keeps system records first and user records after them, so a position below SystemCount is
 * never deleted here. Shared compile state is tied to those positions, and code that replaces or
 * shifts records calls ForgetFrom with the first position affected. LoadUserFormulas has to come
 * before a reload or save, which do nothing without a path.
 */
#include "formula/main_calc_interface.h"

#include "formula/calc_engine.h"
#include "formula/compile_state.h"
#include "formula/compiled_formula.h"
#include "formula/formula_lists.h"
#include "formula/function_dictionary.h"
#include "formula/gbk_text.h"
#include "formula/index_calc.h"
#include "formula/string_pool.h"
#include "formula/superanaly.h"
#include "formula/system_formulas.h"
#include "formula/user_formula_file.h"
#include "vezeveza/check.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>

// The singletons are emptied here, so constructing a second object would wipe the store the first
// one works on.
CMainCalcInterface::CMainCalcInterface() {
    CalcEngine::Instance().Reset();
    CFormulaLists::Instance().Clear();
    SharedCompileState::Instance().Reset();
    FormulaStringPool::Instance().Reset();
    explain_.Init(kExplainCapacity);
}

// Saving comes first because Write gets only a path and takes the records from the lists, which
// are cleared below.
CMainCalcInterface::~CMainCalcInterface() {
    if (path_[0]) SaveUserFormulas();
    explain_.Destroy();
    CalcEngine::Instance().Reset();
    CFormulaLists::Instance().Clear();
    SharedCompileState::Instance().Reset();
    FormulaStringPool::Instance().Reset();
}

// The length limit leaves room for the NUL: 255 characters fit path_, 256 are refused.
bool CMainCalcInterface::LoadUserFormulas(const char* path) {
    if (!path || !*path || std::strlen(path) >= kMaxPath) return false;
    std::strcpy(path_, path);
    CFormulaLists::Instance().BuildSystemList();
    SharedCompileState::Instance().ForgetFrom(0);
    ReadUserFormulaFile();
    return true;
}

// Unlike a first load, this leaves the system records and their compile state alone and forgets
// only from the first user position on.
bool CMainCalcInterface::ReloadUserFormulas() {
    if (!path_[0]) return false;
    CFormulaLists& lists = CFormulaLists::Instance();
    lists.FreeUserRecords(false);
    SharedCompileState::Instance().ForgetFrom(lists.SystemCount());
    return ReadUserFormulaFile();
}

namespace {

std::string LastGoodCopyPath(const char* path) { return std::string(path) + ".bak"; }

// A file that holds more than the header an empty store writes, yet no
// records: bytes overwritten (zeros), not a store the user emptied.
bool HoldsBytesButNoStore(const char* path) {
    // An empty store writes just the header, so a size equal to kHeaderSize passes as a store the
    // user emptied; only a larger file counts as overwritten.
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > UserFormulaFile::kHeaderSize;
}

void DropUserFormulas() {
    CFormulaLists& lists = CFormulaLists::Instance();
    lists.FreeUserRecords(false);
    SharedCompileState::Instance().ForgetFrom(lists.SystemCount());
}

}  // namespace

// Decides between the file and its last good copy. keepOldFile_ is set from the first read and
// stays set even when the copy loads well, because the damaged file still lies at path_ and the
// next save must move it away.
bool CMainCalcInterface::ReadUserFormulaFile() {
    using Result = UserFormulaFile::ReadResult;
    Result result;
    bool taken = UserFormulaFile::Read(path_, &result);
    keepOldFile_ = result == Result::Refused || result == Result::Partial ||
                   (result == Result::Missing && HoldsBytesButNoStore(path_));
    if (!keepOldFile_) return taken;
    // A damaged file: the formulas of the last good copy every save keeps,
    // when it reads whole; the file itself is kept aside at the next save.
    DropUserFormulas();
    // The first read may have taken some records, hence the drop before this one. A copy that is
    // not complete is dropped too, and the file is read again to get back what it could give.
    Result copied;
    if (UserFormulaFile::Read(LastGoodCopyPath(path_).c_str(), &copied) && copied == Result::Complete) return true;
    DropUserFormulas();
    taken = UserFormulaFile::Read(path_, &result);
    return taken;
}

bool CMainCalcInterface::SaveUserFormulas() {
    if (!path_[0]) return false;
    const std::string kept = std::string(path_) + ".refused";
    const bool moved = keepOldFile_ && std::rename(path_, kept.c_str()) == 0;
    // errno is looked at only when the rename was tried and failed. ENOENT means there is no old
    // file to keep; with another error the save stops before it overwrites that file.
    if (keepOldFile_ && !moved && errno != ENOENT) return false;
    // The copy first: at any moment one of the two holds the last save.
    static_cast<void>(UserFormulaFile::Write(LastGoodCopyPath(path_).c_str()));
    // On failure the old file goes back to its place and keepOldFile_ stays true, so the next save
    // sets it aside again.
    if (UserFormulaFile::Write(path_) != 1) {
        if (moved) std::rename(kept.c_str(), path_);
        return false;
    }
    keepOldFile_ = false;
    return true;
}

int CMainCalcInterface::GetFormulaCount(uint8_t list) const { return CFormulaLists::Instance().Count(list); }

tag_INDEXINFO* CMainCalcInterface::GetFormula(uint8_t list, int index) const {
    return CFormulaLists::Instance().At(list, index);
}

// With duplicate names the lowest position wins, so in list 0 a system formula hides a user
// formula of the same name.
tag_INDEXINFO* CMainCalcInterface::FindFormula(uint8_t list, const char* name) const {
    if (!name) return nullptr;
    const CFormulaLists& lists = CFormulaLists::Instance();
    for (int i = 0; i < lists.Count(list); ++i) {
        tag_INDEXINFO* record = lists.At(list, i);
        if (std::strcmp(record->acCode, name) == 0) return record;
    }
    return nullptr;
}

int CMainCalcInterface::GetGroupFormulaCount(int set, int16_t group) const {
    const CFormulaLists& lists = CFormulaLists::Instance();
    if (set != 0 || group < 0 || lists.Count(0) == 0) return 0;
    if (group < kUserFormulaGroup) return GetSystemGroupCount(group);
    if (group == kUserFormulaGroup) return lists.Count(0) - lists.SystemCount();
    return 0;
}

// List 0 holds the groups in ascending order, so the position is the index plus the sizes of the
// groups before. For group 15 that sum covers the 105 system formulas, and user index 2 gives
// position 107. A negative group has count 0 and never gets this far.
tag_INDEXINFO* CMainCalcInterface::GetGroupFormula(int set, int16_t group, int index) const {
    if (index < 0 || index >= GetGroupFormulaCount(set, group)) return nullptr;
    int position = index;
    for (int g = 0; g < group; ++g) position += GetSystemGroupCount(g);
    return CFormulaLists::Instance().At(0, position);
}

int CMainCalcInterface::AddFormula(tag_INDEXINFO* record) {
    CFormulaLists& lists = CFormulaLists::Instance();
    // A record whose last compile failed is not refused outright: the store
    // compiles its own copy, so a corrected text is accepted.
    if (!record || (record->nDelStatus & kFormulaRefused)) return 0;
    // With 105 system formulas the last record is accepted at a count of 604.
    if (lists.Count(0) < lists.SystemCount() || lists.Count(0) >= lists.SystemCount() + kMaxUserFormulas) return 0;
    // Set before the copy is made so that the copy carries both values; the caller's record keeps
    // them even when the add fails further down.
    record->nDelStatus = record->nDelStatus | kFormulaUser;
    record->nType = kUserFormulaGroup;

    auto* copy = new tag_INDEXINFO;
    // The raw copy still points at the caller's texts and compiled block. The pointers must be
    // replaced before FreeFormulaRecord may run on it.
    std::memcpy(static_cast<void*>(copy), record, sizeof *copy);
    // The position Append will give the record, taken while the list does not hold it yet.
    copy->nIndexNo = static_cast<int16_t>(lists.Count(0));
    copy->lpszDefTxt = CopyFormulaText(record->lpszDefTxt);
    copy->lpszParaTxt = CopyFormulaText(record->lpszParaTxt);
    copy->lpszHelp = CopyFormulaText(record->lpszHelp);
    // Cleared before Clone so that the failure path does not release the caller's block.
    copy->pCompiled = nullptr;
    if (record->pCompiled) {
        copy->pCompiled = CompiledFormula::Clone(record->pCompiled);
        if (!copy->pCompiled) {
            FreeFormulaRecord(copy);
            return 0;
        }
        // Nothing is known yet of what the copied block references.
        SharedCompileState::Instance().ForgetFrom(copy->nIndexNo);
    } else {
        // On failure the caller's lines are left as they were; the reason stays in the shared
        // compiler for GetCompileError.
        if (!TheCompiler().Compile(copy)) {
            FreeFormulaRecord(copy);
            return 0;
        }
        // The caller sees the compile's outcome on its record, as it would
        // had it compiled the record itself, but keeps no compiled block.
        record->nLineNum = copy->nLineNum;
        std::memcpy(static_cast<void*>(record->aLine), copy->aLine, sizeof copy->aLine);
        record->nDelStatus = copy->nDelStatus;
    }
    // The store owns the copy only once Append succeeds; until then it is freed here.
    if (!lists.Append(copy)) {
        FreeFormulaRecord(copy);
        return 0;
    }
    return 1;
}

int CMainCalcInterface::CompileFormula(tag_INDEXINFO* record) { return TheCompiler().Compile(record); }

// The record is fetched and freed before RemoveAt, since afterwards the position names the next
// formula. That shift, 108 becoming 107 when 107 goes, is also why compile state is forgotten from
// this position on.
int CMainCalcInterface::DeleteFormulaAt(int set, int position) {
    CFormulaLists& lists = CFormulaLists::Instance();
    if (set != 0 || position < lists.SystemCount() || position >= lists.Count(0)) return 0;
    FreeFormulaRecord(lists.At(0, position));
    lists.RemoveAt(position);
    SharedCompileState::Instance().ForgetFrom(position);
    return 1;
}

int CMainCalcInterface::DeleteFormula(int set, const char* name) {
    CFormulaLists& lists = CFormulaLists::Instance();
    if (set != 0 || !name) return 0;
    // Starting after the system formulas keeps a system record of the same name out of reach. The
    // loop returns right after the deletion, so it never runs on over shifted positions.
    for (int i = lists.SystemCount(); i < lists.Count(0); ++i) {
        if (std::strcmp(lists.At(0, i)->acCode, name) == 0) return DeleteFormulaAt(set, i);
    }
    return 0;
}

// The digits flag starts true and falls at the first other character: "123" is refused, "MA5" goes
// on to the next tests. The store is searched without regard to case, so "ma" collides with "MA"
// although FindFormula tells them apart. AddFormula does not call this check.
int CMainCalcInterface::CheckFormulaName(const char* name, char* message, int size) const {
    const char* reason = nullptr;
    bool digits = true;
    for (const char* p = name ? name : ""; *p; ++p) {
        if (*p < '0' || *p > '9') digits = false;
    }
    const CFormulaLists& lists = CFormulaLists::Instance();
    if (!name || !*name || digits) {
        reason = "您新建的公式,名称为数字,不符合命名标准,请重新命名!";
    } else if (FindFunctionIndex(name, false) >= 0) {
        reason = "您新建的公式,名称和系统关键字重名,不符合命名标准,请重新命名!";
    } else if (lists.FindNoCase(0, name) >= 0) {
        reason = "您新建的公式，名称与已有的公式名称重名,请重新命名!";
    }
    if (!reason) return 1;
    if (message && size > 0) clibSnprintf(message, size, "%s", GbkText(reason));
    return 0;
}

// Reports on the latest compile of the shared compiler, including one made inside AddFormula, so
// ask before compiling anything else. Each output may be null, and none is written when there is
// no error.
int CMainCalcInterface::GetCompileError(int32_t* start, int32_t* length, char* text, int size) const {
    const SuperAnaly& compiler = TheCompiler();
    if (!compiler.errorFlag) return 0;
    if (start) *start = compiler.errorStart;
    if (length) *length = compiler.errorLength;
    if (text && size > 0) {
        char line[400];
        clibSnprintf(line, sizeof line, GbkText("当前公式 : %s \r\n"), compiler.title);
        // The first line is printed over the old buffer contents; the later ones are appended.
        clibSnprintf(text, size, "%s", line);
        clibSnprintf(line, sizeof line, GbkText("错误句 : %s \r\n"), compiler.sentence);
        clibSnprintfCat(text, size, "%s", line);
        clibSnprintf(line, sizeof line, GbkText("详细信息 : %s \r\n"), compiler.detail);
        clibSnprintfCat(text, size, "%s", line);
        clibSnprintf(line, sizeof line, GbkText("错误起始位置 : %d ; 长度: %d\r\n"), compiler.errorStart,
                     compiler.errorLength);
        clibSnprintfCat(text, size, "%s", line);
    }
    return compiler.errorFlag;
}

// Copies a whole slot whatever the length of the text, so the buffer must have the full size even
// for a short one.
int CMainCalcInterface::GetDrawText(char* buffer, int index) const {
    const char* text = FormulaStringPool::Instance().GetText(index);
    if (!buffer || !text) return 0;
    std::memcpy(buffer, text, FormulaStringPool::kSlotSize);
    return 1;
}

const char* CMainCalcInterface::ExplainFormula(const char* text) {
    if (!text) return nullptr;
    size_t length = 0;
    for (const char* p = text; *p; ++p) {
        // "A:1;\r\nB:2;" becomes "A:1;B:2;", while a carriage return without a line feed stays.
        // Testing single bytes is enough because a GBK trail byte is never below 0x40.
        if (*p == '\n' || (*p == '\r' && p[1] == '\n')) continue;
        // Keeps one place for the NUL. Removed line breaks do not count towards the limit, as they
        // are skipped before this test.
        if (length + 1 >= sizeof explainText_) return nullptr;
        explainText_[length++] = *p;
    }
    explainText_[length] = 0;
    try {
        return explain_.Explain(explainText_);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CMainCalcInterface::SetDataCallback(CalcDataCallback callback) {
    CalcEngine::Instance().SetDataCallback(callback);
}

CIndexCalc* CMainCalcInterface::NewIndexCalc(int mode) {
    return new (std::nothrow) CIndexCalc(static_cast<uint32_t>(mode));
}

// Deleting a null *calc does nothing, and the pointer is cleared, so a second call through the
// same variable is harmless.
void CMainCalcInterface::DeleteIndexCalc(CIndexCalc** calc) {
    if (!calc) return;
    delete *calc;
    *calc = nullptr;
}
