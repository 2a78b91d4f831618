// The trading core's account list, quitting, idle lock, market sections and
// classification helpers. Files: KivJyCoreFiles.cpp; requests:
// KivJyCoreRequests.cpp.
#include "trade/core/KivJyCoreV2.h"

#include <algorithm>
#include <mutex>

#include <QLoggingCategory>

#include <openssl/crypto.h>

#include "security/wipe.h"
#include "ui/common/KivUtil.h"
#include "ui/config/KivItemInfo.h"
#include "ui/platform/Clock.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"

using kiv::platform::Clock;
using kiv::platform::NotificationCenter;

namespace {

constexpr int kSimulatedHost = 99;
constexpr int kOptionHost = 4;
constexpr std::uint64_t kDefaultLockMinutes = 5;

// Never released: the core lives to the end of the process, past the
// clock its idle check runs on.
KivJyCoreV2*& SharedHolder() {
    static KivJyCoreV2* holder = nullptr;
    return holder;
}

// Key texts: an absent (empty) text equals nothing, not even another one.
bool KeyTextEquals(const QString& a, const QString& b) { return !a.isEmpty() && !b.isEmpty() && a == b; }

// Compares in time that depends only on the lengths.
bool ConstantTimeEquals(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    unsigned char diff = x.size() == y.size() ? 0 : 1;
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto cx = static_cast<unsigned char>(i < x.size() ? x[i] : 0);
        const auto cy = static_cast<unsigned char>(i < y.size() ? y[i] : 0);
        diff = static_cast<unsigned char>(diff | (cx ^ cy));
    }
    return diff == 0;
}

std::mutex& SharedMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

KivJyCoreV2& KivJyCoreV2::sharedInstance() {
    const std::lock_guard<std::mutex> lock(SharedMutex());
    if (!SharedHolder()) SharedHolder() = new KivJyCoreV2();
    return *SharedHolder();
}

void KivJyCoreV2::ResetSharedInstanceForTesting() {
    KivJyCoreV2* old = nullptr;
    {
        const std::lock_guard<std::mutex> lock(SharedMutex());
        std::swap(old, SharedHolder());
    }
    delete old;
}

KivJyCoreV2::KivJyCoreV2() : m_lastTradeOperationTime(Clock::current().now()) {
    LoadSwitches(kiv::platform::paths::homeFolder() + QStringLiteral("jycfg/KivJyCoreV2.plist"));
    ScheduleCheck();
}

void KivJyCoreV2::SetSysSdkDelegate(KivJySdkDelegate* delegate) {
    m_sdkdelegate = delegate;
    m_sessionmgrPro = delegate ? delegate->GetSessionMgr() : nullptr;
}

std::shared_ptr<JYQSInfo> KivJyCoreV2::GetCurrentQSInfo() const {
    return m_jyqsinfos.empty() ? nullptr : m_jyqsinfos.front();
}

std::shared_ptr<JYQSInfo> KivJyCoreV2::GetQSInfo(std::uint64_t qsid) const {
    const auto it =
        std::find_if(m_jyqsinfos.begin(), m_jyqsinfos.end(), [&](const auto& firm) { return firm->qsid() == qsid; });
    return it == m_jyqsinfos.end() ? nullptr : *it;
}

// ---- Accounts ------------------------------------------------------------------

bool KivJyCoreV2::AddClient(const KivTC50ClientInfo& client) {
    if (HaveThisClient(client.sessionid())) return false;
    m_clientinfos.push_back(client.copy());
    m_customIMEI.clear();
    return true;
}

void KivJyCoreV2::setClientinfos(const ClientList& clients) {
    ClientList copies;
    for (const auto& client : clients) {
        if (client) copies.push_back(client->copy());
    }
    m_clientinfos = std::move(copies);
    m_customIMEI.clear();
}

bool KivJyCoreV2::HaveThisClient(std::int32_t sessionid) const { return GetClientInfo(sessionid) != nullptr; }

std::shared_ptr<KivTC50ClientInfo> KivJyCoreV2::GetClientInfo(std::int32_t sessionid) const {
    const auto it = std::find_if(m_clientinfos.begin(), m_clientinfos.end(),
                                 [&](const auto& client) { return client->sessionid() == sessionid; });
    return it == m_clientinfos.end() ? nullptr : *it;
}

std::shared_ptr<KivTC50ClientInfo> KivJyCoreV2::GetMainClientInfo() const {
    return m_clientinfos.empty() ? nullptr : m_clientinfos.front();
}

