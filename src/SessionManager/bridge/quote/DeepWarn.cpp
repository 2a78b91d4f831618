#include "SessionManager/bridge/quote/DeepWarn.h"

#include <array>
#include <climits>
#include <cmath>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/ValueReaders.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/KivUtilTraditional.h"

namespace {

constexpr int kNoMore = INT_MIN;  // the row gives no WarnMoreType
constexpr double kTiny = 1e-9;

// The names of the sub-kinds by WarnMoreType; type 20 takes its display
// name from here.
constexpr const char* kSubKindNames[41] = {
    "拖拉机买(L2)", "拖拉机卖(L2)", "挂大买量(L2)",   "撤大买量(L2)",   "挂大卖量(L2)",   "撤大卖量(L2)",  "主力买入",
    "主力卖出",     "加速拉升",     "加速下跌",       "低位反弹",       "高位回落",       "撑杆跳高",      "平台跳水",
    "单笔冲涨",     "单笔冲跌",     "区间放量(涨)",   "区间放量(跌)",   "区间放量(平)",   "大单托盘",      "大单压盘",
    "大单锁盘",     "竞价试买",     "竞价试卖",       "竞价/尾盘对倒",  "竞价/尾盘拉升",  "竞价/尾盘打压", "接近涨停",
    "封涨停板",     "封涨大减",     "打开涨停",       "接近跌停",       "封跌停板",       "封跌大减",      "打开跌停",
    "盘中强势",     "盘中弱势",     "特大多开(期货)", "特大多平(期货)", "特大空开(期货)", "特大空平(期货)"};

struct Look {
    const char* pszName;
    int nMore;
    const char* pszColor;
};

// How a row picks its look: by sub-kind from nBase (the last look for any
// other), by the sign of x, by the sign of y, or one look for all.
enum class Pick { kSub, kXSign, kYSign, kAny };

// How the value text is made.
enum class Value {
    kTractor,   // type 1
    kBigOrder,  // x / y and y / L, 2 or 3 decimals
    kDecXYL,    // k decimals of x and y / L
    kPercent,   // x x 100 with two decimals
    kTimes,     // x times, and y x 100 when y is not 0
    kDecXY,     // k decimals of x and y
    kDecZYL,    // k decimals of z and y / L
    kPairXZ,    // k decimals pair of x and z
    kAuction,   // x x 100 and y
    kNone,
};

struct WarnRow {
    int nType;
    Pick pick;
    int nBase;
    int nLooks;
    std::array<Look, 5> looks;
    bool bTraditional;  // the name passes through KivUtil::F
    Value value;
};

constexpr Look kLevel{"", kNoMore, "Level"};

constexpr WarnRow kRows[] = {
    {1, Pick::kSub, 0, 3, {{{"拖拉机买", 0, "Up"}, {"拖拉机卖", 1, "Down"}, {"", -1, "Level"}}}, true, Value::kTractor},
    {2,
     Pick::kSub,
     0,
     5,
     {{{"挂大买量", 2, "Up"}, {"撤大买量", 3, "Down"}, {"挂大卖量", 4, "Down"}, {"撤大卖量", 5, "Up"}, kLevel}},
     false,
     Value::kBigOrder},
    {3,
     Pick::kSub,
     0,
     4,
     {{{"主力买入", 6, "Up"}, {"主力卖出", 7, "Down"}, {"主力买卖", -1, "TxtColor"}, kLevel}},
     true,
     Value::kDecXYL},
    {4, Pick::kAny, 0, 1, {{{"加速拉升", 8, "Up"}}}, true, Value::kPercent},
    {5, Pick::kAny, 0, 1, {{{"加速下跌", 9, "Down"}}}, true, Value::kPercent},
    {6, Pick::kAny, 0, 1, {{{"低位反弹", 10, "Up"}}}, true, Value::kPercent},
    {7, Pick::kAny, 0, 1, {{{"高位回落", 11, "Down"}}}, true, Value::kPercent},
    {8, Pick::kAny, 0, 1, {{{"撑杆跳高", 12, "Up"}}}, true, Value::kPercent},
    {9, Pick::kAny, 0, 1, {{{"平台跳水", 13, "Down"}}}, true, Value::kPercent},
    {10, Pick::kXSign, 0, 2, {{{"单笔冲涨", 14, "Up"}, {"单笔冲跌", 15, "Down"}}}, true, Value::kPercent},
    {11,
     Pick::kYSign,
     0,
     3,
     {{{"区间放量", 16, "Up"}, {"区间放量", 17, "Down"}, {"区间放量", 18, "VolumeColor"}}},
     true,
     Value::kTimes},
    {12, Pick::kAny, 0, 1, {{{"特大多开", 37, "Up"}}}, true, Value::kDecXY},
    {13, Pick::kAny, 0, 1, {{{"特大多平", 38, "Down"}}}, true, Value::kDecXY},
    {14, Pick::kAny, 0, 1, {{{"特大空开", 39, "Down"}}}, true, Value::kDecXY},
    {15, Pick::kAny, 0, 1, {{{"特大空平", 40, "Up"}}}, true, Value::kDecXY},
    {16, Pick::kAny, 0, 1, {{{"大单托盘", 19, "Up"}}}, true, Value::kDecZYL},
    {17, Pick::kAny, 0, 1, {{{"大单压盘", 20, "Down"}}}, true, Value::kDecXYL},
    {18, Pick::kAny, 0, 1, {{{"大单锁盘", 21, "TxtColor"}}}, true, Value::kPairXZ},
    {19, Pick::kSub, 0, 3, {{{"竞价试买", 22, "Up"}, {"竞价试卖", 23, "Down"}, kLevel}}, true, Value::kDecXY},
    {21,
     Pick::kSub,
     1,
     4,
     {{{"竞价/尾盘对倒", 24, "Level"}, {"竞价/尾盘拉升", 25, "Up"}, {"竞价/尾盘打压", 26, "Down"}, {"", -1, "Level"}}},
     false,
     Value::kAuction},
    {22, Pick::kSub, 0, 2, {{{"", -1, "Level"}, {"盘中强势", 35, "Up"}}}, false, Value::kPercent},
};

// Type 20 by sub-kind (0, 1) and stage (1, 2, 4, 5): WarnMoreType and colour.
struct LimitCell {
    int nMore;
    const char* pszColor;
};
constexpr LimitCell kLimits[2][4] = {
    {{27, "Up"}, {28, "Up"}, {29, "Down"}, {30, "Down"}},
    {{31, "Down"}, {32, "Down"}, {33, "Up"}, {34, "Up"}},
};

// The k-decimals formats of two numbers: the first with k decimals (2 for
// k outside 0 to 4), the second with none, or (pair) k as well.
QString Decimals(int k, double a, double b, bool bPair = false) {
    if (k < 0 || k > 4) k = 2;
    return bPair ? QString::asprintf("%.*f/%.*f", k, a, k, b) : QString::asprintf("%.*f/%.0f", k, a, b);
}

struct Record {
    int nSetcode;
    int nType;
    int nSub;
    double x, y, z;
    LEReader raw;  // the record's 32 bytes
};

QString ValueText(Value value, const Record& r, int k) {
    const double L = (static_cast<quint16>(r.nSetcode) <= 1) ? 100.0 : 1.0;
    switch (value) {
        case Value::kTractor: {
            const int c = r.raw.U8(20);
            const qint32 u = r.raw.I32(21), s = r.raw.I32(25);
            const qint64 nLast = static_cast<qint64>(u) + static_cast<qint64>(c - 1) * s;
            return QString::asprintf(k == 3 ? "%.3f/(%d-%lld)×%d" : "%.2f/(%d-%lld)×%d", r.x, u,
                                     static_cast<long long>(nLast), c);
        }
        case Value::kBigOrder:
            // No volume gives no price per lot: "-" where x / y would read "inf".
            if (std::fabs(r.y) <= kTiny) return QString::asprintf("-/%.0f", r.y / L);
            return QString::asprintf(k == 3 ? "%.3f/%.0f" : "%.2f/%.0f", r.x / r.y, r.y / L);
        case Value::kDecXYL: return Decimals(k, r.x, r.y / L);
        case Value::kPercent: return QString::asprintf("%.2f％", r.x * 100);
        case Value::kTimes:
            return std::fabs(r.y) > kTiny ? QString::asprintf("%.1f倍%.2f％", r.x, r.y * 100)
                                          : QString::asprintf("%.1f倍", r.x);
        case Value::kDecXY: return Decimals(k, r.x, r.y);
        case Value::kDecZYL: return Decimals(k, r.z, r.y / L);
        case Value::kPairXZ: return Decimals(k, r.x, r.z, true);
        case Value::kAuction: return QString::asprintf("%.2f％/+%.0f", r.x * 100, r.y);
        case Value::kNone: break;
    }
    return QString();
}

struct Shown {
    QString name;
    int nMore = kNoMore;
    QString color = QStringLiteral("Level");
    QString value;
};

Shown LimitShown(const Record& r, int k) {
    Shown shown;
    static constexpr int kStages[] = {1, 2, 4, 5};
    const int nStage = r.raw.U8(16);
    const auto it = std::find(std::begin(kStages), std::end(kStages), nStage);
    if (it != std::end(kStages)) {
        if (r.nSub == 0 || r.nSub == 1) {
            const LimitCell& cell = kLimits[r.nSub][it - std::begin(kStages)];
            shown.nMore = cell.nMore;
            shown.color = QString::fromLatin1(cell.pszColor);
            shown.name = QString::fromUtf8(kSubKindNames[cell.nMore]);
        } else {
            shown.nMore = -1;
        }
    }
    const double a = r.raw.F32(17), b = r.raw.F32(21);
    if (a > kTiny) shown.value = Decimals(k, a, b);
    return shown;
}

Shown ShownOf(const Record& r, int k) {
    if (r.nType == 20) return LimitShown(r, k);
    for (const WarnRow& row : kRows) {
        if (row.nType != r.nType) continue;
        int nLook = 0;
        switch (row.pick) {
            case Pick::kSub: {
                const int n = r.nSub - row.nBase;
                nLook = n >= 0 && n < row.nLooks - 1 ? n : row.nLooks - 1;
                break;
            }
            case Pick::kXSign: nLook = r.x > 0 ? 0 : 1; break;
            case Pick::kYSign: nLook = r.y > kTiny ? 0 : (r.y < -kTiny ? 1 : 2); break;
            case Pick::kAny: break;
        }
        const Look& look = row.looks[static_cast<std::size_t>(nLook)];
        Shown shown;
        shown.name = QString::fromUtf8(look.pszName);
        if (row.bTraditional) shown.name = KivUtil::F(shown.name).value_or(QString());
        shown.nMore = look.nMore;
        shown.color = QString::fromLatin1(look.pszColor);
        shown.value = ValueText(row.value, r, k);
        return shown;
    }
    return Shown();
}

}  // namespace

