// Little-endian bytes written by hand, for the golden answers of the
// codec tests.
#pragma once

#include <cstdint>
#include <cstring>

#include <QByteArray>

namespace paneltest {

class Bytes {
public:
    Bytes& u8(std::uint8_t v) { return raw(&v, 1); }
    Bytes& u16(std::uint16_t v) { return raw(&v, 2); }
    Bytes& i16(std::int16_t v) { return raw(&v, 2); }
    Bytes& u32(std::uint32_t v) { return raw(&v, 4); }
    Bytes& i32(std::int32_t v) { return raw(&v, 4); }
    Bytes& f32(float v) { return raw(&v, 4); }
    Bytes& zeros(int n) {
        m_bytes.append(n, '\0');
        return *this;
    }
    // The text's bytes, zero-padded to width.
    Bytes& text(const QByteArray& t, int width) {
        m_bytes.append(t.left(width));
        return zeros(width - static_cast<int>(t.left(width).size()));
    }
    QByteArray get() const { return m_bytes; }

private:
    Bytes& raw(const void* p, int n) {
        m_bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
    QByteArray m_bytes;
};

}  // namespace paneltest
