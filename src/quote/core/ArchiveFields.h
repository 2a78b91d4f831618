// Readers of keyed-archive fields that the quote core's records share: a
// field of the wrong kind marks the archive damaged (so it reads as an
// error, never as half a record) instead of turning into an empty value.
#pragma once

#include <QString>
#include <QStringList>

namespace kiv::platform {
class KeyedUnarchiver;
}

namespace kiv::quote {

// The text under key; null for a missing key or nil.
QString DecodeTextField(const kiv::platform::KeyedUnarchiver& coder, const QString& key);
// The list of texts under key; empty for a missing key or nil.
QStringList DecodeTextListField(const kiv::platform::KeyedUnarchiver& coder, const QString& key);

}  // namespace kiv::quote
