// Sizes and positions: the position list and the size file with their
// rates, IFem scaling, Default fallbacks and every failure that leaves
// values as they were.
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"
#include "ui/config/PositionInfo.h"

namespace {

// Builds the text of size_set.xml: the defaults inside Default, the groups as its siblings, the
// rates under Rate and IOS. The standard rates differ from each other, so a result shows which one
// was applied: 10 becomes 15 by Font, 20 by Size and 30 by ImgSize. They sit in em3 because the
// rate index is 3.
std::string SizeFile(const std::string& defaults, const std::string& groups,
                     const std::string& rates = R"(<Font em3="1.5"/><Size em3="2"/><ImgSize em3="3"/>)") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Root><Nodes><Default>" + defaults + "</Default>" + groups +
           "</Nodes><Rate><IOS>" + rates + "</IOS></Rate></Root>";
}

// Wraps a body in the plist root. The body is put in unescaped, so a case can supply a wrong
// structure on purpose.
std::string PosFile(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0">)" + body + "</plist>";
}

class PositionInfoTest : public ::testing::Test {
protected:
    // Each call makes a new object that reads the home folder at that moment, so a test writes its
    // files first, and values from an earlier case cannot leak into the next.
    PositionInfo load() const { return PositionInfo(QString::fromStdString(m_home.home())); }
    kivtest::TempHome m_home;
};

TEST_F(PositionInfoTest, WithoutFilesEveryValueKeepsItsInitialValue) {
    const PositionInfo info = load();
    // The index 3 selects the attributes ending in 3, such as em3 and Ivalue3, that the size file
    // cases below rely on.
    EXPECT_EQ(info.m_nrateindex(), 3.0f);
    EXPECT_EQ(info.Rate_Font(), 1.0f);
    EXPECT_EQ(info.Rate_Size(), 1.0f);
    EXPECT_EQ(info.Rate_ImgSize(), 1.0f);
    // These initial values are not zero, so a load that cleared its fields before finding no file
    // would show here.
    EXPECT_EQ(info.GGK_fst_xjx(), 1.5f);
    EXPECT_EQ(info.GGK_drfst_jjx(), 1.5f);
    EXPECT_EQ(info.GGK_fxt_xxx(), 0.75f);
    EXPECT_EQ(info.GGKPanKou_MMPSpanLine(), 0.5f);
    EXPECT_EQ(info.HP_Width1(), 0.25f);
    EXPECT_EQ(info.HP_Width2(), 0.25f);
    EXPECT_EQ(info.SP_Width1(), 0.33f);
    EXPECT_EQ(info.SP_Width2(), 0.33f);
    EXPECT_EQ(info.LIST_H(), 0.0f);
    EXPECT_EQ(info.ZXGrid_Height(), 0.0f);
    EXPECT_EQ(info.ZXGrid_FontBold(), 0.0f);
    EXPECT_TRUE(info.defaultTexts().isEmpty());
}

TEST_F(PositionInfoTest, WorkedExampleOfTheFontRate) {
    struct Case {
        const char* zxgridNode;
        float font;
        float bold;
    };
    // Traced with the Default node 12 and the Font rate 1.5: the default becomes 12 * 1.5 = 18 and
    // is stored as the text 18.00. A node without a value takes that 18, and with its own IFem
    // gives 18 * 1.5 = 27. An Ivalue3 is final: 13 wins over Ivalue 40 and is not scaled.
    const Case cases[] = {
        {R"(<Node name="Font"/>)", 18, 0},                                    // the Default text 18.00, unscaled
        {R"(<Node name="Font" IFem="1" Bold="1"/>)", 27, 1},                  // the fallback scaled a second time
        {R"(<Node name="Font" Ivalue3="13" Ivalue="40" IFem="1"/>)", 13, 0},  // the rate's own value as it stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zxgridNode);
        m_home.write("syscfg/size_set.xml", SizeFile(R"(<Node name="Font" Ivalue="12" IFem="1" Bold="1"/>)",
                                                     std::string("<ZXGrid>") + c.zxgridNode + "</ZXGrid>"));
        const PositionInfo info = load();
        EXPECT_EQ(info.Rate_Font(), 1.5f);
        EXPECT_EQ(info.Default_Font(), 18.0f);
        EXPECT_EQ(info.Default_FontBold(), 1.0f);
        // Default values are kept twice, as a number behind the getter and as text with two
        // decimals under the joined key. The text is what a later node without a value falls back
        // to.
        EXPECT_EQ(info.defaultTexts().value(QStringLiteral("Default_Font")), QStringLiteral("18.00"));
        EXPECT_EQ(info.defaultTexts().value(QStringLiteral("Default_FontBold")), QStringLiteral("1.00"));
        EXPECT_EQ(info.ZXGrid_Font(), c.font);
        // Bold has no fallback: the default is bold in all three cases, yet the first one expects
        // 0 because its own node has no Bold attribute.
        EXPECT_EQ(info.ZXGrid_FontBold(), c.bold);
    }
}

