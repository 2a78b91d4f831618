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

// Colour names are static texts: used without a copy.
template <std::size_t N>
QString Key(const char16_t (&text)[N]) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), qsizetype(N - 1));
}

// A row's fields by name, from a map or from the slots of a ListRow: the
// cells read both alike.
struct MapFields {
    const QVariantMap& row;
    QVariant operator()(ListRow::Field field) const { return row.value(ListRow::keyOf(field)); }
};
struct RowFields {
    const ListRow& row;
    quint32* read;
    const QVariant& operator()(ListRow::Field field) const {
        if (read) *read |= 1u << field;
        return row.value(field);
    }
};

QString Shown(const QString& text) { return KivUtil::F(text).value_or(text); }

// A value rounded to the decimals; a value that rounds to zero has no sign
// ("0.00", not "-0.00").
QString Fixed(double v, int decimals) {
    QString text = QString::number(v, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.begin() + 1, text.end(), [](QChar c) {
            return c == QLatin1Char('0') || c == QLatin1Char('.');
        }))
        text.remove(0, 1);
    return text;
}

// What a cell shows for a value that does not exist: the open, high and
// low of a security that has not traded, the volume and amount of one that
// has none, and the ratios and share capital of an index.
const QString kNoCellValue = QStringLiteral("--");
constexpr double kCellPresent = 0.00001;
bool CellPresent(double v) { return v > kCellPresent; }
bool CellNonZero(double v) { return v > kCellPresent || v < -kCellPresent; }

QString Volume(double v, const ListCellStyle& style) {
    if (v >= 100000000) return Fixed(v / 100000000, style.volumeDecimals) + QChar(u'亿');
    if (v >= 10000) return Fixed(v / 10000, style.volumeDecimals) + QChar(u'万');
    if (v > 0.001) return Fixed(v, 0);
    return kNoCellValue;
}

QString Amount(double a) {
    if (a >= 100000000) return formatValue(a / 100000000) + QChar(u'亿');
    if (a >= 10000) return formatValue(a / 10000) + QChar(u'万');
    if (a > 0.001) return formatValue(a);
    return kNoCellValue;
}

QString MarketValue(double z) {
    if (z >= 100000000) return Fixed(z / 100000000, 2) + QChar(u'亿');
    if (z >= 10000) return Fixed(z / 10000, 2) + QChar(u'万');
    if (z > 0.001) return Fixed(z, 2);
    return kNoCellValue;
}

