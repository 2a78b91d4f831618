// The F10 page offscreen against a recording quote core: the titles laid
// out from the bottom-left, their borders, clicks, the texts of failures,
// the colours of the black scheme, and registration by appearance.
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "SessionManager/bridge/text/GbkText.h"
#include "f10_fixture.h"
#include "support/ui/RenderProbe.h"
#include "ui/common/HqResultData.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "web/KivF10ViewController.h"

namespace {

using webtest::ChapterList;
using webtest::ChapterText;

// Drives the F10 page without a server: a call on the page makes it send a request to the fake
// host, and Relay hands a built answer back to the page. The list's answer makes the page ask for
// its first chapter, so answers must be relayed in that order. Results are read from the page's
// fields and text, from the requests recorded by the host and from the pixels of a rendered image.
// The size fixed here underlies the coordinates in the tests.
constexpr int kWidth = 800;
constexpr int kHeight = 500;

// An answer in its successful form. The failure rows further down use another ERR_CODE, or leave
// the map empty.
QVariantMap F10Answer(const QByteArray& data) { return {{"ERR_CODE", 0}, {"KEY_DATA", data}}; }

class F10PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page keeps using this host for its requests and its registration, so the host has to
        // outlive it.
        m_view = std::make_unique<EUF10>(QRect(0, 0, kWidth, kHeight), &m_host);
        m_view->resize(kWidth, kHeight);
    }
    // Shows 600000 with n chapters and the first chapter's text.
    void Load(int n) {
        // Relay answers only a request already recorded, so this call comes first; the chapter
        // request exists only once the list has been answered.
        m_view->getF10Data("600000", 1, true);
        ASSERT_TRUE(m_host.Relay(4211, F10Answer(ChapterList(n))));
        ASSERT_TRUE(m_host.Relay(4212, F10Answer(ChapterText(UTF8ToGBK(QStringLiteral("公司简介"))))));
    }

    // Order matters here: the skins are set up before a page is made, and the page, declared last,
    // is destroyed first, while the host it unregisters from still exists.
    webtest::F10Home m_home;
    webtest::FakeF10Host m_host;
    std::unique_ptr<EUF10> m_view;
};

TEST_F(F10PageTest, ThreeChaptersInTheUpperRowLeftOfCentre) {
    Load(3);
    ASSERT_EQ(m_host.sent.size(), 2u) << "the list, then the first chapter";
    EXPECT_EQ(m_host.sent[0].funcId, 4211);
    EXPECT_EQ(m_host.sent[0].request, getF10CFGReq_ALL("600000", 1));
    EXPECT_EQ(m_host.sent[0].target, 0);
    // The fake host's first lock index. Relay builds the registration key from it, here
    // KivF10View_41.
    EXPECT_EQ(m_host.sent[0].option.value("INDEX").toString(), "41");
    EXPECT_EQ(m_host.sent[1].funcId, 4212);
    EXPECT_EQ(m_host.sent[1].request, getF10TxtReqEx("600000", 1, 0, "f10/600000.txt", 0, 100));
    for (int k = 0; k < 3; ++k) {
        // x = 400 - 280 + 70k + 1; 31 points below the top edge from the
        // bottom-left, 3 from the top in Qt's form.
        EXPECT_EQ(m_view->titleField(k)->geometry(), QRect(121 + 70 * k, 3, 68, 28)) << k;
        EXPECT_EQ(m_view->titleField(k)->text(), QStringLiteral("章节%1").arg(k));
    }
    // The sixteen fields exist whatever the number of chapters; an unused one is recognised by its
    // empty geometry.
    for (int k = 3; k < 16; ++k) EXPECT_TRUE(m_view->titleField(k)->geometry().isEmpty()) << k;
    EXPECT_EQ(m_view->shownText(), QStringLiteral("公司简介"));

    const QImage image = kivtest::renderWidget(*m_view, QSize(kWidth, kHeight));
    const QColor grey = toQColor(EUF10::SchemeColours().frame);
    // Counts the pixels of an area that lie close to the frame colour, so a border is tested by
    // how much of it is there and not by exact pixels.
    const auto borderAt = [&](QRectF area) {
        return kivtest::countWhere(
            image, [&](const QColor& c) { return kivtest::colorNear(c, grey, 8); }, area);
    };
    // The first cell begins at x = 400 - 280 = 120, one point left of its field, so the strip from
    // 119 to 121 holds its left edge.
    EXPECT_GT(borderAt(QRectF(119, 1, 2, 32)), 20) << "the left edge of the first title's border";
    EXPECT_GT(borderAt(QRectF(120, 1, 70, 2)), 50) << "its top edge";
    // A fourth cell would run from 330 to 400, and its right edge would fall in this strip; the
    // third ends at 330.
    EXPECT_EQ(borderAt(QRectF(392, 1, 12, 32)), 0) << "no border where the fourth title would end";
    EXPECT_EQ(borderAt(QRectF(0, 36, kWidth, 30)), 0) << "none in the lower row";
}

