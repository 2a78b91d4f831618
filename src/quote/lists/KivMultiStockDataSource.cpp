/*
 * Fetches the rows of a securities table and turns the answers into row maps. FetchInfo stores the
 * completion and sends the request of the source's kind; the answer returns through a Record to
 * one of the On... handlers, which update m_rows and m_totalNum and then complete. The domain page
 * and the recently viewed list share the quote path: IndexHeader finds the columns once per answer
 * and QuoteFields derives each row. The recently viewed list is asked in one request per target,
 * and m_nhisnum counts those still open, so its completion waits for the last.
 */
#include "quote/lists/KivMultiStockDataSource.h"

#include <cmath>

#include "quote/lists/ListRecords.h"
#include "quote/lists/MultiHqXmlUtil.h"
#include "ui/common/HqResultData.h"
#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/ZQNameCache.h"

namespace {

constexpr qint64 kSpeedColumn = 46;
constexpr qint64 kCombHQ = 4651;
constexpr qint64 kMultiHQ = 4652;

// These are the columns QuoteFields reads. A name added to kAnswerColumnNames must be asked for
// here too, or the answer lacks the column and its value reads as 0.
const QStringList kWantCol{"MAX",    "MIN", "NOW",  "CLOSE",      "FLAG", "VOL",    "XSFLAG",
                           "ZSZ",    "SYL", "LB",   "ClearPrice", "HSL",  "NOWVOL", "ACTIVECAPITAL",
                           "AMOUNT", "ZGB", "MGSY", "MGJZC",      "OPEN"};
const QStringList kWantCol2{"ZTPRICE", "DTPRICE", "DELAYMIN", "PREVOL", "YIELD", "ZANGSU"};

// An answer without ERR_CODE counts as a success, since a missing value converts to 0.
bool AnswerFailed(const QVariantMap& answer) { return answer.value("ERR_CODE").toInt() != 0; }

// The quote columns a row reads, in the order of QuoteHeader::at.
enum AnswerColumn {
    kFlag,
    kClose,
    kNow,
    kMax,
    kMin,
    kMgjzc,
    kActiveCapital,
    kXsflag,
    kOpen,
    kZsz,
    kSyl,
    kHsl,
    kClearPrice,
    kLb,
    kVol,
    kNowVol,
    kAmount,
    kZgb,
    kMgsy,
    kAnswerColumns
};
const char* const kAnswerColumnNames[] = {"FLAG",   "CLOSE",  "NOW",    "MAX", "MIN", "MGJZC",      "ACTIVECAPITAL",
                                          "XSFLAG", "OPEN",   "ZSZ",    "SYL", "HSL", "ClearPrice", "LB",
                                          "VOL",    "NOWVOL", "AMOUNT", "ZGB", "MGSY"};
// The enumerators index both the name table and QuoteHeader::at, so all three must grow together.
// The asserts compare the sizes only; a name put in the wrong place would still compile and fill
// the wrong field.
static_assert(std::size(kAnswerColumnNames) == kAnswerColumns);
static_assert(std::tuple_size_v<decltype(KivMultiStockDataSource::QuoteHeader::at)> == kAnswerColumns);

// A value of the security by its column in the header; an invalid value
// (0 as a number) for a column the header lacks.
struct Values {
    const KivMultiStockDataSource::QuoteHeader& header;
    const QVariantList& security;
    const QVariant& Of(AnswerColumn column) const {
        // Static, because Of returns a reference that must outlive the call.
        static const QVariant none;
        const qsizetype at = header.at[column];
        return at < 0 || at >= security.size() ? none : security.at(at);
    }
    float F(AnswerColumn column) const { return Of(column).toFloat(); }
};

}  // namespace

// Reads the leading whole number of a section's text field: " 12px" gives 12, "-5" gives -5. Text
// without leading digits, a lone sign or a number too large for 64 bits gives 0.
qint64 KivStockSectionCell::IntOf(const QString& text) {
    qsizetype end = 0;
    const QString trimmed = text.trimmed();
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+')) ++end;
    while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    return trimmed.left(end).toLongLong();
}

