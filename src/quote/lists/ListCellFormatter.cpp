#include "quote/lists/ListCellFormatter.h"

#include <algorithm>

#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"

namespace {

constexpr qint64 kSuspendedFlag = 0x1000;
constexpr qint64 kHaltedFlag = 0x2000;
constexpr qint64 kNewListingFlag = 0x800;
constexpr qint64 kRegisteredFlag = 0x2;

// Most decimals of a price: a larger count from a server would only make
// texts nobody can read (and, unbounded, exhaust memory).
constexpr int kMostDecimals = 8;

// Keys and colour names are static texts: looked up without a copy.
template <std::size_t N>
QString Key(const char16_t (&text)[N]) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), qsizetype(N - 1));
}

template <std::size_t N>
double Num(const QVariantMap& row, const char16_t (&key)[N]) {
    return row.value(Key(key)).toDouble();
}

QString Shown(const QString& text) { return KivUtil::F(text).value_or(text); }

QString Fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

QString Volume(double v, const ListCellStyle& style) {
    if (v >= 100000000) return Fixed(v / 100000000, style.volumeDecimals) + QChar(u'亿');
    if (v >= 10000) return Fixed(v / 10000, style.volumeDecimals) + QChar(u'万');
    if (v > 0.001) return Fixed(v, 0);
    return QStringLiteral("0.00");
}

QString Amount(double a) {
    if (a >= 100000000) return formatValue(a / 100000000) + QChar(u'亿');
    if (a >= 10000) return formatValue(a / 10000) + QChar(u'万');
    return formatValue(a);
}

QString MarketValue(double z) {
    if (z >= 100000000) return Fixed(z / 100000000, 2) + QChar(u'亿');
    if (z >= 10000) return Fixed(z / 10000, 2) + QChar(u'万');
    if (z > 0.001) return Fixed(z, 2);
    return QStringLiteral("0.00");
}

QString NameWithMarkers(const QVariantMap& row, const KcbTest& isKcb) {
    const QString name = row.value(Key(u"ZQNAME")).toString();
    if (name.isEmpty()) return QString();
    const qint64 flag = row.value(Key(u"ZQFLAG")).toLongLong();
    const qint16 setcode = static_cast<qint16>(row.value(Key(u"ZQSETCODE")).toInt());
    const bool kcb = isKcb && isKcb(setcode, row.value(Key(u"ZQCODE")).toString());
    if ((flag & kNewListingFlag) && (setcode == 0 || setcode == 1)) {
        if (name.startsWith(QLatin1Char('N'))) return kcb ? name + " K" : name;
        return kcb ? name + " K N" : name + " N";
    }
    if (flag & kRegisteredFlag) return kcb ? name + " K R" : name + " R";
    return kcb ? name + " K" : name;
}

}  // namespace

ListCellStyle ListCellStyle::List() { return {QStringLiteral("SCGrid"), QStringLiteral("VolumeColor")}; }

ListCellStyle ListCellStyle::WatchList() {
    ListCellStyle style{QStringLiteral("ZXGrid"), QStringLiteral("OtherColor")};
    style.levelChangeInDefault = true;
    style.volumeDecimals = 1;
    style.speedTextRounded = true;
    style.leaderColumn = false;
    return style;
}

KivRgba ListCell::TextColor() const { return KivColorSet::sharedInstance().GetColor(colorGroup, colorName); }

QString formatValue(double x) {
    if (x >= 100) return Fixed(x, 0);
    if (x >= 10) return Fixed(x, 1);
    if (x > 0.001) return Fixed(x, 2);
    return QStringLiteral("0.00");
}

