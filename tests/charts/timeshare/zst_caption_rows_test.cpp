// The caption lines of the panes: which minute they show, how the labels
// follow each other and stop at the right limit, the panes that show
// nothing, the price pane's and the volume pane's own texts, and the
// day's volume and average price texts.
#include <gtest/gtest.h>

#include <cstring>

#include "ZstLayoutSupport.h"
#include "formula/calc_series.h"
#include "formula/gbk_text.h"
#include "formula/indexinfo.h"

namespace {

using namespace zsttest;

// Captions measured 1 point a character; each pane's title at x 5, 20
// wide, its first caption on the row at y 100, 15 high.
struct Captions : LayoutFixture {
    // A width of 400 less a right blank of 20 gives a limit of 380 when no label stands in the
    // way. Tests that need another limit change the blank or show a label.
    explicit Captions(const std::function<void(CustomSetting&)>& configure = {}) : LayoutFixture(configure) {
        model().viewWidth = 400;
        model().m_nrightblank = 20;
        model().currInfo = quote(QStringLiteral("600000"), 1, 10);
        // The title's frame decides where a caption line begins: 5 + 20 wide + a gap of 5 puts the
        // first caption at x 30. From the first caption's frame the layout takes the row, y 100
        // and height 15, for the whole line.
        for (int pane = 0; pane < 6; ++pane) {
            layout.labels().title(pane)->frame = {5, 100, 20, 15};
            layout.labels().caption(pane, 1)->frame = {0, 100, 0, 15};
        }
    }
    // The volume formula's first line shown under a name.
    void nameVolumeLine() { std::strcpy(base.engine.GetFormula(model().m_nvolzbindex)->aLine[0].acLineName, "VOLUME"); }
    // A formula of the given line names, its lines' values per minute.
    int formula(const char* name, const std::vector<const char*>& lines) {
        // The returned index is what a test stores in one of the model's pane index fields, which
        // is how a pane is tied to its formula. The number of names sets the number of lines.
        const int f = base.engine.add(name, static_cast<int>(lines.size()));
        tag_INDEXINFO* rec = base.engine.GetFormula(f);
        for (std::size_t j = 0; j < lines.size(); ++j) {
            // The record keeps its names as GBK bytes, so the length limit below is counted in
            // bytes after the conversion. One byte of the array is left out of the copy, for the
            // terminator.
            const std::string gbk = Utf8ToGbk(lines[j]);
            std::memcpy(rec->aLine[j].acLineName, gbk.data(),
                        std::min(gbk.size(), sizeof rec->aLine[j].acLineName - 1));
        }
        return f;
    }
    // Each inner vector is one minute and its values go to slots counted from 1: {1, 10} puts 1 in
    // slot 1 and 10 in slot 2. Rows may differ in length.
    static std::vector<zb_Unit> units(const std::vector<std::vector<float>>& rows) {
        std::vector<zb_Unit> out;
        for (const auto& row : rows) {
            zb_Unit u;
            for (std::size_t j = 0; j < row.size(); ++j) u.SetFloatValue(static_cast<int>(j) + 1, row[j]);
            out.push_back(u);
        }
        return out;
    }
    ZstLabel& cap(int pane, int k) { return *layout.labels().caption(pane, k); }
    // The last caption shown ends at or before the limit; the next, placed
    // all the same, would pass it.
    void expectLineStopsAt(int pane, double limit) {
        // The walk ends at the first empty caption, so every line before the cut must have a
        // value; a gap in the data would look like the limit. If all sixteen captions were filled,
        // k would reach 17 and the assertion stops the helper before it reads a further one.
        double end = 0;
        int k = 1;
        for (; k <= 16 && !cap(pane, k).text.isEmpty(); ++k) end = cap(pane, k).frame.x + cap(pane, k).frame.width;
        ASSERT_LE(k, 16);
        EXPECT_LE(end, limit);
        EXPECT_GT(cap(pane, k).frame.x + cap(pane, k).frame.width, limit);
    }
    // Captions count from 1, so element 0 of the list is caption 1. Asking for one more than
    // expected also checks that nothing follows.
    QStringList texts(int pane, int n) {
        QStringList out;
        for (int k = 1; k <= n; ++k) out << cap(pane, k).text;
        return out;
    }
};

// An index of -1 and one past the end both fall back to the last minute, the same as index 2 of
// these three entries. Index 0 is a real minute and must not be taken for "none".
TEST(ZstCaptionRows, EntryByMinuteIndex) {
    struct Row {
        int index;
        QString first;
    };
    for (const Row& r : {Row{-1, "K 3.00"}, Row{2, "K 3.00"}, Row{99, "K 3.00"}, Row{0, "K 1.00"}, Row{1, "K 2.00"}}) {
        SCOPED_TRACE(r.index);
        Captions f;
        f.model().m_nbotzbindex = f.formula("KD", {"K", "D"});
        f.model().m_ZbData = Captions::units({{1, 10}, {2, 20}, {3, 30}});
        f.layout.ShowZbInfo(r.index);
        EXPECT_EQ(f.cap(2, 1).text, r.first);
    }
}

TEST(ZstCaptionRows, LabelsFollowFivePointsApart) {
    Captions f;
    // Four lines leave caption 5 without one, and its text must be empty as well.
    f.model().m_nf3zbindex = f.formula("ABC", {"A", "B", "C", "D"});
    // B has no value: its label is empty and 0 wide.
    f.model().m_ZbDataf3 = Captions::units({{1.5f, NAN, -2, kNoValue}});
    f.layout.Showf3ZbInfo(-1);
    EXPECT_EQ(f.texts(3, 5), (QStringList{"A 1.50", "", "C -2.00", "", ""}));
    expectFrame(f.cap(3, 1).frame, {30, 100, 6, 15}, "A");
    // An empty label still costs its gap: A ends at 36, B sits at 41 with no width, C follows at
    // 46 and ends at 53, and D sits at 58.
    expectFrame(f.cap(3, 2).frame, {41, 100, 0, 15}, "B");
    expectFrame(f.cap(3, 3).frame, {46, 100, 7, 15}, "C");
    expectFrame(f.cap(3, 4).frame, {58, 100, 0, 15}, "D");
    // Each in its line's colour.
    for (int k = 1; k <= 4; ++k) {
        // Captions count from 1 and formula lines from 0, hence k - 1. The colour is set even on
        // the labels left empty.
        EXPECT_EQ(f.cap(3, k).textColor,
                  f.model().GetLineColor(f.base.engine.GetFormula(f.model().m_nf3zbindex), k - 1));
    }
}

TEST(ZstCaptionRows, RightLimitEmptiesTheRest) {
    struct Row {
        int rightBlank;
        QStringList shown;
    };
    // "A 1.50" reaches 36, "B 2.50" 47: a limit of 47 keeps both, 46 only the first.
    for (const Row& r : {Row{353, {"A 1.50", "B 2.50", ""}}, Row{354, {"A 1.50", "", ""}}}) {
        SCOPED_TRACE(r.rightBlank);
        Captions f;
        // The limit is the view width less the blank: 400 - 353 = 47, which B's right edge touches
        // exactly and may, and 400 - 354 = 46, which it passes.
        f.model().m_nrightblank = static_cast<float>(r.rightBlank);
        f.model().m_nf4zbindex = f.formula("ABC", {"A", "B", "C"});
        f.model().m_ZbDataf4 = Captions::units({{1.5f, 2.5f, 3.5f}});
        f.layout.Showf4ZbInfo(-1);
        EXPECT_EQ(f.texts(4, 3), r.shown);
        // The frames are placed either way.
        EXPECT_NEAR(f.cap(4, 3).frame.x, 52, 1e-3);
    }
}

// The maximised index counts only while the flag is on: the first row has index 1 and still shows
// both panes. Hiding the lower panes beats maximising, so the last row shows nothing although the
// bottom pane is the maximised one.
TEST(ZstCaptionRows, MaximisedAndHiddenPanes) {
    struct Row {
        const char* name;
        int maxFlag, maxIndex, hidden;
        bool expandShown;
        bool bottomShown, f5Shown;
        double limit;  // where the bottom pane's line stops
    };
    for (const Row& r : {Row{"nothing maximised", 0, 1, 0, false, true, true, 380},
                         Row{"bottom maximised", 1, 2, 0, false, true, false, 380},
                         Row{"bottom maximised, expand label shown", 1, 2, 0, true, true, false, 298},
                         Row{"f5 maximised", 1, 5, 0, false, false, true, 380},
                         Row{"panes hidden", 1, 2, 1, false, false, false, 380}}) {
        SCOPED_TRACE(r.name);
        Captions f;
        f.model().m_bftmaxflag = r.maxFlag;
        f.model().m_nftmaxindex = r.maxIndex;
        f.model().m_bhideftflag = r.hidden;
        // At 4 points a character "A 11111.50" is 40 wide, so with the gaps the captions end at
        // 70, 115, 160, 205, 250, 295, 340 and 385. A limit of 298 keeps six of them and 380 keeps
        // seven, so the two limits can be told apart.
        f.measurer = kiv::charts::ZstFixedMeasurer(4, 14);
        ZstLabel* hp = f.layout.labels().m_hplabel;
        hp->text = QStringLiteral("收缩");
        hp->frame = {300, 100, 30, 15};
        // Half transparent counts as not shown: at 0.5 the label does not shorten the line,
        // although it has a text and a frame inside it.
        hp->setAlpha(r.expandShown ? 1 : 0.5f);
        const int v = f.formula("LONGNAMES", {"A", "B", "C", "D", "E", "F", "G", "H"});
        // Both panes get the same formula and the same data, so a difference between them can come
        // only from the maximised and hidden state.
        f.model().m_nbotzbindex = f.model().m_nf5zbindex = v;
        f.model().m_ZbData = f.model().m_ZbDataf5 =
            Captions::units({{11111.5f, 22222.5f, 33333.5f, 44444.5f, 55555.5f, 66666.5f, 77777.5f, 88888.5f}});
        f.layout.ShowZbInfo(-1);
        f.layout.Showf5ZbInfo(-1);
        EXPECT_EQ(!f.cap(2, 1).text.isEmpty(), r.bottomShown);
        EXPECT_EQ(!f.cap(5, 1).text.isEmpty(), r.f5Shown);
        if (r.bottomShown) f.expectLineStopsAt(2, r.limit);
    }
}

// For MA the line's name is dropped but its separating blank stays, so the text starts with a
// space. KDJ keeps its names. The volume formula drops the name too and writes its value through
// formatVol instead of with two decimals.
TEST(ZstCaptionRows, NamesLeftOutAndVolumeTexts) {
    struct Row {
        const char* formula;
        QString first;  // a blank and the value; "vol" for the volume text
    };
    for (const Row& r : {Row{"MA", " 1.50"}, Row{"KDJ", "K 1.50"}, Row{"VOL", "vol"}}) {
        SCOPED_TRACE(r.formula);
        Captions f;
        const bool vol = std::string(r.formula) == "VOL";
        // The volume case uses the record the model already points to, because the layout treats a
        // pane as volume by that formula. A new formula would be an ordinary one.
        f.model().m_nbotzbindex = vol ? f.model().m_nvolzbindex : f.formula(r.formula, {"K", "D"});
        if (vol) f.nameVolumeLine();
        f.model().m_ZbData = Captions::units({{1.5f, 2}});
        f.layout.ShowZbInfo(-1);
        EXPECT_EQ(f.cap(2, 1).text, vol ? QLatin1Char(' ') + f.model().formatVol(1.5f) : r.first);
    }
}

TEST(ZstCaptionRows, PaneWithoutAFormulaRecordShowsNothing) {
    Captions f;
    f.model().m_nbotzbindex = f.formula("KD", {"K", "D"});
    f.model().m_ZbData = Captions::units({{1, 2}});
    f.layout.ShowZbInfo(-1);
    // The pane has to show something first; otherwise the empty texts below would not prove that
    // losing the record clears the old captions.
    ASSERT_FALSE(f.cap(2, 1).text.isEmpty());
    // No formula has index 999. The panes still hold data, so it is the failed record lookup, not
    // a lack of values, that has to empty them.
    f.model().m_nbotzbindex = 999;
    f.model().m_nmidzbindex = 999;
    f.model().m_ZbDataMid = Captions::units({{1, 2}});
    f.layout.ShowZbInfo(-1);
    f.layout.ShowMidZbInfo(-1);
    EXPECT_EQ(f.texts(2, 2), (QStringList{"", ""}));
    EXPECT_EQ(f.texts(1, 2), (QStringList{"", ""}));
}

// Type 16 gives the average price, 9 the day's volume, and type 7 gives an empty text. The price
// is cut to six decimals at most, so 9 yields 10.456000. Volumes stay plain up to 99999; 100000 is
// written in units of ten thousand as 10.0 and 150000000 in units of a hundred million as 1.5.
TEST(ZstCaptionRows, DayVolumeAndAveragePrice) {
    struct Row {
        int type;
        float volume, average;
        int decimals;
        QString text;
    };
    for (const Row& r :
         {Row{16, 0, 10.456f, 2, "10.46"}, Row{16, 0, 10.456f, 9, "10.456000"}, Row{9, 99999, 0, 2, "99999"},
          Row{9, 100000, 0, 2, QStringLiteral("10.0万")}, Row{9, 150000000, 0, 2, QStringLiteral("1.5亿")},
          Row{9, 0, 0, 2, "0"}, Row{7, 100000, 10, 2, ""}}) {
        SCOPED_TRACE(r.text.toStdString());
        Captions f;
        f.model().currInfo->volume = r.volume;
        f.model().currInfo->fjj = r.average;
        f.model().currInfo->xsflag = r.decimals;
        EXPECT_EQ(f.layout.GetJsHq(r.type), r.text);
    }
}

// The two settings choose both the title and the text: the plain pane has a blank before the
// volume, the bare one has no blank, and the panel edition joins day volume, current volume and
// average price in a single caption.
TEST(ZstCaptionRows, VolumePaneTextsBySetting) {
    struct Row {
        const char* name;
        bool tirb, xcss;
        QString title;
        bool summary;
        float font;
    };
    // Title 5..25; the limit 5 before the expand label at 200; room for
    // the summary: (200 - 5 - 5) - (25 + 5) - 2 = 158 points.
    for (const Row& r : {Row{"plain", false, false, QStringLiteral("分时成交量"), false, 12},
                         Row{"bare volume", false, true, QStringLiteral("现量"), false, 12},
                         Row{"summary", true, false, QStringLiteral("成交量"), true, 11}}) {
        SCOPED_TRACE(r.name);
        Captions f([&](CustomSetting& c) {
            c.setBtirbflag(r.tirb);
            c.setM_bxcssxsflag(r.xcss);
        });
        ZstLabel* hp = f.layout.labels().m_hplabel;
        hp->text = QStringLiteral("展开");
        hp->frame = {200, 100, 30, 15};
        // The label needs full alpha to count; it is what cuts the room down to the 158 points
        // worked out above.
        hp->setAlpha(1);
        f.model().currInfo->volume = 123456;
        f.model().currInfo->fjj = 10.25f;
        // A title that fits none of the rows, so a match shows that the call wrote it.
        f.layout.labels().title(1)->text = QStringLiteral("ab");
        f.model().m_nmidzbindex = f.model().m_nvolzbindex;
        f.nameVolumeLine();
        // The current volume comes from the last minute, 500, while the day's volume comes from
        // the quote: 123456 is shown as 12.3 in units of ten thousand. The second value of each
        // entry must not turn up as a caption of its own.
        f.model().m_ZbDataMid = Captions::units({{300, 1}, {500, 2}});
        f.layout.ShowMidZbInfo(-1);
        EXPECT_EQ(f.layout.labels().title(1)->text, r.title);
        const QString vol = f.model().formatVol(500);
        const QString expected = r.summary ? QStringLiteral("量:12.3万  现手:%1  均价:10.25").arg(vol)
                                 : r.xcss  ? vol
                                           : QLatin1Char(' ') + vol;
        ZstLabel& first = f.cap(1, 1);
        EXPECT_EQ(first.text, expected);
        // The list without its first element covers captions 2 and 3. Every setting ends with a
        // single caption in this pane.
        EXPECT_EQ(f.texts(1, 3).mid(1), (QStringList{"", ""}));
        if (r.xcss) {
            // With the bare volume the caption follows the title's measured text, not its 20 wide
            // frame: two characters give 5 + 2 + 5 = 12, where the other panes' lines start at 30.
            EXPECT_NEAR(first.frame.x, 5 + f.layout.labels().title(1)->text.size() + 5, 1e-3);
        }
        if (r.tirb || r.xcss) {
            // Both special texts use the volume colour of the quote panel instead of the formula
            // line's colour.
            EXPECT_EQ(first.textColor, f.colours.GGKPanKou_VolumeColor());
        }
        if (r.summary) {
            EXPECT_EQ(first.fontSize, r.font);
        }
    }
}

// At 20 points a character 158 points hold seven characters, fewer than the summary's fixed words
// alone need, so no size can fit. The size still ends at 8, and the right limit then empties the
// text.
TEST(ZstCaptionRows, VolumeSummaryShrinksToFit) {
    struct Row {
        double charWidth;
        float font;
        bool shown;
    };
    // The measurer gives every size the same width, so the first size that
    // fits is 11; nothing fits at 8, which is taken unmeasured and cut off.
    // The room: (200 - 5 - 5) - (25 + 5) - 2 = 158 points.
    for (const Row r : {Row{1, 11, true}, Row{20, 8, false}}) {
        SCOPED_TRACE(r.charWidth);
        Captions f([](CustomSetting& c) { c.setBtirbflag(true); });
        f.measurer = kiv::charts::ZstFixedMeasurer(r.charWidth, 14);
        ZstLabel* hp = f.layout.labels().m_hplabel;
        hp->text = QStringLiteral("展开");
        hp->frame = {200, 100, 30, 15};
        hp->setAlpha(1);
        f.model().m_nmidzbindex = f.model().m_nvolzbindex;
        f.nameVolumeLine();
        f.model().m_ZbDataMid = Captions::units({{300}});
        f.layout.ShowMidZbInfo(-1);
        EXPECT_EQ(f.cap(1, 1).fontSize, r.font);
        EXPECT_EQ(f.cap(1, 1).text.isEmpty(), !r.shown);
    }
}

// On a past day the caption is cleared for either formula. The title is rewritten only when the
// pane shows the volume formula; another formula's title is left as it was.
TEST(ZstCaptionRows, VolumePaneInHistoryShowsOnlyItsTitle) {
    for (bool vol : {true, false}) {
        SCOPED_TRACE(vol);
        Captions f;
        f.model().m_bhisflag = true;
        f.layout.labels().title(1)->text = QStringLiteral("old");
        f.model().m_nmidzbindex = vol ? f.model().m_nvolzbindex : f.formula("KD", {"K", "D"});
        f.model().m_ZbDataMid = Captions::units({{300, 1}});
        f.cap(1, 1).text = QStringLiteral("stale");
        f.layout.ShowMidZbInfo(-1);
        EXPECT_EQ(f.layout.labels().title(1)->text, vol ? QStringLiteral("分时成交量") : QStringLiteral("old"));
        EXPECT_EQ(f.cap(1, 1).text, QString());
    }
}

// A past day and the panel edition return before anything is written. Otherwise the caption is
// rewritten even without data: to the quote's average price with the bare volume setting, to
// nothing without it. Three decimals need all three conditions, the setting, the fund class and a
// quote of three decimals; the last three rows each lack one.
TEST(ZstCaptionRows, PricePaneCases) {
    struct Row {
        const char* name;
        bool history, tirb, xcss, jjzq3;
        const char* gglb;
        int decimals;
        bool withEntry;
        QString first;  // "keep": untouched
    };
    for (const Row& r : {Row{"history leaves it alone", true, false, false, false, "AGG", 2, true, "keep"},
                         Row{"panel edition leaves it alone", false, true, false, false, "AGG", 2, true, "keep"},
                         Row{"average price without data", false, false, true, false, "AGG", 2, false, "10.25"},
                         Row{"nothing without data", false, false, false, false, "AGG", 2, false, ""},
                         Row{"fund in three decimals", false, false, false, true, "FUND", 3, true, " 1.500"},
                         Row{"stock keeps two", false, false, false, true, "AGG", 3, true, " 1.50"},
                         Row{"setting off keeps two", false, false, false, false, "FUND", 3, true, " 1.50"},
                         Row{"two-decimal fund keeps two", false, false, false, true, "FUND", 2, true, " 1.50"}}) {
        SCOPED_TRACE(r.name);
        Captions f([&](CustomSetting& c) {
            c.setBtirbflag(r.tirb);
            c.setM_bxcssxsflag(r.xcss);
            c.setM_bjjzq_maxsflag_3(r.jjzq3);
        });
        f.model().m_bhisflag = r.history;
        f.model().m_gglb = QString::fromLatin1(r.gglb);
        f.model().currInfo->xsflag = r.decimals;
        f.model().currInfo->fjj = 10.25f;
        // MA leaves line names out, so the expected texts begin with the blank and "MA5" does not
        // appear. The lookup is dereferenced at once, so the engine must have this formula.
        f.model().m_ntopzbindex = *f.base.engine.FindFormula(QStringLiteral("MA"));
        std::strcpy(f.base.engine.GetFormula(f.model().m_ntopzbindex)->aLine[0].acLineName, "MA5");
        if (r.withEntry) f.model().m_ZbDataTop = Captions::units({{1.5f}});
        // A marker separates "not touched" from "cleared", which an empty label could not show.
        f.cap(0, 1).text = QStringLiteral("keep");
        f.layout.ShowTopZbInfo(-1);
        EXPECT_EQ(f.cap(0, 1).text, r.first);
        if (r.xcss && !r.withEntry) {
            EXPECT_EQ(f.cap(0, 1).textColor, f.colours.GGKPanKou_VolumeColor());
        }
    }
}

// The nearest label that counts sets the limit, 5 points before its x. The overlay name needs a
// text as well as its alpha: in the second row it is opaque but empty, so the limit moves on to
// the overlay label at 200. With that one transparent, the auction label at 300 takes over.
TEST(ZstCaptionRows, PricePaneStopsBeforeTheOverlayName) {
    struct Row {
        const char* name;
        QString overlayName;
        float layAlpha;
        double limit;
    };
    // The overlay name at 100, the overlay label at 200, the auction label at 300.
    for (const Row& r : {Row{"overlay name with a text", "沪深300", 1, 95}, Row{"empty overlay name", "", 1, 195},
                         Row{"only the auction label", "", 0, 295}}) {
        SCOPED_TRACE(r.name);
        Captions f;
        kiv::charts::ZstLabels& l = f.layout.labels();
        f.measurer = kiv::charts::ZstFixedMeasurer(2, 14);
        l.m_zsnameLabel->text = r.overlayName;
        l.m_zsnameLabel->frame = {100, 100, 40, 15};
        l.m_zsnameLabel->setAlpha(1);
        l.m_laylabel->frame = {200, 100, 40, 15};
        l.m_laylabel->setAlpha(r.layAlpha);
        l.m_jhjjlabel->frame = {300, 100, 40, 15};
        l.m_jhjjlabel->setAlpha(1);
        // Sixteen lines make the row long enough to pass the farthest limit of 295, and sixteen is
        // also as far as expectLineStopsAt walks.
        const std::vector<const char*> names(16, "X");
        f.model().m_ntopzbindex = f.formula("MANY", names);
        f.model().m_ZbDataTop = Captions::units({std::vector<float>(16, 1234.5f)});
        f.layout.ShowTopZbInfo(-1);
        f.expectLineStopsAt(0, r.limit);
    }
}

}  // namespace
