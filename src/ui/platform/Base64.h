// Base64 of the user interface (RFC 4648, standard alphabet, "=" padding,
// no line breaks), over QByteArray. The record helpers' own lenient
// decoding, which stops at the first "=", is theirs and lives with them.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace kiv::platform {

QString base64Text(const QByteArray& bytes);

// Strict decoding: none for any character outside the alphabet, a
// misplaced "=" or a length that is not whole groups.
std::optional<QByteArray> bytesFromBase64(const QString& text);
// Lenient decoding, as the web pages' script bridge wants it: characters
// outside the alphabet (blanks, line breaks, junk) are skipped, and a last
// group without its padding still gives its bytes.
QByteArray bytesFromBase64SkippingJunk(const QString& text);

}  // namespace kiv::platform
