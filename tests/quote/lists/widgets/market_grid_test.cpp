// The market grid: the zone of its item picks and configures the hosted
// list screen; and the menu button of the order screens.
#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "quote/lists/recording_list_bridge.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivMultiStockBlockViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "support/ui/TempHome.h"
#include "ui/config/KivItemInfo.h"

using liststest::RecordingListBridge;

namespace {

// Two entries share the ID SHAG with different domains, so a lookup shows which one wins.
// bk_history carries no SortColID, which lets a test see what a missing attribute turns into.
const char kZones[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ProfileOfSystem>
  <Zone ID="SHAG" ColType="SHAG" Domain="6" HostType="0" SortColID="14" SortType="1" shownum="30" blocktype="0"/>
  <Zone ID="SHAG" ColType="SECOND" Domain="99"/>
  <Zone ID="BK_HY" ColType="KivBKZS2" Domain="0" HostType="1" SortColID="14" SortType="1" shownum="40" blocktype="1"/>
  <Zone ID="bk_history" ColType="KIV_HISTORY_STOCK" Domain="0" HostType="0" shownum="40"/>
</ProfileOfSystem>
)";

class MarketGrid : public ::testing::Test {
protected:
    // The members are built before this body runs, so the temporary home already exists when the
    // zone file is written, and the file is in place before a test looks up a zone.
    MarketGrid() { home.write("config/hqzoneinfo2.xml", kZones); }
    // A nullopt stands for an item with no zones. The grid keeps a pointer to the fixture's
    // bridge, so it must not outlive the test body.
    std::unique_ptr<KivMGViewController> Grid(std::optional<QStringList> zones) {
        auto item = std::make_shared<KivItemInfo>();
        item->setZones(std::move(zones));
        auto grid = std::make_unique<KivMGViewController>(nullptr, item, std::nullopt);
        grid->setListBridge(&bridge);
        return grid;
    }

    kivtest::TempHome home;
    RecordingListBridge bridge;
};

TEST_F(MarketGrid, ZonesAreMatchedExactlyAndTheFirstWins) {
    const std::optional<KivStockSectionCell> shag = KivMGViewController::getStockSectionByZone("SHAG");
    ASSERT_TRUE(shag);
    EXPECT_EQ(shag->name, "SHAG");
    // Domain 6 comes from the first SHAG entry; 99 would mean that the second had won.
    EXPECT_EQ(shag->domain, "6");
    EXPECT_EQ(shag->hostType, "0");
    EXPECT_EQ(shag->sortColID, "14");
    EXPECT_EQ(shag->sortType, "1");
    EXPECT_EQ(shag->showNum, "30");
    EXPECT_EQ(shag->blockType, "0");
    EXPECT_TRUE(shag->title.isEmpty());
    EXPECT_TRUE(shag->mask.isEmpty());
    // Neither a different case nor a trailing blank is forgiven.
    EXPECT_FALSE(KivMGViewController::getStockSectionByZone("shag"));
    EXPECT_FALSE(KivMGViewController::getStockSectionByZone("SHAG "));
    // A null QString compares equal to an empty one in Qt, so this holds for either.
    EXPECT_EQ(KivMGViewController::getStockSectionByZone("bk_history")->sortColID, QString()) << "missing: empty";
}

TEST_F(MarketGrid, TheZoneChoosesTheHostedScreen) {
    // With two picks the first decides: BK_HY stands before SHAG and the block screen is hosted.
    auto blocks = Grid(QStringList{"BK_HY", "SHAG"});
    blocks->view();
    EXPECT_NE(dynamic_cast<KivMultiStockBlockViewController*>(blocks->m_multiStockView()), nullptr);

    auto list = Grid(QStringList{"SHAG"});
    list->view();
    auto* screen = dynamic_cast<KivMultiStockViewController*>(list->m_multiStockView());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->m_bzjllflag);
    ASSERT_TRUE(screen->m_cellData());
    EXPECT_EQ(screen->m_cellData()->domain, "6");

    // The same screen class as for SHAG, told apart by m_bzjllflag.
    auto history = Grid(QStringList{"bk_history"});
    history->view();
    screen = dynamic_cast<KivMultiStockViewController*>(history->m_multiStockView());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->m_bzjllflag);
}

TEST_F(MarketGrid, WithoutAZoneFileTheListHasNoSectionAndAsksNothing) {
    // The fixture has already written the file, so it has to go before the grid is built.
    std::filesystem::remove(home.home() + "config/hqzoneinfo2.xml");
    auto grid = Grid(QStringList{"SHAG"});
    grid->view()->resize(400, 300);
    grid->view()->show();
    // Lets the pending show and resize events run; without this the bridge could look quiet just
    // because nothing had happened yet.
    QCoreApplication::processEvents();
    auto* screen = dynamic_cast<KivMultiStockViewController*>(grid->m_multiStockView());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->m_cellData());
    EXPECT_TRUE(bridge.calls.empty());
    // No zones at all: an empty area.
    auto empty = Grid(std::nullopt);
    empty->view();
    EXPECT_EQ(empty->m_multiStockView(), nullptr);
}

// The mark alone decides whether a click pops the menu. The click is never reported as clicked,
// not even when no menu opens.
TEST_F(MarketGrid, MyNsButtonPopsItsMenuOnlyWhenMarked) {
    for (const bool marked : {false, true}) {
        MyNsButton button;
        QMenu menu;
        menu.addAction("x");
        button.setMenu(&menu);
        button.setM_bmenuflag(marked);
        button.resize(80, 24);
        button.show();
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QSignalSpy shown(&menu, &QMenu::aboutToShow);
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_EQ(shown.count(), marked ? 1 : 0) << marked;
        EXPECT_EQ(clicked.count(), 0) << marked;
        // Closes the menu so that the next click meets a closed one; a second opening would then
        // count.
        menu.hide();
        button.setEnabled(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        // The spy still holds the count of the first click, so an unchanged 1 or 0 means that the
        // disabled button did nothing.
        EXPECT_EQ(shown.count(), marked ? 1 : 0) << "disabled: nothing";
    }
}

}  // namespace
