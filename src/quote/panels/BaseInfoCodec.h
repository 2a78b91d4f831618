// The full quote of one security (function 4651) as the base-information
// panel asks for it: the 48-byte request with its two field masks and one
// security entry, and the decoding of the answer's first entry into a
// quote record, field by field in mask order.
//
// Answers are read through a bounded reader: a field, or the name, that
// the answer does not hold wholly is not read, so a short answer leaves
// the record's earlier value in place rather than a half-read one.
//
// Plain functions; reentrant.
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

#include "quote/core/records/EKivSinHqInfo.h"

namespace kiv::quote {

inline constexpr std::uint16_t kBaseInfoFuncID = 4651;
inline constexpr qsizetype kBaseInfoRequestSize = 48;
// Every field of the first group; of the second, bits 0 to 4, 6, 7, 11, 12,
// 14 and 16 to 26.
inline constexpr std::uint32_t kBaseInfoMask1 = 0xFFFFFFFFu;
inline constexpr std::uint32_t kBaseInfoMask2 = 0x07FF58DFu;
// Bytes before the first entry of an answer; a shorter answer is ignored.
inline constexpr qsizetype kBaseInfoAnswerHead = 26;

// The request for one security: the code's first 22 bytes, zero-padded.
QByteArray BuildBaseInfoRequest(std::int16_t nSetcode, const QString& zqdm);

struct BaseInfoAnswer {
    // The answer held at least its header.
    bool bUsable = false;
    // The answer held at least one entry.
    bool bEntry = false;
    // The first entry's name ("" when empty); none when the answer does not
    // hold the whole name field.
    std::optional<QString> name;
};

// Decodes an answer into record: with an entry, every field whose mask bit
// is set and whose four bytes are all present; the five fields that a
// clear bit resets (dspectype, dspecstatus, fphvol, qq_expiredate,
// qq_bddm) are set to 0 when their bit is clear. Nothing changes when the
// answer is shorter than its header or holds no entry.
BaseInfoAnswer DecodeBaseInfo(const QByteArray& data, EKivSinHqInfo& record);

// The value written with that many decimals and read back (0 to 10 used;
// a count outside that range is clamped).
float GetFixValue(float fValue, std::int32_t nDecimals);

}  // namespace kiv::quote
