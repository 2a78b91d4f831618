/*
 * Keeps one vector of record pointers with the system formulas first and the user formulas after
 * them; systemCount_ marks the boundary. That boundary decides ownership: records past it are
 * freed here, while those before it belong to their group tables and at most lose their compiled
 * form. The constructor builds the system part, so appends and searches start from a filled list.
 */
#include "formula/formula_lists.h"

#include "formula/compiled_formula.h"
#include "formula/system_formulas.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

#include <strings.h>

#include <cctype>
#include <cstring>

CFormulaLists::CFormulaLists() {
    list0_.reserve(kSystemFormulaCount + kMaxUserFormulas);
    BuildSystemList();
}

CFormulaLists& CFormulaLists::Instance() {
    static CFormulaLists* lists = new CFormulaLists();
    return *lists;
}

int CFormulaLists::Count(int list) const { return list == 0 ? static_cast<int>(list0_.size()) : 0; }

tag_INDEXINFO* CFormulaLists::At(int list, int index) const {
    if (list != 0 || index < 0 || index >= static_cast<int>(list0_.size())) return nullptr;
    return list0_[index];
}

// Passing the last hit plus one as `from` continues a search. The unsigned char casts matter
// because toupper is undefined for the negative values that bytes above 0x7F give where char is
// signed.
int CFormulaLists::FindNoCase(int list, const char* name, int from) const {
    if (list != 0 || !name || !*name) return -1;
    const int first = toupper(static_cast<unsigned char>(name[0]));
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(list0_.size()); ++i) {
        const char* code = list0_[i]->acCode;
        if (toupper(static_cast<unsigned char>(code[0])) == first && strcasecmp(code, name) == 0) return i;
    }
    return -1;
}

void CFormulaLists::Clear() {
    FreeUserRecords(true);
    list0_.clear();
}

void CFormulaLists::BuildSystemList() {
    // Must run before systemCount_ changes, as the old boundary tells which records to free. After
    // Clear, its resize pads the empty list with null pointers, which the next line drops.
    FreeUserRecords(false);
    list0_.clear();
    for (int group = 0; group < kFormulaGroupCount - 1; ++group) {
        tag_INDEXINFO* records = GetSystemGroupRecords(group);
        for (int i = 0; i < GetSystemGroupCount(group); ++i) {
            // The size before the push is the position the record is about to take, so nIndexNo
            // equals the list index.
            records[i].nIndexNo = static_cast<int16_t>(list0_.size());
            list0_.push_back(&records[i]);
        }
    }
    systemCount_ = static_cast<int>(list0_.size());
}

// On success the list owns the record, which must come from new and be appended only once; on
// false it stays with the caller. nIndexNo is not set here.
bool CFormulaLists::Append(tag_INDEXINFO* record) {
    if (!record || static_cast<int>(list0_.size()) >= systemCount_ + kMaxUserFormulas) return false;
    list0_.push_back(record);
    return true;
}

// Only unlinks the record; freeing it is up to the caller. With 105 system formulas, removing 105
// turns 106 into 105 and 107 into 106. systemCount_ is not adjusted.
void CFormulaLists::RemoveAt(int index) {
    if (index < 0 || index >= static_cast<int>(list0_.size())) return;
    list0_.erase(list0_.begin() + index);
    for (int i = index; i < static_cast<int>(list0_.size()); ++i) {
        list0_[i]->nIndexNo = static_cast<int16_t>(i);
    }
}

void CFormulaLists::FreeUserRecords(bool releaseSystemCompiled) {
    for (int i = 0; i < static_cast<int>(list0_.size()); ++i) {
        tag_INDEXINFO* record = list0_[i];
        if (i >= systemCount_) {
            FreeFormulaRecord(record);
        } else if (releaseSystemCompiled) {
            CompiledFormula::Free(record->pCompiled);
            record->pCompiled = nullptr;
        }
    }
    list0_.resize(systemCount_);
}

char* CopyFormulaText(const char* text) {
    if (!text || !*text) return nullptr;
    return clibStrDup(text);
}

// The texts must come from the clib heap, as CopyFormulaText provides, and the record itself from
// new.
void FreeFormulaRecord(tag_INDEXINFO* record) {
    if (!record) return;
    CompiledFormula::Free(record->pCompiled);
    clibFree(record->lpszDefTxt);
    clibFree(record->lpszParaTxt);
    clibFree(record->lpszHelp);
    delete record;
}
