// The order-book forms of the component: click rows by tick flag, the
// order-entry click, intake, and the drawings probed at known rows.
#include <algorithm>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "panel_fixture.h"
#include "quote/panels/DataFulltickComponent.h"
#include "support/ui/RenderProbe.h"
#include "text_recorder.h"

using namespace paneltest;

namespace {

// Three levels around a previous close of 10.00: asks above, the first bid
// at the close, the other bids below.
std::vector<MmpInfo> ThreeLevels() {
    // Each Level takes bid price, bid volume, ask price, ask volume. Prices and volumes are all
    // different, so a mix-up of side or level shows in the result.
    return {Level(10.00f, 100, 10.10f, 200), Level(9.90f, 300, 10.20f, 400), Level(9.80f, 500, 10.30f, 600)};
}

class QuotePanelBook : public ::testing::Test {
protected:
    // A component in its book form, with what an order-entry click needs: a code, a market and a
    // screen to report to. The close of 10.00 decides the price colours. The screen belongs to the
    // fixture and outlives the book.
    std::unique_ptr<DataFulltickComponent> Book(int tickflag = 1) {
        auto book = std::make_unique<DataFulltickComponent>(QRect(0, 0, 240, 300), &core, tickflag);
        book->bonlymmpflag = true;
        book->m_zqdm = QStringLiteral("600000");
        book->m_zqname = QStringLiteral("浦发银行");
        book->mySetcode = 1;
        book->closep = 10.0f;
        book->setVcdelegate(&screen);
        return book;
    }

