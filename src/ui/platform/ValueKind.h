// The kinds of QVariant the property-list and keyed-archive codecs carry,
// so both sort a value's type the same way.
#pragma once

#include <QVariant>

namespace kiv::platform {

enum class ValueKind { Nil, Text, Bytes, Bool, Signed, Unsigned, Real, DateTime, Date, List, Map, Other };

inline ValueKind valueKind(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::UnknownType: return ValueKind::Nil;
        case QMetaType::QString: return ValueKind::Text;
        case QMetaType::QByteArray: return ValueKind::Bytes;
        case QMetaType::Bool: return ValueKind::Bool;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::SChar:
        case QMetaType::Char: return ValueKind::Signed;
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UChar: return ValueKind::Unsigned;
        case QMetaType::Double:
        case QMetaType::Float: return ValueKind::Real;
        case QMetaType::QDateTime: return ValueKind::DateTime;
        case QMetaType::QDate: return ValueKind::Date;
        case QMetaType::QVariantList:
        case QMetaType::QStringList: return ValueKind::List;
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash: return ValueKind::Map;
        default: return ValueKind::Other;
    }
}

}  // namespace kiv::platform
