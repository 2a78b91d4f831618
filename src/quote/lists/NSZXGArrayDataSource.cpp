/*
 * Keeps the securities of one watch-list group in stored order and shows them through a separate
 * index list, so sorting never moves the rows themselves. Loading the rows asks for no quotes.
 * FetchInfo sends the chunked requests, Apply merges an answer into the rows it names, and
 * Answered counts the chunks, sorts and runs the completion. Changed-field bits recorded by Apply
 * tell FormatCells which cells to make again, and stale flags do the same for the record lists.
 * Fetching, merging, sorting and saving first go through TakeCallerOrder, because a caller may
 * have edited the list from originArray since.
 */
#include "quote/lists/NSZXGArrayDataSource.h"

#include <algorithm>
#include <numeric>

#include <QHash>
#include <QPair>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "quote/lists/KivListBridge.h"
#include "quote/lists/KivMultiStockDataSource.h"
#include "quote/core/KivZXGManager.h"
#include "ui/common/HqResultData.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/config/ZQNameCache.h"

namespace {

// The one function number OnReceiveData accepts; results with another number are ignored there.
constexpr quint32 kZxgCombHQ = 4651;

// The columns a row shows before its first quote.
constexpr qint64 kWatchNameColumn = 1;
constexpr qint64 kWatchCodeColumn = 9999;

// Markets -1, 0 and 1 belong to target 0 and every other market to target 1, so market 31 gives 1.
// The result also indexes the two-element arrays of requests and row look-ups.
int TargetOf(qint64 setcode) { return (setcode == 0 || setcode == 1 || setcode == -1) ? 0 : 1; }

// The field a column sorts by: the name, the code or the column's number.
std::optional<ListRow::Field> SortField(quint64 colID) {
    // A column that is not listed has no sort field: Sort then leaves the rows in stored order and
    // CompareByColumn finds all records equal.
    switch (colID) {
        case 1: return ListRow::ZQNAME;
        case 9999: return ListRow::ZQCODE;
        case 4: return ListRow::MAX;
        case 5: return ListRow::MIN;
        case 6: return ListRow::NOW;
        case 9: return ListRow::VOL;
        case 10: return ListRow::AMOUNT;
        case 11: return ListRow::NOWVOL;
        case 12: return ListRow::ZD;
        case 14: return ListRow::ZDF;
        case 15: return ListRow::ZF;
        case 17: return ListRow::SYL;
        case 35: return ListRow::LB;
        case 36: return ListRow::HSL;
        case 37: return ListRow::LTGB;
        case 38: return ListRow::LTSZ;
        case 39: return ListRow::ZSZ;
        case 46: return ListRow::ZHANGSU;
        case 52: return ListRow::ZGB;
        case 83: return ListRow::MGSY;
        case 85: return ListRow::MGJZC;
        case 110: return ListRow::SJING;
        default: return std::nullopt;
    }
}

// Accepts ASCII digits only, so a sign, a space or a letter makes the code sort as text. An empty
// string passes.
bool AllDigits(const QString& code) {
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

template <typename T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// What a row sorts by in one column (the value of its sort field), read
// once per sort.
struct SortKey {
    // Only the members the sorted column needs are filled: text for the name, text with code and
    // digits for the code column, number for the rest.
    QString text;
    double number = 0;
    qint64 code = 0;
    bool digits = true;
};

SortKey KeyOf(quint64 colID, const QVariant& value) {
    SortKey key;
    if (colID == 1) {
        key.text = value.toString();
    } else if (colID == 9999) {
        key.text = value.toString();
        // Codes of digits compare by value: "000002" becomes 2 and sorts before "600000". An empty
        // code counts as 0. The text is kept for a comparison with a code that has other
        // characters.
        key.digits = key.text.isEmpty() || AllDigits(key.text);
        if (key.digits) key.code = key.text.toLongLong();
    } else {
        key.number = value.toDouble();
    }
    return key;
}

int CompareKeys(quint64 colID, const SortKey& a, const SortKey& b) {
    if (colID == 1) return Order(a.text, b.text);
    // Both codes must be digits for the numeric comparison. "01" and "1" are then equal, and the
    // stable sort leaves them in stored order.
    if (colID == 9999) return a.digits && b.digits ? Order(a.code, b.code) : Order(a.text, b.text);
    return Order(a.number, b.number);
}

}  // namespace

NSZXGArrayDataSource::NSZXGArrayDataSource(KIVCoreSDKDelegate* delegate, const QString& groupName,
                                           KivListBridge* bridge, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_groupName(groupName), m_bridge(bridge) {
    KIVCoreSDKDelegateios* core = delegate ? delegate->quoteCore() : nullptr;
    if (core) m_customSetting = core->GetCustomSetting();
    // The test looks the quote core up at each call instead of keeping it, and answers false while
    // there is none. It holds the bare delegate pointer, so the delegate must outlive this object.
    m_isKcb = [delegate](qint16 setcode, const QString& code) {
        const auto* quoteCore = delegate ? dynamic_cast<KivCore*>(delegate->quoteCore()) : nullptr;
        return quoteCore && quoteCore->GetBreedTypeStr2(setcode, code) == QLatin1String("KCB");
    };
    initColumnsData();
    initRowData();
}

// Code, market and target are copied out before the fields are moved into the row. Any target
// other than 0 becomes 1, which keeps it a valid index into m_rowOf and the request parts.
NSZXGArrayDataSource::Row NSZXGArrayDataSource::MakeRow(ListRow fields) {
    Row row;
    row.code = fields.value(ListRow::ZQCODE).toString();
    row.setcode = fields.value(ListRow::ZQSETCODE).toLongLong();
    row.target = fields.value(ListRow::TARGET).toInt() == 0 ? 0 : 1;
    row.fields = std::move(fields);
    return row;
}

// Builds the map on first use after a change and otherwise returns the same one. Copies share its
// data, and TakeCallerOrder relies on that to recognise a record.
const QVariantMap& NSZXGArrayDataSource::RecordOf(const Row& row) {
    if (row.recordStale) {
        row.record = row.fields.toMap();
        row.recordStale = false;
    }
    return row.record;
}

void NSZXGArrayDataSource::initColumnsData() {
    std::optional<qint64> sortColID;
    m_columns = ReadListColumnSet(QStringLiteral("ZXG"), &sortColID);
    // A column set that names no sort column leaves the current one in place; the sort direction
    // is not touched.
    if (sortColID) m_sortColID = quint64(*sortColID);
    // Cells belong to columns by position. Emptying them makes the size check in FormatCells fail,
    // so the next use formats the whole row for the new columns.
    for (Row& row : m_rows) row.cells.clear();
}

void NSZXGArrayDataSource::initRowData() {
    // A security held before keeps the figures and name last known (stale
    // while no quote comes, as during an outage) until its next answer.
    QHash<QPair<QString, qint64>, ListRow> known;
    // The old rows give up their fields here and are dropped on the next line. The key uses the
    // row's own code and market, which the move leaves intact.
    for (Row& row : m_rows) known.insert({row.code, row.setcode}, std::move(row.fields));
    m_rows.clear();
    SessionMgrBridge* service = ZXGSessionOf(m_delegate).bridge();
    // Without a service, or with an answer that is not a list, the group ends up empty.
    const QVariant answer =
        service ? service->OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", m_groupName}}) : QVariant();
    const ZQNameCache& names = ZQNameCache::sharedInstance();
    if (answer.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : answer.toList()) {
            const QVariantList pair = item.toList();
            // An entry is a pair of market and code, in that order; shorter entries are skipped.
            if (pair.size() < 2) continue;
            const qint64 setcode = pair[0].toString().trimmed().toLongLong();
            const QString code = pair[1].toString();
            // The known fields are copied, not taken out, so a security listed twice gets them in
            // both rows. A new security starts from an empty row.
            ListRow fields = known.value({code, setcode});
            fields.set(ListRow::TARGET, TargetOf(setcode));
            fields.set(ListRow::ZQCODE, code);
            fields.set(ListRow::ZQSETCODE, setcode);
            const QString name = names.GetZQName(code, std::uint32_t(setcode)).value_or(QString());
            // Only a name the cache really has replaces the one carried over.
            if (!name.isEmpty()) fields.set(ListRow::ZQNAME, name);
            m_rows.push_back(MakeRow(std::move(fields)));
        }
    }
    // The new rows are shown in stored order until something sorts them.
    m_order.resize(m_rows.size());
    std::iota(m_order.begin(), m_order.end(), qsizetype(0));
    // Forgetting the list handed out earlier keeps TakeCallerOrder from applying edits of the old
    // rows to the new ones.
    m_handedOut.reset();
    m_origin = QVariantList();
    m_originStale = m_displayStale = true;
    m_indexed = m_requestsBuilt = false;
}

const ListRow* NSZXGArrayDataSource::fieldsAt(qsizetype row) const {
    // The argument is a display position; m_order turns it into the stored index. The pointer is
    // good until the stored rows are replaced.
    return row < 0 || row >= count() ? nullptr : &m_rows[std::size_t(m_order[std::size_t(row)])].fields;
}

QVariantMap NSZXGArrayDataSource::recordAt(qsizetype row) const {
    return row < 0 || row >= count() ? QVariantMap() : RecordOf(m_rows[std::size_t(m_order[std::size_t(row)])]);
}

const QVariantList& NSZXGArrayDataSource::array() const {
    if (m_displayStale) {
        m_display.clear();
        m_display.reserve(count());
        for (qsizetype stored : m_order) m_display.append(RecordOf(m_rows[std::size_t(stored)]));
        m_displayStale = false;
    }
    return m_display;
}

QVariantList& NSZXGArrayDataSource::originArray() {
    // Edits by the caller must be absorbed before the rebuild below, which clears the list they
    // were made in.
    TakeCallerOrder();
    if (m_originStale) {
        m_origin.clear();
        m_origin.reserve(qsizetype(m_rows.size()));
        for (const Row& row : m_rows) m_origin.append(RecordOf(row));
        m_originStale = false;
    }
    // This copy shares its data with m_origin. The first change a caller makes through the
    // returned reference detaches m_origin, and TakeCallerOrder notices that the two no longer
    // share.
    m_handedOut = m_origin;
    return m_origin;
}

// Rebuilds the stored rows from the edited list. If A, B, C were handed out and the caller left C,
// A, X, the rows at 2 and 0 are moved over, X becomes a new row and B is dropped.
void NSZXGArrayDataSource::TakeCallerOrder() {
    if (!m_handedOut || m_handedOut->isSharedWith(m_origin)) return;
    const QVariantList& handedOut = *m_handedOut;
    // The list was changed since it was handed out. A record still the one
    // handed out keeps its row (and the row's newer fields and cells); any
    // other record becomes a row of its own.
    QMultiHash<QString, std::size_t> handedOutByCode;
    // Entry k of the handed-out list is the record of row k, which holds because merging and
    // sorting never move stored rows. The look-up by code spares comparing each record with all
    // others.
    for (std::size_t k = 0; k < std::size_t(handedOut.size()); ++k) handedOutByCode.insert(m_rows[k].code, k);
    std::vector<bool> taken(m_rows.size());
    std::vector<Row> rows;
    rows.reserve(std::size_t(m_origin.size()));
    for (const QVariant& item : std::as_const(m_origin)) {
        const QVariantMap record = item.toMap();
        const QString code = record.value(ListRow::keyOf(ListRow::ZQCODE)).toString();
        std::optional<std::size_t> from;
        for (auto it = handedOutByCode.constFind(code); it != handedOutByCode.cend() && it.key() == code; ++it)
            if (!taken[*it] && handedOut[qsizetype(*it)].toMap().isSharedWith(record)) from = *it;
        if (from) {
            taken[*from] = true;
            rows.push_back(std::move(m_rows[*from]));
        } else {
            rows.push_back(MakeRow(ListRow::fromMap(record)));
            rows.back().record = record;
            rows.back().recordStale = false;
        }
    }
    m_rows = std::move(rows);
    // The edited list becomes the new baseline, so the same edit is not applied again.
    m_handedOut = m_origin;
    // Both hold stored positions or stored order, which have just changed.
    m_indexed = m_requestsBuilt = false;
    // The index list must match the new number of rows before anything reads a row through it.
    Sort();
}

void NSZXGArrayDataSource::BuildRequests() {
    // Each target's rows in stored order, in chunks.
    QVariantList parts[2];
    for (const Row& row : m_rows)
        parts[row.target].append(
            QVariantMap{{ListRow::keyOf(ListRow::ZQCODE), row.fields.value(ListRow::ZQCODE)},
                        {ListRow::keyOf(ListRow::ZQSETCODE), row.fields.value(ListRow::ZQSETCODE)}});
    m_requests.clear();
    QVariantMap request = KivMultiStockDataSource::QuoteColumnsRequest();
    for (int target = 0; target < 2; ++target) {
        // With 170 rows for target 0 and 5 for target 1 this makes four requests, of 80, 80, 10
        // and 5 securities.
        for (qsizetype from = 0; from < parts[target].size(); from += kChunk) {
            request.insert("Secu", parts[target].mid(from, kChunk));
            m_requests.emplace_back(target, request);
        }
    }
    m_requestsBuilt = true;
}

void NSZXGArrayDataSource::FetchInfo(std::function<void()> block) {
    TakeCallerOrder();
    if (!m_requestsBuilt) BuildRequests();
    m_block = std::move(block);
    // A new serial cuts off the chunks still open from the previous fetch. Its completion has been
    // replaced above, so it no longer runs if it was still waiting.
    const quint64 serial = ++m_serial;
    // The full count is set before the first request goes out. An answer given at once would
    // otherwise bring the count to zero and run the completion too early.
    m_pending = qint32(m_requests.size());
    if (m_pending == 0) {
        if (m_block) m_block();
        return;
    }
    // A copy: an answer given at once may start another fetch.
    const std::vector<std::pair<int, QVariantMap>> requests = m_requests;
    for (const auto& [target, request] : requests) {
        SessionCallParam record;
        record.CallBackObj = this;
        // The target travels with the request as text and comes back as the option that Apply
        // reads.
        record.Param = QString::number(target);
        record.Sel = [this, serial](const QVariant& answer, const QVariant& option) {
            Apply(answer.toMap(), option);
            Answered(serial);
        };
        if (!m_bridge || m_bridge->GetCombHQ(request, quint64(target), 0, 0, record) == 0) Answered(serial);
    }
}

void NSZXGArrayDataSource::OnGetCombHQ(const QVariantMap& answer, const QVariant& option) {
    Apply(answer, option);
    // No serial comes with this answer, so it counts as a chunk of the current fetch.
    Answered(m_serial);
}

void NSZXGArrayDataSource::Answered(quint64 serial) {
    // Written at most once per answer, however many names it changed, and before the serial check
    // so that names from a late answer are kept too.
    if (m_namesChanged) {
        ZQNameCache::sharedInstance().flush();
        m_namesChanged = false;
    }
    // An answer of an older fetch, or one more than expected, must not lower the count, but its
    // figures may change the order.
    if (serial != m_serial || m_pending <= 0) {
        sortRows();
        return;
    }
    if (--m_pending > 0) return;
    // Sorted before the completion runs, so the completion finds the rows in their final order.
    sortRows();
    if (m_block) m_block();
}

void NSZXGArrayDataSource::IndexRows() {
    // Backwards, so that of two equal rows the first is found.
    for (auto& rows : m_rowOf) rows.clear();
    for (qsizetype r = qsizetype(m_rows.size()) - 1; r >= 0; --r) {
        const Row& row = m_rows[std::size_t(r)];
        m_rowOf[row.target].insert({row.code, row.setcode}, r);
    }
    m_indexed = true;
}

qsizetype NSZXGArrayDataSource::RowOf(int target, const QString& code, qint64 setcode) {
    // The index is built on first need after a reload or reorder. The target must be 0 or 1, which
    // Apply checks before calling.
    if (!m_indexed) IndexRows();
    return m_rowOf[target].value({code, setcode}, -1);
}

void NSZXGArrayDataSource::Apply(const QVariantMap& answer, const QVariant& option) {
    // Has to come before any look-up, since it may move the rows that the indexes point to.
    TakeCallerOrder();
    if (answer.value("ERR_CODE").toInt() != 0) return;
    const QVariantList data = answer.value("KEY_DATA").toList();
    const int target = option.toString().toInt();
    // The first entry is the header, so a list of fewer than two entries holds no quotes.
    if (data.size() < 2 || (target != 0 && target != 1)) return;
    ZQNameCache& names = ZQNameCache::sharedInstance();
    const KivMultiStockDataSource::QuoteHeader header = KivMultiStockDataSource::IndexHeader(data.first().toList());
    for (qsizetype i = 1; i < data.size(); ++i) {
        ListRow quote = KivMultiStockDataSource::QuoteFields(header, data.at(i).toList());
        const QString code = quote.value(ListRow::ZQCODE).toString();
        const qint64 setcode = quote.value(ListRow::ZQSETCODE).toLongLong();
        const qsizetype at = RowOf(target, code, setcode);
        // Securities that are no longer in the group are passed over.
        if (at < 0) continue;
        Row& row = m_rows[std::size_t(at)];
        const QString name = quote.value(ListRow::ZQNAME).toString();
        const QString cached = names.GetZQName(code, std::uint32_t(setcode)).value_or(QString());
        if (name.isEmpty() && !cached.isEmpty()) quote.set(ListRow::ZQNAME, cached);
        // A name the cache already holds is not written again: a refresh
        // of a large group would rewrite the cache file every time.
        if (name != cached) {
            names.UpdateZQInfo(code, std::uint32_t(setcode), name);
            m_namesChanged = true;
        }
        // The answer's fields over the row's: the row keeps its own code
        // and market, and whatever the answer does not hold (its target,
        // a name when the answer and the cache have none).
        quint32 changed = 0;
        // Each field that really changed sets its own bit. The masks have 32 bits, so a field's
        // number must stay below 32.
        for (int f = 0; f < ListRow::kFieldCount; ++f) {
            const auto field = ListRow::Field(f);
            if (!quote.contains(field)) continue;
            if ((field == ListRow::ZQCODE || field == ListRow::ZQSETCODE) && row.fields.contains(field)) continue;
            if (row.fields.set(field, quote.value(field))) changed |= 1u << field;
        }
        // An unchanged row keeps its record, and a cell whose fields did not
        // change keeps its text.
        if (changed) {
            // The bits add up over several answers until the cells are next formatted; only
            // FormatCells clears them.
            row.changed |= changed;
            row.recordStale = true;
            m_originStale = m_displayStale = true;
        }
    }
}

void NSZXGArrayDataSource::sortRows() {
    TakeCallerOrder();
    Sort();
}

void NSZXGArrayDataSource::Sort() {
    const std::size_t count = m_rows.size();
    m_order.resize(count);
    // Starting again from stored order makes ties fall back to it and not to the order shown
    // before.
    std::iota(m_order.begin(), m_order.end(), qsizetype(0));
    m_displayStale = true;
    const quint64 colID = m_sortColID;
    const std::optional<ListRow::Field> field = SortField(colID);
    // Type 1 sorts descending and type 2 ascending; any other type shows the stored order.
    if ((m_sortType != 1 && m_sortType != 2) || !field) return;
    std::vector<SortKey> keys;
    keys.reserve(count);
    // Keys are stored by stored index, the same numbers that m_order holds, so the comparison can
    // use them directly.
    for (const Row& row : m_rows) keys.push_back(KeyOf(colID, row.fields.value(*field)));
    const bool descending = m_sortType == 1;
    std::stable_sort(m_order.begin(), m_order.end(), [&](qsizetype a, qsizetype b) {
        const int order = CompareKeys(colID, keys[std::size_t(a)], keys[std::size_t(b)]);
        // Descending flips the comparison instead of reversing the result, so equal rows keep
        // their stored order both ways. Values 3, 5, 3 give rows 1, 0, 2 descending and 0, 2, 1
        // ascending.
        return descending ? order > 0 : order < 0;
    });
}

int NSZXGArrayDataSource::CompareByColumn(quint64 colID, const QVariantMap& a, const QVariantMap& b) {
    const std::optional<ListRow::Field> field = SortField(colID);
    if (!field) return 0;
    // Uses the same keys as Sort, read from records. A value missing from a record counts as empty
    // text or 0.
    const QString& key = ListRow::keyOf(*field);
    return CompareKeys(colID, KeyOf(colID, a.value(key)), KeyOf(colID, b.value(key)));
}

void NSZXGArrayDataSource::saveData() {
    TakeCallerOrder();
    QVariantList secuarr;
    // Writes the stored order, not the sorted one on show, as the pairs of market and code that
    // initRowData reads back.
    for (const Row& row : m_rows)
        secuarr.append(QVariant(QVariantList{row.fields.value(ListRow::ZQSETCODE), row.fields.value(ListRow::ZQCODE)}));
    if (SessionMgrBridge* service = ZXGSessionOf(m_delegate).bridge())
        service->OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", m_groupName}, {"SECUARR", secuarr}});
}

std::optional<ListCell> NSZXGArrayDataSource::getValueForeColID(qint64 colID, const QVariantMap& originData) const {
    // The leading colons select the free function; without them the name would find this member.
    return ::getValueForeColID(colID, originData, m_style, m_isKcb);
}

void NSZXGArrayDataSource::FormatCells(Row& row) {
    const std::size_t columns = std::size_t(m_columns.size());
    if (row.cells.size() != columns) {
        row.cells.assign(columns, std::nullopt);
        // With all bits set in both masks, every column passes the test below and is formatted at
        // least once.
        row.cellFields.assign(columns, ~0u);
        row.textWidths.assign(columns, -1);
        row.changed = ~0u;
    }
    if (row.changed == 0) return;
    // A row no quote has filled yet (one added while the quotes are down)
    // shows its name and code and no figure.
    const bool quoted = row.fields.contains(ListRow::CLOSE) || row.fields.contains(ListRow::NOW);
    for (std::size_t c = 0; c < columns; ++c) {
        if ((row.cellFields[c] & row.changed) == 0) continue;
        // Every cell depends on these two fields, because they decide whether the row counts as
        // quoted. A placeholder is therefore replaced as soon as one of them arrives.
        quint32 read = (1u << ListRow::CLOSE) | (1u << ListRow::NOW);
        const qint64 colid = m_columns[qsizetype(c)].colid;
        std::optional<ListCell> cell =
            quoted || colid == kWatchNameColumn || colid == kWatchCodeColumn
                ? cellOfListRow(colid, row.fields, m_style, m_isKcb, &read)
                : std::optional<ListCell>(ListCell{QStringLiteral("--"), m_style.gridGroup, m_style.valueColor});
        // Stored even when the cell turns out the same, since the fields it was read from may
        // differ this time.
        row.cellFields[c] = read;
        // An equal cell keeps its measured width, so the text is not measured again.
        if (cell == row.cells[c]) continue;
        row.cells[c] = std::move(cell);
        row.textWidths[c] = -1;
    }
    row.changed = 0;
}

const std::vector<std::optional<ListCell>>* NSZXGArrayDataSource::cellsAt(qsizetype row) {
    if (row < 0 || row >= count()) return nullptr;
    Row& shown = m_rows[std::size_t(m_order[std::size_t(row)])];
    // Only the row asked for is formatted, so rows that are never shown cost nothing here.
    FormatCells(shown);
    return &shown.cells;
}

std::vector<qreal> NSZXGArrayDataSource::widestTexts(const std::function<qreal(const QString&)>& measure) {
    std::vector<qreal> widest(std::size_t(m_columns.size()), 0);
    for (Row& row : m_rows) {
        if (row.fields.isEmpty()) continue;
        FormatCells(row);
        for (std::size_t c = 0; c < widest.size(); ++c) {
            const std::optional<ListCell>& cell = row.cells[c];
            if (!cell || cell->Text.isEmpty()) continue;
            // A negative width means not measured since the text last changed.
            if (row.textWidths[c] < 0) row.textWidths[c] = measure(cell->Text);
            widest[c] = std::max(widest[c], row.textWidths[c]);
        }
    }
    return widest;
}

const ListCell* NSZXGArrayDataSource::cellAt(qsizetype row, qsizetype column) {
    const std::vector<std::optional<ListCell>>* cells = cellsAt(row);
    // Checks the column range before the cell itself, as the vector is indexed without a check of
    // its own.
    if (!cells || column < 0 || std::size_t(column) >= cells->size() || !(*cells)[std::size_t(column)]) return nullptr;
    return &*(*cells)[std::size_t(column)];
}

void NSZXGArrayDataSource::OnReceiveData(quint32 funcID, qint64 requestID, const HqResultData& result) {
    if (funcID != kZxgCombHQ || result.resultStat() <= 0 || !m_bridge) return;
    SessionCallParam record;
    record.CallBackObj = this;
    // The target is the request number divided by 10000 without remainder: 10003 gives 1 and 27
    // gives 0. Apply drops an answer whose target is neither.
    record.Param = QString::asprintf("%i", int(requestID / 10000));
    record.Sel = [this](const QVariant& answer, const QVariant& option) { OnGetCombHQ(answer.toMap(), option); };
    // The data is wrapped in the form Apply expects, with an error code of 0, because failed
    // results have already been turned away above.
    m_bridge->OnCombHQRecive({{"ERR_CODE", 0}, {"KEY_DATA", result.resultData()}}, QVariant::fromValue(record));
}
