// The cursor detail: the volume rules by market class, the header's values
// of the minute under the crosshair, the five-day reference price, the
// title row, and a series left as it was.
#include <gtest/gtest.h>

#include "ZstLayoutSupport.h"
#include "ui/config/EKivGetData.h"

namespace {

using namespace zsttest;
using kiv::charts::zstCursorVolume;

// With a previous close of 10, the four minutes are level, up, down and without a price, in that
// order. Their volumes are 100, 200, 300 and 400.
struct Detail : LayoutFixture {
    Detail() {
        horizontalPanel();
        model().currInfo = quote(QStringLiteral("600000"), 1, 10);
        model().m_MinuteData = minutes({10, 10.5f, 9.5f, 0});
    }
    ZstLabel& t(int i) { return *layout.labels().titleArray[static_cast<std::size_t>(i)]; }
    KivColour colour(const _EKIVCOLORREF& c) { return EKivGetData::GetNSColor(c); }
};

// 万 is ten thousand and 亿 a hundred million. Where no decimals are shown the value is cut, not
// rounded: 99999999 is 9999.9999万 and reads 9999万. In class 100, 100000 is still written in full
// and 100001 is shortened. The rows with decimals have two below 10 and one from 10 upwards, as in
// 2.50亿 and 12.3万. Class 102 shows whole units even with the index flag set, and class 99 yields
// no text.
TEST(ZstCaptionDetail, VolumeRulesByMarketClass) {
    struct Row {
        int marketClass;
        bool index;
        std::uint32_t volume;
        std::optional<QString> text;
    };
    for (const Row& r :
         {Row{100, false, 100000, "100000"}, Row{100, false, 100001, QStringLiteral("10万")},
          Row{100, false, 250000000, QStringLiteral("25000万")}, Row{101, false, 250000000, QStringLiteral("2亿")},
          Row{103, false, 99999999, QStringLiteral("9999万")}, Row{100, true, 250000000, QStringLiteral("2.50亿")},
          Row{100, true, 123456, QStringLiteral("12.3万")}, Row{100, true, 5000, QStringLiteral("0.50万")},
          Row{101, true, 2000000000, QStringLiteral("20.0亿")}, Row{104, false, 1234567890, QStringLiteral("12.3亿")},
          Row{105, false, 1500000, QStringLiteral("150万")}, Row{102, true, 123456, QStringLiteral("12万")},
          Row{99, false, 5000, std::nullopt}}) {
        SCOPED_TRACE(r.volume);
        EXPECT_EQ(zstCursorVolume(r.volume, r.marketClass, r.index), r.text);
    }
}

TEST(ZstCaptionDetail, HeaderShowsTheMinuteAgainstThePreviousClose) {
    struct Row {
        int index;
        QString price, change, percent, arrow;
        int direction;  // 1 up, -1 down, 0 level
    };
    // Changes are taken against the close of 10: 10.5 gives +0.50 and +5.00%. A level price
    // carries neither a sign nor an arrow.
    for (const Row& r :
         {Row{0, "10.00", "0.00", "0.00%", "", 0}, Row{1, "10.50", "+0.50", "+5.00%", QStringLiteral("▲"), 1},
          Row{2, "9.50", "-0.50", "-5.00%", QStringLiteral("▼"), -1}}) {
        SCOPED_TRACE(r.index);
        // A new fixture for each row, so no label text is carried over from the row before.
        Detail f;
        const auto d = f.layout.showzstDetail(r.index, r.index);
        ASSERT_TRUE(d.shown);
        EXPECT_EQ(f.t(10).text, r.price);
        EXPECT_EQ(f.t(14).text, r.change);
        EXPECT_EQ(f.t(15).text, r.percent);
        EXPECT_EQ(f.t(16).text, r.arrow);
        const _EKIVCOLORREF& c = r.direction > 0   ? f.cfg.HQ_KPCOLOR
                                 : r.direction < 0 ? f.cfg.HQ_KNCOLOR
                                                   : f.cfg.HQ_LEVELCOLOR;
        for (int i : {10, 14, 15, 16}) EXPECT_EQ(f.t(i).textColor, f.colour(c)) << i;
        EXPECT_EQ(d.time, r.index == 0 ? "09:30" : r.index == 1 ? "09:31" : "09:32");
    }
}

// The first argument selects the minute and the second is the cursor's real position. Position 7
// lies past the four minutes and gives an empty text, while a hidden crosshair or the vertical
// mode gives no value at all; the two results must stay distinct.
TEST(ZstCaptionDetail, CrosshairVolumeAndTheCursorPastTheLastMinute) {
    struct Row {
        int realcursor;
        bool crossShown, vertical;
        std::optional<QString> volume;
    };
    // Minute 1 traded 200.
    for (const Row& r : {Row{1, true, false, "200"}, Row{7, true, false, ""}, Row{1, false, false, std::nullopt},
                         Row{1, true, true, std::nullopt}}) {
        SCOPED_TRACE(r.realcursor);
        Detail f;
        f.layout.cross().showFlag = r.crossShown;
        f.model().m_bkivvertmode = r.vertical;
        EXPECT_EQ(f.layout.showzstDetail(1, r.realcursor).crossVolume, r.volume);
    }
}

// The day is the index divided by jyminlen, limited to the last of the five closes: 239 / 240 is
// day 0 with 10, 240 / 240 is day 1 with 11, and 1250 / 240 is 5, held at 4, with 14.
TEST(ZstCaptionDetail, FiveDayReferenceIsTheDaysClose) {
    struct Row {
        int index;
        float reference;
    };
    // Two days of 240 minutes held, five closes; past the five days the last close.
    for (const Row r : {Row{0, 10}, Row{239, 10}, Row{240, 11}, Row{1250, 14}}) {
        SCOPED_TRACE(r.index);
        Detail f;
        f.model().m_bduorzst = true;
        f.model().m_5zstans.jyminlen = 240;
        const float closes[5] = {10, 11, 12, 13, 14};
        std::copy(std::begin(closes), std::end(closes), f.model().m_5zstans.fClose);
        // 1300 minutes are more than the five days' 1200, which keeps index 1250 inside the series
        // while it is past the last day.
        f.model().m_MinuteData = minutes(std::vector<float>(1300, 12));
        EXPECT_FLOAT_EQ(f.layout.showzstDetail(r.index, r.index).reference, r.reference);
    }
}

TEST(ZstCaptionDetail, HoveringLeavesTheSeriesAsItWas) {
    Detail f;
    const std::vector<Minute_Unit> before = f.model().m_MinuteData;
    // Minute 3 has no price: shown with the previous close as its average.
    const auto d = f.layout.showzstDetail(3, 3);
    // The stored average of minute 3 is 0, so the 10 exists only in the returned detail. Had it
    // been written back to the model, the loop below would fail at i = 3.
    EXPECT_FLOAT_EQ(d.minute.average, 10);
    ASSERT_EQ(f.model().m_MinuteData.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(f.model().m_MinuteData[i].average, before[i].average);
        EXPECT_EQ(f.model().m_MinuteData[i].now, before[i].now);
    }
}

TEST(ZstCaptionDetail, TitleRowOutsideThePanelLayout) {
    Detail f;
    f.classic();
    f.model().m_bduorzst = true;
    // Differs from the quote's close of 10, so the two references can be told apart: minute 0 at
    // 10 would show no change against the quote.
    f.model().m_5zstans.fClose[0] = 9;
    // Against the previous minute's average (10.5), minute 2 at 9.5 is down.
    f.model().m_MinuteData[1].average = 10.5f;
    f.layout.showzstDetail(2, 2);
    const auto& h = f.layout.header();
    EXPECT_EQ(h.lTime, "09:32");
    EXPECT_EQ(h.lNow, "9.50");
    // (9.5 - 10.5) / 10.5 is -9.52%; against the previous close of 10 it would be -5.00%.
    EXPECT_EQ(h.lZaf, "-9.52%");
    EXPECT_EQ(h.lNowColour, f.colour(f.cfg.HQ_KNCOLOR));
    EXPECT_EQ(h.lVol, "300");
    // Minute 0 compares with the first day's close.
    f.layout.showzstDetail(0, 0);
    // (10 - 9) / 9 is 11.11%. A rise has no plus sign in this row, unlike the percentage in the
    // panel header.
    EXPECT_EQ(f.layout.header().lZaf, "11.11%");
}

// Four refusals in turn: the history flag, an index past the end, a negative index and an empty
// series. The flag is cleared before the index checks so that it cannot be the cause of their
// result.
TEST(ZstCaptionDetail, NothingInHistoryOrOutsideTheSeries) {
    Detail f;
    f.t(10).text = QStringLiteral("kept");
    f.model().m_bhisflag = true;
    EXPECT_FALSE(f.layout.showzstDetail(1, 1).shown);
    f.model().m_bhisflag = false;
    f.classic();
    EXPECT_FALSE(f.layout.showzstDetail(9, 9).shown);
    EXPECT_FALSE(f.layout.showzstDetail(-1, 0).shown);
    f.model().m_MinuteData.clear();
    EXPECT_FALSE(f.layout.showzstDetail(0, 0).shown);
    // Checked once at the end, this covers all four calls: none of them may touch the price label.
    EXPECT_EQ(f.t(10).text, "kept");
}

}  // namespace
