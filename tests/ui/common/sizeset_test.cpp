// The size table: scaled and level values with the "Default" rules, the
// bold rules, files without rates, missing and malformed files, and the
// shipped file.
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivSizeSet.h"

namespace {

// The em3 rates differ between fonts (1.5), sizes (1.2) and images (2), so a value scaled by the
// wrong rate shows in the result. One node has no name, and the group Empty has no items; neither
// may disturb the other lookups.
constexpr char kSizes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root>
  <Nodes>
    <Default>
      <Node name="Font" Ivalue="13" Bold="YES"/>
      <Node name="Height" Ivalue3="18"/>
      <Node name="Row" Ivalue5="40"/>
    </Default>
    <SCGrid>
      <Node name="Height" Ivalue="20"/>
      <Node name="OnlyLevel3" Ivalue3="18"/>
      <Node name="Tall" Ivalue="20" Ivalue5="33"/>
      <Node name="Big" Ivalue="10" Bold="1"/>
      <Node name="Thin" Ivalue="10" Bold="NO"/>
      <Item name="Other" Ivalue="5"/>
      <Node Ivalue="99"/>
    </SCGrid>
    <Empty/>
  </Nodes>
  <Rate>
    <IOS>
      <Font em0="0.5" em1="0.6" em2="0.7" em3="1.5" em4="2"/>
      <Size em0="0.5" em1="0.6" em2="0.7" em3="1.2" em4="2"/>
      <ImgSize em3="2"/>
    </IOS>
  </Rate>
</Root>
)";

// Names the getter a table row is meant for, so that one table can check all four lookups.
enum class Kind { Font, Size, ImgSize, ByHeight };

double Value(const KivSizeSet& sizes, Kind kind, const char* group, const char* name) {
    switch (kind) {
        case Kind::Font: return sizes.GetFont(group, name);
        case Kind::Size: return sizes.GetSize(group, name);
        case Kind::ImgSize: return sizes.GetImgSize(group, name);
        case Kind::ByHeight: return sizes.GetSizeByHeight(group, name);
    }
    // Reached only by a value outside the enumeration; no row expects -1, so such a row would
    // fail.
    return -1;
}

