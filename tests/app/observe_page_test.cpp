// The market-zone observation page over zone-file fixtures and a
// recording list bridge: the blocks, expand and fold, one selection
// across the lists, and the table form.
#include <gtest/gtest.h>

#include "ScreenTreeFixture.h"
#include "app/KivObserveCellView.h"
#include "app/KivObserveViewController.h"
#include "app/ObservePageModel.h"
#include "quote/lists/recording_list_bridge.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "ui/common/widgets/KivTintButton.h"

namespace {

// Holds the awkward cases on purpose: ZB appears twice with different domains, ZC has no shownum,
// and ZD has an identifier but is not a Zone element.
const char* const kZones = R"(<?xml version="1.0" encoding="UTF-8"?>
<ProfileOfSystem>
  <Zone ID="ZA" name="甲" ColType="HQ_OBSERVE" Domain="12" HostType="0" SortColID="0" SortType="0" shownum="10"/>
  <Zone ID="ZB" name="乙" ColType="HQ_OBSERVE" Domain="6" HostType="1" SortColID="14" SortType="1" shownum="10"/>
  <Zone ID="ZC" name="丙" ColType="HQ_OBSERVE" Domain="7" HostType="0" SortColID="14" SortType="2"/>
  <Zone ID="ZB" ColType="SECOND" Domain="99"/>
  <Other ID="ZD" Domain="8"/>
</ProfileOfSystem>
)";

// Wraps the given items in one Observe page with the ID PAGE, the ID that Build looks up.
std::string Page(const std::string& children) {
    return kivtest::layoutWith("<Item ID=\"PAGE\" Type=\"Observe\" Title=\"市场观察\">" + children + "</Item>");
}

// Four items but only three blocks: OX names no zone and is left out. OB names two zones, of which
// the first, ZB, is used.
const std::string kThree = R"(
  <Item ID="OA" Title="指数" Zones="ZA"/>
  <Item ID="OX" Title="无区"/>
  <Item ID="OB" Title="涨幅" Zones="ZB,ZC"/>
  <Item ID="OC" Title="跌幅" Zones="ZC"/>)";

// Owns the layout tree and the recording bridge, so both outlive the pages that the tests hold as
// locals.
class ObservePage : public ::testing::Test {
protected:
    std::unique_ptr<KivObserveViewController> Build(const std::string& layout, const char* zones,
                                                    QSize size = {600, 700}) {
        // Replaces the tree and with it the host that an earlier page points to, so a page from a
        // previous call has to be gone before Build is called again.
        tree = std::make_unique<kivtest::ScreenTree>(layout);
        // A null argument leaves the file out altogether, while an empty string writes an empty
        // file.
        if (zones) home().write("config/hqzoneinfo2.xml", zones);
        auto page = std::make_unique<KivObserveViewController>(&tree->host(), tree->item("PAGE"), std::nullopt);
        // The bridge is set before the page is sized and shown, so list requests made from then on
        // are recorded.
        page->setListBridge(&bridge);
        page->view()->resize(size);
        page->view()->show();
        return page;
    }
    // The home the tree wrote its layout into.
    const kivtest::TempHome& home() { return tree->home(); }

    // "<domain>:<rows>" of the list requests since the last call, each
    // answered with no rows (so that the list may ask again).
    QStringList Requests() {
        QStringList out;
        // The calls are taken out before any is answered, because an answer may make a list ask
        // again. Such a new request goes into the emptied container and is left for the next call
        // of Requests, rather than growing the one being walked.
        const auto calls = std::move(bridge.calls);
        bridge.calls.clear();
        for (const auto& call : calls) {
            out.append(call.request.value("SetDomain").toString() + ":" + call.request.value("WantNum").toString());
            // Answering as a success with no rows ends the request; a list left waiting might not
            // ask again, and later checks would see nothing.
            liststest::RecordingListBridge::Answer(call, {{"ERR_CODE", 0}, {"KEY_DATA", QVariantList()}});
        }
        return out;
    }

    std::unique_ptr<kivtest::ScreenTree> tree;
    liststest::RecordingListBridge bridge;
};

}  // namespace

TEST_F(ObservePage, ZoneRecordsFromTheFile) {
    auto page = Build(Page(kThree), kZones);
    ASSERT_EQ(page->m_array().size(), 3);
    const KivStockSectionCell& b = page->m_array()[1];
    // The title comes from the layout item, not from the zone's own name in the file.
    EXPECT_EQ(b.title, "涨幅");
    // Built from "AB_" and the item's ID, here OB.
    EXPECT_EQ(b.name, "AB_OB");
    // The page uses its own six rows, although the file says 10 for this zone.
    EXPECT_EQ(b.showNum, "6");
    // The first element of an identifier gives the record.
    EXPECT_EQ(b.domain, "6");
    EXPECT_EQ(b.hostType, "1");
    EXPECT_EQ(b.sortColID, "14");
    EXPECT_EQ(b.sortType, "1");
    EXPECT_EQ(page->m_array()[2].title, "跌幅");
    // A missing attribute reads as empty.
    EXPECT_EQ(page->getStockSectionByZone("ZC")->showNum, "");
    // Looked up by zone directly, the record keeps the ColType as its name, unlike the page's
    // records, which are named after their item.
    EXPECT_EQ(page->getStockSectionByZone("ZC")->name, "HQ_OBSERVE");
    // Only Zone elements count, so an identifier on another element is not found and the optional
    // is empty.
    EXPECT_FALSE(page->getStockSectionByZone("ZD").has_value());
    EXPECT_FALSE(page->m_bExtend());
    // An index of -1 stands for no expanded block.
    EXPECT_EQ(page->m_extendIndex(), -1);
}

