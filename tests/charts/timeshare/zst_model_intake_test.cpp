/*
 * Drives the model's intake calls with small hand-made series and quotes, then reads back the
 * fields they leave. A case builds a Fixture, sets the page mode flags, hands in minutes with a
 * quote, and compares the stored series, the quote copies and the requests made to the view. The
 * mode flags must be set before the intake, because a call that doesn't fit the mode is dropped
 * and leaves the series as it was. Cases that look at the view plug in a recording host first.
 */
#include <numeric>

#include <gtest/gtest.h>

#include "charts/timeshare/ZstTestSupport.h"

namespace {

using kiv::charts::mp_5zst_ans;
using kiv::charts::ZstModel;
using zsttest::Fixture;

// Records what the intake asks of its view.
class RecordingHost : public kiv::charts::ZstModelHost {
public:
    // Fixed so that dates can be predicted: the bar form of today's minutes is expected to carry
    // this date, and head() counts its five days back from it.
    int todayDate() const override { return 20261218; }
    void OnReSize() override { ++resizes; }
    void setTimeAxiesLabel() override { ++axisLabels; }
    void selectPeriod(int segment) override { periods.push_back(segment); }
    void setHisDate(const QString& text) override { hisDate = text; }
    void setVolumeCaption(const QString& text) override { volumeCaption = text; }
    void setIndustryLabels(bool shown, const QString& text) override {
        industryShown = shown;
        industry = text;
    }
    void crossDecimals(int d) override { decimals = d; }
    void crossClose(float c) override { close = c; }

    int resizes = 0;
    int axisLabels = 0;
    std::vector<int> periods;
    // A text no intake is expected to send, so that being set to an empty text can be told from
    // not being set.
    QString hisDate = "unset";
    QString volumeCaption = "unset";
    // Holds nothing until setIndustryLabels is called, so a call with false differs from no call.
    std::optional<bool> industryShown;
    QString industry;
    int decimals = -1;
    float close = -1;
};

// Minutes numbered by position: minute i carries i in its minute field.
std::vector<Minute_Unit> numbered(int count) {
    std::vector<Minute_Unit> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The mark travels with its record, so the order can be read back after the days have been
        // rearranged. The field has 16 bits, enough for the 1300 entries of the longest series
        // used here.
        out[static_cast<std::size_t>(i)].minute = static_cast<int16_t>(i);
        out[static_cast<std::size_t>(i)].now = 10;
        out[static_cast<std::size_t>(i)].nowvol = 1;
    }
    return out;
}

// Reads the marks of numbered() back in stored order, so a joined series compares as one list and
// a failure shows where the order breaks.
std::vector<int> positions(const std::vector<Minute_Unit>& minutes) {
    std::vector<int> out;
    for (const Minute_Unit& m : minutes) out.push_back(m.minute);
    return out;
}

// Half open: range(0, 20) gives 0 to 19. The end must not lie before the start, since a negative
// difference would turn into a huge size in the cast.
std::vector<int> range(int from, int to) {
    std::vector<int> out(static_cast<std::size_t>(to - from));
    std::iota(out.begin(), out.end(), from);
    return out;
}

mp_5zst_ans head(int days, int minutesPerDay) {
    mp_5zst_ans h{};
    h.recentnum = static_cast<int16_t>(days);
    h.jyminlen = static_cast<int16_t>(minutesPerDay);
    // Five places are filled whatever the number of days, so a three-day case can check that
    // places 3 and 4 are left alone. The closes run from 10 for the newest day to 14, which makes
    // a reversal visible: with three days turned round, place 0 holds 12 and place 2 holds 10.
    for (int i = 0; i < 5; ++i) {
        h.ldate[i] = 20261218 - i;  // newest first
        h.fClose[i] = 10.0f + static_cast<float>(i);
    }
    return h;
}

