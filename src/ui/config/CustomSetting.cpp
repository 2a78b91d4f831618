/*
 * Fills the settings object from two property-list files and writes the user's share back to one
 * of them. KeyTable() turns the macro rows into keys, kinds and get/set functions; LoadFile() and
 * UserSettings() both walk it, so the two directions cannot list different settings. On loading, a
 * stored value goes through ReadByKind(), then the AdjustMode rule or the home limits, and last
 * into the row's setter. Each load overwrites the one before it, so the home file has to come
 * before the user file. The remaining methods gather system facts, copy the host's trade marks,
 * and look up names, block domains, accounts and formulas.
 */
#include "ui/config/CustomSetting.h"

#include <vector>

#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>

#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "formula/indexinfo.h"
#include "formula/main_calc_interface.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/config/SettingValue.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/NumberText.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/XmlParseRules.h"

using custom_setting::Clamp;
using custom_setting::File;
using custom_setting::Kind;
using custom_setting::KindType;

namespace {

QVariant SettingToVariant(std::int8_t value) { return qlonglong(value); }
QVariant SettingToVariant(std::int32_t value) { return qlonglong(value); }
QVariant SettingToVariant(std::uint64_t value) { return qulonglong(value); }
QVariant SettingToVariant(float value) { return double(value); }
QVariant SettingToVariant(const QString& value) { return value; }

// T is the property's own type, chosen by the row's kind. The casts narrow without a range check:
// 300 put into an std::int8_t flag becomes 44.
template <typename T>
T SettingFromVariant(const QVariant& value) {
    if constexpr (std::is_same_v<T, QString>) {
        return value.toString();
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(value.toDouble());
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return static_cast<std::uint64_t>(value.toULongLong());
    } else {
        return static_cast<T>(value.toLongLong());
    }
}

// The stored value read by the setting's kind; invalid when it has no
// such reading.
QVariant ReadByKind(Kind kind, const QVariant& stored) {
    // An invalid QVariant is the "no reading" answer, which LoadFile() takes as "keep the present
    // value"; a readable 0 or empty text is valid and does overwrite.
    switch (kind) {
        case Kind::Flag:
        case Kind::RealFlag:
            if (const auto flag = SettingFlagValue(stored)) return qlonglong(*flag);
            return {};
        case Kind::Int32:
            if (const auto number = SettingIntValue(stored)) return qlonglong(*number);
            return {};
        case Kind::UInt64:
            if (const auto number = SettingUInt64Value(stored)) return qulonglong(*number);
            return {};
        // Narrowed to float here, before any limit is applied, so the value compared and stored
        // has the precision of the property.
        case Kind::Float:
            if (const auto number = SettingDoubleValue(stored)) return double(static_cast<float>(*number));
            return {};
        case Kind::Text:
            if (const auto text = SettingTextValue(stored)) return *text;
            return {};
    }
    return {};
}

// The home file's limits on a value already read by its kind.
QVariant ClampHomeValue(Clamp clamp, const QVariant& value) {
    // Works on values ReadByKind() has accepted. AdjustMode falls to the default branch because
    // LoadFile() handles it itself, for both files.
    switch (clamp) {
        case Clamp::PinchRate: {
            const qlonglong rate = value.toLongLong();
            // Whole numbers from 1 to 10 pass: 0 gives 1, 10 stays 10, and 11 or 25 gives 10.
            return rate <= 0 ? 1 : rate >= 11 ? 10 : rate;
        }
        case Clamp::ChipDecay: {
            const float decay = static_cast<float>(value.toDouble());
            // The limits are float constants, so a stored 0.1, already narrowed to float, equals
            // the lower limit and passes unchanged; 0.05 gives 0.1 and 12 gives 10.
            return double(decay < 0.1f ? 0.1f : decay > 10.0f ? 10.0f : decay);
        }
        // A low value is replaced by 4, not raised to the nearest accepted one: 1 gives 4, while 2
        // stays 2.
        case Clamp::AuctionRate: return value.toLongLong() <= 1 ? 4 : value.toLongLong();
        default: return value;
    }
}

// Shared by LoadConfig() and flush(), so what is saved is what the next load reads. The path is
// built afresh on each call and follows the unpack folder.
QString UserSettingsPath() { return KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("customsetting.plist")); }

// Gives nothing for a missing file, an unreadable one, or one whose root is not a dictionary; an
// empty dictionary is still a result, and LoadFile() tells the two apart.
std::optional<QVariantMap> ReadSettingsFile(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    const auto document = kiv::platform::readPropertyListFile(path);
    if (!document || document.value().typeId() != QMetaType::QVariantMap) return std::nullopt;
    return document.value().toMap();
}

}  // namespace

