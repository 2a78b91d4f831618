// Little-endian fields at byte offsets of the quote protocol's packed
// records, for writing answers and reading requests. Writers grow the
// record as needed; readers check every field against the request's length
// and read zeros past its end, so a short or malformed request can never
// be read beyond its bytes.
//
// Plain value types; safe from any thread.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace market {

class RecordWriter {
public:
    explicit RecordWriter(std::size_t nSize = 0) : m_bytes(nSize, '\0') {}

    void U8(std::size_t at, unsigned v) { Put(at, static_cast<std::uint32_t>(v), 1); }
    void I16(std::size_t at, int v) { Put(at, static_cast<std::uint32_t>(v), 2); }
    void I32(std::size_t at, std::int64_t v) { Put(at, static_cast<std::uint32_t>(v), 4); }
    void F32(std::size_t at, double v) { Put(at, std::bit_cast<std::uint32_t>(static_cast<float>(v)), 4); }
    // Text cut to the field's width; the rest of the field stays zero.
    void Text(std::size_t at, const std::string& text, std::size_t nWidth) {
        Reserve(at + nWidth);
        std::memcpy(&m_bytes[at], text.data(), text.size() < nWidth ? text.size() : nWidth);
    }
    void Bytes(std::size_t at, const std::string& bytes) {
        Reserve(at + bytes.size());
        std::memcpy(&m_bytes[at], bytes.data(), bytes.size());
    }
    void Append(const std::string& bytes) { m_bytes += bytes; }
    std::size_t Size() const { return m_bytes.size(); }
    void Resize(std::size_t n) { m_bytes.resize(n, '\0'); }
    const std::string& Get() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }

private:
    void Reserve(std::size_t n) {
        if (m_bytes.size() < n) m_bytes.resize(n, '\0');
    }
    void Put(std::size_t at, std::uint32_t v, int n) {
        Reserve(at + static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) m_bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    }

    std::string m_bytes;
};

// Holds its own copy of the bytes, so a reader of a temporary stays valid.
class RecordReader {
public:
    explicit RecordReader(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::size_t Size() const { return m_bytes.size(); }
    bool Has(std::size_t at, std::size_t n) const { return at + n <= m_bytes.size(); }
    unsigned U8(std::size_t at) const { return static_cast<unsigned>(Get(at, 1)); }
    int I8(std::size_t at) const { return static_cast<std::int8_t>(Get(at, 1)); }
    unsigned U16(std::size_t at) const { return static_cast<unsigned>(Get(at, 2)); }
    int I16(std::size_t at) const { return static_cast<std::int16_t>(Get(at, 2)); }
    std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(Get(at, 4)); }
    float F32(std::size_t at) const { return std::bit_cast<float>(static_cast<std::uint32_t>(Get(at, 4))); }
    // The text of a field up to its first zero byte (or the field's end).
    std::string Text(std::size_t at, std::size_t nWidth) const {
        if (at >= m_bytes.size()) return std::string();
        const std::size_t n = std::min(nWidth, m_bytes.size() - at);
        const char* p = m_bytes.data() + at;
        return std::string(p, strnlen(p, n));
    }

private:
    std::uint32_t Get(std::size_t at, int n) const {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) {
            const std::size_t k = at + static_cast<std::size_t>(i);
            v = (v << 8) | (k < m_bytes.size() ? static_cast<unsigned char>(m_bytes[k]) : 0u);
        }
        return v;
    }

    std::string m_bytes;
};

}  // namespace market