TEST_F(F10PageTest, TwentyChaptersShowSixteen) {
    Load(20);
    for (int k = 0; k < 16; ++k) EXPECT_FALSE(m_view->titleField(k)->geometry().isEmpty()) << k;
    // Field 8 sits under field 0, 30 points further down. Field 15 is the eighth of its row: 121 +
    // 7 * 70 = 611.
    EXPECT_EQ(m_view->titleField(8)->geometry(), QRect(121, 33, 68, 28)) << "the lower row";
    EXPECT_EQ(m_view->titleField(15)->geometry(), QRect(611, 33, 68, 28));
    EXPECT_EQ(m_view->titleField(15)->text(), QStringLiteral("章节15"));
    // x = 650 lies in column (650 - 120) / 70 = 7, and 50 points below the top edge is the lower
    // row, so 8 + 7 = 15.
    EXPECT_EQ(m_view->titleIndexAt(kWidth / 2.0 + 250, kHeight - 50), 15);
}

TEST_F(F10PageTest, Clicks) {
    Load(20);
    // titleIndexAt takes y from the bottom edge upwards, so h - 10 is ten points below the top.
    const double c = kWidth / 2.0, h = kHeight;
    struct Row {
        double x, y;
        int index;
        const char* note;
    } rows[] = {
        {c + 10, h - 10, 4, "right of centre, upper band"},
        {c - 10, h - 10, 3, "left of centre"},
        {c + 10, h - 50, 12, "lower row"},
        {c - 10, h - 50, 11, "lower row left"},
        {c - 278.5, h - 10, 0, "the first cell"},
        {c - 279, h - 10, -1, "the left limit itself"},
        {c + 279, h - 10, 7, "the last cell"},
        {c + 280.5, h - 10, -1, "the sliver right of the eighth cell, upper row"},
        {c + 280.5, h - 50, -1, "the same sliver, lower row"},
        {c + 10, h - 70, -1, "at the band's lower edge"},
        {c + 10, h - 100, -1, "below the band"},
        {c + 10, h, -1, "at the top edge"},
    };
    // The sliver rows matter because plain division by the cell width would give column 8 at x =
    // 680.5. In the upper row that would be taken for the first title of the lower one, and in the
    // lower row for index 16, past the last field.
    for (const Row& row : rows) EXPECT_EQ(m_view->titleIndexAt(row.x, row.y), row.index) << row.note;

    // Drops the requests made while loading, so that the counts below are of clicks alone.
    m_host.sent.clear();
    // Mouse positions count from the top, unlike titleIndexAt: y = 10 here is 490 there, the upper
    // row.
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(static_cast<int>(c) + 10, 10));
    ASSERT_EQ(m_host.sent.size(), 1u);
    EXPECT_EQ(m_view->selectIndex(), 4);
    // ChapterList puts chapter k at offset 100 * k, so title 4 asks for 100 bytes from 400.
    EXPECT_EQ(m_host.sent[0].request, getF10TxtReqEx("600000", 1, 0, "f10/600000.txt", 400, 100));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(static_cast<int>(c) + 10, 10));
    EXPECT_EQ(m_host.sent.size(), 1u) << "the selected title sends nothing";
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(static_cast<int>(c) + 10, 80));
    EXPECT_EQ(m_host.sent.size(), 1u) << "below the band";
}