    FakePanelCore core;
    RecordingScreen screen;
};

TEST_F(QuotePanelBook, ClickRowsFollowTheTickFlag) {
    // Tick flag to number of rows: five levels on two sides make 10, ten levels make 20, and a
    // flag outside the table's known forms, such as 5, makes none.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 10}, {4, 10}, {8, 20}, {9, 20}, {99, 14}, {5, 0}};
    for (const auto& [flag, rows] : cases) {
        DataFulltickComponent book(QRect(0, 0, 240, 300), &core, flag);
        ASSERT_EQ(static_cast<int>(book.clickRows().size()), rows) << flag;
        // Without rows the tag below would be 999, which no row has.
        if (rows == 0) continue;
        // The step is a tenth of the height less 10, whatever the number of rows.
        const DataFulltickComponent::ClickRow* last = book.clickRow(1000 + rows - 1);
        ASSERT_NE(last, nullptr);
        // With 20 rows the last starts at 5 + 19 * 29 = 556, far below the 300 high panel. These
        // are starting places; drawing a book moves its rows to where the levels are.
        EXPECT_DOUBLE_EQ(last->frame.y(), 5 + (rows - 1) * 29.0);
        EXPECT_DOUBLE_EQ(last->frame.height(), 29.0);
        EXPECT_TRUE(last->child.has_value());  // the volume switch is on by default
    }
}

TEST_F(QuotePanelBook, OrderEntryClickSendsTheLevelsPrice) {
    auto book = Book();
    book->showMmp(ThreeLevels(), 2);
    // Tags 1000 to 1004 are the asks and 1005 to 1009 the bids, best first. 1007 is therefore the
    // third bid, 9.80, and PKINDEX is the tag less 1000.
    book->OnClickPk(1007);
    ASSERT_EQ(screen.messages.size(), 1u);
    const QVariantMap m = screen.messages.front();
    EXPECT_EQ(m.value("MSGTYPE").toString(), QStringLiteral("GGMMP_PRICE"));
    EXPECT_EQ(m.value("WTJG").toString(), QStringLiteral("9.80"));
    EXPECT_EQ(m.value("PKINDEX").toString(), QStringLiteral("7"));
    EXPECT_EQ(m.value("ZQCODE").toString(), QStringLiteral("600000"));
    EXPECT_EQ(m.value("ZQNAME").toString(), QStringLiteral("浦发银行"));
    EXPECT_EQ(m.value("ZQSETCODE").toString(), QStringLiteral("1"));
    EXPECT_EQ(m.value("TARGET").toString(), QStringLiteral("0"));
    EXPECT_EQ(m.value("EXCHANGEID").toString(), QStringLiteral("1"));
    EXPECT_EQ(m.value("SECUTYPE").toString(), QStringLiteral("0"));
    EXPECT_EQ(m.value("HERIFLAG").toString(), QStringLiteral("0"));

    book->OnClickPk(1000);
    EXPECT_EQ(screen.messages.back().value("WTJG").toString(), QStringLiteral("10.10"));
    // A level the book does not hold: the message type but no price.
    book->OnClickPk(1009);
    ASSERT_EQ(screen.messages.size(), 3u);
    EXPECT_EQ(screen.messages.back().value("MSGTYPE").toString(), QStringLiteral("GGMMP_PRICE"));
    EXPECT_FALSE(screen.messages.back().contains("WTJG"));
    // A tag outside the book: neither.
    book->OnClickPk(1012);
    // The click is still sent, as the index 12 shows, but without a message type.
    EXPECT_FALSE(screen.messages.back().contains("MSGTYPE"));
    EXPECT_EQ(screen.messages.back().value("PKINDEX").toString(), QStringLiteral("12"));
}

TEST_F(QuotePanelBook, OrderEntryClickOnAnEmptyLevelOrWithoutBookSendsNothing) {
    auto book = Book();
    // One level whose bid is empty and whose ask is 10.10. The click on 1005 meets the price 0 and
    // is dropped.
    book->showMmp({Level(0, 0, 10.1f, 5)}, 2);
    book->OnClickPk(1005);
    EXPECT_TRUE(screen.messages.empty());
    book->bonlymmpflag = false;
    // Tag 1000 has a price, so what stops this click is that the component is no longer a book.
    book->OnClickPk(1000);
    EXPECT_TRUE(screen.messages.empty());
    book->bonlymmpflag = true;
    // The book form is back, and now the missing code alone stops the click.
    book->m_zqdm.clear();
    book->OnClickPk(1000);
    EXPECT_TRUE(screen.messages.empty());
}

TEST_F(QuotePanelBook, TargetExchangeAndSecurityTypeFollowTheMarket) {
    struct Case {
        std::int16_t market;
        const char* target;
        const char* exchange;
    };
    // Markets 0 and 1 give target 0, the others here target 1. The exchange is 1 for markets 1 and
    // 8, 0 for 0 and 9, and -1 for market 31, which has none.
    const Case cases[] = {{0, "0", "0"}, {1, "0", "1"}, {8, "1", "1"}, {9, "1", "0"}, {31, "1", "-1"}};
    auto book = Book();
    book->showMmp(ThreeLevels(), 2);
    for (const Case& c : cases) {
        book->mySetcode = c.market;
        book->OnClickPk(1000);
        EXPECT_EQ(screen.messages.back().value("TARGET").toString(), QString::fromLatin1(c.target)) << c.market;
        EXPECT_EQ(screen.messages.back().value("EXCHANGEID").toString(), QString::fromLatin1(c.exchange)) << c.market;
    }
    // The security type comes from the breed that the core reports for this market and code, so
    // both must be set on the book before the click.
    core.breeds[{1, QStringLiteral("10004321")}] = QStringLiteral("QQGG");
    book->mySetcode = 1;
    book->m_zqdm = QStringLiteral("10004321");
    book->bLevel2 = true;
    // With level two on, each side has ten tags, so the bids start at 1010 instead of 1005 and
    // this is the first bid, 10.00.
    book->OnClickPk(1010);
    EXPECT_EQ(screen.messages.back().value("SECUTYPE").toString(), QStringLiteral("2"));
    EXPECT_EQ(screen.messages.back().value("WTJG").toString(), QStringLiteral("10.00"));
}

TEST_F(QuotePanelBook, ASecurityWithoutNameIsSentWithAnEmptyName) {
    auto book = Book();
    book->m_zqname = QString();
    book->showMmp(ThreeLevels(), 2);
    book->OnClickPk(1000);
    ASSERT_EQ(screen.messages.size(), 1u);
    // A missing key would also read as an empty string, so the key itself has to be checked first.
    ASSERT_TRUE(screen.messages.front().contains("ZQNAME"));
    EXPECT_EQ(screen.messages.front().value("ZQNAME").toString(), QStringLiteral(""));
}

TEST_F(QuotePanelBook, ADestroyedScreenIsNotCalled) {
    auto book = Book();
    auto gone = std::make_unique<RecordingScreen>();
    book->setVcdelegate(gone.get());
    // The book still has this screen as its delegate; the click below must find null and not the
    // old address.
    gone.reset();
    book->showMmp(ThreeLevels(), 2);
    book->OnClickPk(1000);
    EXPECT_EQ(book->vcdelegate(), nullptr);
}

TEST_F(QuotePanelBook, IntakeReplacesTheDataByForm) {
    auto book = Book();
    // An empty list is still taken, and the number of decimals changes with it.
    book->showMmp({}, 3);
    EXPECT_TRUE(book->mmpData().empty());
    EXPECT_EQ(book->dataPre, 3);
    book->showTick({TickInfo{}});
    EXPECT_TRUE(book->tickData().empty()) << "a book takes no ticks";
    // The refused ticks must not cost the book its click rows either.
    EXPECT_EQ(book->clickRows().size(), 10u);

    DataFulltickComponent list(QRect(0, 0, 240, 300), &core, 1);
    list.bonlytickflag = true;
    list.showMmp(ThreeLevels(), 2);
    EXPECT_EQ(list.mmpData().size(), 3u);
    // Empties the levels and sets the decimals in one call.
    list.showMmp2(4);
    EXPECT_TRUE(list.mmpData().empty());
    EXPECT_EQ(list.dataPre, 4);
    list.showTick({});
    EXPECT_TRUE(list.tickData().empty());
    EXPECT_TRUE(list.clickRows().empty()) << "the tick list takes the first ten rows away";

    mp_queue_ans ans;
    ans.buy1num = 3;
    ans.setcode = 9;
    // Both the orders and the totals are ignored until the component is in its queue form.
    list.showMmpQueue({1, 2, 3}, &ans);
    EXPECT_TRUE(list.mmpQueueData().isEmpty());
    EXPECT_EQ(list.queueAns().buy1num, 0);
    list.bonlymmpQueue = true;
    list.showMmpQueue({1, 2, 3}, &ans);
    EXPECT_EQ(list.mmpQueueData().size(), 3);
    EXPECT_EQ(list.queueAns().buy1num, 3);
    EXPECT_EQ(list.queueAns().setcode, 0) << "the market and code are not copied";
    // Clearing resets the answer record along with the orders, so no old count is left for the
    // next drawing.
    list.clearMmpQueue();
    EXPECT_TRUE(list.mmpQueueData().isEmpty());
    EXPECT_EQ(list.queueAns().buy1num, 0);
}

TEST_F(QuotePanelBook, FiveLevelBookColoursPricesOnTheirRowsAndMovesTheClickRows) {
    auto book = Book();
    book->showMmp(ThreeLevels(), 2);
    const QImage image = kivtest::renderWidget(*book, QSize(240, 300));
    // y0 = 8 and rows of 29: the asks of levels 2, 1, 0 on rows 2 to 4, the
    // bids below the divider.
    const auto band = [](double y) { return QRectF(0, y, 240, 29); };
    for (int i = 0; i < 3; ++i) {
        // Asks are stacked upwards from the divider: level 0 at 8 + 4 * 29 = 124, level 2 at 66.
        const double ySell = 8 + (4 - i) * 29;
        EXPECT_GT(CountNear(image, kUp, band(ySell)), 0) << "ask " << i;
        EXPECT_EQ(CountNear(image, kDown, band(ySell)), 0) << "ask " << i;
        const DataFulltickComponent::ClickRow* sell = book->clickRow(1000 + i);
        EXPECT_DOUBLE_EQ(sell->frame.y(), ySell);
        const DataFulltickComponent::ClickRow* buy = book->clickRow(1005 + i);
        // Bids go downwards and lie 4 lower to leave room for the divider: level 0 at 157, level 2
        // at 215. Drawing has set these frames, so the check must follow the rendering.
        EXPECT_DOUBLE_EQ(buy->frame.y(), 8 + (5 + i) * 29 + 4);
    }
    EXPECT_GT(CountNear(image, kLevel, band(8 + 5 * 29 + 4)), 0) << "the first bid equals the close";
    EXPECT_GT(CountNear(image, kDown, band(8 + 6 * 29 + 4)), 0);
    EXPECT_GT(CountNear(image, kDown, band(8 + 7 * 29 + 4)), 0);
    // The two top ask rows and the two bottom bid rows stay empty.
    for (double y : {8.0, 37.0, 8 + 8 * 29 + 4.0, 8 + 9 * 29 + 4.0}) {
        EXPECT_EQ(CountNear(image, kUp, band(y)) + CountNear(image, kDown, band(y)) + CountNear(image, kText, band(y)),
                  0)
            << y;
    }
    // The click on a drawn bid row's price reaches the screen.
    QTest::mouseClick(book.get(), Qt::LeftButton, {}, QPoint(60, 8 + 6 * 29 + 4 + 10));
    // The click fell at y = 196, inside the second bid's row from 186 to 215, hence 9.90.
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages.front().value("WTJG").toString(), QStringLiteral("9.90"));
    // The volume part of a row is taken by the row's child.
    QTest::mouseClick(book.get(), Qt::LeftButton, {}, QPoint(235, 8 + 6 * 29 + 4 + 10));
    EXPECT_EQ(screen.messages.size(), 1u);
}

