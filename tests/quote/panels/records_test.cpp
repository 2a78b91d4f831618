// The plain records of the quote side panels: start values and copies.
#include <gtest/gtest.h>

#include <memory>

#include <QObject>

#include "quote/panels/records/EKivGgPzxx.h"
#include "quote/panels/records/EKivSegDict.h"
#include "quote/panels/records/MmpInfo.h"
#include "quote/panels/records/TickInfo.h"
#include "quote/panels/records/Zone.h"

namespace {

// Checks the start values of the panel records and what happens to their contents on copying.
// Strings and plain entries are copied by value, a tab shares its zones through pointers, and a
// segment's deepcopy duplicates the sub-items but drops the attached views. A view is only
// watched, not owned, so it may be destroyed while a segment still refers to it.
TEST(QuoteRecordsPanel, StartValues) {
    const Zone zone;
    EXPECT_EQ(zone.nheadershowflag, 1);
    // The header flag above is the one number in a zone that does not start at 0.
    for (std::int32_t value :
         {zone.ndomainid, zone.nhosttype, zone.nsortcolid, zone.nsorttype, zone.nshownum, zone.ntype, zone.nblocktype,
          zone.noToolBar, zone.noMoreBtn, zone.CloseFlag, zone.VertFlag, zone.style, zone.busedivideline})
        EXPECT_EQ(value, 0);
    // isNull is stricter than isEmpty: it holds only for a string that was never given a value,
    // not even an empty one.
    EXPECT_TRUE(zone.type.isNull() && zone.name.isNull() && zone.zoneID.isNull() && zone.MoreUIID.isNull());
    EXPECT_TRUE(zone.StkInfoList.isEmpty() && zone.ShowContList.isEmpty() && zone.viewarr.isEmpty());

    const ScTab tab;
    EXPECT_EQ(tab.showflag, 1);
    EXPECT_EQ(tab.nid, 0);
    EXPECT_EQ(tab.nsetcode, 0);
    EXPECT_TRUE(tab.zonelist.isEmpty());

    const StkInfo stock;
    EXPECT_EQ(stock.nsetcode, 0);
    EXPECT_EQ(stock.ntarget, 0);
    EXPECT_TRUE(stock.code.isNull());
    const ShowCont column;
    EXPECT_EQ(column.nwidth, 0);
    EXPECT_EQ(column.ncolid, 0);

    const EKivGgPzxx field;
    EXPECT_EQ(field.width, 5);
    EXPECT_EQ(field.index, 0);
    EXPECT_EQ(field.pos, 0);

    const EKivSegDict seg;
    // Type 0 is therefore distinct from a segment whose type was never set.
    EXPECT_EQ(seg.ntypeid, -1);
    EXPECT_EQ(seg.ncustomvalue, 5);
    // The list starts absent, which is not the same as present and empty; code must test it before
    // reading.
    EXPECT_FALSE(seg.psegarr);

    // The parentheses around the braced value keep its commas from being taken as macro argument
    // separators.
    EXPECT_EQ(MmpInfo(), (MmpInfo{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(TickInfo().second, 0);
}

TEST(QuoteRecordsPanel, SegmentDeepCopy) {
    // Attached to both the item and its sub-item, so the copy can be shown to drop the view at
    // both levels.
    QObject view;
    EKivSegDict item;
    item.name = QString::fromUtf8("财务");
    item.ntypeid = 3;
    item.html = "page.html";
    item.blockid = "b1";
    item.boemaction = true;
    item.stroemaction = "LAB_GGYD";
    item.bcfgflag = true;
    item.bsecflag = true;
    item.nsecindex = 2;
    item.ncustomvalue = 9;
    item.poemview = &view;
    EKivSegDict sub;
    sub.name = "sub";
    sub.poemview = &view;
    // emplace creates the list and returns it; push_back then stores a copy of sub, view included.
    item.psegarr.emplace().push_back(sub);

    EKivSegDict copy = item.deepcopy();
    EXPECT_TRUE(copy.poemview.isNull()) << "the copy has no view";
    EXPECT_EQ(copy.name, item.name);
    EXPECT_EQ(copy.ntypeid, 3);
    EXPECT_EQ(copy.html, "page.html");
    EXPECT_EQ(copy.blockid, "b1");
    EXPECT_TRUE(copy.boemaction && copy.bcfgflag && copy.bsecflag);
    EXPECT_EQ(copy.stroemaction, "LAB_GGYD");
    EXPECT_EQ(copy.nsecindex, 2);
    EXPECT_EQ(copy.ncustomvalue, 9);
    // The next lines dereference the list, so a missing one has to end the test here.
    ASSERT_TRUE(copy.psegarr);
    ASSERT_EQ(copy.psegarr->size(), 1u);
    EXPECT_TRUE((*copy.psegarr)[0].poemview.isNull());
    (*copy.psegarr)[0].name = "changed";
    EXPECT_EQ((*item.psegarr)[0].name, "sub") << "changing a sub-item of the copy leaves the original";

    // This replaces the filled list with one that is present but empty.
    item.psegarr.emplace();
    EXPECT_FALSE(item.deepcopy().psegarr) << "an empty sub-item list copies as none";
}

TEST(QuoteRecordsPanel, AnAttachedViewThatGoesReadsAsNull) {
    EKivSegDict item;
    {
        QObject view;
        item.poemview = &view;
        EXPECT_FALSE(item.poemview.isNull());
    }
    // The view was destroyed at the end of the inner block, and the segment's reference cleared
    // itself without any call on the segment.
    EXPECT_TRUE(item.poemview.isNull());
}

TEST(ZoneRecords, StringsAreCopiedAndListsKeepTheirOwnEntries) {
    QString source = QStringLiteral("hs_sj_xgrl");
    Zone zone;
    zone.zoneID = source;
    zone.name = source;
    // QString shares its data until one side is written; this write gives source its own buffer
    // and leaves the zone's strings as they were.
    source[0] = QLatin1Char('X');
    EXPECT_EQ(zone.zoneID, QStringLiteral("hs_sj_xgrl")) << "the source changing leaves the stored value";
    StkInfo stock;
    stock.code = QStringLiteral("600000");
    zone.StkInfoList.push_back(stock);
    // The list took a copy at push_back, so reusing the same variable for the next stock does not
    // touch the entry.
    stock.code = QStringLiteral("000001");
    EXPECT_EQ(zone.StkInfoList.front().code, QStringLiteral("600000"));

    // The shared zone is a copy of the local one; from here on the tab and this pointer refer to
    // the same object.
    auto shared = std::make_shared<Zone>(zone);
    ScTab tab;
    tab.name = QString::fromUtf8("沪深");
    tab.zonelist.push_back(shared);
    shared->nshownum = 30;
    EXPECT_EQ(tab.zonelist.front()->nshownum, 30) << "a tab holds the zones themselves";
    EXPECT_EQ(tab.showflag, 1);
}

// The tree is built from the leaf up because push_back copies: a change to leaf after it went into
// middle would not reach root.
TEST(SegRecords, NestedSubItemsCopyDeepAndTheFinancePageStartsEmpty) {
    QObject view;
    EKivSegDict leaf;
    leaf.name = QStringLiteral("leaf");
    leaf.poemview = &view;
    leaf.psegarr.emplace();
    EKivSegDict middle;
    middle.name = QStringLiteral("middle");
    middle.psegarr.emplace().push_back(leaf);
    EKivSegDict root;
    root.psegarr.emplace().push_back(middle);

    EKivSegDict copy = root.deepcopy();
    // This refers into the copy's own lists, so it stays valid only while those lists are not
    // changed or destroyed.
    EKivSegDict& copiedLeaf = (*(*copy.psegarr)[0].psegarr)[0];
    EXPECT_TRUE(copiedLeaf.poemview.isNull()) << "no view at any depth";
    EXPECT_FALSE(copiedLeaf.psegarr) << "an empty sub-item list copies as none";
    copiedLeaf.name = QStringLiteral("changed");
    EXPECT_EQ((*(*root.psegarr)[0].psegarr)[0].name, QStringLiteral("leaf"));
    // Dropping views must happen in the copy alone; the source tree is left untouched at each
    // depth.
    EXPECT_FALSE((*(*root.psegarr)[0].psegarr)[0].poemview.isNull()) << "the original keeps its view";

    const EKivGgCwxx page;
    EXPECT_TRUE(page.name.isNull() && page.blockid.isNull() && page.html.isNull());
}

}  // namespace
