/*
 * Holds the default tables of the order-entry configuration and builds the one shared instance
 * from them. Construction works out the firm's file path, fills every member with its default and
 * then lets the file's entries replace single values. The member code is generated by expanding
 * one key table with a different macro for each job, so defaults, loading, lookup by name and the
 * entry list follow the same rows. Each file entry passes through Read, which checks its kind, and
 * then As, which turns the result into the member's type.
 */
#include "trade/screens/order_entry/KivTradeConfig_V2.h"

#include <map>
#include <mutex>
#include <optional>

#include <QLoggingCategory>

#include "trade/core/KivJyCoreV2.h"
#include "ui/common/KivUtil.h"
#include "ui/config/SettingValue.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/ValueKind.h"

Q_LOGGING_CATEGORY(kivTradeConfig, "kiv.trade.config")

namespace kivtradeconfig {

// The texts must be UTF-8, because the Chinese tab titles pass through here as well as the numeric
// function ids.
QVariantList TextList(const std::vector<const char*>& texts) {
    QVariantList list;
    for (const char* text : texts) list.append(QString::fromUtf8(text));
    return list;
}

QVariantMap DefaultXTZDSXHK() {
    QVariantMap map;
    for (const char* mode : {"MQHK", "XQHQ", "MQHQ", "XJHK", "ZXMQHK", "ZXXQHQ", "ZXMQHQ", "ZXXJHK"})
        map.insert(QString::fromLatin1(mode), true);
    return map;
}

namespace {

struct Tabs {
    const char* mode;
    std::vector<const char*> functions;
    std::vector<const char*> titles;
};

// One row feeds both DefaultCCShowData and DefaultCCSwitchNames, so the two maps have the same
// mode keys. A mode added here appears in both.
const std::vector<Tabs>& TabTable() {
    static const std::vector<Tabs> table = {
        {"PTMRMC", {"1114"}, {"持仓"}},
        {"GGTCC", {"1458"}, {"港股持仓"}},
        {"HKMRMC", {"1114"}, {"持仓"}},
        {"MQHK", {"1114", "3274"}, {"持仓", "负债"}},
        {"XQHQ", {"1114", "3276"}, {"持仓", "融券负债"}},
        {"MQHQ", {"3276"}, {"融券负债"}},
        {"XJHK", {"3274"}, {"融资负债"}},
        {"ZXMQHK", {"1114", "3274"}, {"持仓", "负债"}},
        {"ZXXQHQ", {"1114", "3276"}, {"融券负债"}},
        {"ZXMQHQ", {"3276"}, {"融券负债"}},
        {"ZXXJHK", {"3460"}, {"融资负债"}},
        {"DBPMR", {"1114"}, {"持仓"}},
        {"DBPMC", {"1114"}, {"持仓"}},
        {"RZMR", {"3216"}, {"融资标的"}},
        {"RZMC", {"1114", "3216"}, {"持仓", "标的"}},
        {"ZXRZMR", {"3408"}, {"融资标的"}},
        {"ZXRZMC", {"1114"}, {"持仓"}},
    };
    return table;
}

// A page of columns: pairs of field-id text and title.
using Page = std::vector<std::pair<const char*, const char*>>;

// An id text such as "204/230" carries two field ids in one column, and its title "盈亏/比例" is split
// in the same order. The whole text is later used as one map key.
const std::map<std::string, std::vector<Page>>& ColumnTable() {
    static const std::map<std::string, std::vector<Page>> table = {
        {"MQHK",
         {{{"141/140", "名称/代码"}, {"204/230", "盈亏/比例"}, {"200/201", "持仓/可卖"}, {"205", "市值"}},
          {{"141/140", "名称/代码"}, {"5539", "未还金额"}, {"5555", "未还利息"}, {"5554", "未还费用"}}}},
        {"MQHQ", {{{"141/140", "名称/代码"}, {"5551", "合约开仓数量"}, {"5538", "未还数量"}, {"5541", "合约状态"}}}},
        {"XJHK", {{{"141/140", "名称/代码"}, {"5539", "未还金额"}, {"5556", "未还利息"}, {"5554", "未还费用"}}}},
        {"XQHQ",
         {{{"141/140", "名称/代码"}, {"204/230", "盈亏/比例"}, {"200/201", "持仓/可卖"}, {"949/202", "现价/成本"}},
          {{"141/140", "名称/代码"}, {"5551", "合约开仓数量"}, {"5538", "未还数量"}, {"5541", "合约状态"}}}},
        {"RZMR", {{{"141/140", "名称/代码"}, {"546", "保证金比例"}, {"5550", "融券状态"}}}},
        {"RZMC", {{{"141/140", "名称/代码"}, {"201", "可融券数量"}, {"546", "保证金比例"}, {"10045", "融券状态"}}}},
        {"DBPMC",
         {{{"141/140", "名称/代码"}, {"200/201", "持仓/可卖"}, {"204/230", "盈亏/比例"}, {"205/949", "市值/当前价"}}}},
        {"DBPMR", {{{"141/140", "名称/代码"}, {"101", "交易所"}, {"1187", "股票折算率"}}}},
        {"GGTCC",
         {{{"141/140", "名称/代码"},
           {"204", "盈亏(人民币)"},
           {"521/201", "持仓/可卖"},
           {"5764/5895", "最新价/成本价"}}}},
        {"QHCC", {{{"140", "合约"}, {"204/205", "盈亏/持仓"}, {"521/201", "今仓/均价"}, {"5764/5895", "逐盈/保证金"}}}},
        {"QHKC", {{{"140", "合约"}, {"204", "委托时间"}, {"521/201", "委价/类别"}, {"5764/5895", "委量/未成"}}}},
        {"QHWT", {{{"140", "合约"}, {"204", "委托时间"}, {"521/201", "委价/类别"}, {"5764/5895", "委量/状态"}}}},
        {"QHCJ", {{{"140", "合约"}, {"204", "成交时间"}, {"521/201", "成价/类别"}, {"5764/5895", "成量/金额"}}}},
        {"HKMRMC", {{{"141/140", "名称/代码"}, {"5542/230", "盈亏/比例"}, {"521/201", "持仓/可卖"}, {"5506", "市值"}}}},
        {"PTMRMC",
         {{{"141/140", "名称/代码"}, {"204/230", "盈亏/比例"}, {"200/201", "持仓/可卖"}, {"949/202", "现价/成本"}}}},
    };
    return table;
}

}  // namespace

QVariantMap DefaultCCShowData() {
    QVariantMap map;
    for (const Tabs& tabs : TabTable()) map.insert(QString::fromLatin1(tabs.mode), TextList(tabs.functions));
    return map;
}

QVariantMap DefaultCCSwitchNames() {
    QVariantMap map;
    for (const Tabs& tabs : TabTable()) map.insert(QString::fromLatin1(tabs.mode), TextList(tabs.titles));
    return map;
}

// The result nests three levels: pages, columns, and a one-entry map from id text to title. A mode
// without a row gives an empty list; mode must not be null, since it is converted to a std::string
// for the search.
QVariantList Columns(const char* mode) {
    QVariantList pages;
    const auto found = ColumnTable().find(mode);
    if (found == ColumnTable().end()) return pages;
    for (const Page& page : found->second) {
        // Columns stay in a list because a QVariantMap sorts by key: the first page of "MQHK"
        // would otherwise show "200/201" before "204/230".
        QVariantList columns;
        for (const auto& [ids, title] : page)
            columns.append(QVariantMap{{QString::fromLatin1(ids), QString::fromUtf8(title)}});
        // The explicit QVariant keeps the page as one element. Appending the bare list would join
        // its columns onto pages, so "MQHK" would give eight loose columns instead of two pages of
        // four.
        pages.append(QVariant(columns));
    }
    return pages;
}

}  // namespace kivtradeconfig

