// The trading core's files: the firm list, the market sections, the
// switches and the history of accounts logged in before.
#include <QFile>
#include <QLoggingCategory>

#include "SessionManager/bridge/text/GbkText.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/TextNumbers.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"

Q_LOGGING_CATEGORY(kivTradeCore, "kiv.trade.core")

namespace {

namespace paths = kiv::platform::paths;

// None means the file could not be opened; an empty file gives an empty array instead.
std::optional<QByteArray> ReadWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// The leading integer of a number or a text.
std::int64_t NumberOf(const QVariant& value) {
    // QVariant's own conversion gives 0 for text with anything after the digits, so text takes the
    // leading-integer road.
    if (value.typeId() == QMetaType::QString) return tradetext::LeadingInteger(value.toString());
    return value.toLongLong();
}

// Text is judged here because QVariant's toBool would take "no" as true. "YES" and " true " are
// true whatever their case or outer spaces; other text counts by its leading number, so "1" is
// true and "0" false.
bool FlagOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("yes") || text == QLatin1String("true") || NumberOf(value) != 0;
    }
    return value.toBool();
}

// The history keeps its numbers and its host type keys in this text form, so entries are compared
// as text.
QString Decimal(std::int64_t value) { return QString::number(value); }

}  // namespace

bool KivJyCoreV2::LoadTradeXML() {
    // Joined without a slash, so homeFolder() has to end in one.
    const auto bytes = ReadWhole(paths::homeFolder() + QStringLiteral("jycfg/eTrade.xml"));
    if (!bytes) return false;
    auto firms = ParseTradeXML(*bytes);
    if (!firms) {
        qCWarning(kivTradeCore, "jycfg/eTrade.xml holds no firm; the firm list is kept");
        return false;
    }
    // Reached only with a parsed list, so a failed load leaves both the firms and m_customIMEI as
    // they were.
    m_jyqsinfos = std::move(*firms);
    m_customIMEI.clear();
    return !m_jyqsinfos.empty();
}

// Each step that fails returns before m_scinfos is assigned, so sections loaded earlier stay in
// place.
bool KivJyCoreV2::LoadSCinfo() {
    const auto bytes = ReadWhole(paths::homeFolder() + QStringLiteral("jycfg/scinfo2.ini"));
    if (!bytes) return false;
    const auto text = DecodeGB18030(*bytes);
    if (!text) {
        qCWarning(kivTradeCore, "jycfg/scinfo2.ini is not GB 18030 text; no market sections");
        return false;
    }
    auto sections = ParseScInfo(*text);
    if (!sections) return false;
    m_scinfos = std::move(*sections);
    return true;
}

