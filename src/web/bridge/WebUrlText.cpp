#include "web/bridge/WebUrlText.h"

#include <array>
#include <string_view>

namespace kiv::web {

namespace {

// The bytes kept as they are: letters, digits and "!#$&'()*+,-./:;=?@_~".
constexpr std::array<bool, 256> KeptBytes() {
    std::array<bool, 256> kept{};
    for (int c = 'a'; c <= 'z'; ++c) kept[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) kept[c] = true;
    for (int c = '0'; c <= '9'; ++c) kept[c] = true;
    for (const char c : std::string_view("!#$&'()*+,-./:;=?@_~")) kept[static_cast<unsigned char>(c)] = true;
    return kept;
}

}  // namespace

QString UrlEscaped(const QString& text) {
    static constexpr std::array<bool, 256> kKept = KeptBytes();
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out(utf8.size() * 3, Qt::Uninitialized);
    QChar* p = out.data();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (kKept[byte]) {
            *p++ = QLatin1Char(c);
        } else {
            *p++ = QLatin1Char('%');
            *p++ = QLatin1Char(kHex[byte >> 4]);
            *p++ = QLatin1Char(kHex[byte & 0xF]);
        }
    }
    out.truncate(p - out.data());
    return out;
}

}  // namespace kiv::web
