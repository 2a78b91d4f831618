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
// While a text is open its bytes belong to the data set: a caller that
// changes them opens it again (the data set remembers where the fields of the
// row it last read lie).
//
// Thread-safety: none; a data set is used by one thread at a time. The
// dictionary and field cache it points to are owned by the caller.
#pragma once

#include <string>
#include <vector>

#include "feature/ixdict.h"
#include "feature/ixfieldindex.h"
#include "feature/ixtable.h"
#include "vezeveza/gnu2win.h"

class CWtCache;
class CWtCookies;
class CXML;
class TClibStr;
struct JsonVariant;

// ---- Mode word ------------------------------------------------------------------
#define IXMODE_DIRECTION 0x0F  // 0 none (holds a text), 1 read, 2 write
#define IXMODE_READ 0x01
#define IXMODE_WRITE 0x02
#define IXMODE_WRITING 0x0E    // any of these bits: the data set is being written
#define IXMODE_OWNBUFFER 0x10  // the data set may grow its buffer itself
#define IXMODE_HEXVALUES 0x20  // values given and returned in backslash-hex form

// ---- Package-option word --------------------------------------------------------
#define IXPKGOPT_KIND 0x0F  // 1: rows only (fields from the dictionary); 2: IX text
#define IXPKGOPT_KIND_2X 0x01
#define IXPKGOPT_KIND_IX 0x02
#define IXPKGOPT_HEADERTAGS 0x0E  // any of these bits: version and field tag present
#define IXPKGOPT_FORM 0xF0
#define IXPKGOPT_REQUEST 0x10
#define IXPKGOPT_ANSWER 0x20
#define IXPKGOPT_NESTED 0x30
#define IXPKGOPT_TAGGED 0x100      // carried in the version tag, tested by nothing
#define IXPKGOPT_FIELDKEYS 0x200   // a key (name) per field
#define IXPKGOPT_FIELDINFOS 0x400  // a field info record per field
#define IXPKGOPT_DYNAMIC 0x800     // fields are added while writing
#define IXPKGOPT_LF 0x1000         // row separator "\n" (wins over IXPKGOPT_CR)
#define IXPKGOPT_CR 0x2000         // row separator "\r"; neither: "\r\n"
#define IXPKGOPT_UTF8 0x4000       // the text is UTF-8; values are given in GBK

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
    WORD wFieldID;        // part 0
    const char* lpszKey;  // part 1 when present and not empty, else null
    IXFIELDINFO info;     // id, name (20 characters), type 10, alignment 2,
                          // width 0, hidden 0 and cache 0 unless given; owner 0
    char achText[4096];   // the decoded entry the parts point into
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
    BOOL TakeContent(const char* lpszStruct, char* pBuffer, DWORD dwLength, DWORD dwCapacity, DWORD dwMode,
                     DWORD dwPkgOpt);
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
    BOOL IXTryEncode(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage, char* pOutput,
                     DWORD dwOutputSize, DWORD* pdwLength, DWORD* pdwNeeded, int* pnError);
    // IXTryEncode with the fatal-error code as the error word.
    BOOL IXEncode(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage, char* pOutput,
                  DWORD dwOutputSize, DWORD* pdwLength);
    // Decodes dwLength encoded bytes; the output receives min(decoded length,
    // wOutputSize) bytes and no terminator. The output is untouched on
    // failure.
    BOOL IXDecode(const char* pEncoded, DWORD dwLength, BOOL bDecipher, BOOL bBase64, BOOL bCodePage, void* pOutput,
                  WORD wOutputSize, WORD* pwLength);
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
    BOOL GetItemRawBinaryValueByPhyIndex(WORD wPhyIndex, WORD wCapacity, void* pOutput, WORD* pwLength, BOOL bDecipher,
                                         BOOL bBase64, BOOL bCodePage, DWORD dwRow);
    // Encodes the value (IXTryEncode) in place of the column's field in the
    // current row.
    BOOL SetItemRawBinaryValueByExtIndex(WORD wColumn, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64,
                                         BOOL bCodePage);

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
    char* GetItemTextByPhyIndex(WORD wPhyIndex, char* pDest, WORD wSize, BOOL bSecure, DWORD dwRow, BOOL bCodePage);
    // ---- Creating a struct ----------------------------------------------------------
    // Opens the data set on a buffer with a direction (mode word) and package
    // options and builds its field list: from the field tag of an IX text
    // being read, from the dictionary's struct (2X rows, or IX writing
    // without dynamic fields), or none (dynamic fields; direction 0). A text
    // being read also hands its cookies to the field cache (answers only) and
    // gets its cursor on the first data row. A read length that counts the
    // text's terminating zero byte loses that byte. False, with the data set
    // not initialised, on any failure; the buffer stays the caller's.
    BOOL CreateStructAs(const char* lpszStruct, char* pBuffer, DWORD dwLength, DWORD dwCapacity, DWORD dwMode,
                        DWORD dwPkgOpt);
    // The same with the struct ID written in decimal as the name.
    BOOL CreateStructAs(DWORD dwStructID, char* pBuffer, DWORD dwLength, DWORD dwCapacity, DWORD dwMode,
                        DWORD dwPkgOpt);
    // The usual ways of opening, each by name and by ID. Writers start with
    // an empty text in the caller's buffer; readers take a received text.
    // A request to write: IX options 0x912 (tags, dynamic fields) without a
    // dictionary or with a dictionary of form version 1 to 3, else 2X
    // request rows (0x11) with the fields of the dictionary's struct.
    BOOL CreateStructToNodeWrite(const char* lpszStruct, char* pBuffer, DWORD dwCapacity);
    BOOL CreateStructToNodeWrite(WORD wStructID, char* pBuffer, DWORD dwCapacity);
    // An answer to read (options 0x20 unless the text's version tag says
    // otherwise).
    BOOL CreateStructToNodeRead(const char* lpszStruct, char* pText, DWORD dwLength);
    BOOL CreateStructToNodeRead(WORD wStructID, char* pText, DWORD dwLength);
    // A request to read on the serving side (options 0x10).
    BOOL CreateStructToHostRead(const char* lpszStruct, char* pText, DWORD dwLength);
    BOOL CreateStructToHostRead(WORD wStructID, char* pText, DWORD dwLength);
    // The answer to a request with options dwReqPkgOpt: its form becomes
    // answer, tagged requests get field infos (0x500), and bStrip drops
    // dynamic fields.
    BOOL CreateStructToHostWrite(const char* lpszStruct, char* pBuffer, DWORD dwCapacity, DWORD dwReqPkgOpt,
                                 BOOL bStrip);
    BOOL CreateStructToHostWrite(WORD wStructID, char* pBuffer, DWORD dwCapacity, DWORD dwReqPkgOpt, BOOL bStrip);
    // A nested data set to write or read for the parent (required): the
    // parent's options with the nested form; writing also sets dynamic
    // fields and, under an IX parent, drops field infos. bCopy takes the
    // parent's dictionary, field cache and flat cache buffer.
    BOOL CreateStructToRSWrite(const char* lpszStruct, char* pBuffer, DWORD dwCapacity, BOOL bCopy, CIXCommon* pParent);
    BOOL CreateStructToRSWrite(WORD wStructID, char* pBuffer, DWORD dwCapacity, BOOL bCopy, CIXCommon* pParent);
    BOOL CreateStructToRSRead(const char* lpszStruct, char* pText, DWORD dwLength, BOOL bCopy, CIXCommon* pParent);
    BOOL CreateStructToRSRead(WORD wStructID, char* pText, DWORD dwLength, BOOL bCopy, CIXCommon* pParent);
    // A text held without a direction and without a struct name (options
    // 0x20 unless its version tag says otherwise); no field list is read.
    BOOL CreateStructNaked(char* pText, DWORD dwLength);
    // Fills the field-info table from the dictionary, one record per column
    // (names mapper first when reading with mapping allowed, own struct's
    // record before the common one). False without a dictionary or for a
    // field it does not know.
    BOOL InitFieldInfosFromDict();
    // Stores the "id=value&..." cookies of an answer's return line in the
    // field cache and the flat cache buffer. False when writing, for other
    // forms, without a cache, or when a cache refuses a value.
    BOOL SaveCookiesFields();
    // The struct name read as a decimal number.
    int GetStructID() const;

    // ---- Writing ----------------------------------------------------------------------
    // Every writer refuses after a fatal error and, with last error 604, when
    // the data set is not being written (see the file comment).

    // Empties the text; a tagged request also drops its field list (the
    // field infos stay). Clears the row-open flag, cursor and both codes.
    BOOL InitBuffer();
    // Field definitions, refused with field infos on (the first two) or off
    // (the third). A key text that reads as 1 to 65,534 is also the field
    // ID; otherwise the ID is the field count + 1.
    BOOL AddField(const char* lpszKey);
    BOOL AddField(WORD wFieldID, const char* lpszKey, WORD wAliasID = 0);
    BOOL AddField(const IXFIELDINFO* pInfo, const char* lpszKey, WORD wAliasID = 0);
    // The key is the number in decimal, the ID the field count + 1.
    BOOL AddFieldAsKey(WORD wNumber);
    // Adds the field (or finds the column already carrying the ID), sets its
    // alias and, with field keys, a fresh copy of its key; with field infos
    // the record (required, same ID) becomes the column's. The current row
    // is not touched.
    BOOL AddFieldDynamic(WORD wFieldID, const IXFIELDINFO* pInfo, const char* lpszKey, WORD wAliasID);

    // Setters of requests (form 0x10) by field ID or key: the value is
    // encoded (cipher, Base64, code page as asked) in place of the field in
    // the current row; the row's first setter lays out its empty fields.
    // With dynamic fields an unknown ID or key adds a column, but only on the
    // first row. Refusals: id 0, null key, keys off (604); no such field
    // (600).
    BOOL SetItemRawBinaryValueByID(WORD wFieldID, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64,
                                   BOOL bCodePage);
    BOOL SetItemRawBinaryValueByKey(const char* lpszKey, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64,
                                    BOOL bCodePage);
    // A text value (null counts as empty); bSecure enciphers it and writes it
    // in Base64. Under the UTF-8 option a plain value is converted from GBK.
    // A value of 65,535 bytes or more is fatal 6.
    BOOL SetItemValue(WORD wFieldID, const char* lpszValue, BOOL bSecure = FALSE);
    BOOL SetItemValue(const char* lpszKey, const char* lpszValue, BOOL bSecure = FALSE);
    // The text, digit-scrambled first with bScramble.
    BOOL SetItemValue4X(WORD wFieldID, const char* lpszValue, BOOL bScramble);
    BOOL SetItemValue4X(const char* lpszKey, const char* lpszValue, BOOL bScramble);
    BOOL SetItemFlagValue(WORD wFieldID, DWORD dwValue);
    BOOL SetItemFlagValue(const char* lpszKey, DWORD dwValue);
    BOOL SetItemLongValue(WORD wFieldID, LONG nValue);
    BOOL SetItemLongValue(const char* lpszKey, LONG nValue);
    // Bytes, without the code-page step.
    BOOL SetItemBinaryValue(WORD wFieldID, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64);
    BOOL SetItemBinaryValue(const char* lpszKey, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64);
    // Another data set's text as the value. By field ID 1242 the nested set
    // describes itself: field 1240 gets its struct ID, field 1241 its field
    // IDs (16-bit little-endian, Base64), field 1242 its text. A text of
    // 65,535 bytes or more is fatal 6.
    BOOL SetItemIXCommonValue(WORD wFieldID, CIXCommon* pNested);
    BOOL SetItemIXCommonValue(const char* lpszKey, CIXCommon* pNested);
    // Ends the row and moves the cursor to the next.
    BOOL AddEOL();
    // Finishes a request: puts the version tag and the field tag in front
    // of the rows (nothing for a request without header tags); the second
    // form then appends the attachment trailer.
    BOOL SetEOR();
    BOOL SetAttachAndEOR(const void* pBytes, DWORD dwCount);
    // Sets the cached fields (field cache, cache-flagged columns, flat cache
    // buffer records) into the current request row.
    BOOL SetCacheAndCookiesItems();

    // ---- Writing answers and nested sets ------------------------------------------------
    // Adders (forms 0x20 and 0x30) append the next value of the current row;
    // the writer gives each row every column's value in order. A value that
    // cannot be placed sets a fatal-error code and the text stays as it was.
    BOOL AddItemRawBinaryValue(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage);
    BOOL AddItemValue(const char* lpszValue, BOOL bSecure = FALSE);
    BOOL AddItemValue4X(const char* lpszValue, BOOL bScramble);
    BOOL AddItemFlagValue(DWORD dwValue);
    BOOL AddItemLongValue(LONG nValue);
    BOOL AddItemBinaryValue(const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64);
    // Three values (struct ID, field IDs in Base64, text) or, with
    // bTextOnly, the text alone.
    BOOL AddItemIXCommonValue(CIXCommon* pNested, BOOL bTextOnly);
    // Restore points: take one before each row, write the row, and stop
    // when CommitOrRestore returns false. A row that overflowed a caller's
    // buffer (fatal 1) is cut back to the restore point and the fatal code
    // cleared, so that the return line can be written for the rows that fit.
    // An own buffer commits every row that was written whole; after any
    // failure it answers false and keeps the fatal code, so the return line
    // carries the failure (an own buffer is never cut at its limit).
    DWORD GetRestorePoint() const;
    BOOL CommitOrRestore(DWORD dwRestorePoint);
    // True with a fatal code or when fewer than 1,024 bytes of room remain.
    BOOL IsBufferFull() const;

    // ---- Return line --------------------------------------------------------------------
    // The summary line of answers and nested sets: return number, message,
    // total, cookies, next page ("P" and the text). SetReturn3 inserts it
    // (with the header tags when the form has them) in front of the rows.
    // After a fatal error, or when the line cannot be formatted or placed,
    // the content is dropped and the error line (-2, the fatal code's message
    // and code, total 0) is written instead; the call is then still true.
    // False only when not even the error line could be written, or without
    // a buffer.
    BOOL SetReturn3(int nReturnNo, const char* lpszMessage, int nTotal, const void* pCookies, DWORD dwCookiesLength,
                    const char* lpszNextPage);
    BOOL SetReturn(int nReturnNo, const char* lpszMessage, int nTotal);
    BOOL SetReturn2(int nReturnNo, const char* lpszMessage, int nTotal, CWtCookies* pCookies = nullptr,
                    const char* lpszNextPage = nullptr);
    // SetReturn3, then the attachment trailer. An attachment that does not
    // fit the buffer (which is not grown for it) turns the whole content
    // into the error line of fatal code 8.
    BOOL SetAttachAndReturn(int nReturnNo, const char* lpszMessage, int nTotal, const void* pCookies,
                            DWORD dwCookiesLength, const char* lpszNextPage, const void* pAttach, WORD wAttachLength);
    // The line number of the return line: 1 with header tags, 0 without,
    // IX_NONE for forms without one.
    DWORD GetSummaryLineNo() const;
    // The readers. A content without the separator that ends the version tag
    // is looked up in the cursor's row. The text readers clear the buffer
    // first and return it, or null (null buffer, size 0, no such field).
    // The return number; -1 when there is none.
    int GetReturnNo();
    // The message as stored (UTF-8 under the UTF-8 option).
    char* GetErrmsg(char* pBuffer, WORD wSize);
    // The total; 0 when there is none. A rows-only answer being read whose
    // total is 0 answers 1 when it holds a data row.
    int GetTotalReturn();
    // The cookies; converted between the dictionary's code pages for struct
    // 99 only.
    char* GetCookies(char* pBuffer, WORD wSize);
    // The next-page field with its leading "P".
    char* GetNextPageID(char* pBuffer, WORD wSize);

    // ---- Reading -----------------------------------------------------------------------
    // Rows are counted from 1; the cursor is the current row's start.
    // MoveToLine(0) puts the cursor at the content start.
    BOOL MoveToLine(DWORD dwRow);
    BOOL MoveNext();
    BOOL HasNextLine() const;
    // Separators in the whole content less the header lines (never below 0),
    // and all separators.
    DWORD GetLineCount() const;
    DWORD GetTotalLineCount() const;
    // The first data row, and the bytes from it to the data end.
    const char* GetContentPtr() const;
    DWORD GetContentSize() const;
    // The attachment bytes, their count, and the trailer's size (count + 6);
    // null or 0 without a trailer.
    const char* GetAttachPtr() const;
    DWORD GetAttachSize() const;
    DWORD GetAttachBlockSize() const;
    // The field-info record of the first column carrying the ID, or null.
    const IXFIELDINFO* GetFieldInfoByID(WORD wFieldID) const;
    // The first column carrying the ID, or whose key equals the text
    // ignoring case; 65,535 when there is none. An ID matches only itself.
    WORD FindExtIndexByID(WORD wFieldID) const;
    WORD FindExtIndexByKey(const char* lpszKey) const;

    // The getters. dwRow is a row's start offset, IX_NONE for the cursor's
    // row. The raw getters decode at most wMaxLength bytes into pDest (zero
    // filled first, not terminated) and give the length; false for a
    // missing field, a fatal error, a data set being written (604) or bad
    // arguments (603).
    BOOL GetItemRawBinaryValueByExtIndex(WORD wColumn, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher,
                                         BOOL bBase64, DWORD dwRow, BOOL bCodePage);
    BOOL GetItemRawBinaryValueFromID(WORD wFieldID, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher,
                                     BOOL bBase64, DWORD dwRow);
    BOOL GetItemRawBinaryValueFromID(WORD wFieldID, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher,
                                     BOOL bBase64, DWORD dwRow, BOOL bCodePage);
    BOOL GetItemRawBinaryValueFromKey(const char* lpszKey, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher,
                                      BOOL bBase64, DWORD dwRow);
    BOOL GetItemRawBinaryValueFromKey(const char* lpszKey, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher,
                                      BOOL bBase64, DWORD dwRow, BOOL bCodePage);
    BOOL GetItemBinaryValue(WORD wColumn, WORD wMaxLength, void* pDest, WORD* pwLength, BOOL bDecipher, BOOL bBase64,
                            DWORD dwRow);
    // Text getters: at most wSize - 1 bytes and a terminator; bSecure
    // deciphers and reads Base64. Under the UTF-8 option a plain value is
    // given back in GBK (null when that does not fit; the buffer then holds
    // the UTF-8 bytes). Null when nothing was read.
    char* GetItemValueByExtIndex(WORD wColumn, char* pBuffer, WORD wSize, BOOL bSecure = FALSE, DWORD dwRow = IX_NONE);
    char* GetItemValueFromID(WORD wFieldID, char* pBuffer, WORD wSize, BOOL bSecure = FALSE, DWORD dwRow = IX_NONE);
    char* GetItemValueFromKey(const char* lpszKey, char* pBuffer, WORD wSize, BOOL bSecure = FALSE,
                              DWORD dwRow = IX_NONE);
    // As the text getters, with the caller's code-page flag and no UTF-8
    // step.
    char* GetItemPlainValueByExtIndex(WORD wColumn, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow,
                                      BOOL bCodePage);
    char* GetItemPlainValueFromID(WORD wFieldID, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow, BOOL bCodePage);
    char* GetItemPlainValueFromKey(const char* lpszKey, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow,
                                   BOOL bCodePage);
    // The value as a number (atoi kept to 8 bits; atol): 255 and -1 when
    // nothing was read.
    BYTE GetItemByteValueByExtIndex(WORD wColumn, DWORD dwRow = IX_NONE);
    BYTE GetItemByteValueFromID(WORD wFieldID, DWORD dwRow = IX_NONE);
    BYTE GetItemByteValueFromKey(const char* lpszKey, DWORD dwRow = IX_NONE);
    LONG GetItemLongValueByExtIndex(WORD wColumn, DWORD dwRow = IX_NONE);
    LONG GetItemLongValueFromID(WORD wFieldID, DWORD dwRow = IX_NONE);
    LONG GetItemLongValueFromKey(const char* lpszKey, DWORD dwRow = IX_NONE);
    // The cursor row's text; with bScrambled the value's digit scrambling is
    // undone into the buffer. Returns the buffer (empty when nothing was
    // read) or, without bScrambled, the text getter's result.
    char* GetItemScrambledValueByExtIndex(WORD wColumn, char* pBuffer, DWORD dwSize, BOOL bScrambled);
    char* GetItemScrambledValueFromID(WORD wFieldID, char* pBuffer, DWORD dwSize, BOOL bScrambled);
    char* GetItemScrambledValueFromKey(const char* lpszKey, char* pBuffer, DWORD dwSize, BOOL bScrambled);

    // ---- Nested data sets, cache fields, merging ---------------------------------------------
    // Opens the data set stored in a field of the cursor's row in pTarget.
    // Column 65,535 (and, by ID, ID 0, 1242 or an ID no column carries; by
    // key, a null or unknown key) reads the self-describing form of fields
    // 1240 to 1242 and checks its field IDs against the opened text. The
    // target holds a copy of the text that it frees when destroyed or with
    // ReleaseBuffer. False with the target left without a buffer.
    BOOL GetItemIXCommonValue(WORD wColumn, WORD wStructID, BOOL bCopy, CIXCommon* pTarget);
    BOOL GetItemIXCommonValueFromID(WORD wFieldID, WORD wStructID, BOOL bCopy, CIXCommon* pTarget);
    BOOL GetItemIXCommonValueFromKey(const char* lpszKey, WORD wStructID, BOOL bCopy, CIXCommon* pTarget);
    // Frees the target's content buffer and leaves it without one and with
    // an empty struct name.
    void ReleaseBuffer(CIXCommon* pTarget);
    // Copies the cursor row's cache-flagged fields into the field cache and
    // the flat cache buffer. Run once per answer read; a flat buffer refuses
    // a field it already holds.
    BOOL SaveCacheFields();
    // The buffer size MergeTo needs for this page after dwExtra bytes.
    DWORD GetRequiredBufferSize(DWORD dwExtra) const;
    // Appends this answer page to the merged text in pBuffer (*pdwLength
    // bytes, its final zero byte counted): this page's header lines replace
    // the merged text's, its rows follow the merged rows, and attachments
    // join into one trailer. Works for CR LF, LF and CR pages alike; rows
    // keep the merged text's line end (this page's for an empty merged text).
    // False, with the buffer unchanged, when it does not fit dwCapacity or a
    // text is malformed.
    BOOL MergeTo(char* pBuffer, DWORD dwCapacity, DWORD* pdwLength);
    // Splits the rows in place into a table of field addresses (rows x
    // fields, by column); the content loses its separators.
    BOOL ConvertMatrix();
    // The table ConvertMatrix built (owned by the data set), or null.
    char** GetRowTable(int* pnRows, int* pnColumns) const;
    // Empties the text and clears the fatal-error code.
    void ResetContent();

    // ---- MIX text -----------------------------------------------------------------------
    // The plain GBK text of the HTTP-carried trading calls. Request lines
    // (bRequest): per row "F<id>=<value>" joined by "&", CR LF; "%", "&", CR
    // and LF in values are written as %XX. Answers: "0|rows|message|next
    // page" CR LF, "F<id>|<name>|<hidden>|" per field CR LF, then the rows as
    // stored; "E|<-return>|message|next page" for a negative return number
    // and "I|0|message|next page" for 0 without fields. *pdwSize is the
    // capacity on entry and the text length on success; false, nothing
    // written, when the text and its terminator do not fit.
    BOOL SaveToMIX(BOOL bRequest, const char* lpszStruct, char* pOutput, DWORD* pdwSize);
    // Loads a MIX text into the data set (reset first) as an IX request
    // (bRequest) or answer held in an own buffer, open for reading. Answer
    // rows are field texts of the IX form and are unescaped (a token that
    // does not unescape is taken as it stands).
    BOOL LoadFromDODAD(BOOL bRequest, const char* lpszStruct, const char* pText, DWORD dwLength);
    // The text unchanged, without a terminator; false when it does not fit.
    BOOL CopyTextTo(BOOL bFlag, const char* lpszStruct, char* pOutput, DWORD* pdwSize) const;

    // ---- JSON-MIX and XML-MIX texts ----------------------------------------------------------
    // The JSON and XML forms of a data set, GBK (layouts in the .cpp files).
    // The request form (bRequest) holds named fields per row, the answer
    // form the return line and bare values per row; both carry the field
    // keys in column order and, when the data set has them, the field
    // infos. The writers read every value whole and fail (nothing written)
    // when a value cannot be read, when the data set is being written, or
    // when the text and its terminator do not fit (*pdwSize: capacity on
    // entry, text length on success). The answer form switches the data set
    // to reading. lpszStruct names the struct in the JSON request form
    // ("@PRONAME", left out for null or empty); the XML writer writes the
    // data set's own name.
    BOOL SaveToJSONMIX(BOOL bRequest, const char* lpszStruct, char* pOutput, DWORD* pdwSize);
    // The same into a string; false (the string empty) on failure.
    BOOL SaveToJSONMIX(BOOL bRequest, const char* lpszStruct, TClibStr& strText);
    BOOL SaveToXMLMIX(BOOL bRequest, const char* lpszStruct, char* pOutput, DWORD* pdwSize);
    // Load a text into the data set (reset first) as a request or answer
    // held in an own buffer, open for reading with the cursor on the first
    // row. lpszStruct names the struct unless the text names it. A failed
    // load leaves the data set partly built. An empty next page in the text
    // gives an answer without one.
    BOOL LoadFromJSONMIX(BOOL bRequest, const char* lpszStruct, const char* pText, DWORD dwLength);
    BOOL LoadFromXMLMIX(BOOL bRequest, const char* lpszStruct, const char* pText, DWORD dwLength);
    // Adds a field per entry of a JSON array (an object gives its members)
    // of field-info arrays [id, key, name, type, align, width, hidden,
    // cache], switching field infos on. A missing id is the entry's position
    // + 1, a missing key the text of the key array's element there, other
    // missing elements 0 or empty; names are cut to 20 bytes.
    BOOL AddFieldInfosFromJson(JsonVariant* hInfos, JsonVariant* hKeys);
    // AddField(key) for each text of a JSON array or, with bFromMemberNames,
    // for each member name of an object but "@PRONAME", "@FIELDSEQ" and
    // "@FIELDINFO". False at the first field refused.
    BOOL AddFieldKeysFromJson(JsonVariant* hKeys, BOOL bFromMemberNames = FALSE);

    // ---- IX text conversions -----------------------------------------------------------------
    // Reads an IX text through the dictionary's struct into this data set
    // (reset first), fields by ID (requests) or with the text's field infos
    // (answers); values of the encoded field set are stored encoded. Open
    // for reading afterwards. False without a dictionary or at the first
    // field or value that does not move.
    BOOL LoadFromIX(BOOL bRequest, CIXDict* pDict, WORD wStructID, const char* pText, DWORD dwLength);
    // Writes this data set as the rows-only IX text of the dictionary's
    // struct into the output (no terminator); encoded fields are decoded.
    // An answer with a nonzero return number is written as its return line
    // alone. *pdwSize: capacity on entry, length on success; a text of the
    // capacity or longer, or any value that does not move, fails.
    BOOL SaveToIX(BOOL bRequest, CIXDict* pDict, WORD wStructID, char* pOutput, DWORD* pdwSize);
    // Without bConvert opens a copy of the text for reading as a request.
    // With bConvert copies it into a new request with the text's keys as
    // fields (a numeric key is also the ID), encoding the encoded field set.
    BOOL LoadFromMIX(BOOL bConvert, const char* lpszStruct, const char* pText, DWORD dwLength);
    // The fields kept encoded: 134 to 138, 158, 195, 803, 804, 822, 1104 and
    // 1105.
    static BOOL IsEncodedField(WORD wFieldID);

