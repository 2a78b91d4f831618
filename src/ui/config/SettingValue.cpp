/*
 * Reads a QVariant of unknown kind as one fixed type, or answers nothing. Text goes to the
 * NumberText parsers, while numbers are converted here by the type the variant carries. The flag
 * and unsigned 64-bit readers build on the 32-bit integer reader, so they see its result and not
 * the stored value.
 */
#include "ui/config/SettingValue.h"

#include <cmath>
#include <limits>

#include "ui/platform/NumberText.h"

namespace {

bool IsNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Bool: return true;
        default: return false;
    }
}

bool IsText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

// The clamp comes before the cast because casting an out-of-range double to an integer is
// undefined, and NaN is caught first because a clamp lets it through. 3e9 gives 2147483647 and
// -2.7 gives -2.
std::int32_t CutToInt32(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(std::clamp(value, kMin, kMax)));
}

}  // namespace

std::optional<std::int32_t> SettingIntValue(const QVariant& value) {
    if (IsText(value)) return TextIntValue(value.toString());
    if (!IsNumber(value)) return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return CutToInt32(value.toDouble());
        case QMetaType::ULongLong: return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.toULongLong()));
        default: return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.toLongLong()));
    }
}

std::optional<std::int8_t> SettingFlagValue(const QVariant& value) {
    const std::optional<std::int32_t> number = SettingIntValue(value);
    if (!number) return std::nullopt;
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(*number));
}

std::optional<std::uint64_t> SettingUInt64Value(const QVariant& value) {
    const std::optional<std::int32_t> number = SettingIntValue(value);
    if (!number) return std::nullopt;
    // The value has already been cut to 32 bits, so a stored integer 5000000000 comes back as
    // 705032704.
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(*number));
}

std::optional<bool> SettingBoolValue(const QVariant& value) {
    if (IsText(value)) return TextBoolValue(value.toString());
    if (!IsNumber(value)) return std::nullopt;
    // Compared without cutting to an integer: 0.5 is true here, though SettingIntValue reads it as
    // 0.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) return value.toDouble() != 0;
    return value.toLongLong() != 0 || value.toULongLong() != 0;
}

std::optional<double> SettingDoubleValue(const QVariant& value) {
    if (IsText(value)) return TextDoubleValue(value.toString());
    if (!IsNumber(value)) return std::nullopt;
    if (value.typeId() == QMetaType::ULongLong) return static_cast<double>(value.toULongLong());
    return value.toDouble();
}

std::optional<QString> SettingTextValue(const QVariant& value) {
    if (IsText(value)) return value.toString();
    if (!IsNumber(value)) return std::nullopt;
    // QVariant would spell a boolean "true" or "false"; the digits keep it in line with the other
    // numbers.
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return value.toString();
}

// Only values whose upper 33 bits are all equal survive a trip through here and
// SettingUInt64Value: 3000000000 is written as -1294967296 and read back as 18446744072414584320.
qlonglong SettingLow32(std::uint64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }
