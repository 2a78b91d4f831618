// The run tag of a trading screen's layout item: the item's runTag split at
// "," and read by position, each screen with its own defaults for the
// fields a tag does not have:
//
//   0  the side (A-share screen) or the tag (trade main controller)
//   1  the trade type
//   2  the host type: 0 ordinary, 1 credit, 4 options, 99 simulated
//   3  the item id of a composite screen's upper tab set
//   4  the item id of its lower tab set
//
// Numbers read as the layout's numbers always read: the leading integer of
// the text, 0 when it has none. An empty run tag is one empty field.
//
// Thread-safety: reentrant.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

class TradeRunTag {
public:
    explicit TradeRunTag(const QString& runTag);

    int count() const { return static_cast<int>(m_fields.size()); }
    // The field at index; fallback when the tag is shorter.
    QString text(int index, const QString& fallback) const;
    std::int64_t number(int index, std::int64_t fallback) const;

private:
    QStringList m_fields;
};

// The A-share buy and sell screen: "1" in field 0 makes a sell screen
// (viewType 2), anything else a buy screen (1); the host type is field 2
// when the tag has three fields, else 0.
struct AStockRunTag {
    int viewType = 1;
    std::uint64_t hostType = 0;
    bool operator==(const AStockRunTag&) const = default;
};
AStockRunTag ReadAStockRunTag(const QString& runTag);

// The trade main controller: tag, trade type and host type, each 0 when
// missing. holdingsHostType is the host type a picked holding must carry
// to reach the form: field 2, or -999 (which no grid posts) when the tag
// has fewer than three fields.
struct TradeMainRunTag {
    static constexpr int kNoHostType = -999;
    int tag = 0;
    int tradeType = 0;
    int hostType = 0;
    int holdingsHostType = kNoHostType;
    // Trade type 8 on the credit host type: the collateral transfer.
    bool collateralTransfer() const { return tradeType == 8 && hostType == 1; }
    bool operator==(const TradeMainRunTag&) const = default;
};
TradeMainRunTag ReadTradeMainRunTag(const QString& runTag);

// A composite order screen: the item ids of its two tab sets ("UPQUERY"
// and "DOWNQUERY" by default) and whether fields 0 to 2 are 29, 29 and 1,
// which selects the compact screen of the older form (the order panel and
// one tab set).
struct ComboRunTag {
    QString upItem;
    QString downItem;
    bool compact = false;
    bool operator==(const ComboRunTag&) const = default;
};
ComboRunTag ReadComboRunTag(const QString& runTag);