std::optional<QByteArray> BuildDeepWarnBody(const QVariantMap& request) {
    const QVariantList secu = request.value(QStringLiteral("Secu")).toList();
    if (secu.size() > kDeepWarnMaxSecurities) return std::nullopt;
    LEWriter w(secu.isEmpty() ? 24 : 23 + 24 * secu.size());
    w.U16(0, kDeepWarnFunc);
    if (request.contains(QStringLiteral("ZQSETCODE"))) {
        w.U16(2, static_cast<quint16>(intValue(request, QStringLiteral("ZQSETCODE"))));
    }
    const qint32 nPosition = intValue(request, QStringLiteral("POSTION"));
    w.I32(4, nPosition > 0 ? nPosition : -1);
    w.I32(8, intValue(request, QStringLiteral("WANTNUM")));
    w.U8(12, 1);
    w.Text(13, CodeBytes(request, QStringLiteral("FILTERCODE")), 8);
    w.U16(21, static_cast<quint16>(secu.size()));
    for (qsizetype i = 0; i < secu.size(); ++i) {
        const QVariantMap entry = secu[i].toMap();
        w.U16(23 + 24 * i, static_cast<quint16>(intValue(entry, QStringLiteral("ZQSETCODE"))));
        w.Text(25 + 24 * i, CodeBytes(entry, QStringLiteral("ZQCODE")), 22);
    }
    return w.Take();
}

