// Breed quote settings and the industry dictionary.
#include <gtest/gtest.h>

#include "quote/core/BreedQuoteSettings.h"
#include "support/ui/TempHome.h"

namespace {

// Loads breed settings and industry names from small XML files in a temporary home folder and
// checks what the getters return. The settings live in one map whose values are either a text or a
// list of fields, so most checks go through a compound key such as ABGG_CanJy or a plain breed key
// such as ABGG. Each test writes its file first and then calls the load, and a later load replaces
// what an earlier one left. This text supplies the breeds, among them one without items and one
// that appears twice.
const char* const kBreedHq = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nodes>
  <NodesLx ID="ABGG" CanJy="yes" CanL2="1" BottomTool="GGBOT" DefaultRowNum="11" ColIdEx="量比:1011,换手:1012">
    <Item Name="今开" ColID="3" Width="5" Pos="7"/>
    <Item Name="最高" ColID="4" Width="6" Pos="8"/>
    <Item Name="行业" ColID="1003" Pos="-5"/>
  </NodesLx>
  <NodesLx ID="KCB" CanJy="true" CanL2="YES" DefaultRowNum="x"/>
  <NodesLx ID="HKGG" CanJy="Yes" CanL2="0" BottomTool="" ColIdEx="NOICON">
    <Item Name="旧" ColID="1"/>
  </NodesLx>
  <NodesLx ID="HKGG" CanJy="NO" DefaultRowNum="9">
    <Item Name="新" ColID="2"/>
  </NodesLx>
</Nodes>
)";

// Turns either kind of value into a text that can be compared. A missing key and a field list get
// markers of their own, so a wrong kind shows up as a readable mismatch instead of an exception
// from the variant.
QString Text(const BreedQuoteSettings& settings, const QString& key) {
    const auto value = settings.GetGgPzxxDict(key);
    if (!value) return QStringLiteral("<none>");
    const QString* text = std::get_if<QString>(&*value);
    return text ? *text : QStringLiteral("<list>");
}

TEST(BreedHq, CompoundEntriesOfEachBreed) {
    kivtest::TempHome home;
    home.write("config/breedhq.xml", kBreedHq);
    BreedQuoteSettings settings;
    settings.LoadPzxx();
    struct Case {
        const char* key;
        const char* value;
        const char* note;
    };
    // Keys are the element's ID plus a suffix. Truth is yes in any letter case or 1, so the text
    // true gives 0. HKGG appears twice and the second element wins whole: it has no ColIdEx, and
    // the result is empty rather than the first element's NOICON.
    const Case cases[] = {
        {"ABGG_CanJy", "1", "lower-case yes is true"},
        {"ABGG_CanL2", "1", "1 is true"},
        {"ABGG_BotTool", "1", "a bottom tool"},
        {"ABGG_strBotTool", "GGBOT", ""},
        {"ABGG_DCOLNUM", "11", ""},
        {"ABGG_COLIDEX", "量比:1011,换手:1012", ""},
        {"KCB_CanJy", "0", "the text true is false"},
        {"KCB_CanL2", "1", ""},
        {"KCB_BotTool", "0", "no BottomTool attribute"},
        {"KCB_strBotTool", "", "no BottomTool: the empty text"},
        {"KCB_DCOLNUM", "0", "a non-numeric row count"},
        {"KCB_COLIDEX", "", ""},
        {"HKGG_CanJy", "0", "the later element replaces the earlier"},
        {"HKGG_DCOLNUM", "9", ""},
        {"HKGG_COLIDEX", "", "replaced too"},
        {"AGG_CanJy", "<none>", "only the plain breed keys map AGG to ABGG"},
        {"QQGG", "<none>", "a breed the file lacks"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.key) + " " + row.note);
        EXPECT_EQ(Text(settings, QString::fromUtf8(row.key)), QString::fromUtf8(row.value));
    }
}

