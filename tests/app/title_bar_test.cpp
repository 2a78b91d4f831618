// The main window's title strip and keys: the security title line with
// its N, K and R markers, plain titles, the centring right of the title
// offset, the native title kept empty, and the key routing of the window
// and of the tab bar.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "ShellFixture.h"
#include "app/FrameTitleBarView.h"
#include "app/KivKeyRoute.h"
#include "app/MainFrameWindow.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/widgets/KeyCodes.h"

namespace {

namespace key = kiv::platform::MacKey;

// One row of the title table: the notification's user information, then the flag and the text that
// GgHqTitleOf must make of it.
struct TitleCase {
    QVariantMap info;
    int flag;
    QString text;
};

// Builds the user information of a security, always with view flag "1" and code 688001, so rows
// differ only in name and markers. The last three arguments are the strings "0" or "1" that switch
// the N, K and R markers.
QVariantMap Security(const QString& name, const char* n, const char* k, const char* r) {
    return {{"ZQVIEWFLAG", "1"}, {"ZQNAME", name}, {"ZQCODE", "688001"}, {"FKBCXG", n}, {"KCB", k}, {"RZRQ", r}};
}

TEST(TitleBar, TitleLineOfTheNotification) {
    // Each marker has its own slot after a space, and a cleared marker leaves its space behind, so
    // R alone reads as three spaces and then R. The first row sets the N flag but expects no N,
    // its name already starting with that letter. With flags "0" and "2" the text is the bare
    // name, and a missing name gives an empty text.
    const std::vector<TitleCase> cases{
        {Security("N华兴", "1", "1", "0"), 1, "N华兴   688001  K "},
        {Security("华兴源创", "1", "1", "1"), 1, "华兴源创   688001 N K R"},
        {Security("浦发银行", "0", "0", "1"), 1, "浦发银行   688001   R"},
        {Security("浦发银行", "0", "0", "0"), 1, "浦发银行   688001   "},
        {{{"ZQVIEWFLAG", "0"}, {"ZQNAME", "沪深行情"}}, 0, "沪深行情"},
        {{{"ZQVIEWFLAG", "0"}}, 0, ""},
        {{{"ZQVIEWFLAG", "2"}, {"ZQNAME", "交易"}}, 2, "交易"},
    };
    for (const TitleCase& c : cases) {
        const auto title = GgHqTitleOf(c.info);
        ASSERT_TRUE(title.has_value());
        EXPECT_EQ(title->first, c.flag);
        EXPECT_EQ(title->second, c.text);
    }
    // A map without the view flag gives no title at all, unlike a flag without a name, which gives
    // an empty one.
    EXPECT_FALSE(GgHqTitleOf({}).has_value());
}

TEST(TitleBar, SecurityTitleIsCentredRightOfTheOffset) {
    // The space left after offset and text is halved and added to the offset: (1000 - 200 - 100) /
    // 2 + 200 = 550.
    EXPECT_DOUBLE_EQ(TitleLineX(0, 1000, 200, 100), 550);
    EXPECT_DOUBLE_EQ(TitleLineX(0, 1000, 0, 1000), 0);
    // Text wider than the bar would start at (300 - 500) / 2 = -100, which is raised to 0.
    EXPECT_DOUBLE_EQ(TitleLineX(0, 300, 0, 500), 0) << "never left of the bar";
}

TEST(TitleBar, WindowTakesTheNotificationAndKeepsTheNativeTitleEmpty) {
    shelltest::ShellPages pages;
    double titlex = 300;
    // The window gets its offset from a callback that reads titlex by reference, so titlex and
    // pages are declared first and outlive it.
    MainFrameWindow window(&pages.host(), nullptr, [&] { return titlex; });
    window.resize(1200, 600);
    window.setWindowTitle("x");
    window.setTitle("浦发银行");
    EXPECT_TRUE(window.windowTitle().isEmpty());
    // The checks follow without running the event loop, so the title must have changed by the time
    // postNotification returns.
    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::MSG_GGHQ_TITLE, {},
                                                                        Security("浦发银行", "0", "0", "1"));
    FrameTitleBarView* bar = window.titleBar();
    EXPECT_EQ(bar->m_ntitleflag(), 1);
    EXPECT_EQ(bar->strtitle(), "浦发银行   688001   R");
    const QRectF frame = bar->getTitleFrame();
    // The text width depends on the font, so the expected position is worked out from the frame's
    // own width, with the same formula as TitleLineX.
    EXPECT_NEAR(frame.x(), (bar->width() - titlex - frame.width()) / 2 + titlex, 0.01);
    // Without user information nothing changes.
    kiv::platform::NotificationCenter::defaultCenter().postNotification(kiv::notifications::MSG_GGHQ_TITLE);
    EXPECT_EQ(bar->strtitle(), "浦发银行   688001   R");
    EXPECT_TRUE(window.windowTitle().isEmpty());
}

