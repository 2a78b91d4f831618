// The indicator parameter editor: values read and brought into the
// catalogue's bounds, the catalogue and the two INI files written only on a
// change (their exact bytes), the defaults, rows off screen, names the INI
// form cannot hold, a failed catalogue write, keys typed into the fields,
// and both layouts with their rows.
#include <gtest/gtest.h>

#include <filesystem>

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "ZbFakes.h"
#include "charts/indicators/EKivZbEditViewController.h"
#include "charts/indicators/KivZbEditCells.h"
#include "charts/indicators/ZbEditModel.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/widgets/AlertPresenter.h"

using namespace kiv::charts;
using namespace zbtest;

namespace {

// Each entry gives name, minimum, maximum and default; the layout test reads LONG back as 2, 200
// and 26. The ranges differ on purpose from the 1 to 100 of description(), so a clamped result
// shows which of the two bounds was applied.
const std::vector<Param> kMacd = {{"SHORT", 2, 200, 12}, {"LONG", 2, 200, 26}, {"M", 2, 200, 9}};

// The catalogue's description of formula 0, with the bounds 1 to 100.
Zbxxmx description(const QString& name, std::vector<float> values) {
    Zbxxmx m;
    // Matches the formula index 0 that the view is given, and is the key the tests use to find the
    // entry again with getZbmxfromZbType(0).
    m.nzbType = 0;
    m.zbName = name;
    for (float v : values) {
        // Four parallel lists, where entry i of each belongs to parameter i. The default equals
        // the current value, so an untouched description already stands at its defaults.
        m.nParamarr << v;
        m.nMinarr << 1;
        m.nMaxarr << 100;
        m.nDefaultarr << v;
    }
    return m;
}

// One formula with its editor. The view is handed plain pointers to core, store and host, so it is
// declared after them: members are destroyed in reverse order, and the view goes first.
struct Editor {
    explicit Editor(const std::string& name = "MACD", std::vector<Param> params = kMacd, bool catalogued = true,
                    int height = 622) {
        // The record and the description go in before the view is made, because the tests read the
        // fields straight after construction.
        store.add(name, 2, kSub, std::move(params), "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);");
        // The description has the three values 12, 26 and 9 whatever params holds, so a test with
        // another number of parameters passes false for catalogued.
        if (catalogued) core.zbxx.zbmxs.push_back(description(QString::fromStdString(name), {12, 26, 9}));
        view = std::make_unique<EKivZbEditViewController>(QRect(0, 0, 400, height), &core, 0, 0, &store);
        view->setM_delegate(&host);
    }
    std::string file(const char* name) const { return core.home.read(std::string("syscfg/") + name); }
    bool exists(const char* name) const { return std::filesystem::exists(core.home.home() + "syscfg/" + name); }
    // Finds the input field inside a parameter's row, or null when there is no such row. Ask again
    // after a new layout instead of keeping the pointer, since the rows are then made anew.
    QLineEdit* field(int i) const {
        auto* row = dynamic_cast<QWidget*>(view->parameterRow(i));
        return row ? row->findChild<QLineEdit*>() : nullptr;
    }

    Core core;
    FakeStore store;
    Host host;
    // Held by pointer so that a test can change the core or the store and then build a second view
    // over them. A new view starts without delegates; they have to be set again where the test
    // counts calls to the host.
    std::unique_ptr<EKivZbEditViewController> view;
};

}  // namespace

// Text becomes a whole number first and is clamped second. "12.9" stops at the point and gives 12,
// "+30x" keeps its sign and digits and gives 30, and text with no number, such as "abc" or "",
// ends at the minimum 1. The case "150" separates the two ranges: the record would let it through,
// the catalogue cuts it to 100.
TEST(IndicatorParams, ValuesAreBroughtIntoTheCataloguesBounds) {
    struct Case {
        const char* text;
        int saved;
    };
    // The catalogue's range 1 to 100 holds, not the record's 2 to 200.
    const Case cases[] = {{"0", 1},  {"250", 100}, {"12.9", 12}, {"abc", 1}, {" 42", 42},
                          {"-7", 1}, {"+30x", 30}, {"150", 100}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh editor for each case, so that every text is compared with the stored 12 and not
        // with what the case before it saved.
        Editor e;
        e.view->model().setValueText(0, QString::fromUtf8(c.text));
        const ZbEditModel::SaveResult r = e.view->model().OnSaveParam();
        // The result holds all the parameters, not just the edited one; the check also guards the
        // indexing below.
        ASSERT_EQ(r.values.size(), 3u);
        EXPECT_EQ(r.values[0], c.saved);
        EXPECT_EQ(e.core.zbxx.getZbmxfromZbType(0)->GetParam(0), c.saved);
    }
    // Numbers beyond the int range stop at its limits instead of wrapping. The lower limit is
    // written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(ZbEditModel::readValue(QStringLiteral("99999999999")), 2147483647);
    EXPECT_EQ(ZbEditModel::readValue(QStringLiteral("-99999999999")), -2147483647 - 1);
}