std::shared_ptr<KivTC50ClientInfo> KivJyCoreV2::GetActiveClientInfo(int hostType) const {
    const auto it = std::find_if(m_clientinfos.begin(), m_clientinfos.end(),
                                 [&](const auto& client) { return client->inputsave()->hostType() == hostType; });
    return it == m_clientinfos.end() ? nullptr : *it;
}

bool KivJyCoreV2::KeyMatches(const KivTC50ClientInfo& client, std::uint64_t qsid, const QString& account,
                             int accoutType, const QString& branchID) {
    const JYInputSave& input = *client.inputsave();
    return client.qsid() == qsid && KeyTextEquals(input.account(), account) && input.accoutType() == accoutType &&
           KeyTextEquals(input.virtualbranchId(), branchID);
}

std::shared_ptr<KivTC50ClientInfo> KivJyCoreV2::GetClientInfo(std::uint64_t qsid, const QString& account, int hostType,
                                                              int accoutType, const QString& branchID) const {
    const auto it = std::find_if(m_clientinfos.begin(), m_clientinfos.end(), [&](const auto& client) {
        return client->inputsave()->hostType() == hostType && KeyMatches(*client, qsid, account, accoutType, branchID);
    });
    return it == m_clientinfos.end() ? nullptr : *it;
}

bool KivJyCoreV2::IsClientLogined(const JYInputSave& input) const {
    return std::any_of(m_clientinfos.begin(), m_clientinfos.end(), [&](const auto& client) {
        const JYInputSave& held = *client->inputsave();
        return KeyTextEquals(held.account(), input.account()) && held.accoutType() == input.accoutType() &&
               held.hostType() == input.hostType();
    });
}

bool KivJyCoreV2::IsAccountLogined(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                                   const QString& branchID) const {
    return GetClientInfo(qsid, account, hostType, accoutType, branchID) != nullptr;
}

bool KivJyCoreV2::IsAccountActive(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                                  const QString& branchID) const {
    const auto active = GetActiveClientInfo(hostType);
    return active && KeyMatches(*active, qsid, account, accoutType, branchID);
}

bool KivJyCoreV2::IsAccountActive(std::uint64_t qsid, const QString& account, int accoutType,
                                  const QString& branchID) const {
    const auto main = GetMainClientInfo();
    return main && KeyMatches(*main, qsid, account, accoutType, branchID);
}

bool KivJyCoreV2::SetActiveClientInfo(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                                      const QString& branchID, bool isJyPopToRoot) {
    const auto it = std::find_if(m_clientinfos.begin(), m_clientinfos.end(), [&](const auto& client) {
        return client->inputsave()->hostType() == hostType && KeyMatches(*client, qsid, account, accoutType, branchID);
    });
    if (it == m_clientinfos.end()) return false;
    std::rotate(m_clientinfos.begin(), it, it + 1);
    if (isJyPopToRoot) PopTradeFrame();
    return true;
}

// ---- Quitting ------------------------------------------------------------------

void KivJyCoreV2::QuitSession(const KivTC50ClientInfo& client) {
    if (!m_sessionmgrPro) return;
    if (client.inputsave()->hostType() == kOptionHost) m_sessionmgrPro->TPJYQuit_M2(client.sessionid());
    else m_sessionmgrPro->TCJYSessionQuit(client.sessionid());
}

void KivJyCoreV2::PopTradeFrame() {
    if (m_tradeFrameDelegate) m_tradeFrameDelegate->popToRootViewController();
}

void KivJyCoreV2::ClearLock() {
    m_bLocked = false;
    m_lastTradeOperationTime = Clock::current().now();
}

bool KivJyCoreV2::QuitClient(const KivTC50ClientInfo& client, bool pop2Root) {
    const std::int32_t sessionid = client.sessionid();
    QuitSession(client);
    const auto it = std::find_if(m_clientinfos.begin(), m_clientinfos.end(),
                                 [&](const auto& held) { return held->sessionid() == sessionid; });
    if (it != m_clientinfos.end()) m_clientinfos.erase(it);
    m_customIMEI.clear();
    if (pop2Root) PopTradeFrame();
    if (m_clientinfos.empty()) ClearLock();
    return false;
}

bool KivJyCoreV2::QuitClient(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                             const QString& branchID) {
    const auto client = GetClientInfo(qsid, account, hostType, accoutType, branchID);
    if (!client) return false;
    QuitClient(*client, true);
    return true;
}