TEST_F(PositionInfoTest, SizeNodesByAttributesRateAndFallback) {
    struct Case {
        const char* defaults;
        const char* group;
        const char* key;
        float value;
    };
    // The value is settled in steps: Ivalue3 as it stands, else Ivalue, else the Default text for
    // the same node name. IFem then scales the latter two, with 1 choosing the Font rate for a
    // Font node and the Size rate for Height, and 2 choosing the ImgSize rate. An IFem of 0, or
    // none, leaves 10 as 10. The fallback goes by node name, so a default for Height gives nothing
    // to FontCode.
    const Case cases[] = {
        {"", R"(<ZXGrid><Node name="Height" Ivalue3="20" Ivalue="10" IFem="1"/></ZXGrid>)", "ZXGrid_Height", 20},
        {"", R"(<ZXGrid><Node name="Height" Ivalue="10" IFem="1"/></ZXGrid>)", "ZXGrid_Height", 20},  // Rate_Size 2
        {"", R"(<ZXGrid><Node name="Font" Ivalue="10" IFem="1"/></ZXGrid>)", "ZXGrid_Font", 15},      // Rate_Font 1.5
        {"", R"(<TOPBAR><Node name="IconX" Ivalue="10" IFem="2"/></TOPBAR>)", "TOPBAR_IconX", 30},    // Rate_ImgSize 3
        {"", R"(<ZXGrid><Node name="Height" Ivalue="10" IFem="0"/></ZXGrid>)", "ZXGrid_Height", 10},
        {"", R"(<ZXGrid><Node name="Height" Ivalue="10"/></ZXGrid>)", "ZXGrid_Height", 10},
        {"", R"(<ZXGrid><Node name="Font" Ivalue="10"/></ZXGrid>)", "ZXGrid_FontBold", 0},  // no Bold attribute
        {R"(<Node name="Height" Ivalue="24.5"/>)", R"(<ZXGrid><Node name="Height"/></ZXGrid>)", "ZXGrid_Height", 24.5f},
        {R"(<Node name="Height" Ivalue="24.5"/>)", R"(<ZXGrid><Node name="FontCode"/></ZXGrid>)", "ZXGrid_FontCode", 0},
        // The fallback text carries two decimals: 10.006 reads back as 10.01.
        {R"(<Node name="Edge" Ivalue="10.006"/>)", R"(<ZXGrid><Node name="Edge"/></ZXGrid>)", "ZXGrid_Edge", 10.01f},
        // Only the joined key counts.
        {"", R"(<SCZS><Node name="HGT_Height" Ivalue="33"/></SCZS>)", "SCZS_HGT_Height", 33},
        {"", R"(<SCZS_HGT><Node name="Height" Ivalue="34"/></SCZS_HGT>)", "SCZS_HGT_Height", 34},
        // A later node of the same key wins.
        {"", R"(<ZXGrid><Node name="Height" Ivalue="1"/><Node name="Height" Ivalue="2"/></ZXGrid>)", "ZXGrid_Height",
         2},
        // A name the group does not know, or no name: nothing.
        {"", R"(<ZXGrid><Node name="Unknown" Ivalue="5"/><Node Ivalue="6"/></ZXGrid>)", "ZXGrid_Height", 0},
        // A group the table does not read.
        {"", R"(<Nowhere><Node name="Height" Ivalue="5"/></Nowhere>)", "Nowhere_Height", 0},
        // The chart line widths keep their initial values until GGK names them.
        {"", R"(<GGK><Node name="Height" Ivalue="5"/></GGK>)", "GGK_fst_xjx", 1.5f},
        {"", R"(<GGK><Node name="fst_xjx" Ivalue="2"/></GGK>)", "GGK_fst_xjx", 2},
        {"", R"(<GGK><Node name="fxt_xxx" Ivalue="1"/></GGK>)", "GGK_fxt_xxx", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // The same file is overwritten for each case, and load() below then reads it afresh.
        m_home.write("syscfg/size_set.xml", SizeFile(c.defaults, c.group));
        // A comparison with a small tolerance, since values such as 10.01 have no exact float
        // form. A key that belongs to no table, such as Nowhere_Height, reads as 0.
        EXPECT_FLOAT_EQ(load().valueForKey(QString::fromLatin1(c.key)), c.value);
    }
}

TEST_F(PositionInfoTest, DefaultNodeWithoutValuesStoresZero) {
    // The node is present but has no value. It still leaves an entry of 0.00 in the default texts,
    // whereas a load without files leaves that map empty.
    m_home.write("syscfg/size_set.xml", SizeFile(R"(<Node name="Height"/>)", ""));
    const PositionInfo info = load();
    EXPECT_EQ(info.Default_Height(), 0.0f);
    EXPECT_EQ(info.defaultTexts().value(QStringLiteral("Default_Height")), QStringLiteral("0.00"));
}

TEST_F(PositionInfoTest, RateElementWithoutTheIndexAttributeBecomesZero) {
    // The rates here replace the standard ones: Size is present but lacks em3, and Font is missing
    // altogether. The first gives 10 * 0 = 0 for the height, the second leaves the rate at 1 and
    // so 10 * 1 = 10 for the font.
    m_home.write(
        "syscfg/size_set.xml",
        SizeFile(
            "",
            R"(<ZXGrid><Node name="Height" Ivalue="10" IFem="1"/><Node name="Font" Ivalue="10" IFem="1"/></ZXGrid>)",
            R"(<Size em2="5"/>)"));
    const PositionInfo info = load();
    EXPECT_EQ(info.Rate_Size(), 0.0f);
    EXPECT_EQ(info.ZXGrid_Height(), 0.0f);
    EXPECT_EQ(info.Rate_Font(), 1.0f) << "a rate whose element is absent keeps its value";
    EXPECT_EQ(info.ZXGrid_Font(), 10.0f);
}

TEST_F(PositionInfoTest, UnreadableSizeFileChangesNothing) {
    // The first text breaks off after a complete Height node, so the 9 has been seen before the
    // error and must still not be kept. The second begins with the byte order mark of UTF-16 but
    // goes on in single bytes, which is no valid document in either encoding.
    for (const char* text : {"<Root><Nodes><Default><Node name='Height' Ivalue='9'>", "\xff\xfe<Root/>"}) {
        m_home.write("syscfg/size_set.xml", text);
        const PositionInfo info = load();
        EXPECT_EQ(info.Default_Height(), 0.0f);
        EXPECT_EQ(info.Rate_Font(), 1.0f);
        EXPECT_TRUE(info.defaultTexts().isEmpty());
    }
}

TEST_F(PositionInfoTest, PositionEntries) {
    // One entry of each kind: a number with leading blanks and trailing letters, an empty text, an
    // integer element, a key that is no position, and a text that begins with a letter. The second
    // dictionary holds a key of its own, so reading it by mistake would show in BK_H.
    m_home.write("syscfg/posinfo_6p.dict", PosFile(R"(<dict><key>other</key><string>1</string><key>posinfo</key><array>
        <dict><key>LIST_H</key><string>  18.5x</string><key>EDGE_W</key><string></string><key>ZS_H</key><integer>40</integer>
              <key>SP_Width1</key><string>0.9</string><key>NoSuchKey</key><string>3</string><key>TXQQ_F</key><string>x1</string></dict>
        <dict><key>BK_H</key><string>99</string></dict></array></dict>)"));
    const PositionInfo info = load();
    // Leading blanks are skipped and reading stops at the x, so "  18.5x" gives 18.5. Positions
    // are not multiplied by a rate.
    EXPECT_EQ(info.LIST_H(), 18.5f);
    EXPECT_EQ(info.EDGE_W(), 0.0f);
    EXPECT_EQ(info.ZS_H(), 40.0f) << "a number value reads as its number";
    EXPECT_EQ(info.TXQQ_F(), 0.0f) << "a text that starts with no number";
    EXPECT_EQ(info.BK_H(), 0.0f) << "only the first dictionary applies";
    EXPECT_EQ(info.SP_Width1(), 0.33f) << "no file sets the side-panel shares";
}

TEST_F(PositionInfoTest, EmptyPositionTextSetsZeroOverAnEarlierValue) {
    m_home.write("syscfg/posinfo_6p.dict", PosFile("<dict/>"));
    PositionInfo info = load();
    // The 7 is set first because the initial value is already 0; without it, a text that was
    // skipped would look the same as one stored as zero.
    info.addPosWithKey(QStringLiteral("LIST_H"), 7);
    info.FillPosInfo({{QStringLiteral("LIST_H"), QString()}});
    EXPECT_EQ(info.LIST_H(), 0.0f);
}

TEST_F(PositionInfoTest, AddPosWithKeyAnswersTrueAlsoForUnknownKeys) {
    PositionInfo info = load();
    // The answer does not say whether the key was known, so a caller can learn that only by
    // reading the value back, as the checks below do.
    EXPECT_TRUE(info.addPosWithKey(QStringLiteral("GG_JY_FK"), 12));
    EXPECT_EQ(info.GG_JY_FK(), 12.0f);
    EXPECT_TRUE(info.addPosWithKey(QStringLiteral("SP_Width2"), 0.7f));
    // The side-panel widths have getters but are not position keys: the 0.7 is dropped and 0.33
    // stays, although the call answered true.
    EXPECT_EQ(info.SP_Width2(), 0.33f);
    EXPECT_TRUE(info.addPosWithKey(QStringLiteral("ZXGrid_Height"), 5)) << "a size key is no position key";
    EXPECT_EQ(info.ZXGrid_Height(), 0.0f);
}

TEST_F(PositionInfoTest, MalformedPositionFilesSetNothingButTheSizeFileIsRead) {
    // These are well-formed property lists that go wrong at different depths: an array at the top,
    // posinfo as a dictionary, an empty posinfo array, an array whose first entry is a text, and a
    // position key placed outside posinfo.
    const char* bodies[] = {
        "<array><string>1</string></array>",
        "<dict><key>posinfo</key><dict/></dict>",
        "<dict><key>posinfo</key><array/></dict>",
        "<dict><key>posinfo</key><array><string>LIST_H</string></array></dict>",
        "<dict><key>LIST_H</key><string>5</string></dict>",
    };
    // Written once before the loop, as the size file does not change. Its 24 shows that a position
    // list of the wrong shape does not end the load early.
    m_home.write("syscfg/size_set.xml", SizeFile(R"(<Node name="Height" Ivalue="24"/>)", ""));
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        m_home.write("syscfg/posinfo_6p.dict", PosFile(body));
        const PositionInfo info = load();
        EXPECT_EQ(info.LIST_H(), 0.0f);
        EXPECT_EQ(info.Default_Height(), 24.0f);
    }
    // This text does not parse as XML at all, unlike the bodies above, and the size file must be
    // read all the same.
    m_home.write("syscfg/posinfo_6p.dict", "not a property list");
    EXPECT_EQ(load().Default_Height(), 24.0f);
}

// The shipped files name every key of both tables with a usable value.
TEST(PositionInfoHome, ShippedFilesFillEveryKey) {
    // The macro is a string literal that joins with the path after it. The home folder is passed
    // with its closing slash.
    const PositionInfo info(QStringLiteral(KIV_SOURCE_DIR "/home/"));
    // The key table is a macro that applies KIV_NAME to each entry, so the test list cannot drift
    // from the table. KIV_NAME is undefined afterwards because the size table passes a third
    // argument and needs another definition.
    const QStringList positions{
#define KIV_NAME(name, Setter) QStringLiteral(#name),
        KIV_POSITION_KEYS(KIV_NAME)
#undef KIV_NAME
    };
    const QStringList sizes{
#define KIV_NAME(name, Setter, rate) QStringLiteral(#name),
        KIV_SIZE_KEYS(KIV_NAME)
#undef KIV_NAME
    };
    // Fixed counts make adding or removing a key a deliberate step: whoever changes a table has to
    // change the number here and look at the shipped files too.
    ASSERT_EQ(positions.size(), 115);
    ASSERT_EQ(sizes.size(), 273);
    for (const QString& key : positions)
        if (!key.endsWith(QLatin1String("BOLDFLAG"))) {
            // A position that no file names stays at 0, so a value above 0 shows it was filled.
            // For a BOLDFLAG key 0 cannot be told from missing, hence the exception.
            EXPECT_GT(info.valueForKey(key), 0.0f) << key.toStdString();
        }
    for (const QString& key : sizes) EXPECT_GT(info.valueForKey(key), 0.0f) << key.toStdString();
    EXPECT_GE(info.ZXGrid_Font(), 11.0f) << "list fonts stay readable";
    EXPECT_GT(info.ZXGrid_Height(), info.ZXGrid_Font()) << "a row is taller than its text";
}

// The two halves of the load, run at once on two threads in either order,
// leave every value the whole load leaves; made unfilled, nothing is read.
TEST(PositionInfoHome, HalvesRunAtOnceLeaveWhatTheWholeLoadLeaves) {
    const QString home = QStringLiteral(KIV_SOURCE_DIR "/home/");
    // Each size key is listed a second time with Bold appended, so the bold values are compared as
    // well. The literals join before QStringLiteral sees them.
    const QStringList keys{
#define KIV_NAME(name, Setter) QStringLiteral(#name),
        KIV_POSITION_KEYS(KIV_NAME)
#undef KIV_NAME
#define KIV_NAME(name, Setter, rate) QStringLiteral(#name), QStringLiteral(#name "Bold"),
            KIV_SIZE_KEYS(KIV_NAME)
#undef KIV_NAME
    };
    const PositionInfo whole(home);
    // The Unfilled tag keeps the home path for later but reads nothing. The object holds its
    // initial values until FillSizeSet and FillPosList are called.
    const PositionInfo unfilled(PositionInfo::Unfilled{}, home);
    EXPECT_EQ(unfilled.LIST_H(), 0.0f);
    EXPECT_EQ(unfilled.ZXGrid_Height(), 0.0f);
    EXPECT_EQ(unfilled.GGK_fst_xjx(), whole.GGK_fst_xjx());
    for (const bool bSizesOnTheThread : {false, true}) {
        SCOPED_TRACE(bSizesOnTheThread);
        // A new object for each round, so the second order cannot pass on values left by the
        // first.
        PositionInfo halves(PositionInfo::Unfilled{}, home);
        // Either half may finish first, so neither may depend on a value the other sets. Both
        // write into the same object without a lock here, so they must also keep to separate
        // members.
        const auto sizes = [&halves] { halves.FillSizeSet(QStringLiteral("white")); };
        const auto positions = [&halves] { halves.FillPosList(); };
        {
            // The jthread joins when the enclosing block ends, so both halves are complete before
            // the comparisons; without that block the reads below would race with the writes. The
            // two lambdas have different types, and naming std::function gives the conditional a
            // common one.
            std::jthread other(bSizesOnTheThread ? std::function<void()>(sizes) : positions);
            if (bSizesOnTheThread) positions();
            else sizes();
        }
        for (const QString& key : keys) EXPECT_EQ(halves.valueForKey(key), whole.valueForKey(key)) << key.toStdString();
        EXPECT_EQ(halves.Rate_Font(), whole.Rate_Font());
        EXPECT_EQ(halves.Rate_Size(), whole.Rate_Size());
        EXPECT_EQ(halves.Rate_ImgSize(), whole.Rate_ImgSize());
        EXPECT_EQ(halves.defaultTexts(), whole.defaultTexts());
    }
}

}  // namespace
