#include "SessionManager/bridge/quote/ValueReaders.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

bool IsText(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// The leading number of a text, as strtod reads it after leading blanks.
double LeadingNumber(const QVariant& value) {
    const QByteArray text = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    const double d = std::strtod(text.constData(), nullptr);
    return std::isfinite(d) ? d : 0.0;
}

qint64 Truncated(double d) {
    if (!(d == d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

}  // namespace

qint64 integerValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    if (IsText(value)) {
        const QByteArray text =
            value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        // Integers stay exact beyond a double's precision.
        return std::strtoll(text.constData(), nullptr, 10);
    }
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return Truncated(value.toDouble());
        case QMetaType::ULongLong: return static_cast<qint64>(value.toULongLong());
        default: {
            bool bOk = false;
            const qint64 n = value.toLongLong(&bOk);
            return bOk ? n : 0;
        }
    }
}

qint32 intValue(const QVariant& value) { return static_cast<qint32>(static_cast<quint64>(integerValue(value))); }

qint16 shortValue(const QVariant& value) { return static_cast<qint16>(static_cast<quint64>(integerValue(value))); }

qint8 charValue(const QVariant& value) { return static_cast<qint8>(static_cast<quint64>(integerValue(value))); }

float floatValue(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0.0f;
    if (IsText(value)) return static_cast<float>(LeadingNumber(value));
    bool bOk = false;
    const double d = value.toDouble(&bOk);
    return bOk && std::isfinite(d) ? static_cast<float>(d) : 0.0f;
}

QString stringValue(const QVariantMap& dict, const QString& key) {
    const QVariant value = dict.value(key);
    if (!value.isValid() || value.isNull()) return {};
    return value.toString();
}
