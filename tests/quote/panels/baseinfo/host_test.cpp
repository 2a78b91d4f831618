// The panel as its host uses it: quote intake (status line, badges, the
// underlying's request), re-targeting, reload, recolouring and industry
// clicks; the watch-list button against an in-memory watch-list.
#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include "baseinfo_fixture.h"
#include "quote/panels/PanelLabel.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

using namespace baseinfotest;
using namespace kiv::baseinfo;

namespace {

// Helpers shared by three suites, which are aliases of this one class, so a change here reaches
// them all. A test sets up the in-memory core, makes a panel, feeds it a quote through showBase
// and reads the result back from views found by tag.
class PanelTest : public PanelFixture {
protected:
    // Labels and image views each have their own alpha, so the label is tried first and the image
    // view second. The tag must name one of these two kinds.
    static float Alpha(const EKivBaseInfoView& panel, int tag) {
        auto* view = panel.viewWithTag(tag);
        if (auto* label = qobject_cast<NSLabel*>(view)) return label->alpha();
        return qobject_cast<KivNSImageView*>(view)->alpha();
    }
    // Tells three states apart: no button at all, the ggcancel picture, and any other picture,
    // which is reported as ggadd. A result of "ggadd" therefore means "a button that does not show
    // ggcancel", not a match with the ggadd picture.
    static QString ZxgImage(const EKivBaseInfoView& panel, FakeBaseInfoCore& core) {
        auto* view = qobject_cast<KivNSImageView*>(panel.viewWithTag(kTagZxgImage));
        if (!view) return "none";
        return view->image() == core.images["ggcancel"] ? QStringLiteral("ggcancel") : QStringLiteral("ggadd");
    }
    // Calls the view's action directly, without a mouse event. The event loop is then run twice,
    // because the button is rebuilt in a later turn of the loop and not inside the click; checks
    // made without these turns could still see the old button.
    static void Click(QWidget* view) {
        if (auto* label = qobject_cast<NSLabel*>(view)) label->OnAction();
        if (auto* image = qobject_cast<KivNSImageView*>(view)) image->OnAction();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

using BaseInfoIntakePanel = PanelTest;
using BaseInfoHostPanel = PanelTest;
using BaseInfoZxg = PanelTest;

TEST_F(BaseInfoIntakePanel, DelayNoticeWinsOverTheShareClassNote) {
    const auto panel = Panel();
    EKivSinHqInfo r = Share();
    // With this bit set the line reads 含GDR once no delay is in force. The quote stays the same
    // between the first two calls, so the change of text comes from the delay alone.
    r.zqflag = 0x4000;
    delegate.delay = 15;
    panel->showBase(r, "AGG");
    EXPECT_EQ(panel->pyslabel()->text(), "行情延时最少15分钟");
    EXPECT_EQ(Alpha(*panel, kTagStatus), 1);
    delegate.delay = 0;
    panel->showBase(r, "AGG");
    EXPECT_EQ(panel->pyslabel()->text(), "含GDR");
    // The note is fitted to the label: sizes 10 down to 5.
    const int size = panel->pyslabel()->font()->pixelSize();
    EXPECT_GE(size, 5);
    EXPECT_LE(size, 10);
    // With neither a delay nor the flag the text must be emptied and the label hidden, or the note
    // of the previous quote would stay on screen.
    r.zqflag = 0;
    panel->showBase(r, "AGG");
    EXPECT_EQ(panel->pyslabel()->text(), "");
    EXPECT_EQ(Alpha(*panel, kTagStatus), 0);
}

TEST_F(BaseInfoIntakePanel, StarShareShowsItsPhaseAndBadge) {
    // The same breed is registered here and passed to showBase below, so this test does not go
    // through the reload that a change of breed causes.
    core.breeds[{1, "688001"}] = "KCB";
    const auto panel = Panel("688001");
    EKivSinHqInfo r = Share();
    r.ksszt = 3;
    panel->showBase(r, "KCB");
    EXPECT_EQ(panel->pyslabel()->text(), "连续竞价");
    EXPECT_EQ(Alpha(*panel, 743), 1);
    EXPECT_EQ(Alpha(*panel, 738), 0);
    EXPECT_FALSE(panel->m_bgqrflag());
}

TEST_F(BaseInfoIntakePanel, CompactStyleShowsNoBadge) {
    core.custom.setM_bxcssxsflag(true);
    const auto panel = Panel();
    EKivSinHqInfo r = Share();
    // The quote carries several flag bits and the KCB breed, so a hidden badge cannot be put down
    // to an empty flag word. Alpha and geometry are both checked: a badge that is transparent but
    // still has a size would fail.
    r.zqflag = 0x4 | 0x2 | 0x200;
    panel->showBase(r, "KCB");
    for (int tag : kBadgeTags) {
        EXPECT_EQ(Alpha(*panel, tag), 0) << tag;
        EXPECT_EQ(panel->viewWithTag(tag)->geometry(), QRect()) << tag;
    }
}

TEST_F(BaseInfoIntakePanel, UnderlyingRequestAndAnswers) {
    core.breeds[{5, "10004567"}] = "QQGG";
    core.breedFields["QQGG"] = {Field(0, "最新", 6), Field(7, "溢价", 1016)};
    const auto panel = Panel("10004567", 5);
    EKivSinHqInfo r = Share();
    r.gpname = "50ETF购3月3500";
    r.nowP = 0.25f;
    r.qq_xqj = 3.5f;
    // The number joins a market digit and a code: 1510050 is market 1 and code 510050. An answer
    // has to match both parts, ZQSETCODE and ZQCODE, before its price is taken.
    r.qq_bddm = 1510050;
    panel->showBase(r, "QQGG");
    ASSERT_EQ(core.askedBy.size(), 1u);
    EXPECT_EQ(core.askedBy[0], panel.get());
    // Exactly 8 entries, so removing one leaves 7 and makes it an error answer. CLOSE and NOW
    // differ on purpose: the accepted price must be 3.000 from NOW, not 2.990.
    const QVariantMap answer{{"XSFLAG", "3"},      {"SETCODE", "1"},   {"ZQSETCODE", "1"}, {"ZQNAME", "50ETF"},
                             {"ZQCODE", "510050"}, {"CLOSE", "2.990"}, {"NOW", "3.000"},   {"TOP", "3.289"}};
    // Fewer than 8 entries: an error answer.
    QVariantMap shortAnswer = answer;
    shortAnswer.remove("TOP");
    EXPECT_FALSE(panel->OnHQMmpRecive2(shortAnswer));
    // The price is still -1 here, which marks it as not known yet. A refused answer must leave it
    // so, since a price of 0 or a stale one would look like a real value.
    EXPECT_FLOAT_EQ(panel->m_fbdzqprice(), -1);
    // The underlying of another option.
    QVariantMap other = answer;
    other["ZQCODE"] = "510300";
    EXPECT_FALSE(panel->OnHQMmpRecive2(other));
    QVariantMap otherMarket = answer;
    otherMarket["ZQSETCODE"] = "0";
    EXPECT_FALSE(panel->OnHQMmpRecive2(otherMarket));
    EXPECT_TRUE(panel->OnHQMmpRecive2(answer));
    EXPECT_FLOAT_EQ(panel->m_fbdzqprice(), 3.0f);
    // A market digit alone names no underlying: nothing is asked.
    r.qq_bddm = 1;
    panel->showBase(r, "QQGG");
    // The count stays at the one request made earlier, so this quote added none.
    EXPECT_EQ(core.askedBy.size(), 1u);
    // Without the core's quote protocol nothing is asked either.
    core.hqProtocol = false;
    r.qq_bddm = 1510050;
    panel->showBase(r, "QQGG");
    EXPECT_EQ(core.askedBy.size(), 1u);
}

TEST_F(BaseInfoIntakePanel, BreedChangeReloadsTheConfiguration) {
    // Two fields against the 13 of the first breed make the reload visible in the size. The field
    // at position 7 fills the first grid pair, whose caption has tag 11; each later position moves
    // the tag up by two.
    core.breedFields["HKGG"] = {Field(0, "最新", 6), Field(7, "成交额", 10)};
    const auto panel = Panel();
    panel->showBase(Share(), "AGG");
    EXPECT_EQ(panel->pzxxdict().size(), 13);
    panel->showBase(Share(), "HKGG");
    EXPECT_EQ(panel->pzxxdict().size(), 2);
    EXPECT_EQ(panel->labelWithTag(11)->text(), "成交额");
}

// ReInit has three outcomes, taken in turn: the same security keeps everything, another security
// of the same breed keeps the label objects, and a security of another breed gets new ones. Code
// that holds a label pointer across ReInit must allow for the last case.
TEST_F(BaseInfoHostPanel, ReInitKeepsOrRebuildsTheLabels) {
    core.breeds[{71, "00700"}] = "HKGG";
    core.breedFields["HKGG"] = {Field(0, "最新", 6)};
    const auto panel = Panel();
    panel->showBase(Share(), "AGG");
    // Watched by whether it still exists: a rebuilt label may take the
    // address of the one it replaces.
    const QPointer<NSLabel> grid = panel->labelWithTag(11);
    ASSERT_FALSE(grid.isNull());
    // Same security: nothing but the button.
    panel->ReInit("600000", 1, 3, 4);
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(panel->labelWithTag(11), grid.data());
    EXPECT_EQ(grid->text(), "成交量");
    // Another A share: the labels stay with their texts.
    panel->ReInit("600036", 1, 1, 2);
    ASSERT_FALSE(grid.isNull());
    EXPECT_EQ(panel->labelWithTag(11), grid.data());
    EXPECT_EQ(grid->text(), "成交量");
    // The labels keep their old texts, but the stored name is already cleared, so name and grid do
    // not describe the same security until the next quote arrives.
    EXPECT_EQ(panel->m_zqmc(), "");
    // A Hong Kong share: rebuilt, empty.
    panel->ReInit("00700", 71, 1, 2);
    EXPECT_EQ(panel->m_gglb(), "HKGG");
    EXPECT_TRUE(grid.isNull()) << "the labels are made anew";
    EXPECT_EQ(panel->labelWithTag(11)->text(), "");
}

TEST_F(BaseInfoHostPanel, ReloadAndSchemeReplayTheQuote) {
    const auto panel = Panel();
    panel->showBase(Share(), "AGG");
    // The colour changes after the quote was shown, and showBase is not called again. The panel
    // has to recolour its existing labels from the new scheme on its own.
    core.colours.setGGHQ3_NameColor(rgb(1, 2, 3));
    panel->changeScheme();
    EXPECT_EQ(panel->labelWithTag(11)->textColor1(), Q(rgb(1, 2, 3)));
    const QPointer<NSLabel> before = panel->labelWithTag(12);
    ASSERT_FALSE(before.isNull());
    panel->reloadData();
    EXPECT_TRUE(before.isNull()) << "the reload makes the labels anew";
    // The label is new and yet already has its text, so reloadData must fill the grid again from
    // the quote the panel kept. Without that the grid would stay blank until the next quote.
    EXPECT_EQ(panel->labelWithTag(12)->text(), "1.2亿");
}

// The header's background and badges are the skin's own: a skin change
// swaps them.
TEST_F(BaseInfoHostPanel, SchemeChangeSwapsTheHeaderBackground) {
    // The background is found by its place, a direct child at the top and 320 wide. If none fits,
    // the null image returned differs from both test pictures, so the comparison fails instead of
    // passing by chance.
    const auto header = [](const EKivBaseInfoView& panel) -> QImage {
        for (const KivNSImageView* view : panel.findChildren<KivNSImageView*>(Qt::FindDirectChildrenOnly))
            if (view->geometry().top() == 0 && view->geometry().width() == 320) return view->image();
        return {};
    };
    QImage dark(8, 8, QImage::Format_RGB32), light(8, 8, QImage::Format_RGB32);
    dark.fill(Qt::black);
    light.fill(Qt::white);
    const auto badge = [](const EKivBaseInfoView& panel) {
        const auto* view = qobject_cast<KivNSImageView*>(panel.viewWithTag(kBadgeTags[0]));
        return view ? view->image() : QImage();
    };
    // Header and badge get the same picture under two keys, so one swap has to show in both.
    // Images are compared by content, which is why two plain colours are enough.
    core.images["bkg_hggg_top"] = core.images["t"] = dark;
    const auto panel = Panel();
    panel->showBase(Share(), "AGG");
    EXPECT_EQ(header(*panel), dark);
    EXPECT_EQ(badge(*panel), dark);
    core.images["bkg_hggg_top"] = core.images["t"] = light;
    panel->changeScheme();
    EXPECT_EQ(header(*panel), light);
    EXPECT_EQ(badge(*panel), light);
}

// No quote is shown here, so the repaint cannot lean on replaying one. A panel still waiting for
// its first quote must take the new background too.
TEST_F(BaseInfoHostPanel, SchemeChangeRepaintsTheBackgroundBeforeAnyQuote) {
    core.colours.setGGKPanKou_BackColor(rgb(10, 20, 30));
    const auto panel = Panel();
    core.colours.setGGKPanKou_BackColor(rgb(200, 210, 220));
    panel->changeScheme();
    EXPECT_EQ(panel->palette().color(QPalette::Window), Q(rgb(200, 210, 220)));
}

TEST_F(BaseInfoHostPanel, IndustryClicks) {
    RecordingHost host;
    core.breeds[{71, "00001"}] = "HKGG";
    core.breedFields["HKGG"] = {Field(0, "最新", 6), Field(7, "行业", 1003)};
    const auto panel = Panel("00001", 71);
    EKivSinHqInfo r = Share();
    r.belonghy = 1234;
    panel->showBase(r, "HKGG");
    // The program's host sets no controller: nothing is sent.
    panel->OnclickHy();
    panel->setVcdelegate(&host);
    Click(panel->labelWithTag(11));
    ASSERT_EQ(host.messages.size(), 2u);
    // The order matters to the host: DESTROY_SDJY comes first and the request for the new view
    // second. The industry number goes out 20000 higher, so 1234 is sent as 21234.
    EXPECT_EQ(host.messages[0], (QVariantMap{{"MSGTYPE", "DESTROY_SDJY"}}));
    EXPECT_EQ(host.messages[1].value("MSGTYPE"), "MULTIHQVIEW");
    EXPECT_EQ(host.messages[1].value("PARAM1"), QVariant(21234));
    EXPECT_EQ(*panel->GetHyName(1234), "地产");
    EXPECT_EQ(*panel->GetHyCode(1234), "HK1234");
    // No entry: not even the first message.
    host.messages.clear();
    r.belonghy = 4321;
    panel->showBase(r, "HKGG");
    // The industry has to be looked up before anything is sent. If the lookup came after the first
    // message, the host would be told to destroy a view and then get no request for a new one.
    panel->OnclickHy();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(panel->GetHyName(4321));
    // A host that takes no messages gets nothing, and nothing breaks.
    QObject mute;
    panel->setVcdelegate(&mute);
    r.belonghy = 1234;
    panel->showBase(r, "HKGG");
    panel->OnclickHy();
    // The recording host is no longer the delegate, so this also shows that a replaced delegate
    // gets nothing more.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(BaseInfoZxg, ButtonFollowsMembershipAndClicks) {
    core.watch["g1"].insert({"600000", 1});
    const auto panel = Panel();
    // Two panels show the same security, so each click on one can be checked on the other. They
    // share no state but the core and the change notice.
    const auto second = Panel();
    EXPECT_EQ(ZxgImage(*panel, core), "none");  // before the first quote
    panel->showBase(Share(), "AGG");
    second->showBase(Share(), "AGG");
    EXPECT_EQ(ZxgImage(*panel, core), "ggcancel");
    EXPECT_EQ(panel->viewWithTag(kTagZxgArea)->geometry(), QRect(268, 0, 50, 90));
    Click(panel->viewWithTag(kTagZxgImage));
    EXPECT_EQ(core.IsRealInZxg("600000", 1), 0);
    EXPECT_EQ(ZxgImage(*panel, core), "ggadd");
    EXPECT_EQ(ZxgImage(*second, core), "ggadd");
    // The target group is read at the time of the click: the setting changes after both panels
    // were made, and the add still lands in g2. The name stored with it comes from the quote.
    core.custom.setM_zxgGroupName("g2");
    Click(second->viewWithTag(kTagZxgArea));
    ASSERT_EQ(core.added.size(), 1u);
    EXPECT_EQ(core.added[0], (std::pair<QString, QString>{"g2", "浦发银行"}));
    EXPECT_EQ(ZxgImage(*panel, core), "ggcancel");
}

TEST_F(BaseInfoZxg, NoButtonWhenNotWanted) {
    // A fresh panel is made for each case, so that a button left from an earlier case cannot
    // affect the result. The settings do carry over, which is why each case first undoes what
    // would hide the button by itself.
    const auto none = [&](const char* what) {
        const auto panel = Panel();
        panel->showBase(Share(), "AGG");
        EXPECT_EQ(ZxgImage(*panel, core), "none") << what;
    };
    core.custom.setM_bxcssxsflag(true);
    none("compact");
    core.custom.setM_bxcssxsflag(false);
    core.breedFields["ABGG"] = ShareFields(false);
    core.texts["ABGG_COLIDEX"] = "NOICON";
    none("NOICON");
    core.texts["ABGG_COLIDEX"] = "a:1,b:2";
    none("extra columns");
    core.texts.clear();
    core.custom.setBggzxgflag(false);
    none("setting off");
}

TEST_F(BaseInfoZxg, OneRebuildPerTurnOfTheEventLoop) {
    const auto panel = Panel();
    panel->showBase(Share(), "AGG");
    // Guarded pointers, not addresses: a rebuilt button may take the freed
    // button's address.
    const QPointer<const QWidget> before = panel->viewWithTag(kTagZxgImage);
    ASSERT_FALSE(before.isNull());
    for (int i = 0; i < 2; ++i) {
        kiv::platform::NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(kiv::notifications::Notification_ZXGChange));
    }
    // Both notices have been posted and the old button is still there, so the rebuild is put off
    // to the event loop. A click handler that posts the notice can therefore finish while its
    // button still exists.
    EXPECT_FALSE(before.isNull());
    EXPECT_EQ(panel->viewWithTag(kTagZxgImage), before.data());
    QCoreApplication::processEvents();
    EXPECT_TRUE(before.isNull());
    const QPointer<const QWidget> after = panel->viewWithTag(kTagZxgImage);
    ASSERT_FALSE(after.isNull());
    QCoreApplication::processEvents();
    // One more turn must leave the new button alone. If the second notice had left a rebuild for a
    // later turn, the guarded pointer would be null here.
    EXPECT_FALSE(after.isNull());
    EXPECT_EQ(panel->viewWithTag(kTagZxgImage), after.data());
}

}  // namespace
