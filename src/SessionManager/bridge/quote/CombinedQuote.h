// The combined quote (4651: chosen columns of up to 80 securities) and the
// quote list (4652: a page of a sorted list), and the parser of their
// common answer. Builders and parser are pure: dictionary in, bytes out;
// bytes in, decoded rows out.
//
// Request 4651, 24 + 24n bytes: 0 function, 2 first column mask, 6 second
// column mask, 22 n, then per security 2 bytes market and 22 bytes code.
// Request 4652, 45 bytes: 0 function, 2 SetDomain, 4 SubCode (11), 15
// ColType, 17 Startxh (32-bit), 21 WantNum, 23 SortType, 25 and 29 the
// masks, 44 NoGGT. Codes are cut at their field width.
//
// Answer: 0 and 4 the masks of the columns present, 24 the row count n
// (signed 16-bit), rows from 26: market (2), code (22), name (44), then one
// 4-byte value per column present, first-mask bits 0 to 31, then second-
// mask bits in the order 0, 1, 2, 3, 4, 5, 11, 8, 24, 27, 28, 30, 31.
//
// Thread-safety: reentrant.
#pragma once

#include <optional>
#include <span>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

inline constexpr quint16 kCombHQFunc = 4651;
inline constexpr quint16 kMultiHQFunc = 4652;
inline constexpr int kCombHQMaxSecurities = 80;
inline constexpr int kCombHQHeadSize = 26;
inline constexpr int kCombHQRowHead = 68;

struct CombColumn {
    const char* pszRequest;  // the name in WantCol / WantCol2
    int nMask;               // 0 first, 1 second
    int nBit;
    bool bInt;              // a signed 32-bit integer, else a float
    const char* pszAnswer;  // the name in the answer's names row
};

// Every column, in the order values follow each other in an answer row.
std::span<const CombColumn> CombColumns();

// The request bodies; none when a limit fails (Secu not 1 to 80 entries).
std::optional<QByteArray> BuildCombHQBody(const QVariantMap& request);
QByteArray BuildMultiHQBody(const QVariantMap& request);

// The decoded answer: [names row, row, ...]. bCut is set when the bytes
// end before the header or inside a row announced by the count; only rows
// lying wholly inside the bytes are decoded. An answer shorter than its
// header has no rows and no names row (bNoHead).
struct CombHQAnswer {
    QVariantList rows;
    bool bCut = false;
    bool bNoHead = false;
};
CombHQAnswer ParseCombHQ(QByteArrayView bytes);

// The bytes of one row given the answer's masks: 68 + 4 per column present.
int CombHQRowSize(quint32 nMask1, quint32 nMask2);
