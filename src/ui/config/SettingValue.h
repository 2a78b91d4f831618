// How the settings models read a value of a property-list settings file
// (user/customsetting.plist, controllercustomsetting.plist and their user
// copies), where a number may be stored as an integer, a real, a boolean
// or a text:
//
//  - integer: the value as a 32-bit integer: an integer keeps its low 32
//    bits, a real is cut toward zero (held within the 32-bit range), a
//    boolean is 0 or 1, a text gives its leading decimal number (0 when it
//    has none, held within the 32-bit range);
//  - flag: the low 8 bits of the integer, as a signed byte (256 reads 0,
//    257 reads 1);
//  - unsigned 64-bit: the integer widened with its sign (-1 reads as the
//    largest value);
//  - truth value: a number is true when it is not 0; a text when, after
//    blanks, a sign and leading zeros, it begins with Y, y, T, t or 1-9;
//  - real: a number as it is, a text's leading decimal number;
//  - text: a text as it is; a number as its decimal text.
//
// A value of another kind (a list, a dictionary, data, a date) has no such
// reading: every reader answers nothing and the setting keeps its value.
//
// Thread-safety: reentrant.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QVariant>

std::optional<std::int32_t> SettingIntValue(const QVariant& value);
std::optional<std::int8_t> SettingFlagValue(const QVariant& value);
std::optional<std::uint64_t> SettingUInt64Value(const QVariant& value);
std::optional<bool> SettingBoolValue(const QVariant& value);
std::optional<double> SettingDoubleValue(const QVariant& value);
std::optional<QString> SettingTextValue(const QVariant& value);

// The forms the models write: an unsigned 64-bit value cut to its low 32
// bits and read as signed (so the largest value is written as -1).
qlonglong SettingLow32(std::uint64_t value);