TEST_F(QuotePanelBook, FuturesBookDrawsOnlyTheBestLevelAndHidesTheOtherRows) {
    auto book = Book();
    // The market alone makes this a futures book; the five levels below are the same kind of data
    // as for a stock.
    book->mySetcode = 28;
    std::vector<MmpInfo> five = ThreeLevels();
    five.push_back(Level(9.7f, 1, 10.4f, 1));
    five.push_back(Level(9.6f, 1, 10.5f, 1));
    book->showMmp(five, 2);
    // The picture is not used. Drawing is what hides the rows, so it has to run before they are
    // checked.
    kivtest::renderWidget(*book, QSize(240, 300));
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(book->clickRow(1000 + i)->hidden) << i;
        EXPECT_TRUE(book->clickRow(1005 + i)->hidden) << i;
    }
    EXPECT_FALSE(book->clickRow(1000)->hidden);
    EXPECT_DOUBLE_EQ(book->clickRow(1000)->frame.y(), 8 + 4 * 29);
}

TEST_F(QuotePanelBook, EmptyBookMovesNoRowAndStillDrawsTheDivider) {
    auto book = Book();
    // Copied by value, since the pointer from clickRow leads to the very row that drawing might
    // move.
    const DataFulltickComponent::ClickRow before = *book->clickRow(1003);
    const QImage image = kivtest::renderWidget(*book, QSize(240, 300));
    EXPECT_EQ(book->clickRow(1003)->frame, before.frame);
    // The divider lies near 8 + 5 * 29 = 153, and the strip covers 133 to 173.
    EXPECT_GT(CountNear(image, kDivide, QRectF(0, 8 + 5 * 29 - 20, 240, 40)), 100);
}

