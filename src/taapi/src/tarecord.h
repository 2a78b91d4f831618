// Keyed-part records (vezeveza/variantdata.h), the bodies of the engine's
// control frames and of the job families' frames: a part count, an index of
// one-byte keys and 32-bit lengths, then the parts. Numbers are
// little-endian; texts end with their zero byte.
//
// CTARecordWriter collects parts and builds the record. CTARecordReader
// checks the record once (its lengths must add up) and every read checks the
// part's presence and size, so a reader never trusts a length it has not
// checked. Values only; not shared between threads.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vezeveza/variantdata.h"

class CTARecordWriter {
public:
    void Bytes(BYTE key, const void* pData, size_t nLength);
    void Bytes(BYTE key, const std::vector<BYTE>& data) { Bytes(key, data.data(), data.size()); }
    void Bytes(BYTE key, const std::string& data) { Bytes(key, data.data(), data.size()); }
    void Text(BYTE key, const std::string& text) { Bytes(key, text.c_str(), text.size() + 1); }
    void U8(BYTE key, BYTE v) { Bytes(key, &v, 1); }
    void U16(BYTE key, WORD v);
    void I32(BYTE key, int v);
    void I64(BYTE key, std::int64_t v);
    std::vector<BYTE> Build() const;

private:
    std::vector<std::pair<BYTE, std::vector<BYTE>>> m_parts;
};

class CTARecordReader {
public:
    explicit CTARecordReader(const std::vector<BYTE>& body);
    CTARecordReader(const CTARecordReader&) = delete;
    CTARecordReader& operator=(const CTARecordReader&) = delete;

    BOOL IsValid() const { return m_bValid; }
    BOOL Has(BYTE key) const { return m_bValid && m_record.HasItem(key); }
    // Each is false, leaving out as it was, when the part is missing or not
    // of the form asked for (a text must end with its zero byte and is read
    // up to its first one; a number must have exactly its width).
    BOOL Bytes(BYTE key, std::vector<BYTE>& out) const;
    BOOL Bytes(BYTE key, std::string& out) const;
    BOOL Text(BYTE key, std::string& out) const;
    BOOL U8(BYTE key, BYTE& v) const { return Fixed(key, &v, 1); }
    BOOL U16(BYTE key, WORD& v) const;
    BOOL I32(BYTE key, int& v) const;
    BOOL I64(BYTE key, std::int64_t& v) const;

private:
    BOOL Fixed(BYTE key, void* pOut, DWORD nSize) const;

    std::vector<BYTE> m_buffer;
    CVariantData m_record;
    BOOL m_bValid = FALSE;
};
