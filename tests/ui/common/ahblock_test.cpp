// The A-share and Hong Kong pairs: complete items only, first match in file
// order, and the shipped table.
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/ui/TempHome.h"
#include "ui/common/AHBlockInfo.h"

namespace {

TEST(AHBlockInfo, LookupsGoBothWaysAndTakeTheFirstPair) {
    kivtest::TempHome home;
    // Six items are listed and four are complete. The pair for 00939 has an empty attribute and
    // the one for 03988 lacks it. Both 02318 and 601318 occur twice, to show that the earlier item
    // wins in either direction, and a second Classification shows that reading goes on past the
    // first.
    home.write("config/ahblock.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<profileOfsystem>
  <Classification>
    <ITEM HKcode="02318" HKsetcode="31" ABcode="601318" ABsetcode="1"/>
    <ITEM HKcode="00939" HKsetcode="" ABcode="601939" ABsetcode="1"/>
    <ITEM HKcode="03988" ABcode="601988" ABsetcode="1"/>
    <ITEM HKcode="02318" HKsetcode="31" ABcode="000002" ABsetcode="0"/>
    <ITEM HKcode="99999" HKsetcode="31" ABcode="601318" ABsetcode="1"/>
  </Classification>
  <Classification>
    <ITEM HKcode="00763" HKsetcode="31" ABcode="000063" ABsetcode="0"/>
  </Classification>
</profileOfsystem>
)");
    const AHBlockInfo table;
    ASSERT_EQ(table.ahInfo().size(), 4) << "items with an empty or missing attribute are left out";
    EXPECT_EQ(table.ahInfo()[0], (QStringList{"02318", "31", "601318", "1"}));
    EXPECT_EQ(table.GetHStock("601318", 1), (QStringList{"02318", "31"})) << "the first of two pairs";
    EXPECT_EQ(table.GetABStock("02318", 31), (QStringList{"601318", "1"}));
    EXPECT_EQ(table.GetABStock("00763", 0), (QStringList{"000063", "0"})) << "the market takes no part";
    EXPECT_EQ(table.GetHStock("601939", 1), std::nullopt) << "an item with an empty HKsetcode";
    EXPECT_EQ(table.GetHStock("02318", 31), std::nullopt) << "a code present only as HKcode";
    EXPECT_EQ(table.GetABStock("601318", 1), std::nullopt);
    EXPECT_EQ(table.GetHStock("60131", 1), std::nullopt) << "codes match exactly";
}

TEST(AHBlockInfo, MissingOrMalformedFilesLeaveTheListEmpty) {
    kivtest::TempHome home;
    EXPECT_TRUE(AHBlockInfo().ahInfo().isEmpty());
    // The text breaks off inside a tag after one attribute has been read, so nothing of a
    // half-read item may remain. A new table is made because the first one was built without the
    // file.
    home.write("config/ahblock.xml", "<profileOfsystem><Classification><ITEM HKcode='1'");
    EXPECT_TRUE(AHBlockInfo().ahInfo().isEmpty());
}

TEST(AHBlockInfo, TheShippedTableHoldsWellFormedPairs) {
    kivtest::TempHome home;
    home.write("config/ahblock.xml", kivtest::readFile(KIV_SOURCE_DIR "/home/config/ahblock.xml"));
    const AHBlockInfo table;
    // Guards the loop below, which would pass without checking anything on an empty table.
    ASSERT_GT(table.ahInfo().size(), 100);
    for (const QStringList& pair : table.ahInfo()) {
        SCOPED_TRACE(pair.join(' ').toStdString());
        EXPECT_EQ(pair[0].size(), 5);
        EXPECT_EQ(pair[1], "31");
        EXPECT_EQ(pair[2].size(), 6);
        // The expected market follows from the code: 601318 goes with "1", 000002 with "0".
        EXPECT_EQ(pair[3], pair[2].startsWith('6') ? "1" : "0");
        EXPECT_EQ(table.GetABStock(pair[0], 31), (QStringList{pair[2], pair[3]})) << "each Hong Kong code once";
        // Lookups return the first match, so getting this very pair back means no earlier item has
        // the same code. Market 1 is passed even for pairs that hold "0", as the market takes no
        // part.
        EXPECT_EQ(table.GetHStock(pair[2], 1), (QStringList{pair[0], pair[1]})) << "each A-share code once";
    }
    EXPECT_EQ(table.GetHStock("601318", 1), (QStringList{"02318", "31"}));
}

}  // namespace
