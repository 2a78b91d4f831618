#include "ui/common/KivUtil.h"

#include <atomic>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/StringCiphers.h"
#include "feature/jtfttable.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

namespace {

std::atomic<bool> g_bFTFlag{false};

constexpr int kCryptoOutSize = 4096;

}  // namespace

QString KivUtil::GetUnZipPath() { return kiv::platform::paths::cachesFolder() + u'/'; }

QString KivUtil::GetHomePath() { return JoinPath(GetUnZipPath(), QStringLiteral("home/")); }

QString KivUtil::JoinPath(const QString& base, const QString& relative) {
    QString joined = base;
    while (joined.endsWith(u'/')) joined.chop(1);
    qsizetype nStart = 0;
    while (nStart < relative.size() && relative.at(nStart) == u'/') ++nStart;
    joined += u'/';
    joined += QStringView(relative).mid(nStart);
    return joined;
}

bool KivUtil::CreatePath(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return false;
    return QDir().mkpath(path);
}

QString KivUtil::GetBindPhone() {
    const QString path = JoinPath(GetUnZipPath(), QStringLiteral("controllercustomsetting_userdata.plist"));
    if (!QFileInfo::exists(path)) return QString();
    auto plist = kiv::platform::readPropertyListFile(path);
    if (!plist) return QString();
    return plist.value().toMap().value(QStringLiteral("bindphone")).toString();
}

QString KivUtil::getWifiName() { return QStringLiteral("unknown"); }

void KivUtil::SetFTFlag(bool bFlag) { g_bFTFlag = bFlag; }

bool KivUtil::GetFTFlag() { return g_bFTFlag; }

std::optional<QString> KivUtil::JT2FT(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const GbkConversion gbk = UTF8ToGBKStrict(text.toUtf8());
    if (!gbk.ok()) return std::nullopt;
    std::vector<char> converted(gbk.gbk.size() + 1, '\0');
    JT2FTText(gbk.gbk.constData(), converted.data());
    return DecodeGB18030Text(QByteArrayView(converted.data(), gbk.gbk.size()));
}

std::optional<QString> KivUtil::F(const QString& text) {
    return g_bFTFlag ? JT2FT(text) : std::optional<QString>(text);
}

std::optional<QString> KivUtil::BlowfishCrypto(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    std::vector<char> out(kCryptoOutSize, '\0');
    BlowfishStringCrypt(text.toUtf8().constData(), true, out.data(), kCryptoOutSize);
    return QString::fromUtf8(out.data());
}
