#include "SessionManager/bridge/AppInfo.h"

#include <filesystem>
#include <string>

#include <QVariantMap>

#include "SessionManager/XLog.h"
#include "SessionManager/appcore/FolderName.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "ui/platform/KivUtilFolders.h"
#include "ui/platform/KivUtilMachine.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/Timer.h"

namespace {

constexpr qsizetype kMaxUserName = 512;

// One text per operation and thread: the core may keep a pointer while the
// same thread asks another operation.
enum TextSlot { kApp, kHome, kSysCfg, kLog, kAppEx, kTmp, kUser, kTmpEx, kExe, kMachine, kInfo, kSlots };

const char* Keep(TextSlot slot, const QString& text) {
    thread_local std::string texts[kSlots];
    texts[slot] = text.toStdString();
    return texts[slot].c_str();
}

QString Created(const QString& folder) {
    KivUtil::CreatePath(folder);
    return folder;
}

// The guest folder in the documents folder, made on first use with the
// demo watch-list the home folder ships in "user/user_guest/" (its groups
// and their securities); a folder that exists is left as it is.
QString SeededGuest(const QString& folder) {
    const bool fresh = !std::filesystem::exists(folder.toStdString());
    KivUtil::CreatePath(folder);
    if (!fresh) return folder;
    const std::filesystem::path seed = KivUtil::JoinPath(KivUtil::GetHomePath(), "user/user_guest/").toStdString();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(seed, error)) {
        if (!entry.is_regular_file(error)) continue;
        std::filesystem::copy_file(entry.path(), std::filesystem::path(folder.toStdString()) / entry.path().filename(),
                                   std::filesystem::copy_options::skip_existing, error);
    }
    return folder;
}

}  // namespace

QString CAppInfo::GetRootPath() const {
    std::lock_guard lock(m_mutex);
    return m_bRootIsCachesHome ? GetCachesHomePath() : KivUtil::GetHomePath();
}

QString CAppInfo::GetCachesHomePath() const {
    return KivUtil::JoinPath(kiv::platform::paths::cachesFolder(), QStringLiteral("home/"));
}

QString CAppInfo::UserPath() const {
    std::unique_lock lock(m_mutex);
    const QString userPath = m_userPath;
    const bool bDocuments = m_bDocuments;
    lock.unlock();
    if (!userPath.isEmpty()) return Created(userPath);
    if (bDocuments) return SeededGuest(KivUtil::JoinPath(kiv::platform::paths::documentsFolder(), "user_guest/"));
    return Created(KivUtil::JoinPath(GetRootPath(), "user/user_guest/"));
}

const char* CAppInfo::GetAppPath() { return Keep(kApp, GetRootPath()); }
const char* CAppInfo::GetHomePath() { return Keep(kHome, GetCachesHomePath()); }
const char* CAppInfo::GetSysCfgPath() { return Keep(kSysCfg, KivUtil::JoinPath(GetRootPath(), "syscfg/")); }
const char* CAppInfo::GetLogPath() { return Keep(kLog, Created(KivUtil::JoinPath(GetRootPath(), "log/"))); }
const char* CAppInfo::GetAppPathEx() { return Keep(kAppEx, GetRootPath()); }
const char* CAppInfo::GetTmpPath() { return Keep(kTmp, Created(KivUtil::JoinPath(GetRootPath(), "tmp/"))); }
const char* CAppInfo::GetUserPath() { return Keep(kUser, UserPath()); }
const char* CAppInfo::GetTmpPathEx() { return Keep(kTmpEx, Created(KivUtil::JoinPath(GetRootPath(), "tmp/"))); }
const char* CAppInfo::GetTaapiXml() { return ""; }

const char* CAppInfo::GetExeName() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return Keep(kExe, error ? QString() : QString::fromStdString(exe.string()));
}

const char* CAppInfo::GetAppInfo() {
    std::lock_guard lock(m_mutex);
    return Keep(kInfo, QString::fromUtf8(m_version));
}

const char* CAppInfo::GetMachineInfo() {
    std::unique_lock lock(m_mutex);
    const MachineInfoLayout layout = m_machineInfoLayout;
    const QByteArray version = m_version;
    const QByteArray internetIp = m_quoteInternetIp;
    const int nMachInfoFlag = m_nMachInfoFlag;
    lock.unlock();
    if (!layout) return Keep(kMachine, QString());

    const QString settings = KivUtil::JoinPath(KivUtil::GetHomePath(), "user/customsetting.plist");
    const auto plist = kiv::platform::readPropertyListFile(settings);
    const QString qsbs = plist ? plist.value().toMap().value(QStringLiteral("QSJC")).toString() : QString();
    QString text = layout(MachineInfoArgs{KivUtil::GetBindPhone(), QString(), QString(), qsbs,
                                          QString::fromUtf8(version), QStringLiteral(__DATE__), nMachInfoFlag});
    text.replace(QLatin1String(kInternetIpPlaceholder), QString::fromUtf8(internetIp));
    return Keep(kMachine, text);
}

void CAppInfo::PostAppMessage(int nCode, const char* pszText) {
    if (nCode != 100 && nCode != 101) return;
    const QString text = DecodeGB18030Text(pszText ? QByteArrayView(pszText) : QByteArrayView()).value_or(QString());
    std::unique_lock lock(m_mutex);
    QPointer<QObject> target = m_messageTarget;
    std::function<void(const QVariantList&)> selector = m_messageSelector;
    lock.unlock();
    if (target.isNull() || !selector) return;
    const QVariantList message{QVariant::fromValue(static_cast<uint>(nCode)), text};
    kiv::platform::postToMain([target, selector, message] {
        if (target) selector(message);
    });
}

void CAppInfo::SetUserPath(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    if (bytes.size() > kMaxUserName) return;
    const std::string safe = kiv::mobile::SafeFolderName(bytes.constData());
    if (safe.empty()) {
        FWLOG(XLOG_WARN, "SetUserPath: the user name makes no folder; the user folder stays");
        return;
    }
    std::lock_guard lock(m_mutex);
    const QString folder = QStringLiteral("user_") + QString::fromStdString(safe) + u'/';
    m_userPath = m_bDocuments ? KivUtil::JoinPath(kiv::platform::paths::documentsFolder(), folder)
                              : KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("user/") + folder);
}

void CAppInfo::ResetUserPath() {
    std::lock_guard lock(m_mutex);
    m_userPath.clear();
}

void CAppInfo::SetZXGUseDocumentDir(bool bUseDocuments) {
    std::lock_guard lock(m_mutex);
    m_bDocuments = bUseDocuments;
}

void CAppInfo::SetVolqFxcpflag(bool bFlag) {
    std::lock_guard lock(m_mutex);
    m_bRootIsCachesHome = bFlag;
}

void CAppInfo::SetVersion(const QByteArray& version) {
    std::lock_guard lock(m_mutex);
    m_version = version;
}

void CAppInfo::SetMessageTarget(QObject* pTarget, std::function<void(const QVariantList&)> selector) {
    std::lock_guard lock(m_mutex);
    m_messageTarget = pTarget;
    m_messageSelector = std::move(selector);
}

void CAppInfo::SetQuoteInternetIp(const QByteArray& address) {
    std::lock_guard lock(m_mutex);
    m_quoteInternetIp = address;
}

void CAppInfo::SetMachineInfoLayout(MachineInfoLayout layout) {
    std::lock_guard lock(m_mutex);
    m_machineInfoLayout = std::move(layout);
}

void CAppInfo::SetMachInfoFlag(int nFlag) {
    std::lock_guard lock(m_mutex);
    m_nMachInfoFlag = nFlag;
}