TEST(ZstModelIntake, FiveDaysAreJoinedOldestDayFirst) {
    Fixture f;
    f.model.m_bduorzst = true;
    const EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
    // The answer lists the newest day first, and that day is the unfinished one: 500 entries less
    // two full days of 240 leave 20. So positions 0 to 19 are today, 20 to 259 the day before and
    // 260 to 499 the oldest day, which has to come out in front.
    f.model.show5Minute(numbered(500), head(3, 240), &q);
    std::vector<int> expected = range(260, 500);
    const std::vector<int> middle = range(20, 260);
    const std::vector<int> today = range(0, 20);
    expected.insert(expected.end(), middle.begin(), middle.end());
    expected.insert(expected.end(), today.begin(), today.end());
    EXPECT_EQ(positions(f.model.m_MinuteData), expected);
    // Dates and closes oldest first; the places past the days keep theirs.
    EXPECT_EQ(static_cast<int>(f.model.m_5zstans.ldate[0]), 20261216);
    EXPECT_EQ(static_cast<int>(f.model.m_5zstans.ldate[1]), 20261217);
    EXPECT_EQ(static_cast<int>(f.model.m_5zstans.ldate[2]), 20261218);
    EXPECT_EQ(static_cast<int>(f.model.m_5zstans.ldate[3]), 20261215);
    EXPECT_EQ(static_cast<int>(f.model.m_5zstans.ldate[4]), 20261214);
    EXPECT_FLOAT_EQ(static_cast<float>(f.model.m_5zstans.fClose[0]), 12);
    EXPECT_FLOAT_EQ(static_cast<float>(f.model.m_5zstans.fClose[2]), 10);
}

TEST(ZstModelIntake, FiveDayHeadWithoutMinutesPerDayReadsTwoHundredForty) {
    struct Case {
        int jyminlen;
        int days;
        int entries;
        std::size_t joined;
    };
    // 0 reads 240; a short answer gives fewer minutes, never a fault; more
    // days than five are read as five.
    const std::vector<Case> cases = {{0, 2, 300, 300}, {-5, 2, 250, 250}, {240, 2, 100, 100}, {240, 9, 1300, 1200}};
    // In the first row the stated 0 is stored as 240 and the entries are one full day and 60 of
    // another, so 300 stay. In the last row 9 days are cut to 5, and 5 x 240 = 1200 of the 1300
    // entries are joined. The 100 entries of the third row don't fill even one day and are kept as
    // they are.
    for (const Case& c : cases) {
        Fixture f;
        f.model.m_bduorzst = true;
        const EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
        f.model.show5Minute(numbered(c.entries), head(c.days, c.jyminlen), &q);
        EXPECT_EQ(static_cast<int>(f.model.m_5zstans.jyminlen), c.jyminlen > 0 ? c.jyminlen : 240) << c.jyminlen;
        EXPECT_EQ(f.model.m_MinuteData.size(), c.joined) << c.jyminlen << " " << c.entries;
        EXPECT_LE(static_cast<int>(f.model.m_5zstans.recentnum), 5);
    }
}

TEST(ZstModelIntake, IntakesOutsideTheirPageModeAreIgnored) {
    const EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
    {
        Fixture f;
        // On the five-day page today's minutes, the auction and the signals are refused. The quote
        // is refused with them, which is why currInfo and dataFlag are checked as well as the
        // series.
        f.model.m_bduorzst = true;
        f.model.showMinute(zsttest::minutes({10, 11}), &q);
        f.model.showJhjj({Jhjj_Unit{33300, 10, 5, 1}});
        f.model.showPzxh({Signal_Unit{}});
        EXPECT_TRUE(f.model.m_MinuteData.empty());
        EXPECT_TRUE(f.model.m_JhjjData.empty());
        EXPECT_TRUE(f.model.m_PzxhData.empty());
        EXPECT_FALSE(f.model.currInfo.has_value());
        EXPECT_FALSE(f.model.dataFlag);
    }
    {
        Fixture f;
        // On the history page today's minutes and the auction are refused, while the history
        // intake is taken and leaves its date in ndate. It runs on the same model, so the earlier
        // refusals must not have blocked it.
        f.model.m_bhisflag = true;
        f.model.showMinute(zsttest::minutes({10, 11}), &q);
        f.model.showJhjj({Jhjj_Unit{33300, 10, 5, 1}});
        EXPECT_TRUE(f.model.m_MinuteData.empty());
        EXPECT_TRUE(f.model.m_JhjjData.empty());
        f.model.showHisMinute(zsttest::minutes({10, 11}), &q, 20261201);
        EXPECT_EQ(f.model.m_MinuteData.size(), 2u);
        EXPECT_EQ(f.model.ndate, 20261201);
    }
    {
        Fixture f;
        RecordingHost host;
        f.model.setHost(&host);
        // With neither flag set the model is on today's page, so both the history and the five-day
        // series are refused, although the minutes and the quote are good.
        f.model.showHisMinute(zsttest::minutes({10, 11}), &q, 20261201);
        f.model.show5Minute(zsttest::minutes({10, 11}), head(1, 240), &q);
        EXPECT_TRUE(f.model.m_MinuteData.empty());
        // The five-day intake still moves the period bar to its entry.
        EXPECT_EQ(host.periods, std::vector<int>{1});
        // The mode fits here, but a null quote makes today's intake keep nothing. The history
        // intake differs: it takes a series without a quote and clears currInfo.
        f.model.showMinute(zsttest::minutes({10, 11}), nullptr);
        EXPECT_TRUE(f.model.m_MinuteData.empty());
    }
}