TEST(KivSizeSet, ScaledAndLevelValues) {
    // KivSizeSet is given no path here, so the temporary home and its file must be in place before
    // the table is made.
    kivtest::TempHome home;
    home.write("syscfg/size_set.xml", kSizes);
    const KivSizeSet sizes;
    struct Row {
        Kind kind;
        const char* group;
        const char* name;
        double expected;
        const char* note;
    };
    // A lookup starts in the named group. If the group is absent the answer is 0 and Default is
    // not asked; if it exists but lacks the item, Default supplies it. Ivalue is scaled, as in 20
    // × 1.2 = 24 for Height and 13 × 1.2 = 15.6 for Default's Font, while Ivalue3 and Ivalue5 are
    // taken as they stand. Tall has both Ivalue and Ivalue5, and the lookup by height takes 33,
    // not 20.
    const Row rows[] = {
        {Kind::Size, "SCGrid", "Height", 24, "Ivalue times the size rate em3"},
        {Kind::Font, "SCGrid", "Big", 15, "times the font rate em3"},
        {Kind::ImgSize, "SCGrid", "Height", 40, "times the image rate em3"},
        {Kind::Size, "SCGrid", "OnlyLevel3", 18, "Ivalue3, unscaled"},
        {Kind::Size, "SCGrid", "Font", 15.6, "an item the group lacks comes from Default"},
        {Kind::Size, "Empty", "Height", 18, "an empty group falls back too"},
        {Kind::Size, "Absent", "Height", 0, "an absent group gives 0"},
        {Kind::Size, "SCGrid", "Nothing", 0, "an item neither has"},
        {Kind::Size, "SCGrid", "Other", 6, "any element name is an item"},
        {Kind::ByHeight, "SCGrid", "Tall", 33, "Ivalue5, unscaled"},
        {Kind::ByHeight, "SCGrid", "Row", 40, "Ivalue5 from Default"},
        {Kind::ByHeight, "SCGrid", "Height", 0, "no Ivalue5"},
        {Kind::ByHeight, "Absent", "Row", 0, "an absent group"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        // Products such as 13 × 1.2 have no exact binary form, so the comparison allows a small
        // difference.
        EXPECT_NEAR(Value(sizes, row.kind, row.group, row.name), row.expected, 1e-5);
    }
    // The last of the four rates is em3: 20 × 0.5 = 10. Using one of the others would give 180.
    EXPECT_NEAR(sizes.GetFValue("SCGrid", "Height", 9, 9, 9, 0.5), 10, 1e-9) << "only em3 scales";
}

// The two bold queries differ in reach: isFontBold looks in the named group alone, while
// GetBoldFont takes size and weight from Default when the group lacks the item.
TEST(KivSizeSet, BoldRules) {
    kivtest::TempHome home;
    home.write("syscfg/size_set.xml", kSizes);
    const KivSizeSet sizes;
    EXPECT_TRUE(sizes.isFontBold("SCGrid", "Big"));
    EXPECT_FALSE(sizes.isFontBold("SCGrid", "Thin"));
    EXPECT_FALSE(sizes.isFontBold("SCGrid", "Height")) << "no Bold";
    EXPECT_FALSE(sizes.isFontBold("SCGrid", "Font")) << "found only in Default";
    EXPECT_FALSE(sizes.isFontBold("Absent", "Big"));
    // Default's Font is 13 with Bold "YES", and the font rate makes it 13 × 1.5 = 19.5.
    EXPECT_EQ(sizes.GetBoldFont("SCGrid", "Font"), (KivFontSpec{19.5, true})) << "Default's Bold counts here";
    EXPECT_EQ(sizes.GetBoldFont("SCGrid", "Big"), (KivFontSpec{15, true}));
    EXPECT_EQ(sizes.GetBoldFont("SCGrid", "Thin"), (KivFontSpec{15, false}));
    EXPECT_EQ(sizes.GetBoldFont("Absent", "Big"), (KivFontSpec{0, false}));
}

TEST(KivSizeSet, AFileWithoutRatesScalesToZero) {
    kivtest::TempHome home;
    home.write(
        "syscfg/size_set.xml",
        R"(<Root><Nodes><SCGrid><Node name="Height" Ivalue="20"/><Node name="L3" Ivalue3="18"/></SCGrid></Nodes></Root>)");
    const KivSizeSet sizes;
    // Without a Rate element the rate counts as 0, so 20 becomes 0. The level value below needs no
    // rate and stays 18.
    EXPECT_EQ(sizes.GetSize("SCGrid", "Height"), 0);
    EXPECT_EQ(sizes.GetSize("SCGrid", "L3"), 18);
}

TEST(KivSizeSet, MissingOrMalformedFilesLeaveAnEmptyTable) {
    kivtest::TempHome home;
    // The null entry comes first, while the home still has no file; the later entries write one.
    // The cast gives the list a single element type, which a bare nullptr beside string literals
    // would not.
    for (const char* content : {static_cast<const char*>(nullptr), "<Root><Nodes><SCGrid>", "not xml at all"}) {
        SCOPED_TRACE(content ? content : "no file");
        if (content) home.write("syscfg/size_set.xml", content);
        // Made anew in each round so that it meets the file as it is now.
        const KivSizeSet sizes;
        EXPECT_EQ(sizes.GetSize("SCGrid", "Height"), 0);
        EXPECT_EQ(sizes.GetFont("Default", "Font"), 0);
        EXPECT_EQ(sizes.GetBoldFont("SCGrid", "Height"), (KivFontSpec{0, false}));
    }
}

TEST(KivSizeSet, TheShippedFileHoldsEveryItemTheScreensAsk) {
    kivtest::TempHome home;
    // KIV_SOURCE_DIR must be defined by the build as a string literal, since it is joined to the
    // path at compile time.
    home.write("syscfg/size_set.xml", kivtest::readFile(KIV_SOURCE_DIR "/home/syscfg/size_set.xml"));
    const KivSizeSet sizes;
    const std::pair<const char*, const char*> asked[] = {
        {"SCGrid", "Height"},
        {"SCGridHead", "Height"},
        {"ZXGrid", "Height"},
        {"ZXGridHead", "Height"},
        {"TradeComponent", "ConfirmHeight"},
        {"TradeComponent", "Edge"},
        {"TradeComponent", "FontConfirm"},
        {"TradeComponent", "FontInput"},
        {"TradeComponent", "FontSub"},
        {"TradeComponent", "LabelSpace"},
        {"TradeComponent", "Space"},
        {"GGBAR", "Font"},
    };
    // A missing item reads as 0, and so does one scaled without a rate, so a positive value proves
    // that both were found. The font items are asked through GetSize too, because presence is what
    // counts here.
    for (const auto& [group, name] : asked) EXPECT_GT(sizes.GetSize(group, name), 0) << group << "_" << name;
    EXPECT_GT(sizes.GetFont("BOTTOMBAR", "Font"), 0);
    // This lookup reads Ivalue5, so GGBAR's Height needs that attribute and an Ivalue alone would
    // not do.
    EXPECT_GT(sizes.GetSizeByHeight("GGBAR", "Height"), 0);
}

}  // namespace
