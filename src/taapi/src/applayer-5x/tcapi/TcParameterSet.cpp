/*
 * Packs one request's parameters into a fixed buffer and later replays them into a data set. The
 * setters all end in Put, which checks the room, takes out an earlier item with Remove and appends
 * the new one at m_dwUsed. The getters go through Find, which walks the items from the head with
 * ItemAt, so a lookup costs a linear scan. m_dwUsed bounds each walk, while the count in the head
 * only serves GetCount, so both must change together. A refused Put leaves a mark that makes
 * WriteTo fail until Clear or CopyFrom resets it.
 */
#include "taapi/src/applayer-5x/tcapi/TcParameterSet.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "feature/ixcommon.h"
#include "security/wipe.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "vezeveza/check.h"

namespace {

constexpr DWORD kItemHead = 6;

}  // namespace

CTcParameterSet::CTcParameterSet() { std::memset(m_abArea, 0, sizeof m_abArea); }

// Wipes the whole area, not just the used part, so nothing depends on m_dwUsed here.
CTcParameterSet::~CTcParameterSet() { security::Wipe(m_abArea, sizeof m_abArea); }

void CTcParameterSet::Clear() {
    // Must run before m_dwUsed is reset, as that is the length to wipe. The range starts at the
    // head, so the item count goes with the items.
    security::Wipe(m_abArea, m_dwUsed);
    m_dwUsed = kHeadSize;
    m_bOverflow = 0;
}

void CTcParameterSet::CopyFrom(const CTcParameterSet* pOther) {
    // Without this test Clear would wipe the very items that are to be copied.
    if (pOther == this) return;
    Clear();
    if (pOther == nullptr) return;
    // Copies the used part only. If this set held 300 bytes and the other holds 50, bytes 50 to
    // 299 stay as Clear left them.
    std::memcpy(m_abArea, pOther->m_abArea, pOther->m_dwUsed);
    m_dwUsed = pOther->m_dwUsed;
    m_bOverflow = pOther->m_bOverflow;
}

int CTcParameterSet::GetCount() const { return TcGetWord(m_abArea); }

void CTcParameterSet::SetCount(int nCount) { TcPutWord(m_abArea, static_cast<WORD>(nCount)); }

BOOL CTcParameterSet::ItemAt(DWORD& dwOffset, Item& item) const {
    // Tests that a whole item head fits before any of it is read; the end of the items also stops
    // the walk here.
    if (dwOffset + kItemHead > m_dwUsed) return FALSE;
    const BYTE* p = m_abArea + dwOffset;
    item.kind = p[0];
    item.flags = p[1];
    item.fieldID = TcGetWord(p + 2);
    item.length = TcGetWord(p + 4);
    item.data = p + kItemHead;
    item.offset = dwOffset;
    // Moves the caller's offset to the next item: a 3-byte text at offset 6 gives 6 + 6 + 3 = 15.
    // The offset moves and item is filled even when the data would pass the used part, so item
    // counts only after TRUE.
    dwOffset += kItemHead + item.length;
    return dwOffset <= m_dwUsed;
}

// Takes a range of kinds so that a field is found whatever type it was stored as. Attachment and
// raw part are matched by kind alone. item.data points into the area and holds only until the set
// changes.
BOOL CTcParameterSet::Find(BYTE kindMin, BYTE kindMax, WORD wFieldID, Item& item) const {
    DWORD offset = kHeadSize;
    while (ItemAt(offset, item)) {
        if (item.kind >= kindMin && item.kind <= kindMax &&
            (kindMin >= TCPS_ATTACH || item.fieldID == wFieldID)) {
            return TRUE;
        }
    }
    return FALSE;
}

void CTcParameterSet::Remove(const Item& item) {
    const DWORD size = kItemHead + item.length;
    const DWORD end = item.offset + size;
    // Closes the gap, then wipes the freed tail. With 30 bytes used, removing a 3-byte item at
    // offset 6 moves bytes 15 to 29 down to 6, leaves 21 used and wipes 21 to 29.
    std::memmove(m_abArea + item.offset, m_abArea + end, m_dwUsed - end);
    m_dwUsed -= size;
    security::Wipe(m_abArea + m_dwUsed, size);
    SetCount(GetCount() - 1);
}

