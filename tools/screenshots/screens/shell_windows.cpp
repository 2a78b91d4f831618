// The shell's small windows in both skins: the message centre with two
// notices, the system configuration over the shipped engine configuration
// with a proxy typed in, and the index-quote bar with four sample quotes.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QCheckBox>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "app/EUSysConfig.h"
#include "app/IndexQuoteBarView.h"
#include "app/MessageCenter.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotShell.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/Paths.h"

namespace shell_windows_shots {
namespace {

// Builds a widget in the skin of scheme, which stays while it is shown.
template <typename Make>
std::unique_ptr<QWidget> InSkin(std::uint64_t scheme, Make make) {
    // The skin goes first, because a widget may read its colours while make constructs it. It is
    // not put back afterwards.
    kivshots::UseSkin(scheme);
    return make();
}

std::unique_ptr<QWidget> Notices(std::uint64_t scheme) {
    return InSkin(scheme, [] {
        auto centre = std::make_unique<MessageCenter>();
        // The doubled backslashes put the characters \r\n into the text as written, not a real
        // line break.
        centre->ShowQsNotify(QStringLiteral("本地证券:资金账号 3100****88 登录成功。\\r\\n今日委托请留意交易时间。"));
        centre->ShowQsNotify(QStringLiteral(
            "尊敬的客户:本周六 09:00-17:00 系统升级,届时暂停银证转账及网上开户业务。给您带来的不便敬请谅解。"));
        return centre;
    });
}

// The shipped engine configuration, nothing saved.
class HomeStore final : public SysConfigStore {
public:
    QString GetTaapiXML() override {
        // The folder is joined without a separator, so homeFolder() has to end with one. A file
        // that cannot be opened gives an empty string, not an error.
        QFile file(kiv::platform::paths::homeFolder() + QStringLiteral("syscfg/taapi.xml"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QVariant GetTaapiSetJson() override { return {}; }
    // Both setters discard their input, so operating the window in a capture stores nothing.
    void SetTaapiXML2(const QString&) override {}
    void SetSessionPolicy(const QString&, bool, const QString&) override {}
};

// Owns the settings the window edits.
class SysConfigPage : public EUSysConfig {
public:
    // The base is initialised first and takes the raw pointer while custom still owns the object.
    // The move into m_custom then changes the owner but not the address.
    explicit SysConfigPage(std::unique_ptr<CustomSetting> custom)
        : EUSysConfig(std::make_unique<HomeStore>(), custom.get()), m_custom(std::move(custom)) {}

private:
    std::unique_ptr<CustomSetting> m_custom;
};

std::unique_ptr<QWidget> Settings(std::uint64_t scheme) {
    return InSkin(scheme, [] {
        auto page = std::make_unique<SysConfigPage>(std::make_unique<CustomSetting>());
        // Filled before the proxy is entered, so the values typed below are the ones left in the
        // fields.
        page->showInfo();
        page->httpAgentFlag()->click();
        page->agentAddressText()->setText(QStringLiteral("127.0.0.1"));
        page->agentPortText()->setText(QStringLiteral("3128"));
        page->agentUserText()->setText(QStringLiteral("proxyuser"));
        page->agentPasswordText()->setText(QStringLiteral("secret"));
        return page;
    });
}

using kivshots::ShotShell;

// An answer of the bar's request: four indices.
QByteArray SampleAnswer() {
    struct Row {
        qint16 setcode;
        const char* code;
        const char* name;
        float close;
        float now;
        float amount;
    };
    // The rows cover a rise (999999, up 13.73), a fall (399001, down 75.42) and an unchanged index
    // (399005), with amounts from tens of millions to hundreds of billions.
    const Row rows[] = {
        {1, "999999", "\xc9\xcf\xd6\xa4\xd6\xb8\xca\xfd", 3088.64f, 3102.37f, 412345678901.0f},
        {0, "399001", "\xc9\xee\xd6\xa4\xb3\xc9\xd6\xb8", 9876.54f, 9801.12f, 523456789012.0f},
        {0, "399005", "\xd6\xd0\xd0\xa1\xb0\xe5\xd6\xb8", 6123.45f, 6123.45f, 98765432.0f},
        {0, "399006", "\xb4\xb4\xd2\xb5\xb0\xe5\xd6\xb8", 1987.65f, 2010.33f, 187654321098.0f},
    };
    // A record is 2 bytes of setcode, 22 of code, 44 of name and five 4-byte fields: 2 + 22 + 44 +
    // 20 = 88. A change to one offset below has to be carried through to this size.
    const qsizetype record = 88;
    // The header takes 26 bytes, with the mask at 0 and the row count at 24, so the answer is 26 +
    // 352 = 378 bytes. The 4 here and in the count must both follow the number of rows.
    LEWriter w(26 + record * 4);
    w.U32(0, IndexQuoteBarModel::kFieldMask);
    w.I16(24, 4);
    qsizetype at = 26;
    for (const Row& row : rows) {
        w.I16(at, row.setcode);
        w.Text(at + 2, row.code, 22);
        w.Text(at + 24, row.name, 44);
        w.F32(at + 68, row.close);
        // The close goes into two neighbouring fields; the current price follows at 76.
        w.F32(at + 72, row.close);
        w.F32(at + 76, row.now);
        w.F32(at + 80, row.amount);
        w.I32(at + 84, 2);
        at += record;
    }
    return w.Take();
}

// Owns the shell the bar draws with.
class BarPage : public QWidget {
public:
    explicit BarPage(std::uint64_t scheme) : m_shell(scheme) {
        KIVCoreSDKDelegate* previous = KivSharedWindowController::ApplicationDelegate();
        // The delegate is shared by the whole program, so it points to this page's shell only
        // while the bar is constructed. Putting the previous one back keeps later windows from
        // reaching a shell that goes away with this page.
        KivSharedWindowController::SetApplicationDelegate(&m_shell);
        // The request is accepted but nothing is sent; the answer is handed over directly below.
        m_bar = new IndexQuoteBarView(this, [](const IndexQuoteRequest&) { return true; });
        KivSharedWindowController::SetApplicationDelegate(previous);
        m_bar->setBackground(scheme == 0 ? QColor(24, 24, 28) : QColor(236, 236, 240));
        m_bar->PreDealloc();
        m_bar->OnReceiveHq2({{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), SampleAnswer()}},
                            QStringLiteral("0"));
    }
    // Deleted here although the page is its parent: the QWidget destructor would delete it only
    // after m_shell is gone, and the bar draws with that shell.
    ~BarPage() override { delete m_bar; }

protected:
    void resizeEvent(QResizeEvent*) override { m_bar->setGeometry(rect()); }

private:
    ShotShell m_shell;
    IndexQuoteBarView* m_bar = nullptr;
};

}  // namespace

// Scheme 0 is the black skin and 1 the white one, which BarPage also relies on when it picks the
// bar's background.
KIV_SCREENSHOT(message_centre_black, "message-centre-black", MessageCenter::kWindowSize) { return Notices(0); }
KIV_SCREENSHOT(message_centre_white, "message-centre-white", MessageCenter::kWindowSize) { return Notices(1); }
KIV_SCREENSHOT(system_config_black, "system-config-black", EUSysConfig::kViewSize) { return Settings(0); }
KIV_SCREENSHOT(system_config_white, "system-config-white", EUSysConfig::kViewSize) { return Settings(1); }
KIV_SCREENSHOT(index_quote_bar_black, "index-quote-bar-black", QSize(1240, 30)) { return std::make_unique<BarPage>(0); }
KIV_SCREENSHOT(index_quote_bar_white, "index-quote-bar-white", QSize(1240, 30)) { return std::make_unique<BarPage>(1); }

}  // namespace shell_windows_shots
