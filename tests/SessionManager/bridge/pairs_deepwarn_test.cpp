// The deep warnings: request bodies, one row per warning type and sub-kind
// (display name, WarnMoreType, colour, value text), the time texts, the
// name trailer, the two key sets, the traditional-character switch, the
// market's answer and the calls through the bridge.
#include <climits>
#include <fstream>
#include <iterator>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/quote/DeepWarn.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/KivUtilTraditional.h"
#include "bridge_fixture.h"
#include "feature/jtfttable.h"
#include "market/QuoteAnswers.h"
#include "market_rig.h"
#include "pairs_support.h"

namespace bridgetest {
namespace {

// Stands for "the key must be absent". It cannot be -1, because some rows expect WarnMoreType to
// be present with exactly that value.
constexpr int kNone = INT_MIN;

// Markets alternate between 0 and 1 and the codes count up from 600000, so no two entries are
// alike.
QVariantList Securities(int n) {
    QVariantList secu;
    for (int i = 0; i < n; ++i) secu.append(QVariantMap{{"ZQSETCODE", i % 2}, {"ZQCODE", QString::number(600000 + i)}});
    return secu;
}

TEST(BridgePairDeepWarn, BodiesFollowTheDictionary) {
    // A missing, zero or negative POSTION is sent as -1, that is 0xFFFFFFFF; only a positive one
    // such as 20 goes out as given. The securities follow a 23-byte head whose last two bytes, at
    // 21, hold their number. Each entry takes 24 bytes: a 16-bit market and 22 bytes of code, so
    // the second code starts at 25 + 24 = 49.
    const std::vector<BodyCase> cases = {
        {"the whole market",
         {{"ZQSETCODE", 1}, {"POSTION", 20}, {"WANTNUM", 50}},
         Bytes(24).U16(0, 4663).U16(2, 1).U32(4, 20).U32(8, 50).U8(12, 1)},
        {"POSTION absent, ZQSETCODE absent",
         {{"WANTNUM", 50}},
         Bytes(24).U16(0, 4663).U32(4, 0xFFFFFFFF).U32(8, 50).U8(12, 1)},
        {"POSTION 0", {{"POSTION", 0}}, Bytes(24).U16(0, 4663).U32(4, 0xFFFFFFFF).U8(12, 1)},
        {"POSTION negative", {{"POSTION", "-5"}}, Bytes(24).U16(0, 4663).U32(4, 0xFFFFFFFF).U8(12, 1)},
        {"FILTERCODE cut at 8",
         {{"FILTERCODE", "600000-and-more"}},
         Bytes(24).U16(0, 4663).U32(4, 0xFFFFFFFF).U8(12, 1).Text(13, "600000-a")},
        {"two securities, the second code cut at 22",
         {{"Secu", QVariantList{QVariantMap{{"ZQSETCODE", 1}, {"ZQCODE", "600000"}},
                                QVariantMap{{"ZQSETCODE", "0"}, {"ZQCODE", QString(30, QLatin1Char('1'))}}}}},
         Bytes(23 + 48)
             .U16(0, 4663)
             .U32(4, 0xFFFFFFFF)
             .U8(12, 1)
             .U16(21, 2)
             .U16(23, 1)
             .Text(25, "600000")
             .Text(25 + 24, QByteArray(22, '1'))},
    };
    for (const BodyCase& c : cases) {
        const std::optional<QByteArray> body = BuildDeepWarnBody(c.request);
        // The builder can refuse a request, so the result has to be checked before it is
        // dereferenced.
        ASSERT_TRUE(body) << c.pszName;
        EXPECT_EQ(body->toHex(), c.expected.Hex()) << c.pszName;
    }
    // With securities the size is 23 + 24 * n: 47 for one and 23 + 1920 = 1943 for 80. Without any
    // the body is not 23 but 24 bytes long.
    for (const auto& [n, nSize] : {std::pair{0, 24}, std::pair{1, 47}, std::pair{80, 1943}}) {
        const std::optional<QByteArray> body = BuildDeepWarnBody({{"Secu", Securities(n)}});
        ASSERT_TRUE(body) << n;
        EXPECT_EQ(body->size(), nSize) << n;
        EXPECT_EQ(body->at(12), 1) << n;
        // Only the low byte of the 16-bit count is read, which is enough for numbers up to 80. The
        // cast keeps it unsigned.
        EXPECT_EQ(static_cast<quint8>(body->at(21)), n) << n;
        if (n == 0) {
            // The extra byte of the empty list must be zero. With entries present, offset 23
            // belongs to the first market instead.
            EXPECT_EQ(body->at(23), 0);
        }
    }
    // One security above the limit of 80 yields no body at all, rather than a shortened list.
    EXPECT_FALSE(BuildDeepWarnBody({{"Secu", Securities(81)}}));
}

// One 32-byte record at 9:31:05 of market 1.
struct Rec {
    int nType = 4;
    int nSub = 0;
    // Three floats whose meaning depends on the type, for example a price and a volume, or a ratio
    // alone. Types 1 and 20 lay other fields over part of them.
    float x = 0, y = 0, z = 0;
    int nSetcode = 1;
    // Type 1: count, first volume, step; type 20: stage, a, b.
    int c = 0, u = 0, s = 0;
    int nStage = 0;
    float a = 0, b = 0;
};

// The code has room for seven bytes, from offset 2 up to the type at 9; a longer one would be
// overwritten by the writes that follow it.
QByteArray RecordBytes(const Rec& r, const QByteArray& code = "600000") {
    Bytes w(32);
    w.U16(0, static_cast<unsigned>(r.nSetcode)).Text(2, code).U16(9, static_cast<unsigned>(r.nType)).U16(11, 77);
    // The hour 9 has its own byte at 29. Minutes and seconds share one 16-bit number: 3105 is 31 *
    // 100 + 5.
    w.U8(15, static_cast<unsigned>(r.nSub)).F32(16, r.x).F32(20, r.y).F32(24, r.z).U8(29, 9).U16(30, 3105);
    // The count and the two 32-bit numbers replace y and z, taking bytes 20 to 28, while x at 16
    // stays as the price. This has to come after the floats are written, or they would wipe it
    // out.
    if (r.nType == 1)
        w.U8(20, static_cast<unsigned>(r.c)).U32(21, static_cast<quint32>(r.u)).U32(25, static_cast<quint32>(r.s));
    // Stage and both floats are packed from 16 to 24, over x, y and the first byte of z, so the
    // second float does not start on the offset of any common field.
    if (r.nType == 20) w.U8(16, static_cast<unsigned>(r.nStage)).F32(17, r.a).F32(21, r.b);
    return w.Get();
}

// The leading 16-bit count is taken from the list, so it agrees with the records present. Tests
// that need a wrong count or a cut build or shorten the bytes themselves.
QByteArray Answer(const std::vector<QByteArray>& records, const QByteArray& trailer = QByteArray()) {
    QByteArray bytes = Bytes(2).U16(0, static_cast<unsigned>(records.size())).Get();
    for (const QByteArray& r : records) bytes += r;
    return bytes + trailer;
}

// One record, the decimals setting it is parsed with, and the row a screen should get.
struct WarnCase {
    const char* pszName;
    Rec rec;
    // Passed to the parser as the number of decimals for prices. Percentages do not follow it.
    int k;
    const char* pszDescription;
    // The expected WarnMoreType, or kNone when the key must be missing.
    int nMore;
    const char* pszColor;
    const char* pszValue;
};

TEST(BridgePairDeepWarn, EveryTypeAndSubKindShowsItsRow) {
    // The switch is global state and an earlier test may have touched it; the names below are the
    // simplified ones.
    KivUtil::SetFTFlag(false);
    // Prices use k decimals, but unsupported values fall back to two: 7 and 9 do, and so does 4
    // for the tractor rows, although type 3 accepts 4 and shows 12.3456. With 0 decimals a half is
    // rounded away from zero, so 10.5 becomes 11 and 12.5 becomes 13. Tractor volumes run from the
    // first to first + step * (count - 1): 100 + 50 * 3 = 250, and with a count of 1 both ends are
    // 7.
    const std::vector<WarnCase> cases = {
        {"tractor buy, 3 decimals",
         {.nType = 1, .nSub = 0, .x = 10.5f, .c = 4, .u = 100, .s = 50},
         3,
         "拖拉机买",
         0,
         "Up",
         "10.500/(100-250)×4"},
        {"tractor sell, XSFLAG 4 gives 2",
         {.nType = 1, .nSub = 1, .x = 10.5f, .c = 4, .u = 100, .s = 50},
         4,
         "拖拉机卖",
         1,
         "Down",
         "10.50/(100-250)×4"},
        {"tractor other", {.nType = 1, .nSub = 5, .x = 1, .c = 1, .u = 7, .s = 3}, 2, "", -1, "Level", "1.00/(7-7)×1"},
        {"big buy on market 1", {.nType = 2, .nSub = 0, .x = 1000, .y = 200}, 2, "挂大买量", 2, "Up", "5.00/2"},
        {"big buy on market 2",
         {.nType = 2, .nSub = 0, .x = 1000, .y = 200, .nSetcode = 2},
         2,
         "挂大买量",
         2,
         "Up",
         "5.00/200"},
        {"big buy withdrawn, 3 decimals",
         {.nType = 2, .nSub = 1, .x = 1000, .y = 300, .nSetcode = 2},
         3,
         "撤大买量",
         3,
         "Down",
         "3.333/300"},
        {"big buy without volume",
         {.nType = 2, .nSub = 0, .x = 1000, .y = 0, .nSetcode = 2},
         2,
         "挂大买量",
         2,
         "Up",
         "-/0"},
        {"big sell", {.nType = 2, .nSub = 2, .x = 1000, .y = 200, .nSetcode = 2}, 2, "挂大卖量", 4, "Down", "5.00/200"},
        {"big sell withdrawn",
         {.nType = 2, .nSub = 3, .x = 1000, .y = 200, .nSetcode = 2},
         2,
         "撤大卖量",
         5,
         "Up",
         "5.00/200"},
        {"big order other",
         {.nType = 2, .nSub = 4, .x = 1000, .y = 200, .nSetcode = 2},
         2,
         "",
         kNone,
         "Level",
         "5.00/200"},
        {"main buy, 4 decimals",
         {.nType = 3, .nSub = 0, .x = 12.3456f, .y = 50000, .nSetcode = 0},
         4,
         "主力买入",
         6,
         "Up",
         "12.3456/500"},
        {"main sell",
         {.nType = 3, .nSub = 1, .x = 12.5f, .y = 500, .nSetcode = 2},
         1,
         "主力卖出",
         7,
         "Down",
         "12.5/500"},
        {"main both",
         {.nType = 3, .nSub = 2, .x = 12.5f, .y = 500, .nSetcode = 2},
         0,
         "主力买卖",
         -1,
         "TxtColor",
         "13/500"},
        {"main other",
         {.nType = 3, .nSub = 3, .x = 12.5f, .y = 500, .nSetcode = 2},
         9,
         "",
         kNone,
         "Level",
         "12.50/500"},
        {"rise speeds up", {.nType = 4, .x = 0.0123f}, 2, "加速拉升", 8, "Up", "1.23％"},
        {"fall speeds up", {.nType = 5, .x = -0.02f}, 2, "加速下跌", 9, "Down", "-2.00％"},
        {"rebound", {.nType = 6, .nSub = 9, .x = 0.05f}, 2, "低位反弹", 10, "Up", "5.00％"},
        {"falls back", {.nType = 7, .x = 0.05f}, 2, "高位回落", 11, "Down", "5.00％"},
        {"pole vault", {.nType = 8, .x = 0.05f}, 2, "撑杆跳高", 12, "Up", "5.00％"},
        {"dive", {.nType = 9, .x = 0.05f}, 2, "平台跳水", 13, "Down", "5.00％"},
        {"single trade up", {.nType = 10, .x = 0.02f}, 2, "单笔冲涨", 14, "Up", "2.00％"},
        {"single trade down", {.nType = 10, .x = -0.02f}, 2, "单笔冲跌", 15, "Down", "-2.00％"},
        {"volume, rising", {.nType = 11, .x = 3.5f, .y = 0.012f}, 2, "区间放量", 16, "Up", "3.5倍1.20％"},
        {"volume, falling", {.nType = 11, .x = 3.5f, .y = -0.01f}, 2, "区间放量", 17, "Down", "3.5倍-1.00％"},
        {"volume, y 0", {.nType = 11, .x = 3.5f, .y = 0}, 2, "区间放量", 18, "VolumeColor", "3.5倍"},
        {"long open, XSFLAG 7", {.nType = 12, .x = 10.5f, .y = 300}, 7, "特大多开", 37, "Up", "10.50/300"},
        {"long close", {.nType = 13, .x = 10.5f, .y = 300}, 1, "特大多平", 38, "Down", "10.5/300"},
        {"short open", {.nType = 14, .x = 10.5f, .y = 300}, 0, "特大空开", 39, "Down", "11/300"},
        {"short close", {.nType = 15, .x = 10.5f, .y = 300}, 3, "特大空平", 40, "Up", "10.500/300"},
        {"bid support from z", {.nType = 16, .x = 1, .y = 12300, .z = 9.87f}, 2, "大单托盘", 19, "Up", "9.87/123"},
        {"ask pressure from x", {.nType = 17, .x = 9.87f, .y = 12300, .z = 1}, 2, "大单压盘", 20, "Down", "9.87/123"},
        {"lock, a pair", {.nType = 18, .x = 9.5f, .z = 9.6f}, 3, "大单锁盘", 21, "TxtColor", "9.500/9.600"},
        {"auction buy", {.nType = 19, .nSub = 0, .x = 9.5f, .y = 20}, 2, "竞价试买", 22, "Up", "9.50/20"},
        {"auction sell", {.nType = 19, .nSub = 1, .x = 9.5f, .y = 20}, 2, "竞价试卖", 23, "Down", "9.50/20"},
        {"auction other", {.nType = 19, .nSub = 2, .x = 9.5f, .y = 20}, 2, "", kNone, "Level", "9.50/20"},
        {"near the upper limit",
         {.nType = 20, .nSub = 0, .nStage = 1, .a = 11, .b = 5000},
         2,
         "接近涨停",
         27,
         "Up",
         "11.00/5000"},
        {"sealed at the upper limit",
         {.nType = 20, .nSub = 0, .nStage = 2, .a = 11, .b = 5000},
         2,
         "封涨停板",
         28,
         "Up",
         "11.00/5000"},
        {"upper seal shrinks", {.nType = 20, .nSub = 0, .nStage = 4}, 2, "封涨大减", 29, "Down", ""},
        {"upper limit opens", {.nType = 20, .nSub = 0, .nStage = 5}, 2, "打开涨停", 30, "Down", ""},
        {"near the lower limit", {.nType = 20, .nSub = 1, .nStage = 1}, 2, "接近跌停", 31, "Down", ""},
        {"sealed at the lower limit",
         {.nType = 20, .nSub = 1, .nStage = 2, .a = 9, .b = 800},
         2,
         "封跌停板",
         32,
         "Down",
         "9.00/800"},
        {"lower seal shrinks", {.nType = 20, .nSub = 1, .nStage = 4}, 2, "封跌大减", 33, "Up", ""},
        {"lower limit opens", {.nType = 20, .nSub = 1, .nStage = 5}, 2, "打开跌停", 34, "Up", ""},
        {"limit, stage 3", {.nType = 20, .nSub = 1, .nStage = 3, .a = 9, .b = 800}, 2, "", kNone, "Level", "9.00/800"},
        {"limit, sub-kind 2", {.nType = 20, .nSub = 2, .nStage = 1}, 2, "", -1, "Level", ""},
        {"closing cross trades",
         {.nType = 21, .nSub = 1, .x = 0.015f, .y = 300},
         2,
         "竞价/尾盘对倒",
         24,
         "Level",
         "1.50％/+300"},
        {"closing push up",
         {.nType = 21, .nSub = 2, .x = 0.015f, .y = 300},
         2,
         "竞价/尾盘拉升",
         25,
         "Up",
         "1.50％/+300"},
        {"closing push down",
         {.nType = 21, .nSub = 3, .x = 0.015f, .y = 300},
         2,
         "竞价/尾盘打压",
         26,
         "Down",
         "1.50％/+300"},
        {"closing other", {.nType = 21, .nSub = 0, .x = 0.015f, .y = 300}, 2, "", -1, "Level", "1.50％/+300"},
        {"strong, sub-kind 0", {.nType = 22, .nSub = 0, .x = 0.03f}, 2, "", -1, "Level", "3.00％"},
        {"strong", {.nType = 22, .nSub = 1, .x = 0.03f}, 2, "盘中强势", 35, "Up", "3.00％"},
        {"type 23", {.nType = 23, .x = 0.03f}, 2, "", kNone, "Level", ""},
    };
    for (const WarnCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Each record is parsed alone and without a trailer, so a row cannot be influenced by its
        // neighbours.
        const PairDecoded full = ParseDeepWarn(Answer({RecordBytes(c.rec)}), c.k, false);
        ASSERT_EQ(ListOf(full).size(), 1);
        const QVariantMap w = ListOf(full)[0].toMap();
        EXPECT_EQ(w["Description"].toString(), QString::fromUtf8(c.pszDescription));
        // Some colours depend on a sign, not on the sub-kind: type 10 follows x and type 11
        // follows y, with a colour of its own for y equal to 0. For type 20 the same stage has
        // opposite colours at the two limits: a shrinking upper seal is "Down", a shrinking lower
        // one "Up".
        EXPECT_EQ(w["Color"].toString(), c.pszColor);
        // Types 2, 3, 16 and 17 divide the volume by 100 in markets 0 and 1, so 200 shows as 2,
        // and leave it whole in market 2. Type 2 gets its price as x / y with the undivided
        // volume, 1000 / 200 = 5.00, and shows "-" when y is 0 instead of dividing. Types 12 to 15
        // and 19 show 300 or 20 undivided even in market 1.
        EXPECT_EQ(w["BigVolDescription"].toString(), QString::fromUtf8(c.pszValue));
        // Unknown sub-kinds are not uniform: types 1, 21 and 22 report -1, whereas types 2, 3 and
        // 19 leave the key out. Type 20 does either: -1 for an unknown sub-kind, no key for an
        // unknown stage.
        EXPECT_EQ(w.contains("WarnMoreType"), c.nMore != kNone);
        if (c.nMore != kNone) {
            EXPECT_EQ(w["WarnMoreType"].toInt(), c.nMore);
        }
        EXPECT_EQ(w["WarnType"].toInt(), c.rec.nType);

        // The compact form is parsed from the same bytes and must give the same three texts under
        // its own keys, so the long table serves both forms.
        const QVariantMap compact = ListOf(ParseDeepWarn(Answer({RecordBytes(c.rec)}), c.k, true))[0].toMap();
        EXPECT_EQ(compact["WarnDes"], w["Description"]);
        EXPECT_EQ(compact["Value"], w["BigVolDescription"]);
        EXPECT_EQ(compact["Color"], w["Color"]);
    }
}

TEST(BridgePairDeepWarn, TimesKeysAndNames) {
    // The bytes of a single record, repeated below wherever an answer needs several.
    const QByteArray two = RecordBytes({.nType = 4, .x = 0.01f});
    const QVariantMap full = ListOf(ParseDeepWarn(Answer({two}), 2, false))[0].toMap();
    EXPECT_EQ(full["Time"].toString(), "09:31");
    EXPECT_EQ(full["DetailTime"].toString(), "09:31:05");
    // A QVariantMap returns its keys sorted, so the expected list is alphabetical. Comparing the
    // whole list also catches an additional key, and it shows that without a trailer there is no
    // "Name".
    EXPECT_EQ(full.keys(), (QStringList{"BigVolDescription", "Code", "Color", "Description", "DetailTime", "SetCode",
                                        "Time", "WarnID", "WarnMoreType", "WarnType"}));
    EXPECT_EQ(full["Code"].toString(), "600000");
    // The market has to stay a 16-bit value inside the variant; comparing numbers alone would not
    // notice a change of type.
    EXPECT_EQ(full["SetCode"].typeId(), QMetaType::Short);
    EXPECT_EQ(full["WarnID"].toInt(), 77);
    const QVariantMap compact = ListOf(ParseDeepWarn(Answer({two}), 2, true))[0].toMap();
    // The compact form has no DetailTime, so its "Time" includes the seconds that the full form
    // leaves out of the key with the same name.
    EXPECT_EQ(compact["Time"].toString(), "09:31:05");
    EXPECT_EQ(compact.keys(), (QStringList{"Code", "Color", "SetCode", "Time", "Value", "WarnDes"}));

    // Two names for three records: no names; three: each its own.
    const QByteArray gbk = UTF8ToGBK(QStringLiteral("浦发银行,平安银行"));
    // Names are matched by position, so a trailer with the wrong number of names is dropped as a
    // whole, rather than leaving the first two records named and the third not.
    const QVariantList none = ListOf(ParseDeepWarn(Answer({two, two, two}, gbk), 2, false));
    ASSERT_EQ(none.size(), 3);
    for (const QVariant& w : none) EXPECT_FALSE(w.toMap().contains("Name"));
    // The appended comma and third name make the numbers equal. The compact form is used here,
    // which shows that it carries names as well.
    const QVariantList named =
        ListOf(ParseDeepWarn(Answer({two, two, two}, gbk + UTF8ToGBK(QStringLiteral(",万科A"))), 2, true));
    ASSERT_EQ(named.size(), 3);
    EXPECT_EQ(named[0].toMap()["Name"].toString(), QStringLiteral("浦发银行"));
    EXPECT_EQ(named[2].toMap()["Name"].toString(), QStringLiteral("万科A"));

    // A code that does not decode ends the records and the names begin at
    // that record: two records announced, the second place holding the
    // names (GBK is not UTF-8).
    const QByteArray names = UTF8ToGBK(QStringLiteral("浦发银行")) + QByteArray(24, '\0');
    // Eight bytes of name and 24 zeros make 32, exactly one record. The second place is therefore
    // complete in length, and only the undecodable code can end the records there.
    const QByteArray oneAndNames = Bytes(2).U16(0, 2).Get() + two + names;
    const PairDecoded ended = ParseDeepWarn(oneAndNames, 2, false);
    // Ending early in this way is regular and not a cut. The single name is compared with the one
    // record kept, not with the two announced, so it is assigned; the zero padding is not part of
    // it.
    EXPECT_FALSE(ended.bCut);
    ASSERT_EQ(ListOf(ended).size(), 1);
    EXPECT_EQ(ListOf(ended)[0].toMap()["Name"].toString(), QStringLiteral("浦发银行"));
    // With the names already in the first place, no record is left to carry them and the list is
    // empty.
    EXPECT_TRUE(ListOf(ParseDeepWarn(Bytes(2).U16(0, 1).Get() + names, 2, false)).isEmpty());
    // Records cut short: only the whole ones, no names.
    const PairDecoded cut = ParseDeepWarn(Answer({two, two}).left(2 + 32 + 20), 2, false);
    // The second record has 20 of its 32 bytes. Here the length ends the records, so the answer is
    // marked as cut.
    EXPECT_TRUE(cut.bCut);
    ASSERT_EQ(ListOf(cut).size(), 1);
    EXPECT_FALSE(ListOf(cut)[0].toMap().contains("Name"));
}

TEST(BridgePairDeepWarn, TheTraditionalSwitchTurnsTheTableNamesButNotTheBigOrderNames) {
    kivtest::TempHome home;
    // Opened in binary mode so that the bytes of the table are copied into the temporary home
    // unchanged.
    std::ifstream table(std::string(KIV_SOURCE_DIR) + "/home/misc/FT2JT.dat", std::ios::binary);
    home.write("misc/FT2JT.dat", std::string(std::istreambuf_iterator<char>(table), {}));
    LoadJTFTTable((home.home() + "misc/FT2JT.dat").c_str());
    const QString tractor = QStringLiteral("拖拉机买");
    // A type 1 record, whose name follows the switch, and a type 2 record, whose name does not,
    // parsed from the same answer.
    const QByteArray answer = Answer({RecordBytes({.nType = 1, .c = 1}), RecordBytes({.nType = 2, .x = 1, .y = 1})});
    KivUtil::SetFTFlag(true);
    const std::optional<QString> traditional = KivUtil::JT2FT(tractor);
    const QVariantList on = ListOf(ParseDeepWarn(answer, 2, false));
    // Switched off before the first assertion: a failing ASSERT leaves the function at once and
    // would otherwise leave the global switch on for later tests.
    KivUtil::SetFTFlag(false);
    ASSERT_TRUE(traditional);
    // If the conversion left the name as it was, the comparison below would hold even with the
    // switch ignored.
    ASSERT_NE(*traditional, tractor);
    EXPECT_EQ(on[0].toMap()["Description"].toString(), *traditional);
    EXPECT_EQ(on[1].toMap()["Description"].toString(), QStringLiteral("挂大买量"));
    // The same bytes give the simplified name again, so the switch is read at each parse and the
    // converted name is not kept.
    EXPECT_EQ(ListOf(ParseDeepWarn(answer, 2, false))[0].toMap()["Description"].toString(), tractor);
}

TEST(BridgePairDeepWarn, TheMarketsWarningsCarryTheirSecuritiesAndNames) {
    MarketRig rig;
    // The request body is made by the bridge's builder and answered by the market rig, so both
    // sides have to agree on the layout in both directions.
    const market::Reply reply = rig->Answers().Warnings4663(BuildDeepWarnBody({{"WANTNUM", 30}})->toStdString());
    ASSERT_EQ(reply.m_nError, 0);
    const PairDecoded decoded = ParseDeepWarn(FromStd(reply.m_body), 2, false);
    EXPECT_FALSE(decoded.bCut);
    const QVariantList warnings = ListOf(decoded);
    // Without this the loop could pass by having nothing to check.
    ASSERT_FALSE(warnings.isEmpty());
    for (const QVariant& v : warnings) {
        const QVariantMap w = v.toMap();
        // Market and code together identify the security. A record read at a shifted offset would
        // fail to be found here.
        const market::Security* p = rig->Universe().Find(w["SetCode"].toInt(), w["Code"].toString().toStdString());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(w["Name"].toString().toStdString(), p->m_strName);
        // An empty description is what the parser gives for kinds it has no name for, so the
        // market must not send such a type or sub-kind.
        EXPECT_FALSE(w["Description"].toString().isEmpty()) << w["WarnType"].toInt();
        // "Level" and "TxtColor" are left out on purpose: the market's warnings are expected to
        // have a direction, or to be volume warnings without one.
        EXPECT_TRUE(QStringList({"Up", "Down", "VolumeColor"}).contains(w["Color"].toString()));
    }
}

class BridgePairDeepWarnCalls : public QuoteSessionFixture {};

TEST_F(BridgePairDeepWarnCalls, TheParserChosenByZSFLAGCallsTheCallerOnceAndATooShortParamNever) {
    // 81 securities have no valid body, so the method returns 0 and no job is started.
    EXPECT_EQ(bridge.GetDeepWarn({{"Secu", Securities(81)}}, 0, 0, 0, answers.Record()), 0);
    EXPECT_TRUE(quotes->executed.empty());
    // ZSFLAG 0 selects the full form and 1 the compact one. XSFLAG 3 has to travel from the
    // request to the parser, which shows in the three decimals of "10.500".
    for (const int nCompact : {0, 1}) {
        answers.calls.clear();
        ASSERT_EQ(bridge.GetDeepWarn({{"ZSFLAG", nCompact}, {"WANTNUM", 5}, {"XSFLAG", 3}}, 0, 0, 0,
                                     answers.Record(QStringLiteral("w"))),
                  1);
        RecordingJob* pJob = quotes->executed.back();
        EXPECT_EQ(pJob->Value("ReqNo"), "4663");
        // The answer is a separate job with the class and data of the one sent, as the bridge
        // finds the caller again through that data.
        auto* pAnswer = new RecordingJob(pJob->cls, pJob->jobData, 5);
        pAnswer->body = Answer({RecordBytes({.nType = 1, .x = 10.5f, .c = 4, .u = 100, .s = 50})});
        quotes->Deliver(kiv::mobile::E_JobComplete, pAnswer);
        // The test gives up its own reference once the job is delivered. The callback comes only
        // when the posted work is run.
        pAnswer->Release();
        RunPosted();
        ASSERT_EQ(answers.calls.size(), 1u);
        EXPECT_EQ(answers.calls[0].second.toString(), "w");
        const QVariantMap w = answers.calls[0].first.toMap().value(kKeyData).toList().value(0).toMap();
        // DetailTime exists in the full form alone, so its presence tells which of the two parsers
        // ran.
        EXPECT_EQ(w.contains("DetailTime"), nCompact == 0);
        EXPECT_EQ(w.value(nCompact ? "Value" : "BigVolDescription").toString(), QStringLiteral("10.500/(100-250)×4"));
    }
    // Without bytes: an empty array, still one call.
    answers.calls.clear();
    // Three items are the complete parameter: the caller's record and two numbers. The checks
    // below shorten it.
    const QVariantList param{QVariant::fromValue(answers.Record()), 5, 2};
    bridge.OnGetDeepWarnRecive({{"ERR_CODE", 3}}, param);
    ASSERT_EQ(answers.calls.size(), 1u);
    // The data key is added although the answer had none, as an empty array, and the error code 3
    // that came in is passed on unchanged.
    EXPECT_EQ(answers.calls[0].first.toMap().value(kKeyData), QVariant(QVariantList()));
    EXPECT_EQ(answers.calls[0].first.toMap().value(kErrCode).toInt(), 3);
    // A parameter of two items: nothing at all.
    bridge.OnGetDeepWarnZSRecive({{"KEY_DATA", Answer({})}}, param.mid(0, 2));
    // The bare record, not wrapped in a list, is refused just like the list of two, so the count
    // stays at the one call made before.
    bridge.OnGetDeepWarnRecive({{"KEY_DATA", Answer({})}}, QVariant::fromValue(answers.Record()));
    EXPECT_EQ(answers.calls.size(), 1u);
}

}  // namespace
}  // namespace bridgetest
