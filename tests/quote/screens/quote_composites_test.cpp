// The watch-list, quote and information composites over recording
// children: the 350-point pane, the information page's tabs, and what
// the children are told.
#include <gtest/gtest.h>

#include "CompositeFixture.h"
#include "quote/screens/KivGgInfoComboController.h"
#include "quote/screens/KivQuoteComposites.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

using namespace combotest;
using namespace kiv::screens;

namespace {

// Adds the three pages under test to the shared items of the security pane, which the watch-list
// and quote composites need for their right side.
const std::string kQuoteCompositesItems = std::string(kGgComboItems) + R"(
<Item ID="HQCOMBO" Template="Custom" Title="行情">
  <Item ID="HQ_SHAG" Type="HQMG" Title="上证A股" Zones="SHAG"/>
</Item>
<Item ID="ZXGCOMBO" Template="Custom" Title="自选"/>
<Item ID="ZXCOMBO" Template="Custom" Title="资讯">
  <Item ID="ZX_YW" Type="LocalURL" Title="要闻" RunTag="news/index.html"/>
</Item>
)";

// Builds a composite, sizes it and shows it, then clears the log so that a test starts from a page
// already shown. The log is shared: building a second composite also drops what the first has
// logged. The host must outlive the returned screen.
template <class Screen>
std::unique_ptr<Screen> QuoteCompositesBuild(Host& host, const QString& id, QSize size) {
    auto screen = std::make_unique<Screen>(&host, host.item(id), std::nullopt, nullptr);
    screen->view()->resize(size);
    screen->view()->show();
    log().clear();
    return screen;
}

QRect QuoteCompositesFrame(KivMacBaseViewController* child) { return child->view()->geometry(); }

// Expands one event into a log line per child, in the order of names: for "appear" the first pane
// line is "BaseInfo:ZXGUNIT appear".
QStringList QuoteCompositesEach(const QStringList& names, const QString& what) {
    QStringList out;
    for (const QString& name : names) out.append(name + " " + what);
    return out;
}

// The pane's children in the order they are told things. The log is compared as an ordered list,
// so this order is part of what the tests check.
const QStringList kPane{"BaseInfo:ZXGUNIT", "Mmp:ZXGUNIT", "Tick:ZXGUNIT", "FxZst:ZXGUNIT", "Tab:HQGGINFO"};

}  // namespace

// The pane keeps its width at the right edge and the left child takes the rest: 1280 gives 930 +
// 350, 1600 gives 1250 + 350. The first round repeats the size used for building; the second is
// the real resize.
TEST(QuoteComposites, PaneKeeps350WhenTheWindowResizes) {
    Host host(kQuoteCompositesItems);
    auto hq = QuoteCompositesBuild<KivHqComboController>(host, "HQCOMBO", QSize(1280, 800));
    auto zxg = QuoteCompositesBuild<KivZxgComboController>(host, "ZXGCOMBO", QSize(1280, 800));
    EXPECT_EQ(childOf(hq->m_tabvc())->name(), "Tab:HQCOMBO");
    EXPECT_EQ(childOf(zxg->m_zxgvc())->name(), "ZXG:ZXGUNIT");
    EXPECT_EQ(hq->m_gginfovc()->m_bggmode(), 0);
    for (int width : {1280, 1600}) {
        hq->view()->resize(width, 800);
        zxg->view()->resize(width, 800);
        EXPECT_EQ(QuoteCompositesFrame(hq->m_gginfovc()), QRect(width - 350, 0, 350, 800));
        EXPECT_EQ(QuoteCompositesFrame(hq->m_tabvc()), QRect(0, 0, width - 350, 800));
        EXPECT_EQ(QuoteCompositesFrame(zxg->m_gginfovc()), QRect(width - 350, 0, 350, 800));
        EXPECT_EQ(QuoteCompositesFrame(zxg->m_zxgvc()), QRect(0, 0, width - 350, 800));
    }
}

// The pane's children carry the same names in both composites, so the log cannot tell whose pane
// was told. Hence one list reports at a time, with the log cleared in between.
TEST(QuoteComposites, PickedRowReachesEveryPanelOfThePane) {
    Host host(kQuoteCompositesItems);
    auto hq = QuoteCompositesBuild<KivHqComboController>(host, "HQCOMBO", QSize(1280, 800));
    auto zxg = QuoteCompositesBuild<KivZxgComboController>(host, "ZXGCOMBO", QSize(1280, 800));
    // The list on the left reports its picked row to its composite.
    childOf(zxg->m_zxgvc())->send(message("GGVIEW", {{"PARAM0", security("600000", 1)}}));
    EXPECT_EQ(log(), QuoteCompositesEach(kPane, "gg 600000"));
    log().clear();
    childOf(hq->m_tabvc())->send(message("GGVIEW", {{"PARAM0", security("000001", 0)}}));
    EXPECT_EQ(log(), QuoteCompositesEach(kPane, "gg 000001"));
    log().clear();
    // Messages other than a picked row stay with the composite: neither of these two reaches a
    // child.
    hq->OnPushVC(message("REFRESH"));
    zxg->OnPushVC(message("ResizeWeb", {{"WEBHEIGHT", 2000}}));
    EXPECT_TRUE(log().isEmpty());
}