TEST_F(ObservePage, ThreeBlocksStacked) {
    auto page = Build(Page(kThree), kZones);
    ASSERT_EQ(page->m_viewarr().size(), 3u);
    // Three blocks of 160 each make 480, and block i starts at 160 * i.
    EXPECT_EQ(page->documentView()->height(), 480);
    for (int i = 0; i < 3; ++i) {
        KivObserveCellView* block = page->m_viewarr()[i].get();
        EXPECT_EQ(block->geometry(), QRect(0, 160 * i, page->documentView()->width(), 160)) << i;
        EXPECT_EQ(block->rightButton()->text(), "展开");
        // The tag equals the block's position among the blocks shown, not among the layout's
        // items.
        EXPECT_EQ(block->rightButton()->tag(), i);
        // Only the first list may select a row by itself; otherwise each list would show a
        // selection of its own.
        EXPECT_EQ(block->stockView()->m_bautoselflag, i == 0) << i;
        EXPECT_TRUE(block->stockView()->m_bobservflag);
        EXPECT_EQ(block->stockView()->m_obdelegate.data(), page.get());
    }
    EXPECT_EQ(page->m_viewarr()[0]->titleTextField()->text(), "指数");
    // Each list asks for six rows of its zone.
    QStringList asked = Requests();
    // A list may ask more than once while being laid out. Removing repeats keeps the first of
    // each, so the order of the blocks is still checked.
    asked.removeDuplicates();
    EXPECT_EQ(asked, (QStringList{"12:6", "6:6", "7:6"}));
}

// One button does both: the first press gives the block the whole document area, the second
// restores the stack.
TEST_F(ObservePage, ExpandTheSecondAndFold) {
    auto page = Build(Page(kThree), kZones);
    Requests();
    KivObserveCellView* second = page->m_viewarr()[1].get();
    page->btnExtendClick(second->rightButton());
    EXPECT_TRUE(page->m_bExtend());
    EXPECT_EQ(page->m_extendIndex(), 1);
    EXPECT_EQ(second->rightButton()->text(), "折叠");
    EXPECT_EQ(second->geometry(), page->documentView()->rect());
    EXPECT_TRUE(second->stockView()->m_bautoselflag);
    // The other blocks are taken out of the document but stay in m_viewarr, which keeps them alive
    // without a parent widget until the fold.
    EXPECT_EQ(page->m_viewarr()[0]->parentWidget(), nullptr);
    EXPECT_EQ(page->m_viewarr()[2]->parentWidget(), nullptr);
    EXPECT_FALSE(page->m_viewarr()[0]->stockView()->m_bautoselflag);
    QStringList asked = Requests();
    asked.removeDuplicates();
    // The expanded list asks for 50 rows instead of 6, and the two removed lists ask for nothing.
    EXPECT_EQ(asked, QStringList{"6:50"});

    page->btnExtendClick(second->rightButton());
    EXPECT_FALSE(page->m_bExtend());
    EXPECT_EQ(page->m_extendIndex(), -1);
    for (int i = 0; i < 3; ++i) {
        KivObserveCellView* block = page->m_viewarr()[i].get();
        EXPECT_EQ(block->parentWidget(), page->documentView()) << i;
        EXPECT_EQ(block->geometry(), QRect(0, 160 * i, page->documentView()->width(), 160)) << i;
        EXPECT_EQ(block->rightButton()->text(), "展开");
    }
    asked = Requests();
    asked.removeDuplicates();
    // After folding, each list asks again with the short row count, the expanded one included.
    EXPECT_EQ(asked, (QStringList{"12:6", "6:6", "7:6"}));
}