TEST(IndicatorParams, AChangeWritesTheCatalogueAndBothFiles) {
    Editor e;
    e.view->model().setValueText(0, QStringLiteral("5"));
    e.view->OnSaveParam();
    // The section is the formula's name, and TOALL lists every value in parameter order, each
    // followed by a comma, the last one too. The untouched 26 and 9 are written along with the new
    // 5.
    const std::string expected = "[MACD]\r\nTOALL=5,26,9,\r\n";
    EXPECT_EQ(e.file("fxtZbParam.ini"), expected);
    EXPECT_EQ(e.file("zstZbParam.ini"), expected);
    const std::optional<Zbxxmx> stored = e.core.zbxx.getZbmxfromZbType(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->nParamarr, (QList<float>{5, 26, 9}));
    // The dictionary counts parameters from 1, so index 0 is found under MACD_PARAM1.
    EXPECT_EQ(e.core.zbxx.paramdicts.value(QStringLiteral("MACD_PARAM1")).toString(), QStringLiteral("5"));
    EXPECT_EQ(e.host.fxtParams, 1);
    // Another indicator keeps the first one's section.
    Editor kdj("KDJ");
    // The other editor has its own home folder content, so the MACD section is put there by hand
    // before KDJ is saved. Its description also starts at 12, 26, 9, and changing index 2 gives
    // 12,26,3, appended after the section already present.
    kdj.core.home.write("syscfg/fxtZbParam.ini", expected);
    kdj.view->model().setValueText(2, QStringLiteral("3"));
    kdj.view->OnSaveParam();
    EXPECT_EQ(kdj.file("fxtZbParam.ini"), expected + "[KDJ]\r\nTOALL=12,26,3,\r\n");
}

TEST(IndicatorParams, ConfirmingWithoutAChangeWritesNothing) {
    Editor e;
    // The fields show 12, 26 and 9, the values the catalogue already holds, so the comparison
    // finds nothing to store.
    e.view->OnSaveParam();
    EXPECT_FALSE(e.exists("fxtZbParam.ini"));
    EXPECT_FALSE(e.exists("zstZbParam.ini"));
    EXPECT_FALSE(std::filesystem::exists(e.core.home.caches() + "/zbparam.dict"));
    EXPECT_EQ(e.host.fxtParams, 1) << "the host is told all the same";
    // The time-share flag tells the time-share host instead.
    Editor zst;
    // Both delegates are set on the new view, so the count of 0 for fxtParams comes from the
    // flag's choice and not from a host that was never connected.
    zst.view = std::make_unique<EKivZbEditViewController>(QRect(0, 0, 400, 622), &zst.core, 0, 1, &zst.store);
    zst.view->setM_delegate(&zst.host);
    zst.view->setM_zstdelegate(&zst.host);
    zst.view->OnSaveParam();
    EXPECT_EQ(zst.host.zstParams, 1);
    EXPECT_EQ(zst.host.fxtParams, 0);
}

TEST(IndicatorParams, RestoreDefaultsThenCancelStoresNothing) {
    Editor e;
    e.field(1)->setText(QStringLiteral("77"));
    // Restoring has to reach both the visible field and the model's text; if only the field
    // changed, a later save would still take 77.
    e.view->ReturnDefault();
    EXPECT_EQ(e.field(1)->text(), QStringLiteral("26"));
    EXPECT_EQ(e.view->model().valueText(1), QStringLiteral("26"));
    e.field(0)->setText(QStringLiteral("40"));
    e.view->OnCancelGsParam();
    // The 40 typed above was still pending. Cancelling drops it: the catalogue keeps 12, no file
    // appears, and the host is not told of new parameters.
    EXPECT_EQ(e.core.zbxx.getZbmxfromZbType(0)->GetParam(0), 12);
    EXPECT_FALSE(e.exists("fxtZbParam.ini"));
    EXPECT_EQ(e.host.fxtParams, 0);
}