TEST_F(QuotePanelBook, QueueShowsAtMostFiftyBidsAndNoAsksWithoutSellOrders) {
    DataFulltickComponent queue(QRect(0, 0, 240, 300), &core, 1);
    queue.bonlymmpQueue = true;
    queue.closep = 10;
    QVariantList orders;
    // The first order is 600 and the others run from 101 to 179, so one alone is drawn as a big
    // order.
    for (int i = 0; i < 80; ++i) orders.push_back(i == 0 ? 600 : 100 + i);
    mp_queue_ans ans;
    ans.buy1num = 80;
    ans.sell1num = 0;
    queue.showMmpQueue(orders, &ans);
    const QImage image = kivtest::renderWidget(queue, QSize(240, 300));
    // 115 points for each side: asks from 5, bids from 120.
    const double half = (240 - 10) / 2.0;
    const QRectF askHalf(5, 14, half, 280);
    const QRectF bidHalf(5 + half + 1, 14, half - 2, 280);
    // sell1num is 0, so the left half stays free of both price colours.
    EXPECT_EQ(CountNear(image, kDown, askHalf) + CountNear(image, kUp, askHalf), 0);
    EXPECT_GT(CountNear(image, kUp, bidHalf), 0);
    EXPECT_GT(CountNear(image, kBig, QRectF(5 + half, 12, half / 4, 14)), 0) << "600 is a big order";
    // Row height 12 (min of (295 - 12) / 7 and 12): fifty orders fill 13
    // rows down to y = 12 + 12 * 12 + 12 = 168; nothing below.
    EXPECT_EQ(CountNear(image, kUp, QRectF(5 + half + 1, 172, half - 2, 120)), 0);
    // Four orders to a row put the last two of fifty on the thirteenth row, from 156 to 168. All
    // eighty would take 20 rows and reach y = 252.
    EXPECT_GT(CountNear(image, kUp, QRectF(5 + half + 1, 156, half - 2, 12)), 0);
}

