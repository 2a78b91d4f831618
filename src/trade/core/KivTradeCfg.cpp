#include "trade/core/KivTradeCfg.h"

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/platform/Paths.h"

KivTradeCfg& KivTradeCfg::sharedInstance() {
    static KivTradeCfg instance;
    return instance;
}

QString KivTradeCfg::FilePath(std::uint64_t qsid) {
    // Every trading request reads a setting here: the last path is kept
    // while the caches folder and the firm stay the same.
    struct Last {
        QString folder;
        std::uint64_t qsid = 0;
        QString path;
    };
    thread_local Last last;
    QString folder = kiv::platform::paths::cachesFolder();
    if (last.path.isEmpty() || last.qsid != qsid || last.folder != folder) {
        last.path = folder + QLatin1String("/home/syscfg/qs") + QString::number(qsid) + QLatin1String("/tradecfg.ini");
        last.folder = std::move(folder);
        last.qsid = qsid;
    }
    return last.path;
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