TEST(IndicatorParams, FormulaWithoutADescriptionShowsItsDefaults) {
    // With no catalogue entry to go by, both the values shown and the bounds have to come from the
    // formula's record.
    Editor e("BIAS", {{"N1", 1, 100, 6}, {"N2", 1, 100, 12}}, false);
    EXPECT_TRUE(e.view->model().m_bnewzbflag());
    EXPECT_EQ(e.field(0)->text(), QStringLiteral("6"));
    EXPECT_EQ(e.field(1)->text(), QStringLiteral("12"));
    // Old values count 0: confirming the defaults stores the description.
    e.view->OnSaveParam();
    const std::optional<Zbxxmx> stored = e.core.zbxx.getZbmxfromZbType(0);
    ASSERT_TRUE(stored);
    // The stored entry is built from the record: its name, its maximum of 100 and its defaults 6
    // and 12. From then on the catalogue can answer for this formula.
    EXPECT_EQ(stored->zbName, QStringLiteral("BIAS"));
    EXPECT_EQ(stored->nParamarr, (QList<float>{6, 12}));
    EXPECT_EQ(stored->nMaxarr, (QList<float>{100, 100}));
    EXPECT_EQ(stored->nDefaultarr, (QList<float>{6, 12}));
    EXPECT_EQ(e.file("zstZbParam.ini"), "[BIAS]\r\nTOALL=6,12,\r\n");
}

TEST(IndicatorParams, EveryParameterIsSavedWhetherItsRowShowsOrNot) {
    std::vector<Param> many;
    static const char* const kNames[] = {"P1", "P2",  "P3",  "P4",  "P5",  "P6",  "P7",  "P8",
                                         "P9", "P10", "P11", "P12", "P13", "P14", "P15", "P16"};
    // Sixteen parameters in a view 240 high, so that the last rows start out of sight.
    for (const char* n : kNames) many.push_back({n, 1, 100, 5});
    Editor e("MANY", many, false, 240);
    // Lets show() run the real layout without putting a window on the screen. The events are
    // processed before the scroll bar is read, so that its range is settled.
    e.view->setAttribute(Qt::WA_DontShowOnScreen);
    e.view->show();
    QCoreApplication::processEvents();
    QScrollBar* bar = e.view->m_scrollView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the rows do not all fit";
    bar->setValue(bar->maximum());
    QLineEdit* last = e.field(15);
    ASSERT_TRUE(last);
    last->setText(QStringLiteral("88"));
    bar->setValue(0);
    EXPECT_EQ(e.field(15)->text(), QStringLiteral("88")) << "scrolled away and back";
    // Laid out again, the rows are made again from the values.
    e.view->setFrame(QRect(0, 0, 400, 260));
    // The field is looked up again here, as last may point to a row that no longer exists. The 88
    // survives because the model holds it, not the widget.
    EXPECT_EQ(e.field(15)->text(), QStringLiteral("88"));
    const ZbEditModel::SaveResult r = e.view->model().OnSaveParam();
    ASSERT_EQ(r.values.size(), 16u);
    EXPECT_EQ(r.values[15], 88);
    EXPECT_EQ(r.values[3], 5) << "never on screen, saved as it was shown";
}

TEST(IndicatorParams, NamesTheIniFormCannotHoldStayOutOfTheFiles) {
    // Each name would spoil the file's structure: a closing bracket ends the section name early,
    // an equals sign reads like a key, and a line break splits the header in two.
    for (const char* name : {"A]B", "A=B", "A\rB", "A\nB"}) {
        SCOPED_TRACE(name);
        Editor e(name);
        e.view->model().setValueText(0, QStringLiteral("5"));
        const ZbEditModel::SaveResult r = e.view->model().OnSaveParam();
        EXPECT_TRUE(r.changed);
        // Only the INI files are left out. The catalogue takes the 5 all the same, so changed and
        // catalogueWritten are true while iniWritten is false.
        EXPECT_TRUE(r.catalogueWritten);
        EXPECT_FALSE(r.iniWritten);
        EXPECT_FALSE(e.exists("fxtZbParam.ini"));
        EXPECT_FALSE(e.exists("zstZbParam.ini"));
        EXPECT_EQ(e.core.zbxx.getZbmxfromZbType(0)->GetParam(0), 5);
    }
}

TEST(IndicatorParams, FailedCatalogueWriteIsShown) {
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    Editor e;
    // A folder where the catalogue's file goes: it cannot be written.
    std::filesystem::create_directories(e.core.home.caches() + "/zbparam.dict");
    e.view->model().setValueText(0, QStringLiteral("5"));
    e.view->OnSaveParam();
    ASSERT_EQ(alerts.records().size(), 1u);
    EXPECT_EQ(alerts.records()[0].request.messageText, QStringLiteral("指标参数保存失败"));
    // The INI files do not depend on the catalogue's: the new value reaches them even though the
    // other write failed.
    EXPECT_EQ(e.file("fxtZbParam.ini"), "[MACD]\r\nTOALL=5,26,9,\r\n");
    // Without a change nothing is shown.
    e.view->OnSaveParam();
    // The failed write did not take back the value held in memory, so the second save compares 5
    // with 5 and has nothing to write or report.
    EXPECT_EQ(alerts.records().size(), 1u);
    // The installed presenter is a local of this test, so it is taken out again before it goes out
    // of scope.
    kiv::platform::AlertPresenter::install(nullptr);
}

