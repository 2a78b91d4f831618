// The header of a past day's chart: one row per layout, and the latest
// price line's price, change and colour.
#include <gtest/gtest.h>

#include "ZstLayoutSupport.h"
#include "ui/config/EKivGetData.h"

namespace {

using namespace zsttest;

// A past day, 5 March 2024, of ABC 600000 with a previous close of 10.
struct History : LayoutFixture {
    // The configure callback runs over the settings. The flags and fields set here describe the
    // day itself, and the layout flag is left to each test, which sets it before drawing.
    explicit History(const std::function<void(CustomSetting&)>& configure = {}) : LayoutFixture(configure) {
        model().ndate = 20240305;
        model().m_bhisflag = true;
        EKivSinHqInfo q = quote(QStringLiteral("600000"), 1, 10);
        q.gpname = QStringLiteral("ABC");
        // A zero price means the quote has none, so the price line has to fall back on the minutes
        // or the previous close. A test that wants a quoted price overwrites it.
        q.nowP = 0;
        model().currInfo = q;
        model().m_nleftblank = 7;
        model().titleHeight = 15;
        // Stale text goes into the title labels and the open label, so an empty text after the
        // draw proves that the draw cleared it, not that it started out empty.
        for (ZstLabel* l : layout.labels().titleArray) l->text = QStringLiteral("old");
        layout.labels().lOpen->text = QStringLiteral("old");
    }
    // D is the date's label and L the latest price line's, both slots of the shared title array.
    // The references stay good as long as the fixture lives.
    ZstLabel& D() { return *layout.labels().titleArray[16]; }
    ZstLabel& L() { return *layout.labels().titleArray[15]; }
};

TEST(ZstCaptionHeader, HistoryCaptionByLayout) {
    struct Row {
        const char* name;
        bool vertical, tirb, textflag;
        QString date;
        FxtRect dateFrame;
        bool line;
    };
    // The measurer gives 1 point a character: "2024-03-05" is 10 wide.
    for (const Row& r : {Row{"plain history",
                             false,
                             false,
                             false,
                             QStringLiteral("ABC  600000(2024年03月05日)"),
                             {0, 0, 800, 15},
                             false},
                         Row{"vertical, panel edition", true, true, false, "2024-03-05", {7, 0, 15, 20}, true},
                         Row{"vertical, text switch", true, false, true, "2024-03-05", {7, 0, 15, 20}, true},
                         Row{"vertical without either", true, false, false, "", {}, false}}) {
        SCOPED_TRACE(r.name);
        History f([&](CustomSetting& c) {
            c.setBtirbflag(r.tirb);
            c.setM_bfxtls_textflag(r.textflag);
        });
        // The panel edition or the text switch counts only together with this flag. With the flag
        // on and neither of them set, both date and price line stay hidden.
        f.model().m_bkivvertmode_hisflag = r.vertical;
        f.layout.drawHisCaption();
        EXPECT_EQ(f.D().text, r.date);
        expectFrame(f.D().frame, r.dateFrame, "date");
        EXPECT_EQ(f.D().alpha, r.date.isEmpty() ? 0 : 1);
        if (!r.date.isEmpty()) {
            // The vertical date is aligned 0 beside the left blank of 7. The plain header is
            // aligned 2 over the full 800 points.
            EXPECT_EQ(f.D().alignment, r.vertical ? 0 : 2);
        }
        EXPECT_EQ(f.L().alpha, r.line ? 1 : 0);
        if (r.line) {
            // The date starts at 7 and its frame is 15 wide, so it ends at 22, and the price line
            // starts at 32.
            EXPECT_NEAR(f.L().frame.x, 7 + 10 + 15, 1e-3);
        }  // 10 after the date's frame
        // The table and price labels are emptied in every layout.
        for (int i : {0, 5, 8, 10, 14}) EXPECT_EQ(f.layout.labels().titleArray[static_cast<std::size_t>(i)]->text, "");
        EXPECT_EQ(f.layout.labels().lOpen->text, "");
    }
}

// The change is the price less the previous close and the percentage is that change over the
// close: 10.20 against 10 gives 0.20 and 2.00%. With a close of 0 both are printed as zero, yet
// the colour is still the rising one because 9.50 is above 0.
TEST(ZstCaptionHeader, HistoryLatestPriceLine) {
    struct Row {
        const char* name;
        float now, close;
        std::vector<float> minutes;
        int decimals;
        QString text;
        int colour;  // 1 up, -1 down, 0 level
    };
    for (const Row& r :
         {Row{"last minute's price", 0, 10, {9.9f, 10.2f}, 2, QStringLiteral("最新: 10.20     0.20    2.00%"), 1},
          Row{"no minutes: the previous close", 0, 10, {}, 2, QStringLiteral("最新: 10.00     0.00    0.00%"), 0},
          Row{"quote's own price", 9.5f, 10, {10.2f}, 3, QStringLiteral("最新: 9.500     -0.50    -5.00%"), -1},
          Row{"no previous close", 9.5f, 0, {}, 2, QStringLiteral("最新: 9.50     0.00    0.00%"), 1},
          Row{"decimals clamped", 9.5f, 10, {}, 12, QStringLiteral("最新: 9.500000     -0.50    -5.00%"), -1}}) {
        SCOPED_TRACE(r.name);
        History f([](CustomSetting& c) { c.setBtirbflag(true); });
        f.model().m_bkivvertmode_hisflag = true;
        f.model().currInfo->nowP = r.now;
        f.model().currInfo->closeP = r.close;
        // The decimals apply to the price alone; change and percentage keep two. A setting of 12
        // is cut to six, hence 9.500000.
        f.model().currInfo->xsflag = r.decimals;
        // Minutes are used only when the quote has no price: 9.5 wins over a last minute of 10.2.
        f.model().m_MinuteData = minutes(r.minutes);
        f.layout.drawHisCaption();
        EXPECT_EQ(f.L().text, r.text);
        const _EKIVCOLORREF& c = r.colour > 0   ? f.cfg.HQ_KPCOLOR
                                 : r.colour < 0 ? f.cfg.HQ_KNCOLOR
                                                : f.cfg.HQ_LEVELCOLOR;
        EXPECT_EQ(f.L().textColor, EKivGetData::GetNSColor(c));
    }
}

}  // namespace
