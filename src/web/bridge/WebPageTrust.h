// What a page may reach through the bridge. A local page (a file under the
// home folder's web application, symlinks resolved) and a page of an
// allow-listed https origin may use the account and server calls; any
// other page only the harmless ones. The allow-list also names the 5X
// functions and TQL option calls pages may send at all, and those that
// change an account and go out only after the user confirms.
//
// Thread-safety: any thread (the last list read is kept under a lock); a
// list is read once and then only read.
#pragma once

#include <set>

#include <QString>
#include <QStringList>
#include <QUrl>

namespace kiv::web {

struct WebBridgeAllowList {
    QStringList origins;  // "https://host[:port]"
    std::set<int> tradeFunctions;
    QStringList optionFunctions;
    std::set<int> confirmFunctions;

    // syscfg/webbridge.json of the home folder, read again whenever the file
    // changes; an empty list when the file is missing or does not read
    // (nothing remote, no trading function).
    static WebBridgeAllowList Load(const QString& homeFolder);
};

enum class PageTrust { Other, AllowListed, Local };

// The folder local pages live in: <home>webApp/app.
QString WebAppFolder(const QString& homeFolder);

// True when the path, canonicalised (symlinks and "..", resolved), lies
// inside the canonical folder.
bool IsPathInside(const QString& path, const QString& folder);

PageTrust PageTrustOf(const QUrl& pageUrl, const QString& homeFolder, const WebBridgeAllowList& allow);

}  // namespace kiv::web
