/*
 * Checks how FxtInput changes the indicator shown in a chart pane, using a stub formula engine
 * that only maps names to indexes. Where names must be resolved, a test gives the model its
 * engine, gives the input its ZbxxInfo catalogue if a list or default is read, and then makes the
 * input call. That call writes pane indexes in the model, may store names back in the catalogue,
 * and may ask the fixture's host for a display or a picker. The results are read from those three
 * places.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "InputFixture.h"
#include "quote/core/ZbxxInfo.h"
#include "support/ui/TempHome.h"

using namespace kivtest;

namespace {

// Formulas by index from a list of names; "SAR" is drawn over the candles.
class ListEngine : public FxtCalcEngine {
public:
    explicit ListEngine(QStringList names) : names_(std::move(names)) {}
    // An index outside the list has no traits, which is how 42 counts as a formula without a
    // record further down. mainMode is 1 for SAR and 0 for the rest, MA and BOLL included.
    std::optional<FxtFormulaTraits> traits(int index) const override {
        if (index < 0 || index >= names_.size()) return std::nullopt;
        FxtFormulaTraits t;
        t.name = names_[index].toStdString();
        t.mainMode = names_[index] == QLatin1String("SAR") ? 1 : 0;
        return t;
    }
    std::optional<int> find(const QString& name) const override {
        const qsizetype i = names_.indexOf(name);
        return i < 0 || name.isEmpty() ? std::nullopt : std::optional<int>(static_cast<int>(i));
    }
    std::unique_ptr<FxtCalcRun> calculate(int, const FxtCalcInput&) override { return nullptr; }
    std::string drawText(int) const override { return {}; }

private:
    QStringList names_;
};

// The order fixes the indexes that the tests write as plain numbers: VOL 0, MACD 1, KDJ 2, RSI 3,
// MA 4, BOLL 5, SAR 6, WR 7. Moving an entry changes what those numbers mean.
const QStringList kAll{"VOL", "MACD", "KDJ", "RSI", "MA", "BOLL", "SAR", "WR"};

}  // namespace

// SAR, index 6, is taken by pane 0, but in pane 2 the result is 1, or 0 with m_btwomode set. KDJ
// is the reverse: pane 3 gets its index 2, while pane 0 ends at 4. An unknown or empty name also
// leaves the pane with a valid index, not -1.
TEST(KlineInputIndicator, PlacementKeepsMainAndSubPanesApart) {
    ListEngine engine(kAll);
    const struct {
        const char* name;
        int pane;
        bool twomode;
        int want;
    } cases[] = {
        {"SAR", 0, false, 6}, {"SAR", 2, false, 1},    {"SAR", 2, true, 0}, {"KDJ", 0, false, 4},
        {"KDJ", 3, false, 2}, {"NOSUCH", 5, false, 5}, {"", 1, false, 0},   {"RSI", 1, false, 3},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.name << " in " << k.pane);
        InputChart c;
        c.model().setCalcEngine(&engine);
        c.model().m_btwomode = k.twomode;
        c.model().SetInitZb(QString::fromLatin1(k.name), k.pane);
        EXPECT_EQ(c.input.paneIndex(k.pane), k.want);
    }
    InputChart c;
    c.model().setCalcEngine(&engine);
    c.input.SetInitZb2(6, 0);
    EXPECT_EQ(c.model().m_ntopzbindex, 6);
    c.input.SetInitZb2(-1, 4);
    EXPECT_EQ(c.model().m_nf4zbindex, 3);
}

// The next item is searched from the current one and wraps at the end. In the skipping case RSI
// has no formula, so KDJ moves past it and round to MACD, index 1.
TEST(KlineInputIndicator, CyclingThroughTheCommonList) {
    const struct {
        const char* what;
        QStringList formulas;
        const char* list;
        const char* current;
        const char* want;  // nullptr: unchanged
    } cases[] = {
        {"wraps", kAll, "MACD,KDJ,RSI", "RSI", "MACD"},
        {"next", kAll, "MACD,KDJ,RSI", "KDJ", "RSI"},
        {"skips a name without a formula", {"VOL", "MACD", "KDJ", "MA"}, "MACD,KDJ,RSI", "KDJ", "MACD"},
        {"a single item", kAll, "KDJ", "KDJ", nullptr},
        {"not in the list", kAll, "MACD,KDJ,RSI", "WR", nullptr},
        {"empty list", kAll, "", "KDJ", nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ListEngine engine(k.formulas);
        ZbxxInfo zbxx;
        zbxx.zbtypeDicts[QStringLiteral("FXTFTCYZB")] = QString::fromLatin1(k.list);
        InputChart c;
        c.model().setCalcEngine(&engine);
        c.input.setCatalogue(&zbxx);
        const int current = *engine.find(QString::fromLatin1(k.current));
        c.model().m_nf3zbindex = current;
        // Seeded with the current index, so that -1 afterwards proves a switch took place and an
        // unchanged value proves that none did.
        c.model().m_nlastf3index = current;
        c.input.OnSwitchNextCyzb(3, current);
        const int want = k.want ? *engine.find(QString::fromLatin1(k.want)) : current;
        EXPECT_EQ(c.model().m_nf3zbindex, want);
        EXPECT_EQ(c.model().m_nlastf3index, k.want ? -1 : current);
        EXPECT_EQ(c.host.laterDisplays, k.want ? 1 : 0);
    }
}

TEST(KlineInputIndicator, ChangeStoresTheClassDefaultWhereTheLayoutSaysSo) {
    ListEngine engine(kAll);
    for (const bool vertical : {false, true}) {
        ZbxxInfo zbxx;
        InputChart c;
        c.model().setCalcEngine(&engine);
        c.model().m_strbreedlb = QStringLiteral("BREED_SZSH");
        c.model().m_bkivvertmode = vertical;
        c.input.setCatalogue(&zbxx);
        // OnChangeZb(5) names no pane; this selection is what sends the index to m_nf4zbindex.
        c.chart.layout.m_nvertzbselindex = 4;
        c.input.OnChangeZb(5);
        EXPECT_EQ(c.model().m_nf4zbindex, 5);
        EXPECT_EQ(zbxx.GetFxtFt4Zb_Def(QStringLiteral("BREED_SZSH")).value_or(QString()),
                  vertical ? QStringLiteral("BOLL") : QString());
        // An index without a record is refused: the pane keeps BOLL.
        c.input.OnChangeZb(42);
        EXPECT_EQ(c.model().m_nf4zbindex, 5);
        EXPECT_EQ(c.host.laterDisplays, 1);
    }
}

TEST(KlineInputIndicator, PickerRequestsByLayout) {
    const struct {
        bool heri, vertical, tirb;
        void (FxtInput::*action)();
        const char* want;  // nullptr: no request
    } cases[] = {
        {true, false, false, &FxtInput::OnSelMainZb, "OnSelZbFromFxt2 6"},
        {true, false, true, &FxtInput::OnSelMainZb, nullptr},
        {false, true, false, &FxtInput::OnSelVolZb, "OnSelZbFromFxt 0"},
        {true, false, false, &FxtInput::OnSelVolZb, "OnSelZbFromFxt 1"},
        {false, false, false, &FxtInput::OnSelZb, nullptr},
        {false, true, false, &FxtInput::OnSelZbf5, "OnSelZbFromFxt 4"},
        {true, false, false, &FxtInput::OnSelZbf5, nullptr},
    };
    for (const auto& k : cases) {
        InputChart c;
        FxtModel& m = c.model();
        // Four different values, so the number in the request shows which field was read:
        // OnSelVolZb sends m_nmidzbindex, 0, in vertical mode and m_nbotzbindex, 1, in landscape.
        m.m_ntopzbindex = 6;
        m.m_nmidzbindex = 0;
        m.m_nbotzbindex = 1;
        m.m_nf5zbindex = 4;
        m.m_bheriflag = k.heri;
        m.m_bkivvertmode = k.vertical;
        c.custom.setBtirbflag(k.tirb);
        // Set beforehand to prove that the action clears it even when it sends no request.
        m.m_btouching = true;
        (c.input.*k.action)();
        EXPECT_FALSE(m.m_btouching);
        EXPECT_EQ(c.host.calls, k.want ? QStringList{QString::fromLatin1(k.want)} : QStringList{});
    }
}

TEST(KlineInputIndicator, DefaultsAreReadAgainForTheShownPanes) {
    TempHome home;
    ListEngine engine(kAll);
    ZbxxInfo zbxx;
    const QString breed = QStringLiteral("BREED_SZSH");
    zbxx.SetFxtFtCyZb(QStringLiteral("MACD,KDJ,RSI"), breed);
    for (const char* key :
         {"FXTZB1_BREED_SZSH", "FXTZB2_BREED_SZSH", "FXTZB3_BREED_SZSH", "FXTZB4_BREED_SZSH", "FXTZB5_BREED_SZSH"})
        zbxx.SetCyZb(QStringLiteral("WR"), QString::fromLatin1(key));
    zbxx.SetFxtZtZb_Def(QStringLiteral("SAR"), breed);
    InputChart c;
    c.custom.setBtirbflag(true);
    FxtModel& m = c.model();
    m.setCalcEngine(&engine);
    m.m_strbreedlb = breed;
    m.m_nftnum = 3;
    c.input.setCatalogue(&zbxx);
    // This list has WR at place 0, and place 0 of the common list set above is MACD, index 1 in
    // kAll.
    c.input.m_curcyzbstr = QStringLiteral("WR,KDJ");
    // Pane 5 is not shown, yet its last index must still be reset from 9 to -1.
    m.m_nlastf5index = 9;
    c.input.DoAfterChangeZbParam();
    // Panes 1, 2 and 3 take the common list's item at WR's place; 4 and 5
    // are not shown and keep theirs; the main pane keeps its own.
    for (const char* key : {"FXTZB1_BREED_SZSH", "FXTZB2_BREED_SZSH", "FXTZB3_BREED_SZSH"})
        EXPECT_EQ(zbxx.zbtypeDicts.value(QString::fromLatin1(key)).toString(), QStringLiteral("MACD")) << key;
    for (const char* key : {"FXTZB4_BREED_SZSH", "FXTZB5_BREED_SZSH"})
        EXPECT_EQ(zbxx.zbtypeDicts.value(QString::fromLatin1(key)).toString(), QStringLiteral("WR")) << key;
    EXPECT_EQ(m.m_nmidzbindex, 1);
    EXPECT_EQ(m.m_nbotzbindex, 1);
    EXPECT_EQ(m.m_nf3zbindex, 1);
    EXPECT_EQ(m.m_ntopzbindex, 6);
    EXPECT_EQ(m.m_nlastf5index, -1);
    EXPECT_EQ(c.host.laterDisplays, 1);
    // The catalogue went to its file.
    std::ifstream file(home.caches() + "/zbtype.dict");
    const std::string written((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(written.find("MACD"), std::string::npos);
}

TEST(KlineInputIndicator, IndicatorLabelKeepsThePeriodBarWithoutAnIndicatorBar) {
    InputChart c;
    c.input.OnZbClick();
    EXPECT_EQ(c.input.m_nzqzbindex, 0);
}
