#include "quote/lists/NSZXGArrayDataSource.h"

#include <algorithm>
#include <numeric>

#include <QHash>
#include <QPair>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "quote/lists/KivListBridge.h"
#include "quote/lists/KivMultiStockDataSource.h"
#include "quote/lists/KivZXGManager.h"
#include "ui/common/HqResultData.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/config/ZQNameCache.h"

namespace {

constexpr quint32 kCombHQ = 4651;

int TargetOf(qint64 setcode) { return (setcode == 0 || setcode == 1 || setcode == -1) ? 0 : 1; }

// The number key of each numeric column.
const char* NumberKey(quint64 colID) {
    switch (colID) {
    case 4: return "MAX";
    case 5: return "MIN";
    case 6: return "NOW";
    case 9: return "VOL";
    case 10: return "AMOUNT";
    case 11: return "NOWVOL";
    case 12: return "ZD";
    case 14: return "ZDF";
    case 15: return "ZF";
    case 17: return "SYL";
    case 35: return "LB";
    case 36: return "HSL";
    case 37: return "LTGB";
    case 38: return "LTSZ";
    case 39: return "ZSZ";
    case 46: return "ZHANGSU";
    case 52: return "ZGB";
    case 83: return "MGSY";
    case 85: return "MGJZC";
    case 110: return "SJING";
    default: return nullptr;
    }
}

bool AllDigits(const QString& code) {
    return std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

template <typename T>
int Order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// What a row sorts by in one column, read once per sort.
struct SortKey {
    QString text;
    double number = 0;
    qint64 code = 0;
    bool digits = true;
};

bool Sorts(quint64 colID) { return colID == 1 || colID == 9999 || NumberKey(colID) != nullptr; }

SortKey KeyOf(quint64 colID, const QVariantMap& row) {
    SortKey key;
    if (colID == 1) {
        key.text = row.value(QStringLiteral("ZQNAME")).toString();
    } else if (colID == 9999) {
        key.text = row.value(QStringLiteral("ZQCODE")).toString();
        key.digits = key.text.isEmpty() || AllDigits(key.text);
        if (key.digits) key.code = key.text.toLongLong();
    } else if (const char* name = NumberKey(colID)) {
        key.number = row.value(QLatin1String(name)).toDouble();
    }
    return key;
}

int CompareKeys(quint64 colID, const SortKey& a, const SortKey& b) {
    if (colID == 1) return Order(a.text, b.text);
    if (colID == 9999) return a.digits && b.digits ? Order(a.code, b.code) : Order(a.text, b.text);
    return NumberKey(colID) ? Order(a.number, b.number) : 0;
}

}  // namespace

NSZXGArrayDataSource::NSZXGArrayDataSource(KIVCoreSDKDelegate* delegate, const QString& groupName,
                                           KivListBridge* bridge, QObject* parent)
    : QObject(parent), m_delegate(delegate), m_groupName(groupName), m_bridge(bridge) {
    KIVCoreSDKDelegateios* core = delegate ? delegate->quoteCore() : nullptr;
    if (core) m_customSetting = core->GetCustomSetting();
    m_isKcb = [delegate](qint16 setcode, const QString& code) {
        const auto* quoteCore = delegate ? dynamic_cast<KivCore*>(delegate->quoteCore()) : nullptr;
        return quoteCore && quoteCore->GetBreedTypeStr2(setcode, code) == QLatin1String("KCB");
    };
    initColumnsData();
    initRowData();
}

void NSZXGArrayDataSource::initColumnsData() {
    std::optional<qint64> sortColID;
    m_columns = ReadListColumnSet(QStringLiteral("ZXG"), &sortColID);
    if (sortColID) m_sortColID = quint64(*sortColID);
    m_formatted.clear();
}

void NSZXGArrayDataSource::initRowData() {
    m_array.clear();
    SessionMgrBridge* service = ZXGSessionOf(m_delegate).bridge();
    const QVariant answer =
        service ? service->OperateZXG({{"MSGTYPE", "GetAllZXG"}, {"GroupName", m_groupName}}) : QVariant();
    const ZQNameCache& names = ZQNameCache::sharedInstance();
    if (answer.typeId() == QMetaType::QVariantList) {
        for (const QVariant& item : answer.toList()) {
            const QVariantList pair = item.toList();
            if (pair.size() < 2) continue;
            const qint64 setcode = pair[0].toString().trimmed().toLongLong();
            const QString code = pair[1].toString();
            QVariantMap row{{"TARGET", TargetOf(setcode)}, {"ZQCODE", code}, {"ZQSETCODE", setcode}};
            const QString name = names.GetZQName(code, std::uint32_t(setcode)).value_or(QString());
            if (!name.isEmpty()) row.insert("ZQNAME", name);
            m_array.append(row);
        }
    }
    m_originArray = m_array;
    m_order.resize(std::size_t(m_array.size()));
    std::iota(m_order.begin(), m_order.end(), qsizetype(0));
    m_formatted.clear();
    m_indexed = false;
}

void NSZXGArrayDataSource::FetchInfo(std::function<void()> block) {
    m_block = std::move(block);
    const quint64 serial = ++m_serial;
    m_indexed = false;
    QVariantList parts[2];
    for (const QVariant& row : m_originArray) {
        const QVariantMap map = row.toMap();
        parts[map.value("TARGET").toInt() == 0 ? 0 : 1].append(
            QVariantMap{{"ZQCODE", map.value("ZQCODE")}, {"ZQSETCODE", map.value("ZQSETCODE")}});
    }
    m_pending = 0;
    for (const QVariantList& part : parts) m_pending += qint32((part.size() + kChunk - 1) / kChunk);
    if (m_pending == 0) {
        if (m_block) m_block();
        return;
    }
    QVariantMap request = KivMultiStockDataSource::QuoteColumnsRequest();
    for (int target = 0; target < 2; ++target) {
        const QString key = QString::number(target);
        for (qsizetype from = 0; from < parts[target].size(); from += kChunk) {
            request.insert("Secu", parts[target].mid(from, kChunk));
            SessionCallParam record;
            record.CallBackObj = this;
            record.Param = key;
            record.Sel = [this, serial](const QVariant& answer, const QVariant& option) {
                Apply(answer.toMap(), option);
                Answered(serial);
            };
            if (!m_bridge || m_bridge->GetCombHQ(request, quint64(target), 0, 0, record) == 0) Answered(serial);
        }
    }
}

void NSZXGArrayDataSource::OnGetCombHQ(const QVariantMap& answer, const QVariant& option) {
    Apply(answer, option);
    Answered(m_serial);
}

void NSZXGArrayDataSource::Answered(quint64 serial) {
    if (m_namesChanged) {
        ZQNameCache::sharedInstance().flush();
        m_namesChanged = false;
    }
    if (serial != m_serial || m_pending <= 0) {
        sortRows();
        return;
    }
    if (--m_pending > 0) return;
    sortRows();
    if (m_block) m_block();
}

void NSZXGArrayDataSource::IndexRows() {
    // Backwards, so that of two equal rows the first is found.
    for (auto& rows : m_rowOf) rows.clear();
    for (qsizetype r = m_originArray.size() - 1; r >= 0; --r) {
        const QVariantMap row = m_originArray[r].toMap();
        m_rowOf[row.value(QStringLiteral("TARGET")).toInt() == 0 ? 0 : 1].insert(
            {row.value(QStringLiteral("ZQCODE")).toString(), row.value(QStringLiteral("ZQSETCODE")).toLongLong()}, r);
    }
    m_indexed = true;
}

qsizetype NSZXGArrayDataSource::RowOf(int target, const QString& code, qint64 setcode) {
    if (!m_indexed) IndexRows();
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto found = m_rowOf[target].constFind({code, setcode});
        if (found == m_rowOf[target].constEnd()) return -1;
        // The stored rows may have been reordered since they were indexed.
        if (*found < m_originArray.size()) {
            const QVariantMap row = m_originArray[*found].toMap();
            if (row.value(QStringLiteral("ZQCODE")).toString() == code &&
                row.value(QStringLiteral("ZQSETCODE")).toLongLong() == setcode &&
                (row.value(QStringLiteral("TARGET")).toInt() == 0 ? 0 : 1) == target)
                return *found;
        }
        IndexRows();
    }
    return -1;
}