// Keeps one selection across separate lists: when one reports a press, the others lose their
// automatic selection and are refreshed.
TEST_F(ObservePage, APressInTheThirdListClearsTheFirst) {
    auto page = Build(Page(kThree), kZones);
    // Answers what is outstanding, so that the refresh caused by the press below starts from lists
    // with no request waiting.
    Requests();
    KivMultiStockViewController* first = page->m_viewarr()[0]->stockView();
    KivMultiStockViewController* third = page->m_viewarr()[2]->stockView();
    // The first list selects its row by itself; the pressed list has
    // taken the selection.
    first->selectRow = 0;
    third->m_bautoselflag = true;
    third->selectRow = 1;
    // The test has put the pressed list in the state it has after a press; this call is the list's
    // report to the page.
    page->OnClickObserve(third);
    EXPECT_FALSE(first->m_bautoselflag);
    EXPECT_FALSE(page->m_viewarr()[1]->stockView()->m_bautoselflag);
    EXPECT_TRUE(third->m_bautoselflag);
    // The first list was refreshed without automatic selection: its row
    // is cleared; the pressed list keeps its own.
    EXPECT_EQ(first->selectRow, -1);
    EXPECT_EQ(third->selectRow, 1);
}

// A zone that the file does not have produces no block and no gap. O3 is the third item but
// becomes block 1, at the top position 160 and with tag 1.
TEST_F(ObservePage, AMissingZoneClosesUp) {
    auto page = Build(Page(R"(<Item ID="O1" Title="甲" Zones="ZA"/><Item ID="O2" Title="无" Zones="NONE"/>
                              <Item ID="O3" Title="丙" Zones="ZC"/>)"),
                      kZones);
    ASSERT_EQ(page->m_viewarr().size(), 2u);
    EXPECT_EQ(page->m_viewarr()[1]->titleTextField()->text(), "丙");
    EXPECT_EQ(page->m_viewarr()[1]->geometry().top(), 160);
    EXPECT_EQ(page->m_viewarr()[1]->rightButton()->tag(), 1);
}

TEST_F(ObservePage, MissingOrEmptyFileGivesAnEmptyPage) {
    // No file, an empty file, and XML cut off in the middle of a tag. The cast is needed because
    // the braces must give one element type, and a bare nullptr would not match the strings.
    for (const char* zones : {static_cast<const char*>(nullptr), "", "<ProfileOfSystem><Zone"}) {
        auto page = Build(Page(kThree), zones);
        EXPECT_TRUE(page->m_array().isEmpty());
        EXPECT_TRUE(page->m_viewarr().empty());
        EXPECT_EQ(page->documentView()->height(), 0);
    }
}

TEST_F(ObservePage, TableFormRows) {
    auto page = Build(Page(kThree), kZones, QSize(600, 700));
    NSRightClickSelTableView* table = page->tableView();
    ASSERT_NE(table, nullptr);
    // The second call returns the same table, so it is made once and kept.
    EXPECT_EQ(page->tableView(), table);
    EXPECT_EQ(page->numberOfRowsInTableView(), 3);
    for (int row = 0; row < 3; ++row) {
        // Table rows are 150 high, while the stacked blocks are 160, so the two forms must not
        // share one height.
        EXPECT_DOUBLE_EQ(page->heightOfRow(row), 150);
        EXPECT_EQ(page->viewForRow(row), page->m_viewarr()[row].get());
    }
    page->btnExtendClick(page->m_viewarr()[2]->rightButton());
    // While a block is expanded the table has a single row, and row 0 stands for that block, here
    // the third, not for the first.
    EXPECT_EQ(page->numberOfRowsInTableView(), 1);
    // The single row fills nearly the whole view: 680 of its height of 700.
    EXPECT_DOUBLE_EQ(page->heightOfRow(0), 680);
    EXPECT_EQ(page->viewForRow(0), page->m_viewarr()[2].get());
}

TEST(ObservePageModel, BlockParts) {
    const ObserveBlockParts parts = ObserveBlockLayout(QSizeF(300, 160));
    // In a block 300 wide the title runs from 2 to 150, which is half the width.
    EXPECT_EQ(parts.title, QRectF(2, 2, 148, 20));
    EXPECT_EQ(parts.button.top(), 0);
    EXPECT_EQ(parts.button.height(), 20);
    // The button ends 15 short of the right edge, at 300 - 15.
    EXPECT_EQ(parts.button.right(), 285);
    // The list starts below the title, whose bottom edge is at 2 + 20 = 22, and takes the
    // remaining 160 - 22 = 138.
    EXPECT_EQ(parts.list, QRectF(0, 22, 300, 138));
    EXPECT_EQ(ObserveBlockFrame(2, 300), QRectF(0, 320, 300, 160));
}

// Each appearance asks for the rows again, also after the page has been hidden, so that old quotes
// are not left standing.
TEST_F(ObservePage, ShowingThePageRefreshesEveryList) {
    auto page = Build(Page(kThree), kZones);
    // Clears the requests made while building, so the ones counted next come from viewDidAppear.
    Requests();
    page->viewDidAppear();
    QStringList asked = Requests();
    asked.removeDuplicates();
    EXPECT_EQ(asked, (QStringList{"12:6", "6:6", "7:6"}));
    page->viewDidDisappear();
    page->viewDidAppear();
    asked = Requests();
    asked.removeDuplicates();
    EXPECT_EQ(asked, (QStringList{"12:6", "6:6", "7:6"}));
    page->viewDidDisappear();
}
