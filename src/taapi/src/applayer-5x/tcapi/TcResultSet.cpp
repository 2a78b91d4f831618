#include "taapi/src/applayer-5x/tcapi/TcResultSet.h"

#include <cstring>

#include "feature/ixcommon.h"
#include "vezeveza/check.h"

namespace {

constexpr DWORD kContentStep = 4096;
const char kEmptyContent[] = "\r\n";

}  // namespace

CTcResultSet::CTcResultSet() { SetRequest(0, 255, 0, nullptr); }

CTcResultSet::~CTcResultSet() = default;

void CTcResultSet::SetDict(CTcDict* pDict, BOOL bWithCache) {
    m_dict.Reset(pDict);
    m_bWithCache = bWithCache ? 1 : 0;
}

void CTcResultSet::SetRequest(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                              const CTcParameterSet* pParams) {
    m_dwKind = dwKind;
    m_bFuncType = bFuncType;
    m_wFuncID = wFuncID;
    if (pParams && pParams != &m_params) m_params.CopyFrom(pParams);
    m_nReturnNo = 0;
    m_szMessage[0] = '\0';
    m_nTotal = 0;
    m_szNextPage[0] = '\0';
    m_content.assign(kContentStep, '\0');
    std::memcpy(m_content.data(), kEmptyContent, sizeof kEmptyContent);
    m_dwUsedLength = sizeof kEmptyContent;
    m_nRows = 0;
    m_raw.clear();
    m_pDataSet.reset();
    m_dataSetDict.Reset(nullptr);
    m_bDataSetOpen = 0;
}

void CTcResultSet::SetRawAnswer(DWORD dwKind, BYTE, WORD wFuncID, int nReturnCode,
                                const void* pData, DWORD dwLength) {
    SetRequest(dwKind, 255, wFuncID, nullptr);
    m_nReturnNo = nReturnCode;
    if (pData && dwLength) {
        const auto* p = static_cast<const BYTE*>(pData);
        m_raw.assign(p, p + dwLength);
    }
}

int CTcResultSet::MergeAnswer(CIXCommon* pDataSet, BOOL bReturnLine, int* pnRows) {
    if (pnRows) *pnRows = 0;
    if (pDataSet == nullptr) return 0;
    if (pDataSet->GetStructID() != m_wFuncID + 1) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pTIXCommon->GetStructID()==m_wFuncID+1");
    }
    if (bReturnLine) {
        m_nReturnNo = pDataSet->GetReturnNo();
        if (!pDataSet->GetErrmsg(m_szMessage, sizeof m_szMessage)) m_szMessage[0] = '\0';
        m_nTotal = pDataSet->GetTotalReturn();
        if (!pDataSet->GetNextPageID(m_szNextPage, sizeof m_szNextPage)) m_szNextPage[0] = '\0';
    }
    const int nRows = static_cast<int>(pDataSet->GetLineCount());
    const DWORD dwNeeded = pDataSet->GetRequiredBufferSize(m_dwUsedLength);
    if (dwNeeded > m_content.size()) {
        m_content.resize((dwNeeded + kContentStep - 1) / kContentStep * kContentStep, '\0');
    }
    DWORD dwUsed = m_dwUsedLength;
    if (pDataSet->MergeTo(m_content.data(), static_cast<DWORD>(m_content.size()), &dwUsed)) {
        m_dwUsedLength = dwUsed;
        m_nRows += nRows;
        if (pnRows) *pnRows = nRows;
    }
    Reread();
    return m_nReturnNo >= 0 ? 1 : 0;
}

BOOL CTcResultSet::MergeFrom(CTcResultSet* pOther) {
    if (pOther == nullptr || pOther == this) return FALSE;
    CIXCommon* pSet = pOther->GetDataSet();
    if (pSet == nullptr) return FALSE;
    int nRows = 0;
    MergeAnswer(pSet, FALSE, &nRows);
    return TRUE;
}

BOOL CTcResultSet::Reread() {
    CTcDict* pDict = m_dict.Get();
    m_pDataSet = std::make_unique<CIXCommon>(pDict ? pDict->GetDict() : nullptr,
                                             pDict && m_bWithCache ? pDict->GetCache() : nullptr);
    m_dataSetDict.Reset(pDict);
    // The data set reads a copy-free view of the content, which stays put
    // until the next merge.
    m_bDataSetOpen = m_pDataSet->CreateStructToNodeRead(static_cast<WORD>(m_wFuncID + 1),
                                                        m_content.data(), m_dwUsedLength)
                         ? 1
                         : 0;
    return m_bDataSetOpen;
}

CIXCommon* CTcResultSet::GetDataSet() { return m_bDataSetOpen ? m_pDataSet.get() : nullptr; }

BOOL CTcResultSet::HasMorePages() const {
    if (m_bSinglePage) return FALSE;
    if (m_szNextPage[0] == 'P') return m_szNextPage[1] != '\0';
    return m_nRows < m_nTotal;
}

char* CTcResultSet::GetPagePos(char* pszBuffer, int nSize) const {
    if (m_bSinglePage) {
        clibSnprintf(pszBuffer, nSize, "0");
    } else if (m_nRows == 0) {
        clibSnprintf(pszBuffer, nSize, "P");
    } else if (m_szNextPage[0] == 'P') {
        clibSnprintf(pszBuffer, nSize, "%s", m_szNextPage);
    } else {
        clibSnprintf(pszBuffer, nSize, "%d", m_nRows);
    }
    return pszBuffer;
}

char* CTcResultSet::GetErrmsg(char* pszBuffer, int nSize) const {
    clibSnprintf(pszBuffer, nSize, "%s", m_szMessage);
    return pszBuffer;
}