private:
    // Field IDs of the self-describing nested data set.
    static constexpr WORD kNestedStructID = 1240;
    static constexpr WORD kNestedFieldsID = 1241;
    static constexpr WORD kNestedTextID = 1242;
    // FindFlatCacheRecord's failures: a record header cut short, and records
    // that do not end exactly at the used length.
    static constexpr int kFlatCacheCut = -1;
    static constexpr int kFlatCacheBroken = -2;
    // A field addressed by ID or by key.
    struct TFieldSel {
        BOOL bByKey;
        WORD wFieldID;
        const char* lpszKey;
    };

    // The header of an answer as the JSON and XML MIX forms write it: the
    // return number, the error text ("未知错误" for a failure that names
    // none), the cookies and the next page's mark without its leading 'P'.
    struct TMixHeader {
        int nReturnNo;
        std::string strMessage;
        std::string strCookies;
        std::string strPage;
    };
    TMixHeader ReadMixHeader();

    void ResetContentState();
    // Called whenever the field list (IDs, keys, columns) changes.
    void FieldsChanged() { m_fieldIndex.Invalidate(); }
    // Called whenever the text's bytes change.
    void ContentChanged() { m_rowIndex.dwRow = IX_NONE; }
    // Finds the bars of the row starting at dwRow (see m_rowIndex).
    void IndexRow(DWORD dwRow);
    // Steps of creating a struct: the field list from the field tag, and the
    // cookies and cursor of a text being read.
    BOOL ReadFieldList();
    BOOL OpenFirstRow();
    void BindLikeParent(const CIXCommon& parent);
    // 1 with the record's offset, 0 when the ID has no record, or a
    // kFlatCache failure.
    int FindFlatCacheRecord(WORD wFieldID, DWORD* pdwOffset) const;
    BOOL AppendFlatCacheRecord(WORD wFieldID, const void* pValue, DWORD dwLength);
    // Adds a column while the first request row is written, with its empty
    // place at the row's end.
    BOOL AddRowColumn(WORD wFieldID, const char* lpszKey, const char* lpszOperation);
    BOOL SetRawBy(const TFieldSel& field, const void* pValue, WORD wLength, BOOL bCipher, BOOL bBase64, BOOL bCodePage);
    BOOL SetTextBy(const TFieldSel& field, const char* lpszValue, BOOL bSecure);
    BOOL SetScrambledBy(const TFieldSel& field, const char* lpszValue, BOOL bScramble);
    // The number's decimal text into the field; lpszError traced when that fails.
    BOOL SetDecimalBy(const TFieldSel& field, long long nValue, const char* lpszError);
    // The field IDs as 16-bit little-endian numbers; returns the byte count.
    int NestedFieldIDs(BYTE* pOut) const;
    BOOL CheckNestedValue(const CIXCommon* pNested, const char* lpszOperation);
    BOOL WriteRequestTags(const char* lpszOperation);
    // The offset behind the first separator at or after dwOffset, or IX_NONE.
    DWORD LineEndAfter(DWORD dwOffset) const;
    BOOL WriteAnswerTags();
    BOOL InsertSummaryLine(const char* pLine, DWORD dwLength);
    BOOL WriteErrorLine(int nCode);
    BOOL ReadSummaryField(WORD wPhyIndex, void* pOutput, WORD wSize, BOOL bCodePage, WORD* pwLength);
    char* ReadSummaryText(WORD wPhyIndex, char* pBuffer, WORD wSize, BOOL bCodePage);
    DWORD CountSeparators(DWORD dwFrom, DWORD dwTo) const;
    // The attachment trailer's count, whatever it is (0 included), when the
    // text ends with one that fits the content.
    BOOL ReadTrailer(DWORD* pdwCount) const;
    char* ReadColumnText(WORD wColumn, char* pBuffer, WORD wSize, BOOL bSecure, DWORD dwRow, BOOL bCodePage,
                         BOOL bFromUtf8);
    char* ReadScrambled(WORD wColumn, char* pBuffer, DWORD dwSize, BOOL bScrambled);
    BOOL LoadRequestLines(char* pText, DWORD dwLength);
    BOOL LoadAnswerShape(char* pText, DWORD dwLength);
    // The rows the text writers write: separators within the data end less
    // the header lines, never below 0.
    DWORD CountMixRows() const;
    // A text the loaders wrote: open for reading, the cursor on the first
    // row.
    void OpenLoadedText();
    std::string JsonMixKeyAt(WORD wColumn) const;
    JsonVariant* NewJsonFieldInfo(WORD wColumn, const std::string& strKey) const;
    BOOL ReadMixValue(WORD wColumn, std::vector<char>& value, const char* lpszOperation);
    BOOL BuildJSONMIX(BOOL bRequest, const char* lpszStruct, TClibStr& strText);
    BOOL LoadJsonAnswer(JsonVariant* hRoot, const char* lpszStruct);
    BOOL LoadJsonRequest(JsonVariant* hRoot, const char* lpszStruct);
    BOOL AddXmlFields(JsonVariant* hInfos, JsonVariant* hKeys);
    BOOL LoadXmlRequest(CXML& xml, JsonVariant* hInfos, JsonVariant* hKeys, const char* lpszStruct);
    BOOL LoadXmlAnswer(CXML& xml, JsonVariant* hInfos, JsonVariant* hKeys, const char* lpszStruct);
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
    BOOL m_bLineInited = FALSE;  // the row being written holds one "|" per field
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

    // The lookups of columns by ID and key, rebuilt after the field list
    // changed.
    mutable TIXFieldIndex m_fieldIndex;
    // The bars of the row last looked into, so that reading every field of a
    // row walks it once. It holds for the text it was made on (the same
    // buffer and length) until ContentChanged.
    struct TRowIndex {
        const char* pContent = nullptr;
        DWORD dwLength = 0;
        DWORD dwRow = IX_NONE;
        DWORD dwEnd = 0;  // the row's separator, or the text's end
        WORD wBars = 0;   // bars found in the row, at most IX_MAX_FIELDS
        DWORD adwBars[IX_MAX_FIELDS] = {};
    };
    TRowIndex m_rowIndex;
};