KivMultiStockDataSource::KivMultiStockDataSource(KivListBridge* bridge,
                                                 const std::optional<KivStockSectionCell>& cellData, QObject* parent)
    : QObject(parent), m_bridge(bridge), m_cell(cellData) {
    // The default source reads the persisted list anew at each fetch, so a later fetch sees
    // entries added meanwhile; setHistorySource replaces it.
    m_history = [] {
        return FrameConfigInfo::sharedInstance().getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList();
    };
    initColumnsData();
    m_kind = m_cell ? KindOf(m_cell->name) : DomainList;
}

// Any name not listed here, an empty one included, is taken as a market domain.
KivMultiStockDataSource::Kind KivMultiStockDataSource::KindOf(const QString& name) {
    if (name == QLatin1String("KivBKZS") || name == QLatin1String("KivBKZS2")) return BlockList;
    if (name == QLatin1String("KIV_HISTORY_STOCK")) return HistoryList;
    if (name == QLatin1String("KIV_XGSG_STOCK")) return NewIssueList;
    return DomainList;
}

void KivMultiStockDataSource::setCellData(const KivStockSectionCell& cellData) {
    // Only the first section chooses the kind. A later one changes the request's parameters and
    // the columns but never the handler that reads the answer.
    if (!m_cell) m_kind = KindOf(cellData.name);
    m_cell = cellData;
    // Paging starts over with the new section, but m_rows keeps the old rows until an answer or a
    // fetch replaces them. For the block list, a m_totalNum left standing would also override the
    // new section's showNum.
    m_totalNum = 0;
    m_startIndex = 0;
    m_listSize = -1;
    initColumnsData();
}

void KivMultiStockDataSource::initColumnsData() {
    if (!m_cell) return;
    m_columns = ReadListColumnSet(m_cell->name);
}

qint64 KivMultiStockDataSource::GetPageSie() const {
    // A positive m_nwantnum set by the owner overrides the section's own page size; fetchStock
    // applies the same rule.
    if (m_nwantnum > 0) return m_nwantnum;
    return m_cell ? KivStockSectionCell::IntOf(m_cell->showNum) : 0;
}

void KivMultiStockDataSource::setSortColID(qint64 colID) {
    // The section keeps its numbers as text, so the value is written as a string and read back
    // with IntOf. Without a section the call has no effect.
    if (m_cell) m_cell->sortColID = QString::number(colID);
}

void KivMultiStockDataSource::setSortType(qint64 sortType) {
    if (m_cell) m_cell->sortType = QString::number(sortType);
}

qint64 KivMultiStockDataSource::getSortType() const {
    return m_cell ? KivStockSectionCell::IntOf(m_cell->sortType) : 0;
}

// Only a domain list is paged; for the other kinds the start stays 0, which lets OnReciveGgBk use
// a block's position as its row index.
void KivMultiStockDataSource::setStartIndex(qint64 index) { m_startIndex = m_kind == DomainList ? index : 0; }

void KivMultiStockDataSource::setTotalNum(qint64 total) {
    m_totalNum = total;
    // Rows are replaced by blank maps only when their number differs: with 5 rows, a total of 3
    // leaves 3 blanks, while a total of 5 keeps the rows as they are. A total of 0 is stored but
    // does not empty the rows, so a caller that wants them gone clears them itself.
    if (total >= 1 && total != m_rows.size()) {
        m_rows.clear();
        for (qint64 i = 0; i < total; ++i) m_rows.append(QVariantMap());
    }
}

SessionCallParam KivMultiStockDataSource::Record(void (KivMultiStockDataSource::*handler)(const QVariantMap&,
                                                                                          const QVariant&),
                                                 const QVariant& param) {
    SessionCallParam record;
    record.CallBackObj = this;
    record.Param = param;
    // The lambda holds a bare this, so the source has to be alive when the answer is delivered.
    // The option it passes on is the param given here, which is how OnGetCombHQ learns the target.
    record.Sel = [this, handler](const QVariant& answer, const QVariant& option) {
        (this->*handler)(answer.toMap(), option);
    };
    return record;
}

