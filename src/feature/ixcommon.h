// CIXCommon: one IX data set, a small table of rows by fields held as text
// in one byte buffer, in the IX text form:
//
//   [version tag]  IX,SPEC=<package options>,STRUCT=<struct name>
//   [return line]  answers and nested sets only
//   [field tag]    one escaped entry per field, each followed by "|"
//   rows           each field's encoded value followed by "|"
//   [attachment]   0x00, bytes, 4-byte little-endian count, 0x0C
//
// every line ended by the row separator (CR LF, LF or CR). The bracketed
// header lines are present when the package options ask for header tags
// (and a return line for the answer and nested forms).
//
// A data set is opened either for reading a text that arrived or for writing
// one. The mode word gives the direction and how the buffer may grow; the
// package-option word gives the text's kind, form, header tags, field keys,
// field infos, row separator and code page (constants below).
//
// Columns and physical fields: a column is an index into the field list; a
// physical field is a value's position within a row. m_awPhyIdx maps
// columns to physical fields and m_awRevIdx back; a fresh field list maps
// each column to the physical field of the same number.
//
// Errors: every failure returns false (or -1, 0, null as stated) after one
// message "CIXCommon::<operation>:<reason>" through the IX trace. The data
// set keeps two codes: the fatal-error code, set when the text became
// unusable, which blocks every later write until the data set is opened
// again; and the last error code of a refused call, which blocks nothing.
//
// Own buffers: with the own-buffer mode bit the data set may replace a
// missing or too-small buffer with a larger one of its own; such a text is
// limited to IX_MAX_OWN_BUFFER_SIZE bytes, and a write that would pass the
// limit is refused with fatal code 1, never cut.
//
// Thread-safety: none; a data set is used by one thread at a time. The
// dictionary and field cache it points to are owned by the caller.
#pragma once

#include "feature/ixdict.h"
#include "feature/ixtable.h"
#include "vezeveza/gnu2win.h"

class CWtCache;

// ---- Mode word ------------------------------------------------------------------
#define IXMODE_DIRECTION 0x0F  // 0 none (holds a text), 1 read, 2 write
#define IXMODE_READ 0x01
#define IXMODE_WRITE 0x02
#define IXMODE_WRITING 0x0E     // any of these bits: the data set is being written
#define IXMODE_OWNBUFFER 0x10   // the data set may grow its buffer itself
#define IXMODE_HEXVALUES 0x20   // values given and returned in backslash-hex form

// ---- Package-option word --------------------------------------------------------
#define IXPKGOPT_KIND 0x0F        // 1: rows only (fields from the dictionary); 2: IX text
#define IXPKGOPT_KIND_2X 0x01
#define IXPKGOPT_KIND_IX 0x02
#define IXPKGOPT_HEADERTAGS 0x0E  // any of these bits: version and field tag present
#define IXPKGOPT_FORM 0xF0
#define IXPKGOPT_REQUEST 0x10
#define IXPKGOPT_ANSWER 0x20
#define IXPKGOPT_NESTED 0x30
#define IXPKGOPT_TAGGED 0x100     // carried in the version tag, tested by nothing
#define IXPKGOPT_FIELDKEYS 0x200  // a key (name) per field
#define IXPKGOPT_FIELDINFOS 0x400 // a field info record per field
#define IXPKGOPT_DYNAMIC 0x800    // fields are added while writing
#define IXPKGOPT_LF 0x1000        // row separator "\n" (wins over IXPKGOPT_CR)
#define IXPKGOPT_CR 0x2000        // row separator "\r"; neither: "\r\n"
#define IXPKGOPT_UTF8 0x4000      // the text is UTF-8; values are given in GBK

// ---- Error codes ----------------------------------------------------------------
// Fatal-error codes (HasFatalError).
#define IXERR_BUFFER_FULL 1
#define IXERR_ENCRYPT 2
#define IXERR_BASE64 3
#define IXERR_ESCAPE 4
#define IXERR_TOO_LONG 6
#define IXERR_RETURN_LINE 7
#define IXERR_ATTACH 8
#define IXERR_EXCEPTION 602
#define IXERR_NULL_REPLACE 603
// Last-error codes of refused calls (GetLastError).
#define IXERR_NO_FIELD 600
#define IXERR_NO_COLUMN 601
#define IXERR_BAD_ARGS 603
#define IXERR_NOT_ALLOWED 604

// ---- Limits ---------------------------------------------------------------------
#define IX_KEY_POOL_SIZE 2048
// The largest text an own buffer holds; growth leaves IX_OWN_BUFFER_SPARE
// bytes of room beyond what was asked for.
#define IX_MAX_OWN_BUFFER_SIZE 1048576
#define IX_OWN_BUFFER_SPARE 66560
#define IX_NONE 0xFFFFFFFFu  // "all ones": no such offset or line

