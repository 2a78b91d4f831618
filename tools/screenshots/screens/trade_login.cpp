// The trading login window in both skins: start-up mode with the shipped
// firm's rows, the code row after a failed login, a list of two firms with
// the segment bar over the branches' host types, and the window with the
// firm's failure alert and with the forced-upgrade alert, as the program's
// alert presenter makes them (drawn over the window, where the sheet
// opens).
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "market/Tql.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotAlert.h"
#include "screenshots/ShotSkin.h"
#include "trade/core/JYQSInfo.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginControllerV2.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/Paths.h"

namespace trade_login_shots {
namespace {

// A bridge that connects nothing: the screens are shown as they open.
class IdleBridge final : public KivTradeLoginBridge {
public:
    bool ConnectSession(int, const SessionCallParam&) override { return false; }
    void ActivationSession(int) override {}
    qint64 TPHqLogin(const SessionCallParam&) override { return 0; }
    qint64 CallTQL(const QString&, const QString&, int, const SessionCallParam&) override { return 0; }
    qint64 TPSerLogin(const QString&, const QString&, const SessionCallParam&, const QString&) override { return 0; }
    bool Update(const UpdateNotifyParam&, int) override { return false; }
    QVariant GetTaapiSetJson() override { return {}; }
    void SetSessionPolicy(const QString&, bool, const QString&) override {}
    int TCJYConnectSession(const SessionCallParam&, const QString&) override { return 0; }
    bool Call5xhSSLTouch(int, const SessionCallParam&) override { return false; }
    qint64 UseMapFindYYBID(qint64, const QString&) override { return -1; }
    void TCJYSetBranchID(quint32, int) override {}
    void TCJYSetCliType(const QString&, int) override {}
    int GetMachFlag2() override { return 0; }
    bool TCJYCall5xHCheck(quint32, const QString&, int, const SessionCallParam&, int) override { return false; }
    bool TCJYCall5xHJob(quint32, const QString&, int, const SessionCallParam&) override { return false; }
    void TCJYLoginSuccess(const QString&, const QString&, const QString&, quint32, int) override {}
    void TCJYSessionQuit(int) override {}
    qint64 TPJYLogin_M(const QString&, const QString&, const SessionCallParam&, const QString&,
                       const QString&) override {
        return 0;
    }
    IIXFieldCacheSource* FieldCaches() override { return nullptr; }
    void SetVolqFxcpflag(bool) override {}
};

class ShotApp final : public KivTradeLoginAppDoor {
public:
    explicit ShotApp(std::uint64_t scheme) : m_scheme(scheme) {}
    void ShowMainWindow() override {}
    void SwitchJy() override {}
    void SwitchXyJy() override {}
    void onTeleSet() override {}
    void Terminate() override {}
    QString VersionText() override { return QStringLiteral("1.00"); }
    QString buildName() override { return QStringLiteral("MacOSX"); }
    void OpenUrl(const QUrl&) override {}
    QObject* UpdateNotifyTarget() override { return nullptr; }
    QVariant GetKivSkinImg2(const QString& folder, const QString& name) override {
        const QImage image(QStringLiteral("%1skin/%2/%3/%4@2x.png")
                               .arg(kiv::platform::paths::homeFolder(),
                                    m_scheme == 0 ? QStringLiteral("black") : QStringLiteral("white"), folder, name));
        return image.isNull() ? QVariant() : QVariant(image);
    }
    QVariantMap LoadClusterTable() override { return {}; }
    QString BundleName() override { return QStringLiteral("KIV"); }
    EComm* GetHqHostComm() override { return nullptr; }
    EComm* GetsfHqHostComm() override { return nullptr; }
    void setM_ncurhqsite(std::int32_t) override {}
    void setM_ncursfhqsite(std::int32_t) override {}
    void setM_bfindbestflag(bool) override {}

private:
    std::uint64_t m_scheme;
};

constexpr char kTwoFirms[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><eTrade><Classification>)"
    R"(<ITEM QsTag="演示证券" QsId="7100" PtjySite="102" XyjySite="103">)"
    R"(<LoginMode><ITEM AccountType="8" Prompt="资金账号" HostType="0,1"/><ITEM AccountType="9" Prompt="客户号" HostType="0"/></LoginMode>)"
    R"(<Branch><ITEM ID="8" Name="总部营业部" HostType="0"/><ITEM ID="9" Name="上海营业部" HostType="0"/><ITEM ID="18" Name="信用交易" HostType="1"/></Branch></ITEM>)"
    R"(<ITEM QsTag="样例证券" QsId="7200" PtjySite="102"/></Classification></eTrade>)";

// The alert a shot shows over the window.
enum class Alert { None, Failure, ForcedUpgrade, OptionNotice };

// The version query's answer that forces an upgrade (state 0, no tip).
QVariantMap ForcedUpgradeAnswer() {
    const std::string text = market::TqlAnswer("VersionAdm2:QueryUpgradeInfo", {"PKGFileName", "TipInfo", "VersionST"},
                                               {{"https://example.com/kiv.pkg", "", "0"}}, 0, "成功");
    return {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), QByteArray::fromStdString(text)}};
}