template <typename Fields>
QString NameWithMarkers(const Fields& at, const KcbTest& isKcb) {
    const QString name = at(ListRow::ZQNAME).toString();
    if (name.isEmpty()) return QString();
    const qint64 flag = at(ListRow::ZQFLAG).toLongLong();
    const qint16 setcode = static_cast<qint16>(at(ListRow::ZQSETCODE).toInt());
    const bool kcb = isKcb && isKcb(setcode, at(ListRow::ZQCODE).toString());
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

namespace {

template <typename Fields>
std::optional<ListCell> CellOf(qint64 colID, const Fields& at, const ListCellStyle& style, const KcbTest& isKcb) {
    const auto num = [&](ListRow::Field field) { return at(field).toDouble(); };
    const QString& grid = style.gridGroup;
    const auto gridCell = [&](const QString& text, const QString& colour) { return ListCell{text, grid, colour}; };
    const auto valueCell = [&](const QString& text) { return ListCell{text, grid, style.valueColor}; };
    const auto defaultCell = [](const QString& text, const QString& colour) {
        return ListCell{text, Key(u"Default"), colour};
    };
    const auto price = [&](double v) { return Fixed(v, std::clamp(at(ListRow::XSFLAG).toInt(), 0, kMostDecimals)); };
    // The change in percent as shown (two decimals, correctly rounded), and
    // the sign of the shown text: 0 for a change shown as 0.00. A double of
    // 0.005 or more in size is above the exact 0.005, any other below it.
    const auto change = [&] { return Fixed(num(ListRow::ZDF) * 100, 2); };
    const auto shownSign = [&] {
        const double v = num(ListRow::ZDF) * 100;
        return v >= 0.005 ? 1 : (v <= -0.005 ? -1 : 0);
    };
    const auto changeCell = [&](const QString& text, int sign) {
        if (sign > 0) return defaultCell(text, Key(u"Up"));
        if (sign < 0) return defaultCell(text, Key(u"Down"));
        return style.levelChangeInDefault ? defaultCell(text, Key(u"Level")) : valueCell(text);
    };
    const auto changeColoured = [&](const QString& text) { return changeCell(text, shownSign()); };
    const auto againstClose = [&](double v) {
        if (!CellPresent(v)) return defaultCell(kNoCellValue, Key(u"Level"));
        const double close = num(ListRow::CLOSE);
        return defaultCell(price(v), v > close ? Key(u"Up") : v < close ? Key(u"Down") : Key(u"Level"));
    };
    const auto hundredMillions = [](double v) { return CellPresent(v) ? Fixed(v, 2) + QChar(u'亿') : kNoCellValue; };
    // A ratio of the day's trading or of the share capital: none at 0.
    const auto ratio = [&](double v, const QString& text) { return valueCell(CellNonZero(v) ? text : kNoCellValue); };

    switch (colID) {
        case 1: return gridCell(NameWithMarkers(at, isKcb), Key(u"NameColor"));
        case 2: {
            const double close = num(ListRow::CLOSE);
            return gridCell(CellPresent(close) ? price(close) : kNoCellValue, Key(u"OtherColor"));
        }
        case 1003:
            if (!style.leaderColumn) return std::nullopt;
            return valueCell(at(ListRow::LINGZHANGGU).toString());
        case 3: return againstClose(num(ListRow::OPEN));
        case 4: return againstClose(num(ListRow::MAX));
        case 5: return againstClose(num(ListRow::MIN));
        case 6: {
            const double now = num(ListRow::NOW);
            return CellPresent(now) ? changeColoured(price(now)) : defaultCell(kNoCellValue, Key(u"Level"));
        }
        case 9: return valueCell(Volume(num(ListRow::VOL), style));
        case 10: return valueCell(Amount(num(ListRow::AMOUNT)));
        case 11: return valueCell(QString::number(at(ListRow::NOWVOL).toInt()));
        case 12: return changeColoured(price(num(ListRow::ZD)));
        case 14: {
            const qint64 flag = at(ListRow::ZQFLAG).toLongLong();
            if (flag & kSuspendedFlag) return changeColoured(Shown(QStringLiteral("停牌")));
            if (flag & kHaltedFlag) return changeColoured(Shown(QStringLiteral("临停")));
            const QString text = change();
            const int sign = shownSign();
            return changeCell(sign > 0 ? u'+' + text + u'%' : text + u'%', sign);
        }
        case 15: return valueCell(price(num(ListRow::ZF)));
        case 35: return ratio(num(ListRow::LB), price(num(ListRow::LB)));
        case 36: return ratio(num(ListRow::HSL), price(num(ListRow::HSL)));
        case 17: {
            const double syl = num(ListRow::SYL);
            return valueCell(CellPresent(syl) ? Fixed(syl, 2) : kNoCellValue);
        }
        case 37: return valueCell(hundredMillions(num(ListRow::LTGB) / 10000));
        // LTSZ is already in 亿: price times circulating shares in 万 over 10^4.
        case 38: return valueCell(hundredMillions(num(ListRow::LTSZ)));
        case 52: return valueCell(hundredMillions(num(ListRow::ZGB) / 10000));
        case 39: return valueCell(MarketValue(num(ListRow::ZSZ)));
        case 46: {
            // The sign and colour of the speed as shown: a speed that rounds to
            // 0.00% is level and unsigned.
            const double v = num(ListRow::ZHANGSU);
            const QString shown = Fixed(v, 2);
            const int sign = shown == QLatin1String("0.00") ? 0 : (v > 0 ? 1 : -1);
            const QString text = (sign > 0 ? QStringLiteral("+") : QString()) + shown + u'%';
            if (sign > 0) return defaultCell(text, Key(u"Up"));
            if (sign < 0) return defaultCell(text, Key(u"Down"));
            return valueCell(text);
        }
        case 83: return ratio(num(ListRow::MGSY), Fixed(num(ListRow::MGSY), 2));
        case 85: return ratio(num(ListRow::MGJZC), Fixed(num(ListRow::MGJZC), 2));
        case 110: return ratio(num(ListRow::SJING), Fixed(num(ListRow::SJING), 2));
        case 9999: return gridCell(at(ListRow::ZQCODE).toString(), Key(u"CodeColor"));
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<ListCell> getValueForeColID(qint64 colID, const QVariantMap& row, const ListCellStyle& style,
                                          const KcbTest& isKcb) {
    return CellOf(colID, MapFields{row}, style, isKcb);
}

std::optional<ListCell> cellOfListRow(qint64 colID, const ListRow& row, const ListCellStyle& style,
                                      const KcbTest& isKcb, quint32* fieldsRead) {
    return CellOf(colID, RowFields{row, fieldsRead}, style, isKcb);
}