TEST(IndicatorParams, KeysTypedIntoTheFields) {
    Editor e;
    QLineEdit* field = e.field(2);
    ASSERT_TRUE(field);
    // Selecting first makes the keys replace the 9. The text then goes from "4x" to "4" with the
    // backspace and to "40" with the last key.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("4x"));
    EXPECT_EQ(field->text(), QStringLiteral("4x")) << "every character is taken";
    EXPECT_EQ(e.view->model().valueText(2), QStringLiteral("4x"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("0"));
    QTest::mouseClick(e.view->buttons()->m_okLabel, Qt::LeftButton);
    // The wait runs the event loop, so the test also holds if the label acts some time after the
    // mouse event has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.host.fxtParams == 1; }, 5000));
    EXPECT_EQ(e.core.zbxx.getZbmxfromZbType(0)->GetParam(2), 40);
    EXPECT_EQ(e.host.fxtParams, 1);
}

TEST(IndicatorParams, StandardLayoutRows) {
    Editor e;
    EKivZbEditViewController& v = *e.view;
    // 3 titles, 2 name rows, header + 3 parameters, 1 usage row.
    ASSERT_EQ(v.numberOfRowsInTableView(), 3 + 2 + 4 + 1);
    const double H = e.core.sizes.SCLABEL_Height();
    // The expected height is a float widened to double; the plain double 0.001 is a different
    // number and would fail the comparison.
    EXPECT_DOUBLE_EQ(v.heightOfRow(0), static_cast<double>(0.001f));
    EXPECT_DOUBLE_EQ(v.heightOfRow(1), H);
    // Rows are numbered through all sections: title 0, names 1 and 2, title 3, column header 4,
    // parameters 5 to 7, title 8, usage 9. Within a section the count starts after its title, so
    // row 5 is row 1 of section 1.
    EXPECT_EQ(v.GetSectionIndex(3), 1);
    EXPECT_EQ(v.GetRowIndex(5, 1), 1);
    // The usage row fills the rest: 622 - (3 + 6) * H - 9.
    EXPECT_DOUBLE_EQ(v.heightOfRow(9), std::max(H, 622 - 9 * H - 9));
    auto* name = dynamic_cast<KivZbEditCell1*>(v.rowView(1));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->m_label->text(), QStringLiteral("公式名称"));
    EXPECT_EQ(name->GetInfo(0), QStringLiteral("MACD"));
    EXPECT_EQ(v.m_gsdescDelegate()->GetInfo(0), QStringLiteral("MACD 指标"));
    auto* p2 = dynamic_cast<KivZbEditCell4*>(v.rowView(6));
    ASSERT_TRUE(p2);
    EXPECT_EQ(p2->m_label->text(), QStringLiteral("2"));
    EXPECT_EQ(p2->m_label1->text(), QStringLiteral("LONG"));
    // The range shown is the record's, while a save clamps to the catalogue's 1 to 100; the two
    // need not agree.
    EXPECT_EQ(p2->m_label2->text(), QStringLiteral("2")) << "the record's minimum";
    EXPECT_EQ(p2->m_label3->text(), QStringLiteral("200"));
    EXPECT_EQ(p2->GetInfo(0), QStringLiteral("26"));
    EXPECT_EQ(v.m_zbsysmDelegate()->GetInfo(0), QStringLiteral("DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);"));
    // The behaviour record of the page.
    ASSERT_EQ(e.core.messages.size(), 1u);
    EXPECT_EQ(e.core.messages[0].value(QStringLiteral("PARAM5")).toString(), QStringLiteral("MACD"));
    EXPECT_EQ(e.core.messages[0].value(QStringLiteral("MSGTYPE")).toString(),
              QStringLiteral("SetBehaviorAnalysisData"));
    // A formula without usage text shows an empty usage row.
    Editor plain("PLAIN");
    // The record is changed in place after the first view was built from it, so a new view is
    // needed to see the missing text.
    plain.store.records[0]->lpszHelp = nullptr;
    plain.view = std::make_unique<EKivZbEditViewController>(QRect(0, 0, 400, 622), &plain.core, 0, 0, &plain.store);
    EXPECT_EQ(plain.view->m_zbsysmDelegate()->GetInfo(0), QString());
}

