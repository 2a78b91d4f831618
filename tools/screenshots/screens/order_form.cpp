// The older order form in both skins: buy and sell forms of an ordinary
// account and a margin buy of a credit account with a security filled in,
// and the panels of the collateral transfer (two editions), the cash
// repayment, the direct return of securities, the new-issue subscription
// and the contract extension; the confirmation of a margin buy beside its
// form. The values are fixed samples.
#include <memory>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "screenshots/CaptionedPage.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotOrderForm.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "ui/config/CustomSetting.h"

namespace order_form_shots {
namespace {

constexpr QSize kForm(330, 320);

class Page : public kivshots::CaptionedPage {
public:
    using CaptionedPage::CaptionedPage;

    // A form of that run tag in that edition at grid cell (column, row).
    ETradeWTView* add(int tag, int type, int host, const char* edition, int column, int row, const QString& caption) {
        auto& custom = m_settings.emplace_back(std::make_unique<CustomSetting>());
        custom->setM_qsjc(QString::fromUtf8(edition));
        auto* form = new ETradeWTView(tag, type, host, custom.get(), this);
        form->setGeometry(QRect(QPoint(20 + column * (kForm.width() + 20), 40 + row * (kForm.height() + 50)), kForm));
        this->caption(form->geometry(), caption);
        return form;
    }
    // The alert box the program opened, which a rendering of this page
    // leaves out, drawn at that place of the page.
    void adoptAlert(QPoint at, const QString& text) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(top);
            if (!box) continue;
            box->adjustSize();
            auto* sheet = new QLabel(this);
            sheet->setFrameShape(QFrame::Box);
            sheet->setPixmap(box->grab());
            sheet->adjustSize();
            sheet->move(at);
            caption(QRect(at, sheet->size()), text);
            box->close();
            delete box;
            return;
        }
    }

private:
    std::vector<std::unique_ptr<CustomSetting>> m_settings;
};

using kivshots::FillOrderFormSample;

// A credit account's margin buy with a security looked up.
ETradeWTView* MarginBuy(Page& page, int column, const QString& caption) {
    ETradeWTView* margin = page.add(2, 2, 1, "KIV", column, 0, caption);
    auto client = KivTC50ClientInfo::create();
    ZHInfo credit;
    credit.setXyjyflag(1);
    client->setMainzjzh(credit);
    margin->model().setClient(client);
    margin->model().setText(OfControl::RatioLabel, QStringLiteral("维持担保比例:235.62%"));
    FillOrderFormSample(margin, "600036", "招商银行", "35.60", "80000.00", "2200");
    return margin;
}

std::unique_ptr<QWidget> Orders(std::uint64_t scheme) {
    auto page = std::make_unique<Page>(scheme);
    FillOrderFormSample(page->add(0, 0, 0, "KIV", 0, 0, QStringLiteral("普通买入")), "600000", "浦发银行", "10.25",
                        "120000.00", "11700");
    FillOrderFormSample(page->add(1, 0, 0, "KIV", 1, 0, QStringLiteral("普通卖出")), "000001", "平安银行", "12.08", "",
                        "5000");
    MarginBuy(*page, 2, QStringLiteral("融资买入 (信用账户)"));
    return page;
}

std::unique_ptr<QWidget> Confirmation(std::uint64_t scheme) {
    auto page = std::make_unique<Page>(scheme);
    ETradeWTView* form = MarginBuy(*page, 0, QStringLiteral("融资买入"));
    OrderFormModel& m = form->model();
    m.m_strzqdm = QStringLiteral("600036");
    m.m_setcode = 1;
    form->queryChain().orders().doBuySell();
    page->adoptAlert(QPoint(kForm.width() + 40, 40), QStringLiteral("交易确认"));
    return page;
}

std::unique_ptr<QWidget> Panels(std::uint64_t scheme) {
    auto page = std::make_unique<Page>(scheme);
    page->add(0, 8, 1, "VOLQ", 0, 0, QStringLiteral("担保品划转 (VOLQ)"));
    page->add(0, 8, 1, "KIV", 1, 0, QStringLiteral("担保品划转"));
    page->add(0, 22, 1, "KIV", 2, 0, QStringLiteral("现金还款"));
    page->add(1, 23, 1, "KIV", 0, 1, QStringLiteral("现券还券"));
    page->add(24, 24, 0, "KIV", 1, 1, QStringLiteral("新股申购"));
    page->add(0, 30, 1, "KIV", 2, 1, QStringLiteral("合约展期"));
    return page;
}

}  // namespace

KIV_SCREENSHOT(order_form_black, "order-form-black", QSize(1070, 400)) { return Orders(0); }
KIV_SCREENSHOT(order_form_white, "order-form-white", QSize(1070, 400)) { return Orders(1); }
KIV_SCREENSHOT(order_form_panels_black, "order-form-panels-black", QSize(1070, 780)) { return Panels(0); }
KIV_SCREENSHOT(order_form_panels_white, "order-form-panels-white", QSize(1070, 780)) { return Panels(1); }
KIV_SCREENSHOT(order_form_confirm_black, "order-form-confirm-black", QSize(820, 420)) { return Confirmation(0); }
KIV_SCREENSHOT(order_form_confirm_white, "order-form-confirm-white", QSize(820, 420)) { return Confirmation(1); }

}  // namespace order_form_shots
