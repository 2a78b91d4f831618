// The two F10 requests of the quote protocol and their answers: 4211, the
// chapter list of a security, and 4212, the text of one chapter, with the
// clean-up of the text's table lines before display. Little-endian; codes
// and paths go as UTF-8, answer texts come as GB 18030. Layouts in
// docs/protocol.md ("F10").
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QList>
#include <QString>

#include "quote/core/records/SmallQuoteRecords.h"

namespace f10 {

inline constexpr std::uint16_t kChapterListFunc = 4211;
inline constexpr std::uint16_t kChapterTextFunc = 4212;
inline constexpr int kTitleBytes = 64;
inline constexpr int kPathBytes = 80;
inline constexpr int kRecordBytes = 152;

// The target of a request for the market: 0 for -1, 0 and 1, else 1.
int RequestTarget(int setcode);

}  // namespace f10

// Request 4211: function, market (low 16 bits), code, two zero words.
QByteArray getF10CFGReq_ALL(const QString& code, std::int32_t setcode);
// Request 4212: function, market, code, which, the path padded with zero
// bytes to 80 (a path of 80 bytes or more goes whole), offset, length and
// which twice.
QByteArray getF10TxtReqEx(const QString& code, std::int32_t setcode, std::int32_t which, const QString& path,
                          std::int32_t nOffset, std::int32_t nLength);
// Appends one record per chapter of answer 4211. A record cut short by the
// end of the answer is dropped; a title or path that does not decode is
// empty.
void getF10CFGAsn_ALL(const QByteArray& data, QList<F10Title_Unit>& dataArray);
// The cleaned text of answer 4212: up to its first zero byte, its length
// or the end of the answer, whichever comes first. Empty when there is no
// text or it does not decode.
QString getF10TxtAsnEx(const QByteArray& data);
// The clean-up alone: table corners and joints become "─", vertical bars
// three blanks.
void CleanF10Text(QString& text);