void NSZXGArrayDataSource::Apply(const QVariantMap& answer, const QVariant& option) {
    if (answer.value("ERR_CODE").toInt() != 0) return;
    const QVariantList data = answer.value("KEY_DATA").toList();
    const int target = option.toString().toInt();
    if (data.size() < 2 || (target != 0 && target != 1)) return;
    ZQNameCache& names = ZQNameCache::sharedInstance();
    const QString nameKey = QStringLiteral("ZQNAME"), codeKey = QStringLiteral("ZQCODE"),
                  setcodeKey = QStringLiteral("ZQSETCODE");
    const KivMultiStockDataSource::QuoteHeader header = KivMultiStockDataSource::IndexHeader(data.first().toList());
    std::vector<std::pair<QString, QVariant>> kept;
    for (qsizetype i = 1; i < data.size(); ++i) {
        QVariantMap row = KivMultiStockDataSource::QuoteRow(header, data.at(i).toList());
        const QString code = row.value(codeKey).toString();
        const qint64 setcode = row.value(setcodeKey).toLongLong();
        const qsizetype at = RowOf(target, code, setcode);
        if (at < 0) continue;
        const QVariantMap old = m_originArray[at].toMap();
        const QString name = row.value(nameKey).toString();
        const QString cached = names.GetZQName(code, std::uint32_t(setcode)).value_or(QString());
        if (name.isEmpty() && !cached.isEmpty()) row.insert(nameKey, cached);
        // A name the cache already holds is not written again: a refresh
        // of a large group would rewrite the cache file every time.
        if (name != cached) {
            names.UpdateZQInfo(code, std::uint32_t(setcode), name);
            m_namesChanged = true;
        }
        // The answer's fields over the row's: the row keeps its own code
        // and market, and whatever the answer does not hold (its target,
        // a name when the answer and the cache have none). Both maps are
        // ordered, so one pass finds them.
        kept.clear();
        auto field = row.cbegin();
        for (auto own = old.cbegin(); own != old.cend(); ++own) {
            while (field != row.cend() && field.key() < own.key()) ++field;
            const bool answered = field != row.cend() && field.key() == own.key();
            if (!answered || own.key() == codeKey || own.key() == setcodeKey) kept.emplace_back(own.key(), own.value());
        }
        for (const auto& [key, value] : kept) row.insert(key, value);
        // An unchanged row keeps its identity, and so its formatted cells.
        if (row != old) m_originArray[at] = row;
    }
}

