#include "ui/config/ControllerCustomSetting.h"

#include <QFileInfo>

#include "SessionManager/bridge/text/KivQsCfg.h"
#include "ui/platform/KivKeychain.h"
#include "ui/common/KivUtil.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/SettingValue.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

using controller_setting::As;
using controller_setting::Form;
using controller_setting::Read;
using controller_setting::Type;
using controller_setting::TypeOf;
using controller_setting::Write;

namespace {

const QString kPeriodName = QStringLiteral("Name");
const QString kPeriodValue = QStringLiteral("Value");
const QString kPeriodType = QStringLiteral("Type");

template <typename T>
QVariant ToVariant(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return qulonglong(value);
    } else if constexpr (std::is_integral_v<T>) {
        return qlonglong(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return double(value);
    } else {
        return QVariant::fromValue(value);
    }
}

template <typename T>
T FromVariant(const QVariant& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value.toBool();
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return value.toULongLong();
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(value.toLongLong());
    } else if constexpr (std::is_same_v<T, float>) {
        return static_cast<float>(value.toDouble());
    } else {
        return value.value<T>();
    }
}

// A stored value read the row's way; invalid when it has no such reading
// (or a list or dictionary key holds something else).
QVariant ReadStored(Type type, As as, const QVariant& stored) {
    switch (as) {
        case As::Bool:
            if (const auto truth = SettingBoolValue(stored)) return *truth;
            return {};
        case As::Above0:
            if (const auto number = SettingIntValue(stored)) return *number > 0;
            return {};
        case As::Low8:
            if (const auto flag = SettingFlagValue(stored)) return *flag != 0;
            return {};
        case As::Integer:
            if (type == Type::UInt64) {
                if (const auto number = SettingUInt64Value(stored)) return qulonglong(*number);
                return {};
            }
            if (const auto number = SettingIntValue(stored)) return qlonglong(*number);
            return {};
        case As::Real:
            if (const auto number = SettingDoubleValue(stored)) return *number;
            return {};
        case As::Object:
            if (type == Type::Text) {
                // A stored empty text is set, unlike a missing one.
                if (const auto text = SettingTextValue(stored)) return text->isNull() ? QStringLiteral("") : *text;
                return {};
            }
            if (type == Type::List && stored.typeId() == QMetaType::QVariantList) return stored;
            if (type == Type::Dict && stored.typeId() == QMetaType::QVariantMap) return stored;
            return {};
    }
    return {};
}

// The value in the row's written form; invalid when it is left out.
QVariant WrittenForm(Form form, const QVariant& value) {
    switch (form) {
        case Form::Bool: return value.toBool();
        case Form::Int01: return qlonglong(value.toBool() ? 1 : 0);
        case Form::Integer:
            if (value.typeId() == QMetaType::ULongLong) return value.toULongLong();
            return value.toLongLong();
        case Form::Low32: return SettingLow32(value.toULongLong());
        case Form::Real: return value.toDouble();
        case Form::NonEmpty:
            if (value.typeId() == QMetaType::QString) return value.toString().isEmpty() ? QVariant() : value;
            if (value.typeId() == QMetaType::QVariantList) return value.toList().isEmpty() ? QVariant() : value;
            return value.toMap().isEmpty() ? QVariant() : value;
        case Form::IfSet: return value.toString().isNull() ? QVariant() : value;
    }
    return {};
}

bool ReadsFrom(Read read, bool homeFile) { return read == Read::Both || read == (homeFile ? Read::Home : Read::User); }

std::optional<QVariantMap> ReadDictionary(const QString& path) {
    if (!QFileInfo::exists(path)) return std::nullopt;
    const auto document = kiv::platform::readPropertyListFile(path);
    if (!document || document.value().typeId() != QMetaType::QVariantMap) return std::nullopt;
    return document.value().toMap();
}

// The user's own file keeps its last good copy beside it.
void WriteDictionary(const QString& path, const QVariantMap& settings, mode_t folderMode, mode_t fileMode,
                     bool usersOwn) {
    const auto bytes = kiv::platform::serializePropertyList(settings);
    if (!bytes) return;
    kiv::platform::makeFolder(QFileInfo(path).absolutePath(), folderMode);
    if (usersOwn) static_cast<void>(kiv::platform::writeFileKeepingCopy(path, bytes.value(), fileMode));
    else static_cast<void>(kiv::platform::writeFileAtomically(path, bytes.value(), fileMode));
}

