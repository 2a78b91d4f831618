/*
 * Decides how far a page is trusted from its URL, the home folder and an allow-list kept as JSON.
 * Load() gets the list through a static cache that uses ReadAllowList() to parse the file;
 * PageTrustOf() then tests a file URL against the web application folder and an https URL against
 * the listed origins. OriginOf() builds the origin text for both the list and the page, so the two
 * compare as plain strings.
 */
#include "web/bridge/WebPageTrust.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ui/platform/FileStampCache.h"

namespace kiv::web {

namespace {

// A missing key or a value of another type gives an empty set, as toArray() answers an empty array
// for it.
std::set<int> Numbers(const QJsonValue& value) {
    std::set<int> numbers;
    for (const QJsonValue& entry : value.toArray()) {
        if (entry.isDouble()) numbers.insert(entry.toInt());
    }
    return numbers;
}

QStringList Texts(const QJsonValue& value) {
    QStringList texts;
    for (const QJsonValue& entry : value.toArray()) {
        if (entry.isString() && !entry.toString().isEmpty()) texts << entry.toString();
    }
    return texts;
}

QString OriginOf(const QUrl& url) {
    QString origin = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() != -1) origin += QLatin1Char(':') + QString::number(url.port());
    return origin;
}

WebBridgeAllowList ReadAllowList(const QString& path) {
    WebBridgeAllowList list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return list;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (const QString& origin : Texts(root.value(QLatin1String("origins")))) {
        // The entry must equal the origin rebuilt from it, so a trailing slash or capitals in the
        // host, which QUrl lowers, drop it too.
        const QUrl url(origin);
        // Only whole https origins; a path or another scheme is no origin.
        if (url.scheme() == QLatin1String("https") && !url.host().isEmpty() && OriginOf(url) == origin) {
            list.origins << origin;
        }
    }
    list.tradeFunctions = Numbers(root.value(QLatin1String("tradeFunctions")));
    list.optionFunctions = Texts(root.value(QLatin1String("optionFunctions")));
    list.confirmFunctions = Numbers(root.value(QLatin1String("confirmFunctions")));
    return list;
}

}  // namespace

WebBridgeAllowList WebBridgeAllowList::Load(const QString& homeFolder) {
    // Every web page reads the list when it is made: it is read once and
    // kept until the file changes on disk.
    static kiv::platform::FileStampCache<WebBridgeAllowList> lists;
    return lists.get(QDir(homeFolder).filePath(QStringLiteral("syscfg/webbridge.json")), ReadAllowList)
        .value_or(WebBridgeAllowList());
}

QString WebAppFolder(const QString& homeFolder) { return QDir(homeFolder).filePath(QStringLiteral("webApp/app")); }

bool IsPathInside(const QString& path, const QString& folder) {
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist.
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty()) return false;
    // The added slash keeps a sibling out: "/h/app2/x" starts with "/h/app" but not with
    // "/h/app/".
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

PageTrust PageTrustOf(const QUrl& pageUrl, const QString& homeFolder, const WebBridgeAllowList& allow) {
    if (pageUrl.isLocalFile()) {
        return IsPathInside(pageUrl.toLocalFile(), WebAppFolder(homeFolder)) ? PageTrust::Local : PageTrust::Other;
    }
    if (pageUrl.scheme() == QLatin1String("https") && allow.origins.contains(OriginOf(pageUrl))) {
        return PageTrust::AllowListed;
    }
    return PageTrust::Other;
}

}  // namespace kiv::web