TEST(BreedHq, FieldListsInDocumentOrder) {
    kivtest::TempHome home;
    home.write("config/breedhq.xml", kBreedHq);
    BreedQuoteSettings settings;
    settings.LoadPzxx();
    // The file has no AGG or BGG element; both plain keys must lead to the list of ABGG.
    for (const char* key : {"ABGG", "AGG", "BGG"}) {
        SCOPED_TRACE(key);
        const auto value = settings.GetGgPzxxDict(QString::fromLatin1(key));
        ASSERT_TRUE(value);
        const auto* fields = std::get_if<QList<EKivGgPzxx>>(&*value);
        ASSERT_NE(fields, nullptr);
        ASSERT_EQ(fields->size(), 3);
        EXPECT_EQ((*fields)[0], (EKivGgPzxx{QString::fromUtf8("今开"), 3, 5, 7}));
        EXPECT_EQ((*fields)[1], (EKivGgPzxx{QString::fromUtf8("最高"), 4, 6, 8}));
        EXPECT_EQ((*fields)[2], (EKivGgPzxx{QString::fromUtf8("行业"), 1003, 0, -5})) << "a missing width reads 0";
    }
    // The two HKGG lists are not joined: a size of 1 with the later item's name shows that the
    // earlier item is gone.
    const auto later = settings.GetGgPzxxDict("HKGG");
    ASSERT_TRUE(later);
    ASSERT_EQ(std::get<QList<EKivGgPzxx>>(*later).size(), 1);
    EXPECT_EQ(std::get<QList<EKivGgPzxx>>(*later)[0].name, QString::fromUtf8("新"));
    // KCB is in the file without items, so it yields a value holding an empty list, unlike an
    // unknown breed, which yields no value.
    const auto empty = settings.GetGgPzxxDict("KCB");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(std::get<QList<EKivGgPzxx>>(*empty).isEmpty()) << "a breed without items has an empty list";
}

TEST(GgPzxx, TruthValuesAndRowCountsByBreed) {
    kivtest::TempHome home;
    home.write("config/breedhq.xml", kBreedHq);
    BreedQuoteSettings settings;
    settings.LoadPzxx();
    struct Case {
        const char* breed;
        bool canJy;
        bool canL2;
        int rows;
    };
    // These getters apply the AGG and BGG mapping too, which the compound keys do not: AGG gives
    // 11 rows here, while AGG_CanJy finds nothing. The mapping is case-sensitive, so agg is
    // treated like an unknown breed and gets false, false and 0.
    const Case cases[] = {
        {"AGG", true, true, 11},   {"BGG", true, true, 11},   {"ABGG", true, true, 11}, {"KCB", false, true, 0},
        {"HKGG", false, false, 9}, {"QQGG", false, false, 0}, {"agg", false, false, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.breed);
        EXPECT_EQ(settings.GetGgPzxxCanJy(row.breed), row.canJy);
        EXPECT_EQ(settings.GetGgPzxxCanL2(row.breed), row.canL2);
        EXPECT_EQ(settings.GetGgPzxxDColNum(row.breed), row.rows);
    }
}

TEST(GgPzxx, NothingLoadedOrUnreadable) {
    kivtest::TempHome home;
    BreedQuoteSettings settings;
    EXPECT_FALSE(settings.GetGgPzxxDict("AGG")) << "before any file was loaded";
    EXPECT_FALSE(settings.GetGgPzxxCanJy("AGG"));
    settings.LoadPzxx();
    EXPECT_TRUE(settings.m_gg_pzxxdict.isEmpty()) << "no file";
    home.write("config/breedhq.xml", kBreedHq);
    settings.LoadPzxx();
    // Makes sure there is something to lose; otherwise the emptiness after the broken file would
    // prove nothing.
    ASSERT_FALSE(settings.m_gg_pzxxdict.isEmpty());
    home.write("config/breedhq.xml", "<Nodes><NodesLx ID=\"ABGG\"");
    settings.LoadPzxx();
    EXPECT_TRUE(settings.m_gg_pzxxdict.isEmpty()) << "a reload empties the map first";
    // Would still be 11, through ABGG, if the earlier load had survived.
    EXPECT_EQ(settings.GetGgPzxxDColNum("AGG"), 0);
}

TEST(HyDict, IndustriesWithNameAndId) {
    kivtest::TempHome home;
    home.write("config/breedconst.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Nodes><ConstNodes>
  <Node Name="银行" ID="T0101" BKCode="880301"/>
  <Node Name="保险" ID="T0103"/>
  <Node Name="" ID="T0199" BKCode="880399"/>
  <Node Name="无编号" BKCode="880398"/>
  <Node Name="Banks" ID="12"/>
</ConstNodes></Nodes>
)");
    BreedQuoteSettings settings;
    settings.InitHyDict();
    // Each accepted node adds two entries, the name under its ID and the BKCode under the ID with
    // _code appended. Three of the five nodes qualify, which makes six entries. A missing BKCode
    // is stored as an empty text, not left out.
    const QMap<QString, QString> expected = {
        {"T0101", QString::fromUtf8("银行")},
        {"T0101_code", "880301"},
        {"T0103", QString::fromUtf8("保险")},
        {"T0103_code", ""},
        {"12", "Banks"},
        {"12_code", ""},
    };
    EXPECT_EQ(settings.GetGgHyDict(), expected) << "a node without a name or an id adds nothing, not even its code";

    // The map holds six entries at this point, so an empty result shows that reading an empty file
    // clears the earlier industries.
    home.write("config/breedconst.xml", "");
    settings.InitHyDict();
    EXPECT_TRUE(settings.GetGgHyDict().isEmpty());
}

}  // namespace
