// The buy and sell form of the order-entry screens in both skins, each with
// a security filled in as its model would fill it: an A-share buy and sell,
// a credit buy with the credit button, a Hong Kong connect buy set up by
// hand (kind 7) and a STAR-market form in protective-price mode; and the
// confirmation sheet and a result sheet over a form. The values are fixed
// samples.
#include <memory>
#include <vector>

#include <QPainter>

#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotAlert.h"
#include "screenshots/ShotOrderEntry.h"
#include "screenshots/ShotSkin.h"
#include "trade/screens/order_entry/KivAStockManager.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"
#include "trade/screens/order_entry/widgets/KivMRMCControlViewController.h"
#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/widgets/Fonts.h"

namespace order_entry_form_shots {
namespace {

// The grid in add() steps by this size plus gaps, 320 across and 290 down. Three columns and two
// rows come to 20 + 3 * 320 = 980 by 40 + 2 * 290 = 620, the size of the order-entry-forms shots,
// so a change here must be carried there.
constexpr QSize kForm(300, 250);

using Sample = kivshots::OrderEntrySample;

// Owns the models and forms it shows, while the form views are its child widgets. The forms hold
// plain pointers to the models, so a model has to outlive its form.
class Page : public QWidget {
public:
    // The skin is chosen before add() builds a form. The protective flag is static, so it is reset
    // here to keep a mode left by an earlier form out of this page.
    explicit Page(std::uint64_t scheme) : m_scheme(scheme) {
        kivshots::UseSkin(scheme);
        KivMRMCFormState::setLastProtective(false);
    }
    // Forms go before the models they point to, and both before the QWidget destructor, which
    // deletes children still parented to the page.
    ~Page() override {
        m_forms.clear();
        m_models.clear();
    }

    // The returned form stays owned by the page. Later calls may grow the vectors, but that moves
    // the unique_ptrs and not the objects, so the pointer and the model address stay valid.
    KivMRMCControlViewController* add(const Sample& s, int column, int row, const QString& caption) {
        auto& model = *m_models.emplace_back(std::make_unique<KivAStockManager>());
        model.setVtype(s.vtype);
        model.setHostType(static_cast<std::uint64_t>(s.host));
        kivshots::SetSampleSecurity(model, s);
        auto& form =
            *m_forms.emplace_back(std::make_unique<KivMRMCControlViewController>(nullptr, nullptr, std::nullopt));
        form.setM_fspan(5);
        form.setManager(&model);
        form.setHostType(static_cast<std::uint64_t>(s.host));
        if (s.host == 1) form.state().cSetting()->setIsHiddenDBPtoRZ(false);
        QWidget* view = form.view();
        view->setParent(this);
        // Column 2, row 1 would start at x = 20 + 2 * 320 = 660 and y = 40 + 290 = 330.
        view->setGeometry(QRect(QPoint(20 + column * (kForm.width() + 20), 40 + row * (kForm.height() + 40)), kForm));
        form.setNotification();
        // Built and coloured, then set up for its security.
        form.initData();
        form.changeScheme();
        form.initData();
        // Comes after the second initData(), so that no further set-up runs over the sample
        // answers.
        kivshots::ShowSampleAnswers(model, form, s);
        // drawText() takes the point as the text baseline, so row 0 captions sit at y = 30, in the
        // gap above the form.
        m_captions.emplace_back(view->geometry().topLeft() + QPoint(0, -10), caption);
        view->show();
        return &form;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), m_scheme == 0 ? QColor(40, 40, 44) : QColor(226, 226, 226));
        painter.setPen(m_scheme == 0 ? QColor(220, 220, 220) : QColor(60, 60, 60));
        painter.setFont(kiv::platform::systemFont(13));
        for (const auto& [at, text] : m_captions) painter.drawText(at, text);
    }

private:
    std::uint64_t m_scheme;
    std::vector<std::unique_ptr<KivAStockManager>> m_models;
    std::vector<std::unique_ptr<KivMRMCControlViewController>> m_forms;
    std::vector<std::pair<QPoint, QString>> m_captions;
};

