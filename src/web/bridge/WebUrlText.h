// Percent-escaping of an answer text for a URL, as pages that ask for
// "_UrlEncode" decode it (UTF-8, the URL's reserved characters kept).
#pragma once

#include <QString>

namespace kiv::web {

QString UrlEscaped(const QString& text);

}  // namespace kiv::web