TEST(QuoteComposites, ForwardingOrders) {
    Host host(kQuoteCompositesItems);
    auto hq = QuoteCompositesBuild<KivHqComboController>(host, "HQCOMBO", QSize(1280, 800));
    auto zxg = QuoteCompositesBuild<KivZxgComboController>(host, "ZXGCOMBO", QSize(1280, 800));
    // Shown, they have appeared: told again, nothing more happens.
    hq->viewDidAppear();
    zxg->viewDidAppear();
    EXPECT_TRUE(log().isEmpty());
    // Disappearing makes the next viewDidAppear count again; without it the calls below would be
    // swallowed like the two above.
    hq->viewDidDisappear();
    zxg->viewDidDisappear();
    hq->viewDidAppear();
    zxg->viewDidAppear();
    hq->changeScheme();
    zxg->changeScheme();
    QStringList want;
    // Follows the calls made above: per event the quote page comes first, then the watch-list
    // page, and within a page the left child is told before the pane.
    for (const char* what : {"disappear", "appear", "scheme"}) {
        want += QStringList{QStringLiteral("Tab:HQCOMBO ") + what} + QuoteCompositesEach(kPane, what);
        want += QStringList{QStringLiteral("ZXG:ZXGUNIT ") + what} + QuoteCompositesEach(kPane, what);
    }
    EXPECT_EQ(log(), want);
}

TEST(QuoteComposites, InformationPageTabsAndTitle) {
    Host host(kQuoteCompositesItems);
    // Built by hand, since this controller is made from three arguments and the build helper
    // passes four.
    auto zx = std::make_unique<KivZxComboController>(&host, host.item("ZXCOMBO"), std::nullopt);
    zx->view()->resize(1000, 700);
    zx->view()->show();
    EXPECT_EQ(childOf(zx->m_tabvc())->name(), "Tab:ZXCOMBO");
    // The tab page is 40 points taller than the view it sits in and starts at its top, so its
    // lowest 40 points fall outside: 700 gives 740 and, after the resize, 600 gives 640.
    EXPECT_EQ(QuoteCompositesFrame(zx->m_tabvc()), QRect(0, 0, 1000, 740));
    zx->view()->resize(1200, 600);
    EXPECT_EQ(QuoteCompositesFrame(zx->m_tabvc()), QRect(0, 0, 1200, 640));

    QObject observer;
    QList<QVariantMap> titles;
    // Registered after the page is shown, so titles holds just what the explicit calls below post.
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(kiv::notifications::MSG_GGHQ_TITLE), [&](const kiv::platform::Notification& n) {
            EXPECT_EQ(n.object.value<QObject*>(), static_cast<QObject*>(zx.get())) << "the page that posts its title";
            titles.append(n.userInfo);
        });
    log().clear();
    // Unlike the two composites above, this page passes on viewDidAppear although it is already
    // shown, so the log starts with an "appear".
    zx->viewDidAppear();
    zx->viewDidDisappear();
    zx->viewDidAppear();
    // Two appearances and one disappearance give two titles, so disappearing posts none. The count
    // is asserted because titles[1] is read next.
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[1], (QVariantMap{{"ZQNAME", "资讯"}, {"ZQVIEWFLAG", "0"}}));
    EXPECT_EQ(log(), (QStringList{"Tab:ZXCOMBO appear", "Tab:ZXCOMBO disappear", "Tab:ZXCOMBO appear"}));

    log().clear();
    // The page does both things with a pushed security: it hands it on to the tabs and keeps it in
    // m_ggdict.
    zx->OnPushVC(message("GGVIEW", {{"PARAM0", security("600000", 1)}}));
    EXPECT_EQ(log(), QStringList{"Tab:ZXCOMBO gg 600000"}) << "the tabs' pages show the security";
    EXPECT_EQ(zx->m_ggdict().value("ZQCODE").toString(), "600000");
    log().clear();
    zx->changeScheme();
    EXPECT_EQ(log(), QStringList{"Tab:ZXCOMBO scheme"});
}