void KivMultiStockDataSource::FetchInfo(std::function<void()> block) {
    // The completion is kept after it has run, so an answer that arrives later through
    // OnReceiveData calls it again. A second FetchInfo replaces it, and answers still under way
    // then call the new one.
    m_block = std::move(block);
    switch (m_kind) {
        case DomainList: fetchStock(); break;
        case BlockList: fetchBlockStock(); break;
        case HistoryList: fetchHistoryStock(); break;
        case NewIssueList: fetchXgStock(); break;
    }
}

void KivMultiStockDataSource::Complete() {
    if (m_block) m_block();
}

QVariantMap KivMultiStockDataSource::QuoteColumnsRequest() { return {{"WantCol", kWantCol}, {"WantCol2", kWantCol2}}; }

void KivMultiStockDataSource::fetchStock() {
    const KivStockSectionCell cell = m_cell.value_or(KivStockSectionCell());
    QVariantMap request = QuoteColumnsRequest();
    request.insert("SetDomain", int(KivStockSectionCell::IntOf(cell.domain)));
    request.insert("ColType", int(KivStockSectionCell::IntOf(cell.sortColID)));
    request.insert("Startxh", m_startIndex);
    request.insert("WantNum", int(m_nwantnum >= 1 ? m_nwantnum : KivStockSectionCell::IntOf(cell.showNum)));
    request.insert("SortType", int(KivStockSectionCell::IntOf(cell.sortType)));
    // A return of 0 means no answer will follow, so the completion has to be called here or the
    // caller would wait forever.
    if (m_bridge->GetMultiHQ(request, quint64(KivStockSectionCell::IntOf(cell.hostType)), 0, 0,
                             Record(&KivMultiStockDataSource::OnGetMultiHQ)) == 0)
        Complete();
}

bool KivMultiStockDataSource::HasSpeedColumn() const {
    return std::any_of(m_columns.begin(), m_columns.end(), [](const ZXGColumn& c) { return c.colid == kSpeedColumn; });
}

void KivMultiStockDataSource::fetchBlockStock() {
    const KivStockSectionCell cell = m_cell.value_or(KivStockSectionCell());
    kiv::lists::BlockListAsk ask;
    // Once a total is known, a refresh asks for that many blocks from row 0, so the whole list is
    // renewed at once. The first request asks for showNum blocks.
    ask.wantNum = static_cast<qint16>(m_totalNum > 0 ? m_totalNum : KivStockSectionCell::IntOf(cell.showNum));
    ask.blockType = static_cast<quint8>(KivStockSectionCell::IntOf(cell.blockType));
    // A sort type of 2 means ascending here; any other value is sent as descending.
    ask.ascending = KivStockSectionCell::IntOf(cell.sortType) == 2;
    ask.bySpeed = KivStockSectionCell::IntOf(cell.sortColID) == kSpeedColumn;
    ask.wantSpeed = HasSpeedColumn();
    ask.startRow = static_cast<quint16>(m_totalNum > 0 ? 0 : m_startIndex);
    if (m_bridge->CallRedirectJob(kiv::lists::kBlockListFunc, quint32(KivStockSectionCell::IntOf(cell.hostType)), 0,
                                  kiv::lists::BlockListRequest(ask), 0,
                                  Record(&KivMultiStockDataSource::OnReciveGgBk)) == 0)
        Complete();
}

void KivMultiStockDataSource::fetchXgStock() {
    // OnReciveXgsg only appends, so without this a second fetch would list every issue twice.
    m_rows.clear();
    if (m_bridge->CallRedirectJob(kiv::lists::kNewIssueFunc, 0, 0, kiv::lists::NewIssueRequest(), HQCacheReqParam{},
                                  false, 0, Record(&KivMultiStockDataSource::OnReciveXgsg)) == 0)
        Complete();
}

