// End to end: the controls of the trading pages follow the skin. With the
// ordinary and the credit demo accounts logged in against the local
// market, the entries, combo and date boxes and scroll bars of the buy
// screen, the order history query, the bank transfer and the credit page's
// financed buy, and the pages' account boxes, are drawn dark in the black
// skin and light in the white.
#include <gtest/gtest.h>

#include <optional>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivTabViewController.h"
#include "app/MainFrameWindow.h"
#include "marketrig/MarketHome.h"
#include "marketrig/TradingDelegate.h"
#include "support/bundle_version.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// The program is started in this process with an ordinary and a credit account, then goes through
// four tabs in the black skin and the same four in the white, eight rounds in all. In each round
// SkinnedControls collects the controls on show, ControlLightness measures a picture of each, and
// the mean is held against a limit for the skin. The delegate has to be gone before the session
// manager, the core and the market are shut down, which is why it lives in an inner scope.
constexpr int kSkinMarketWaitMs = 60000;

// The inherited constructor takes both ports, so the only thing added here is the removal of the
// web tabs.
class SkinDelegate : public marketrig::TradingDelegate {
public:
    using marketrig::TradingDelegate::TradingDelegate;
    void OnUnZipOK() override {
        // Done before the base handler carries on with the start-up; the error text is kept for
        // the test, which checks it once the login window is up.
        m_dropError = marketrig::DropTradingWebTabs(kiv::platform::paths::homeFolder());
        marketrig::TradingDelegate::OnUnZipOK();
    }
    QString m_dropError;
};

// Sends the login form with the password both demo accounts share and returns without waiting.
// Without a branch the form's current one stays.
void LogInForSkin(KivTradeLoginControllerV2* login, const char* account, const char* branch = nullptr) {
    if (branch) {
        const int index = login->yyb_Combobox->findText(QString::fromUtf8(branch));
        ASSERT_GE(index, 0) << branch;
        login->yyb_Combobox->setCurrentIndex(index);
        // setCurrentIndex alone does not send activated, which Qt keeps for the user's own choice.
        emit login->yyb_Combobox->activated(index);
    }
    login->account_Combobox->setEditText(QString::fromLatin1(account));
    login->password_Text->setText(QStringLiteral("111111"));
    login->m_loginbutton->click();
}

// The mean lightness of what the widget paints itself, its frame left out;
// none for a widget that lets its parent show through (a transparent
// field shows the page's colour, which the page's own tests check).
std::optional<int> ControlLightness(QWidget* widget) {
    // grab also draws the child widgets, so the entry inside a combo or date box is measured as
    // part of its box.
    const QImage image = widget->grab().toImage();
    // Three pixels go from each side: a picture of 100 by 20 leaves 94 by 14, or 1316 pixels.
    const QRect inner = image.rect().adjusted(3, 3, -3, -3);
    long long sum = 0;
    long long count = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels that are not practically opaque say nothing about the control's own colour
            // and are left out of the mean.
            if (pixel.alpha() < 250) continue;
            sum += pixel.lightness();
            ++count;
        }
    // At least half the area must be opaque: of 1316 pixels 658 are enough, 657 are not. This also
    // keeps a count of zero from reaching the division, as long as the inner area is not empty;
    // the 12 pixel minimum in SkinnedControls sees to that.
    if (count * 2 < static_cast<long long>(inner.width()) * inner.height()) return std::nullopt;
    // Lightness runs from 0 for black to 255 for white; the mean is rounded down.
    return static_cast<int>(sum / count);
}

// The controls of the kinds that must follow the skin, shown on the page.
std::vector<QWidget*> SkinnedControls(QWidget* page) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        // Hidden controls belong to tabs not on show, and very small ones would leave too little
        // inside the frame to measure.
        if (!widget->isVisible() || widget->width() < 12 || widget->height() < 12) continue;
        // A line edit directly inside a combo or date box is passed over, since it is already
        // measured with that box. Scroll bars and free-standing entries count on their own.
        const bool kind = qobject_cast<QComboBox*>(widget) || qobject_cast<QDateTimeEdit*>(widget) ||
                          qobject_cast<QScrollBar*>(widget) ||
                          (qobject_cast<QLineEdit*>(widget) && !qobject_cast<QComboBox*>(widget->parentWidget()) &&
                           !qobject_cast<QDateTimeEdit*>(widget->parentWidget()));
        if (kind) controls.push_back(widget);
    }
    return controls;
}

// One tab to visit. The title has to match the layout's exactly, as the tab is looked up by it.
struct SkinTab {
    const char* page;  // "PTJYCOMBO" or "XYJYCOMBO"
    const char* title;
};