namespace {

using kivtradeconfig::Kind;

// Guards creation and reset of the pointer only; the values inside the instance are not covered by
// it.
std::mutex g_instanceLock;
std::unique_ptr<KivTradeConfig_V2> g_instance;

// The entry read as the property's kind; nothing for an entry of another
// kind.
std::optional<QVariant> Read(Kind kind, const QVariant& entry) {
    using kiv::platform::ValueKind;
    const ValueKind found = kiv::platform::valueKind(entry);
    switch (kind) {
        case Kind::Bool:
            if (const auto flag = SettingBoolValue(entry)) return QVariant(*flag);
            return std::nullopt;
        case Kind::Int:
            // Widened to qlonglong so that As<std::int64_t> reads it back through toLongLong
            // without loss.
            if (const auto number = SettingIntValue(entry)) return QVariant(static_cast<qlonglong>(*number));
            return std::nullopt;
        case Kind::Text:
            // Text, lists and maps are taken only when the entry already has that kind; unlike
            // switches and numbers, nothing is converted.
            if (found == ValueKind::Text) return entry;
            return std::nullopt;
        case Kind::List:
            if (found == ValueKind::List) return QVariant(entry.toList());
            return std::nullopt;
        case Kind::Map:
            if (found == ValueKind::Map) return QVariant(entry.toMap());
            return std::nullopt;
    }
    return std::nullopt;
}

// The general template has no body, so a new property kind also needs its own specialisation here.
// Callers pass values that Read has accepted, which is why no conversion result is checked.
template <typename T>
T As(const QVariant& value);
template <>
bool As<bool>(const QVariant& value) {
    return value.toBool();
}
template <>
std::int64_t As<std::int64_t>(const QVariant& value) {
    return value.toLongLong();
}
template <>
QString As<QString>(const QVariant& value) {
    return value.toString();
}
template <>
QVariantList As<QVariantList>(const QVariant& value) {
    return value.toList();
}
template <>
QVariantMap As<QVariantMap>(const QVariant& value) {
    return value.toMap();
}

}  // namespace

