#include "ui/platform/KeyedArchive.h"

#include <limits>

#include <QCborStreamReader>
#include <QDateTime>
#include <QtEndian>

#include <zlib.h>

#include "ui/platform/ValueKind.h"

namespace kiv::platform {
namespace {

constexpr char kMagic[4] = {'K', 'V', 'K', 'A'};
constexpr quint16 kVersion = 1;
constexpr qsizetype kHeadSize = 10;
// "Object with type name and constructor arguments" in the CBOR tag registry.
constexpr QCborTag kRecordTag = QCborTag(27);

quint32 crc32Of(const QByteArray& bytes) {
    return static_cast<quint32>(::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                                        static_cast<uInt>(bytes.size())));
}

// Objects: QVariant to CBOR and back. *failure names the first value that
// has no archived form.
QCborValue objectToCbor(const QVariant& value, const QString& where, QString* failure) {
    switch (valueKind(value)) {
        case ValueKind::Nil: return QCborValue(QCborValue::Null);
        case ValueKind::Text: return QCborValue(value.toString());
        case ValueKind::Bytes: return QCborValue(value.toByteArray());
        case ValueKind::Bool: return QCborValue(value.toBool());
        case ValueKind::Signed: return QCborValue(value.toLongLong());
        case ValueKind::Unsigned:
            if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
                return QCborValue(value.toLongLong());
            break;
        case ValueKind::Real: return QCborValue(value.toDouble());
        case ValueKind::DateTime: return QCborValue(value.toDateTime());
        case ValueKind::List: {
            QCborArray array;
            const QVariantList items = value.toList();
            for (qsizetype i = 0; i < items.size(); ++i)
                array.append(objectToCbor(items[i], where + QStringLiteral("/%1").arg(i), failure));
            return array;
        }
        case ValueKind::Map: {
            QCborMap map;
            const QVariantMap items = value.toMap();
            for (auto it = items.begin(); it != items.end(); ++it)
                map.insert(it.key(), objectToCbor(it.value(), where + u'/' + it.key(), failure));
            return map;
        }
        case ValueKind::Date:
        case ValueKind::Other: break;
    }
    if (failure->isEmpty())
        *failure = where + QStringLiteral(": cannot archive a ") + QString::fromLatin1(value.metaType().name());
    return QCborValue(QCborValue::Null);
}

QVariant cborToObject(const QCborValue& value, const QString& where, QString* failure) {
    switch (value.type()) {
        case QCborValue::Null: return QVariant();
        case QCborValue::String: return value.toString();
        case QCborValue::ByteArray: return value.toByteArray();
        case QCborValue::True:
        case QCborValue::False: return value.toBool();
        case QCborValue::Integer: return qlonglong(value.toInteger());
        case QCborValue::Double: return value.toDouble();
        case QCborValue::DateTime: return value.toDateTime();
        case QCborValue::Array: {
            QVariantList items;
            const QCborArray array = value.toArray();
            for (qsizetype i = 0; i < array.size(); ++i)
                items.append(cborToObject(array[i], where + QStringLiteral("/%1").arg(i), failure));
            return items;
        }
        case QCborValue::Map: {
            QVariantMap items;
            const QCborMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) {
                if (!it.key().isString()) break;
                items.insert(it.key().toString(),
                             cborToObject(it.value(), where + u'/' + it.key().toString(), failure));
            }
            if (items.size() == map.size()) return items;
            break;
        }
        default: break;
    }
    if (failure->isEmpty()) *failure = where + QStringLiteral(": the archive holds a value that is not an object");
    return QVariant();
}

}  // namespace

void KeyedArchiver::encodeObject(const QString& key, const QVariant& value) {
    m_fields.insert(key, objectToCbor(value, key, m_failure.get()));
}

QCborValue KeyedArchiver::wrapRecord(const QString& className, KeyedArchiver& fields) {
    return QCborValue(kRecordTag, QCborArray{className, fields.m_fields});
}

Outcome<QByteArray> KeyedArchiver::finish(const QCborValue& root) const {
    if (!m_failure->isEmpty()) return Outcome<QByteArray>::failure(*m_failure);
    QByteArray payload = root.toCbor();
    QByteArray data(kHeadSize, '\0');
    std::copy(std::begin(kMagic), std::end(kMagic), data.begin());
    qToBigEndian(kVersion, data.data() + 4);
    qToBigEndian(crc32Of(payload), data.data() + 6);
    return Outcome<QByteArray>::success(data + payload);
}

