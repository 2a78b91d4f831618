// Property lists in their XML form, the settings files of the user
// interface. Values are QVariants:
//
//   dict    QVariantMap (keys in order)     array  QVariantList
//   string  QString                         data   QByteArray
//   integer qlonglong (qulonglong above the signed range)
//   real    double                          date   QDateTime (UTC, whole seconds)
//   true, false  bool
//
// Writing also takes QVariantHash, QStringList, the other integer types,
// float and QDate. A carriage return in a text is written as "&#13;" so it
// reads back unchanged. Binary property lists are refused with an error.
//
// Thread-safety: the functions share nothing; any thread.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "ui/platform/Outcome.h"

namespace kiv::platform {

// Reads a document; the error says what is wrong and where.
Outcome<QVariant> parsePropertyList(const QByteArray& document);
// The same through libxml2's tree, which parsePropertyList falls back on
// to tell what is wrong with a document it cannot read as a stream; the
// two give one result for every document.
Outcome<QVariant> parsePropertyListTree(const QByteArray& document);
// What a damaged document still holds: of a top dictionary the entries,
// of a top array the items, whose values were read whole before the first
// fault (a value cut short or damaged inside is left out whole, never
// guessed at). A document that another program re-encoded in GB 18030 is
// read as the text it holds (one in UTF-16 with its byte order mark reads
// as it is). The whole
// value of a document that reads; nullopt when no dictionary or array
// begins.
std::optional<QVariant> salvagePropertyList(const QByteArray& document);
// The document of value; a failure names the first part of value that a
// property list cannot hold (a nil value, a type it has no element for, a
// text holding a character XML cannot carry).
Outcome<QByteArray> serializePropertyList(const QVariant& value);

Outcome<QVariant> readPropertyListFile(const QString& path);
// The bytes readPropertyListFile reads; none for a file it cannot open.
std::optional<QByteArray> readPropertyListBytes(const QString& path);
// Writes the file atomically: a failure leaves the old file as it was.
Status writePropertyListFile(const QString& path, const QVariant& value);
// The same, with the file's last good copy written first
// (writeFileKeepingCopy): for the user's own lists.
Status writePropertyListFileKeepingCopy(const QString& path, const QVariant& value);

}  // namespace kiv::platform