// One entry of a field tag as read (ReadFieldTagEntry).
struct IXFIELDTAGENTRY {
    WORD wFieldID;         // part 0
    const char* lpszKey;   // part 1 when present and not empty, else null
    IXFIELDINFO info;      // id, name (20 characters), type 10, alignment 2,
                           // width 0, hidden 0 and cache 0 unless given; owner 0
    char achText[4096];    // the decoded entry the parts point into
};

class CIXCommon {
public:
    // Unbound data sets: mode and package options 0, struct name "0", no
    // fields, no buffer, both error codes 0. The option byte is kept and
    // not otherwise used.
    CIXCommon(CIXDict* pDict, CWtCache* pCache, BYTE byOption = 0);
    // With a flat cache buffer: records of 16-bit field ID, 16-bit length
    // and the value bytes, dwUsed bytes of dwSize in use.
    CIXCommon(CIXDict* pDict, BYTE* pCacheBuf, DWORD dwSize, DWORD dwUsed, BYTE byOption = 0);
    // Frees the row table, an owned content buffer and the field infos; a
    // caller's buffer is left untouched.
    virtual ~CIXCommon();
    CIXCommon(const CIXCommon&) = delete;
    CIXCommon& operator=(const CIXCommon&) = delete;

    void SetDict(CIXDict* pDict) { m_pDict = pDict; }
    CIXDict* GetDict() const { return m_pDict; }
    void SetCache(CWtCache* pCache) { m_pCache = pCache; }
    void SetCacheBuffer(BYTE* pBuffer, DWORD dwSize, DWORD dwUsed);
    // The reset the text-form loaders run before they load: frees the row
    // table, an owned buffer and the field infos and clears the mode and
    // package-option words, struct name ("0"), key pool, fields, flags,
    // counters and error codes. Dictionary and caches stay bound.
    void Reset();

    // ---- Accessors (constant time) ------------------------------------------
    char* GetBuffer() const { return m_pContent; }
    // Bytes to send: the used length plus the terminating zero byte.
    DWORD GetBufferUsedSize() const { return m_dwContentLen + 1; }
    DWORD GetBufferLength() const { return m_dwContentLen; }
    DWORD GetBufferSize() const { return m_dwContentSize; }
    int HasFatalError() const { return m_nFatalError; }
    int GetLastError() const { return m_nLastError; }
    DWORD GetMode() const { return m_dwMode; }
    DWORD GetPkgOpt() const { return m_dwPkgOpt; }
    const char* GetStructName() const { return m_szStruct; }
    // Byte offset of the current row's start.
    DWORD GetCursor() const { return m_dwCursor; }
    // Mode word bits 0-5 only: (word & ~clear) | set.
    BOOL ModifyModeFlags(DWORD dwSet, DWORD dwClear);
    // Package-option bits 8-15 only, the same way.
    BOOL ModifyPkgOpt(DWORD dwSet, DWORD dwClear);
    // 0 (with a message) when the data set is not initialised.
    WORD GetFieldNum() const;
    WORD GetFieldIDAt(int nColumn) const;
    const char* GetFieldKeyAt(int nColumn) const;
    // Null when not initialised or the column has no field info.
    const IXFIELDINFO* GetFieldInfoAt(int nColumn) const;
    // The alias ID when not 0, else the field ID; 0 for no such column.
    WORD GetFieldAliasID(int nColumn) const;
    // The row separator the package options choose, and its length.
    const char* GetRowSeparator(WORD* pwLength) const;