// Refuses before it changes any item, so a failed replacement keeps the old value. A replaced item
// moves to the end, which changes the order WriteTo follows. pData must not point into this set's
// own area, since Remove shifts those bytes before they are copied.
BOOL CTcParameterSet::Put(BYTE kind, BYTE flags, WORD wFieldID, const void* pData, DWORD dwLength) {
    Item old{};
    const bool single = kind >= TCPS_ATTACH;
    const bool present =
        single ? Find(kind, kind, 0, old) : Find(TCPS_BYTE, TCPS_BYTES, wFieldID, old);
    const DWORD freed = present ? kItemHead + old.length : 0;
    // The old item's room counts as free: with 4090 used and a 20-byte value replaced by 26 bytes,
    // 4090 - 26 + 32 = 4096 just fits. The length test comes first, so the sum cannot wrap and the
    // length fits its 2-byte field.
    if (dwLength > 0xFFFF || m_dwUsed - freed + kItemHead + dwLength > kAreaSize ||
        (pData == nullptr && dwLength != 0)) {
        m_bOverflow = 1;
        return FALSE;
    }
    if (present) Remove(old);
    BYTE* p = m_abArea + m_dwUsed;
    p[0] = kind;
    p[1] = flags;
    TcPutWord(p + 2, wFieldID);
    TcPutWord(p + 4, static_cast<WORD>(dwLength));
    if (dwLength) std::memcpy(p + kItemHead, pData, dwLength);
    m_dwUsed += kItemHead + dwLength;
    SetCount(GetCount() + 1);
    return TRUE;
}

BOOL CTcParameterSet::SetByte(WORD wFieldID, BYTE bValue) {
    return Put(TCPS_BYTE, 0, wFieldID, &bValue, 1);
}

BOOL CTcParameterSet::SetInt(WORD wFieldID, LONG nValue) {
    BYTE bytes[4];
    TcPutDword(bytes, static_cast<DWORD>(nValue));
    return Put(TCPS_INT, 0, wFieldID, bytes, 4);
}

BOOL CTcParameterSet::SetUInt(WORD wFieldID, DWORD dwValue) {
    BYTE bytes[4];
    TcPutDword(bytes, dwValue);
    return Put(TCPS_UINT, 0, wFieldID, bytes, 4);
}

BOOL CTcParameterSet::SetString(WORD wFieldID, const char* pszText, BOOL bEncode) {
    const char* text = pszText ? pszText : "";
    return Put(TCPS_TEXT, bEncode ? TCPS_ENCODE : 0, wFieldID, text,
               static_cast<DWORD>(std::strlen(text)));
}

BOOL CTcParameterSet::SetBinary(WORD wFieldID, const void* pData, WORD wLength, BOOL bEncode) {
    return Put(TCPS_BYTES, bEncode ? TCPS_ENCODE : 0, wFieldID, pData, wLength);
}

BOOL CTcParameterSet::SetAttach(const void* pData, DWORD dwLength) {
    return Put(TCPS_ATTACH, 0, 0, pData, dwLength);
}

BOOL CTcParameterSet::SetRawData(const void* pData, DWORD dwLength) {
    return Put(TCPS_RAW, 0, 0, pData, dwLength);
}

BOOL CTcParameterSet::RemoveItem(WORD wFieldID) {
    Item item{};
    if (!Find(TCPS_BYTE, TCPS_BYTES, wFieldID, item)) return FALSE;
    Remove(item);
    return TRUE;
}

char* CTcParameterSet::GetString(WORD wFieldID, char* pszBuffer, int nSize,
                                 const char* pszDefault) const {
    if (pszBuffer == nullptr || nSize <= 0) return pszBuffer;
    Item item{};
    if (!Find(TCPS_BYTE, TCPS_BYTES, wFieldID, item)) {
        // The default is printed through "%s", so percent signs in it stay plain text.
        clibSnprintf(pszBuffer, nSize, "%s", pszDefault ? pszDefault : "");
        return pszBuffer;
    }
    switch (item.kind) {
        case TCPS_BYTE: clibSnprintf(pszBuffer, nSize, "%u", item.data[0]); break;
        case TCPS_INT:
            clibSnprintf(pszBuffer, nSize, "%d", static_cast<int>(TcGetDword(item.data)));
            break;
        case TCPS_UINT: clibSnprintf(pszBuffer, nSize, "%u", TcGetDword(item.data)); break;
        default: {
            // Leaves room for the terminator, which stored texts lack: a 10-byte item in an 8-byte
            // buffer gives 7 bytes and the zero.
            const int n = item.length < nSize - 1 ? item.length : nSize - 1;
            std::memcpy(pszBuffer, item.data, static_cast<std::size_t>(n));
            pszBuffer[n] = '\0';
        }
    }
    return pszBuffer;
}