// One intake fills four records from the caller's quote: currInfo, rawcurrInfo, calcInfo and the
// shared quote. Later code may change one of them, so a write to one must not show in the others.
TEST(ZstModelIntake, QuoteCopiesAreIndependentAndMarket44ShowsAsOne) {
    Fixture f;
    EKivSinHqInfo q = zsttest::quote("600000", 44, 10);
    q.buyP = {10.01f, 10.0f};
    f.model.showMinute(zsttest::minutes({10, 10.1f}), &q);
    // Stops here if a copy is absent, since the lines below dereference the optionals.
    ASSERT_TRUE(f.model.currInfo && f.model.rawcurrInfo && f.model.calcInfo && f.shared.quote);
    // The copy for display reads 1, while calcInfo and the shared quote keep 44. Code that needs
    // the market as it was sent has to read one of those.
    EXPECT_EQ(f.model.currInfo->setcode, 1);
    EXPECT_EQ(f.model.calcInfo->setcode, 44);
    EXPECT_EQ(f.shared.quote->setcode, 44);

    // The bid prices are a list inside the record, so a copy that shared its storage would show 99
    // in the other records instead of 10.01.
    f.model.currInfo->buyP[0] = 99.0f;
    f.model.currInfo->gpname = "changed";
    EXPECT_FLOAT_EQ(f.model.rawcurrInfo->buyP[0].toFloat(), 10.01f);
    EXPECT_FLOAT_EQ(f.model.calcInfo->buyP[0].toFloat(), 10.01f);
    EXPECT_FLOAT_EQ(f.shared.quote->buyP[0].toFloat(), 10.01f);
    f.model.rawcurrInfo->zscode_zst = "999999";
    EXPECT_TRUE(f.model.calcInfo->zscode_zst.isEmpty());
    EXPECT_EQ(f.model.calcInfo->gpname, QStringLiteral("样本"));
    // Changed after the intake to show that the model holds values of its own and doesn't look
    // back at the caller's record.
    q.closeP = 55;
    EXPECT_FLOAT_EQ(f.model.currInfo->closeP, 10);
}

TEST(ZstModelIntake, TodaysIntakeSetsBaseAndStateAndTellsTheView) {
    Fixture f;
    RecordingHost host;
    f.model.setHost(&host);
    f.model.m_bkivvertmode = true;
    EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
    // The crosshair is expected to be given this 3 as its number of decimals, along with the
    // quote's close of 10.
    q.xsflag = 3;
    std::vector<Minute_Unit> ms = zsttest::minutes({10, 10.2f, 10.1f});
    // Exactly at the limit, not past it, and still within the 32 bits of the field, which reach
    // 4294967295. The bar form has to show 0 for it without disturbing the 300 of the next minute.
    ms[1].nowvol = 4000000000u;
    f.model.showMinute(ms, &q);
    // Today's intake moves the period bar to its first entry and wipes a history date that may be
    // left from before.
    EXPECT_EQ(host.periods, std::vector<int>{0});
    EXPECT_EQ(host.hisDate, QString());
    EXPECT_EQ(host.decimals, 3);
    EXPECT_FLOAT_EQ(host.close, 10);
    EXPECT_EQ(host.resizes, 1);  // the first non-empty series
    EXPECT_EQ(host.axisLabels, 1);
    EXPECT_FLOAT_EQ(f.model.m_fbaseprice, 10);
    EXPECT_EQ(f.model.m_bjhjjoverflag, 1);
    EXPECT_TRUE(f.model.dataFlag);
    // The bar form of the minutes, with today's date; a volume of four
    // billion or more reads as none.
    ASSERT_EQ(f.model.m_AnalyseData.size(), 3u);
    EXPECT_EQ(f.model.m_DrawNum, 3);
    EXPECT_EQ(f.model.m_AnalyseData[0].date, 20261218);
    EXPECT_EQ(f.model.m_AnalyseData[1].time, 571);
    EXPECT_FLOAT_EQ(f.model.m_AnalyseData[1].highp, 10.2f);
    EXPECT_FLOAT_EQ(f.model.m_AnalyseData[1].volumn, 0);
    EXPECT_FLOAT_EQ(f.model.m_AnalyseData[2].volumn, 300);

    f.model.showMinute(zsttest::minutes({10, 10.2f, 10.1f, 10.3f}), &q);
    EXPECT_EQ(host.resizes, 1);  // no relayout once a series is there
    // An empty series replaces the old one, but m_bjhjjoverflag isn't taken back: it keeps the 1
    // that the earlier minutes gave it.
    f.model.showMinute({}, &q);
    EXPECT_TRUE(f.model.m_MinuteData.empty());
    EXPECT_EQ(f.model.m_bjhjjoverflag, 1);
}

