/*
 * Builds quote requests for a list of index entries, keeps the answers and turns them into row
 * texts and click targets. The caller sends the bodies from BuildRequests and passes each answer
 * to OnReceiveHq2, which files its records in m_quotes under market number plus code, the same
 * form the entries have. OnReceiveData checks and repacks its input, then takes that same path.
 * Quote, DrawnEntries and EntryForCell read the store, and Texts formats one quote taken from it.
 */
#include "app/IndexQuoteBarModel.h"

#include <algorithm>
#include <cstdio>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/core/MultiHqQuote.h"
#include "ui/common/HqResultData.h"

namespace {

// The record count fills the last two bytes of the head, at offset 22, so entries start at 24. An
// entry is a 2-byte market plus a 22-byte code field, and kEntrySize must stay their sum.
constexpr qsizetype kBodyHead = 24;
constexpr qsizetype kEntrySize = 24;
constexpr qsizetype kCodeWidth = 22;
constexpr int kLevel2Market = 74;
constexpr int kLevel2MarketType = 101;

// snprintf returns the length the full text needs, so a result of 64 or more means it was cut;
// that case and an error both give an empty string instead of partial text.
QString Fixed(const char* format, double dValue) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format, dValue);
    return QString::fromUtf8(buf, n > 0 && n < static_cast<int>(sizeof buf) ? n : 0);
}

struct Target {
    std::uint32_t nTarget;
    QString option;
};

}  // namespace

IndexQuoteBarModel::IndexQuoteBarModel(QStringList entries) : m_entries(std::move(entries)) {}

QStringList IndexQuoteBarModel::DefaultIndices() {
    return {QStringLiteral("1999999"), QStringLiteral("0399001"), QStringLiteral("0399005"), QStringLiteral("0399006")};
}

int IndexQuoteBarModel::EntryMarket(const QString& entry) { return entry.isEmpty() ? 1 : entry.left(1).toInt(); }

QString IndexQuoteBarModel::EntryCode(const QString& entry) {
    return entry.size() < 2 ? QStringLiteral("999999") : entry.mid(1);
}

std::vector<IndexQuoteRequest> IndexQuoteBarModel::BuildRequests(const Level2Flag& level2,
                                                                 const MarketType& marketType) const {
    // Groups by target in the order targets first appear, entries in list
    // order within each.
    std::vector<std::pair<Target, std::vector<QString>>> groups;
    for (const QString& entry : m_entries) {
        const int nMarket = EntryMarket(entry);
        const QString code = EntryCode(entry);
        Target target{0, QStringLiteral("0")};
        // Markets 0 and 1 keep target 0. Others get target 1, or 3 when the market counts as
        // level-2 and the flag is on; an empty callback is tested before use and counts as no.
        if (nMarket >= 2) {
            target = {1, QStringLiteral("1")};
            const bool bLevel2Market =
                nMarket == kLevel2Market || (marketType && marketType(nMarket) == kLevel2MarketType);
            if (bLevel2Market && level2 && level2(code, nMarket)) target = {3, QStringLiteral("2")};
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first.nTarget == target.nTarget; });
        // The insert may move the vector's storage, so the iterator it returns replaces the old
        // one before the entry is added.
        if (group == groups.end()) group = groups.insert(groups.end(), {target, {}});
        group->second.push_back(entry);
    }

    std::vector<IndexQuoteRequest> requests;
    for (const auto& [target, entries] : groups) {
        // Splits a group into bodies of at most 80 entries: 170 entries give 80, 80 and 10, the
        // last one 24 + 24 * 10 = 264 bytes long.
        for (std::size_t nFrom = 0; nFrom < entries.size(); nFrom += kMaxPerRequest) {
            const std::size_t n = std::min<std::size_t>(kMaxPerRequest, entries.size() - nFrom);
            LEWriter w(kBodyHead + kEntrySize * static_cast<qsizetype>(n));
            w.U16(0, kFuncID);
            w.U32(2, kFieldMask);
            w.U16(22, static_cast<quint16>(n));
            for (std::size_t i = 0; i < n; ++i) {
                const QString& entry = entries[nFrom + i];
                const qsizetype nAt = kBodyHead + kEntrySize * static_cast<qsizetype>(i);
                w.I16(nAt, static_cast<qint16>(EntryMarket(entry)));
                w.Text(nAt + 2, EntryCode(entry).toLatin1(), kCodeWidth);
            }
            requests.push_back({target.nTarget, target.option, w.Take()});
        }
    }
    return requests;
}

