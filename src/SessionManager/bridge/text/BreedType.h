// Breed types of securities and classes of markets: the breed-type name of
// a security (GetRawBreedTypeStr) and its renaming through the breed-type
// mapping table (GetBreedTypeStr), the large market class (GetBigSCType)
// and the two-letter market abbreviation (GetSCJC).
//
// The mapping table holds eight rows of (from, to) names. Its default rows
// rename "GGT" to "HKGG", "KZZ" and "ZQOTHER" to "ABOTHER", "AGG" and "BGG"
// to "ABGG"; the value 1 of a name in section TYPE of
// "config/breedtypemap.ini" in the home folder switches its row off
// (ResetBreedTypeMap, run once by the session bridge at start).
//
// These names serve the layers below the screens: the level-2 translator's
// request test (it keeps block indices out) and the bridge's
// "GETBREEDTYPESTR" option. The screens classify by the quote core's own
// table (quote/core/BreedClassification.h), which has a smaller
// vocabulary, no renaming and the firm's setting for share-transfer
// indices; that header says where the two differ.
//
// Thread-safety: the table is reset on the main thread at start-up, before
// other threads read it; the other functions keep no state.
#pragma once

#include <cstdint>

struct BreedTypeMapRow {
    char from[32];  // the name to replace; empty: a free row
    char to[32];
};

struct BreedTypeMap {
    BreedTypeMapRow rows[8];
};

// The breed-type name of a security of a market (-1: market not known),
// a constant text; null for a null code.
const char* GetRawBreedTypeStr(std::int16_t nSetcode, const char* pszCode);
// The raw name renamed through the process's table; null for a null code.
const char* GetBreedTypeStr(std::int16_t nSetcode, const char* pszCode);
// The large class of a market number (0 to 102); 0 for other numbers.
int GetBigSCType(int nSetcode);
// The two-letter abbreviation of a market number; "NONE" when it has none.
const char* GetSCJC(int nSetcode);

// The process's table, made with the default rows on first use.
BreedTypeMap* GetBreedTypeMap();
// Clears the table and writes the default rows.
void InitBreedTypeMapDefaults(BreedTypeMap* pMap);
// Writes the default rows, then clears each row whose name is switched off
// in "config/breedtypemap.ini".
void ResetBreedTypeMap(BreedTypeMap* pMap = GetBreedTypeMap());
// The value of the name in section TYPE of "config/breedtypemap.ini" in the
// home folder (0 when missing); 0 for an empty name.
int GetBreedTypeMapFlag(const char* pszName);
// Writes a row (texts cut to 31 characters); ignored for a row above 7 or
// a null text.
void SetBreedTypeMapRow(BreedTypeMap* pMap, int nRow, const char* pszFrom, const char* pszTo);
// The "to" of the first row whose non-empty "from" equals the name; the
// empty text for an empty name or no match.
const char* LookupBreedTypeMap(const BreedTypeMap* pMap, const char* pszName);
