// Keyed archives of records: each record writes its fields under its own
// keys (encodeWithCoder) and reads them back (initWithCoder), as records
// that adopt keyed archiving do. A record type T takes part by having
//
//   static QString archiveClassName();                 // names it in archives
//   void encodeWithCoder(KeyedArchiver& coder) const;
//   void initWithCoder(const KeyedUnarchiver& coder);  // T is default-constructed first
//
// The bytes are our own versioned form: a 10-byte head ("KVKA", version 1
// as big-endian 16 bits, CRC-32 of the rest as big-endian 32 bits) and a
// CBOR body; a record is CBOR tag 27 over [class name, {key: value}]. An
// archive of another version, a damaged one, one of another record class
// or one whose field has the wrong kind reads as an error, never as half a
// record: decoding fills a fresh record that is handed out only whole.
//
// Object values are QVariants: QString, QByteArray, bool, integers,
// double, QDateTime, QVariantList, QStringList, QVariantMap and nil (an
// invalid QVariant).
//
// Thread-safety: archivers and unarchivers belong to one thread.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QString>
#include <QVariant>

#include "ui/platform/Outcome.h"

namespace kiv::platform {

class KeyedArchiver;
class KeyedUnarchiver;

template <class T>
concept KeyedCoding = std::default_initializable<T> &&
    requires(const T& record, T& target, KeyedArchiver& coder, const KeyedUnarchiver& decoder) {
    { T::archiveClassName() } -> std::convertible_to<QString>;
    record.encodeWithCoder(coder);
    target.initWithCoder(decoder);
};

class KeyedArchiver {
public:
    KeyedArchiver() = default;

    // An object: a value of the kinds listed above; nil is written as nil.
    // A value of another kind fails the whole archive.
    void encodeObject(const QString& key, const QVariant& value);
    void encodeInt32(const QString& key, qint32 value) { m_fields.insert(key, qint64(value)); }
    void encodeInt64(const QString& key, qint64 value) { m_fields.insert(key, value); }
    void encodeBool(const QString& key, bool value) { m_fields.insert(key, value); }
    void encodeFloat(const QString& key, float value) { m_fields.insert(key, double(value)); }
    void encodeDouble(const QString& key, double value) { m_fields.insert(key, value); }

    template <KeyedCoding T>
    void encodeRecord(const QString& key, const T& record) {
        m_fields.insert(key, recordValue(record));
    }
    // A list of records, in order.
    template <class Range>
    void encodeRecords(const QString& key, const Range& records) {
        QCborArray list;
        for (const auto& record : records) list.append(recordValue(record));
        m_fields.insert(key, list);
    }

    // The archive of a record, or of an object as root.
    template <KeyedCoding T>
    static Outcome<QByteArray> archivedData(const T& root) {
        KeyedArchiver archiver;
        QCborValue value = archiver.recordValue(root);
        return archiver.finish(value);
    }
    static Outcome<QByteArray> archivedDataWithRootObject(const QVariant& root);

private:
    template <KeyedCoding T>
    QCborValue recordValue(const T& record) {
        KeyedArchiver fields;
        fields.m_failure = m_failure;
        record.encodeWithCoder(fields);
        return wrapRecord(T::archiveClassName(), fields);
    }
    QCborValue wrapRecord(const QString& className, KeyedArchiver& fields);
    Outcome<QByteArray> finish(const QCborValue& root) const;

    QCborMap m_fields;
    std::shared_ptr<QString> m_failure = std::make_shared<QString>();
};

class KeyedUnarchiver {
public:
    bool containsValue(const QString& key) const { return m_fields.contains(key); }

    // An object; invalid for a missing key and for nil.
    QVariant decodeObject(const QString& key) const;
    // Numbers and truth values: 0 (false) for a missing key. A value of
    // another kind, or an integer out of the type's range, fails the
    // archive and answers 0.
    qint32 decodeInt32(const QString& key) const;
    qint64 decodeInt64(const QString& key) const;
    bool decodeBool(const QString& key) const;
    float decodeFloat(const QString& key) const { return float(decodeDouble(key)); }
    double decodeDouble(const QString& key) const;

    // A record of type T; none for a missing key or nil.
    template <KeyedCoding T>
    std::optional<T> decodeRecord(const QString& key) const {
        return recordFrom<T>(m_fields.value(key), key);
    }
    // A list of records; empty for a missing key.
    template <KeyedCoding T>
    std::vector<T> decodeRecords(const QString& key) const {
        std::vector<T> records;
        QCborValue value = m_fields.value(key);
        if (value.isUndefined() || value.isNull()) return records;
        if (!value.isArray()) {
            fail(key, QStringLiteral("a list of records"));
            return records;
        }
        for (const QCborValue& item : value.toArray()) {
            std::optional<T> record = recordFrom<T>(item, key);
            if (!record) break;
            records.push_back(std::move(*record));
        }
        return records;
    }

    // Marks the archive damaged: for a record that finds a field it cannot
    // take. The first failure is the one reported.
    void failWithError(const QString& error) const;
    bool failed() const { return !m_failure->isEmpty(); }

    template <KeyedCoding T>
    static Outcome<T> unarchive(const QByteArray& data) {
        Outcome<QCborValue> root = openArchive(data);
        if (!root) return Outcome<T>::failure(root.error());
        KeyedUnarchiver reader;
        std::optional<T> record = reader.recordFrom<T>(root.value(), QStringLiteral("root"));
        if (reader.failed()) return Outcome<T>::failure(*reader.m_failure);
        if (!record) return Outcome<T>::failure(QStringLiteral("the archive holds no record"));
        return Outcome<T>::success(std::move(*record));
    }
    static Outcome<QVariant> unarchiveObject(const QByteArray& data);

private:
    KeyedUnarchiver() = default;

    template <KeyedCoding T>
    std::optional<T> recordFrom(const QCborValue& value, const QString& key) const {
        if (failed() || value.isUndefined() || value.isNull()) return std::nullopt;
        std::optional<KeyedUnarchiver> fields = openRecord(value, T::archiveClassName(), key);
        if (!fields) return std::nullopt;
        T record;
        record.initWithCoder(*fields);
        if (failed()) return std::nullopt;
        return record;
    }
    std::optional<KeyedUnarchiver> openRecord(const QCborValue& value, const QString& className,
                                              const QString& key) const;
    void fail(const QString& key, const QString& expected) const;
    static Outcome<QCborValue> openArchive(const QByteArray& data);

    QCborMap m_fields;
    std::shared_ptr<QString> m_failure = std::make_shared<QString>();
};

}  // namespace kiv::platform