// A missing ERR_CODE reads as 0 and is accepted. An accepted answer returns true even when it
// holds no records, and the quotes already stored then stay as they are.
bool IndexQuoteBarModel::OnReceiveHq2(const QVariantMap& answer, const QString& option) {
    if (answer.isEmpty() || answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return false;
    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    // The decoder takes only records wholly inside the data, whatever count
    // the answer claims.
    for (const EKivSinHqInfo& r : kiv::quote::DecodeMultiHq(data)) {
        QVariantMap quote;
        quote.insert(QStringLiteral("ZQCODE"), r.gpcode);
        quote.insert(QStringLiteral("ZQSETCODE"), QString::number(r.setcode));
        quote.insert(QStringLiteral("ZQNAME"), r.gpname);
        quote.insert(QStringLiteral("XSFLAG"), QString::number(static_cast<std::uint32_t>(r.xsflag)));
        quote.insert(QStringLiteral("NOW"), kiv::quote::FormatPrice(r.nowP, r.xsflag));
        quote.insert(QStringLiteral("CLOSE"), kiv::quote::FormatPrice(r.closeP, r.xsflag));
        quote.insert(QStringLiteral("AMOUNT"), Fixed("%.2f", r.amount));
        quote.insert(QStringLiteral("DOMAIN"), option);
        // Market 1 and code 999999 give the key "1999999", which is how Quote and DrawnEntries
        // find the record by its entry.
        m_quotes.insert(QString::number(r.setcode) + r.gpcode, quote);
    }
    return true;
}

bool IndexQuoteBarModel::OnReceiveData(int funcID, int windIndex, const HqResultData& result) {
    if (result.resultStat() <= 0 || funcID != kFuncID) return false;
    // The window index carries the option in its range: 10000 gives "0", 10001 gives "1" and 20001
    // gives "2".
    const QString option = windIndex < 10001   ? QStringLiteral("0")
                           : windIndex < 20001 ? QStringLiteral("1")
                                               : QStringLiteral("2");
    return OnReceiveHq2({{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), result.resultData()}}, option);
}

std::optional<QVariantMap> IndexQuoteBarModel::Quote(const QString& entry) const {
    const auto it = m_quotes.constFind(entry);
    if (it == m_quotes.constEnd()) return std::nullopt;
    return *it;
}

QStringList IndexQuoteBarModel::DrawnEntries() const {
    QStringList drawn;
    for (const QString& entry : m_entries)
        if (m_quotes.contains(entry)) drawn.append(entry);
    return drawn;
}

IndexQuoteTexts IndexQuoteBarModel::Texts(const QVariantMap& quote) {
    const int nDecimals = quote.value(QStringLiteral("XSFLAG")).toString().toInt();
    const double dNow = quote.value(QStringLiteral("NOW")).toString().toDouble();
    const double dClose = quote.value(QStringLiteral("CLOSE")).toString().toDouble();
    // Both prices were already rounded to the quote's decimals when stored, so the change agrees
    // with the figures shown: 3100.50 against 3000.00 gives 100.50 and 3.35 percent.
    const double dChange = dNow - dClose;
    // Without a current price or a previous close the percent is 0, which also avoids dividing by
    // zero.
    const double dPercent = dNow > 0.0001 && dClose > 0.0001 ? dChange * 100 / dClose : 0;
    IndexQuoteTexts texts;
    texts.name = quote.value(QStringLiteral("ZQNAME")).toString();
    texts.price = kiv::quote::FormatPrice(dNow, nDecimals);
    texts.change = kiv::quote::FormatPrice(dChange, nDecimals);
    // A rise shows its sign as the lists do; a percent that rounds to
    // nothing shows none.
    texts.percent = Fixed("%.2f%%", dPercent);
    if (dPercent >= 0.005) texts.percent.prepend(QLatin1Char('+'));
    texts.turnover = TurnoverText(quote.value(QStringLiteral("AMOUNT")).toString().toDouble());
    texts.dChange = dChange;
    return texts;
}

QString IndexQuoteBarModel::TurnoverText(double dAmount) {
    const bool bYi = dAmount >= 100000000.0;
    const double dValue = bYi ? dAmount / 100000000.0 : dAmount / 10000.0;
    const char* format = nullptr;
    if (dValue < 10) format = bYi ? "%.2f亿" : "%.2f万";
    else if (dValue < 100) format = bYi ? "%.1f亿" : "%.1f万";
    else format = bYi ? "%.0f亿" : "%.0f万";
    return Fixed(format, dValue);
}

// Tags count drawn indices, not list positions: if the second entry has no quote yet, tag 2 opens
// the third.
std::optional<QString> IndexQuoteBarModel::EntryForCell(int tag) const {
    if (tag < 1) return std::nullopt;
    const QStringList drawn = DrawnEntries();
    if (tag > drawn.size()) return std::nullopt;
    const QString& entry = drawn.at(tag - 1);
    // The caller splits the result into one market digit and a code, so an entry without a code is
    // refused.
    if (entry.size() < 2) return std::nullopt;
    return entry;
}