const std::vector<CustomSetting::KeyRow>& CustomSetting::KeyTable() {
// The default is converted to the kind's C++ type first, which selects the same SettingToVariant()
// overload as the getter, so defaultValue and get() hold the same sort of QVariant. The lambdas
// capture nothing and therefore convert to plain function pointers.
#define KIV_CS_ROW(key, property, Setter, kind, def, clamp, file)                 \
    KeyRow{key,                                                                   \
           #property,                                                             \
           Kind::kind,                                                            \
           Clamp::clamp,                                                          \
           File::file,                                                            \
           SettingToVariant(KindType<Kind::kind>(def)),                           \
           [](const CustomSetting& s) { return SettingToVariant(s.property()); }, \
           [](CustomSetting& s, const QVariant& v) { s.set##Setter(SettingFromVariant<KindType<Kind::kind>>(v)); }},
    // Built once and never changed afterwards; LoadFile() keeps row indexes into it across calls
    // and depends on that.
    static const std::vector<KeyRow> table = {KIV_CUSTOM_SETTING_KEYS(KIV_CS_ROW)};
#undef KIV_CS_ROW
    return table;
}

CustomSetting::CustomSetting() {
    val_striosversion = getSysInfo2(2);
    const std::optional<QString> repoTime =
        KivQsCfg::sharedInstance().GetValue(QStringLiteral("HQ"), QStringLiteral("HASGZHGTIME"), TextEncoding::UTF8);
    // Only the low 8 bits are kept, then read as signed: 200 becomes -56. Without the broker's
    // entry the value is 0.
    val_m_bzqhg_plustime = static_cast<std::int8_t>(static_cast<std::uint8_t>(repoTime ? TextIntValue(*repoTime) : 0));
    LoadToolBarInfo();
    val_strdevice = getSysInfo2(1);
    LoadSystemVersion(QStringLiteral("/etc/os-release"));
    LoadConfig();
}

// The order gives the user file the last word, key by key, including over the m_bzs3fxt_ydyflag
// that the home load may set at its end.
void CustomSetting::LoadConfig() {
    LoadConfig2(KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("user/customsetting.plist")));
    LoadConfig3(UserSettingsPath());
}

void CustomSetting::LoadConfig2(const QString& path) { LoadFile(path, true); }

void CustomSetting::LoadConfig3(const QString& path) { LoadFile(path, false); }

// Both public loaders end here; homeFile decides which rows may be filled and whether the home
// limits and the closing btirbflag rule apply. Without a usable dictionary it returns before
// changing anything, so that closing rule is skipped too.
void CustomSetting::LoadFile(const QString& path, bool homeFile) {
    const std::optional<QVariantMap> settings = ReadSettingsFile(path);
    if (!settings) return;
    // The rows of each key, made once for every file read: the file's
    // entries are matched to the rows in one pass, a hash lookup each,
    // and the rows then read in table order.
    static const QHash<QString, std::vector<std::size_t>> kRowsOfKey = [] {
        QHash<QString, std::vector<std::size_t>> rows;
        // A key may belong to several rows, hence a list of indexes; one stored entry then feeds
        // each of them.
        for (std::size_t i = 0; i < KeyTable().size(); ++i) rows[QString::fromUtf8(KeyTable()[i].key)].push_back(i);
        return rows;
    }();
    // Holds pointers into the settings map, one slot per row, null where the file has no such key.
    // They stay valid because the map is const and lives until the end of the function.
    std::vector<const QVariant*> storedOfRow(KeyTable().size(), nullptr);
    for (auto it = settings->constBegin(); it != settings->constEnd(); ++it) {
        const auto rows = kRowsOfKey.constFind(it.key());
        // Keys unknown to the table are ignored, so a file with extra entries still loads.
        if (rows == kRowsOfKey.constEnd()) continue;
        for (const std::size_t i : *rows) storedOfRow[i] = &it.value();
    }
    for (std::size_t i = 0; i < KeyTable().size(); ++i) {
        const KeyRow& row = KeyTable()[i];
        // The home file fills User and Home rows, the user file User and UserFileOnly rows. A
        // product switch written into the user file therefore has no effect.
        if (homeFile ? row.file == File::UserFileOnly : row.file == File::Home) continue;
        if (!storedOfRow[i] || !storedOfRow[i]->isValid()) continue;
        QVariant value = ReadByKind(row.kind, *storedOfRow[i]);
        if (!value.isValid()) continue;
        // One entry sets two members: the number as stored goes to val_nfqflag, and the row's own
        // property gets it only when it is 0, 1 or 2. A stored 7 leaves 7 in the first and 0 in
        // the second. This holds for both files, so it stands ahead of the home limits.
        if (row.clamp == Clamp::AdjustMode) {
            const qlonglong mode = value.toLongLong();
            val_nfqflag = static_cast<std::int32_t>(mode);
            value = mode >= 0 && mode <= 2 ? mode : 0;
        } else if (homeFile) {
            value = ClampHomeValue(row.clamp, value);
        }
        row.set(*this, value);
    }
    // Runs after the loop because it needs the final btirbflag. It tests the member, not the
    // file's entry: when the key is absent, the value from before this load decides.
    if (homeFile && val_btirbflag == 0) val_m_bzs3fxt_ydyflag = 1;
}

QVariantMap CustomSetting::UserSettings() const {
    QVariantMap settings;
    for (const KeyRow& row : KeyTable()) {
        // Home rows are left out, so product switches never reach the user file and cannot outlive
        // a changed home file there.
        if (row.file == File::Home) continue;
        const QVariant value = row.get(*this);
        QVariant stored;
        // The kind fixes the number type in the file: a RealFlag is held as a small integer but
        // written as a real, so 1 goes out as 1.0, while Flag and Int32 go out as integers.
        switch (row.kind) {
            case Kind::UInt64: stored = SettingLow32(value.toULongLong()); break;
            case Kind::RealFlag: stored = value.toDouble(); break;
            case Kind::Text: stored = value.toString(); break;
            case Kind::Float: stored = value.toDouble(); break;
            default: stored = value.toLongLong(); break;
        }
        settings.insert(QString::fromUtf8(row.key), stored);
    }
    return settings;
}

void CustomSetting::flush() const {
    const QString path = UserSettingsPath();
    // The folder is made first, since the file cannot be created in a folder that does not exist.
    kiv::platform::makeFolder(QFileInfo(path).absolutePath());
    static_cast<void>(kiv::platform::writePropertyListFileKeepingCopy(path, UserSettings()));
}

void CustomSetting::OnAnalyLsjy(KIVCoreSDKDelegateios* host) {
    // A null host counts as having no marks. On every failure path the old marks are dropped, so
    // callers never see marks from an earlier call as if they were current.
    const QVariant marks = host ? host->CenterobjectForKey(QStringLiteral("kivHqggJyBsData")) : QVariant();
    if (!marks.isValid()) {
        val_m_lsjydict.reset();
        return;
    }
    // A copy through JSON text, as deep as the marks go.
    const QJsonDocument json = QJsonDocument::fromVariant(marks);
    const QVariant copy = QJsonDocument::fromJson(json.toJson(QJsonDocument::Compact)).toVariant();
    // A value JSON cannot take as a root gives a null document, and a list gives an array; neither
    // yields a map, so both end as no marks.
    if (json.isNull() || copy.typeId() != QMetaType::QVariantMap) {
        val_m_lsjydict.reset();
        return;
    }
    val_m_lsjydict = copy.toMap();
}

QString CustomSetting::getSysInfo2(unsigned n) { return KivUtil::getSysInfo2(static_cast<int>(n)); }

QString CustomSetting::GetPhoneInfo(const QString& machine) {
    static const QMap<QString, QString> kNames = [] {
        QMap<QString, QString> names;
        // Several identifiers can share one name. Lookup is by the whole identifier, case
        // included, so a new model needs its own entry.
        const auto add = [&names](std::initializer_list<const char*> ids, const char* name) {
            for (const char* id : ids) names.insert(QString::fromLatin1(id), QString::fromLatin1(name));
        };
        add({"iPhone1,1"}, "iPhone 1G");
        add({"iPhone1,2"}, "iPhone 3G");
        add({"iPhone2,1"}, "iPhone 3GS");
        add({"iPhone3,1", "iPhone3,2"}, "iPhone 4");
        add({"iPhone4,1"}, "iPhone 4S");
        add({"iPhone5,1", "iPhone5,2"}, "iPhone 5");
        add({"iPhone5,3", "iPhone5,4"}, "iPhone 5C");
        add({"iPhone6,1", "iPhone6,2"}, "iPhone 5S");
        add({"iPhone7,1"}, "iPhone 6 Plus");
        add({"iPhone7,2"}, "iPhone 6");
        add({"iPhone8,1"}, "iPhone 6s");
        add({"iPhone8,2"}, "iPhone 6s Plus");
        add({"iPhone8,4"}, "iPhone SE");
        add({"iPhone9,1"}, "iPhone 7");
        add({"iPhone9,2"}, "iPhone 7 Plus");
        add({"iPhone10,1"}, "iPhone 8");
        add({"iPhone10,2"}, "iPhone 8 Plus");
        add({"iPhone11,1"}, "iPhone X");
        add({"iPod1,1"}, "iPod Touch 1G");
        add({"iPod2,1"}, "iPod Touch 2G");
        add({"iPod3,1"}, "iPod Touch 3G");
        add({"iPod4,1"}, "iPod Touch 4G");
        add({"iPod5,1"}, "iPod Touch 5G");
        add({"iPad1,1"}, "iPad 1G");
        add({"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}, "iPad 2");
        add({"iPad2,5", "iPad2,6", "iPad2,7"}, "iPad Mini 1G");
        add({"iPad3,1", "iPad3,2", "iPad3,3"}, "iPad 3");
        add({"iPad3,4", "iPad3,5", "iPad3,6"}, "iPad 4");
        add({"iPad4,1", "iPad4,2", "iPad4,3"}, "iPad Air");
        add({"iPad4,4", "iPad4,5", "iPad4,6"}, "iPad Mini 2G");
        add({"i386", "x86_64"}, "iPhone Simulator");
        return names;
    }();
    // The identifier is also the fallback, so an unlisted model shows as its raw text.
    return kNames.value(machine, machine);
}

std::int32_t CustomSetting::GetCfgDomain(const QString& code, std::int32_t setcode) {
    // Reads the number that follows the first n characters of the code.
    const auto after = [&code](qsizetype n) { return TextIntValue(QStringView(code).mid(n)); };
    // Prefixes are tested before the market, so they win whatever setcode is: "880301" gives
    // 20301, "US401" gives 30401 and "HK281" gives 20281.
    if (code.startsWith(QLatin1String("880"))) return after(3) + 20000;
    if (code.startsWith(QLatin1String("US"))) return after(2) + 30000;
    if (code.startsWith(QLatin1String("HK"))) return after(2) + 20000;
    // Without a prefix the market picks the base and the first three characters are dropped:
    // "600300" in market 1 gives 31300, "399101" in market 0 gives 30101. The size test sends
    // shorter codes, like other markets, to the final 0.
    if (setcode == 1 && code.size() >= 3) return after(3) + 31000;
    if (setcode == 0 && code.size() >= 3) return after(3) + 30000;
    return 0;
}

std::optional<QString> CustomSetting::GetMainJyZh(KIVCoreSDKDelegateios* host) {
    if (!host) return std::nullopt;
    const std::optional<QVariantMap> answer =
        host->GetParms(QVariantMap{{QStringLiteral("MSGTYPE"), QStringLiteral("GetMainJyZh")}});
    if (!answer) return std::nullopt;
    const QVariant account = answer->value(QStringLiteral("PARAM0"));
    // Only a missing "PARAM0" means no account; an empty text is returned as a present, empty
    // value.
    if (!account.isValid()) return std::nullopt;
    return account.toString();
}

std::int32_t CustomSetting::GetZbIndex(KIVCoreSDKDelegateios* host, const QString& zbname) {
    if (!host || zbname.isEmpty()) return -1;
    CMainCalcInterface* engine = host->GetTCalc();
    if (!engine) return -1;
    // The engine is asked with GBK bytes. The array must stay a named variable, as constData()
    // points into it during the search.
    const QByteArray name = UTF8ToGBK(zbname);
    if (name.isEmpty()) return -1;
    const tag_INDEXINFO* formula = engine->FindFormula(0, name.constData());
    return formula ? formula->nIndexNo : -1;
}

void CustomSetting::LoadSystemVersion(const QString& osReleasePath) {
    // Cleared first, so a second call with a missing file, or one lacking a field, does not keep
    // the earlier texts.
    val_strpdversion = QStringLiteral("");
    val_striphone = QStringLiteral("");
    if (const std::optional<QByteArray> text = kiv::platform::xmlrules::readWholeFile(osReleasePath)) {
        for (const QByteArray& line : text->split('\n')) {
            const qsizetype equals = line.indexOf('=');
            // Skips blank lines, lines without "=" and lines with nothing before it.
            if (equals <= 0) continue;
            const QByteArray name = line.left(equals).trimmed();
            QString value = QString::fromUtf8(line.mid(equals + 1).trimmed());
            // Quotes are removed only as a matching pair, so "22.04" in double or single quotes
            // becomes 22.04. The size test keeps a value that is a single quote mark from being
            // taken as its own pair.
            if (value.size() >= 2 && (value.startsWith(u'"') || value.startsWith(u'\'')) &&
                value.back() == value.front()) {
                value = value.mid(1, value.size() - 2);
            }
            if (name == "VERSION_ID") val_strpdversion = value;
            if (name == "NAME") val_striphone = value;
        }
    }
    // Derived from the text just read, so it has to follow the loop: a VERSION_ID of 22.04 gives
    // about 22.04 as a float.
    val_fiosversion = static_cast<float>(TextDoubleValue(val_strpdversion));
}
