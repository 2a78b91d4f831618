#include "taapi/src/tarecord.h"

#include <cstring>

#include "security/byteorder.h"

void CTARecordWriter::Bytes(BYTE key, const void* pData, size_t nLength) {
    const BYTE* p = static_cast<const BYTE*>(pData);
    m_parts.emplace_back(key, std::vector<BYTE>(p, p + nLength));
}

void CTARecordWriter::U16(BYTE key, WORD v) {
    BYTE b[2];
    security::StoreLE16(b, v);
    Bytes(key, b, 2);
}

void CTARecordWriter::I32(BYTE key, int v) {
    BYTE b[4];
    security::StoreLE32(b, static_cast<std::uint32_t>(v));
    Bytes(key, b, 4);
}

void CTARecordWriter::I64(BYTE key, std::int64_t v) {
    BYTE b[8];
    security::StoreLE32(b, static_cast<std::uint32_t>(v));
    security::StoreLE32(b + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
    Bytes(key, b, 8);
}

std::vector<BYTE> CTARecordWriter::Build() const {
    size_t nCapacity = 1 + 5 * 256;
    for (const auto& part : m_parts) nCapacity += part.second.size();
    std::vector<BYTE> buffer(nCapacity);
    CVariantData record;
    record.Create(buffer.data(), static_cast<DWORD>(nCapacity), 0);
    for (const auto& part : m_parts) {
        record.SetItem(part.first, part.second.data(), static_cast<DWORD>(part.second.size()));
    }
    buffer.resize(record.GetUsedSize());
    return buffer;
}

CTARecordReader::CTARecordReader(const std::vector<BYTE>& body) : m_buffer(body) {
    m_bValid =
        !m_buffer.empty() && m_record.Create(m_buffer.data(), static_cast<DWORD>(m_buffer.size()),
                                             static_cast<DWORD>(m_buffer.size()));
}

BOOL CTARecordReader::Bytes(BYTE key, std::vector<BYTE>& out) const {
    if (!Has(key)) return FALSE;
    const BYTE* p = m_record.GetItemPtr(key);
    out.assign(p, p + m_record.GetItemSize(key));
    return TRUE;
}

BOOL CTARecordReader::Bytes(BYTE key, std::string& out) const {
    if (!Has(key)) return FALSE;
    out.assign(reinterpret_cast<const char*>(m_record.GetItemPtr(key)), m_record.GetItemSize(key));
    return TRUE;
}

BOOL CTARecordReader::Text(BYTE key, std::string& out) const {
    std::string bytes;
    if (!Bytes(key, bytes) || bytes.empty() || bytes.back() != 0) return FALSE;
    out.assign(bytes.c_str());
    return TRUE;
}

BOOL CTARecordReader::Fixed(BYTE key, void* pOut, DWORD nSize) const {
    if (!Has(key) || m_record.GetItemSize(key) != nSize) return FALSE;
    std::memcpy(pOut, m_record.GetItemPtr(key), nSize);
    return TRUE;
}

BOOL CTARecordReader::U16(BYTE key, WORD& v) const {
    BYTE b[2];
    if (!Fixed(key, b, 2)) return FALSE;
    v = security::LoadLE16(b);
    return TRUE;
}

BOOL CTARecordReader::I32(BYTE key, int& v) const {
    BYTE b[4];
    if (!Fixed(key, b, 4)) return FALSE;
    v = static_cast<int>(security::LoadLE32(b));
    return TRUE;
}

BOOL CTARecordReader::I64(BYTE key, std::int64_t& v) const {
    BYTE b[8];
    if (!Fixed(key, b, 8)) return FALSE;
    v = static_cast<std::int64_t>(std::uint64_t(security::LoadLE32(b)) |
                                  std::uint64_t(security::LoadLE32(b + 4)) << 32);
    return TRUE;
}
