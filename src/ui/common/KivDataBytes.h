// Fixed-width field readers over received byte buffers: a range is copied
// only when the buffer holds all of it.
//
// Thread-safety: stateless; any thread.
#pragma once

#include <QByteArray>
#include <QtGlobal>

// A range of bytes: where it starts and how many bytes it spans.
struct KivRange {
    quint64 location = 0;
    quint64 length = 0;
};

// The location that marks "no range" (the largest signed 64-bit value).
inline constexpr quint64 kKivNotFound = 0x7fffffffffffffffull;

// Copies range of data into buffer (range.length bytes) when the location
// is not kKivNotFound and the range ends within data; otherwise copies
// nothing and leaves buffer as it was. Answers whether it copied.
bool getKivBytes(const QByteArray& data, void* buffer, KivRange range);

// With check set, first clears range.length bytes of buffer, so a range
// that does not fit leaves zeros. Either way the range is copied only when
// it fits: a caller that clears check gets no copy, rather than a read past
// the end, for a range outside data. Answers whether it copied.
bool getKivBytes2(const QByteArray& data, bool check, void* buffer, KivRange range);