TEST(ZstModelIntake, HistoryIntakeScansHighAndLowAboveAThousandth) {
    Fixture f;
    f.model.m_bhisflag = true;
    EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
    // No price passes the threshold, so the starting values of the scan remain: 0 as the high and
    // 999999 as the low. Code that reads minP has to expect this for a day without prices.
    f.model.showHisMinute(zsttest::minutes({0, 0, 0}), &q, 20260105);
    EXPECT_FLOAT_EQ(f.model.currInfo->maxP, 0);
    EXPECT_FLOAT_EQ(f.model.currInfo->minP, 999999);
    // 0 and 0.0005 are skipped. If either were counted it would become the low in place of 9.7.
    // The scan starts afresh, since the 999999 of the call before is gone.
    f.model.showHisMinute(zsttest::minutes({0, 10.5f, 9.7f, 0.0005f}), &q, 20260105);
    EXPECT_FLOAT_EQ(f.model.currInfo->maxP, 10.5f);
    EXPECT_FLOAT_EQ(f.model.currInfo->minP, 9.7f);
    // Without a quote record the view has none, and the series is replaced.
    f.model.showHisMinute(zsttest::minutes({11}), nullptr, 20260106);
    EXPECT_FALSE(f.model.currInfo.has_value());
    EXPECT_EQ(f.model.m_MinuteData.size(), 1u);
}

TEST(ZstModelIntake, MarketClassesAndTheOuterMarketFlag) {
    struct Case {
        int16_t market;
        bool outer;
        int16_t type;
    };
    // One model can serve the whole table because each row sets the flag before it asks. Market 12
    // shows what the flag does: 105 with it and 100 without. Market 15 goes from 102 to 100 in the
    // same way, while market 1 stays at 100 even with the flag on.
    Fixture f;
    const std::vector<Case> cases = {{0, false, 100},  {1, true, 100},   {44, false, 100}, {12, true, 105},
                                     {12, false, 100}, {15, true, 102},  {15, false, 100}, {10, true, 104},
                                     {11, false, 100}, {22, false, 101}, {37, false, 103}, {2, false, 102},
                                     {76, false, 103}, {77, false, 102}, {-1, false, 102}, {71, false, 101}};
    for (const Case& c : cases) {
        f.model.m_bwpflag = c.outer;
        EXPECT_EQ(f.model.getMarketTypeFromSetCode(c.market), c.type) << c.market << " " << c.outer;
    }
    // Market 70 is decided by the security code in currInfo, so the quote has to be in place
    // before the call: USAAPL gives 103, the single letter U gives 101.
    f.model.currInfo = zsttest::quote("USAAPL", 70, 1);
    EXPECT_EQ(f.model.getMarketTypeFromSetCode(70), 103);
    f.model.currInfo = zsttest::quote("U", 70, 1);
    EXPECT_EQ(f.model.getMarketTypeFromSetCode(70), 101);
}

TEST(ZstModelIntake, OuterMarketRuleDiffersBetweenTodayAndHistory) {
    struct Case {
        const char* code;
        int market;
        bool history;
        bool outer;
    };
    const std::vector<Case> cases = {{"A00001", 12, false, true},
                                     {"A00001", 12, true, true},
                                     {"600001", 15, false, false},
                                     {"600001", 15, true, false},
                                     {"B00001", 1, true, false}};
    for (const Case& c : cases) {
        Fixture f;
        // Starts at the opposite of the expected value, so a row can pass when the intake writes
        // the flag but not when it leaves the flag alone.
        f.model.m_bwpflag = !c.outer;
        // Has to match the intake chosen below. On the wrong page the call would be refused and
        // the flag would keep its starting value.
        f.model.m_bhisflag = c.history;
        const EKivSinHqInfo q = zsttest::quote(c.code, c.market, 10);
        if (c.history) f.model.showHisMinute(zsttest::minutes({10}), &q, 20260105);
        else f.model.showMinute(zsttest::minutes({10}), &q);
        EXPECT_EQ(f.model.m_bwpflag, c.outer) << c.code << " " << c.market << " " << c.history;
    }
}

