// The order-book quote of one security: the request body and its route,
// the answer's prices and levels, the price limits and the type numbers
// they rest on, and the hand-over to the destination.
#include <cmath>
#include <limits>

#include <QCoreApplication>
#include <QtTest/QTest>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "core_fixture.h"
#include "quote/core/OrderBookQuote.h"
#include "quote/core/RelayReceivers.h"
#include "quote/panels/records/MmpInfo.h"
#include "ui/common/HqResultData.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::quote;

namespace coretest {
namespace {

// Checks the order book of one security from both ends: the 42-byte request with its route, and
// the answer on its way from bytes to the receiver. OrderbookAnswer writes an answer whose flags,
// given in Blocks, say which blocks stand between head and levels; ParseOrderBook turns it into a
// map, and Levels unpacks the map's MMP list. The core tests hand such answers to OnHQMmpRecive1
// or OnReceiveData; the result arrives at Destination only once Qt's events are processed, and a
// pending parameter must be set before its answer comes.
struct Blocks {
    bool bPrices = true;
    bool bExt = false;
    bool bStat1 = false;
    bool bStat2 = false;
    bool bStat3 = false;
};

// An answer: head, the blocks asked for (zero-filled), then the levels.
QByteArray OrderbookAnswer(const QString& code, const QString& name, int nDecimals, float fClose, float fNow,
                           const std::vector<MmpInfo>& levels, Blocks b = {}) {
    // Where the levels begin. The flags count as 0 or 1: prices alone give 96 + 120 = 216, all
    // five blocks 96 + 120 + 80 + 3 * 240 = 1016.
    const qsizetype nBook = 96 + (b.bPrices ? 120 : 0) + (b.bExt ? 80 : 0) + 240 * (b.bStat1 + b.bStat2 + b.bStat3);
    LEWriter w(nBook + 20 * static_cast<qsizetype>(levels.size()));
    // The first five bytes tell the parser which blocks follow and so where the levels are; the
    // byte after them is the number of levels.
    w.U8(0, b.bPrices);
    w.U8(1, b.bExt);
    w.U8(2, b.bStat1);
    w.U8(3, b.bStat2);
    w.U8(4, b.bStat3);
    w.U8(5, static_cast<quint8>(levels.size()));
    // The market is 1 here; a test that needs another one overwrites this field in the finished
    // bytes.
    w.I16(8, 1);
    w.Text(10, code.toLatin1(), 22);
    w.Text(32, UTF8ToGBK(name), 44);
    w.U8(76, static_cast<quint8>(nDecimals));
    // Both offsets lie inside the price block, at 96 + 12 and 96 + 28. Without that block the same
    // places belong to whatever comes next, or lie past the end.
    if (b.bPrices) {
        w.F32(108, fClose);
        w.F32(124, fNow);
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A level takes 20 bytes: price 4, volume 4 and seats 2 for the buying side, then the same
        // for the selling side.
        const qsizetype at = nBook + 20 * static_cast<qsizetype>(i);
        w.F32(at, levels[i].buyp);
        w.I32(at + 4, static_cast<qint32>(levels[i].buyv));
        w.I16(at + 8, levels[i].buyseatnum);
        w.F32(at + 10, levels[i].sellp);
        w.I32(at + 14, static_cast<qint32>(levels[i].sellv));
        w.I16(at + 18, levels[i].sellseatnum);
    }
    return w.Take();
}

// The twelve numbers are all different, so a field read from the wrong place can't match by
// chance.
const std::vector<MmpInfo> kTwoLevels{{10.49f, 300, 4, 10.50f, 200, 2}, {10.48f, 100, 1, 10.51f, 700, 9}};

// A result without an MMP entry gives an empty vector, the same as one with an empty list.
std::vector<MmpInfo> Levels(const QVariantMap& result) {
    std::vector<MmpInfo> out;
    for (const QVariant& v : result.value("MMP").toList()) out.push_back(v.value<MmpInfo>());
    return out;
}

TEST(OrderBook, BodyCarriesMarketCodeAndLevelCount) {
    // The level count travels in one byte, so 300 goes out as 300 - 256 = 44. A code of 25
    // characters is cut to 21, which leaves the last of the field's 22 bytes as a closing zero.
    const struct {
        std::int16_t nSetcode;
        QString code;
        std::int32_t mmpnum;
        QByteArray codeField;
        quint8 nLevels;
    } cases[] = {
        {1, "600000", 10, QByteArray("600000") + QByteArray(16, '\0'), 10},
        {0, "000001", 300, QByteArray("000001") + QByteArray(16, '\0'), 44},
        {-1, QString(25, u'7'), 0, QByteArray(21, '7') + QByteArray(1, '\0'), 0},
    };
    for (const auto& c : cases) {
        const QByteArray body = BuildOrderBookBody(c.nSetcode, c.code, c.mmpnum);
        ASSERT_EQ(body.size(), 42);
        // The function number, the market at 2, the code from 4 to 25, a 1 at 26 and the level
        // count at 31; the bytes checked between and after these are zero.
        const LEReader r(body);
        EXPECT_EQ(r.U16(0), 4650);
        EXPECT_EQ(r.I16(2), c.nSetcode);
        EXPECT_EQ(body.mid(4, 22), c.codeField) << c.code.toStdString();
        EXPECT_EQ(r.U8(26), 1);
        EXPECT_EQ(body.mid(27, 4), QByteArray(4, '\0'));
        EXPECT_EQ(r.U8(31), c.nLevels) << c.mmpnum;
        EXPECT_EQ(body.mid(32), QByteArray(10, '\0'));
    }
}

TEST(Hq4650, AnswerFieldsAndLevels) {
    // The limits are worked out, as this answer has no limit block: 10 % either way from the close
    // of 10.00 gives 11.00 and 9.00. "X" stays unused because the answer carries a code.
    const QVariantMap result = ParseOrderBook(OrderbookAnswer("600000", "浦发银行", 2, 10.0f, 10.5f, kTwoLevels), "X");
    EXPECT_EQ(result.value("XSFLAG").toString(), "2");
    EXPECT_EQ(result.value("SETCODE").toString(), "1");
    EXPECT_EQ(result.value("ZQSETCODE").toString(), "1");
    EXPECT_EQ(result.value("ZQNAME").toString(), "浦发银行");
    EXPECT_EQ(result.value("ZQCODE").toString(), "600000");
    EXPECT_EQ(result.value("CLOSE").toString(), "10.00");
    EXPECT_EQ(result.value("NOW").toString(), "10.50");
    EXPECT_EQ(result.value("TOP").toString(), "11.00");
    EXPECT_EQ(result.value("LOW").toString(), "9.00");
    EXPECT_EQ(Levels(result), kTwoLevels);
}

TEST(Hq4650, OrderBookFollowsTheBlocksPresent) {
    const struct {
        Blocks blocks;
        // The start of the levels; the first row is 96 + 80 + 240 = 416, with the price block left
        // out.
        qsizetype nAt;
    } cases[] = {
        {{false, true, false, true, false}, 416},
        {{true, false, false, false, false}, 216},
        {{false, false, false, false, false}, 96},
        {{true, true, true, true, true}, 1016},
    };
    for (const auto& c : cases) {
        const QByteArray answer = OrderbookAnswer("600000", "A", 2, 10.0f, 10.5f, kTwoLevels, c.blocks);
        // Two levels of 20 bytes end the answer.
        ASSERT_EQ(answer.size(), c.nAt + 40);
        EXPECT_EQ(Levels(ParseOrderBook(answer, "")), kTwoLevels) << c.nAt;
    }
}

TEST(Hq4650, LimitsOfTheServerBlockBeforeTheRule) {
    // A futures contract's limits are the exchange's, which only the block
    // after the prices carries; without that block the board's rule holds.
    const struct {
        const char* code;
        std::int16_t nSetcode;
        bool bExt;
        float fUp, fDown;
        const char* top;
        const char* low;
    } cases[] = {
        {"RBL8", 30, true, 3816.0f, 3384.0f, "3816.00", "3384.00"},
        {"RBL8", 30, false, 0, 0, "0.00", "0.00"},
        {"600000", 1, false, 0, 0, "11.00", "9.00"},
        {"688001", 1, true, 12.0f, 8.0f, "12.00", "8.00"},
    };
    for (const auto& c : cases) {
        Blocks b;
        b.bExt = c.bExt;
        QByteArray answer = OrderbookAnswer(c.code, "A", 2, 10.0f, 10.1f, kTwoLevels, b);
        if (c.bExt) {
            LEWriter ext(8);
            ext.F32(0, c.fUp);
            ext.F32(4, c.fDown);
            // 216 is the end of the price block, so these eight bytes open the next one: the upper
            // limit, then the lower.
            answer.replace(216, 8, ext.Take());
        }
        // Byte 8 is the low byte of the little-endian market; the numbers used here fit in it, so
        // the high byte stays 0.
        answer[8] = static_cast<char>(c.nSetcode);
        const QVariantMap result = ParseOrderBook(answer, "");
        EXPECT_EQ(result.value("TOP").toString(), c.top) << c.code << c.bExt;
        EXPECT_EQ(result.value("LOW").toString(), c.low) << c.code << c.bExt;
        EXPECT_EQ(Levels(result), kTwoLevels);
    }
}

TEST(Hq4650, NoPriceBlockAndEmptyCode) {
    // The single false turns off the price block, so the answer is the bare 96-byte head.
    const QVariantMap result = ParseOrderBook(OrderbookAnswer("", "A", 2, 0, 0, {}, {false}), "600036");
    EXPECT_EQ(result.value("ZQCODE").toString(), "600036") << "the request's code stands in";
    // Prices that were not sent read as zero but still take the two decimals named in the head.
    for (const char* key : {"CLOSE", "NOW", "TOP", "LOW"}) EXPECT_EQ(result.value(key).toString(), "0.00") << key;
    EXPECT_TRUE(result.value("MMP").toList().isEmpty());
}

TEST(Hq4650, TruncatedAnswersReadOnlyWhatIsThere) {
    const QByteArray whole = OrderbookAnswer("600000", "浦发银行", 2, 10.0f, 10.5f, kTwoLevels);
    // Cuts the answer at each length. The levels start at 216, so the first is whole at 236 bytes
    // and the second at 256; a part of a level is left out.
    for (qsizetype nCut = 0; nCut <= whole.size(); ++nCut) {
        const QVariantMap result = ParseOrderBook(whole.left(nCut), "REQ");
        const std::vector<MmpInfo> levels = Levels(result);
        const std::size_t nWhole = nCut < 236 ? 0 : nCut < 256 ? 1 : 2;
        ASSERT_EQ(levels.size(), nWhole) << nCut;
        if (nWhole) {
            EXPECT_EQ(levels[0], kTwoLevels[0]);
        }
        // The code field ends at byte 32; until it is whole, the request's code is used.
        EXPECT_EQ(result.value("ZQCODE").toString(), nCut < 32 ? "REQ" : "600000") << nCut;
        // Two fields decide this text. The decimals sit in byte 76, so below 77 bytes zero prints
        // as "0"; the price fills bytes 124 to 127, so from 77 to 127 bytes it prints "0.00", and
        // "10.50" from 128 on.
        EXPECT_EQ(result.value("NOW").toString(), nCut < 77 ? "0" : nCut < 128 ? "0.00" : "10.50") << nCut;
    }
}

TEST(TPPrice, LimitsByNameDecimalsAndType) {
    // The result is rounded to the given decimals: 1.234 at three places gives 1.3574, so 1.357,
    // and 1.1106, so 1.111. The same code can follow two rules, as 430047 does with 5 % in market
    // 0 and 30 % in market 44. A limit of 0 means there is none; an infinite close, or one near
    // the largest float, gives 0 too.
    const struct {
        const char* name;
        const char* code;
        std::int16_t nSetcode;
        float fClose;
        int nDecimals;
        float fTop;
        float fLow;
    } cases[] = {
        {"浦发银行", "600000", 1, 10.00f, 2, 11.00f, 9.00f},
        {"*ST海润", "600401", 1, 10.00f, 2, 10.50f, 9.50f},
        {"ST康美", "600518", 1, 10.00f, 2, 10.50f, 9.50f},
        {"N海目星", "688559", 1, 10.00f, 2, 0.0f, 0.0f},
        {"基金A", "510300", 1, 1.234f, 3, 1.357f, 1.111f},
        {"三板股", "430047", 0, 10.00f, 2, 10.50f, 9.50f},
        {"国债", "120001", 0, 100.00f, 2, 0.0f, 0.0f},
        // The STAR market and ChiNext: 20 %, ST shares there too.
        {"科创股", "688001", 1, 10.00f, 2, 12.00f, 8.00f},
        {"存托凭证", "689009", 1, 42.51f, 2, 51.01f, 34.01f},
        {"创业股", "300750", 0, 10.00f, 2, 12.00f, 8.00f},
        {"创业股", "301001", 0, 33.33f, 2, 40.00f, 26.66f},
        {"ST创业", "300001", 0, 10.00f, 2, 12.00f, 8.00f},
        {"深主板", "000001", 0, 10.00f, 2, 11.00f, 9.00f},
        {"中小板", "002001", 0, 10.00f, 2, 11.00f, 9.00f},
        {"ETF", "159915", 0, 2.345f, 3, 2.580f, 2.111f},
        // The Beijing exchange: 30 %; its delisted boards none.
        {"北交股", "830799", 44, 10.00f, 2, 13.00f, 7.00f},
        {"北交股", "430047", 44, 10.00f, 2, 13.00f, 7.00f},
        {"退市股", "400002", 44, 1.20f, 2, 0.0f, 0.0f},
        // Indexes, blocks, Hong Kong, futures and FX have none by rule.
        {"上证指数", "999999", 1, 3000.00f, 2, 0.0f, 0.0f},
        {"上证50", "000016", 1, 3000.00f, 2, 0.0f, 0.0f},
        {"深证成指", "399001", 0, 11000.00f, 2, 0.0f, 0.0f},
        {"银行板块", "880301", 1, 1000.00f, 2, 0.0f, 0.0f},
        {"香港股", "00700", 31, 10.00f, 2, 0.0f, 0.0f},
        {"恒生指数", "HSI", 27, 18000.00f, 2, 0.0f, 0.0f},
        {"螺纹钢主连", "RBL8", 30, 3600.00f, 0, 0.0f, 0.0f},
        {"美元人民币", "111000", 10, 7.10f, 4, 0.0f, 0.0f},
        {"坏", "600000", 1, std::numeric_limits<float>::infinity(), 2, 0.0f, 0.0f},
        {"坏", "600000", 1, 3e38f, 2, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // The fifth argument chooses the side: 1 the upper limit, 0 the lower.
        EXPECT_FLOAT_EQ(KivCore::GetTPPrice(name, c.code, c.nSetcode, c.fClose, 1, c.nDecimals), c.fTop) << c.code;
        EXPECT_FLOAT_EQ(KivCore::GetTPPrice(name, c.code, c.nSetcode, c.fClose, 0, c.nDecimals), c.fLow) << c.code;
    }
}

TEST(StockType, ByMarketAndLeadingCharacters) {
    // The market comes first: 000001 is 19 in market 1 and 0 in market 0. More than one leading
    // digit can count, as 001000 gives 13 and 000999 gives 19. Six-character codes that match no
    // listed start fall to 19 in market 1 and to 10 in market 0. Codes of another length, the
    // empty code and market 2 give -1.
    const struct {
        std::int16_t nSetcode;
        const char* code;
        std::int16_t nType;
    } cases[] = {
        {1, "001000", 13}, {1, "000999", 19},  {1, "000001", 19}, {1, "120001", 14}, {1, "130001", 14},
        {1, "110001", 15}, {1, "204001", 16},  {1, "580001", 12}, {1, "510300", 17}, {1, "600000", 11},
        {1, "751000", 13}, {1, "770001", 13},  {1, "730001", 19}, {1, "900901", 18}, {1, "910001", 19},
        {1, "800001", 19}, {0, "030001", 1},   {0, "080001", 1},  {0, "002001", 8},  {0, "004001", 8},
        {0, "000001", 0},  {0, "010001", 10},  {0, "100001", 2},  {0, "110001", 3},  {0, "120001", 4},
        {0, "130001", 5},  {0, "140001", 10},  {0, "150001", 6},  {0, "180001", 6},  {0, "190001", 10},
        {0, "200001", 7},  {0, "300001", 9},   {0, "310001", 10}, {0, "430047", 21}, {0, "800001", 10},
        {0, "00001", -1},  {1, "6000001", -1}, {2, "600000", -1}, {0, "", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KivCore::GetStockType(c.nSetcode, c.code), c.nType) << c.nSetcode << " " << c.code;
}

// A QObject, so that the request can hold it through a QPointer, and a receiver, so that the core
// can call it. It keeps the calls in their order, which lets a test tell a late result from a
// missing or doubled one.
class Destination : public QObject, public KivHqMmpReceiver {
public:
    void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) override {
        results.push_back({result, option});
    }
    std::vector<std::pair<QVariantMap, QVariant>> results;
};

using Hq4650Core = CoreTest;

TEST_F(Hq4650Core, RouteAndTargetByMarketAndSwitches) {
    KivCore& core = Core();
    // Market 71 goes out as 31, to target 3 as level 2, only with bHkL2 on and bTirb off;
    // otherwise it stays 71 and goes to target 1. For -5 the body carries -1 but the target is 1,
    // not the 0 of a real -1, so the route rests on the number before it is raised.
    const struct {
        std::int32_t nSetcode;
        const char* code;
        bool bHkL2;
        bool bTirb;
        std::int16_t nSent;
        quint32 nTarget;
        bool bLevel2;
    } cases[] = {
        {-5, "600000", false, false, -1, 1, false}, {-1, "600000", false, false, -1, 0, false},
        {0, "000001", false, false, 0, 0, false},   {1, "600000", true, false, 1, 0, false},
        {71, "00700", true, false, 31, 3, true},    {71, "00700", false, false, 71, 1, false},
        {71, "00700", true, true, 71, 1, false},    {31, "00700", true, false, 31, 3, true},
        {74, "AAPL", true, false, 74, 1, false},
    };
    for (const auto& c : cases) {
        // Both switches are set for each row because one core serves the whole table; a row would
        // otherwise inherit the state of the row before.
        core.SetGgL2Hqflag(c.bHkL2);
        core.GetCustomSetting()->setBtirbflag(c.bTirb ? 1 : 0);
        const auto request = core.PlanHqInfo(c.nSetcode, c.code, 5);
        ASSERT_TRUE(request) << c.nSetcode;
        EXPECT_EQ(LEReader(request->body).I16(2), c.nSent) << c.nSetcode;
        EXPECT_EQ(request->nTarget, c.nTarget) << c.nSetcode << c.bHkL2 << c.bTirb;
        EXPECT_EQ(request->bLevel2, c.bLevel2) << c.nSetcode << c.bHkL2 << c.bTirb;
    }
    EXPECT_FALSE(core.PlanHqInfo(1, "", 5)) << "no code, no request";
}

TEST_F(Hq4650Core, ResultReachesTheDestinationInALaterTurn) {
    KivCore& core = Core();
    Destination dest;
    // The QPointer turns null if the destination is destroyed before the later turn in which the
    // result is delivered.
    const QVariantMap param{{"destview", QVariant::fromValue(QPointer<QObject>(&dest))},
                            {"option", "caller"},
                            {"ZQCODE", "600000"},
                            {"ZQSETCODE", -5}};
    // The answer's own code is empty, so the 600000 expected below has to come from the parameter.
    const QVariantMap answer{{"ERR_CODE", 0}, {"KEY_DATA", OrderbookAnswer("", "A", 2, 10.0f, 10.5f, kTwoLevels)}};
    ASSERT_TRUE(core.OnHQMmpRecive1(answer, param));
    EXPECT_TRUE(dest.results.empty()) << "not in the same turn";
    QCoreApplication::processEvents();
    ASSERT_EQ(dest.results.size(), 1u);
    EXPECT_EQ(dest.results[0].second.toString(), "caller");
    EXPECT_EQ(dest.results[0].first.value("ZQCODE").toString(), "600000");
    // The result carries the request's parameter along under "option", with the market still as
    // the caller gave it.
    EXPECT_EQ(dest.results[0].first.value("option").toMap().value("ZQSETCODE").toInt(), -5);

    // Refused both with an error code other than 0 and, in the next line, with no error code at
    // all.
    EXPECT_FALSE(core.OnHQMmpRecive1({{"ERR_CODE", 3}}, param));
    EXPECT_FALSE(core.OnHQMmpRecive1({}, param));
    ASSERT_TRUE(core.OnHQMmpRecive1({{"ERR_CODE", 0}}, param)) << "an answer without data still goes on";
    // In the background the answer is turned away, not kept for later: after the switch back, only
    // the one accepted before it arrives, which makes two results.
    core.isbackground = true;
    EXPECT_FALSE(core.OnHQMmpRecive1(answer, param));
    core.isbackground = false;
    QCoreApplication::processEvents();
    ASSERT_EQ(dest.results.size(), 2u);
    // With no data there is nothing to parse, so the map holds the request's parameter and no
    // price or level fields.
    EXPECT_EQ(dest.results[1].first.keys(), QStringList{"option"});
}

TEST_F(Hq4650Core, AuxiliarySocketAnswersFindTheirPendingParameter) {
    KivCore& core = Core();
    Destination dest;
    // The entry is found again by the answer's numbers 4650 and 4750, whose difference is 100.
    core.SetHqPending("100",
                      QVariantMap{{"destview", QVariant::fromValue(QPointer<QObject>(&dest))}, {"option", "aux"}});
    HqResultData data;
    data.setResultData(OrderbookAnswer("600000", "A", 2, 10.0f, 10.5f, {}));
    // Status 0, and then function 4654 with status 1, must neither deliver nor use up the entry,
    // or the proper answer further down would find nothing.
    data.setResultStat(0);
    core.OnReceiveData(4650, 4750, data);
    data.setResultStat(1);
    core.OnReceiveData(4654, 4754, data);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dest.results.empty()) << "other statuses and functions are ignored";
    core.OnReceiveData(4650, 4750, data);
    QCoreApplication::processEvents();
    ASSERT_EQ(dest.results.size(), 1u);
    EXPECT_EQ(dest.results[0].second.toString(), "aux");
    // The same answer again: the first delivery took the entry away, so there is no destination
    // left for it.
    core.OnReceiveData(4650, 4750, data);
    QCoreApplication::processEvents();
    EXPECT_EQ(dest.results.size(), 1u) << "the entry was removed";
}

}  // namespace
}  // namespace coretest
