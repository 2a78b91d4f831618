// Answer frames of the auxiliary socket for the tests: the 16-byte header
// written field by field, and zlib bodies.
#pragma once

#include <cstdint>

#include <QByteArray>

#include <zlib.h>

namespace webtest {

// Builds answer frames byte by byte, low byte first whatever the host's order, so 4211 (0x1073) is
// written as 73 10.
inline void PutU16(QByteArray& out, std::uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

inline QByteArray AnswerHeader(std::uint8_t info, std::int16_t obj, std::int16_t req, std::int16_t func,
                               std::uint16_t packed, std::uint16_t unpacked) {
    // Four zero bytes, info at 4, obj at 5, req at 7, a zero at 9, func at 10 and the two sizes at
    // 12 and 14 make 16 bytes.
    QByteArray h(4, '\0');
    h.append(static_cast<char>(info));
    PutU16(h, static_cast<std::uint16_t>(obj));
    PutU16(h, static_cast<std::uint16_t>(req));
    h.append('\0');
    PutU16(h, static_cast<std::uint16_t>(func));
    PutU16(h, packed);
    PutU16(h, unpacked);
    return h;
}

// Both sizes equal the body's, marking it as not compressed; they are 16-bit, so keep bodies
// within 65535 bytes.
inline QByteArray AnswerFrame(std::int16_t obj, std::int16_t req, std::int16_t func, const QByteArray& body) {
    return AnswerHeader(0, obj, req, func, static_cast<std::uint16_t>(body.size()),
                        static_cast<std::uint16_t>(body.size())) +
           body;
}

inline QByteArray Deflated(const QByteArray& plain) {
    // Holds the worst-case size at first; compress overwrites it with the real length, to which
    // the buffer is then cut.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    QByteArray out(static_cast<int>(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
             static_cast<uLong>(plain.size()));
    out.resize(static_cast<int>(size));
    return out;
}

// Repeats a to g, so 9 gives "abcdefgab".
inline QByteArray Pattern(int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out.append(static_cast<char>('a' + i % 7));
    return out;
}

}  // namespace webtest
