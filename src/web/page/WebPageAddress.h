// The address of a web page screen: built from the layout item and the
// user settings as text (the text the bridge keeps), then made the URL the
// engine loads. Local pages are plain paths under the caches folder with a
// query; they load as file URLs with that query.
//
// Thread-safety: stateless.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>
#include <QUrl>

namespace kiv::web {

struct WebPageAddressInput {
    QString type;  // "JyURL", "LocalURL", "NetURL", "LocalURL2"; anything else reads as "LocalURL"
    QString runTag;
    QString skinFolder;  // the color parameter
    std::int64_t firmId = 0;
    std::int64_t refreshSeconds = 0;
    QString code;
    unsigned setcode = 0;
    QString cachesFolder;
};

// The address text, markers substituted.
QString WebPageAddressText(const WebPageAddressInput& input);

// The firm id: a positive override, else the main client's, else the
// current firm's, else 0.
std::int64_t WebPageFirmId(std::int32_t override, std::optional<std::uint64_t> mainClientFirm,
                           std::optional<std::uint64_t> currentFirm);

// Whether the address is percent-encoded before it loads: an encoding
// switch other than empty and "100", or a character outside ASCII.
bool WebPageNeedsEncoding(const QString& address, const QString& strencode);

// The address percent-encoded with the characters allowed in URL queries.
QString WebPageEncoded(const QString& address);

// The URL the engine loads.
QUrl WebPageUrl(const QString& address, const QString& strencode);

}  // namespace kiv::web