std::optional<ListCell> getValueForeColID(qint64 colID, const QVariantMap& row, const ListCellStyle& style,
                                          const KcbTest& isKcb) {
    const QString& grid = style.gridGroup;
    const auto gridCell = [&](const QString& text, const QString& colour) { return ListCell{text, grid, colour}; };
    const auto valueCell = [&](const QString& text) { return ListCell{text, grid, style.valueColor}; };
    const auto defaultCell = [](const QString& text, const QString& colour) {
        return ListCell{text, Key(u"Default"), colour};
    };
    const auto price = [&](double v) {
        return Fixed(v, std::clamp(row.value(Key(u"XSFLAG")).toInt(), 0, kMostDecimals));
    };
    // The change in percent as shown, and its colour from the shown text.
    const auto change = [&] { return Fixed(Num(row, u"ZDF") * 100, 2); };
    const auto changeCell = [&](const QString& text, double shown) {
        if (shown > 0.00001) return defaultCell(text, Key(u"Up"));
        if (shown < -0.00001) return defaultCell(text, Key(u"Down"));
        return style.levelChangeInDefault ? defaultCell(text, Key(u"Level")) : valueCell(text);
    };
    const auto changeColoured = [&](const QString& text) { return changeCell(text, change().toDouble()); };
    const auto againstClose = [&](double v) {
        const double close = Num(row, u"CLOSE");
        return defaultCell(price(v), v > close ? Key(u"Up") : v < close ? Key(u"Down") : Key(u"Level"));
    };
    const auto hundredMillions = [](double v) { return Fixed(v, 2) + QChar(u'亿'); };

    switch (colID) {
    case 1: return gridCell(NameWithMarkers(row, isKcb), Key(u"NameColor"));
    case 2: return gridCell(price(Num(row, u"CLOSE")), Key(u"OtherColor"));
    case 1003:
        if (!style.leaderColumn) return std::nullopt;
        return valueCell(row.value(Key(u"LINGZHANGGU")).toString());
    case 3: return againstClose(Num(row, u"OPEN"));
    case 4: return againstClose(Num(row, u"MAX"));
    case 5: return againstClose(Num(row, u"MIN"));
    case 6: return changeColoured(price(Num(row, u"NOW")));
    case 9: return valueCell(Volume(Num(row, u"VOL"), style));
    case 10: return valueCell(Amount(Num(row, u"AMOUNT")));
    case 11: return valueCell(QString::number(row.value(Key(u"NOWVOL")).toInt()));
    case 12: return changeColoured(price(Num(row, u"ZD")));
    case 14: {
        const qint64 flag = row.value(Key(u"ZQFLAG")).toLongLong();
        if (flag & kSuspendedFlag) return changeColoured(Shown(QStringLiteral("停牌")));
        if (flag & kHaltedFlag) return changeColoured(Shown(QStringLiteral("临停")));
        const QString text = change();
        const double shown = text.toDouble();
        return changeCell(shown > 0 ? u'+' + text + u'%' : text + u'%', shown);
    }
    case 15: return valueCell(price(Num(row, u"ZF")));
    case 35: return valueCell(price(Num(row, u"LB")));
    case 36: return valueCell(price(Num(row, u"HSL")));
    case 17: {
        const double syl = Num(row, u"SYL");
        return valueCell(syl < 0 ? QStringLiteral("--") : Fixed(syl, 2));
    }
    case 37: return valueCell(hundredMillions(Num(row, u"LTGB") / 10000));
    // LTSZ is already in 亿: price times circulating shares in 万 over 10^4.
    case 38: return valueCell(hundredMillions(Num(row, u"LTSZ")));
    case 52: return valueCell(hundredMillions(Num(row, u"ZGB") / 10000));
    case 39: return valueCell(MarketValue(Num(row, u"ZSZ")));
    case 46: {
        const double v = Num(row, u"ZHANGSU");
        QString text = v > 0 ? u'+' + Fixed(v, 2) + u'%' : Fixed(v, 2) + u'%';
        if (style.speedTextRounded && v <= 0.00001 && v >= -0.0000001) text = QStringLiteral("0.00%");
        if (v > 0.00001) return defaultCell(text, Key(u"Up"));
        if (v >= 0 && v < 0.00001) return valueCell(text);
        return defaultCell(text, Key(u"Down"));
    }
    case 83: return valueCell(Fixed(Num(row, u"MGSY"), 2));
    case 85: return valueCell(Fixed(Num(row, u"MGJZC"), 2));
    case 110: return valueCell(Fixed(Num(row, u"SJING"), 2));
    case 9999: return gridCell(row.value(Key(u"ZQCODE")).toString(), Key(u"CodeColor"));
    default: return std::nullopt;
    }
}