void KivMultiStockDataSource::fetchHistoryStock() {
    // A round is still open. Starting another would reset the count and the rows its answers are
    // about to fill; the completion just stored by FetchInfo is called when that round ends.
    if (m_nhisnum >= 1) return;
    const QVariantList entries = m_history ? m_history() : QVariantList();
    setTotalNum(entries.size());
    // setTotalNum may have filled in blank maps; they must go before the real entries are
    // appended.
    m_rows.clear();
    QVariantMap request = QuoteColumnsRequest();
    QMap<QString, QVariantList> groups;
    for (const QVariant& entry : entries) {
        QVariantMap row = entry.toMap();
        const int setcode = row.value("ZQSETCODE").toInt();
        // Markets 0, 1 and -1 go to target 0 and all others to target 1. Entries on markets 0, 1
        // and 74 thus make two groups, "0" with two securities and "1" with one. An entry without
        // a market reads as 0.
        const int target = (setcode == 0 || setcode == -1 || setcode == 1) ? 0 : 1;
        row.insert("TARGET", target);
        m_rows.append(row);
        groups[QString::asprintf("%d", target)].append(
            QVariantMap{{"ZQCODE", row.value("ZQCODE")}, {"ZQSETCODE", row.value("ZQSETCODE")}});
    }
    // The full count is set before the first request goes out, because a refused request counts
    // down inside the loop. Counting up while sending would let a refusal of the first group
    // complete the round with the second still unsent.
    m_nhisnum = static_cast<qint32>(groups.size());
    m_hisAnswered.clear();
    for (auto it = groups.begin(); it != groups.end(); ++it) {
        // One request map serves all groups; insert replaces the previous group's securities.
        request.insert("Secu", it.value());
        if (m_bridge->GetCombHQ(request, it.key().toULongLong(), 0, 0,
                                Record(&KivMultiStockDataSource::OnGetCombHQ, it.key())) == 0)
            HistoryGroupDone();
    }
    // With no entries there are no groups, so HistoryGroupDone never runs and the completion has
    // to come from here.
    if (entries.isEmpty()) Complete();
}

void KivMultiStockDataSource::HistoryGroupDone() {
    // With two groups the first call lowers the count from 2 to 1 and returns; the second reaches
    // 0 and finishes the round. A call with no round open returns at once, so the count cannot go
    // below 0.
    if (m_nhisnum <= 0 || --m_nhisnum > 0) return;
    // A security its group's answer did not name has no quote and no name
    // (a code the market does not know, such as a subscription code): it
    // is not listed.
    m_rows.removeIf([this](const QVariant& slot) {
        const QVariantMap row = slot.toMap();
        // Rows are judged only if their target answered without an error. Those of a refused or
        // failed group stay listed without quotes, so a failed request does not empty the list.
        return m_hisAnswered.contains(row.value("TARGET").toInt()) &&
               (!row.contains("NOW") || row.value("ZQNAME").toString().isEmpty());
    });
    // The total follows the rows that are left, not the number of entries asked for.
    m_totalNum = m_rows.size();
    Complete();
}

QVariantMap KivMultiStockDataSource::QuoteRow(const QVariantList& header, const QVariantList& security) {
    return QuoteRow(IndexHeader(header), security);
}

KivMultiStockDataSource::QuoteHeader KivMultiStockDataSource::IndexHeader(const QVariantList& header) {
    QuoteHeader found;
    found.at.fill(-1);
    for (qsizetype i = 0; i < header.size(); ++i) {
        // A header cell that is not text is skipped but still counted in i, so the positions found
        // match those in each security's value list.
        if (header[i].typeId() != QMetaType::QString) continue;
        const QString name = header[i].toString();
        for (int column = 0; column < kAnswerColumns; ++column)
            if (found.at[column] < 0 && name == QLatin1String(kAnswerColumnNames[column])) found.at[column] = i;
    }
    return found;
}

