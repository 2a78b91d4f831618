// The parser's cell rules: the texts and colour each query kind appends,
// the buy/sell, profit/loss, currency and fund colours, and the clean-up
// of cut GBK characters.
#include <cstring>

#include <gtest/gtest.h>

#include "parse_fixture.h"
#include "web/parse/ParseRecv.h"

namespace {

using webtest::Answer;
using webtest::AnswerText;
using webtest::ParserHome;

// value() gives a default-built colour when the variant holds another type, so a text in the
// colour's place shows up as a wrong colour and not as a crash.
KivRgba ColourOf(const QVariant& v) { return v.value<KivRgba>(); }

// Picks the texts by variant type, so the colour entry is left out wherever it stands in the list.
QStringList TextsOf(const ParseRecv::ItemList& items) {
    QStringList texts;
    for (const QVariant& v : items) {
        if (v.typeId() == QMetaType::QString) texts << v.toString();
    }
    return texts;
}

// Parses one row before each test, so the cell rules can be asked for by kind without building an
// answer each time.
class ParseRecvCellsTest : public ::testing::Test {
protected:
    // One row holding every field the kind table reads.
    void SetUp() override {
        std::vector<webtest::Column> columns;
        std::vector<std::string> cells;
        // Ids and values are split into a field line and a single row in the same order; the
        // titles, such as f100, are made up and play no part in the checks.
        for (const auto& [id, value] : m_row) {
            columns.push_back({id, "f" + std::to_string(id)});
            cells.push_back(value);
        }
        ASSERT_EQ(m_parser.parseit(Answer(AnswerText(columns, {cells}, 1))), 0);
    }