TEST_F(QuotePanelBook, QueueTotalsTakeTheirTrendColours) {
    DataFulltickComponent queue(QRect(0, 0, 240, 300), &core, 1);
    queue.bonlymmpQueue = true;
    const QRectF totalCell(5 + 115 / 2.0, 0, 115 / 2.0, 14);
    // Sets the total, draws, and tells the colour of its cell: 0 for up, 1 for down, 2 for
    // neither. The queue remembers the total between drawings, so the order of the calls below
    // matters.
    const auto colourOf = [&](std::uint32_t total) {
        queue.m_selltotal = total;
        const QImage image = kivtest::renderWidget(queue, QSize(240, 300));
        if (CountNear(image, kUp, totalCell) > 0) return 0;
        if (CountNear(image, kDown, totalCell) > 0) return 1;
        return 2;
    };
    EXPECT_EQ(colourOf(100), 0);
    EXPECT_EQ(colourOf(120), 0);
    // An unchanged total keeps the colour of its last move instead of going neutral.
    EXPECT_EQ(colourOf(120), 0);
    EXPECT_EQ(colourOf(110), 1);
}

TEST_F(QuotePanelBook, TenLevelBookWithElevenLevelsDrawsOnlyTheDivider) {
    auto book = Book(8);
    book->bLevel2 = true;
    // One level more than the book has rows for. The count is checked as a whole: none of the
    // eleven is drawn, rather than the first ten.
    std::vector<MmpInfo> eleven(11, Level(9.5f, 10, 10.5f, 10));
    book->showMmp(eleven, 2);
    const QImage image = kivtest::renderWidget(*book, QSize(240, 300), 1.0, qrgb(kBack));
    EXPECT_EQ(CountNear(image, kUp, QRectF(0, 0, 240, 300)), 0);
    EXPECT_EQ(CountNear(image, kText, QRectF(0, 0, 240, 300)), 0);
    EXPECT_GT(CountNear(image, kDivide, QRectF(0, 0, 240, 300)), 100);
    // Exactly ten levels are drawn again, which also moves the click rows.
    book->showMmp(std::vector<MmpInfo>(10, Level(9.5f, 10, 10.5f, 10)), 2);
    kivtest::renderWidget(*book, QSize(240, 300), 1.0, qrgb(kBack));
    // h = (295 - 0 - 6) / 20; the tenth bid sits at y0 + 19h + 2.
    EXPECT_NEAR(book->clickRow(1019)->frame.y(), 5 + 19 * (289 / 20.0) + 2, 1e-9);
}

