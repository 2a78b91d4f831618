// CTcParameterSet: the parameters of one TC request, kept as a flat list of
// items in a fixed 4,096-byte area so that a job can carry, copy and resend
// them without allocating:
//
//   area    6-byte head (2-byte item count, 4 zero bytes), then the items
//   item    kind (1 byte), flags (1 byte, bit 0: written through the field
//           cipher), field id (2 bytes), length (2 bytes), data
//
// Kinds: 1 a byte, 3 a signed and 4 an unsigned 4-byte value, 5 a text, 6
// bytes, 7 the attachment, 8 the raw binary part. Integers little-endian.
// Setting a field again replaces it; the attachment and the raw part are
// one each. An item that does not fit is refused and marks the set
// overflowed; a request built from an overflowed set fails.
//
// Parameters often hold passwords: the area is wiped when emptied and
// destroyed.
//
// Thread-safety: none; a set belongs to one job or client at a time.
#pragma once

#include "vezeveza/gnu2win.h"

class CIXCommon;

enum : BYTE {
    TCPS_BYTE = 1,
    TCPS_INT = 3,
    TCPS_UINT = 4,
    TCPS_TEXT = 5,
    TCPS_BYTES = 6,
    TCPS_ATTACH = 7,
    TCPS_RAW = 8,
};

enum : BYTE {
    TCPS_ENCODE = 0x01,
};

class CTcParameterSet {
public:
    static constexpr DWORD kAreaSize = 4096;
    static constexpr DWORD kHeadSize = 6;

    CTcParameterSet();
    virtual ~CTcParameterSet();
    CTcParameterSet(const CTcParameterSet&) = delete;
    CTcParameterSet& operator=(const CTcParameterSet&) = delete;

    // No items, used length 6, overflow mark cleared.
    void Clear();
    // Items, used length and overflow mark of the other set; null empties.
    void CopyFrom(const CTcParameterSet* pOther);
    BOOL IsOverflow() const { return m_bOverflow; }
    BOOL IsEmpty() const { return GetCount() == 0; }
    int GetCount() const;
    DWORD GetUsedLength() const { return m_dwUsed; }

    // Each FALSE, the set unchanged but marked overflowed, when the item
    // does not fit. Null texts are empty.
    BOOL SetByte(WORD wFieldID, BYTE bValue);
    BOOL SetInt(WORD wFieldID, LONG nValue);
    BOOL SetUInt(WORD wFieldID, DWORD dwValue);
    BOOL SetString(WORD wFieldID, const char* pszText, BOOL bEncode = FALSE);
    BOOL SetBinary(WORD wFieldID, const void* pData, WORD wLength, BOOL bEncode = FALSE);
    BOOL SetAttach(const void* pData, DWORD dwLength);
    BOOL SetRawData(const void* pData, DWORD dwLength);
    // TRUE when an item of the field (kinds 1 to 6) was removed.
    BOOL RemoveItem(WORD wFieldID);

    // A text item (kinds 5 and 6 as their bytes, numbers in decimal) cut to
    // the buffer; the default (null: empty) when absent. Returns pszBuffer.
    char* GetString(WORD wFieldID, char* pszBuffer, int nSize, const char* pszDefault) const;
    // A number item, or a text item read as a number; the default when
    // absent.
    LONG GetInt(WORD wFieldID, LONG nDefault) const;
    // Copies the raw binary part; FALSE when the buffer is too small. An
    // absent part copies nothing: TRUE with length 0.
    BOOL GetRawData(void* pBuffer, DWORD dwSize, DWORD* pdwLength) const;
    const BYTE* GetAttachPtr() const;
    DWORD GetAttachSize() const;
    // Whether the field's item goes through the field cipher.
    BOOL IsEncoded(WORD wFieldID) const;

    // Writes every item of kinds 1, 3, 4, 5 and 6 into the data set's
    // current row (encoded items through the field cipher). FALSE for an
    // overflowed set (nothing written) or when the data set refused a field
    // (every other item written).
    BOOL WriteTo(CIXCommon* pDataSet) const;

private:
    struct Item {
        BYTE kind;
        BYTE flags;
        WORD fieldID;
        WORD length;
        const BYTE* data;
        DWORD offset;  // of the item in the area
    };
    // Walks the items: fills item i; FALSE past the last.
    BOOL ItemAt(DWORD& dwOffset, Item& item) const;
    BOOL Find(BYTE kindMin, BYTE kindMax, WORD wFieldID, Item& item) const;
    void Remove(const Item& item);
    BOOL Put(BYTE kind, BYTE flags, WORD wFieldID, const void* pData, DWORD dwLength);
    void SetCount(int nCount);

    BYTE m_bOverflow = 0;
    BYTE m_abArea[kAreaSize];
    DWORD m_dwUsed = kHeadSize;
};
