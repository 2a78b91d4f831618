#include "taapi/src/applayer-5x/tcapi/TcDict.h"

CTcDict::CTcDict() = default;

CTcDict::~CTcDict() = default;

CTcDict* CTcDict::AddRef() {
    ++m_nRefs;
    return this;
}

LONG CTcDict::Release() {
    const LONG refs = --m_nRefs;
    if (refs == 0) delete this;
    return refs;
}

BOOL CTcDict::Import(const void* pBuffer, DWORD dwLength, UINT nServerCodePage,
                     UINT nLocalCodePage) {
    m_dict.SetCodePages(nServerCodePage, nLocalCodePage);
    return m_dict.ImportDictFromBuf(pBuffer, dwLength, FALSE);
}

void TcReplaceDict(CTcDict** ppSlot, CTcDict* pNew) {
    CTcDict* pOld = *ppSlot;
    *ppSlot = pNew;
    if (pOld) pOld->Release();
}