// The view in its window's size, over its own core and settings.
class LoginShot final : public QWidget {
public:
    LoginShot(std::uint64_t scheme, const QByteArray& firms, bool failed, bool segments, Alert alert = Alert::None,
              bool inApp = false)
        : m_app(scheme) {
        kivshots::UseSkin(scheme);
        const QString path = kiv::platform::paths::homeFolder() + QStringLiteral("jycfg/eTrade.xml");
        QByteArray shipped;
        if (!firms.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) shipped = file.readAll();
            file.close();
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(firms);
        }
        m_core.LoadTradeXML();
        if (!firms.isEmpty()) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(shipped);
        }
        m_core.segmentshowtable = segments ? 1 : 0;
        KivTradeLoginControllerV2::Services services;
        services.app = &m_app;
        services.bridge = &m_bridge;
        services.core = &m_core;
        services.custom = &m_custom;
        services.codeWanted = [] { return 0; };
        m_login = std::make_unique<KivTradeLoginControllerV2>(nullptr, services);
        m_login->m_bmainlogin = !inApp;
        m_login->setTradingOnly(inApp);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_login->view());
        if (failed) m_login->sequence().DoLoginFail(nullptr);
        m_login->account_Combobox->setEditText(QStringLiteral("10001"));
        setFixedSize(m_login->contentSize());
        if (alert == Alert::Failure) {
            const auto firm = m_core.GetQSInfo(m_login->form().selectQsid);
            m_login->ShowAlert(KivLoginFailureAlert(firm ? firm->qstag() : QString(), QStringLiteral("账号或密码错误")),
                               {});
        } else if (alert == Alert::OptionNotice) {
            const auto firm = m_core.GetQSInfo(m_login->form().selectQsid);
            m_login->ShowAlert(KivLoginOptionNotice(firm ? firm->qstag() : QString(), QStringLiteral("30001")), {});
        } else if (alert == Alert::ForcedUpgrade) {
            m_login->road().OnReciveCheckVersion(ForcedUpgradeAnswer());
        }
        if (alert != Alert::None) kivshots::AdoptAlert(this, kivshots::AlertPlace::Sheet);
    }

private:
    ShotApp m_app;
    IdleBridge m_bridge;
    KivJyCoreV2 m_core;
    CustomSetting m_custom;
    std::unique_ptr<KivTradeLoginControllerV2> m_login;
};

}  // namespace

KIV_SCREENSHOT(trade_login_black, "trade-login-black", QSize(500, 516)) {
    return std::make_unique<LoginShot>(0, QByteArray(), false, false);
}
KIV_SCREENSHOT(trade_login_white, "trade-login-white", QSize(500, 516)) {
    return std::make_unique<LoginShot>(1, QByteArray(), false, false);
}
KIV_SCREENSHOT(trade_login_code_row, "trade-login-code-row", QSize(500, 552)) {
    return std::make_unique<LoginShot>(0, QByteArray(), true, false);
}
KIV_SCREENSHOT(trade_login_firms_segments, "trade-login-firms-segments", QSize(500, 588)) {
    return std::make_unique<LoginShot>(1, QByteArray(kTwoFirms), false, true);
}
KIV_SCREENSHOT(trade_login_failure_alert, "trade-login-failure-alert", QSize(500, 552)) {
    return std::make_unique<LoginShot>(0, QByteArray(), true, false, Alert::Failure);
}
KIV_SCREENSHOT(trade_login_forced_upgrade, "trade-login-forced-upgrade", QSize(500, 516)) {
    return std::make_unique<LoginShot>(1, QByteArray(), false, false, Alert::ForcedUpgrade);
}
KIV_SCREENSHOT(trade_login_option_notice_black, "trade-login-option-notice-black", QSize(500, 516)) {
    return std::make_unique<LoginShot>(0, QByteArray(), false, false, Alert::OptionNotice);
}
KIV_SCREENSHOT(trade_login_option_notice_white, "trade-login-option-notice-white", QSize(500, 516)) {
    return std::make_unique<LoginShot>(1, QByteArray(), false, false, Alert::OptionNotice);
}

// The login a trading page asks for in the main window: the form alone.
KIV_SCREENSHOT(trade_login_in_app_black, "trade-login-in-app-black", QSize(500, 266)) {
    return std::make_unique<LoginShot>(0, QByteArray(), false, false, Alert::None, true);
}
KIV_SCREENSHOT(trade_login_in_app_white, "trade-login-in-app-white", QSize(500, 266)) {
    return std::make_unique<LoginShot>(1, QByteArray(), false, false, Alert::None, true);
}

}  // namespace trade_login_shots