QVariantMap Period(int number) {
    return {{kPeriodName, QStringLiteral("周期%1").arg(number)}, {kPeriodValue, QStringLiteral("0")}, {kPeriodType, 0}};
}

}  // namespace

const std::vector<ControllerCustomSetting::KeyRow>& ControllerCustomSetting::KeyTable() {
#define KIV_CCS_ROW(property, Setter, kind, def, read, as, write, form)              \
    KeyRow{#property,                                                                \
           Type::kind,                                                               \
           Read::read,                                                               \
           As::as,                                                                   \
           Write::write,                                                             \
           Form::form,                                                               \
           [](const ControllerCustomSetting& s) { return ToVariant(s.property()); }, \
           [](ControllerCustomSetting& s, const QVariant& v) { s.set##Setter(FromVariant<TypeOf<Type::kind>>(v)); }},
    static const std::vector<KeyRow> table = {KIV_CONTROLLER_SETTING_KEYS(KIV_CCS_ROW)};
#undef KIV_CCS_ROW
    return table;
}

QVariantList ControllerCustomSetting::DefaultPeriods() { return {Period(1), Period(2), Period(3), Period(4)}; }

QVariantList ControllerCustomSetting::DefaultAlertTypes() {
    static const char* const kNames[] = {
        "拖拉机买(L2)", "拖拉机卖(L2)", "挂大买量(L2)",   "撤大买量(L2)",   "挂大卖量(L2)",   "撤大卖量(L2)",
        "主力买入",     "主力卖出",     "加速拉升",       "加速下跌",       "低位反弹",       "高位回落",
        "撑杆跳高",     "平台跳水",     "单笔冲涨",       "单笔冲跌",       "区间放量(涨)",   "区间放量(跌)",
        "区间放量(平)", "大单托盘",     "大单压盘",       "大单锁盘",       "竞价试买",       "竞价试卖",
        "接近涨停",     "封涨停板",     "封涨大减",       "打开涨停",       "接近跌停",       "封跌停板",
        "封跌大减",     "打开跌停",     "特大多开(期货)", "特大多平(期货)", "特大空开(期货)", "特大空平(期货)",
    };
    QVariantList types;
    int value = 0;
    for (const char* name : kNames) {
        types.append(QVariantMap{
            {kPeriodName, QString::fromUtf8(name)}, {kPeriodValue, value++}, {QStringLiteral("Hidden"), 0}});
    }
    return types;
}

QVariantMap ControllerCustomSetting::DefaultLineNums() {
    return {{QStringLiteral("Total"), 60}, {QStringLiteral("SelectNum"), 30}, {QStringLiteral("ReservedNum"), 20}};
}

ControllerCustomSetting& ControllerCustomSetting::sharedInstance() {
    static ControllerCustomSetting instance(FrameConfigInfo::sharedInstance().ninitskin());
    return instance;
}

ControllerCustomSetting::ControllerCustomSetting(std::uint64_t initialSkin) : initialSkin(initialSkin) {
    LoadFile(HomeFilePath(), true);
    LoadFile(UserDataFilePath(), false);
}

QString ControllerCustomSetting::HomeFilePath() {
    return KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("controllercustomsetting.plist"));
}

QString ControllerCustomSetting::UserDataFilePath() {
    return KivUtil::JoinPath(kiv::platform::paths::dataFolder(),
                             QStringLiteral("controllercustomsetting_userdata.plist"));
}

QString ControllerCustomSetting::PeriodFilePath() {
    return QStringLiteral("%1/%2").arg(KivUtil::GetHomePath(), QStringLiteral("syscfg/zdyzq.ini"));
}

QString ControllerCustomSetting::AccountPasswordKey(const QString& account) {
    return QStringLiteral("pulAccountPwd:") + account;
}

QVariant ControllerCustomSetting::getObjectForKey(const QString& key) {
    const std::optional<QVariantMap> settings = ReadDictionary(HomeFilePath());
    if (!settings) return {};
    return settings->value(key);
}

void ControllerCustomSetting::LoadFile(const QString& path, bool homeFile) {
    const std::optional<QVariantMap> settings = ReadDictionary(path);
    if (!settings) return;
    for (const KeyRow& row : KeyTable()) {
        if (!ReadsFrom(row.read, homeFile)) continue;
        const QVariant stored = settings->value(QString::fromLatin1(row.key));
        if (!stored.isValid()) continue;
        if (QLatin1String(row.key) == QLatin1String("pulAccountPwdDic")) {
            LoadAccountPasswords(stored);
            continue;
        }
        const QVariant value = ReadStored(row.type, row.as, stored);
        if (value.isValid()) row.set(*this, value);
    }
    if (homeFile && !settings->contains(QStringLiteral("bZXGBig"))) {
        const std::optional<QString> big = KivQsCfg::sharedInstance().GetValue(
            QStringLiteral("Frame"), QStringLiteral("SHOWZXGBIG"), TextEncoding::UTF8);
        if (big) m_bZXGBig = SettingBoolValue(*big).value_or(false);
    }
}

void ControllerCustomSetting::LoadAccountPasswords(const QVariant& stored) {
    QVariantMap passwords;
    if (stored.typeId() == QMetaType::QVariantMap) {
        // The older form, passwords in the file: kept in memory, moved to
        // the secret store by the next flush.
        passwords = stored.toMap();
    } else if (stored.typeId() == QMetaType::QVariantList) {
        for (const QVariant& name : stored.toList()) {
            const QString account = name.toString();
            if (account.isEmpty()) continue;
            const QVariant password = KivKeychain::valueForKey(AccountPasswordKey(account));
            passwords.insert(account, password.isValid() ? password : QVariant(QString()));
            m_storedAccounts.insert(account);
        }
    } else {
        return;
    }
    m_pulAccountPwdDic = passwords;
}

void ControllerCustomSetting::StoreAccountPasswords() {
    QSet<QString> kept;
    for (auto it = m_pulAccountPwdDic.cbegin(); it != m_pulAccountPwdDic.cend(); ++it) {
        if (KivKeychain::setValue(it.value(), AccountPasswordKey(it.key()))) kept.insert(it.key());
    }
    for (const QString& account : m_storedAccounts) {
        if (!m_pulAccountPwdDic.contains(account)) KivKeychain::deleteValueForKey(AccountPasswordKey(account));
    }
    m_storedAccounts = kept;
}

QVariantMap ControllerCustomSetting::FileSettings(bool homeFile) const {
    QVariantMap settings;
    for (const KeyRow& row : KeyTable()) {
        if (row.write != (homeFile ? Write::Home : Write::User)) continue;
        QVariant value = WrittenForm(row.form, row.get(*this));
        if (!value.isValid()) continue;
        if (QLatin1String(row.key) == QLatin1String("pulAccountPwdDic")) {
            // Only the names: the passwords are in the secret store.
            value = QStringList(m_pulAccountPwdDic.keys());
        }
        settings.insert(QString::fromLatin1(row.key), value);
    }
    return settings;
}

void ControllerCustomSetting::flush() {
    WriteDictionary(HomeFilePath(), FileSettings(true), 0755, 0644, false);
    StoreAccountPasswords();
    WriteDictionary(UserDataFilePath(), FileSettings(false), 0700, 0600, true);
    flushToINI();
}

void ControllerCustomSetting::flushToINI() const {
    if (m_zdzqDataArray.isEmpty()) return;
    const IniFilePath path(PeriodFilePath());
    const KivQsCfg& ini = KivQsCfg::sharedInstance();
    for (qsizetype i = 0; i < m_zdzqDataArray.size(); ++i) {
        const QVariantMap period = m_zdzqDataArray.at(i).toMap();
        const bool days = SettingIntValue(period.value(kPeriodType)).value_or(0) == 1;
        const QString value = period.value(kPeriodValue).toString();
        const QString section = QStringLiteral("ZDYZQ%1").arg(i);
        ini.SetValue(path, section, QStringLiteral("V"), value, TextEncoding::UTF8);
        ini.SetValue(path, section, QStringLiteral("A"),
                     days ? QStringLiteral("LAB_FXT_DAYN") : QStringLiteral("LAB_FXT_MINN"), TextEncoding::UTF8);
        ini.SetValue(path, section, QStringLiteral("N"), value + (days ? QStringLiteral("日") : QStringLiteral("分")),
                     TextEncoding::GB18030);
    }
}