PairDecoded ParseDeepWarn(QByteArrayView bytes, int nDecimals, bool bCompact) {
    if (auto shortHead = ShortHead(bytes, 2)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantList warnings;
    const int n = r.I16(0);
    qsizetype nAt = 2;
    for (int i = 0; i < n; ++i, nAt += kDeepWarnRecordSize) {
        if (!r.Has(nAt, kDeepWarnRecordSize)) {
            decoded.bCut = true;
            break;
        }
        // A code that does not decode ends the records; the names begin
        // there.
        const std::optional<QString> code = Utf8Field(r, nAt + 2, 7);
        if (!code) break;
        const Record rec{r.I16(nAt),
                         r.I16(nAt + 9),
                         r.U8(nAt + 15),
                         r.F32(nAt + 16),
                         r.F32(nAt + 20),
                         r.F32(nAt + 24),
                         LEReader(bytes.sliced(nAt, kDeepWarnRecordSize))};
        const int nHour = r.I8(nAt + 29);
        const int nMinuteSecond = r.I16(nAt + 30);
        const QString detail = QString::asprintf("%02d:%02d:%02d", nHour, nMinuteSecond / 100, nMinuteSecond % 100);
        const Shown shown = ShownOf(rec, nDecimals);
        QVariantMap warning{{"Code", *code}, {"SetCode", ShortValue(r.I16(nAt))}, {"Color", shown.color}};
        if (bCompact) {
            warning.insert({{"Time", detail}, {"WarnDes", shown.name}, {"Value", shown.value}});
        } else {
            warning.insert({{"Time", QString::asprintf("%02d:%02d", nHour, nMinuteSecond / 100)},
                            {"DetailTime", detail},
                            {"WarnType", ShortValue(r.I16(nAt + 9))},
                            {"WarnID", ShortValue(r.I16(nAt + 11))},
                            {"Description", shown.name},
                            {"BigVolDescription", shown.value}});
            if (shown.nMore != kNoMore) warning.insert("WarnMoreType", shown.nMore);
        }
        warnings.append(warning);
    }
    // Records cut short leave no names.
    const std::optional<QString> trailer =
        decoded.bCut ? std::nullopt : DecodeGB18030Text(bytes.sliced(std::min(nAt, bytes.size())));
    if (trailer && !trailer->isEmpty()) {
        const QStringList names = trailer->split(QLatin1Char(','));
        if (names.size() >= warnings.size()) {
            for (qsizetype i = 0; i < warnings.size(); ++i) {
                QVariantMap warning = warnings[i].toMap();
                warning.insert("Name", names[i]);
                warnings[i] = warning;
            }
        }
    }
    decoded.value = warnings;
    return decoded;
}
