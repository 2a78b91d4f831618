// The ex-rights list's request (function 4638) and answer: the 40-byte
// request of one security, and the rows of the answer's ex-rights and
// ex-dividend records (category 1) in answer order, each row the date and
// the bonus shares, cash dividend, rights issue and rights price as texts
// (docs/protocol.md, "Ex-rights list").
//
// The answer is read through a bounded reader: the record count is held
// to the records the answer has room for, and a field past its end reads
// as 0 (a cut record has category 0 and is skipped).
//
// Plain functions; reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kiv::screens {

inline constexpr std::uint16_t kCqcxFuncID = 4638;
inline constexpr qsizetype kCqcxRequestSize = 40;
inline constexpr qsizetype kCqcxRecordsAt = 50;
inline constexpr qsizetype kCqcxRecordSize = 29;

QByteArray BuildCqcxRequest(std::int32_t setcode, const QString& code);

// "%.2f" of a value above 0.0001, else "".
QString CqcxValueText(float value);

// The rows of an answer for the security (setcode, code); none when the
// answer names another market or code, or its code has no terminating
// zero within its 36 bytes.
std::optional<std::vector<QStringList>> ParseCqcxAnswer(const QByteArray& data, std::int32_t setcode,
                                                        const QString& code);

}  // namespace kiv::screens
