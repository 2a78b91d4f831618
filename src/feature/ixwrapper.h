// IXCommon: the face of an IX data set (CIXCommon) for the session bridge,
// the trading core and the trading screens. Texts go in and come out as
// UTF-8 strings; each getter names the encoding in which the data set's
// bytes are decoded (kIXEncodingUTF8 for IX texts read whole, the GB 18030
// encoding for the GBK answers of the HTTP-carried calls).
//
// A request is built by WriteInit, the setters, AddEOL per row and SetEOR,
// then taken with GetIXStr or GetDodADStr. An answer is read with
// ReadInitIXStr or ReadInitHttp5XStr, then GetReturnNo, GetErrInfo,
// GetTotalReturn, and a MoveToFirst / MoveNext loop over the getters.
//
// Results that the toolkit gives as nil, NO or -1 are std::nullopt, false
// and -1 here; they are also the answer of every call on a wrapper without
// a data set (built from a null pointer). A value that does not decode in
// the encoding asked for reads as none, like an empty one.
//
// Thread-safety: a wrapper is used by one thread (the main thread in
// practice). The _st getters work in a buffer of the calling thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "feature/ixstring.h"
#include "vezeveza/gnu2win.h"

class CIXCommon;
class CWtCache;
class IIXFieldCacheSource;

// The field-info record of a column as the screens read it. FieldName is
// missing only from GetFieldInfoByID's answer when the name does not
// decode.
struct IXFieldInfoDict {
    int FieldID = 0;
    int DataType = 0;
    int DispFlag = 0;
    int ExpType = 0;
    std::optional<std::string> FieldName;
    int Showflag = 0;
    int Cacheflag = 0;
    int StructID = 0;
};

class IXCommon {
public:
    // An owned data set without dictionary or field cache.
    IXCommon();
    // Wraps pDataSet without owning it: Reset and the destructor never touch
    // it, and its owner keeps it alive. Null gives a wrapper without a data
    // set. A borrowed data set is never opened on the wrapper's own buffers
    // (WriteInit and ReadInitIXStr refuse), which would not outlive it.
    explicit IXCommon(CIXCommon* pDataSet);
    // An owned data set bound to the field cache of the trading session of
    // that type (or name) that the source gives; none for a null source.
    IXCommon(IIXFieldCacheSource* pCaches, int nSessionType);
    IXCommon(IIXFieldCacheSource* pCaches, const std::string& strSessionName);
    ~IXCommon();
    IXCommon(const IXCommon&) = delete;
    IXCommon& operator=(const IXCommon&) = delete;

    // Frees the write buffer; an owned data set is emptied (its dictionary
    // and field-cache binding stay).
    void Reset();

    // ---- Requests ----------------------------------------------------------------------
    // Reset, then a write buffer of dwMaxBufSize bytes (1 to 65,535) holding
    // a request with dynamic fields and field keys. False for another size
    // (no buffer is kept), without an owned data set, or when the request
    // cannot be opened.
    bool WriteInit(const std::string& strStruct, DWORD dwMaxBufSize);
    // Sets a field of the current row by key or by ID (its low 16 bits);
    // bSecure enciphers the value.
    bool SetItemValue(const std::string& strKey, const std::string& strValue, bool bSecure);
    bool SetItemValue2(int nFieldID, const std::string& strValue, bool bSecure);
    // The same for values that must be GBK text: characters GBK cannot hold
    // end the value (the value stays whole when nothing is left) and every
    // "|" becomes a backslash and "s".
    bool SetItemValue_AsGBK(const std::string& strKey, const std::string& strValue, bool bSecure);
    bool SetItemValue2_AsGBK(int nFieldID, const std::string& strValue, bool bSecure);
    // Stores the cached fields into the row, then ends it.
    bool AddEOL();
    // Puts the version and field tags in front of the rows.
    bool SetEOR();
    // The written text with its terminating zero byte as the last character,
    // decoded in the encoding; none when it does not fit the write buffer
    // with room to spare or does not decode.
    std::optional<std::string> GetIXStr(IXStringEncoding nEncoding) const;
    // The written request as MIX request lines (through GB 18030: GBK's
    // forms, four-byte ones for what GBK lacks; decoded), without a final
    // CR LF.
    std::optional<std::string> GetDodADStr() const;

