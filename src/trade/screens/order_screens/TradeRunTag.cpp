/*
 * Splits a run tag at its commas and lets each reader take fields by position, with its own
 * defaults for a short tag.
 */
#include "trade/screens/order_screens/TradeRunTag.h"

#include "ui/platform/NumberText.h"

TradeRunTag::TradeRunTag(const QString& runTag) : m_fields(runTag.split(QLatin1Char(','))) {}

// The fallback stands in for a missing field only; a field that is present but empty comes back
// empty.
QString TradeRunTag::text(int index, const QString& fallback) const {
    return index >= 0 && index < count() ? m_fields[index] : fallback;
}

std::int64_t TradeRunTag::number(int index, std::int64_t fallback) const {
    return index >= 0 && index < count() ? TextInt64Value(m_fields[index]) : fallback;
}

AStockRunTag ReadAStockRunTag(const QString& runTag) {
    const TradeRunTag tag(runTag);
    AStockRunTag read;
    if (tag.text(0, QString()) == QLatin1String("1")) read.viewType = 2;
    if (tag.count() >= 3) read.hostType = static_cast<std::uint64_t>(tag.number(2, 0));
    return read;
}

TradeMainRunTag ReadTradeMainRunTag(const QString& runTag) {
    const TradeRunTag tag(runTag);
    TradeMainRunTag read;
    read.tag = TextIntValue(tag.text(0, QString()));
    read.tradeType = TextIntValue(tag.text(1, QString()));
    read.hostType = TextIntValue(tag.text(2, QString()));
    // Tells a missing host type from a written 0: "8,8" leaves hostType 0 and holdingsHostType
    // -999, while "8,8,0" makes both 0.
    if (tag.count() >= 3) read.holdingsHostType = read.hostType;
    return read;
}

ComboRunTag ReadComboRunTag(const QString& runTag) {
    const TradeRunTag tag(runTag);
    ComboRunTag read;
    read.upItem = tag.text(3, QStringLiteral("UPQUERY"));
    read.downItem = tag.text(4, QStringLiteral("DOWNQUERY"));
    // Missing fields count as 0 here, so a tag with fewer than three fields selects the full page.
    read.compact = tag.number(0, 0) == 29 && tag.number(1, 0) == 29 && tag.number(2, 0) == 1;
    return read;
}