TEST_F(F10PageTest, FewerChaptersThanTheClickedCell) {
    Load(3);
    // x = 410 falls in cell 4, which three chapters leave empty; x = 250 falls in cell 1.
    EXPECT_EQ(m_view->titleIndexAt(kWidth / 2.0 + 10, kHeight - 10), -1) << "cell 4 shows no chapter";
    EXPECT_EQ(m_view->titleIndexAt(kWidth / 2.0 - 150, kHeight - 10), 1);
}

TEST_F(F10PageTest, FailureTexts) {
    // Leaves one recorded request of each function. Relay does not remove them, so all the rows
    // can be answered from these.
    Load(2);
    struct Row {
        std::uint16_t func;
        QVariantMap answer;
        QString text;
    } rows[] = {
        {4211, {{"ERR_CODE", 5}, {"ERR_INFO", QStringLiteral("行情主站忙")}}, QStringLiteral("行情主站忙")},
        {4212, {{"ERR_CODE", 5}, {"ERR_INFO", QStringLiteral("行情主站忙")}}, QStringLiteral("暂无数据")},
        {4211, {}, QStringLiteral("暂无数据")},
        {4212, {}, QStringLiteral("暂无数据")},
        {4212, F10Answer(ChapterText(QByteArray::fromHex("ff41"))), QStringLiteral("暂无数据")},
    };
    // Only a failed list shows the server's own message; a failed text shows the fixed one, as do
    // an empty answer and a text that cannot be decoded.
    for (const Row& row : rows) {
        ASSERT_TRUE(m_host.Relay(row.func, row.answer));
        EXPECT_EQ(m_view->shownText(), row.text) << row.func;
    }
    const std::pair<int, QString> statuses[] = {{0, QStringLiteral("接收超时")},
                                                {-1, QStringLiteral("网络异常,没有收到应答")},
                                                {-2, QStringLiteral("行情连接异常")},
                                                {-3, QStringLiteral("行情连接异常")}};
    for (const auto& [stat, text] : statuses) {
        HqResultData result;
        // These go in through OnReceiveData, where 1 marks success and 0 and below are failures.
        result.setResultStat(stat);
        m_view->OnReceiveData(4212, 0, result);
        EXPECT_EQ(m_view->shownText(), text) << stat;
    }
}

TEST_F(F10PageTest, ASecurityWithoutChaptersShowsNoneOfTheOneBefore) {
    Load(3);
    ASSERT_EQ(m_view->shownText(), QStringLiteral("公司简介"));
    // An index: the server lists no chapter.
    m_view->getF10Data("999999", 1, true);
    // Relay searches from the newest request back, so this answers 999999 and not 600000. A count
    // of 0 is a well-formed answer, not an error.
    ASSERT_TRUE(m_host.Relay(4211, F10Answer(ChapterList(0))));
    EXPECT_EQ(m_view->shownText(), QStringLiteral("暂无数据"));
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(m_view->titleField(k)->geometry().isEmpty()) << k;
    // No security at all: nothing is asked (the server refuses an empty
    // code as a malformed request).
    const std::size_t sent = m_host.sent.size();
    m_view->getF10Data("", 0, true);
    EXPECT_EQ(m_host.sent.size(), sent);
}