LONG CTcParameterSet::GetInt(WORD wFieldID, LONG nDefault) const {
    Item item{};
    if (!Find(TCPS_BYTE, TCPS_BYTES, wFieldID, item)) return nDefault;
    switch (item.kind) {
        case TCPS_BYTE: return item.data[0];
        case TCPS_INT:
        case TCPS_UINT: return static_cast<LONG>(TcGetDword(item.data));
        default: {
            // At most 31 characters take part in the conversion. A text that is no number gives 0,
            // not nDefault, which is for absent fields only.
            char text[32];
            GetString(wFieldID, text, sizeof text, "");
            return static_cast<LONG>(std::atol(text));
        }
    }
}

BOOL CTcParameterSet::GetRawData(void* pBuffer, DWORD dwSize, DWORD* pdwLength) const {
    Item item{};
    if (!Find(TCPS_RAW, TCPS_RAW, 0, item)) {
        if (pdwLength) *pdwLength = 0;
        return TRUE;
    }
    // On this failure *pdwLength is left as it was.
    if (item.length > dwSize || (pBuffer == nullptr && item.length != 0)) return FALSE;
    if (item.length) std::memcpy(pBuffer, item.data, item.length);
    if (pdwLength) *pdwLength = item.length;
    return TRUE;
}

const BYTE* CTcParameterSet::GetAttachPtr() const {
    Item item{};
    return Find(TCPS_ATTACH, TCPS_ATTACH, 0, item) ? item.data : nullptr;
}

DWORD CTcParameterSet::GetAttachSize() const {
    Item item{};
    return Find(TCPS_ATTACH, TCPS_ATTACH, 0, item) ? item.length : 0;
}

BOOL CTcParameterSet::IsEncoded(WORD wFieldID) const {
    Item item{};
    return Find(TCPS_BYTE, TCPS_BYTES, wFieldID, item) && (item.flags & TCPS_ENCODE);
}

BOOL CTcParameterSet::WriteTo(CIXCommon* pDataSet) const {
    if (m_bOverflow) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "!IsOverflow()");
        return FALSE;
    }
    if (pDataSet == nullptr) return FALSE;
    // A field the record's structure lacks is left out; the items after it
    // are written all the same.
    BOOL bAll = TRUE;
    DWORD offset = kHeadSize;
    Item item{};
    while (ItemAt(offset, item)) {
        const BOOL bEncode = (item.flags & TCPS_ENCODE) != 0;
        BOOL ok = TRUE;
        switch (item.kind) {
            case TCPS_BYTE: ok = pDataSet->SetItemFlagValue(item.fieldID, item.data[0]); break;
            case TCPS_INT:
                ok = pDataSet->SetItemLongValue(item.fieldID,
                                                static_cast<LONG>(TcGetDword(item.data)));
                break;
            case TCPS_UINT:
                ok = pDataSet->SetItemFlagValue(item.fieldID, TcGetDword(item.data));
                break;
            case TCPS_TEXT: {
                // The stored text has no terminator, so it is copied to get one; the copy may hold
                // a password and is wiped after use.
                std::string text(reinterpret_cast<const char*>(item.data), item.length);
                ok = pDataSet->SetItemValue(item.fieldID, text.c_str(), bEncode);
                security::Wipe(text.data(), text.size());
                break;
            }
            case TCPS_BYTES:
                ok = pDataSet->SetItemBinaryValue(item.fieldID, item.data, item.length, bEncode,
                                                  TRUE);
                break;
            // Attachment and raw part are no fields of the record: they are passed over and do not
            // spoil the result.
            default: break;
        }
        if (!ok) bAll = FALSE;
    }
    return bAll;
}
