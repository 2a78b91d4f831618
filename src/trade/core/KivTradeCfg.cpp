#include "trade/core/KivTradeCfg.h"

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/platform/Paths.h"

KivTradeCfg& KivTradeCfg::sharedInstance() {
    static KivTradeCfg instance;
    return instance;
}

QString KivTradeCfg::FilePath(std::uint64_t qsid) {
    return QStringLiteral("%1/home/syscfg/qs%2/tradecfg.ini").arg(kiv::platform::paths::cachesFolder()).arg(qsid);
}

QString KivTradeCfg::GetValue(const QString& section, const QString& key, const QString& defaule,
                              TextEncoding encoding) const {
    const auto firm = KivJyCoreV2::sharedInstance().GetCurrentQSInfo();
    return GetValue(section, key, defaule, encoding, firm ? firm->qsid() : 0);
}

QString KivTradeCfg::GetValue(const QString& section, const QString& key, const QString& defaule, TextEncoding encoding,
                              std::uint64_t qsid) const {
    return KivQsCfg::sharedInstance().GetValue(IniFilePath(FilePath(qsid)), section, key, defaule, encoding);
}