void NSZXGArrayDataSource::sortRows() {
    const qsizetype count = m_originArray.size();
    m_order.resize(std::size_t(count));
    std::iota(m_order.begin(), m_order.end(), qsizetype(0));
    const quint64 colID = m_sortColID;
    if ((m_sortType != 1 && m_sortType != 2) || !Sorts(colID)) {
        m_array = m_originArray;
        return;
    }
    std::vector<SortKey> keys;
    keys.reserve(std::size_t(count));
    for (const QVariant& row : m_originArray) keys.push_back(KeyOf(colID, row.toMap()));
    const bool descending = m_sortType == 1;
    std::stable_sort(m_order.begin(), m_order.end(), [&](qsizetype a, qsizetype b) {
        const int order = CompareKeys(colID, keys[std::size_t(a)], keys[std::size_t(b)]);
        return descending ? order > 0 : order < 0;
    });
    m_array.clear();
    m_array.reserve(count);
    for (qsizetype stored : m_order) m_array.append(m_originArray[stored]);
}

int NSZXGArrayDataSource::CompareByColumn(quint64 colID, const QVariantMap& a, const QVariantMap& b) {
    return CompareKeys(colID, KeyOf(colID, a), KeyOf(colID, b));
}

void NSZXGArrayDataSource::saveData() {
    QVariantList secuarr;
    for (const QVariant& item : m_originArray) {
        const QVariantMap row = item.toMap();
        secuarr.append(QVariant(QVariantList{row.value("ZQSETCODE"), row.value("ZQCODE")}));
    }
    if (SessionMgrBridge* service = ZXGSessionOf(m_delegate).bridge())
        service->OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", m_groupName}, {"SECUARR", secuarr}});
}

std::optional<ListCell> NSZXGArrayDataSource::getValueForeColID(qint64 colID, const QVariantMap& originData) const {
    return ::getValueForeColID(colID, originData, m_style, m_isKcb);
}

const std::vector<std::optional<ListCell>>* NSZXGArrayDataSource::cellsAt(qsizetype row) {
    if (row < 0 || row >= m_array.size()) return nullptr;
    const QVariantMap source = m_array[row].toMap();
    // Rows set from outside have no stored index: formatted each time.
    const bool indexed = m_order.size() == std::size_t(m_array.size());
    if (indexed && m_formatted.size() != m_order.size()) m_formatted.resize(m_order.size());
    FormattedRow& formatted = indexed ? m_formatted[std::size_t(m_order[std::size_t(row)])] : m_unordered;
    if (!indexed || formatted.cells.size() != std::size_t(m_columns.size()) || !formatted.source.isSharedWith(source)) {
        formatted.source = source;
        formatted.cells.clear();
        formatted.cells.reserve(std::size_t(m_columns.size()));
        for (const ZXGColumn& column : m_columns) formatted.cells.push_back(getValueForeColID(column.colid, source));
    }
    return &formatted.cells;
}

const ListCell* NSZXGArrayDataSource::cellAt(qsizetype row, qsizetype column) {
    const std::vector<std::optional<ListCell>>* cells = cellsAt(row);
    if (!cells || column < 0 || std::size_t(column) >= cells->size() || !(*cells)[std::size_t(column)]) return nullptr;
    return &*(*cells)[std::size_t(column)];
}

void NSZXGArrayDataSource::OnReceiveData(quint32 funcID, qint64 requestID, const HqResultData& result) {
    if (funcID != kCombHQ || result.resultStat() <= 0 || !m_bridge) return;
    SessionCallParam record;
    record.CallBackObj = this;
    record.Param = QString::asprintf("%i", int(requestID / 10000));
    record.Sel = [this](const QVariant& answer, const QVariant& option) { OnGetCombHQ(answer.toMap(), option); };
    m_bridge->OnCombHQRecive({{"ERR_CODE", 0}, {"KEY_DATA", result.resultData()}}, QVariant::fromValue(record));
}
