// CCfgJson: a JSON configuration file (CfgType_Json), read at construction
// and written back, or a memory-only JSON cache (CfgType_MemCache) that
// starts as an empty object and is never read or written.
//
// The file holds one JSON object, its root. A section path is "/"-separated
// (at most 259 characters, at most 10 components, each cut of blanks; "/" or
// "" is the root, and a path of more components addresses the root); each
// component names a member of the object reached so far. The key names a
// member of the section. A row index other than -1 addresses a table: the
// section is an array of rows, the row index selects a row and the key, read
// as a decimal number, a cell of it. Writes create missing members, rows and
// cells (arrays padded with nulls); reads add nothing, except that a JSON null
// met inside a section path becomes an empty object. A JSON null reads as
// missing: empty text, 0, or the default.
//
// Results: AddSection the member count of the section afterwards; AddRow the
// index of the new row (0 when the member was made a table). GetCfgData
// writes the document compactly and returns the length (0 when the buffer is
// too small; the length needed without a buffer). The whole-file results are
// those of ILocalCfg.
//
// Written back by FlushCfg, by a successful SetCfgText and at destruction,
// each time only when changed and write-back is allowed.
//
// Thread-safety: every operation holds the object's recursive lock.
#pragma once

#include "SessionManager/LocalCfg.h"

class CCfgJson : public CLocalCfgBase {
public:
    CCfgJson(DWORD dwType, const char* pszPath, bool bEncrypted, bool bNoWriteBack);
    ~CCfgJson() override;

    CFG_KEYED_OPERATIONS_OVERRIDE
    CFG_WHOLE_FILE_OPERATIONS_OVERRIDE
    // The document drops its root; this object's own handle keeps the values,
    // so keyed operations and writing still see them.
    void FreeCfgData() override;

private:
    // The section node (possibly pending), with a reference; null when the
    // path meets a value that is no container or there is no root.
    JsonVariant* ResolveSection(const char* pszSection);
    // The value at (key) or (row, cell key) of the section, with a
    // reference; with bCreate a pending node when missing.
    JsonVariant* GetValue(JsonVariant* hSection, const char* pszKey, int nRow, bool bCreate);
    // Assigns the value (one reference taken over) at key or row and cell.
    void AssignValue(const char* pszSection, const char* pszKey, int nRow, JsonVariant* hValue);
    // The text of an existing, non-null value; false when there is none.
    bool ReadText(const char* pszSection, const char* pszKey, int nRow, TClibStr& strText);
    void TakeDocumentRoot();
};
