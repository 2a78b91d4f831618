// The text forms of stored records: Base64 and hexadecimal, in the exact
// forms the record ciphers (RecordCipher.h) and the values they stored use.
//
// Thread-safety: reentrant.
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// Base64 of all the bytes (standard alphabet, "=" padding, no line
// breaks); nLength is not used, the buffer's own length is.
QString base64StringFromData(const QByteArray& data, qsizetype nLength);
// Two upper-case hexadecimal digits per byte.
QString hexStringFromData(const QByteArray& data);
// Lenient Base64: characters outside the alphabet are skipped; every four
// values give three bytes; at the first "=" a partial group of two or
// three values gives one or two bytes and decoding ends. A partial group
// left at the end without "=" gives nothing. A null text gives no bytes.
QByteArray base64DataFromString(const QString& text);
// Lenient hexadecimal, either case: blanks between pairs are skipped; each
// character and the one after it form a byte, a character that is not a
// hexadecimal digit counting 0 in the first place and nothing in the
// second ("abc" gives AB C0). Nil for a null text.
std::optional<QByteArray> dataForHexString(const QString& text);
