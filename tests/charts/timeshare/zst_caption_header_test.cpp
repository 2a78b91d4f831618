// The quote header: last price, change and percentage with their colours
// and arrow, the table's number texts, the name and code column, the
// badges, and the table pairs hidden from the left as the view narrows.
#include <gtest/gtest.h>

#include "ZstLayoutSupport.h"
#include "ui/config/EKivGetData.h"

namespace {

using namespace zsttest;
using kiv::charts::zstAmountText;
using kiv::charts::zstTablePrice;
using kiv::charts::zstVolumeText;

// The header of a dynamic chart, measured 1 point a character.
struct Header : LayoutFixture {
    explicit Header(const std::function<void(CustomSetting&)>& configure = {}) : LayoutFixture(configure) {
        model().m_bkivvertmode = false;
        model().m_btitleflag = true;
        model().m_bnozqseg = false;
        EKivSinHqInfo q = quote(QStringLiteral("600000"), 1, 10);
        q.nowP = 10.5f;
        q.openP = 10;
        model().currInfo = q;
    }
    ZstLabel& t(int i) { return *layout.labels().titleArray[static_cast<std::size_t>(i)]; }
    EKivSinHqInfo& q() { return *model().currInfo; }
};

TEST(ZstCaptionHeader, PriceChangeAndArrow) {
    struct Row {
        float now, close;
        QString price, change, percent, arrow;
        int flag;  // of the price colour: 0 up, 3 down, 2 level
        double arrowY;
    };
    for (const Row& r : {Row{0, 12.34f, "12.34", "0.00", "0.00%", "", 2, 23},
                         Row{10.5f, 10, "10.50", "+0.50", "+5.00%", QStringLiteral("▲"), 0, 23},
                         Row{9.5f, 10, "9.50", "-0.50", "-5.00%", QStringLiteral("▼"), 3, 22},
                         Row{9.5f, 0, "9.50", "+9.50", "+", QStringLiteral("▲"), 0, 23}}) {
        SCOPED_TRACE(r.price.toStdString());
        Header f;
        f.q().nowP = r.now;
        f.q().closeP = r.close;
        f.layout.drawZsCaption();
        EXPECT_EQ(f.t(10).text, r.price);
        EXPECT_EQ(f.t(14).text, r.change);
        EXPECT_EQ(f.t(15).text, r.percent);
        EXPECT_EQ(f.t(16).text, "");
        const auto colour = f.colours.GetUpDownColor(QStringLiteral("GGHQ1_PriceColor"), r.flag);
        EXPECT_EQ(f.t(10).textColor, colour);
        EXPECT_EQ(f.t(14).textColor, colour);
        EXPECT_EQ(f.t(15).textColor, colour);
        EXPECT_NEAR(f.t(16).frame.y, r.arrowY, 1e-3);
        // The crosshair closes: the arrow shows the direction, in the
        // colour record's direction colour.
        f.layout.drawZsCaption1();
        EXPECT_EQ(f.t(16).text, r.arrow);
        const float p = r.now < 0.00001f ? r.close : r.now;
        const _EKIVCOLORREF& c = p > r.close ? f.cfg.HQ_KPCOLOR : p < r.close ? f.cfg.HQ_KNCOLOR : f.cfg.HQ_LEVELCOLOR;
        EXPECT_EQ(f.t(10).textColor, EKivGetData::GetNSColor(c));
        EXPECT_EQ(f.t(16).textColor, EKivGetData::GetNSColor(c));
    }
}

TEST(ZstCaptionHeader, TableTexts) {
    struct Row {
        QString text, expected;
    };
    for (const Row& r :
         {Row{zstAmountText(123456789), QStringLiteral("1.23亿")}, Row{zstAmountText(5000), QStringLiteral("0.50万")},
          Row{zstVolumeText(99999), "99999"}, Row{zstVolumeText(100000), QStringLiteral("10.0万")},
          Row{zstVolumeText(250000000), QStringLiteral("2.5亿")}, Row{zstVolumeText(0), "0"},
          Row{zstTablePrice(10.4f, 0), "10"}, Row{zstTablePrice(10.4f, 2), "10.40"},
          Row{zstTablePrice(10.4f, 5), "10.400"}, Row{zstTablePrice(10.4f, -1), "10.400"}}) {
        EXPECT_EQ(r.text, r.expected);
    }
}

TEST(ZstCaptionHeader, NoTradeShowsZeroHighAndLow) {
    Header f;
    f.q().volume = 0;
    f.q().maxP = 11;
    f.q().minP = 9;
    f.layout.drawZsCaption();
    EXPECT_EQ(f.layout.labels().lHigh->text, "0.00");
    EXPECT_EQ(f.layout.labels().lLow->text, "0.00");
    f.q().volume = 100;
    f.layout.drawZsCaption();
    EXPECT_EQ(f.layout.labels().lHigh->text, "11.00");
}

TEST(ZstCaptionHeader, PairsHideFromTheLeftAsTheViewNarrows) {
    struct Row {
        int width;
        bool closeOpen, highLow, amount;
    };
    // Name and code 11 wide from 5; price 32..37, change to 47, percentage
    // to 48, so the table may start at 53. Its right edge is width - 90;
    // each column is 2 wider than its text.
    for (const Row r : {Row{200, true, true, true}, Row{180, false, true, true}, Row{160, false, false, true},
                        Row{140, false, false, false}}) {
        SCOPED_TRACE(r.width);
        Header f;
        f.model().viewWidth = r.width;
        f.layout.drawZsCaption();
        EXPECT_EQ(f.t(0).alpha == 1, r.closeOpen);
        EXPECT_EQ(f.layout.labels().lClose->alpha == 1, r.closeOpen);
        EXPECT_EQ(f.t(2).alpha == 1, r.highLow);
        EXPECT_EQ(f.layout.labels().lHigh->alpha == 1, r.highLow);
        EXPECT_EQ(f.t(4).alpha == 1, r.amount);
        EXPECT_EQ(f.t(7).alpha == 1, r.amount);
        // Right-aligned, the amount column ends at the table's right edge.
        EXPECT_NEAR(f.t(7).frame.x + f.t(7).frame.width, r.width - 90, 1e-3);
        EXPECT_EQ(f.t(7).alignment, 1);
    }
    // Two-column captions drop the amount pair; high and low start at the right edge.
    Header f;
    f.model().viewWidth = 400;
    f.model().m_btwocolcaption = true;
    f.layout.drawZsCaption();
    EXPECT_EQ(f.t(7).text, "");
    EXPECT_EQ(f.t(7).alpha, 0);
    EXPECT_NEAR(f.layout.labels().lHigh->frame.x + f.layout.labels().lHigh->frame.width, 310, 1e-3);
}

TEST(ZstCaptionHeader, NameAndCodeShareOneColumn) {
    struct Row {
        QString name;
        double width;
    };
    for (const Row& r : {Row{QStringLiteral("样本"), 11}, Row{QString(96, 'N'), 100}, Row{QString(150, 'N'), 100}}) {
        SCOPED_TRACE(r.width);
        Header f;
        f.q().gpname = r.name;
        f.layout.drawZsCaption();
        EXPECT_NEAR(f.t(8).frame.width, r.width, 1e-3);
        EXPECT_NEAR(f.t(9).frame.width, r.width, 1e-3);
        EXPECT_EQ(f.t(8).frame.x, f.t(9).frame.x);
    }
}

TEST(ZstCaptionHeader, BadgesStackBesideTheName) {
    struct Row {
        const char* name;
        const char* gglb;
        int setcode, zqflag;
        std::vector<int> shown;  // tags, top to bottom
    };
    for (const Row& r :
         {Row{"Hong Kong, R flag", "HKGG", 1, 2, {742, 740}},
          Row{"newest wins over new", "AGG", 1, (1 << 11) | (1 << 8), {745}}, Row{"new only", "AGG", 0, 1 << 8, {744}},
          Row{"other markets get no listing badge", "AGG", 2, 1 << 11, {}}, Row{"futures", "MAINQH", 30, 0, {741}}}) {
        SCOPED_TRACE(r.name);
        Header f([](CustomSetting& c) { c.setBtirbflag(true); });
        f.model().m_bheriflag = true;
        f.model().m_gglb = QString::fromLatin1(r.gglb);
        f.model().m_nsetcode = r.setcode;
        f.q().zqflag = r.zqflag;
        f.layout.drawZsCaption();
        std::vector<int> shown;
        double y = 9;
        for (const kiv::charts::ZstBadge& b : f.layout.badges()) {
            if (b.alpha != 1) continue;
            shown.push_back(b.tag);
            EXPECT_NEAR(b.frame.x, f.t(8).frame.x + f.t(8).frame.width + 4.5, 1e-3);
            EXPECT_NEAR(b.frame.y, y, 1e-3);
            y += b.size.height() + 5;
        }
        EXPECT_EQ(shown, r.shown);
    }
    // Without the panel edition's landscape layout no badge shows.
    Header f;
    f.model().m_gglb = QStringLiteral("HKGG");
    f.layout.drawZsCaption();
    for (const kiv::charts::ZstBadge& b : f.layout.badges()) EXPECT_EQ(b.alpha, 0);
}

TEST(ZstCaptionHeader, HeaderWaitsWhileTheCrosshairIsShown) {
    Header f;
    f.layout.drawZsCaption();
    f.t(10).text = QStringLiteral("cursor");
    f.layout.cross().showFlag = true;
    f.q().hsl = 1.5f;
    f.layout.drawZsCaption();
    EXPECT_EQ(f.t(10).text, "cursor");
    EXPECT_EQ(f.t(5).text, "1.50%");  // the table is refreshed
}

}  // namespace
