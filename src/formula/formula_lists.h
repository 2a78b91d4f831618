// The engine-wide formula lists. List 0 holds every formula: the 105 system
// formulas of groups 0-14 in group order, then up to 500 user formulas. Lists
// 1-4 exist for the other formula types and are always empty.
//
// Engine-wide state, one per process; the store (CMainCalcInterface) changes
// it, the compiler reads it. Thread-safety: none (main thread only).
#pragma once

#include "formula/indexinfo.h"

#include <vector>

class CFormulaLists {
public:
    static CFormulaLists& Instance();

    // Number of system formulas (105).
    int SystemCount() const { return systemCount_; }
    int Count(int list) const;
    // Null when list > 4, index < 0 or index >= count.
    tag_INDEXINFO* At(int list, int index) const;
    // First index of a formula of the list whose name equals the text
    // ignoring ASCII case, starting at index `from`; -1 when none.
    int FindNoCase(int list, const char* name, int from = 0) const;

    // Frees the user records and empties list 0 (an engine before loading).
    void Clear();
    // List 0 becomes the system formulas (renumbered); user records are
    // freed.
    void BuildSystemList();
    // Appends to list 0 (room for system count + 500).
    bool Append(tag_INDEXINFO* record);
    // Removes list-0 position `index`; later records move down and their
    // nIndexNo follow their new positions.
    void RemoveAt(int index);
    // Frees the user records with their texts and compiled forms (and, when
    // asked, releases the system records' compiled forms); list 0 keeps the
    // system formulas only.
    void FreeUserRecords(bool releaseSystemCompiled);

private:
    CFormulaLists();

    std::vector<tag_INDEXINFO*> list0_;
    int systemCount_ = 0;
};

// A user record with its own copies of the three texts; free with
// FreeFormulaRecord (which also releases its compiled form).
void FreeFormulaRecord(tag_INDEXINFO* record);
// Heap copy of a text, null for a null or empty text.
char* CopyFormulaText(const char* text);