    // The class's error reporter: the message through the IX trace; always
    // false. Nothing is stored: callers learn of failures from the result
    // and the two error codes.
    static BOOL IXTraceError(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));

    // ---- Opening: building blocks of struct creation --------------------------
    // These are the steps every way of opening a data set shares; the
    // struct-creation calls put them together with the field lists.

    // Takes a text or buffer: frees an owned buffer left from earlier; sets
    // mode, package options and struct name (cut to 31 characters); takes
    // (buffer, length, capacity); clears fields, key pool, cursor, error
    // codes and the initialised, row-open and buffer-owned flags. When
    // neither reading nor writing (direction bits 1-3 clear): reads the
    // version tag of a text starting "IX," (ReadVerTag), else makes the kind
    // 1; drops a final zero byte that the length counted; sets the
    // attachment-trailer flag. Without the own-buffer bit a null buffer or
    // capacity 0 fails, as do version tag errors.
    BOOL TakeContent(const char* lpszStruct, char* pBuffer, DWORD dwLength, DWORD dwCapacity,
                     DWORD dwMode, DWORD dwPkgOpt);
    // Reads the version tag line within the first dwLength bytes: picks the
    // row separator when the text has no CR LF (LF wins over CR), then takes
    // SPEC (the package options, separator bits kept) and STRUCT (the struct
    // name) from it. Fails when the line or a key's "=" is missing.
    BOOL ReadVerTag(DWORD dwLength);
    // Reads entry wPhyIndex of the field tag line (GetFieldTagLineNo): 1 with
    // the entry filled, 0 when there is no such entry, -1 when it does not
    // decode (reported), -2 when it has more than 32 comma-separated parts.
    int ReadFieldTagEntry(WORD wPhyIndex, IXFIELDTAGENTRY* pEntry);
    // Results of AppendColumn.
    enum EColumnResult { COLUMN_ADDED, COLUMN_TOO_MANY, COLUMN_KEYPOOL_FULL, COLUMN_NO_MEMORY };
    // Appends column n = field count: reference (owner 0, ID, alias 0), the
    // key copied into the key pool (none for null), physical and reverse
    // index n, and the field info appended to the field-info table when
    // given. Nothing changes unless COLUMN_ADDED is returned.
    EColumnResult AppendColumn(WORD wFieldID, const char* lpszKey, const IXFIELDINFO* pInfo);
    // Rebuilds m_awRevIdx from m_awPhyIdx; false for a physical index of 128
    // or more.
    BOOL InitReverseIdxs();
    // The last step of opening: the struct exists and the field getters
    // answer.
    void SetInitialized() { m_bInited = TRUE; }

    // ---- Field encoding ---------------------------------------------------------
    // Encoding runs, in order: backslash-hex reading (mode bit 0x20), the
    // code-page step (bCodePage exactly 1, a dictionary whose remote and
    // local code pages are 936 and 950), Blowfish with the field cipher over
    // a 2-byte length and the value padded to whole blocks, Base64, and the
    // escape coding. Decoding runs the exact reverse.

    // Encodes into pOutput (terminated; the terminator must fit). On failure
    // *pnError becomes 2 (cipher), 3 (Base64), 602 (exception) or 4 (escape
    // did not fit; *pdwNeeded is then the room escaping can need).
    BOOL IXTryEncode(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage,
                     char* pOutput, DWORD dwOutputSize, DWORD* pdwLength, DWORD* pdwNeeded,
                     int* pnError);
    // IXTryEncode with the fatal-error code as the error word.
    BOOL IXEncode(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage,
                  char* pOutput, DWORD dwOutputSize, DWORD* pdwLength);
    // Decodes dwLength encoded bytes; the output receives min(decoded length,
    // wOutputSize) bytes and no terminator. The output is untouched on
    // failure.
    BOOL IXDecode(const char* pEncoded, DWORD dwLength, BOOL bDecipher, BOOL bBase64, BOOL bCodePage,
                  void* pOutput, WORD wOutputSize, WORD* pwLength);
    // The code-page step in place through the dictionary: nDirection 0 is
    // the encoding side, 1 the decoding side. Returns the new length (the
    // old one when no step applies).
    int ConvertCodePage(char* pText, int nLength, int nDirection);

    // ---- Buffer and rows --------------------------------------------------------
    // True when the buffer can hold dwNeeded bytes of text. A caller's buffer
    // never grows. An own buffer grows to dwNeeded + IX_OWN_BUFFER_SPARE;
    // a text of IX_MAX_OWN_BUFFER_SIZE or more, or growth of a buffer that
    // already reached that capacity, is refused.
    BOOL EnsureBuffer(DWORD dwNeeded);
    // Replaces the text bytes [dwStart, dwEnd) with dwLength new bytes.
    // Null bytes: fatal 603; no room: fatal 1.
    BOOL ReplaceToBuffer(DWORD dwStart, DWORD dwEnd, const void* pBytes, DWORD dwLength);
    // Inserts bytes at an offset (all ones, or beyond the text: appended).
    // Null bytes: last error 603; no room: fatal 1.
    BOOL InsertToBuffer(DWORD dwPosition, const void* pBytes, DWORD dwLength);
    // Appends an empty row, one "|" per field, and sets the row-open flag.
    BOOL InitLineStruct();
    BOOL ExtIndex2PhyIndex(WORD wColumn, WORD* pwPhyIndex);
    // Finds physical field n of the row starting at dwRow (IX_NONE: the
    // cursor): the offsets of its first byte and of its closing "|".
    BOOL FindFieldByPhyIndex(WORD wPhyIndex, DWORD* pdwStart, DWORD* pdwEnd, DWORD dwRow);
    // The field's bytes decoded (IXDecode) into pOutput.
    BOOL GetItemRawBinaryValueByPhyIndex(WORD wPhyIndex, WORD wCapacity, void* pOutput,
                                         WORD* pwLength, BOOL bDecipher, BOOL bBase64,
                                         BOOL bCodePage, DWORD dwRow);
    // Encodes the value (IXTryEncode) in place of the column's field in the
    // current row.
    BOOL SetItemRawBinaryValueByExtIndex(WORD wColumn, const void* pValue, WORD wLength,
                                         BOOL bCipher, BOOL bBase64, BOOL bCodePage);

    // ---- IX text form -------------------------------------------------------------
    // Writers refuse after a fatal error and, with last error 604, when the
    // data set is not being written.
    BOOL AddVerTag();
    BOOL AddFieldTag(DWORD dwPosition);
    BOOL AddEOLTag();
    BOOL AddAttach(const void* pBytes, DWORD dwCount);

    // The data end: the used length less a recognised attachment trailer.
    DWORD GetContentLength() const;
    // Line n's start offset (0 for line 0); IX_NONE without a buffer, for n
    // IX_NONE, or when fewer than n separators exist.
    DWORD GetLineOffset(DWORD dwLine) const;
    const char* GetLinePtr(DWORD dwLine) const;
    // Bytes of line n before its separator; IX_NONE when there is no such
    // line; 0 when no separator follows it.
    DWORD GetLineLength(DWORD dwLine) const;
    // 2 for the header tags plus 1 for a return line.
    DWORD GetHeaderLineCount() const;
    // IX_NONE without header tags; else 1, or 2 for answers and nested sets.
    DWORD GetFieldTagLineNo() const;
    // True when no data row follows the header lines.
    BOOL IsEmpty() const;
    // Puts the cursor at the start of line n / of the next line; false past
    // the data end.
    BOOL HardSeekTo(DWORD dwLine);
    BOOL HardSeekToNext();
    // The decoded value of a physical field as terminated text (at most
    // wSize - 1 bytes); bSecure switches deciphering and Base64. Null when
    // the field is missing or does not decode.
    char* GetItemTextByPhyIndex(WORD wPhyIndex, char* pDest, WORD wSize, BOOL bSecure, DWORD dwRow,
                                BOOL bCodePage);
    // The return number of an answer or nested set; -1 for other forms or a
    // missing field.
    int GetReturnNo();

