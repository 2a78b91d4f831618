#include "quote/lists/ListCellFormatter.h"

#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"

namespace {

constexpr qint64 kSuspendedFlag = 0x1000;
constexpr qint64 kHaltedFlag = 0x2000;
constexpr qint64 kNewListingFlag = 0x800;
constexpr qint64 kRegisteredFlag = 0x2;

double Num(const QVariantMap& row, const char* key) { return row.value(QLatin1String(key)).toDouble(); }

QString Shown(const QString& text) { return KivUtil::F(text).value_or(text); }

QString Volume(double v, const ListCellStyle& style) {
    if (v >= 100000000) return QString::number(v / 100000000, 'f', style.volumeDecimals) + QStringLiteral("亿");
    if (v >= 10000) return QString::number(v / 10000, 'f', style.volumeDecimals) + QStringLiteral("万");
    if (v > 0.001) return QString::asprintf("%.0f", v);
    return QStringLiteral("0.00");
}

QString Amount(double a) {
    if (a >= 100000000) return formatValue(a / 100000000) + QStringLiteral("亿");
    if (a >= 10000) return formatValue(a / 10000) + QStringLiteral("万");
    return formatValue(a);
}

QString MarketValue(double z) {
    if (z >= 100000000) return QString::asprintf("%.2f亿", z / 100000000);
    if (z >= 10000) return QString::asprintf("%.2f万", z / 10000);
    if (z > 0.001) return QString::asprintf("%.2f", z);
    return QStringLiteral("0.00");
}

QString NameWithMarkers(const QVariantMap& row, const KcbTest& isKcb) {
    const QString name = row.value("ZQNAME").toString();
    if (name.isEmpty()) return QString();
    const qint64 flag = row.value("ZQFLAG").toLongLong();
    const qint16 setcode = static_cast<qint16>(row.value("ZQSETCODE").toInt());
    const bool kcb = isKcb && isKcb(setcode, row.value("ZQCODE").toString());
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
    if (x >= 100) return QString::asprintf("%.0f", x);
    if (x >= 10) return QString::asprintf("%.1f", x);
    if (x > 0.001) return QString::asprintf("%.2f", x);
    return QStringLiteral("0.00");
}

std::optional<ListCell> getValueForeColID(qint64 colID, const QVariantMap& row, const ListCellStyle& style,
                                          const KcbTest& isKcb) {
    const QString grid = style.gridGroup;
    const auto gridCell = [&](const QString& text, const char* colour) {
        return ListCell{text, grid, QString::fromLatin1(colour)};
    };
    const auto valueCell = [&](const QString& text) { return ListCell{text, grid, style.valueColor}; };
    const auto defaultCell = [](const QString& text, const char* colour) {
        return ListCell{text, QStringLiteral("Default"), QString::fromLatin1(colour)};
    };
    const QString format = QString::asprintf("%%.%if", row.value("XSFLAG").toInt());
    const auto price = [&](double v) { return QString::asprintf(format.toLatin1().constData(), v); };
    const QString change = QString::asprintf("%.2f", Num(row, "ZDF") * 100);
    const double changeBack = change.toDouble();
    const auto changeCell = [&](const QString& text) {
        if (changeBack > 0.00001) return defaultCell(text, "Up");
        if (changeBack < -0.00001) return defaultCell(text, "Down");
        return style.levelChangeInDefault ? defaultCell(text, "Level") : valueCell(text);
    };
    const auto againstClose = [&](const char* key) {
        const double v = Num(row, key), close = Num(row, "CLOSE");
        return defaultCell(price(v), v > close ? "Up" : v < close ? "Down" : "Level");
    };

    switch (colID) {
    case 1: return gridCell(NameWithMarkers(row, isKcb), "NameColor");
    case 2: return gridCell(price(Num(row, "CLOSE")), "OtherColor");
    case 1003:
        if (!style.leaderColumn) return std::nullopt;
        return valueCell(row.value("LINGZHANGGU").toString());
    case 3: return againstClose("OPEN");
    case 4: return againstClose("MAX");
    case 5: return againstClose("MIN");
    case 6: return changeCell(price(Num(row, "NOW")));
    case 9: return valueCell(Volume(Num(row, "VOL"), style));
    case 10: return valueCell(Amount(Num(row, "AMOUNT")));
    case 11: return valueCell(QString::asprintf("%i", row.value("NOWVOL").toInt()));
    case 12: return changeCell(price(Num(row, "ZD")));
    case 14: {
        const qint64 flag = row.value("ZQFLAG").toLongLong();
        if (flag & kSuspendedFlag) return changeCell(Shown(QStringLiteral("停牌")));
        if (flag & kHaltedFlag) return changeCell(Shown(QStringLiteral("临停")));
        return changeCell(changeBack > 0 ? "+" + change + "%" : change + "%");
    }
    case 15: return valueCell(price(Num(row, "ZF")));
    case 35: return valueCell(price(Num(row, "LB")));
    case 36: return valueCell(price(Num(row, "HSL")));
    case 17: {
        const double syl = Num(row, "SYL");
        return valueCell(syl < 0 ? QStringLiteral("--") : QString::asprintf("%.2f", syl));
    }
    case 37: return valueCell(QString::asprintf("%.2f亿", Num(row, "LTGB") / 10000));
    // LTSZ is already in 亿: price times circulating shares in 万 over 10^4.
    case 38: return valueCell(QString::asprintf("%.2f亿", Num(row, "LTSZ")));
    case 52: return valueCell(QString::asprintf("%.2f亿", Num(row, "ZGB") / 10000));
    case 39: return valueCell(MarketValue(Num(row, "ZSZ")));
    case 46: {
        const double v = Num(row, "ZHANGSU");
        QString text = v > 0 ? QString::asprintf("+%.2f%%", v) : QString::asprintf("%.2f%%", v);
        if (style.speedTextRounded && v <= 0.00001 && v >= -0.0000001) text = QStringLiteral("0.00%");
        if (v > 0.00001) return defaultCell(text, "Up");
        if (v >= 0 && v < 0.00001) return valueCell(text);
        return defaultCell(text, "Down");
    }
    case 83: return valueCell(QString::asprintf("%.2f", Num(row, "MGSY")));
    case 85: return valueCell(QString::asprintf("%.2f", Num(row, "MGJZC")));
    case 110: return valueCell(QString::asprintf("%.2f", Num(row, "SJING")));
    case 9999: return gridCell(row.value("ZQCODE").toString(), "CodeColor");
    default: return std::nullopt;
    }
}
