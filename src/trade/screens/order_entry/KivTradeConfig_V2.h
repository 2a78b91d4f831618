// KivTradeConfig_V2: the order-entry configuration of the current firm, one
// per process. Every value has a default in code; the firm's property list
// "jycfg/jycfg<firm id>/KivTradeConfig_V2.plist" under the home folder
// overrides it key by key, read once when the instance is made. The
// properties, their kinds and defaults are the table of
// KivTradeConfig_V2Keys.h.
//
// An entry of the wrong kind keeps the default and logs one line naming the
// key. Numbers and switches stored as text read as the settings files read
// them (the text "12" reads 12).
//
// Thread-safety: the shared instance is made under a once-only guard; its
// values are read and set on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "trade/screens/order_entry/KivTradeConfig_V2Keys.h"

class KivTC50ClientInfo;

namespace kivtradeconfig {

enum class Kind { Bool, Int, Text, List, Map };

// One row of the table.
struct Entry {
    const char* name;
    Kind kind;
    QVariant defaultValue;
    bool loadable;
};

QVariantList TextList(const std::vector<const char*>& texts);
QVariantMap DefaultXTZDSXHK();
QVariantMap DefaultCCShowData();
QVariantMap DefaultCCSwitchNames();
// The default column set of a mode key.
QVariantList Columns(const char* mode);

}  // namespace kivtradeconfig

class KivTradeConfig_V2 {
public:
    // The one instance, made on the first call; later calls return it
    // whatever their host type.
    static KivTradeConfig_V2& sharedInstance(std::uint64_t hostType);
    // Tests: drops the instance; the next sharedInstance() reads anew.
    static void ResetSharedInstanceForTesting();

    // The defaults, then the file of the current firm.
    explicit KivTradeConfig_V2(std::uint64_t hostType);

    // The table, in its order.
    static const std::vector<kivtradeconfig::Entry>& Entries();
    // The value of a property by name; invalid for an unknown name.
    QVariant value(const QString& name) const;

    void initHostType(std::uint64_t hostType);
    // Reads the file at filePath over the values held.
    void load();

    const QString& filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    const std::shared_ptr<KivTC50ClientInfo>& clientinfo() const { return m_clientinfo; }
    void setClientinfo(const std::shared_ptr<KivTC50ClientInfo>& client) { m_clientinfo = client; }

#define KIV_TRADE_CONFIG_TYPE_Bool bool
#define KIV_TRADE_CONFIG_TYPE_Int std::int64_t
#define KIV_TRADE_CONFIG_TYPE_Text QString
#define KIV_TRADE_CONFIG_TYPE_List QVariantList
#define KIV_TRADE_CONFIG_TYPE_Map QVariantMap
#define KIV_TRADE_CONFIG_ACCESSORS(name, Setter, kind, def, loadable)     \
    const KIV_TRADE_CONFIG_TYPE_##kind& name() const { return m_##name; } \
    void set##Setter(const KIV_TRADE_CONFIG_TYPE_##kind& value) { m_##name = value; }
    KIV_TRADE_CONFIG_V2_KEYS(KIV_TRADE_CONFIG_ACCESSORS)
#undef KIV_TRADE_CONFIG_ACCESSORS

private:
    void setDefaults();

#define KIV_TRADE_CONFIG_MEMBER(name, Setter, kind, def, loadable) KIV_TRADE_CONFIG_TYPE_##kind m_##name{};
    KIV_TRADE_CONFIG_V2_KEYS(KIV_TRADE_CONFIG_MEMBER)
#undef KIV_TRADE_CONFIG_MEMBER

    QString m_filePath;
    std::shared_ptr<KivTC50ClientInfo> m_clientinfo;
};
