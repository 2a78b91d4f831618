// JSON as the web pages' bridge writes and reads it: the text of a page
// value for a request field, and the one-line form of the JSON handed to
// pages (pretty-printed with every line feed removed).
//
// Thread-safety: stateless.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <vector>

namespace kiv::web {

// A number's own text (integral values exactly, others in the shortest
// form that reads back), true "1", false "0", a string unchanged, an array
// or object as its one-line JSON, anything else "".
QString FieldTextOf(const QJsonValue& value);

// Pretty-printed JSON with every LF removed.
QString OneLineJson(const QJsonArray& array);
QString OneLineJson(const QJsonObject& object);

// The answer table [head, fields, [descriptions...], rows...] in the text
// OneLineJson gives for it, written directly: large query answers do not
// go through a JSON document.
QString OneLineTable(const QStringList& head, const QStringList& fields, const std::vector<QStringList>& descriptions,
                     const std::vector<QStringList>& rows);

// Every CR LF, CR and LF of the text as "<br>".
QString LineBreaksAsBr(QString text);

}  // namespace kiv::web