// Black comes first, so by the white rounds every tab has been shown once in the other skin, and a
// control that kept its dark colours would fail.
TEST(TradingSkinMarket, TheTradingPagesControlsFollowTheSkin) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    std::string error;
    // Adds the credit account; the ordinary one, 10001, comes with the demo firm's options.
    market::CMarket m(marketrig::DemoFirmOptions(
        {marketrig::DemoAccountOf("20001", "200000001", "王五", market::DemoAccount::kCredit)}, &error));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(m.Start(&error)) << error;
    KivJyCoreV2::ResetSharedInstanceForTesting();
    {
        SkinDelegate delegate(m.QuotePort(), m.TradePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                            kSkinMarketWaitMs));
        ASSERT_TRUE(delegate.m_dropError.isEmpty()) << delegate.m_dropError.toStdString();
        KivTradeLoginControllerV2* login = KivTradeLoginWindowController::existingInstance()->m_loginVC();
        ASSERT_NE(login, nullptr);
        LogInForSkin(login, "10001");
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kSkinMarketWaitMs));
        // The menu command brings the login window back, so the wait for it to hide marks the end
        // of this second login.
        delegate.menuClick(7100);
        LogInForSkin(login, "20001", "演示证券融资融券部");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.GetTradeLoginWindow()->isVisible(); }, kSkinMarketWaitMs));
        // A hidden window alone does not prove a login, so the core is asked whether it holds both
        // accounts.
        ASSERT_EQ(KivJyCoreV2::sharedInstance().GetAllClientInfo().size(), 2u);

        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1280, 800);
        const std::vector<SkinTab> tabs{
            {"PTJYCOMBO", "买入"}, {"PTJYCOMBO", "委托查询"}, {"PTJYCOMBO", "银证转账"}, {"XYJYCOMBO", "融资买入"}};
        for (const bool white : {false, true}) {
            if (white) delegate.OnSysSet_Whiteface();
            else delegate.OnSysSet_Blackface();
            for (const SkinTab& tab : tabs) {
                // Puts skin, page and tab in front of each failure of the round, as the same
                // checks run eight times.
                SCOPED_TRACE(std::string(white ? "white " : "black ") + tab.page + " " + tab.title);
                // Compares the text and not the pointers; a page other than the ordinary one is
                // taken as the credit page.
                if (QLatin1String(tab.page) == QLatin1String("PTJYCOMBO")) main->SwitchJy();
                else main->SwitchXyJy();
                auto* page = dynamic_cast<KivJyComboController*>(main->currentScreen());
                ASSERT_NE(page, nullptr);
                auto* container = dynamic_cast<KivTabViewController*>(page->m_tabvc());
                ASSERT_NE(container, nullptr);
                const KivItemInfoList& items = *container->iteminfo()->childItems();
                int index = -1;
                // Searching by title keeps the test independent of the tabs' order; the index
                // stays -1 if no title matches.
                for (int i = 0; i < items.size(); ++i)
                    if (items[i]->title() == QString::fromUtf8(tab.title)) index = i;
                ASSERT_GE(index, 0);
                container->SelectIndex(index);
                // Waits for the tab's controller to exist and for its view to be visible, since
                // SkinnedControls skips what is hidden.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return container->curVC() && container->curVC()->view()->isVisible(); }, kSkinMarketWaitMs));
                // The page with its account box and the tab shown.
                const std::vector<QWidget*> controls = SkinnedControls(page->view());
                EXPECT_FALSE(controls.empty());
                int painted = 0;
                for (QWidget* control : controls) {
                    const std::optional<int> lightness = ControlLightness(control);
                    // A see-through control has no lightness of its own and is not judged.
                    if (!lightness) continue;
                    ++painted;
                    const std::string name =
                        std::string(control->metaObject()->className()) + " " + control->objectName().toStdString();
                    // The limits leave a gap on purpose-neutral ground: a mean of 130 fails in
                    // either skin, so a half-changed grey does not pass as dark or as light.
                    if (white) {
                        EXPECT_GT(*lightness, 150) << name;
                    } else {
                        EXPECT_LT(*lightness, 110) << name;
                    }
                }
                // Without this a round in which every control was see-through would pass with
                // nothing measured.
                EXPECT_GT(painted, 0);
            }
        }
        delegate.OnSysSet_Blackface();
        // The accounts are logged out while the delegate and its window still exist.
        KivJyCoreV2::sharedInstance().QuitAllClient();
        main->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    KivJyCoreV2::ResetSharedInstanceForTesting();
    kiv::platform::AlertPresenter::install(nullptr);
    m.Stop();
}

}  // namespace
