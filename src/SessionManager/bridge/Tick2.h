// The tick-2 request (quote function 4646: the latest ticks of a security
// in whole-second detail) and its answer, which the bridge turns into a
// JSON text for its caller.
//
// Request, 46 bytes, little-endian, zero-filled:
//   0  u16  4646            26  i8   reverse flag ("bReverse")
//   2  i16  "setcode"       27  i32  start sequence ("startxh"; -1 when
//   4  22   "code", UTF-8            reversed from 0)
//           (cut to 22)     31  i16  wanted count ("wantNum")
// Answer: i16 setcode at 0, the code (22 bytes, GBK) at 2, i32 highest
// sequence at 24, i16 item count at 33, then 14-byte items from 35: i32
// second, i32 price, i32 volume, one byte not read, i8 in/out flag.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

inline constexpr int kTick2FuncID = 4646;
inline constexpr int kTick2RequestSize = 46;
inline constexpr int kTick2HeaderSize = 35;
inline constexpr int kTick2ItemSize = 14;

struct Tick2Request {
    QByteArray body;
    int nTarget;
};

// The request of the JSON text's "setcode", "code", "bReverse", "startxh",
// "wantNum" and "target" (numbers or numeric texts); none when the text is
// not a JSON object.
std::optional<Tick2Request> MakeTick2Request(const QString& json);

// The answer's fields: "setcode", "code", "maxTic2Seq" (0 or empty when the
// answer is too short for them), "listItemArray_Count", "listHead" and
// "listItemArray". An answer shorter than its header has no items; the
// count is clamped to the whole items present.
QVariantMap ParseTick2Answer(const QByteArray& answer);

// The fields as a JSON text without line feeds; "{}" for no answer.
QString Tick2AnswerText(const std::optional<QByteArray>& answer);