// One row of the routing table: the Mac key code and typed characters going in, the kind and
// characters expected out.
struct KeyCase {
    int code;
    QString chars;
    KivKeyRoute::Kind kind;
    QString routed;
};

TEST(TitleBar, KeyRoutingTable) {
    // Letters are passed on in upper case, and A and Y are taken while Z is not. Code and
    // characters both count: the 8 key typed as "*" is ignored, and so is the A key with no
    // characters.
    const std::vector<KeyCase> cases{
        {key::A, "a", KivKeyRoute::KeyGuy, "A"},        {key::A, "A", KivKeyRoute::KeyGuy, "A"},
        {key::Y, "y", KivKeyRoute::KeyGuy, "Y"},        {key::Z, "z", KivKeyRoute::Ignored, ""},
        {key::Seven, "7", KivKeyRoute::KeyGuy, "7"},    {key::Keypad5, "5", KivKeyRoute::KeyGuy, "5"},
        {key::Eight, "*", KivKeyRoute::Ignored, ""},    {key::PageUp, "", KivKeyRoute::PageUp, ""},
        {key::PageDown, "", KivKeyRoute::PageDown, ""}, {key::Return, "\r", KivKeyRoute::Ignored, ""},
        {key::Space, " ", KivKeyRoute::Ignored, ""},    {key::A, "", KivKeyRoute::Ignored, ""},
    };
    for (const KeyCase& c : cases) {
        const KivKeyRoute route = RouteMainKey(c.code, c.chars);
        EXPECT_EQ(route.kind, c.kind) << c.code << " " << c.chars.toStdString();
        EXPECT_EQ(route.chars, c.routed) << c.code;
    }
}

// Typed keys reach the keyboard spirit or the paging notifications, in the
// window and on the tab bar alike.
TEST(TitleBar, TypedKeysInTheWindowAndOnTheTabBar) {
    shelltest::ShellPages pages;
    MainFrameWindow window(&pages.host(), nullptr, {});
    KivMacTabBar bar(&pages.host());
    QObject observer;
    QStringList paged;
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    for (const char* name : {kiv::notifications::MSG_HQ_PAGEUP, kiv::notifications::MSG_HQ_PAGEDOWN})
        centre.addObserver(&observer, name, [&](const kiv::platform::Notification& n) {
            paged.append(n.name);
            EXPECT_TRUE(n.userInfo.isEmpty());
        });
    // The casts give both list entries one type, so the window and the tab bar go through the same
    // loop.
    for (QWidget* target : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&bar)}) {
        // Both lists are emptied for each target, otherwise the tab bar would be checked against
        // the window's keys as well.
        pages.host().keyGuy.clear();
        paged.clear();
        for (const auto& [key, mods, text] :
             std::vector<std::tuple<int, Qt::KeyboardModifiers, QString>>{{Qt::Key_A, Qt::NoModifier, "a"},
                                                                          {Qt::Key_A, Qt::ShiftModifier, "A"},
                                                                          {Qt::Key_Z, Qt::NoModifier, "z"},
                                                                          {Qt::Key_7, Qt::NoModifier, "7"},
                                                                          {Qt::Key_5, Qt::KeypadModifier, "5"},
                                                                          {Qt::Key_Asterisk, Qt::ShiftModifier, "*"},
                                                                          {Qt::Key_PageDown, Qt::NoModifier, ""},
                                                                          {Qt::Key_PageUp, Qt::NoModifier, ""}}) {
            QKeyEvent event(QEvent::KeyPress, key, mods, text);
            // sendEvent delivers straight to the target before it returns, so neither widget has
            // to be shown or hold the focus.
            QCoreApplication::sendEvent(target, &event);
        }
        // Of the eight events four arrive here: both forms of A as "A", then 7 and the keypad 5. Z
        // and the asterisk are dropped, and the two paging keys show up in paged, in the order
        // pressed.
        EXPECT_EQ(pages.host().keyGuy, QStringList({"A", "A", "7", "5"}));
        EXPECT_EQ(paged, QStringList({"MSG_HQ_PAGEDOWN", "MSG_HQ_PAGEUP"}));
    }
}

}  // namespace