TEST_F(QuotePanelBook, TwoColumnBookPutsAsksLeftAndBidsRight) {
    auto book = Book(8);
    book->bLevel2 = true;
    book->m_bdraw10flag = true;
    book->showMmp(ThreeLevels(), 2);
    // Asks are all above the close and so in the up colour; the second and third bids are below it
    // and give the down colour on the right.
    const QImage image = kivtest::renderWidget(*book, QSize(240, 300), 1.0, qrgb(kBack));
    EXPECT_GT(CountNear(image, kUp, QRectF(0, 0, 120, 300)), 0);
    EXPECT_EQ(CountNear(image, kUp, QRectF(120, 0, 120, 300)), 0);
    EXPECT_GT(CountNear(image, kDown, QRectF(120, 0, 120, 300)), 0);
    // The right column starts at half the width, and ten rows share the height: (295 - 6) / 10 =
    // 28.9 each.
    EXPECT_EQ(book->clickRow(1010)->frame, QRectF(120, 8, 120, (295 - 0 - 3 - 3) / 10.0));
}

// The texts a drawing of the component writes, in device coordinates.
std::vector<DrawnText> Drawn(DataFulltickComponent& panel, const QSize& size) {
    // The drawing is called directly and not through the widget's paint event, so the frame has to
    // be set by hand first.
    panel.setFrame(QRect(QPoint(0, 0), size));
    TextRecorder recorder(size);
    QPainter painter(&recorder);
    panel.drawRect(painter, QRectF(QPoint(0, 0), size));
    // Ends the painting before the recorder is read and goes out of scope; a paint device must not
    // be destroyed while a painter is active on it.
    painter.end();
    return recorder.texts;
}

// The level labels of one side drawn by a book, top to bottom.
std::string LabelsTopDown(const std::vector<DrawnText>& texts, const QString& side, double left, double right) {
    std::vector<DrawnText> labels;
    for (const DrawnText& t : texts) {
        // The side's character picks asks or bids, and the centre of the text decides the column.
        // A one-column book passes 0 and the full width.
        if (t.text.startsWith(side) && t.box.center().x() > left && t.box.center().x() < right) labels.push_back(t);
    }
    // Sorted by place on the panel, not by the order of drawing, so the joined string shows what a
    // reader sees from top to bottom.
    std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.box.top() < b.box.top(); });
    QStringList shown;
    for (const DrawnText& t : labels) shown << t.text;
    return shown.join(' ').toStdString();
}

TEST_F(QuotePanelBook, LevelLabelsAreDistinctAndInTheirLevelsOrder) {
    // Level one to ten for each side. A form with five levels compares against the first five.
    const QStringList bids = QString::fromUtf8("买一 买二 买三 买四 买五 买六 买七 买八 买九 买十").split(' ');
    const QStringList asks = QString::fromUtf8("卖一 卖二 卖三 卖四 卖五 卖六 卖七 卖八 卖九 卖十").split(' ');
    struct Form {
        const char* name;
        int tickflag;
        bool level2;
        bool twoColumns;
        int levels;
        QSize size;
    };
    const Form forms[] = {
        {"five levels", 1, false, false, 5, QSize(240, 300)},
        {"ten levels", 8, true, false, 10, QSize(240, 420)},
        {"two columns", 8, true, true, 10, QSize(480, 200)},
    };
    for (const Form& form : forms) {
        auto book = Book(form.tickflag);
        book->bLevel2 = form.level2;
        book->m_bdraw10flag = form.twoColumns;
        std::vector<MmpInfo> levels;
        // Bids fall from 9.99 and asks rise from 10.01 by one cent a level, so the best level is
        // the first on both sides.
        for (int i = 0; i < form.levels; ++i)
            levels.push_back(Level(9.99f - 0.01f * i, 100 + i, 10.01f + 0.01f * i, 200 + i));
        book->showMmp(levels, 2);
        const std::vector<DrawnText> texts = Drawn(*book, form.size);
        const double w = form.size.width();
        const std::string wantBids = bids.mid(0, form.levels).join(' ').toStdString();
        QStringList asksTopDown = asks.mid(0, form.levels);
        if (form.twoColumns) {
            // Asks on the left half, bids on the right, both best first.
            EXPECT_EQ(LabelsTopDown(texts, QString::fromUtf8("卖"), 0, w / 2), asksTopDown.join(' ').toStdString())
                << form.name;
            EXPECT_EQ(LabelsTopDown(texts, QString::fromUtf8("买"), w / 2, w), wantBids) << form.name;
        } else {
            // Asks above the divider, the best lowest; bids below, the best first.
            std::reverse(asksTopDown.begin(), asksTopDown.end());
            EXPECT_EQ(LabelsTopDown(texts, QString::fromUtf8("卖"), 0, w), asksTopDown.join(' ').toStdString())
                << form.name;
            EXPECT_EQ(LabelsTopDown(texts, QString::fromUtf8("买"), 0, w), wantBids) << form.name;
        }
    }
}