bool KivJyCoreV2::QuitAllClient() {
    for (const auto& client : m_clientinfos) QuitSession(*client);
    m_clientinfos.clear();
    m_customIMEI.clear();
    PopTradeFrame();
    ClearLock();
    return true;
}

bool KivJyCoreV2::QuitAllMNJYClient() {
    ClientList simulated;
    std::copy_if(m_clientinfos.begin(), m_clientinfos.end(), std::back_inserter(simulated),
                 [](const auto& client) { return client->inputsave()->hostType() == kSimulatedHost; });
    bool first = true;
    for (const auto& client : simulated) {
        QuitClient(*client, first);
        first = false;
    }
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kiv::notifications::MSG_MNJY_QUIT_ALL));
    return true;
}

// ---- Lock ----------------------------------------------------------------------

void KivJyCoreV2::ScheduleCheck() {
    m_idleTimer.startOnce(std::chrono::milliseconds(1000), [this] { OnTime(); });
}

std::int64_t KivJyCoreV2::LockLimitSeconds() const {
    std::uint64_t minutes = kDefaultLockMinutes;
    if (m_sdkdelegate) minutes = m_sdkdelegate->UserLockMinutes().value_or(m_sdkdelegate->ControllerLockMinutes());
    minutes = std::clamp<std::uint64_t>(minutes, 1, 24 * 60 * 366);
    return static_cast<std::int64_t>(minutes) * 60;
}

void KivJyCoreV2::OnTime() {
    if (!m_bnewmacflag) return;
    ScheduleCheck();
    if (m_clientinfos.empty()) {
        ClearLock();
        return;
    }
    const qint64 idle = std::llabs(m_lastTradeOperationTime.secsTo(Clock::current().now()));
    if (idle >= LockLimitSeconds()) LockTrade();
}

void KivJyCoreV2::LockTrade() {
    if (m_bLocked) return;
    m_bLocked = true;
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kiv::notifications::MSG_JY_LOCKED));
    PopTradeFrame();
}

void KivJyCoreV2::FlushTradeLockTime() {
    if (m_bnewmacflag && !m_bLocked) m_lastTradeOperationTime = Clock::current().now();
}

bool KivJyCoreV2::SameSecret(const QString& a, const QString& b) { return ConstantTimeEquals(a, b); }

namespace {

// Equal texts, in a time that depends only on their lengths.
bool SameKept(QString kept, const QString& typed) {
    QByteArray x = kept.toUtf8();
    QByteArray y = typed.toUtf8();
    // Unequal lengths still take one comparison's time.
    const bool sameLength = x.size() == y.size();
    const QByteArray& other = sameLength ? x : y;
    const bool same = CRYPTO_memcmp(other.constData(), y.constData(), std::size_t(y.size())) == 0 && sameLength;
    security::Wipe(x);
    security::Wipe(y);
    security::Wipe(kept);
    return same;
}

}  // namespace

bool KivJyCoreV2::IsLoginPassword(const KivTC50ClientInfo& client, const QString& typed) {
    if (!client.inputsave()) return false;
    const bool login = SameKept(client.inputsave()->password(), typed);
    const QString possible = client.inputsave()->possiblePassword();
    const bool other = !possible.isEmpty() && SameKept(possible, typed);
    return login || other;
}

void KivJyCoreV2::KeepLoginPassword(KivTC50ClientInfo& client, const QString& password) {
    if (!client.inputsave()) return;
    client.inputsave()->setPassword(password);
    client.inputsave()->setPossiblePassword(QString());
}

void KivJyCoreV2::KeepPossiblePassword(KivTC50ClientInfo& client, const QString& password) {
    if (client.inputsave()) client.inputsave()->setPossiblePassword(password);
}

bool KivJyCoreV2::TakePossiblePassword(KivTC50ClientInfo& client) {
    if (!client.inputsave() || client.inputsave()->storedPossiblePassword().isEmpty()) return false;
    KeepLoginPassword(client, client.inputsave()->possiblePassword());
    return true;
}

void KivJyCoreV2::OnSessionBack(std::int32_t sessionid) {
    const auto client = GetClientInfo(sessionid);
    if (!client) return;
    // The login just taken carried the password that works.
    if (client->inputsave()) client->inputsave()->setPossiblePassword(QString());
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kiv::notifications::MSG_JY_RELOGIN),
                                                         QVariant(), {{QStringLiteral("SessionID"), sessionid}});
}

bool KivJyCoreV2::UnLock(const QString& password, const KivTC50ClientInfo* client) {
    if (client && client->inputsave()->hostType() != kSimulatedHost && !IsLoginPassword(*client, password))
        return false;
    ClearLock();
    return true;
}

