// IndexQuoteBarModel: the index row of the main window's bottom bar
// without a window: the fixed index list, the multi-security quote
// requests (function 4651) that refresh it, the answers they bring, the
// texts each index shows and which index a click cell opens.
//
// An entry names an index as its market number (one digit) followed by its
// code: "1999999", "0399001", "0399005", "0399006".
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class HqResultData;

// One request body and where it goes.
struct IndexQuoteRequest {
    std::uint32_t nTarget = 0;
    QString option;  // "0", "1" or "2": passed back with the answer
    QByteArray body;
};

// The texts of one drawn index.
struct IndexQuoteTexts {
    QString name;
    QString price;
    QString change;
    QString percent;
    QString turnover;
    double dChange = 0;  // decides the colour of price, change and percent
};

class IndexQuoteBarModel {
public:
    static constexpr std::uint16_t kFuncID = 4651;
    static constexpr std::uint32_t kFieldMask = 0x80000093u;
    static constexpr int kMaxPerRequest = 80;

    // Whether level-2 quotes are on for a security (code, market number),
    // and the market type of a market number; used to pick the level-2
    // target of markets outside 0 and 1.
    using Level2Flag = std::function<bool(const QString& code, int setcode)>;
    using MarketType = std::function<int(int setcode)>;

    // The bar's list is DefaultIndices(); other lists serve tests of the
    // grouping rules.
    explicit IndexQuoteBarModel(QStringList entries = DefaultIndices());

    static QStringList DefaultIndices();

    // Market number and code of an entry: an empty entry reads as market 1,
    // an entry shorter than two characters as code "999999".
    static int EntryMarket(const QString& entry);
    static QString EntryCode(const QString& entry);

    // The requests of one refresh: entries grouped by target in list order,
    // at most kMaxPerRequest to a body of 24 + 24 n bytes.
    std::vector<IndexQuoteRequest> BuildRequests(const Level2Flag& level2 = {},
                                                 const MarketType& marketType = {}) const;

    // Takes in an answer dictionary (ERR_CODE, KEY_DATA); false when it
    // was refused (empty, or ERR_CODE not 0). Records replace the quotes of
    // their indices; records cut short are dropped.
    bool OnReceiveHq2(const QVariantMap& answer, const QString& option);
    // The same answer from the auxiliary socket client: taken when stat is
    // above 0 and funcID is 4651; windIndex picks the option.
    bool OnReceiveData(int funcID, int windIndex, const HqResultData& result);

    // The quote dictionary stored for an entry (ZQCODE, ZQSETCODE, ZQNAME,
    // XSFLAG, NOW, CLOSE, AMOUNT, DOMAIN); none before its first answer.
    std::optional<QVariantMap> Quote(const QString& entry) const;
    // Entries with a quote, in list order: the indices drawn, from the left.
    QStringList DrawnEntries() const;
    // Texts of a quote dictionary.
    static IndexQuoteTexts Texts(const QVariantMap& quote);
    // Turnover as shown: 亿 from 100,000,000 up, else 万; two decimals
    // below 10, one below 100, none from 100 up.
    static QString TurnoverText(double dAmount);

    // The entry a click on the cell of that tag (1-based) opens: the index
    // drawn in that cell; none for an empty cell or a bad tag.
    std::optional<QString> EntryForCell(int tag) const;

    const QStringList& m_zsarr() const { return m_entries; }
    const QMap<QString, QVariantMap>& m_zshqdict() const { return m_quotes; }

private:
    QStringList m_entries;
    QMap<QString, QVariantMap> m_quotes;
};
