#include "marketrig/TradingDelegate.h"

#include <QFile>

#include "market/MarketConfig.h"
#include "marketrig/MarketHome.h"
#include "ui/platform/Paths.h"

namespace marketrig {

void TradingDelegate::OnUnZipOK() {
    const QString home = kiv::platform::paths::homeFolder();
    m_tradeError = PointHomeAtTradePort(home, m_trade);
    if (m_tradeError.isEmpty() && m_jobTimeOutMs > 0) m_tradeError = SetHomeJobTimeOut(home, m_jobTimeOutMs);
    if (m_tradeError.isEmpty() && m_detailedLogs) {
        QFile cfg(home + QStringLiteral("syscfg/qscfg.ini"));
        if (!cfg.open(QIODevice::Append) || cfg.write("\n[Public]\nLogLevel=4\n") < 0)
            m_tradeError = cfg.fileName() + QStringLiteral(": ") + cfg.errorString();
    }
    MarketDelegate::OnUnZipOK();
}

market::MarketOptions DemoFirmOptions(const std::vector<market::DemoAccount>& more, std::string* pError) {
    market::MarketOptions options;
    options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    options.m_bLive = false;
    options.m_bPushThread = false;
    options.m_nTradeCipherMode = 2;
    const std::string key = std::string(KIV_SOURCE_DIR) + "/tools/market/demo-firm.key";
    if (!market::ReadFirmKey(key, &options.m_firmPublicKey, &options.m_firmPrivateKey) && pError)
        *pError = key + ": the demo firm's key does not read";
    if (!more.empty()) {
        options.m_accounts = {market::CMarket::DefaultAccount()};
        options.m_accounts.insert(options.m_accounts.end(), more.begin(), more.end());
    }
    return options;
}

market::DemoAccount DemoAccountOf(const char* account, const char* customer, const char* name, int kind) {
    market::DemoAccount demo = market::CMarket::DefaultAccount();
    demo.m_strAccount = account;
    demo.m_strCustomer = customer;
    demo.m_strName = name;
    demo.m_nKind = kind;
    demo.m_strShHolder = std::string("A0000") + account;
    demo.m_strSzHolder = std::string("00000") + account;
    return demo;
}

}  // namespace marketrig