// ---- Market sections -----------------------------------------------------------

int KivJyCoreV2::GetNowSC(const char* code, int setcode) const {
    const QString text = QString::fromUtf8(code ? code : "");
    int best = -1;
    qsizetype bestLength = 0;
    for (std::size_t i = 0; i < m_scinfos.size(); ++i) {
        const ScStrucInfo& section = *m_scinfos[i];
        if (setcode != -1 && section.setcode() != setcode) continue;
        const QString& prefix = section.zqdm();
        if (prefix.isEmpty() || !text.startsWith(prefix)) continue;
        if (prefix.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = prefix.size();
        }
    }
    return best;
}

std::shared_ptr<ScStrucInfo> KivJyCoreV2::GetScStructInfo(const char* code, int setcode) const {
    const int index = GetNowSC(code, setcode);
    if (index < 0 || static_cast<std::size_t>(index) >= m_scinfos.size()) return nullptr;
    return m_scinfos[static_cast<std::size_t>(index)];
}

std::shared_ptr<ScStrucInfo> KivJyCoreV2::GetScStructInfo(const QString& code, const QString& name, int setcode) const {
    if (code.isEmpty() || name.isEmpty()) return nullptr;
    std::shared_ptr<ScStrucInfo> best;
    qsizetype bestLength = 0;
    for (const auto& section : m_scinfos) {
        const QString& prefix = section->zqdm();
        if (section->setcode() != setcode || prefix.isEmpty() || !code.startsWith(prefix)) continue;
        if (prefix.size() > bestLength) {
            best = section;
            bestLength = prefix.size();
        } else if (prefix.size() == bestLength && !section->mcgz().isEmpty() && name.contains(section->mcgz())) {
            best = section;
        }
    }
    return best;
}

// ---- Classification ------------------------------------------------------------

int KivJyCoreV2::getGGType(const QString& code) {
    if (!code.isEmpty()) {
        const char16_t first = code[0].unicode();
        if ((first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z')) return 11;
    }
    if (code.size() == 5) return 8;
    if (code.size() == 6) {
        if (code[0] == u'6') return 9;
        if (code[0] == u'2' || code[0] == u'9') return 10;
        return 12;
    }
    return 8;
}

namespace {
const char* const kHardCodeFuncs[] = {"Stock.buy", "Stock.sell", "Credit.buy", "Credit.sell"};
}  // namespace

bool KivJyCoreV2::isTradeHardCodeFunc(const QString& text) { return getTradeHardCodeFunc(text).has_value(); }

std::optional<QString> KivJyCoreV2::getTradeHardCodeFunc(const QString& text) {
    for (const char* prefix : kHardCodeFuncs) {
        if (text.startsWith(QLatin1String(prefix))) return QString::fromLatin1(prefix);
    }
    return std::nullopt;
}

QString KivJyCoreV2::GetHostDesTxt(int hostType) {
    switch (hostType) {
        case 0: return QStringLiteral("普通");
        case 1: return QStringLiteral("信用");
        case 2: return QStringLiteral("期货");
        case 3: return QStringLiteral("港股");
        case 4: return QStringLiteral("期权");
        case 99: return QStringLiteral("模拟");
        default: return QString();
    }
}

std::optional<QString> KivJyCoreV2::HideFirstName(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    const qsizetype width = name.size() > 1 && name[0].isHighSurrogate() && name[1].isLowSurrogate() ? 2 : 1;
    return name.left(width) + QStringLiteral("**");
}

QString KivJyCoreV2::GenPageID(const KivItemInfo& item) {
    const QString pageID = KivUtil::GetRunParamValue(QStringLiteral("PageID"), item.preParam()).value_or(QString());
    if (!pageID.isEmpty()) return pageID;
    if (!item.itemID().isEmpty()) return QStringLiteral("Mobile.%1").arg(item.itemID());
    return QString();
}

QString KivJyCoreV2::CompileDateOf(const QString& compilerDate) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QString monthName = compilerDate.left(3);
    int month = 1;
    for (int i = 0; i < 12; ++i) {
        if (monthName == QLatin1String(kMonths[i])) month = i + 1;
    }
    const int day = compilerDate.mid(4, 2).trimmed().toInt();
    return QStringLiteral("%1-%2-%3")
        .arg(compilerDate.mid(7, 4))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString KivJyCoreV2::GetCompileDate2() {
    static const QString date = CompileDateOf(QString::fromLatin1(__DATE__));
    return date;
}
