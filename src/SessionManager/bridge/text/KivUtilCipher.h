// KivUtil's wrappers over the string ciphers of StringCiphers.h: they only
// turn strings into byte strings and back. Part of KivUtil, below the
// session bridge, which answers the suffix cipher's token with them;
// ui/common/KivUtil.h includes it.
//
// A QString that isNull() plays the part of nil in arguments.
//
// Thread-safety: reentrant.
#pragma once

#include <optional>

#include <QString>

namespace KivUtil {

// The Base64 text of zlib-packed bytes, unpacked and decoded as
// GB 18030; nil for an empty text or result.
std::optional<QString> ChangeZipBase64ToStr(const QString& text);
// DES-ECB of the text under the key's first 8 bytes, as lower-case hex;
// nil for a nil text.
std::optional<QString> DesEncrypt(const QString& text, const QString& key);
// The text DesEncrypt made, back; nil for a nil text.
std::optional<QString> DesDecrypt(const QString& hexText, const QString& key);
// The suffix cipher (BlowfishEndCrypt) of the text's UTF-8 bytes in hex;
// nil for an empty text.
std::optional<QString> BlowfishCrypto(const QString& text);

}  // namespace KivUtil