void KivJyCoreV2::LoadSwitches(const QString& path) {
    // A missing file is a normal case and passes without a warning.
    if (!QFile::exists(path)) return;
    const auto read = kiv::platform::readPropertyListFile(path);
    if (!read || read.value().typeId() != QMetaType::QVariantMap) {
        qCWarning(kivTradeCore, "%s is not a dictionary; the trading switches keep their defaults",
                  qUtf8Printable(path));
        return;
    }
    const QVariantMap switches = read.value().toMap();
    // The four readers below assign only when the key is present. Without that test, an absent key
    // would read as false, 0 or empty and overwrite the default. A second load therefore lays its
    // keys over the values already held.
    const auto flag = [&](const char* key, bool& field) {
        if (switches.contains(QLatin1String(key))) field = FlagOf(switches.value(QLatin1String(key)));
    };
    const auto number = [&](const char* key, std::uint64_t& field) {
        if (switches.contains(QLatin1String(key)))
            field = static_cast<std::uint64_t>(NumberOf(switches.value(QLatin1String(key))));
    };
    const auto list = [&](const char* key, std::optional<QVariantList>& field) {
        // A key whose value is not a list gives an empty list, which differs from the unset state
        // of an absent key.
        if (switches.contains(QLatin1String(key))) field = switches.value(QLatin1String(key)).toList();
    };
    const auto text = [&](const char* key, QString& field) {
        if (switches.contains(QLatin1String(key))) field = switches.value(QLatin1String(key)).toString();
    };
    number("jyFxcpFlag", jyFxcpFlag);
    number("jyHostType", jyHostType);
    flag("isHideLoginZHLB", isHideLoginZHLB);
    flag("isDBPSearchShowALL", isDBPSearchShowALL);
    flag("isDYHzzcx", isDYHzzcx);
    number("loginLayoutStyle", loginLayoutStyle);
    number("loginInputZHType", loginInputZHType);
    number("accountformat_firstshow", accountformat_firstshow);
    number("accountformat_starlengh", accountformat_starlengh);
    list("rzmrSearchIndex", rzmrSearchIndex);
    list("dbpmrSearchIndex", dbpmrSearchIndex);
    number("segmentshowtable", segmentshowtable);
    flag("isOtherGDCX", isOtherGDCX);
    flag("isSJWTKT", isSJWTKT);
    flag("isDZHYQS", isDZHYQS);
    flag("isPopJYMMYZ", isPopJYMMYZ);
    flag("isFxcpJump", isFxcpJump);
    text("jyFxcpAlertNoEvaluateString", jyFxcpAlertNoEvaluateString);
    text("jyFxcpAlertExpiredString", jyFxcpAlertExpiredString);
    flag("canSameAcount", canSameAcount);
    flag("isShowTXMM", isShowTXMM);
    flag("isHideRelationPhone", isHideRelationPhone);
    flag("isRQMCPTCX", isRQMCPTCX);
    flag("isHSSearchOther", isHSSearchOther);
}

// ---- History -------------------------------------------------------------------

QString KivJyCoreV2::HistAccountPath() { return paths::dataFolder() + QStringLiteral("/tradehisacc.plist"); }

void KivJyCoreV2::LoadHistAccountInfo() {
    // Cleared first, so each early return below leaves no history rather than the one held before.
    m_histAccountInfo.reset();
    const QString path = HistAccountPath();
    if (!QFile::exists(path)) return;
    const auto read = kiv::platform::readPropertyListFile(path);
    if (!read || read.value().typeId() != QMetaType::QVariantMap) {
        // Read as no history; the next account recorded replaces the file.
        qCWarning(kivTradeCore, "the account history is not a dictionary; it is read as empty");
        return;
    }
    m_histAccountInfo = read.value().toMap();
}

// Saves the whole history held in memory; an unset one is written as an empty dictionary. A
// failure is not passed to the caller, and the change stays in memory until a later write
// succeeds.
void KivJyCoreV2::WriteHistory() {
    const auto bytes = kiv::platform::serializePropertyList(m_histAccountInfo.value_or(QVariantMap()));
    if (!bytes) return;
    // The folder has to exist before the file is written. Modes 0700 and 0600 keep the account
    // numbers readable by the owner alone.
    kiv::platform::makeFolder(paths::dataFolder(), 0700);
    const auto written = kiv::platform::writeFileKeepingCopy(HistAccountPath(), bytes.value(), 0600);
    if (!written) qCWarning(kivTradeCore, "the account history was not written: %s", qUtf8Printable(written.error()));
}

// The client must hold both its inputsave and its khh record, as both are dereferenced. The branch
// tested is the one in khh, while the one recorded is the input's virtual branch.
void KivJyCoreV2::AddHistAccountInfo(const KivTC50ClientInfo& client) {
    const JYInputSave& input = *client.inputsave();
    if (input.account().isEmpty() || client.khh()->branchId().isEmpty()) return;
    RecordHistory(client.qsid(), input.account(), input.hostType(), input.accoutType(), input.virtualbranchId(),
                  client.khh()->account());
}