TEST_F(F10PageTest, AuxiliarySocketAnswers) {
    m_view->getF10Data("000001", 0, true);
    HqResultData list;
    list.setResultStat(1);
    list.setResultData(ChapterList(2, "000001"));
    // Calls the page directly, without Relay and its check of the registration.
    m_view->OnReceiveData(4211, 0, list);
    EXPECT_EQ(m_view->titleValue().size(), 2);
    HqResultData text;
    text.setResultStat(1);
    text.setResultData(ChapterText("abc"));
    m_view->OnReceiveData(4212, 0, text);
    EXPECT_EQ(m_view->shownText(), "abc");
    // Carries the bytes of a valid list, so only the function number can keep it from being used.
    m_view->OnReceiveData(4632, 0, list);
    EXPECT_EQ(m_view->shownText(), "abc") << "other functions are ignored";
}

TEST_F(F10PageTest, BlackSchemeColours) {
    // F10Home selects scheme 0 again for each test, so this choice does not reach the next one.
    // The page takes it up through changeScheme.
    KivUtil::SetSkinScheme(1);
    m_view->changeScheme();
    Load(5);
    // Title 2 begins at x = 121 + 2 * 70 = 261, which places the area searched for the selected
    // colour; the one at 125 lies in title 0.
    m_view->dealSelectedTitleChange(2);
    const QImage image = kivtest::renderWidget(*m_view, QSize(kWidth, kHeight));
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, QPointF(kWidth - 40, kHeight - 20)), Qt::black, 2))
        << "the text area is black";
    // A wide tolerance, since the edges of drawn letters blend with the background.
    const auto count = [&](const QColor& colour, const QRectF& area) {
        return kivtest::countWhere(
            image, [&](const QColor& c) { return kivtest::colorNear(c, colour, 40); }, area);
    };
    EXPECT_GT(count(QColor(192, 192, 0), QRectF(0, 70, 200, 40)), 5) << "yellow-grey text";
    EXPECT_GT(count(QColor(34, 255, 255), QRectF(125, 6, 60, 22)), 5) << "an unselected title";
    EXPECT_GT(count(QColor(255, 80, 80), QRectF(265, 6, 60, 22)), 5) << "the selected title";
    EXPECT_EQ(count(QColor(255, 80, 80), QRectF(125, 6, 60, 22)), 0);
}

TEST_F(F10PageTest, AnswersForAHiddenPageAreDropped) {
    m_view->getF10Data("600000", 1, true);
    m_view->OnViewWillDisappear();
    // Disappearing removes the key from the host's map, so Relay finds no page and returns false
    // without calling it.
    EXPECT_FALSE(m_host.Relay(4211, F10Answer(ChapterList(3))));
    EXPECT_TRUE(m_view->titleValue().isEmpty());
    m_view->OnViewWillAppear();
    // The same recorded request can be answered now, because the page registers again under the
    // index it was sent with.
    EXPECT_TRUE(m_host.Relay(4211, F10Answer(ChapterList(3))));
    EXPECT_EQ(m_view->titleValue().size(), 3);
    m_view.reset();
    // The destructor has to unregister by itself, as no disappearing call comes before it here.
    EXPECT_TRUE(m_host.centre.empty()) << "a destroyed page leaves no registration";
}

TEST_F(F10PageTest, ControllerHandsTheSecurityOn) {
    KivF10ViewController controller(nullptr, nullptr, std::nullopt, &m_host);
    controller.InitWithGGInfos({});
    EXPECT_EQ(m_host.sent.size(), 0u) << "an empty list sends nothing";
    controller.InitWithGGInfos({QVariantMap{{"ZQCODE", "200002"}, {"ZQSETCODE", 2}}});
    // The fixture's own page shares this host but has asked for nothing, so the one request is the
    // controller's.
    ASSERT_EQ(m_host.sent.size(), 1u);
    EXPECT_EQ(m_host.sent[0].target, 1) << "market 2";
    EXPECT_EQ(controller.m_zqdm(), "200002");
    controller.viewDidDisappear();
    EXPECT_FALSE(m_host.Relay(4211, F10Answer(ChapterList(1))));
    controller.viewDidAppear();
    EXPECT_TRUE(m_host.Relay(4211, F10Answer(ChapterList(1))));
}

}  // namespace