QVariantMap KivMultiStockDataSource::QuoteRow(const QuoteHeader& header, const QVariantList& security) {
    return QuoteFields(header, security).toMap();
}

// Builds one row from a security's values, whose first three are market, code and name; the others
// are found through the header. Columns the answer lacks give 0, except XSFLAG.
ListRow KivMultiStockDataSource::QuoteFields(const QuoteHeader& header, const QVariantList& security) {
    const Values v{header, security};
    const float close = v.F(kClose), now = v.F(kNow);
    const float high = v.F(kMax), low = v.F(kMin);
    const float mgjzc = v.F(kMgjzc), capital = v.F(kActiveCapital);
    const QVariant& xsflag = v.Of(kXsflag);
    // A latest price of zero, within a small tolerance because it is a float, is replaced by the
    // previous close. With close 10 and now 0 the row shows 10 and a change of 0, not a fall of
    // 100 percent.
    const float price = (now > -0.00001f && now < 0.00001f) ? close : now;
    float zd = 0, zdf = 0, zf = 0;
    if (close > 0 && price > 0) {
        zd = price - close;
        // ZDF is a fraction while ZF is a percentage. With close 10, now 10.5, high 10.6 and low
        // 9.9, zd is 0.5, zdf 0.05 and zf 7. The check on close above keeps the division from
        // meeting zero.
        zdf = zd / close;
        zf = (high - low) * 100.0f / close;
    }
    const float q = price < 0.00001f ? close : price;
    // The ratio stays 0 unless both the price and the MGJZC value are above the tolerance: 10.5
    // over 2.1 gives 5, and a missing column gives 0 instead of an infinite value.
    const float sjing = (q > 0.00001f && mgjzc > 0.00001f) ? q / mgjzc : 0.0f;
    // The product is given in units of ten thousand: a price of 10.5 and a capital of 20000 give
    // 21.
    const float ltsz = (price > 0.00001f ? price : close) * capital / 10000.0f;

    ListRow row;
    const QString name = security.value(2).toString();
    // ZQNAME is left unset when the answer has no name.
    if (!name.isEmpty()) row.set(ListRow::ZQNAME, name);
    row.set(ListRow::ZQCODE, security.value(1).toString());
    // The market is taken as a signed 16-bit number, so 65535 becomes -1.
    row.set(ListRow::ZQSETCODE, int(static_cast<qint16>(security.value(0).toInt())));
    row.set(ListRow::ZQFLAG, v.Of(kFlag).toLongLong());
    row.set(ListRow::CLOSE, double(close));
    row.set(ListRow::OPEN, double(v.F(kOpen)));
    row.set(ListRow::ZD, double(zd));
    row.set(ListRow::ZDF, double(zdf));
    row.set(ListRow::ZF, double(zf));
    row.set(ListRow::ZSZ, double(v.F(kZsz)));
    row.set(ListRow::SYL, double(v.F(kSyl)));
    row.set(ListRow::HSL, double(v.F(kHsl)));
    // ZHANGSU is filled from the ClearPrice column.
    row.set(ListRow::ZHANGSU, double(v.F(kClearPrice)));
    row.set(ListRow::XSFLAG, xsflag.isValid() ? xsflag.toInt() : 2);
    row.set(ListRow::NOW, double(price));
    row.set(ListRow::LB, double(v.F(kLb)));
    row.set(ListRow::MAX, double(high));
    row.set(ListRow::MIN, double(low));
    row.set(ListRow::VOL, v.Of(kVol).toLongLong());
    row.set(ListRow::NOWVOL, double(v.F(kNowVol)));
    row.set(ListRow::AMOUNT, double(v.F(kAmount)));
    row.set(ListRow::LTGB, double(capital));
    row.set(ListRow::ZGB, double(v.F(kZgb)));
    row.set(ListRow::MGSY, double(v.F(kMgsy)));
    row.set(ListRow::MGJZC, double(mgjzc));
    row.set(ListRow::SJING, double(sjing));
    row.set(ListRow::LTSZ, double(ltsz));
    return row;
}