void KivJyCoreV2::AddHistAccountInfo(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                                     const QString& branchID, const QString& khh) {
    if (account.isEmpty() || branchID.isEmpty() || khh.isEmpty()) return;
    RecordHistory(qsid, account, hostType, accoutType, branchID, khh);
}

// Puts the account at the front of its host type's list, so the latest comes first, and saves.
// Recording account "1001" of the same firm and types with branch "5" and later with "8" leaves
// one entry, holding "8".
void KivJyCoreV2::RecordHistory(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                                const QString& branchID, const QString& khh) {
    QVariantMap entry{{QStringLiteral("qsid"), Decimal(static_cast<std::int64_t>(qsid))},
                      {QStringLiteral("account"), account},
                      {QStringLiteral("accouttype"), Decimal(accoutType)},
                      {QStringLiteral("hosttype"), Decimal(hostType)},
                      {QStringLiteral("virtualbranchid"), branchID},
                      {QStringLiteral("khh"), khh}};
    if (!m_histAccountInfo) m_histAccountInfo = QVariantMap();
    const QString key = Decimal(hostType);
    // This is a copy of the stored list; the insert further down puts the changed one back.
    QVariantList list = m_histAccountInfo->value(key).toList();
    const auto same = std::find_if(list.begin(), list.end(), [&](const QVariant& held) {
        const QVariantMap map = held.toMap();
        // Branch and khh are left out of the comparison, so a new value for either replaces the
        // old entry instead of adding a second.
        return map.value(QStringLiteral("qsid")).toString() == entry.value(QStringLiteral("qsid")).toString() &&
               map.value(QStringLiteral("account")).toString() == account &&
               map.value(QStringLiteral("accouttype")).toString() == Decimal(accoutType) &&
               map.value(QStringLiteral("hosttype")).toString() == key;
    });
    // Erased before the prepend, which would make the iterator invalid.
    if (same != list.end()) list.erase(same);
    list.prepend(entry);
    m_histAccountInfo->insert(key, list);
    WriteHistory();
}

// Unlike RecordHistory, this also compares the branch, so the caller must pass the one that was
// recorded. The host type is settled by the key of the list.
bool KivJyCoreV2::DelHistAccountInfo(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                                     const QString& branchID) {
    if (!m_histAccountInfo) return false;
    const QString key = Decimal(hostType);
    if (!m_histAccountInfo->contains(key)) return false;
    QVariantList list = m_histAccountInfo->value(key).toList();
    const auto match = std::find_if(list.begin(), list.end(), [&](const QVariant& held) {
        const QVariantMap map = held.toMap();
        // The same cast to a signed number as when recording, so even an id above the signed range
        // gives the same text.
        return map.value(QStringLiteral("qsid")).toString() == Decimal(static_cast<std::int64_t>(qsid)) &&
               map.value(QStringLiteral("account")).toString() == account &&
               map.value(QStringLiteral("accouttype")).toString() == Decimal(accoutType) &&
               map.value(QStringLiteral("virtualbranchid")).toString() == branchID;
    });
    if (match == list.end()) return false;
    list.erase(match);
    // The entry is gone from memory from here on, even when the write below fails and false is
    // returned. A list left empty stays under its key.
    m_histAccountInfo->insert(key, list);
    const auto bytes = kiv::platform::serializePropertyList(*m_histAccountInfo);
    if (!bytes) return false;
    kiv::platform::makeFolder(paths::dataFolder(), 0700);
    // Written here and not through WriteHistory, which returns nothing, so that the caller learns
    // whether the file was saved.
    return kiv::platform::writeFileKeepingCopy(HistAccountPath(), bytes.value(), 0600).ok();
}

void KivJyCoreV2::DelAllHistAccountInfo() {
    // With nothing to delete, the file is left untouched.
    if (!m_histAccountInfo || m_histAccountInfo->isEmpty()) return;
    // An empty map, not an unset one, which WriteHistory then saves over the old entries.
    m_histAccountInfo = QVariantMap();
    WriteHistory();
}