const std::vector<kivtradeconfig::Entry>& KivTradeConfig_V2::Entries() {
    // Built once from the table and independent of any instance, so these defaults don't change
    // when a file is loaded or a setter is called. The loadable column is turned into text and
    // counts as true when it starts with 'Y'.
    static const std::vector<kivtradeconfig::Entry> entries = {
#define KIV_TRADE_CONFIG_ENTRY(name, Setter, kind, def, loadable) \
    {#name, Kind::kind, QVariant::fromValue(KIV_TRADE_CONFIG_TYPE_##kind(def)), #loadable[0] == 'Y'},
        KIV_TRADE_CONFIG_V2_KEYS(KIV_TRADE_CONFIG_ENTRY)
#undef KIV_TRADE_CONFIG_ENTRY
    };
    return entries;
}

KivTradeConfig_V2& KivTradeConfig_V2::sharedInstance(std::uint64_t hostType) {
    // The lock is held while the constructor reads the file. The mutex is not recursive, so
    // nothing the constructor reaches may call sharedInstance() again.
    const std::lock_guard<std::mutex> guard(g_instanceLock);
    if (!g_instance) g_instance = std::make_unique<KivTradeConfig_V2>(hostType);
    return *g_instance;
}

void KivTradeConfig_V2::ResetSharedInstanceForTesting() {
    const std::lock_guard<std::mutex> guard(g_instanceLock);
    // References handed out earlier by sharedInstance() dangle after this.
    g_instance.reset();
}

// The order matters: load() needs the path, and the defaults must come before it or they would
// overwrite the file's values.
KivTradeConfig_V2::KivTradeConfig_V2(std::uint64_t hostType) {
    initHostType(hostType);
    setDefaults();
    load();
}

// The path depends on the current firm, not on the host type. With no current firm the id is 0,
// giving "jycfg/jycfg0/KivTradeConfig_V2.plist". Calling this later changes only the path; the
// values stay until load() runs.
void KivTradeConfig_V2::initHostType(std::uint64_t hostType) {
    static_cast<void>(hostType);
    const auto firm = KivJyCoreV2::sharedInstance().GetCurrentQSInfo();
    const std::uint64_t qsid = firm ? firm->qsid() : 0;
    m_filePath =
        KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("jycfg/jycfg%1/KivTradeConfig_V2.plist").arg(qsid));
}

void KivTradeConfig_V2::setDefaults() {
#define KIV_TRADE_CONFIG_DEFAULT(name, Setter, kind, def, loadable) m_##name = KIV_TRADE_CONFIG_TYPE_##kind(def);
    KIV_TRADE_CONFIG_V2_KEYS(KIV_TRADE_CONFIG_DEFAULT)
#undef KIV_TRADE_CONFIG_DEFAULT
}

void KivTradeConfig_V2::load() {
    const auto document = kiv::platform::readPropertyListFile(m_filePath);
    // A file that can't be read, or whose root is not a map, leaves all values as they are and
    // logs nothing.
    if (!document.ok() || kiv::platform::valueKind(document.value()) != kiv::platform::ValueKind::Map) return;
    const QVariantMap file = document.value().toMap();
// A key missing from the file keeps the value the member holds, so a repeated load() does not
// bring defaults back. A list or map entry replaces the member whole: modes the file's map leaves
// out are not filled in from the default.
#define KIV_TRADE_CONFIG_LOAD(name, Setter, kind, def, loadable)                                      \
    if (#loadable[0] == 'Y' && file.contains(QStringLiteral(#name))) {                                \
        if (const auto read = Read(Kind::kind, file.value(QStringLiteral(#name))))                    \
            m_##name = As<KIV_TRADE_CONFIG_TYPE_##kind>(*read);                                       \
        else qCWarning(kivTradeConfig, "%s: the entry is not of its kind; the default stays", #name); \
    }
    KIV_TRADE_CONFIG_V2_KEYS(KIV_TRADE_CONFIG_LOAD)
#undef KIV_TRADE_CONFIG_LOAD
}

// Compares the name with each row in turn, case-sensitively, and returns a copy of the current
// value. Properties that can't be loaded from the file are found too.
QVariant KivTradeConfig_V2::value(const QString& name) const {
#define KIV_TRADE_CONFIG_VALUE(name_, Setter, kind, def, loadable) \
    if (name == QLatin1String(#name_)) return QVariant::fromValue(m_##name_);
    KIV_TRADE_CONFIG_V2_KEYS(KIV_TRADE_CONFIG_VALUE)
#undef KIV_TRADE_CONFIG_VALUE
    return {};
}