TEST_F(QuotePanelBook, QueueHeaderTextsNeitherOverlapNorClip) {
    struct Case {
        int width;
        float avg;
        std::uint32_t total;
        bool whole;  // every text shown in full
    };
    // The last two cases pair a narrow panel with 4294967295, the largest 32-bit total. There the
    // text may be shortened, but it must still stay in its half and not overlap.
    const Case cases[] = {
        {230, 10.03f, 31500, true},         {240, 1234.56f, 987654, true},       {300, 9.98f, 0, true},
        {160, 123.45f, 4294967295u, false}, {140, 8888.88f, 4294967295u, false},
    };
    for (const Case& c : cases) {
        DataFulltickComponent queue(QRect(0, 0, c.width, 300), &core, 1);
        queue.bonlymmpQueue = true;
        queue.closep = 10;
        // Both sides get the same numbers, so their texts should differ in the side's character
        // alone.
        queue.m_sellavg = c.avg;
        queue.m_buyavg = c.avg;
        queue.m_selltotal = c.total;
        queue.m_buytotal = c.total;
        std::vector<DrawnText> header;
        for (const DrawnText& t : Drawn(queue, QSize(c.width, 300))) {
            // The header is the top line; the orders start lower, so a box top under 8 picks it
            // out.
            if (t.box.top() < 8) header.push_back(t);
        }
        QString shown;
        for (const DrawnText& t : header) shown += t.text.trimmed();
        // A total of 0 is drawn as no digits at all, so the expected text is empty there.
        const QString total = c.total == 0 ? QString() : QString::number(c.total);
        const QString avg = QString::number(c.avg, 'f', 2);
        if (c.whole) {
            const QString side = QString::fromUtf8("%1均") + avg + QString::fromUtf8("总") + total;
            // The pieces are joined in the order of drawing, so this also expects the whole sell
            // half before the buy half.
            EXPECT_EQ(shown.toStdString(),
                      (side.arg(QString::fromUtf8("卖")) + side.arg(QString::fromUtf8("买"))).toStdString())
                << c.width;
        }
        // At least three pieces a side, even in the narrow cases.
        ASSERT_GE(header.size(), 6u) << c.width;
        const double half = (c.width - 10) / 2.0;
        for (std::size_t i = 0; i < header.size(); ++i) {
            const QRectF& a = header[i].box;
            ASSERT_TRUE(header[i].clip.has_value());
            // Half a point of slack on every edge allows for rounding of the text boxes.
            EXPECT_TRUE(header[i].clip->adjusted(-0.5, -0.5, 0.5, 0.5).contains(a))
                << c.width << " clipped: " << header[i].text.toStdString();
            // Each text stays in its own half of the queue.
            const bool sell = i < header.size() / 2;
            const double left = sell ? 5 : 5 + half;
            EXPECT_GE(a.left(), left) << c.width << " " << header[i].text.toStdString();
            EXPECT_LE(a.right(), left + half) << c.width << " " << header[i].text.toStdString();
            for (std::size_t j = i + 1; j < header.size(); ++j) {
                const QRectF& b = header[j].box;
                // The smaller right edge less the larger left edge is the width two boxes share;
                // up to 0.01 counts as touching. All pieces lie on one line, so x alone decides.
                EXPECT_LE(std::min(a.right(), b.right()), std::max(a.left(), b.left()) + 0.01)
                    << c.width << " overlap: " << header[i].text.toStdString() << " / " << header[j].text.toStdString();
            }
        }
    }
}

}  // namespace
