// ControllerCustomSetting: the application-wide switches, counters and
// small tables of the screens and controllers (the Level-2 switch, the
// red/green reversal, refresh and trading lock times, the watch-list
// switches, the user-defined chart periods, the Level-2 alert types).
//
// Every setting has a built-in default (ControllerCustomSettingKeys.h). At
// creation the product file "controllercustomsetting.plist" of the home
// folder overrides them, then the user-data file
// "controllercustomsetting_userdata.plist" of the data folder
// ($XDG_DATA_HOME/kiv, made with mode 0700). flush() writes both files
// whole, atomically, and exports the chart periods to "syscfg/zdyzq.ini".
//
// Files:
//   product file    a dictionary of the Home keys of the table
//   user-data file  a dictionary of the 19 User keys; "pulAccountPwdDic"
//                   holds only the account names (a list): the passwords
//                   live in the secret store, one item per account
//                   (AccountPasswordKey). A file of the older form, whose
//                   dictionary maps names to passwords, is read and moved
//                   to the secret store at the next flush.
//   zdyzq.ini       one section "ZDYZQ<i>" per period: "V" the value,
//                   "A" "LAB_FXT_DAYN" (days) or "LAB_FXT_MINN", "N" the
//                   value and 日 or 分, in GBK
//
// No secret or identifier is built in: "kWXSecretKey", "kIFlyAppID" and
// "feedbackPhone" come from the product file and are empty without it.
//
// A missing or malformed file leaves the defaults; a failed write is not
// reported and changes nothing in memory.
//
// Thread-safety: sharedInstance() is made once, safely from any thread;
// everything else runs on the main thread.
#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "ui/config/ControllerCustomSettingKeys.h"

namespace controller_setting {

enum class Type { Flag, Int32, Int64, UInt64, Float, Text, List, Dict };
enum class Read { Home, User, Both, None };
enum class As { Bool, Above0, Low8, Integer, Real, Object };
enum class Write { Home, User, None };
enum class Form { Bool, Int01, Integer, Low32, Real, NonEmpty, IfSet };

// The C++ type of a setting's type, in the order of Type.
template <Type type>
using TypeOf =
    std::tuple_element_t<static_cast<std::size_t>(type), std::tuple<bool, std::int32_t, std::int64_t, std::uint64_t,
                                                                    float, QString, QVariantList, QVariantMap>>;

}  // namespace controller_setting

class ControllerCustomSetting {
public:
    // One setting of the table, its property read and written as a
    // QVariant.
    struct KeyRow {
        const char* key;
        controller_setting::Type type;
        controller_setting::Read read;
        controller_setting::As as;
        controller_setting::Write write;
        controller_setting::Form form;
        QVariant (*get)(const ControllerCustomSetting&);
        void (*set)(ControllerCustomSetting&, const QVariant&);
    };
    static const std::vector<KeyRow>& KeyTable();

    // The four built-in periods "周期1" to "周期4" ({"Name", "Value" "0",
    // "Type" 0}), the 36 Level-2 alert types ({"Name", "Value", "Hidden"
    // 0}) and the K-line counts {"Total" 60, "SelectNum" 30,
    // "ReservedNum" 20}.
    static QVariantList DefaultPeriods();
    static QVariantList DefaultAlertTypes();
    static QVariantMap DefaultLineNums();

    // The one instance, made on the first call with the layout model's
    // initial skin as its scheme.
    static ControllerCustomSetting& sharedInstance();
    // Defaults (schemeType = initialSkin), then the product file, then the
    // user-data file.
    explicit ControllerCustomSetting(std::uint64_t initialSkin);
    ControllerCustomSetting(const ControllerCustomSetting&) = delete;
    ControllerCustomSetting& operator=(const ControllerCustomSetting&) = delete;

    // The object under the key in the product file, read afresh; invalid
    // (nil) when the file or the key is missing.
    static QVariant getObjectForKey(const QString& key);

    // Writes the product file, then the user-data file, then the periods.
    void flush();
    // Writes the periods into "syscfg/zdyzq.ini" (sections beyond the list
    // stay as they were).
    void flushToINI() const;

    // The paths of the three files.
    static QString HomeFilePath();
    static QString UserDataFilePath();
    static QString PeriodFilePath();
    // The secret-store key of an account's password.
    static QString AccountPasswordKey(const QString& account);

#define KIV_CCS_ACCESSORS(property, Setter, kind, def, read, as, write, form)                            \
    controller_setting::TypeOf<controller_setting::Type::kind> property() const { return m_##property; } \
    void set##Setter(controller_setting::TypeOf<controller_setting::Type::kind> value) {                 \
        m_##property = std::move(value);                                                                 \
    }
    KIV_CONTROLLER_SETTING_KEYS(KIV_CCS_ACCESSORS)
#undef KIV_CCS_ACCESSORS

private:
    void LoadFile(const QString& path, bool homeFile);
    QVariantMap FileSettings(bool homeFile) const;
    // Reads the passwords of the listed accounts from the secret store.
    void LoadAccountPasswords(const QVariant& stored);
    void StoreAccountPasswords();

    std::uint64_t initialSkin;
#define KIV_CCS_FIELD(property, Setter, kind, def, read, as, write, form) \
    controller_setting::TypeOf<controller_setting::Type::kind> m_##property = def;
    KIV_CONTROLLER_SETTING_KEYS(KIV_CCS_FIELD)
#undef KIV_CCS_FIELD
    // The accounts whose passwords the secret store holds, so a removed
    // account's item goes at the next flush.
    QSet<QString> m_storedAccounts;
};
