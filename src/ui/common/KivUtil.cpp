// KivUtil's skin and web-app folders, cache clearing and skins.
#include "ui/common/KivUtil.h"

#include <atomic>
#include <mutex>

#include <QDir>

#include "SessionManager/bridge/text/ClearCache.h"
#include "ui/common/KivColorSet.h"
#include "ui/platform/Paths.h"

namespace {

std::atomic<std::int32_t> g_nSkinIndex{1};
std::atomic<bool> g_bUseHomeFolder{true};

std::mutex g_mutex;  // guards the two below
std::optional<QList<KivColorCfg>> g_skins;
std::function<void()> g_webCacheClearer;

// One component of a path: no separator, not "." or "..", no zero.
bool IsPlainName(QStringView name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

// A relative path of plain names ("a", "a/b"); empty is allowed.
bool IsPlainSubFolder(const QString& folder) {
    if (folder.isEmpty()) return true;
    for (QStringView part : QStringView(folder).split(u'/')) {
        if (!IsPlainName(part)) return false;
    }
    return true;
}

// The installed copy of the home folder, beside the program.
QString BundleHome() { return KivUtil::JoinPath(kiv::platform::paths::resourceFolder(), QStringLiteral("home")); }

}  // namespace

QString KivUtil::GetSkinPath() {
    return g_bUseHomeFolder ? JoinPath(GetHomePath(), QStringLiteral("skin"))
                            : JoinPath(BundleHome(), QStringLiteral("skin"));
}

QString KivUtil::GetWebPath() {
    return g_bUseHomeFolder ? JoinPath(GetHomePath(), QStringLiteral("webApp/app"))
                            : JoinPath(BundleHome(), QStringLiteral("webApp/app"));
}

void KivUtil::SetUseDocumentPath(bool bUse) { g_bUseHomeFolder = bUse; }

void KivUtil::deleteCache() {
    QDir(JoinPath(GetHomePath(), QStringLiteral("tmp"))).removeRecursively();
    std::function<void()> clearer;
    {
        std::lock_guard lock(g_mutex);
        clearer = g_webCacheClearer;
    }
    if (clearer) clearer();
    ClearCache();
}

void KivUtil::SetWebCacheClearer(std::function<void()> clearer) {
    std::lock_guard lock(g_mutex);
    g_webCacheClearer = std::move(clearer);
}

void KivUtil::SetSkinScheme(std::uint64_t nIndex) { g_nSkinIndex = static_cast<std::int32_t>(nIndex); }

std::uint64_t KivUtil::GetSkinScheme() { return static_cast<std::uint64_t>(std::int64_t{g_nSkinIndex}); }

void KivUtil::SetSkinCfg(const QList<KivColorCfg>& skins) {
    {
        std::lock_guard lock(g_mutex);
        g_skins = skins;
    }
    KivColorSet::SkinListChanged();
}

std::optional<QList<KivColorCfg>> KivUtil::GetAllSkinCfg() {
    std::lock_guard lock(g_mutex);
    return g_skins;
}

std::optional<KivColorCfg> KivUtil::GetSkinCfg(std::uint64_t nIndex) {
    std::lock_guard lock(g_mutex);
    if (!g_skins || nIndex >= static_cast<std::uint64_t>(g_skins->size())) return std::nullopt;
    return g_skins->at(static_cast<qsizetype>(nIndex));
}

std::optional<QString> KivUtil::GetSkinFolder(const QString& folderName) {
    if (!IsPlainName(folderName)) return std::nullopt;
    return QStringLiteral("%1skin/%2/").arg(GetHomePath(), folderName);
}

std::optional<QString> KivUtil::GetKivSkinImgPath(const QString& subFolder, const QString& name) {
    const std::optional<KivColorCfg> skin = GetSkinCfg(GetSkinScheme());
    if (!skin || !IsPlainSubFolder(subFolder) || !IsPlainName(name)) return std::nullopt;
    const std::optional<QString> folder = GetSkinFolder(skin->folderName);
    if (!folder) return std::nullopt;
    return QStringLiteral("%1%2/%3.png").arg(*folder, subFolder, name);
}