void KivMultiStockDataSource::OnGetMultiHQ(const QVariantMap& answer, const QVariant&) {
    const QVariantList data = answer.value("KEY_DATA").toList();
    // A failed or empty answer changes nothing: rows, total and list size stay those of the last
    // good page.
    if (!AnswerFailed(answer) && !data.isEmpty()) {
        const QVariant size = answer.value(kListSizeKey);
        m_listSize = size.isValid() && size.toLongLong() >= 0 ? size.toLongLong() : -1;
        // The first element is the header, so 21 elements make 20 rows. With a header alone the
        // total becomes 0 and m_btailflag is set, while the rows of the page before stay in place.
        setTotalNum(data.size() >= 2 ? data.size() - 1 : 0);
        if (data.size() < 2) {
            m_btailflag = 1;
        } else {
            // setTotalNum may have left blanks or old rows, and the loop below appends.
            m_rows.clear();
            const QuoteHeader header = IndexHeader(data.first().toList());
            for (qsizetype i = 1; i < data.size(); ++i) m_rows.append(QuoteRow(header, data.at(i).toList()));
        }
    }
    Complete();
}

void KivMultiStockDataSource::OnGetCombHQ(const QVariantMap& answer, const QVariant& option) {
    if (!AnswerFailed(answer)) {
        // Noted even when the answer holds no securities: the target did reply, so its unnamed and
        // unquoted rows may be dropped at the end of the round.
        m_hisAnswered.insert(option.toInt());
        const QVariantList data = answer.value("KEY_DATA").toList();
        ZQNameCache& names = ZQNameCache::sharedInstance();
        if (data.size() >= 2) {
            const QuoteHeader header = IndexHeader(data.first().toList());
            const int target = option.toInt();
            for (qsizetype i = 1; i < data.size(); ++i) {
                const QVariantMap quote = QuoteRow(header, data.at(i).toList());
                const QString code = quote.value("ZQCODE").toString();
                const int setcode = quote.value("ZQSETCODE").toInt();
                for (QVariant& slot : m_rows) {
                    QVariantMap row = slot.toMap();
                    // A stored code may contain NUL characters, which are removed for the
                    // comparison only. The target is compared too, so an answer fills only rows of
                    // the group it was asked for.
                    if (row.value("ZQCODE").toString().remove(QChar(0)) != code ||
                        row.value("ZQSETCODE").toInt() != setcode || row.value("TARGET").toInt() != target)
                        continue;
                    const QString name = quote.value("ZQNAME").toString();
                    // Read before UpdateZQInfo is given this answer's name. The order of
                    // preference is the answer's name, then the cached one, then whatever the
                    // stored entry already had.
                    const QString cached = names.GetZQName(code, std::uint32_t(setcode)).value_or(QString());
                    if (!name.isEmpty()) row.insert("ZQNAME", name);
                    else if (!cached.isEmpty()) row.insert("ZQNAME", cached);
                    names.UpdateZQInfo(code, std::uint32_t(setcode), name);
                    // The code and market stay as stored, and the name was settled above; copying
                    // it here could undo that choice.
                    for (auto it = quote.begin(); it != quote.end(); ++it)
                        if (it.key() != "ZQNAME" && it.key() != "ZQCODE" && it.key() != "ZQSETCODE")
                            row.insert(it.key(), it.value());
                    // toMap gave a copy, so the changed map has to be put back. Only the first
                    // matching row is filled.
                    slot = row;
                    break;
                }
            }
        }
        names.flush();
    }
    // Also reached after a failed answer; otherwise the count would never get to 0 and the
    // completion would not run.
    HistoryGroupDone();
}

