// The account screens of the trading page in both skins: the
// collateral-transfer entry (edition TIRB and the others), the bank
// transfer in its three modes with an amount and its capital reading, and
// the password change for the trade and the fund password. The bank links
// are a fixed sample in the trading server's form.
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>

#include "screenshots/CaptionedPage.h"
#include "screenshots/ScreenCatalog.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/account/DBPHZLockScreen.h"
#include "trade/screens/account/ETradeBankView.h"
#include "trade/screens/account/ETradePasswordView.h"
#include "ui/config/CustomSetting.h"

namespace account_screens_shots {
namespace {

const std::shared_ptr<KivTC50ClientInfo>& Client() {
    static const std::shared_ptr<KivTC50ClientInfo> client = KivTC50ClientInfo::create();
    return client;
}

FuncBarModel::ActiveClient Accounts() {
    return [](int) { return Client(); };
}

CustomSetting& Edition(const char* code) {
    static std::map<std::string, std::unique_ptr<CustomSetting>> settings;
    std::unique_ptr<CustomSetting>& s = settings[code];
    if (!s) {
        s = std::make_unique<CustomSetting>();
        s->setM_qsjc(QString::fromLatin1(code));
    }
    return *s;
}

QVariantMap Banks() {
    const std::string text =
        "0|2||\r\nF1101|银行代码|0|F1102|银行名称|0|F1103|银行账号|0|F132|币种|0|F121|资金帐号|0|F1120|转入|0|"
        "F1121|转出|0|F1123|余额|0|\r\n1001|模拟银行|6222000010001|0|10001|3|1|3|\r\n"
        "1002|模拟外币银行|6222990010001|1|10001|0|3|0|\r\n";
    return {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), QString::fromStdString(text)}};
}

QVariantMap Balance() {
    const std::string text = "0|1||\r\nF113|标志|0|F1106|流水号|0|F1109|余额|0|F149|信息|0|\r\n0||498999.50||\r\n";
    return {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), QString::fromStdString(text)}};
}

std::unique_ptr<QWidget> Collateral(std::uint64_t scheme) {
    auto page = std::make_unique<kivshots::CaptionedPage>(scheme);
    int column = 0;
    for (const auto& [edition, caption] :
         std::vector<std::pair<const char*, QString>>{{"KIV", QStringLiteral("担保品划转: 普通账户 (可不输入)")},
                                                      {"TIRB", QStringLiteral("担保品划转 (TIRB)")}}) {
        auto* screen = new DBPHZLockScreen(&Edition(edition), Accounts(), page.get());
        screen->setGeometry(QRect(20 + column * 460, 40, 440, 360));
        screen->accountField()->setText(QStringLiteral("20002"));
        page->caption(screen->geometry(), caption);
        ++column;
    }
    return page;
}

std::unique_ptr<QWidget> Bank(std::uint64_t scheme) {
    auto page = std::make_unique<kivshots::CaptionedPage>(scheme);
    const struct {
        int mode;
        const char* edition;
        const char* amount;
        QString caption;
    } screens[] = {{10, "VOLQ", "12345.67", QStringLiteral("银行转证券 (选择币种)")},
                   {11, "KIV", "100100", QStringLiteral("证券转银行")},
                   {13, "KIV", "", QStringLiteral("银行余额")}};
    int row = 0;
    for (const auto& s : screens) {
        auto* bank = new ETradeBankView(0, &Edition(s.edition), Accounts(), page.get());
        bank->setTag(s.mode);
        bank->setGeometry(QRect(20, 40 + row * 230, 1040, 200));
        bank->model().OnReceiveData(Banks(), QStringLiteral("3"));
        if (s.mode == 13) bank->model().OnReceiveData(Balance(), QStringLiteral("16"));
        for (BankControl field : {BankControl::zjmmText, BankControl::yhmmText})
            static_cast<QLineEdit*>(bank->control(field))->setText(QStringLiteral("111111"));
        static_cast<QLineEdit*>(bank->control(BankControl::zzjeText))->setText(QString::fromLatin1(s.amount));
        page->caption(bank->geometry(), s.caption);
        ++row;
    }
    return page;
}

std::unique_ptr<QWidget> Password(std::uint64_t scheme) {
    auto page = std::make_unique<kivshots::CaptionedPage>(scheme);
    for (int kind : {0, 1}) {
        auto* screen = new ETradePasswordView(0, &Edition("KIV"), Accounts(), page.get());
        screen->setGeometry(QRect(20 + kind * 560, 40, 540, 320));
        screen->model().comboBoxSelectionDidChange(kind);
        screen->field(1)->setText(QStringLiteral("111111"));
        screen->field(2)->setText(QStringLiteral("1234"));
        page->caption(screen->geometry(), kind == 0 ? QStringLiteral("修改交易密码") : QStringLiteral("修改资金密码"));
    }
    return page;
}

}  // namespace

KIV_SCREENSHOT(collateral_entry_black, "collateral-entry-black", QSize(940, 420)) { return Collateral(0); }
KIV_SCREENSHOT(collateral_entry_white, "collateral-entry-white", QSize(940, 420)) { return Collateral(1); }
KIV_SCREENSHOT(bank_transfer_black, "bank-transfer-black", QSize(1080, 720)) { return Bank(0); }
KIV_SCREENSHOT(bank_transfer_white, "bank-transfer-white", QSize(1080, 720)) { return Bank(1); }
KIV_SCREENSHOT(password_change_black, "password-change-black", QSize(1140, 380)) { return Password(0); }
KIV_SCREENSHOT(password_change_white, "password-change-white", QSize(1140, 380)) { return Password(1); }

}  // namespace account_screens_shots
