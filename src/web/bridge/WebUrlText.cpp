#include "web/bridge/WebUrlText.h"

#include <QUrl>

namespace kiv::web {

QString UrlEscaped(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!#$&'()*+,-./:;=?@_~")));
}

}  // namespace kiv::web