    ParserHome m_home;
    // The parser is given pointers to the settings and colours inside m_home, so m_home has to be
    // declared first and destroyed last.
    ParseRecv m_parser{&m_home.custom(), m_home.colors()};
    std::vector<std::pair<int, std::string>> m_row = {
        {100, "S"},  {130, "1"},  {400, "V"},  {204, "-12.5"}, {5528, "3"}, {411, "1"}, {132, "1"},  {300, "10"},
        {301, "11"}, {205, "12"}, {310, "13"}, {122, "c"},     {950, "d"},  {265, "0"}, {1165, "4"}, {1231, ""}};
};

// Kind 10 shows how a row is put together: field 132 is 1 and gives 美元, then fields 300, 301, 205,
// 310 and 204 follow as 10, 11, 12, 13 and -12.5, and the colour comes last.
TEST_F(ParseRecvCellsTest, QueryKindTable) {
    const KivRgba red = ParseRecv::kRed, down = ParserHome::down(), note = ParserHome::note();
    struct Row {
        int kind;
        QStringList texts;
        // The loop reads this without a check, so every row has to name a colour.
        std::optional<KivRgba> colour;
        const char* rule;
    } rows[] = {
        {6, {}, down, "profit/loss of 204 (-12.5)"},
        {36, {}, red, "profit/loss of 5528"},
        {7, {"S", "1"}, down, "100, 130 and the buy/sell colour of 130"},
        {27, {"V"}, red, "400 and its buy/sell colour"},
        {58, {"1"}, down, "130 and its buy/sell colour"},
        {87, {"V"}, red, "400"},
        {18, {}, red, "buy/sell colour of 400"},
        {31, {}, down, "buy/sell colour of 130"},
        {19, {}, red, "fund flag of 411"},
        {143, {}, down, "currency of 132"},
        {10, {QStringLiteral("美元"), "10", "11", "12", "13", "-12.5"}, down, "currency name, five fields"},
        {60, {}, red, "265 is 0, so 1165 (4)"},
        {61, {}, red, "always red"},
        {5, {}, note, "any other kind"},
    };
    for (const Row& row : rows) {
        ParseRecv::ItemList items;
        m_parser.getItemData(items, 0, row.kind);
        EXPECT_EQ(TextsOf(items), row.texts) << row.kind << " " << row.rule;
        // One entry more than the texts: the colour is appended last. This is an assertion because
        // the next line reads items.last(), which needs a list that is not empty.
        ASSERT_EQ(items.size(), row.texts.size() + 1) << row.kind;
        EXPECT_EQ(ColourOf(items.last()), *row.colour) << row.kind << " " << row.rule;
    }
    ParseRecv::ItemList items;
    // Kind 28 stands outside the table because it breaks the rule of a closing colour. Its first
    // two texts are those of fields 122 and 950.
    m_parser.getItemData(items, 0, 28);
    ASSERT_EQ(items.size(), 21) << "kind 28: 21 texts and no colour";
    EXPECT_EQ(items[0].toString(), "c");
    EXPECT_EQ(items[1].toString(), "d");
    EXPECT_EQ(items[2].toString(), "") << "a field the answer lacks reads empty";
}

TEST_F(ParseRecvCellsTest, BuySellProfitCurrencyAndFundColours) {
    const KivRgba red = ParseRecv::kRed, down = ParserHome::down(), note = ParserHome::note();
    // Letters and digits are both accepted: V and 0 are red, A and 1 have the falling colour. An
    // empty flag is coloured like 0, while 2 and -1 get the note colour.
    const std::pair<const char*, KivRgba> flags[] = {{"A", down}, {"V", red},  {"0", red},   {"1", down},
                                                     {"2", note}, {"3", down}, {"4", down},  {"5", down},
                                                     {"6", red},  {"7", down}, {"-1", note}, {"", red}};
    for (const auto& [flag, colour] : flags) EXPECT_EQ(m_parser.GetUIColorFromMmbz(flag), colour) << flag;
    // The sign decides, not the size: a hundredth above or below zero already takes a colour, and
    // exactly zero takes the note colour.
    EXPECT_EQ(m_parser.GetUIColorFromfdyk(0.01f), red);
    EXPECT_EQ(m_parser.GetUIColorFromfdyk(-0.01f), down);
    EXPECT_EQ(m_parser.GetUIColorFromfdyk(0), note);
    EXPECT_EQ(m_parser.GetUIColorFromJjbs(1), red);
    EXPECT_EQ(m_parser.GetUIColorFromJjbs(0), note);
    // Just 0 and 1 have colours of their own. Currency 2 has a name, 港币, yet is coloured as a note
    // like the unknown 7.
    const std::pair<int, KivRgba> currencies[] = {{0, red}, {1, down}, {2, note}, {7, note}};
    for (const auto& [bz, colour] : currencies) EXPECT_EQ(m_parser.GetUIColorFromBZ(bz), colour) << bz;
    EXPECT_EQ(ParseRecv::GetBzStr(2), QStringLiteral("港币"));
    EXPECT_EQ(ParseRecv::GetBzStr(1), QStringLiteral("美元"));
    EXPECT_EQ(ParseRecv::GetBzStr(0), QStringLiteral("人民币"));
    // An unknown code is named as renminbi, though an unknown code's colour is not renminbi's red.
    EXPECT_EQ(ParseRecv::GetBzStr(9), QStringLiteral("人民币"));
    EXPECT_EQ(ParseRecv::GetUIColorFromDisplayColor(3), red);
}

TEST_F(ParseRecvCellsTest, TodaysOrders) {
    // A parser of its own, because the fixture's row has no date field 142.
    ParseRecv p(&m_home.custom(), m_home.colors());
    const std::string today = QDate::currentDate().toString("yyyyMMdd").toStdString();
    ASSERT_EQ(p.parseit(Answer(AnswerText({{142, "日期"}, {130, "标志"}}, {{today, "1"}, {"19990101", "0"}}, 2))), 0);
    bool flag = false;
    ParseRecv::ItemList items;
    // The answer has no field 400, so the text 1 can come from field 130 alone, and 1 also gives
    // the falling colour.
    p.getItemData1(items, 0, 27, &flag);
    EXPECT_TRUE(flag);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toString(), "1");
    EXPECT_EQ(ColourOf(items[1]), ParserHome::down());
    // The parser appends to the list it is given, so the list is emptied before the next row is
    // read.
    items.clear();
    p.getItemData1(items, 1, 27, &flag);
    EXPECT_FALSE(flag) << "an order of another day";
    EXPECT_TRUE(items.isEmpty());
    // The same 1999 row under kind 12 does set the flag and appends a colour: the date check holds
    // for kind 27 but not for this kind.
    p.getItemData1(items, 1, 12, &flag);
    EXPECT_TRUE(flag);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(ColourOf(items[0]), ParserHome::note());
}

TEST(ParseRecvClean, HalfCharacters) {
    struct Row {
        // Built with an explicit length where a zero byte is expected, since a plain literal would
        // end at that byte.
        std::string in;
        std::string out;
        const char* note;
    } rows[] = {
        {"a\xD6\xD0z", "a\xD6\xD0z", "a valid pair passes whole"},
        {"ab\xD6", std::string("ab\0", 3), "a lone lead byte at the end"},
        {"\xD6\x30x", std::string("\0\x30x", 3), "a trail byte out of range"},
        {"\x80", std::string("\0", 1), "0x80 is no lead byte"},
        {"\xD6\x80\xFE\xFE", "\xD6\x80\xFE\xFE", "trail bytes 0x80 and 0xFE"},
        {"\xFF\x41", std::string("\0\x41", 2), "0xFF is no lead byte"},
    };
    for (Row& row : rows) {
        // The clean-up writes into the buffer, so it works on a copy. A bad byte becomes a zero
        // byte and the length stays: D6 30 78 turns into 00 30 78, where the byte after the bad
        // lead is kept as a character of its own. The result is true whether or not a byte was
        // changed.
        std::string buffer = row.in;
        EXPECT_TRUE(ParseRecv::cleanHalfCharacter(buffer.data(), static_cast<int>(buffer.size())));
        EXPECT_EQ(buffer, row.out) << row.note;
    }
}

}  // namespace