TEST(ZstModelIntake, UsSecurityLosesItsLastMinutesVolume) {
    Fixture f;
    const EKivSinHqInfo q = zsttest::quote("USAAPL", 70, 10);
    // The last entry comes with a volume of 300 and is set to 0 in the stored series itself, not
    // in a copy for drawing. The entry before it keeps its 200.
    f.model.showMinute(zsttest::minutes({10, 10.1f, 10.2f}), &q);
    EXPECT_EQ(f.model.m_MinuteData.back().nowvol, 0u);
    EXPECT_EQ(f.model.m_MinuteData[1].nowvol, 200u);
}

TEST(ZstModelIntake, IndustryLabelsFollowWidthIndexAndTable) {
    struct Case {
        int width;
        int8_t index;
        int16_t industry;
        bool shown;
        QString text;
    };
    // The industry number counts from 1: 2 picks the second title, while 0 and 9 lie outside the
    // table of three and hide the label. Entry 3 holds the text "(null)", which is shown as a
    // blank and not hidden. A width of 320 or the index flag hides the label even though industry
    // 2 has a title.
    const std::vector<Case> cases = {{600, 0, 2, true, "银行"}, {320, 0, 2, false, ""}, {600, 1, 2, false, ""},
                                     {600, 0, 3, true, " "},    {600, 0, 0, false, ""}, {600, 0, 9, false, ""}};
    for (const Case& c : cases) {
        Fixture f;
        RecordingHost host;
        f.model.setHost(&host);
        f.model.viewWidth = c.width;
        f.model.hyTitleArray = {"煤炭", "银行", "(null)"};
        EKivSinHqInfo q = zsttest::quote("600000", 1, 10);
        q.zsflag = c.index;
        q.J_hy = c.industry;
        f.model.showMinute(zsttest::minutes({10}), &q);
        // A hidden label is still an explicit call, with false and an empty text. This stops the
        // case if the view wasn't told at all.
        ASSERT_TRUE(host.industryShown.has_value());
        EXPECT_EQ(*host.industryShown, c.shown) << c.width << " " << c.industry;
        EXPECT_EQ(host.industry, c.text) << c.industry;
    }
}

TEST(ZstModelIntake, AuctionSignalAndOverlaySeries) {
    Fixture f;
    f.model.showJhjj({Jhjj_Unit{33300, 10, 5, 1}, Jhjj_Unit{33360, 10.1f, 6, -2}});
    EXPECT_EQ(f.model.m_JhjjData.size(), 2u);
    Signal_Unit a;
    a.SignalTime = 93500;
    Signal_Unit b;
    b.SignalTime = 94000;
    // The records are kept as given, repeats included, while m_pzxhdict takes each time once, in
    // the order first met. So a, b, a leaves three records and two times.
    f.model.showPzxh({a, b, a});
    EXPECT_EQ(f.model.m_PzxhData.size(), 3u);
    EXPECT_EQ(f.model.m_pzxhdict, (QStringList{"93500", "94000"}));
    // An empty answer clears the time list along with the records, so no time outlives the records
    // it came from.
    f.model.showPzxh({});
    EXPECT_TRUE(f.model.m_PzxhData.empty());
    EXPECT_TRUE(f.model.m_pzxhdict.isEmpty());

    EKivSinHqInfo overlay = zsttest::quote("600000", 1, 10);
    overlay.zscode_zst = "000001";
    overlay.zssetcode_zst = 1;
    overlay.zsname_zst = "上证指数";
    overlay.maxP = 3030;
    overlay.minP = 2990;
    overlay.closeP = 3000;
    // The high is taken from the quote's 3030 and not from the series, whose top is 3010. The base
    // is the quote's close of 3000, against which the overlay's moves are measured.
    f.model.showMinute_LayZs(zsttest::minutes({3000, 3010}), &overlay);
    EXPECT_EQ(f.model.m_zscode, QStringLiteral("000001"));
    EXPECT_EQ(f.model.m_MinuteData_LayZs.size(), 2u);
    EXPECT_FLOAT_EQ(f.model.m_maxprice_layzs, 3030);
    EXPECT_FLOAT_EQ(f.model.m_fbaseprice_layzs, 3000);
    // A security that is its own index has no overlay.
    overlay.zscode_zst = overlay.gpcode;
    // The call is ignored and doesn't clear the overlay, so the two entries of the earlier call
    // stay and the single new one isn't taken.
    f.model.showMinute_LayZs(zsttest::minutes({1}), &overlay);
    EXPECT_EQ(f.model.m_MinuteData_LayZs.size(), 2u);
}

}  // namespace
