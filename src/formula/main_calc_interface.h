// CMainCalcInterface: the formula engine's facade and the formula store. The
// quote core creates one at start-up and loads the user formulas; the rest
// of the program reaches formulas, compile errors and the string pool only
// through it; charts get their calculation objects (CIndexCalc) from it and
// register the data callback through which the engine asks them for data
// during a calculation. The store itself is engine-wide state (one per process): list
// 0 holds the 105 system formulas of groups 0-14, then up to 500 user
// formulas (group 15). The store owns its user records, their texts and
// their compiled forms.
//
// Thread-safety: none; every call runs on the main thread.
#pragma once

#include "formula/calc_data.h"
#include "formula/explain.h"
#include "formula/indexinfo.h"

#include <cstdint>
#include <string>

class CIndexCalc;

class CMainCalcInterface {
public:
    static constexpr int kMaxPath = 256;
    static constexpr int kExplainCapacity = 16000;

    // An empty store (no formulas until LoadUserFormulas); empties the
    // shared compile state and the string pool.
    CMainCalcInterface();
    // Saves the user formulas (when a path was loaded), releases the
    // compiled form of every list-0 record, system records included, frees
    // the user records and empties the string pool.
    ~CMainCalcInterface();
    CMainCalcInterface(const CMainCalcInterface&) = delete;
    CMainCalcInterface& operator=(const CMainCalcInterface&) = delete;

    // False for a null or empty path, or one of 256 bytes or more; otherwise
    // keeps the path, builds list 0 from the system groups, loads the user
    // formula file there (user_formula_file.h) and answers true, also when
    // the file could not be read.
    bool LoadUserFormulas(const char* path);
    // Drops the user formulas and reads the file again: true when a user
    // formula was taken; false before LoadUserFormulas.
    bool ReloadUserFormulas();
    // Writes the user formulas to the file, after its last good copy
    // "<path>.bak": true when the file is written. A file the last load
    // refused, took only in part or found overwritten is first kept beside
    // it as "<path>.refused", so that nothing of it is lost; that load took
    // the formulas of the copy where it reads whole.
    bool SaveUserFormulas();
    const char* GetUserFormulaPath() const { return path_; }

    // Count of a list (lists 1-4 are always empty).
    int GetFormulaCount(uint8_t list) const;
    // Null when list > 4, index < 0 or index >= count.
    tag_INDEXINFO* GetFormula(uint8_t list, int index) const;
    // First record of the list whose name equals exactly (case-sensitive).
    tag_INDEXINFO* FindFormula(uint8_t list, const char* name) const;
    // Only formula set 0 exists; other sets give 0 / null.
    int GetGroupFormulaCount(int set, int16_t group) const;
    tag_INDEXINFO* GetGroupFormula(int set, int16_t group, int index) const;

    // Appends a user formula: 1 added, 0 refused (null record, refused
    // record, full store, or a text that does not compile; the compile error
    // stays available through GetCompileError). The caller's record gets the
    // user flag and group 15 and stays the caller's; the store keeps its own
    // copy with its own texts and its own compiled form (a record that
    // already carries a compiled form is taken without compiling).
    int AddFormula(tag_INDEXINFO* record);
    // Compiles the record in place with the engine's compiler; 1 compiled.
    int CompileFormula(tag_INDEXINFO* record);
    // Deletes the user formula at a list-0 position / the first user formula
    // of that exact name; later formulas move down. 1 deleted, 0 otherwise.
    int DeleteFormulaAt(int set, int position);
    int DeleteFormula(int set, const char* name);

    // 1 when a new formula may take the name; 0 with the reason formatted
    // into the buffer (GBK).
    int CheckFormulaName(const char* name, char* message, int size) const;
    // The compiler's error flag (0: nothing written); else the error's start
    // offset and length and the four-line report (GBK) in the buffer.
    int GetCompileError(int32_t* start, int32_t* length, char* text, int size) const;
    // 1 and the 250-byte text of a 1-based string pool index plus a NUL
    // (buffer of at least 251 bytes); 0 for an index below 1 or beyond the
    // pool.
    int GetDrawText(char* buffer, int index) const;

    // The formula text put into words (GBK): one sentence per statement,
    // each followed by CR LF. Line breaks of the text are removed first.
    // Null for a null text, one of kExplainCapacity characters or more, or
    // when memory runs out. The result lives until the next call.
    const char* ExplainFormula(const char* text);

    // Stores the chart's data callback (null: the engine asks nothing and
    // functions needing data leave their results without value).
    void SetDataCallback(CalcDataCallback callback);
    // A new calculation object (period -1, no data); the caller owns it and
    // gives it back with DeleteIndexCalc. Null when memory runs out.
    CIndexCalc* NewIndexCalc(int mode);
    // Destroys *calc and sets the pointer to null; nothing for null.
    void DeleteIndexCalc(CIndexCalc** calc);

private:
    bool ReadUserFormulaFile();

    char path_[kMaxPath] = {};
    // The file at path_ holds user formulas that the store does not.
    bool keepOldFile_ = false;
    CExpLain explain_;
    char explainText_[kExplainCapacity] = {};
};
