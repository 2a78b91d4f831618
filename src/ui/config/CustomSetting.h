// CustomSetting: the settings object of the user interface. It gathers
//
//  - the user settings: values the user changes while working, read from
//    the home settings file "user/customsetting.plist" and then from the
//    user settings file "customsetting.plist" of the unpack folder
//    (GetUnZipPath), and saved to the latter by flush();
//  - the product switches: values only the home settings file holds, fixed
//    by the product build and never saved;
//  - runtime values: system facts, the busy flag of the chart views, the
//    trade marks and what screens park here;
//  - the groups of the time-share toolbar ("config/zstoolbar.xml").
//
// Every stored setting is a row of CustomSettingKeys.h, from which the
// accessors, defaults, loaders and the writer are generated; KeyTable()
// walks the same rows. A setting's value comes from its default, then the
// home file, then the user file: a key of the user file always wins. A
// missing or unreadable file, or a key without a value, changes nothing.
//
// Values read as SettingValue.h says (a number may be stored as an integer,
// a real, a boolean or a text). The home file limits "pinchrate" to 1..10,
// "fchip_sjxs" to 0.1..10 and "njhjjrate" (1 or less reads 4), and a home
// file with "btirbflag" 0 (or without it) sets m_bzs3fxt_ydyflag. "nfqflag"
// feeds both nfqflag (as stored) and m_nfqflag (0 unless 0, 1 or 2).
//
// Thread-safety: main thread, except m_lock/m_lockflag, the chart views'
// shared busy flag; the object may be made on another thread and handed
// to the main thread once made.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "ui/config/CustomSettingKeys.h"

class KIVCoreSDKDelegateios;

namespace custom_setting {

enum class Kind { Flag, RealFlag, Int32, UInt64, Float, Text };
enum class Clamp { None, PinchRate, ChipDecay, AuctionRate, AdjustMode };
enum class File { User, UserFileOnly, Home };

// The C++ type of a kind, in the order of Kind.
template <Kind kind>
using KindType =
    std::tuple_element_t<static_cast<std::size_t>(kind),
                         std::tuple<std::int8_t, std::int8_t, std::int32_t, std::uint64_t, float, QString>>;

}  // namespace custom_setting

class CustomSetting {
public:
    using LsjyDict = std::optional<QVariantMap>;

    // One stored setting: its key, kind, limit and file, its default, and
    // its property read and written as a QVariant (an integer for the
    // whole-number kinds, a double for Float, a text for Text).
    struct KeyRow {
        const char* key;
        const char* property;
        custom_setting::Kind kind;
        custom_setting::Clamp clamp;
        custom_setting::File file;
        QVariant defaultValue;
        QVariant (*get)(const CustomSetting&);
        void (*set)(CustomSetting&, const QVariant&);
    };
    static const std::vector<KeyRow>& KeyTable();

    // Sets the defaults and loads everything from the current folders:
    // system facts, the broker's "HASGZHGTIME", the toolbar groups, the
    // home file, then the user file.
    CustomSetting();
    CustomSetting(const CustomSetting&) = delete;
    CustomSetting& operator=(const CustomSetting&) = delete;

    // The home settings file, then the user settings file.
    void LoadConfig();
    // A home settings file: product switches and user settings (but
    // "bzs3fxt_ydyflag"), with the home file's limits.
    void LoadConfig2(const QString& path);
    // A user settings file: the 39 user settings.
    void LoadConfig3(const QString& path);
    // Writes the 39 user settings to the user settings file, atomically;
    // the file afterwards holds exactly them. A failed write is not
    // reported and leaves the old file.
    void flush() const;
    // The user settings as flush writes them.
    QVariantMap UserSettings() const;

    // Time-share toolbar groups: the group's list of {"code", "setCode",
    // "name", "zqName"} texts, by the group's "ID".
    void LoadToolBarInfo();
    std::optional<QVariantList> GetToolBarInfoDict(const QString& groupID) const;
    const QMap<QString, QVariantList>& m_toolbar_dict() const { return m_toolbarDict; }

    // The trade marks of the host's protocol centre ("kivHqggJyBsData"),
    // deep-copied; none when the host has none or the copy fails.
    void OnAnalyLsjy(KIVCoreSDKDelegateios* host);

    // The kernel's text n (1 its name, 2 its release).
    static QString getSysInfo2(unsigned n);
    // The marketing name of a device model identifier; any other text as
    // it is.
    static QString GetPhoneInfo(const QString& machine);
    // The block-member domain of a block code in a market; 0 when none.
    static std::int32_t GetCfgDomain(const QString& code, std::int32_t setcode);
    // The main trading account the host reports ("PARAM0" of its answer to
    // {"MSGTYPE": "GetMainJyZh"}); none when it answers nothing.
    static std::optional<QString> GetMainJyZh(KIVCoreSDKDelegateios* host);
    // The index of the formula of that name among all formulas of the
    // host's engine; -1 without an engine, for an empty name or when none.
    static std::int32_t GetZbIndex(KIVCoreSDKDelegateios* host, const QString& zbname);

    // The operating system's version text, name and version number from
    // an os-release file (VERSION_ID, NAME); empty and 0 when it is
    // missing.
    void LoadSystemVersion(const QString& osReleasePath);

    // The busy flag of the chart views' click handling, guarded by m_lock.
    std::mutex& m_lock() { return m_busyLock; }

#define KIV_CS_ACCESSORS(key, property, Setter, kind, def, clamp, file)                              \
    custom_setting::KindType<custom_setting::Kind::kind> property() const { return val_##property; } \
    void set##Setter(custom_setting::KindType<custom_setting::Kind::kind> value) { val_##property = std::move(value); }
    KIV_CUSTOM_SETTING_KEYS(KIV_CS_ACCESSORS)
#undef KIV_CS_ACCESSORS

#define KIV_CS_RUNTIME_ACCESSORS(type, property, Setter, initial) \
    type property() const { return val_##property; }              \
    void set##Setter(type value) { val_##property = std::move(value); }
    KIV_CUSTOM_SETTING_RUNTIME_VALUES(KIV_CS_RUNTIME_ACCESSORS)
#undef KIV_CS_RUNTIME_ACCESSORS

private:
    void LoadFile(const QString& path, bool homeFile);

#define KIV_CS_FIELD(key, property, Setter, kind, def, clamp, file) \
    custom_setting::KindType<custom_setting::Kind::kind> val_##property = def;
    KIV_CUSTOM_SETTING_KEYS(KIV_CS_FIELD)
#undef KIV_CS_FIELD

#define KIV_CS_RUNTIME_FIELD(type, property, Setter, initial) type val_##property = initial;
    KIV_CUSTOM_SETTING_RUNTIME_VALUES(KIV_CS_RUNTIME_FIELD)
#undef KIV_CS_RUNTIME_FIELD

    std::mutex m_busyLock;
    QMap<QString, QVariantList> m_toolbarDict;
};
