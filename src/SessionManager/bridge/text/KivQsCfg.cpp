#include "SessionManager/bridge/text/KivQsCfg.h"

#include <cstring>

#include "ui/platform/Paths.h"
#include "vezeveza/profile.h"

namespace {

constexpr int kValueBufSize = 256;

// The raw bytes of the value, empty when it is missing or empty.
QByteArray ReadRaw(const QString& path, const QString& section, const QString& key) {
    char szValue[kValueBufSize] = {};
    const DWORD nRead = GetPrivateProfileString(section.toUtf8().constData(), key.toUtf8().constData(), "", szValue,
                                                sizeof szValue, path.toUtf8().constData());
    if (nRead == 0 || nRead >= sizeof szValue) return {};
    return QByteArray(szValue, nRead);
}

}  // namespace

KivQsCfg& KivQsCfg::sharedInstance() {
    static KivQsCfg instance;
    return instance;
}

QString KivQsCfg::BrokerFilePath() { return kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/qscfg.ini"); }

std::optional<QString> KivQsCfg::GetValue(const QString& section, const QString& key, TextEncoding encoding) const {
    return GetValue(IniFilePath(BrokerFilePath()), section, key, encoding);
}

QString KivQsCfg::GetValue(const QString& section, const QString& key, const QString& defaule,
                           TextEncoding encoding) const {
    return GetValue(IniFilePath(BrokerFilePath()), section, key, defaule, encoding);
}

std::optional<QString> KivQsCfg::GetValue(const IniFilePath& domain, const QString& section, const QString& key,
                                          TextEncoding encoding) const {
    if (domain.path.isEmpty() || section.isEmpty() || key.isEmpty()) return std::nullopt;
    const QByteArray raw = ReadRaw(domain.path, section, key);
    if (raw.isEmpty()) return std::nullopt;
    std::optional<QString> value = DecodeText(raw, encoding);
    if (!value || value->isEmpty()) return std::nullopt;
    return value;
}

QString KivQsCfg::GetValue(const IniFilePath& domain, const QString& section, const QString& key,
                           const QString& defaule, TextEncoding encoding) const {
    std::optional<QString> value = GetValue(domain, section, key, encoding);
    if (value) return *value;
    return defaule.isNull() ? QStringLiteral("") : defaule;
}

void KivQsCfg::GetValue(const IniFilePath& domain, const QString& section, const QString& key, const QString& defaule,
                        char* pBuf, int nBufSize) const {
    if (!pBuf || nBufSize <= 0) return;
    std::memset(pBuf, 0, nBufSize);
    if (domain.path.isEmpty() || section.isEmpty() || key.isEmpty()) return;
    const QByteArray gbkDefault = UTF8ToGBK(defaule);
    GetPrivateProfileString(section.toUtf8().constData(), key.toUtf8().constData(), gbkDefault.constData(), pBuf,
                            static_cast<DWORD>(nBufSize), domain.path.toUtf8().constData());
}

bool KivQsCfg::SetValue(const QString& section, const QString& key, const std::optional<QString>& value,
                        TextEncoding encoding) const {
    return SetValue(IniFilePath(BrokerFilePath()), section, key, value, encoding);
}

bool KivQsCfg::SetValue(const IniFilePath& domain, const QString& section, const QString& key,
                        const std::optional<QString>& value, TextEncoding encoding) const {
    if (domain.path.isEmpty() || section.isEmpty() || key.isEmpty() || !value) return false;
    const QByteArray bytes = EncodeText(*value, encoding);
    return WritePrivateProfileString(section.toUtf8().constData(), key.toUtf8().constData(), bytes.constData(),
                                     domain.path.toUtf8().constData()) != FALSE;
}
