// Percent-escaping of an answer text for a URL, as pages that ask for
// "_UrlEncode" decode it (UTF-8, the URL's reserved characters kept). The
// escaped text holds only letters, digits, "%" and "!#$&'()*+,-./:;=?@_~",
// so it stands in a script string literal as it is.
#pragma once

#include <QString>
#include <QStringView>

namespace kiv::web {

QString UrlEscaped(QStringView text);
// The same, appended to out in one piece of the exact size: large answer
// tables are escaped straight into their script.
void AppendUrlEscaped(QString& out, QStringView text);

}  // namespace kiv::web