Outcome<QByteArray> KeyedArchiver::archivedDataWithRootObject(const QVariant& root) {
    KeyedArchiver archiver;
    QCborValue value = objectToCbor(root, QStringLiteral("root"), archiver.m_failure.get());
    return archiver.finish(value);
}

QVariant KeyedUnarchiver::decodeObject(const QString& key) const {
    QCborValue value = m_fields.value(key);
    if (value.isUndefined()) return QVariant();
    QString failure;
    QVariant object = cborToObject(value, key, &failure);
    if (!failure.isEmpty()) failWithError(failure);
    return failure.isEmpty() ? object : QVariant();
}

qint32 KeyedUnarchiver::decodeInt32(const QString& key) const {
    QCborValue value = m_fields.value(key);
    if (value.isUndefined()) return 0;
    if (value.isInteger() && value.toInteger() >= std::numeric_limits<qint32>::min() &&
        value.toInteger() <= std::numeric_limits<qint32>::max()) {
        return qint32(value.toInteger());
    }
    fail(key, QStringLiteral("a 32-bit integer"));
    return 0;
}

qint64 KeyedUnarchiver::decodeInt64(const QString& key) const {
    QCborValue value = m_fields.value(key);
    if (value.isUndefined()) return 0;
    if (value.isInteger()) return value.toInteger();
    fail(key, QStringLiteral("an integer"));
    return 0;
}

bool KeyedUnarchiver::decodeBool(const QString& key) const {
    QCborValue value = m_fields.value(key);
    if (value.isUndefined()) return false;
    if (value.isBool()) return value.toBool();
    fail(key, QStringLiteral("a truth value"));
    return false;
}

double KeyedUnarchiver::decodeDouble(const QString& key) const {
    QCborValue value = m_fields.value(key);
    if (value.isUndefined()) return 0;
    if (value.isDouble() || value.isInteger()) return value.toDouble();
    fail(key, QStringLiteral("a number"));
    return 0;
}

void KeyedUnarchiver::failWithError(const QString& error) const {
    if (m_failure->isEmpty()) *m_failure = error.isEmpty() ? QStringLiteral("the archive is damaged") : error;
}

void KeyedUnarchiver::fail(const QString& key, const QString& expected) const {
    failWithError(QStringLiteral("%1: the archive does not hold %2 there").arg(key, expected));
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::openRecord(const QCborValue& value, const QString& className,
                                                           const QString& key) const {
    QCborArray parts = value.isTag() && value.tag() == kRecordTag ? value.taggedValue().toArray() : QCborArray();
    if (parts.size() != 2 || !parts[0].isString() || !parts[1].isMap()) {
        fail(key, QStringLiteral("a record"));
        return std::nullopt;
    }
    if (parts[0].toString() != className) {
        failWithError(
            QStringLiteral("%1: the archive holds a %2 record, not a %3").arg(key, parts[0].toString(), className));
        return std::nullopt;
    }
    KeyedUnarchiver fields;
    fields.m_fields = parts[1].toMap();
    fields.m_failure = m_failure;
    return fields;
}

Outcome<QCborValue> KeyedUnarchiver::openArchive(const QByteArray& data) {
    if (data.size() < kHeadSize || !std::equal(std::begin(kMagic), std::end(kMagic), data.begin())) {
        return Outcome<QCborValue>::failure(QStringLiteral("not a keyed archive"));
    }
    quint16 version = qFromBigEndian<quint16>(data.constData() + 4);
    if (version != kVersion) {
        return Outcome<QCborValue>::failure(QStringLiteral("keyed archive version %1 is not supported").arg(version));
    }
    QByteArray payload = data.mid(kHeadSize);
    if (qFromBigEndian<quint32>(data.constData() + 6) != crc32Of(payload)) {
        return Outcome<QCborValue>::failure(QStringLiteral("the keyed archive is damaged (checksum mismatch)"));
    }
    QCborStreamReader reader(payload);
    QCborValue root = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError || reader.currentOffset() != payload.size()) {
        return Outcome<QCborValue>::failure(QStringLiteral("the keyed archive is damaged (malformed body)"));
    }
    return Outcome<QCborValue>::success(root);
}

Outcome<QVariant> KeyedUnarchiver::unarchiveObject(const QByteArray& data) {
    Outcome<QCborValue> root = openArchive(data);
    if (!root) return Outcome<QVariant>::failure(root.error());
    QString failure;
    QVariant object = cborToObject(root.value(), QStringLiteral("root"), &failure);
    if (!failure.isEmpty()) return Outcome<QVariant>::failure(failure);
    return Outcome<QVariant>::success(object);
}

}  // namespace kiv::platform
