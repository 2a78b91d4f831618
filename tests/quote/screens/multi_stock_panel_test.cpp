// The multi-security panel over recording cells and a fake watch-list:
// the grid by the main view's height, the cells fed from the gathered
// securities, and the hooks passed to every cell.
#include <gtest/gtest.h>

#include "CompositeFixture.h"
#include "quote/panels/side/panel_fixture.h"
#include "quote/screens/KivDgtlController.h"

using namespace combotest;
using kiv::screens::DgtlSources;
using kiv::screens::KivDgtlController;

namespace {

const std::string kItems = R"(<Item ID="DGTLCOMBO" Template="Custom" Title="多股"/>)";

// Owns all that the controller is built on. build() passes it pointers to host and core and a
// callback that captures this object, so a test declares its Panel before the controller, which is
// then destroyed first.
struct Panel {
    explicit Panel(double mainViewHeight) : host(kItems) { host.mainViewHeight = mainViewHeight; }

    // Shows the view before returning, so the securities have been gathered and the cells fed by
    // then. Groups, members and user settings meant for the first gathering must be set before the
    // call.
    std::unique_ptr<KivDgtlController> build(QSize size) {
        DgtlSources sources;
        // Reads groups and members at the time of the request, not when the panel is built. A test
        // can therefore change them later and see the change at the next gathering.
        sources.operate = [this](const QVariantMap& request) -> QVariant {
            if (request.value("MSGTYPE") == "GetAllGroup") return groups;
            return members.value(request.value("GroupName").toString());
        };
        sources.nameOf = [](const QString&, int) { return std::optional<QString>(); };
        auto panel = std::make_unique<KivDgtlController>(&host, host.item("DGTLCOMBO"), std::nullopt, &core, sources);
        panel->view()->resize(size);
        panel->view()->show();
        return panel;
    }

    Host host;
    paneltest::FakePanelCore core;
    QVariantList groups;
    QVariantMap members;
};

// Makes [1, code] pairs with an unpadded index: Codes(5, "Z") gives Z0 to Z4.
QVariantList Codes(int count, const QString& prefix) {
    QVariantList out;
    for (int i = 0; i < count; ++i) out.append(QVariant(QVariantList{1, prefix + QString::number(i)}));
    return out;
}

}  // namespace

// Pins the step at a main view height of 600: 599 gives 2 rows of 3 cells, 600 gives 3 rows of 4.
// The panel sizes are chosen so that a cell is 300 by 200 in both cases (900 / 3 by 400 / 2, and
// 1200 / 4 by 600 / 3). The last cell of the small grid thus starts at (2 * 300, 1 * 200).
TEST(MultiStockPanel, GridOfTheMainViewHeight) {
    struct Case {
        double height;
        int rows, cols;
        QSize panel;
        QRect lastCell;
    };
    for (const Case& c : {Case{599, 2, 3, QSize(900, 400), QRect(600, 200, 300, 200)},
                          Case{600, 3, 4, QSize(1200, 600), QRect(900, 400, 300, 200)}}) {
        Panel p(c.height);
        auto panel = p.build(c.panel);
        EXPECT_EQ(panel->m_nheightdiv(), c.rows);
        EXPECT_EQ(panel->m_nwidthdiv(), c.cols);
        EXPECT_EQ(panel->m_nfxzstNum(), c.rows * c.cols);
        ASSERT_EQ(static_cast<int>(panel->m_zsfxtarr().size()), c.rows * c.cols);
        EXPECT_EQ(panel->m_zsfxtarr().front()->view()->geometry(), QRect(0, 0, 300, 200));
        EXPECT_EQ(panel->m_zsfxtarr().back()->view()->geometry(), c.lastCell);
        EXPECT_EQ(childOf(panel->m_zsfxtarr().front().get())->name(), "FxZst:DGTLCOMBO");
    }
}

TEST(MultiStockPanel, CellsFedInOrderAndTheRestLeftAlone) {
    Panel p(600);
    p.members["zxg"] = Codes(5, "Z");
    auto panel = p.build(QSize(1200, 600));
    EXPECT_EQ(panel->zxgarr().size(), 5);
    // Gathered when built and again when shown, then the cells appear.
    QStringList want;
    // The two passes log 10 "gg" lines for the 5 fed cells, and then all 12 cells log "appear",
    // with or without a security.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 5; ++i) want.append(QStringLiteral("FxZst:DGTLCOMBO gg Z%1").arg(i));
    for (int i = 0; i < 12; ++i) want.append("FxZst:DGTLCOMBO appear");
    EXPECT_EQ(logOf("FxZst"), want);

    // Shown again: gathered anew (now 2), the cells 2 to 4 keep theirs.
    panel->view()->hide();
    // Cleared after hiding, so that the comparison below covers just what showing the panel again
    // causes.
    log().clear();
    p.members["zxg"] = Codes(2, "N");
    panel->view()->show();
    EXPECT_DOUBLE_EQ(p.host.titlex, 0);
    QStringList shown{"FxZst:DGTLCOMBO gg N0", "FxZst:DGTLCOMBO gg N1"};
    for (int i = 0; i < 12; ++i) shown.append("FxZst:DGTLCOMBO appear");
    EXPECT_EQ(log(), shown);
    // Cell 3 was fed Z3 by the first gathering and is not reached by the second, which finds 2
    // securities. Cell 6 lies beyond both and has had no security.
    EXPECT_EQ(childOf(panel->m_zsfxtarr()[3].get())->lastInfos.value(0).toMap().value("ZQCODE").toString(), "Z3");
    EXPECT_TRUE(childOf(panel->m_zsfxtarr()[6].get())->lastInfos.isEmpty());
}

// The 3 members of "mine" take cells 0 to 2 and the first 9 of "zxg" take cells 3 to 11, so the
// last cell holds Z8. "zxg" is used here although the group list does not name it.
TEST(MultiStockPanel, CurrentGroupFirstOfTheUserSettings) {
    Panel p(600);
    p.core.custom.setM_zxgGroupName("mine");
    p.groups = QVariantList{QVariantMap{{"GroupName", "mine"}}};
    p.members["mine"] = Codes(3, "M");
    p.members["zxg"] = Codes(20, "Z");
    auto panel = p.build(QSize(1200, 600));
    ASSERT_EQ(panel->zxgarr().size(), 12);
    EXPECT_EQ(panel->zxgarr()[2].toMap().value("ZQCODE").toString(), "M2");
    EXPECT_EQ(panel->zxgarr()[3].toMap().value("ZQCODE").toString(), "Z0");
    EXPECT_EQ(panel->zxgarr()[11].toMap().value("ZQCODE").toString(), "Z8");
}

// A pushed security is stored in m_ggdict without a word to the cells, whereas disappearing and a
// scheme change each reach all 12. No members are set, so this also covers cells that hold no
// security.
TEST(MultiStockPanel, GgviewIsKeptAndNoCellChanges) {
    Panel p(600);
    auto panel = p.build(QSize(1200, 600));
    log().clear();
    panel->OnPushVC(message("GGVIEW", {{"PARAM0", security("600000", 1)}}));
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(panel->m_ggdict().value("ZQCODE").toString(), "600000");
    panel->viewDidDisappear();
    panel->changeScheme();
    EXPECT_EQ(logOf("FxZst:DGTLCOMBO disappear").size(), 12);
    EXPECT_EQ(logOf("FxZst:DGTLCOMBO scheme").size(), 12);
}
