// Message routing over a small page: which screens see a message, in
// which order and with which mark, from a leaf, from the root, and for
// "GGVIEW" into containers with single-security and other children.
#include <gtest/gtest.h>

#include "app/KivMsgRouting.h"
#include "ScreenTreeFixture.h"

namespace {

using kivtest::findScreen;
using kivtest::message;
using kivtest::screenLog;
using kivtest::security;

// PAGE splits a tab (watch-list shown, K-line not built) from a scroll
// column (web page, market grid). SPLITK holds a K-line and a watch-list,
// SPLITW a web page and a watch-list.
const std::string kLayout = kivtest::layoutWith(R"(
<Item ID="PAGE" Template="ViewLayout" Title="页" RunParam="Vertical:1">
  <Item ID="LEFT" Template="Tab" Title="左">
    <Item ID="ZXGLIST" Type="ZXG" Title="自选股"/>
    <Item ID="KLINE" Type="FXT" Title="K线"/>
  </Item>
  <Item ID="RIGHT" Template="VScroll" Title="右">
    <Item ID="WEBPAGE" Type="LocalURL" Title="资讯" RunParam="Height:300"/>
    <Item ID="MARKET" Type="HQMG" Title="行情"/>
  </Item>
</Item>
<Item ID="SPLITK" Template="ViewLayout" Title="K">
  <Item ID="KCHART" Type="FXT" Title="K线"/>
  <Item ID="KWATCH" Type="ZXG" Title="自选股"/>
</Item>
<Item ID="SPLITW" Template="ViewLayout" Title="W">
  <Item ID="WPAGE" Type="NetURL" Title="网页"/>
  <Item ID="WWATCH" Type="ZXG" Title="自选股"/>
</Item>
)");

// One route: the page to build, who sends, the message, and the exact log expected. A log entry
// holds the screen's ID, the message and its mark: "-" for none, "up" for converging, "down" for
// delivered. An entry with "gg" means that the screen was handed the security instead of the
// message.
struct RouteCase {
    const char* what;
    const char* page;
    const char* sender;  // a leaf's ID, or "" for the page's root itself
    QVariantMap msg;
    // Compared as a whole list, so order, repeats and missing screens all count.
    QStringList seen;
};

// googletest finds this by name and prints the description for a failing case instead of the raw
// bytes of the struct.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.what; }

class MsgRoutingTable : public ::testing::TestWithParam<RouteCase> {};

TEST_P(MsgRoutingTable, ScreensSeeTheMessageOnceInOrder) {
    const RouteCase& c = GetParam();
    kivtest::ScreenTree tree(kLayout);
    auto root = tree.build(c.page);
    ASSERT_NE(root, nullptr);
    // Drops whatever building the page may have logged, so that only the route itself is compared.
    screenLog().clear();
    // A non-empty ID sends from that leaf, which begins with its parent; an empty one gives the
    // message to the root directly, so nothing climbs.
    if (*c.sender) {
        kivtest::FakeScreen* sender = findScreen(*root, c.sender);
        ASSERT_NE(sender, nullptr);
        sender->send(c.msg);
    } else {
        root->OnPushVC(c.msg);
    }
    EXPECT_EQ(screenLog(), c.seen);
}

// PARAM0 carries the security, and containers read it from there to hand it to single-security
// children.
const QVariantMap kGgview = message("GGVIEW", {{"PARAM0", security("600000", 1)}});

// An unmarked message from MARKET reaches RIGHT unmarked and PAGE marked "up"; PAGE has no parent,
// so it sends the message down through both branches. RIGHT therefore appears twice, and MARKET
// sees its own message come back. KLINE is never built and so never logged. A message already
// marked as delivered goes from RIGHT to its children only, which keeps a message from circling.
// For GGVIEW the tab LEFT takes the security itself, so ZXGLIST below it logs nothing.
INSTANTIATE_TEST_SUITE_P(
    MsgRouting, MsgRoutingTable,
    ::testing::Values(RouteCase{"a fresh message from a leaf climbs to the root and comes down to every built screen",
                                "PAGE",
                                "MARKET",
                                message("PING"),
                                {"RIGHT PING -", "PAGE PING up", "LEFT PING down", "ZXGLIST PING down",
                                 "RIGHT PING down", "WEBPAGE PING down", "MARKET PING down"}},
                      RouteCase{"a leaf of the tab's first child reports to the tab",
                                "PAGE",
                                "ZXGLIST",
                                message("PING"),
                                {"LEFT PING -", "PAGE PING up", "LEFT PING down", "ZXGLIST PING down",
                                 "RIGHT PING down", "WEBPAGE PING down", "MARKET PING down"}},
                      RouteCase{"a delivered message never climbs again",
                                "PAGE",
                                "MARKET",
                                message("PING", {{"KEY_MSG_DIRECTION", "MSG_DIRECTION_DELIVER"}}),
                                {"RIGHT PING down", "WEBPAGE PING down", "MARKET PING down"}},
                      RouteCase{"a converging mark still climbs",
                                "PAGE",
                                "WEBPAGE",
                                message("PING", {{"KEY_MSG_DIRECTION", "MSG_DIRECTION_CONVERGE"}}),
                                {"RIGHT PING up", "PAGE PING up", "LEFT PING down", "ZXGLIST PING down",
                                 "RIGHT PING down", "WEBPAGE PING down", "MARKET PING down"}},
                      RouteCase{"the root handles its own message at once",
                                "PAGE",
                                "",
                                message("PING"),
                                {"PAGE PING -", "LEFT PING down", "ZXGLIST PING down", "RIGHT PING down",
                                 "WEBPAGE PING down", "MARKET PING down"}},
                      RouteCase{"GGVIEW: the tab and the web page take the security, the others get the message",
                                "PAGE",
                                "MARKET",
                                kGgview,
                                {"RIGHT GGVIEW -", "PAGE GGVIEW up", "LEFT gg 600000", "RIGHT GGVIEW down",
                                 "WEBPAGE gg 600000", "MARKET GGVIEW down"}},
                      RouteCase{"GGVIEW into a split with a K-line and a watch-list",
                                "SPLITK",
                                "KWATCH",
                                kGgview,
                                {"SPLITK GGVIEW -", "KCHART gg 600000", "KWATCH GGVIEW down"}},
                      RouteCase{"GGVIEW into a split with a web page and a watch-list",
                                "SPLITW",
                                "WWATCH",
                                kGgview,
                                {"SPLITW GGVIEW -", "WPAGE gg 600000", "WWATCH GGVIEW down"}}));

// The answer tells the caller whether a parent has taken the message. False means that the caller
// is the top of the route for it, or that the message is already on its way down.
TEST(MsgRouting, ConvergeAnswersWhetherItPassedUp) {
    kivtest::ParentProbe parent;
    kivtest::ParentProbe sender;
    const QVariantMap fresh = message("PING", {{"PARAM0", "x"}});
    // The parent gets a copy with the converging mark added and the other parameters kept.
    EXPECT_TRUE(ConvergeMsg(&sender, &parent, fresh));
    ASSERT_EQ(parent.received.size(), 1);
    EXPECT_EQ(parent.received[0].value("KEY_MSG_DIRECTION"), "MSG_DIRECTION_CONVERGE");
    EXPECT_EQ(parent.received[0].value("PARAM0"), "x");
    EXPECT_FALSE(fresh.contains("KEY_MSG_DIRECTION"));  // the sender's message is not changed

    // Three refusals: a parent that is the sender itself, no parent, and a message already marked
    // as delivered. The first would otherwise send the message round to its own sender.
    EXPECT_FALSE(ConvergeMsg(&sender, &sender, fresh));
    EXPECT_FALSE(ConvergeMsg(&sender, nullptr, fresh));
    EXPECT_FALSE(ConvergeMsg(&sender, &parent, message("PING", {{"KEY_MSG_DIRECTION", "MSG_DIRECTION_DELIVER"}})));
    // The count is still one from the first call, so none of the refusals reached the parent.
    EXPECT_EQ(parent.received.size(), 1);
    EXPECT_TRUE(sender.received.isEmpty());
}

// Delivery replaces an existing mark: a message that climbed as converging must arrive as
// delivered, or a child would send it up again.
TEST(MsgRouting, DeliverMarksTheCopyAndSkipsNull) {
    kivtest::ParentProbe screen;
    DeliverMsg(&screen, message("PING", {{"KEY_MSG_DIRECTION", "MSG_DIRECTION_CONVERGE"}}));
    ASSERT_EQ(screen.received.size(), 1);
    EXPECT_EQ(screen.received[0].value("KEY_MSG_DIRECTION"), "MSG_DIRECTION_DELIVER");
    // A null screen is accepted and ignored, so a container may pass on a child that was not
    // built; the check is that this call returns.
    DeliverMsg(nullptr, message("PING"));
}

// The mark decides whether GGVIEW arrives as a security or as a message. The web page and the tab
// carry it; the market grid, the scroll column and the split do not, and neither does null.
TEST(MsgRouting, SingleSecurityScreensAreMarked) {
    kivtest::ScreenTree tree(kLayout);
    auto page = tree.build("PAGE");
    EXPECT_TRUE(IsKivMacGGViewController(findScreen(*page, "WEBPAGE")));
    EXPECT_FALSE(IsKivMacGGViewController(findScreen(*page, "MARKET")));
    EXPECT_TRUE(IsKivMacGGViewController(kivtest::findController(*page, "LEFT")));
    EXPECT_FALSE(IsKivMacGGViewController(kivtest::findController(*page, "RIGHT")));
    EXPECT_FALSE(IsKivMacGGViewController(page.get()));
    EXPECT_FALSE(IsKivMacGGViewController(nullptr));
}

// The security is remembered on the way: RIGHT and PAGE get the message itself, while LEFT is only
// handed the security, yet all three end with code 000001 and market 0.
TEST(MsgRouting, ContainersKeepTheSecurityOfGgview) {
    kivtest::ScreenTree tree(kLayout);
    auto page = tree.build("PAGE");
    findScreen(*page, "MARKET")->send(message("GGVIEW", {{"PARAM0", security("000001", 0)}}));
    for (const char* id : {"PAGE", "RIGHT", "LEFT"}) {
        KivMacBaseViewController* container = kivtest::findController(*page, id);
        EXPECT_EQ(container->curcode(), "000001") << id;
        EXPECT_EQ(container->cursetcode(), 0u) << id;
    }
    auto* web = dynamic_cast<kivtest::FakeGGScreen*>(findScreen(*page, "WEBPAGE"));
    // The web page receives one argument list holding the whole security map, not the code and the
    // market as separate entries.
    ASSERT_EQ(web->lastInfos.size(), 1);
    EXPECT_EQ(web->lastInfos[0].toMap(), security("000001", 0));
}

// A parent may be destroyed before the page below it. The page must then notice that its delegate
// is gone and act as the root, instead of calling through a stale pointer.
TEST(MsgRouting, DestroyedParentIsNeverCalled) {
    kivtest::ScreenTree tree(kLayout);
    auto page = tree.build("SPLITK");
    auto* split = dynamic_cast<KivViewLayoutViewController*>(page.get());
    ASSERT_NE(split, nullptr);
    kivtest::FakeScreen* chart = findScreen(*page, "KCHART");
    auto parent = std::make_unique<kivtest::ParentProbe>();
    // From here the split is no longer the top, so a message from the chart is passed on to this
    // probe.
    page->setVcdelegate(parent.get());
    chart->send(message("PING"));
    EXPECT_EQ(parent->received.size(), 1);
    // Destroys the parent without telling the page, which keeps its delegate setting untouched by
    // the test.
    parent.reset();
    screenLog().clear();
    chart->send(message("PING"));  // the split is now the root
    // The first entry is unmarked because the chart's message starts here, and both children then
    // get it as delivered, the sender included.
    EXPECT_EQ(screenLog(), (QStringList{"SPLITK PING -", "KCHART PING down", "KWATCH PING down"}));
}

}  // namespace