std::unique_ptr<QWidget> Forms(std::uint64_t scheme) {
    auto page = std::make_unique<Page>(scheme);
    page->add(kivshots::AShareBuySample(), 0, 0, QStringLiteral("普通买入"));
    Sample sell = kivshots::AShareSellSample();
    page->add(sell, 1, 0, QStringLiteral("普通卖出"));
    Sample credit = kivshots::AShareBuySample();
    credit.host = 1;
    credit.sttype = 5;
    credit.code = "600036";
    credit.name = "招商银行";
    credit.price = "35.60";
    credit.quantity = "200";
    credit.maximum = "2200 股";
    credit.funds = "80000.00 元";
    // Ten percent either side of 35.60: 39.16 and 32.04. The maximum agrees too, as 80000 / 35.60
    // is about 2247, or 2200 in lots of 100.
    credit.up = "39.16";
    credit.down = "32.04";
    page->add(credit, 2, 0, QStringLiteral("融资买入 (信用账户)"));
    // Starts from an empty sample, not the A-share one, so fields not set below keep their
    // defaults.
    Sample hk;
    hk.sttype = 7;
    hk.stype_h = 2;
    hk.setcode = 31;
    hk.code = "00700";
    hk.name = "腾讯控股";
    hk.price = "368.200";
    hk.quantity = "100";
    hk.maximum = "200 股";
    hk.funds = "100000.00 元";
    hk.change = "0.87%";
    hk.rate = "0.9123";
    page->add(hk, 0, 1, QStringLiteral("沪港通买入 (类别 7)"));
    Sample star = kivshots::AShareBuySample();
    star.star = true;
    star.code = "688001";
    star.name = "华兴源创";
    star.price = "36.50";
    star.quantity = "300";
    star.maximum = "2600 股";
    // This board's band is twenty percent: 36.50 * 1.2 = 43.80 and 36.50 * 0.8 = 29.20.
    star.up = "43.80";
    star.down = "29.20";
    star.mode = 1;
    page->add(star, 1, 1, QStringLiteral("科创板保护限价"));
    return page;
}

// A form whose order is confirmed, or has been answered.
std::unique_ptr<QWidget> Sheet(std::uint64_t scheme, bool result, QSize size) {
    auto page = std::make_unique<Page>(scheme);
    page->resize(size);
    KivMRMCControlViewController* form = page->add(kivshots::AShareBuySample(), 0, 0, QStringLiteral("普通买入"));
    KivAStockManager* model = form->manager();
    model->setM_lstrGDDM(QStringLiteral("沪A A000000001"));
    model->setGPUnit(QStringLiteral("股"));
    form->state().setFieldText(MrmcControl::PriceField, QStringLiteral("10.25"));
    if (result) {
        // Emitting the model's own signal stands in for an answer, so no order is placed for this
        // shot.
        emit model->Manager_ReturnResultData(
            {{"MessageText", "委托成功"}, {"InformativeText", "您的申请已提交,合同号是:1024"}});
    } else {
        form->state().BuyBtnClick();
    }
    // Either branch must have opened its alert by now, since this call takes it over for the page.
    kivshots::AdoptAlert(page.get(), kivshots::AlertPlace::Sheet);
    return page;
}

}  // namespace

KIV_SCREENSHOT(order_entry_forms_black, "order-entry-forms-black", QSize(980, 620)) { return Forms(0); }
KIV_SCREENSHOT(order_entry_forms_white, "order-entry-forms-white", QSize(980, 620)) { return Forms(1); }
// Used both for the catalog entry and for the resize in Sheet(), which keeps the two equal. The
// form ends at y = 290, so this height leaves 130 pixels below it and the result shot 30.
constexpr QSize kConfirmShot(520, 420);
constexpr QSize kResultShot(520, 320);

KIV_SCREENSHOT(order_entry_confirm_black, "order-entry-confirm-black", kConfirmShot) {
    return Sheet(0, false, kConfirmShot);
}
KIV_SCREENSHOT(order_entry_confirm_white, "order-entry-confirm-white", kConfirmShot) {
    return Sheet(1, false, kConfirmShot);
}
KIV_SCREENSHOT(order_entry_result_black, "order-entry-result-black", kResultShot) {
    return Sheet(0, true, kResultShot);
}
KIV_SCREENSHOT(order_entry_result_white, "order-entry-result-white", kResultShot) {
    return Sheet(1, true, kResultShot);
}

}  // namespace order_entry_form_shots
