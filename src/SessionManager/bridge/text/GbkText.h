// Text at the boundary between the user interface (Unicode) and the layers
// below it (GBK out, GB 18030 in).
//
// Text to the session layer is converted with the base library's GBK table
// (clibUtf16ToGbk), one character at a time, so that a character GBK has no
// form for is found rather than dropped. Text from the session layer is
// decoded as GB 18030 through Qt's ICU converter; an invalid or cut
// sequence is an error, never a replacement character.
//
// Thread-safety: every function is reentrant.
#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The result of a strict conversion to GBK: the converted text, and the
// position (in characters of the input) of the first character that has no
// GBK form, -1 when every character converted.
struct GbkConversion {
    QByteArray gbk;
    qsizetype nFailedAt = -1;

    bool ok() const { return nFailedAt < 0; }
};

// The UTF-8 text in GBK, up to its first zero character. A character
// without a GBK form (or a byte that is not UTF-8) ends the conversion: the
// result is what was converted before it. An empty text gives an empty
// result.
QByteArray UTF8ToGBK(const QByteArray& utf8);
inline QByteArray UTF8ToGBK(const QString& text) { return UTF8ToGBK(text.toUtf8()); }

// The same, also telling where it stopped: nFailedAt is set when a character
// before the first zero character has no GBK form.
GbkConversion UTF8ToGBKStrict(const QByteArray& utf8);

// The bytes decoded as GB 18030; none when they hold an invalid or cut
// sequence. Empty bytes give an empty text.
std::optional<QString> DecodeGB18030(QByteArrayView bytes);
// The bytes up to the first zero byte (all of them when there is none),
// decoded as DecodeGB18030.
std::optional<QString> DecodeGB18030Text(QByteArrayView bytes);

// True when Qt's converter knows GB 18030 (its ICU support is built in).
bool GB18030DecoderAvailable();

// The text encodings the user interface names when it reads and writes
// byte strings (settings files, answers): UTF-8 and GB 18030, whose values
// are written as GBK.
enum class TextEncoding { UTF8, GB18030 };

// The bytes decoded with the encoding; none when they do not decode (UTF-8
// that is not valid, GB 18030 as DecodeGB18030).
std::optional<QString> DecodeText(QByteArrayView bytes, TextEncoding encoding);
// The text in the encoding: its UTF-8 bytes, or for GB 18030 its GBK form
// (UTF8ToGBK: cut at a character GBK lacks).
QByteArray EncodeText(const QString& text, TextEncoding encoding);