void KivMultiStockDataSource::OnReciveGgBk(const QVariantMap& answer, const QVariant&) {
    const QByteArray data = answer.value("KEY_DATA").toByteArray();
    const std::optional<kiv::lists::BlockListAnswer> parsed =
        AnswerFailed(answer) || data.isEmpty() ? std::nullopt : kiv::lists::ParseBlockList(data);
    // Without a usable block the old rows stay and the completion still runs.
    if (!parsed || parsed->head < 1 || parsed->count < 1) {
        Complete();
        return;
    }
    const bool speed = HasSpeedColumn();
    // A count beyond the records the answer holds is not believed: the list
    // has the blocks present, and the next request asks for as many.
    setTotalNum(std::min<qint64>(parsed->count, static_cast<qint64>(parsed->blocks.size())));
    for (std::size_t i = 0; i < parsed->blocks.size(); ++i) {
        const kiv::lists::BlockSide& block = parsed->blocks[i].block;
        const kiv::lists::BlockSide& leader = parsed->blocks[i].leader;
        // An incomplete block is passed over without closing the gap, so the blocks after it keep
        // their positions.
        if (block.name.isEmpty() || block.code.isEmpty() || leader.code.isEmpty() || leader.name.isEmpty()) continue;
        const float change = (block.price > 0.00001f && block.close > 0.00001f)
                                 ? (block.price - block.close) * 100.0f / block.close
                                 : 0.0f;
        // The change is stored as a fraction, as in quote rows: price 10.5 over close 10 is 5
        // percent, so ZDF is 0.05. ZHANGSU is 0 unless the speed column is shown, the same
        // condition under which the request asked for it.
        const QVariantMap row{{"ZQNAME", KivUtil::F(block.name).value_or(block.name)},
                              {"ZQCODE", block.code},
                              {"ZQSETCODE", int(block.setcode)},
                              {"ZDF", double(change / 100.0f)},
                              {"ZHANGSU", double(speed ? block.speed : 0.0f)},
                              {"LINGZHANGGU", KivUtil::F(leader.name).value_or(leader.name)}};
        const qsizetype index = m_startIndex + qsizetype(i);
        if (m_rows.size() > index) m_rows[index] = row;
        else m_rows.append(row);
    }
    Complete();
}

void KivMultiStockDataSource::OnReciveXgsg(const QVariantMap& answer, const QVariant&) {
    const QByteArray data = answer.value("KEY_DATA").toByteArray();
    if (!AnswerFailed(answer) && !data.isEmpty())
        for (const QStringList& row : kiv::lists::ParseNewIssues(data)) m_rows.append(row);
    Complete();
}

void KivMultiStockDataSource::OnReceiveData(quint32 funcID, qint64 requestID, const HqResultData& result) {
    // A result without a positive status is dropped here, and no completion is called for it.
    if (result.resultStat() <= 0) return;
    const QVariantMap answer{{"ERR_CODE", 0}, {"KEY_DATA", result.resultData()}};
    switch (funcID) {
        case kCombHQ:
            // Quote answers need the bridge's decoding before the handler can read them, so they
            // go through it with a Record of their own. The target is the request number divided
            // by 10000: 10007 gives "1" and 7 gives "0".
            m_bridge->OnCombHQRecive(answer,
                                     QVariant::fromValue(Record(&KivMultiStockDataSource::OnGetCombHQ,
                                                                QString::asprintf("%i", int(requestID / 10000)))));
            break;
        case kMultiHQ:
            // This way does not pass through GetMultiHQ, the place where the list size is read
            // from the raw header.
            m_bridge->OnCombHQRecive(answer, QVariant::fromValue(Record(&KivMultiStockDataSource::OnGetMultiHQ)));
            break;
        // The block list and the new issues are parsed from the raw bytes by their handlers, so
        // these are called directly.
        case kiv::lists::kBlockListFunc: OnReciveGgBk(answer, QVariant()); break;
        case kiv::lists::kNewIssueFunc: OnReciveXgsg(answer, QVariant()); break;
        default: break;
    }
}

std::optional<ListCell> KivMultiStockDataSource::getValueForeColID(qint64 colID, const QVariantMap& originData) const {
    // The leading :: is needed: without it the name would find this member function and not the
    // free formatter.
    return ::getValueForeColID(colID, originData, ListCellStyle::List(), m_isKcb);
}