private:
    void ResetContentState();
    BOOL IsWriting() const { return (m_dwMode & IXMODE_WRITING) != 0; }
    BOOL HasHeaderTags() const { return (m_dwPkgOpt & IXPKGOPT_HEADERTAGS) != 0; }
    BOOL HasReturnLine() const { return ((m_dwPkgOpt | IXPKGOPT_REQUEST) & IXPKGOPT_FORM) == IXPKGOPT_NESTED; }
    // The attachment trailer's length (count + 6), or 0 when none is
    // recognised.
    DWORD GetTrailerLength() const;
    // Offset of the next row separator in [dwFrom, dwTo), or IX_NONE.
    DWORD FindSeparator(DWORD dwFrom, DWORD dwTo) const;
    // Refusals shared by the writers: fatal error, then direction.
    BOOL CheckWritable(const char* lpszOperation);
    BOOL ReadHexForm(const BYTE* pValue, DWORD dwLength, BYTE* pOut, DWORD dwOutSize, DWORD* pdwOut) const;
    void FreeContent();

    CIXDict* m_pDict;
    CWtCache* m_pCache;
    BYTE* m_pCacheBuf;
    DWORD m_dwCacheBufSize;
    DWORD m_dwCacheBufUsed;
    BYTE m_byOption;
    DWORD m_dwMode = 0;
    DWORD m_dwPkgOpt = 0;
    char m_szStruct[32] = "0";
    char* m_pContent = nullptr;
    DWORD m_dwContentLen = 0;   // bytes of text; a zero byte follows when there is room
    DWORD m_dwContentSize = 0;  // capacity
    BOOL m_bSealed = FALSE;     // the text may end with an attachment trailer
    BOOL m_bInited = FALSE;
    BOOL m_bLineInited = FALSE; // the row being written holds one "|" per field
    WORD m_wFieldNum = 0;
    IXFIELDREF m_aFieldRefs[IX_MAX_FIELDS] = {};  // wAliasID: the column's alias
    const char* m_apKeys[IX_MAX_FIELDS] = {};     // into m_achKeyPool, or null
    char m_achKeyPool[IX_KEY_POOL_SIZE] = {};
    DWORD m_dwKeyPoolUsed = 0;
    WORD m_awPhyIdx[IX_MAX_FIELDS] = {};
    WORD m_awRevIdx[IX_MAX_FIELDS] = {};
    TIXTable<IXFIELDINFO> m_aFieldInfos{32};
    DWORD m_dwCursor = 0;
    char** m_pRowTable = nullptr;  // rows x fields addresses, row-major
    int m_nRowTableRows = 0;
    int m_nRowTableCols = 0;
    int m_nFatalError = 0;
    int m_nLastError = 0;
    BOOL m_bOwnContent = FALSE;
};
