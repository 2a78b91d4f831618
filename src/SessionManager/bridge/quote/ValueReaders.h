// The numeric readers of the screens' request dictionaries: a number or a
// numeric text serves alike, a text counts by its leading number ("12abc"
// reads 12, "abc" 0), and a missing key or an unreadable value reads 0. A
// text read as an integer stops at its decimal point; a value beyond the
// reader's width keeps its low bits, as the toolkit's readers do.
//
// Thread-safety: reentrant.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

qint64 integerValue(const QVariant& value);
qint32 intValue(const QVariant& value);
qint16 shortValue(const QVariant& value);
float floatValue(const QVariant& value);
// The low byte of the integer value.
qint8 charValue(const QVariant& value);

// The same, of a dictionary's key.
inline qint64 integerValue(const QVariantMap& dict, const QString& key) { return integerValue(dict.value(key)); }
inline qint32 intValue(const QVariantMap& dict, const QString& key) { return intValue(dict.value(key)); }
inline qint16 shortValue(const QVariantMap& dict, const QString& key) { return shortValue(dict.value(key)); }
inline float floatValue(const QVariantMap& dict, const QString& key) { return floatValue(dict.value(key)); }
inline qint8 charValue(const QVariantMap& dict, const QString& key) { return charValue(dict.value(key)); }
// A text value (a number gives its decimal text); empty when missing.
QString stringValue(const QVariantMap& dict, const QString& key);
