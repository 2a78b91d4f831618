#include "quote/lists/NSZXGArrayDataSource.h"

#include <algorithm>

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
}

void NSZXGArrayDataSource::FetchInfo(std::function<void()> block) {
    m_block = std::move(block);
    const quint64 serial = ++m_serial;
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
    if (serial != m_serial || m_pending <= 0) return;
    if (--m_pending == 0 && m_block) m_block();
}

void NSZXGArrayDataSource::Apply(const QVariantMap& answer, const QVariant& option) {
    if (answer.value("ERR_CODE").toInt() != 0) return;
    const QVariantList data = answer.value("KEY_DATA").toList();
    ZQNameCache& names = ZQNameCache::sharedInstance();
    const int target = option.toString().toInt();
    if (data.size() >= 2) {
        // The rows of this target by code and market: one pass, not one
        // search per answered security.
        QHash<QPair<QString, qint64>, qsizetype> rowOf;
        for (qsizetype r = m_originArray.size() - 1; r >= 0; --r) {
            const QVariantMap row = m_originArray[r].toMap();
            if (row.value("TARGET").toInt() == target)
                rowOf.insert({row.value("ZQCODE").toString(), row.value("ZQSETCODE").toLongLong()}, r);
        }
        const QVariantList header = data.first().toList();
        for (qsizetype i = 1; i < data.size(); ++i) {
            const QVariantMap quote = KivMultiStockDataSource::QuoteRow(header, data.at(i).toList());
            const QString code = quote.value("ZQCODE").toString();
            const qint64 setcode = quote.value("ZQSETCODE").toLongLong();
            const auto found = rowOf.constFind({code, setcode});
            if (found == rowOf.constEnd()) continue;
            QVariant& slot = m_originArray[*found];
            QVariantMap row = slot.toMap();
            const QString name = quote.value("ZQNAME").toString();
            const QString cached = names.GetZQName(code, std::uint32_t(setcode)).value_or(QString());
            if (!name.isEmpty()) row.insert("ZQNAME", name);
            else if (!cached.isEmpty()) row.insert("ZQNAME", cached);
            // A name the cache already holds is not written again: a refresh
            // of a large group would rewrite the cache file every time.
            if (name != cached) {
                names.UpdateZQInfo(code, std::uint32_t(setcode), name);
                m_namesChanged = true;
            }
            for (auto it = quote.begin(); it != quote.end(); ++it)
                if (it.key() != "ZQNAME" && it.key() != "ZQCODE" && it.key() != "ZQSETCODE") row.insert(it.key(), it.value());
            slot = row;
        }
    }
    sortRows();
}

void NSZXGArrayDataSource::sortRows() {
    m_array = m_originArray;
    if (m_sortType != 1 && m_sortType != 2) return;
    const bool descending = m_sortType == 1;
    const quint64 colID = m_sortColID;
    std::stable_sort(m_array.begin(), m_array.end(), [&](const QVariant& a, const QVariant& b) {
        const int order = CompareByColumn(colID, a.toMap(), b.toMap());
        return descending ? order > 0 : order < 0;
    });
}

int NSZXGArrayDataSource::CompareByColumn(quint64 colID, const QVariantMap& a, const QVariantMap& b) {
    if (colID == 1) return Order(a.value("ZQNAME").toString(), b.value("ZQNAME").toString());
    if (colID == 9999) {
        const QString x = a.value("ZQCODE").toString(), y = b.value("ZQCODE").toString();
        if ((!x.isEmpty() && !AllDigits(x)) || (!y.isEmpty() && !AllDigits(y))) return Order(x, y);
        return Order(x.toLongLong(), y.toLongLong());
    }
    if (const char* key = NumberKey(colID)) return Order(a.value(key).toDouble(), b.value(key).toDouble());
    return 0;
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
    return ::getValueForeColID(colID, originData, ListCellStyle::WatchList(), m_isKcb);
}

void NSZXGArrayDataSource::OnReceiveData(quint32 funcID, qint64 requestID, const HqResultData& result) {
    if (funcID != kCombHQ || result.resultStat() <= 0 || !m_bridge) return;
    SessionCallParam record;
    record.CallBackObj = this;
    record.Param = QString::asprintf("%i", int(requestID / 10000));
    record.Sel = [this](const QVariant& answer, const QVariant& option) { OnGetCombHQ(answer.toMap(), option); };
    m_bridge->OnCombHQRecive({{"ERR_CODE", 0}, {"KEY_DATA", result.resultData()}}, QVariant::fromValue(record));
}