TEST(IndicatorParams, TirbLayoutRows) {
    Editor e;
    // The layout flag is set before the view is built again, so that the new view is made under
    // it.
    e.core.custom.setBtirbflag(true);
    e.view = std::make_unique<EKivZbEditViewController>(QRect(0, 0, 400, 622), &e.core, 0, 0, &e.store);
    EKivZbEditViewController& v = *e.view;
    ASSERT_EQ(v.numberOfRowsInTableView(), 3 + 2 + 4 + 2);
    const double H = e.core.sizes.SCLABEL_Height();
    // Collapsed rows keep their place in the numbering, so the parameters still start at row 5 as
    // in the standard layout.
    EXPECT_DOUBLE_EQ(v.heightOfRow(1), static_cast<double>(0.001f)) << "name and description rows collapse";
    EXPECT_DOUBLE_EQ(v.heightOfRow(4), static_cast<double>(0.001f)) << "so does the column header";
    EXPECT_DOUBLE_EQ(v.heightOfRow(5), H);
    const NSLabel* title = v.rowView(3)->findChild<NSLabel*>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("参数设置"));
    EXPECT_EQ(v.rowView(8)->findChild<NSLabel*>()->text(), QStringLiteral("指标使用说明"));
    auto* header = dynamic_cast<KivZbEditCell3*>(v.rowView(4));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->m_label4->text(), QString()) << "no column texts";
    auto* p1 = dynamic_cast<KivZbEditCell7*>(v.rowView(5));
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->m_label1->text(), QStringLiteral("SHORT当前值"));
    EXPECT_EQ(p1->m_label2->text(), QStringLiteral("可设置范围2~200"));
    EXPECT_EQ(p1->GetInfo(0), QStringLiteral("12"));
    auto* line = dynamic_cast<KivZbEditCell8*>(v.rowView(9));
    ASSERT_TRUE(line);
    // The first usage row joins name and description with two dashes, which keeps both visible
    // although their own rows have collapsed.
    EXPECT_EQ(line->m_label->text(), QStringLiteral("MACD--MACD 指标"));
    e.field(0)->setText(QStringLiteral("0"));
    v.ReturnDefault();
    EXPECT_EQ(e.field(0)->text(), QStringLiteral("12"));
}

TEST(IndicatorParams, RowLayouts) {
    Core core;
    // A caption column never given a width takes a third of the inner width.
    KivZbEditCell7 seven(&core);
    seven.setFrame(QRect(0, 0, 316, 40));
    const double E = core.sizes.SCLABEL_Edge();
    EXPECT_NEAR(seven.m_label1->width(), (316 - 2 * E) / 3, 1);
    // Index -1 sets the caption column's width, not the field's text. It takes effect at the next
    // setFrame, which lays out again even for an unchanged rectangle. The field then starts 5
    // after the column: E + 60 + 5.
    seven.SetInfo(QStringLiteral("60"), -1);
    seven.setFrame(QRect(0, 0, 316, 40));
    EXPECT_EQ(seven.m_label1->width(), 60);
    EXPECT_NEAR(seven.m_text4->x(), E + 65, 1);
    // A row under 30 high gives its field the row's height less 4.
    KivZbEditCell4 four(&core);
    four.setFrame(QRect(0, 0, 400, 24));
    EXPECT_EQ(four.m_text4->height(), 20);
    four.setFrame(QRect(0, 0, 400, 40));
    // From a height of 30 on the field stays at 26, which is also what 30 less 4 gives, so the two
    // rules meet without a jump.
    EXPECT_EQ(four.m_text4->height(), 26);
    // The buttons: 320 wide together, centred.
    KivZbEditCell6 six(&core);
    six.setFrame(QRect(0, 0, 400, 60));
    // (400 - 320) / 2 leaves 40 on each side, so the buttons run from 40 to 360. QRect's right()
    // is the last pixel inside, hence the 1 added for the third button.
    EXPECT_EQ(six.m_defaultLabel->geometry().x(), 40);
    EXPECT_EQ(six.m_okLabel->geometry().x(), 180);
    EXPECT_EQ(six.m_cancelLabel->geometry().right() + 1, 360);
    EXPECT_EQ(six.m_okLabel->text(), QStringLiteral("确 定"));
    // The header row of the standard layout names its columns.
    KivZbEditCell3 three(&core);
    EXPECT_EQ(three.m_label4->text(), QStringLiteral("当前值"));
}