    // ---- Answers -----------------------------------------------------------------------
    // Reset, then reads the IX text (a copy the wrapper keeps) under the
    // struct name and stores its cache-flagged fields in the field cache.
    bool ReadInitIXStr(const std::string& strStruct, const std::string& strText);
    // Reset, then loads the DODAD answer (converted to GB 18030: GBK's forms,
    // four-byte ones for what GBK lacks) under the struct name, the cursor
    // on row 1. False, nothing loaded, when the text is not valid UTF-8.
    bool ReadInitHttp5XStr(const std::string& strStruct, const std::string& strText);
    int GetReturnNo() const;
    int GetTotalReturn() const;
    // The message up to its first "|"; none when it is empty.
    std::optional<std::string> GetErrInfo(IXStringEncoding nEncoding) const;
    std::optional<std::string> GetNextPageID(IXStringEncoding nEncoding) const;
    std::optional<std::string> GetCookies(IXStringEncoding nEncoding) const;
    int GetFieldNum() const;
    std::optional<std::string> GetFieldKeyAt(int nColumn, IXStringEncoding nEncoding) const;
    int GetFieldIDAt(int nColumn) const;
    std::optional<IXFieldInfoDict> GetFieldInfoAt(int nColumn, IXStringEncoding nEncoding) const;
    std::optional<IXFieldInfoDict> GetFieldInfoByID(int nFieldID, IXStringEncoding nEncoding) const;
    // Rows are counted from 1.
    bool MoveToLine(int nRow);
    bool MoveToFirst();
    bool MoveNext();
    // The cursor row's value by key, by ID (the ID list of field 50 first)
    // or by column, read into nMaxRetSize bytes (1 to 65,535); none when it
    // is empty, missing or does not decode.
    std::optional<std::string> GetItemValue(const std::string& strKey, bool bSecure, IXStringEncoding nEncoding,
                                            int nMaxRetSize) const;
    std::optional<std::string> GetItemValue2(int nFieldID, bool bSecure, IXStringEncoding nEncoding,
                                             int nMaxRetSize) const;
    std::optional<std::string> GetItemValue3(int nColumn, bool bSecure, IXStringEncoding nEncoding,
                                             int nMaxRetSize) const;
    // The same with the limit 65,535; GetItemValue3_st answers a value
    // reading "(null)" as an empty string.
    std::optional<std::string> GetItemValue_st(const std::string& strKey, bool bSecure,
                                               IXStringEncoding nEncoding) const;
    std::optional<std::string> GetItemValue2_st(int nFieldID, bool bSecure, IXStringEncoding nEncoding) const;
    std::optional<std::string> GetItemValue3_st(int nColumn, bool bSecure, IXStringEncoding nEncoding) const;
    // The struct name as a number (its low 16 bits), and as text (none when
    // empty).
    int GetStructID() const;
    std::optional<std::string> GetStructStrID(IXStringEncoding nEncoding) const;
    // Package-option bits 8-15 only.
    bool ModifyPkgOpt(DWORD dwAdd, DWORD dwRemove);
    int GetPkgOpt() const;

    // ---- Conversions -------------------------------------------------------------------
    // The IX request text as JSON-MIX request text (through GB 18030, as
    // GetDodADStr).
    static std::optional<std::string> GetJsonMIXStr(const std::string& strIXText);
    // An IX answer text (read as struct "0"), or a DODAD answer, as the JSON
    // array text of GetJsonStrFromIXCommon (values of the IX text decoded as
    // UTF-8, those of the DODAD text as GBK); a text that cannot be read
    // gives the head of return number -1.
    static std::optional<std::string> GetJsonStr(const std::string& strIXText);
    static std::optional<std::string> GetJsonStrHttp5XStr(const std::string& strDodadText);
    // The answer as a JSON array text: [head, keys, field infos, rows...],
    // head = [return, message, rows, "", message]; line breaks written as
    // "<br>". Only the rows the answer holds are written (at most its
    // total). None for a null wrapper.
    static std::optional<std::string> GetJsonStrFromIXCommon(const IXCommon* pWrapper, IXStringEncoding nEncoding);
    // A request written from the members of a JSON object, in their order,
    // as IX text (see GetIXStr); none when the text is no object or a
    // member cannot be written.
    static std::optional<std::string> GetIXFromJsonStr(const std::string& strStruct, const std::string& strJson);
    // A version text a.b.c as the decimal text of its 32-bit value (c in
    // the high half, a x 256 + b below, a one-digit b counting as b x 10),
    // and such a decimal text back as "%d.%02d.%d".
    static std::string UpdateVersionFormat(const std::string& strVersion);
    static std::string UpdateVersionDwordStringFormat(const std::string& strNumber);

private:
    // A whole IX request text (UTF-8) read into a data set and written out by
    // one of its MIX writers, without the writer's closing line break;
    // nothing when the text is not valid UTF-8 or does not read.
    using MixWriter = BOOL (CIXCommon::*)(BOOL, const char*, char*, DWORD*);
    static std::optional<std::string> ConvertRequestText(const std::string& strUtf8, MixWriter pWriter);

    std::optional<std::string> ReadText(bool bFound, const char* pBuffer, IXStringEncoding nEncoding) const;
    std::optional<std::string> ReadValue(int nBy, const std::string& strKey, int nFieldOrColumn, bool bSecure,
                                         IXStringEncoding nEncoding, char* pBuffer, int nSize,
                                         bool* pFound = nullptr) const;
    std::optional<IXFieldInfoDict> InfoDict(const void* pRecord, IXStringEncoding nEncoding, bool bKeepName) const;

    CIXCommon* m_pIXCommon = nullptr;
    std::vector<char> m_pBuf;  // the write buffer; empty when there is none
    DWORD m_BufSize = 0;
    bool m_brefflag = false;       // the data set is borrowed
    std::vector<char> m_readText;  // the text a data set reads in place
};

// The value of nID in the ID list of field 50 of the cursor row
// ("id=value,id=value,...", "#3D", "#2C" and "#23" standing for "=", ","
// and "#"): the GBK bytes, unescaped, written into the buffer (at most
// nSize - 1 bytes and a terminator). False when the list is empty, holds
// no entry for the ID, or the entry's value is empty.
bool IXGetIdListValue(CIXCommon* pDataSet, const char* lpszID, char* pBuffer, int nSize);
