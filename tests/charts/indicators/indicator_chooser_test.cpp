// The indicator chooser over a store of fourteen formulas: its segments and
// sections for each pane kind, the rows, the common list's edits written to
// the catalogue, the deletion guard, the click dispatch of a row, and the
// windows it opens.
#include <gtest/gtest.h>

#include <filesystem>

#include <QScrollArea>
#include <QTest>

#include "ZbFakes.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/EKivZbEditViewController.h"
#include "charts/indicators/KivSelFxtZbViewCell.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::charts;
using namespace zbtest;

namespace {

// Gives the temporary home a skin folder with the chooser's five icons, then makes that skin the
// current one. home() is joined to "skin/..." without a separator, so its value has to end in a
// slash.
void shipChooserImages(const kivtest::TempHome& home) {
    const std::filesystem::path from = KIV_SOURCE_DIR "/home/skin/white/KivCore";
    const std::filesystem::path to = home.home() + "skin/white/KivCore";
    std::filesystem::create_directories(to);
    // copy_file throws when a source image is missing, so an incomplete source tree fails here and
    // not later in a layout check. overwrite_existing lets the copy run again over a folder that
    // already has the images.
    for (const char* name : {"zbparaset", "zbedit", "zbadd", "zbsub", "zbdel"})
        std::filesystem::copy_file(from / (std::string(name) + ".png"), to / (std::string(name) + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    // The list has a single entry, so scheme 0 selects white, the same name as the folder filled
    // above.
    KivUtil::SetSkinCfg({KivColorCfg{QStringLiteral("white"), QStringLiteral("white"), {}, 0}});
    KivUtil::SetSkinScheme(0);
}

// Builds a chooser over a temporary home, a fake store and a recording host, and offers two views
// of its table: sections() for comparing contents and find() for locating a formula to click.
struct ChooserFixture {
    // Everything the chooser may read is put in place first: images, the ini file, the formulas,
    // the dictionaries and the skin folder. The chooser is built last, so a setting added below
    // that line would not be there during its construction.
    explicit ChooserFixture(bool userFormulas, bool mainPane = false) {
        shipChooserImages(core.home);
        // This key switches the user formulas on. With it the chooser has 17 sections and an edit
        // segment; without it, 16 sections and no edit segment.
        if (userFormulas) core.home.write("syscfg/qscfg.ini", "[HQ]\r\nGGFXYHZB=1\r\n");
        fillChooserStore(store);
        // The first three entries are common lists: K-line main pane, K-line sub pane and
        // time-share sub pane. GONE is not in the store, so it shows how an unknown name is
        // treated. The _BREED_ entries name default formulas of panes, which the deletion test
        // relies on.
        core.zbxx.zbtypeDicts = {{QStringLiteral("FXTZTCYZB"), QStringLiteral("MA,BOLL")},
                                 {QStringLiteral("FXTFTCYZB"), QStringLiteral("MACD,GONE,KDJ")},
                                 {QStringLiteral("ZSTFTCYZB"), QStringLiteral("VOL")},
                                 {QStringLiteral("FXTZB2_BREED_HK"), QStringLiteral("MYOSC")},
                                 {QStringLiteral("ZSTZBZT_BREED_QQ"), QStringLiteral("MYMA")},
                                 {QStringLiteral("FXTZB0_BREED_HK"), QStringLiteral("MYMA")}};
        core.custom.setSkin_foldername(QStringLiteral("white"));
        chooser = std::make_unique<EKivSelFxtZb>(QRect(0, 0, 620, 500), 1, &core, &host, mainPane,
                                                 QStringLiteral("BREED_SZSH"), nullptr, &store);
    }
    // The sections with rows, each as its title and its formula names.
    std::vector<std::pair<QString, QStringList>> sections() const {
        // Rows are folded back into sections: a titled header opens an entry and the data rows
        // after it append to that entry, so a group spread over several rows still gives one list.
        // Headers without a title belong to empty sections and are skipped. out.back() needs a
        // titled header before the first data row.
        std::vector<std::pair<QString, QStringList>> out;
        const SelFxtZbModel& m = chooser->model();
        for (int r = 0; r < m.numberOfRows(); ++r) {
            const ChooserRow& row = m.row(r);
            if (row.header) {
                if (!row.title.isEmpty()) out.push_back({row.title, {}});
                continue;
            }
            for (const ChooserSlot& s : row.cells) out.back().second << s.name;
        }
        return out;
    }
    // The first data row holding a formula, with that formula's slot.
    std::pair<int, int> find(const QString& name) const {
        // A linear scan that stops at the first match. The result is {-1, -1} when the formula
        // isn't in the table, which tests also use to prove that a formula is gone.
        const SelFxtZbModel& m = chooser->model();
        for (int r = 0; r < m.numberOfRows(); ++r)
            for (std::size_t i = 0; i < m.row(r).cells.size(); ++i)
                if (m.row(r).cells[i].name == name) return {r, static_cast<int>(i)};
        return {-1, -1};
    }
    // A click on a formula's name in the table.
    void clickName(const QString& name) {
        // ASSERT_GE returns from this helper alone; the calling test goes on, with the failure
        // recorded and no click made.
        const auto [row, slot] = find(name);
        ASSERT_GE(row, 0) << name.toStdString();
        KivSelFxtZbViewCell* cell = chooser->viewForRow(row);
        // The cell's frames are relative to the row, and singleClick takes the point in the same
        // terms, so no row offset is added here.
        chooser->singleClick(row, cell->frames.name[static_cast<std::size_t>(slot)].center());
    }

    // Members are destroyed in reverse order, so the chooser goes first, while the core, store and
    // host it was given pointers to still exist. Keep it declared last.
    Core core;
    FakeStore store;
    Host host;
    std::unique_ptr<EKivSelFxtZb> chooser;
};

using Sections = std::vector<std::pair<QString, QStringList>>;

}  // namespace

// Runs a table of cases, each on a fresh fixture, and compares the titled sections with their
// formulas in order. Formulas in the common list are left out of their own group: with VOL in the
// time-share list, 成交量型 disappears, while MACD and KDJ return to 趋势型 and 超买超卖型.
TEST(IndicatorChooser, SectionsBySwitchSegmentAndPane) {
    struct Case {
        const char* note;
        bool userFormulas;
        // The meaning of a segment number depends on the switch: with user formulas on, 1 is edit
        // and 2 the common list; with them off, 1 is already the common list.
        int segment;
        bool mainPane, timeShare;
        Sections expected;
    };
    const QString common = QStringLiteral("常用指标"), user = QStringLiteral("用户指标");
    const Case cases[] = {
        {"K-line main pane: main-chart formulas only",
         false,
         0,
         true,
         false,
         {{common, {"MA", "BOLL"}}, {"均线型", {"EXPMA"}}, {"停损型", {"SAR"}}}},
        {"K-line sub pane: the list's missing name is left out; groups three to a row",
         false,
         0,
         false,
         false,
         {{common, {"MACD", "KDJ"}},
          {"超买超卖型", {"RSI", "WR", "CCI"}},
          {"趋势型", {"DMI"}},
          {"能量型", {"OBV"}},
          {"成交量型", {"VOL"}}}},
        {"user formulas on: their section second",
         true,
         0,
         false,
         false,
         {{common, {"MACD", "KDJ"}},
          {user, {"MYOSC"}},
          {"超买超卖型", {"RSI", "WR", "CCI"}},
          {"趋势型", {"DMI"}},
          {"能量型", {"OBV"}},
          {"成交量型", {"VOL"}}}},
        {"edit segment: the user formulas once", true, 1, false, false, {{user, {"MYOSC"}}}},
        {"edit segment of a main pane", true, 1, true, false, {{user, {"MYMA"}}}},
        {"time-share sub pane, common-list segment",
         true,
         2,
         false,
         true,
         {{common, {"VOL"}},
          {user, {"MYOSC"}},
          {"超买超卖型", {"KDJ", "RSI", "WR", "CCI"}},
          {"趋势型", {"MACD", "DMI"}},
          {"能量型", {"OBV"}}}},
        {"time-share main pane reads the main list",
         false,
         1,
         true,
         true,
         {{common, {"MA", "BOLL"}}, {"均线型", {"EXPMA"}}, {"停损型", {"SAR"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ChooserFixture f(c.userFormulas);
        // Reset comes before the click because it puts the segment back to 0; in the other order
        // the chosen segment would be lost.
        f.chooser->Reset(c.mainPane, c.timeShare);
        f.chooser->OnClick(1, c.segment);
        // The count includes empty sections, so it stays 17 in the edit segment, where just one
        // section has rows.
        EXPECT_EQ(f.chooser->model().GetSectionNum(), c.userFormulas ? 17 : 16);
        EXPECT_EQ(f.sections(), c.expected);
    }
}

TEST(IndicatorChooser, RowsHeadersAndHeights) {
    ChooserFixture f(false);
    const SelFxtZbModel& m = f.chooser->model();
    // Section 0: header, one row (MACD, KDJ); section 1 (大势型): empty.
    ASSERT_TRUE(m.row(0).header);
    EXPECT_EQ(m.row(0).hint, QStringLiteral("点击副图循环切换"));
    ASSERT_EQ(m.row(1).cells.size(), 2u);
    // A slot's index is the formula's position in the store, not in the table: MACD is 2 and KDJ
    // 3. Choices, edits and deletions pass this number on.
    EXPECT_EQ(m.row(1).cells[0].index, 2);
    EXPECT_EQ(m.row(1).cells[1].index, 3);
    // Empty sections give -1 and are skipped in the numbering, so section 2 becomes 1 because
    // section 1 has no formulas.
    EXPECT_EQ(m.GetSectionIndex(0), 0);
    EXPECT_EQ(m.GetSectionIndex(1), -1);
    EXPECT_EQ(m.GetSectionIndex(2), 1);
    EXPECT_EQ(m.GetSectionFromRow(1), 0);
    EXPECT_EQ(m.GetSectionTitle(1), QString()) << "a section without formulas has no title";
    // Heights: a data row GGBAR_Height - 2, a header SCLABEL_Height, or
    // 0.001 when its section is empty.
    const double bar = f.core.sizes.GGBAR_Height(), head = f.core.sizes.SCLABEL_Height();
    EXPECT_DOUBLE_EQ(f.chooser->heightOfRow(0), head);
    EXPECT_DOUBLE_EQ(f.chooser->heightOfRow(1), bar - 2);
    EXPECT_DOUBLE_EQ(f.chooser->heightOfRow(2), 0.001);
    // The five data rows are one each for the common list, 超买超卖型, 趋势型, 能量型 and 成交量型. An empty
    // section still has its header row, flattened to 0.001.
    EXPECT_EQ(m.numberOfRows(), 16 + 5) << "sixteen headers, five data rows";
    // A main pane's common section carries no hint.
    ChooserFixture main(false, true);
    EXPECT_EQ(main.chooser->model().row(0).hint, QString());
    // Types are one less than sections: -1 is the common list in section 0 and 15 the user
    // formulas in section 16. The first value past the range gives nullopt.
    EXPECT_EQ(SelFxtZbModel::GetZbType(-1), QStringLiteral("常用指标"));
    EXPECT_EQ(SelFxtZbModel::GetZbType(15), QStringLiteral("用户指标"));
    EXPECT_EQ(SelFxtZbModel::GetZbType(16), std::nullopt);
}

TEST(IndicatorChooser, SegmentsAndTheStrip) {
    ChooserFixture off(false);
    EXPECT_EQ(off.chooser->m_zbseg()->GetSegNum(), 2);
    // With the switch off the strip for new formulas is not created at all, so code that touches
    // it has to allow for null.
    EXPECT_EQ(off.chooser->m_newzbview(), nullptr);
    EXPECT_EQ(off.chooser->model().segmentTitles(), (QStringList{"指标选项", "选指入常"}));
    off.chooser->OnClick(1, 1);
    EXPECT_EQ(off.chooser->model().rowMode(), SelFxtZbModel::kCommon);

    ChooserFixture on(true);
    ASSERT_TRUE(on.chooser->m_newzbview());
    EXPECT_EQ(on.chooser->m_newzbview()->label14()->text(), QStringLiteral("+ 新建指标"));
    EXPECT_EQ(kiv::platform::alphaValue(on.chooser->m_newzbview()), 0);
    // The store counts its reads, which tells a real reload from a click that was ignored.
    const int reads = on.store.reads;
    on.chooser->OnClick(1, 0);
    EXPECT_EQ(on.store.reads, reads) << "the segment on show: nothing";
    on.chooser->OnClick(1, 1);
    EXPECT_GT(on.store.reads, reads) << "another segment reloads";
    // The strip is present in all three segments and is shown or hidden by its alpha: 1 in the
    // edit segment, 0 in the other two.
    EXPECT_EQ(kiv::platform::alphaValue(on.chooser->m_newzbview()), 1);
    on.chooser->OnClick(1, 2);
    EXPECT_EQ(kiv::platform::alphaValue(on.chooser->m_newzbview()), 0);
}

// Follows one formula, RSI, into the common list and out again, checking the catalogue's text and
// the table after each step.
TEST(IndicatorChooser, CommonListEditsAreWrittenAtOnce) {
    ChooserFixture f(false);
    f.chooser->OnClick(1, 1);  // into the common list
    f.clickName(QStringLiteral("RSI"));
    // GONE stays in the stored text although the table can't show it. An edit changes just the
    // clicked name and does not rewrite the list from the visible rows.
    EXPECT_EQ(f.core.zbxx.GetFxtFtCyZb(QString()), QStringLiteral("MACD,GONE,KDJ,RSI"));
    Sections s = f.sections();
    EXPECT_EQ(s[0].second, (QStringList{"MACD", "KDJ", "RSI"})) << "listed last in the common section";
    EXPECT_EQ(s[1].second, (QStringList{"WR", "CCI"})) << "no longer in its group";
    // Saved: a catalogue read from the files sees the list.
    ZbxxInfo again;
    // A separate catalogue object holds none of the edits in memory, so equal text means the list
    // came from the files. One formula is enough to load it, as just the list is compared.
    ASSERT_TRUE(again.loadZbxxFromList(1, [&](int) { return f.store.GetFormula(0); }));
    EXPECT_EQ(again.GetFxtFtCyZb(QString()), QStringLiteral("MACD,GONE,KDJ,RSI"));
    // Back out of the list: into its group again, in the store's order.
    f.clickName(QStringLiteral("RSI"));
    EXPECT_EQ(f.core.zbxx.GetFxtFtCyZb(QString()), QStringLiteral("MACD,GONE,KDJ"));
    s = f.sections();
    EXPECT_EQ(s[1].second, (QStringList{"RSI", "WR", "CCI"}));
    // Outside the common-list segment a list edit does nothing.
    f.chooser->OnClick(1, 0);
    // The chooser is in the choose segment here, so the list must stay as it is even though the
    // request itself is an add.
    f.chooser->OnClickFxtZb(10, SelFxtZbModel::kAdd);
    EXPECT_EQ(f.core.zbxx.GetFxtFtCyZb(QString()), QStringLiteral("MACD,GONE,KDJ"));
    f.chooser->OnClick(1, 1);
    f.chooser->OnClickFxtZb(99, SelFxtZbModel::kAdd);
    EXPECT_EQ(f.core.zbxx.GetFxtFtCyZb(QString()), QStringLiteral("MACD,GONE,KDJ")) << "no such formula";
}

TEST(IndicatorChooser, ResetKeepsTheListOfTheSamePaneKind) {
    ChooserFixture f(false);
    // OBV alone matches none of the dictionary lists, so a list read again from the catalogue
    // would be noticed.
    f.chooser->model().m_cyzbarr = QStringList{"OBV"};  // edited in memory
    f.chooser->OnClick(1, 1);
    f.chooser->Reset(false, false);
    EXPECT_EQ(f.chooser->model().m_nsegindex(), 0);
    EXPECT_EQ(f.chooser->m_zbseg()->ncurindex(), 0);
    EXPECT_EQ(f.chooser->model().m_cyzbarr, QStringList{"OBV"});
    // Changing from sub pane to main pane drops the list in memory and takes the main pane's own,
    // MA and BOLL.
    f.chooser->Reset(true, false);
    EXPECT_EQ(f.chooser->model().m_cyzbarr, (QStringList{"MA", "BOLL"}));
}

TEST(IndicatorChooser, DeletionGuard) {
    kiv::platform::RecordingAlertPresenter alerts;
    // The presenter is installed globally and points at a local object, so it is taken out again
    // at the end of the test, before that object goes.
    kiv::platform::AlertPresenter::install(&alerts);
    ChooserFixture f(true);
    // The store starts with indexes 0 to 13, so MYX becomes 14. Type 15 makes it a user formula,
    // and no pane default names it, so its deletion is allowed. Reload makes the chooser see it.
    f.store.add("MYX", 15, kSub);
    f.chooser->Reload();
    // The K-line sub pane 2 default of the Hong Kong shares.
    f.chooser->OnDelYhzb(13);
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(alerts.records()[0].request.messageText,
              QStringLiteral("MYOSC已经设定为港股个股分析图副图2缺省指标了,不能删除"));
    // A default of two breeds: the first breed in order (期权 before 港股个股).
    f.chooser->OnDelYhzb(12);
    EXPECT_EQ(alerts.records()[1].request.messageText,
              QStringLiteral("MYMA已经设定为期权分时图主图缺省指标了,不能删除"));
    EXPECT_EQ(f.chooser->pendingDeletion(), -1);
    EXPECT_TRUE(f.store.deleted.isEmpty());
    // Allowed: asked, and deleted on "确定".
    alerts.holdResponses(true);
    f.chooser->OnDelYhzb(14);
    ASSERT_EQ(alerts.records().size(), 3u);
    EXPECT_EQ(alerts.records()[2].request.messageText, QStringLiteral("你确定要删除MYX指标吗?"));
    EXPECT_EQ(alerts.records()[2].request.buttons, (QStringList{"确定", "取消"}));
    EXPECT_EQ(f.chooser->pendingDeletion(), 14);
    // Buttons answer in the order they are listed: the first is 确定, the second 取消.
    ASSERT_TRUE(alerts.respond(kiv::platform::kAlertSecondButtonReturn));
    EXPECT_TRUE(f.store.deleted.isEmpty()) << "cancelled";
    f.chooser->OnDelYhzb(14);
    ASSERT_TRUE(alerts.respond(kiv::platform::kAlertFirstButtonReturn));
    EXPECT_EQ(f.store.deleted, QStringList{"MYX"});
    EXPECT_EQ(f.find(QStringLiteral("MYX")).first, -1) << "the table was read again";
    f.chooser->OnDelYhzb(99);
    // Two refusals and two questions make four records; index 99 adds none.
    EXPECT_EQ(alerts.records().size(), 4u) << "no such formula: nothing";
    kiv::platform::AlertPresenter::install(nullptr);
}

TEST(IndicatorChooser, ClickByXForEachRowMode) {
    // A row 620 wide: slots 200 wide, 10 apart (x 0, 210, 420); 14-point
    // icons. Mode 0 names from x + 2 for 167 points; other modes from
    // x + 16 for 167; the left icon x + 2 ... x + 16, the right one
    // x + 184 ... x + 198, the click band the slot's left half.
    const ChooserIcons icons{{14, 14}, {14, 14}, {14, 14}, {14, 14}, {14, 14}};
    // The third slot is empty and carries -1, as in a row with two formulas.
    const std::array<int, 3> indexes{7, 8, -1};
    struct Case {
        const char* note;
        int mode, section;
        double x;
        ChooserRequest request;
        int index;
    };
    using R = ChooserRequest;
    // Traced for the first slot in mode 0: the name covers 2 to 169 and the right icon 184 to 198,
    // so 150 chooses, 190 opens the parameters and 175 hits nothing. In mode 2 the section
    // decides: 0 removes, others add. At 400 the second slot's right icon, 394 to 408, adds
    // formula 8.
    const Case cases[] = {
        {"choose: left icon falls through to the name", 0, 2, 5, R::Choose, 7},
        {"choose: name", 0, 2, 150, R::Choose, 7},
        {"choose: right icon opens the parameters", 0, 2, 190, R::Parameters, 7},
        {"choose: between name and icon", 0, 2, 175, R::None, -1},
        {"choose: between slots", 0, 2, 204, R::None, -1},
        {"choose: second slot", 0, 2, 360, R::Choose, 8},
        {"choose: empty third slot", 0, 2, 500, R::None, -1},
        {"edit: left icon deletes", 1, 1, 5, R::Delete, 7},
        {"edit: click band deletes", 1, 1, 90, R::Delete, 7},
        {"edit: name does nothing", 1, 1, 150, R::None, -1},
        {"edit: edit icon", 1, 1, 190, R::Edit, 7},
        {"edit: an empty slot's deletion carries -1", 1, 1, 430, R::Delete, -1},
        {"common list, section 0: removes", 2, 0, 150, R::Remove, 7},
        {"common list, section 0, right icon", 2, 0, 190, R::Remove, 7},
        {"common list, another section: adds", 2, 3, 5, R::Add, 7},
        {"common list, another section, right icon", 2, 3, 400, R::Add, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const ChooserCellFrames frames = cellFrames(620, 22, c.mode, icons);
        // The height of the point never matters.
        const ChooserHit hit = cellClick(QPointF(c.x, 500), frames, c.mode, c.section, indexes);
        EXPECT_EQ(hit.request, c.request);
        // The index is compared just when something was requested; the -1 in the None cases is
        // filler. The edit case at 430 is different: Delete really arrives with -1, so its
        // receiver has to cope with an index that names no formula.
        if (c.request != R::None) {
            EXPECT_EQ(hit.index, c.index);
        }
    }
    // Without icon images the icons' frames are empty and never hit: the
    // name reaches x + 197, and beyond it nothing answers.
    const ChooserCellFrames bare = cellFrames(620, 22, 0, ChooserIcons{});
    EXPECT_TRUE(bare.right[0].isEmpty());
    EXPECT_EQ(cellClick(QPointF(190, 0), bare, 0, 2, indexes).request, R::Choose);
    EXPECT_EQ(cellClick(QPointF(199, 0), bare, 0, 2, indexes).request, R::None);
    // Height matters only as a test for emptiness: a rectangle of almost no height is never hit,
    // while in the next line y = 99 counts as inside a rectangle 1 high.
    EXPECT_FALSE(IsPtInRect(QPointF(1, 1), QRectF(0, 0, 5, 0.00001)));
    EXPECT_TRUE(IsPtInRect(QPointF(5, 99), QRectF(0, 0, 5, 1))) << "edges count";
}

TEST(IndicatorChooser, ChoiceGoesToTheHost) {
    ChooserFixture f(false);
    f.clickName(QStringLiteral("RSI"));
    // RSI is formula 4 in the store, and the host receives that index.
    EXPECT_EQ(f.host.chosen, std::vector<int>{4});
    // Through the painted table: a click on the name of the first common
    // formula (row 1, MACD).
    f.chooser->resize(620, 500);
    KivSelFxtZbViewCell* cell = f.chooser->viewForRow(1);
    // The frame is relative to its row, while the mouse event needs table coordinates, so the top
    // of row 1 is added.
    const QPointF at = cell->frames.name[0].center() + QPointF(0, f.chooser->rowTop(1));
    QTest::mouseClick(f.chooser->m_table(), Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(f.host.chosen, (std::vector<int>{4, 2}));
    // Headers and the space below the last row take no clicks.
    f.chooser->singleClick(0, QPointF(100, 5));
    EXPECT_EQ(f.chooser->rowAt(f.chooser->m_table()->height() + 5), -1);
    // This index is one past the last row, so singleClick has to check its range before looking up
    // a row.
    f.chooser->singleClick(f.chooser->numberOfRowsInTableView(), QPointF(100, 5));
    EXPECT_EQ(f.host.chosen.size(), 2u);
}

TEST(IndicatorChooser, RowViewsOfTheModes) {
    ChooserFixture f(true);
    // Set before the row view is fetched, since the view takes its selected flags from the pane's
    // formula. Index 3 is KDJ, the second slot of row 1.
    f.chooser->setZbIndex(3);
    KivSelFxtZbViewCell* choose = f.chooser->viewForRow(1);
    EXPECT_FALSE(choose->selected[0]) << "MACD";
    EXPECT_TRUE(choose->selected[1]) << "KDJ is the pane's formula";
    EXPECT_FALSE(choose->leftShown[0]);
    EXPECT_TRUE(choose->rightShown[0] && choose->rightShown[1]);
    EXPECT_FALSE(choose->rightShown[2]) << "an empty slot shows no icon";
    f.chooser->OnClick(1, 1);  // edit
    // The edit segment builds different rows, so the position is looked up again after the switch.
    const auto [row, slot] = f.find(QStringLiteral("MYOSC"));
    KivSelFxtZbViewCell* edit = f.chooser->viewForRow(row);
    EXPECT_TRUE(edit->leftShown[static_cast<std::size_t>(slot)]);
    EXPECT_EQ(edit->m_nsegindex, SelFxtZbModel::kEdit);
}

TEST(IndicatorChooser, HostsShowItInTheSharedWindow) {
    ChooserFixture f(false);
    struct Owner : KivWndDelegate {
        int closed = 0;
        void OnCloseWindowController() override { ++closed; }
    } owner;
    // As the checks below show, 5 is the pane's current formula and the flags select a time-share
    // sub pane.
    f.chooser->ShowForPane(5, false, true, nullptr, &owner);
    KivWindowController2* window = KivWindowController2::sharedInstance(nullptr);
    EXPECT_EQ(window->contentView(), f.chooser.get());
    EXPECT_EQ(window->myWindow()->windowTitle(), QStringLiteral("选择指标"));
    EXPECT_EQ(window->myWindow()->size(), EKivSelFxtZb::kWindowSize);
    EXPECT_EQ(f.chooser->model().m_nzbindex, 5);
    EXPECT_TRUE(f.chooser->model().m_bzstflag);
    EXPECT_EQ(f.sections()[0].second, QStringList{"VOL"}) << "the time-share sub pane's list";

    // The parameters of a formula: the editor in the same window, 400 wide.
    f.chooser->OnClickGsParam(2);
    auto* editor = dynamic_cast<EKivZbEditViewController*>(window->contentView());
    ASSERT_TRUE(editor);
    EXPECT_EQ(window->myWindow()->windowTitle(), QStringLiteral("参数设置"));
    EXPECT_EQ(editor->m_nzbIndex(), 2);
    EXPECT_EQ(editor->m_rect(), QRect((1024 - 400) / 2, 0, 400, 622));
    EXPECT_EQ(owner.closed, 1) << "the chooser took the window over";
    editor->OnSaveParam();
    EXPECT_EQ(f.host.fxtParams, 1) << "the editor tells the chooser's host";
    EXPECT_TRUE(window->contentView() == nullptr);
    // Lets events queued by the closing window run while the fixture still exists.
    QCoreApplication::processEvents();
}

TEST(IndicatorChooser, NewFormulaOpensTheWebEditorAtItsAddress) {
    ChooserFixture f(true, true);
    std::vector<FormulaEditorRequest> requests;
    // The opener is static and this one captures the local requests by reference, so it has to be
    // replaced before the test ends. It records the request and returns a plain widget in place of
    // the web editor.
    EKivSelFxtZb::SetFormulaEditorOpener([&](const FormulaEditorRequest& r) -> QWidget* {
        requests.push_back(r);
        return new QWidget;
    });
    f.chooser->OnClickNewGs();
    ASSERT_EQ(requests.size(), 1u);
    // -1 stands for a new formula; an edit passes the formula's index, as with 12 below. The main
    // flag is 1 because the fixture was built for a main pane.
    EXPECT_EQ(requests[0].gsindex, -1);
    EXPECT_EQ(requests[0].mainzbflag, 1);
    EXPECT_EQ(requests[0].chooser, f.chooser.get());
    const QString page =
        QString::fromStdString(f.core.home.home()) + QStringLiteral("webApp/app/mainhtml/kivgsedit/indexedit.html");
    EXPECT_EQ(requests[0].address, page + QStringLiteral("?color=white"));
    EXPECT_EQ(KivWindowController2::sharedInstance(nullptr)->myWindow()->windowTitle(), QStringLiteral("新建公式"));
    f.chooser->OnEditYhzb(12);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].gsindex, 12);
    // Only a skin folder of the home folder goes into the address, escaped.
    EXPECT_EQ(EKivSelFxtZb::FormulaEditorAddress(QStringLiteral("../white")).toStdString(),
              (page + QStringLiteral("?color=")).toStdString());
    EXPECT_EQ(EKivSelFxtZb::FormulaEditorAddress(QStringLiteral("none")), page + QStringLiteral("?color="));
    // The folder must exist first, since a name without one, like none above, leaves the colour
    // empty. Escaping keeps & and = inside the value, so they can't start another parameter.
    std::filesystem::create_directories(f.core.home.home() + "skin/a&b=c");
    EXPECT_EQ(EKivSelFxtZb::FormulaEditorAddress(QStringLiteral("a&b=c")), page + QStringLiteral("?color=a%26b%3Dc"));
    // The web editor's reload after a save.
    f.chooser->SetReloadFlag(1);
    EXPECT_EQ(f.chooser->GetReloadFlag(), 1);
    // Added as a main-chart formula to match this chooser's pane; a sub-chart one would not be
    // listed here.
    f.store.add("MYNEW", 15, kMain);
    f.chooser->OnClick(1, 1);
    f.chooser->Reload();
    EXPECT_NE(f.find(QStringLiteral("MYNEW")).first, -1);
    KivWindowController2::sharedInstance(nullptr)->CloseWindow();
    EKivSelFxtZb::SetFormulaEditorOpener({});
    QCoreApplication::processEvents();
}
