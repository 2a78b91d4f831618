#include "ui/common/HostAddress.h"

#include <QStringList>

namespace HostAddress {

bool IsIPv4Literal(const QString& address) {
    int dots = 0;
    for (const QChar c : address) {
        if (c == QLatin1Char('.')) {
            ++dots;
        } else if (!c.isDigit() || c.unicode() > 0x7F) {
            return false;
        }
    }
    return dots == 3;
}

std::optional<QString> Nat64Address(const QString& ipv4) {
    if (!IsIPv4Literal(ipv4)) return std::nullopt;
    const QStringList parts = ipv4.split(QLatin1Char('.'));
    int b[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        b[i] = parts[i].toInt(&ok);
        if (!ok || b[i] > 255) return std::nullopt;
    }
    return QString::asprintf("64:ff9b::%02x%02x:%02x%02x", b[0], b[1], b[2], b[3]);
}

}  // namespace HostAddress
