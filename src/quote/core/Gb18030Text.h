// GB 18030 text of the configuration files and formula records. Most of it
// is ASCII, which GB 18030 keeps as it is: that is taken directly, and only
// other text goes through the converter (whose opening costs more than the
// decoding of a whole line).
//
// Thread-safety: reentrant.
#pragma once

#include <optional>

#include <QByteArrayView>
#include <QString>

#include "SessionManager/bridge/text/GbkText.h"
#include "ui/platform/AsciiBytes.h"

namespace kiv::quote {

// The bytes decoded as GB 18030; none when they do not decode.
inline std::optional<QString> DecodeGb18030Bytes(QByteArrayView bytes) {
    if (kiv::platform::isAscii(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size()))))
        return QString::fromLatin1(bytes.data(), bytes.size());
    return DecodeGB18030(bytes);
}

// The same up to the first zero byte.
inline std::optional<QString> DecodeGb18030Field(QByteArrayView bytes) {
    const qsizetype nEnd = bytes.indexOf('\0');
    return DecodeGb18030Bytes(nEnd < 0 ? bytes : bytes.first(nEnd));
}

}  // namespace kiv::quote
