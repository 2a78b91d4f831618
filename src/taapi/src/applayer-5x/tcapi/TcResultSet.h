// CTcResultSet: what a TC job asked and what came back. It records the
// request (kind, function type and number, a copy of the parameters) and
// merges every answer page of the function into one IX text, whose data set
// the caller reads. A raw answer replaces the text with its bytes.
//
// Paging: the first page's return line gives the return number, message,
// total row count and next-page marker; rows are added up over the pages.
// More pages follow unless the request was marked single-page: with a
// marker beginning "P", while the marker has more characters; otherwise
// while fewer rows than the total arrived.
//
// Dictionaries: the result set holds its own reference to the dictionary
// its data set reads with, so a job that moves on to another dictionary
// (the login's later steps, the next page's request) or a client that
// replaces its own (a new key negotiation) leaves the result readable for
// as long as the result set lives.
//
// Thread-safety: none; a result set belongs to its job, which writes it
// while it runs; after the job ended it is only read.
#pragma once

#include <memory>
#include <vector>

#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "taapi/src/applayer-5x/tcapi/TcParameterSet.h"
#include "vezeveza/gnu2win.h"

class CIXCommon;

class CTcResultSet {
public:
    CTcResultSet();
    virtual ~CTcResultSet();
    CTcResultSet(const CTcResultSet&) = delete;
    CTcResultSet& operator=(const CTcResultSet&) = delete;

    // Records the request and restarts the content (CR LF and a zero byte:
    // used length 3) with no rows, message or marker. Null parameters leave
    // the recorded ones.
    void SetRequest(DWORD dwKind, BYTE bFuncType, WORD wFuncID, const CTcParameterSet* pParams);
    // A raw answer: function type 255, the return code and the bytes.
    void SetRawAnswer(DWORD dwKind, BYTE bFuncType, WORD wFuncID, int nReturnCode,
                      const void* pData, DWORD dwLength);
    // Appends the answer page read in pDataSet (structure number = function
    // number + 1, checked); with bReturnLine its return line gives return
    // number, message, total and marker. The page's rows in *pnRows. The
    // result's low byte says whether the return number is not negative.
    int MergeAnswer(CIXCommon* pDataSet, BOOL bReturnLine, int* pnRows);
    // Merges the other result set's content; FALSE when it has none.
    BOOL MergeFrom(CTcResultSet* pOther);

    int GetReturnNo() const { return m_nReturnNo; }
    int GetTotal() const { return m_nTotal; }
    int GetRowsReceived() const { return m_nRows; }
    // The data set over the merged content; null before any page (and for
    // raw answers).
    CIXCommon* GetDataSet();
    BOOL HasMorePages() const;
    // "0" when single-page, "P" before any row, the marker when it begins
    // with "P", else the rows received. Returns pszBuffer.
    char* GetPagePos(char* pszBuffer, int nSize) const;
    char* GetErrmsg(char* pszBuffer, int nSize) const;
    void SetSinglePage(BOOL bSingle) { m_bSinglePage = bSingle ? 1 : 0; }
    // The dictionary the data set reads the merged content with from the
    // next merge on (referenced), with its field cache or without.
    void SetDict(CTcDict* pDict, BOOL bWithCache);

    DWORD GetKind() const { return m_dwKind; }
    BYTE GetFuncType() const { return m_bFuncType; }
    WORD GetFuncID() const { return m_wFuncID; }
    CTcParameterSet* GetParams() { return &m_params; }
    const char* GetContent() const { return m_content.data(); }
    DWORD GetUsedLength() const { return m_dwUsedLength; }
    const std::vector<BYTE>& GetRawData() const { return m_raw; }

private:
    BOOL Reread();

    DWORD m_dwKind = 0;
    BYTE m_bFuncType = 255;
    WORD m_wFuncID = 0;
    CTcParameterSet m_params;
    int m_nReturnNo = 0;
    char m_szMessage[260] = {};
    int m_nTotal = 0;
    BYTE m_bSinglePage = 0;
    char m_szNextPage[260] = {};
    std::vector<char> m_content;
    DWORD m_dwUsedLength = 0;
    int m_nRows = 0;
    std::vector<BYTE> m_raw;
    CTcDictRef m_dict;
    BYTE m_bWithCache = 0;
    // The dictionary m_pDataSet reads with; declared before it, so that it
    // outlives the data set.
    CTcDictRef m_dataSetDict;
    std::unique_ptr<CIXCommon> m_pDataSet;
    BYTE m_bDataSetOpen = 0;
};
