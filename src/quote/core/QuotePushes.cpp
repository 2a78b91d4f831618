/*
 * Turns the views' subscriptions into FastHQ.Subscribe requests and the session's pushes into
 * listener calls. The entry list holds what is followed: Subscribe compares the securities before
 * and after its change and sends just the difference, while Renew sends the whole set. OnPush
 * decodes a record and hands it to the entries with the same market and code.
 */
#include "quote/core/QuotePushes.h"

#include <algorithm>
#include <cstring>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "feature/ixwrapper.h"

namespace {

constexpr int kPushedQuoteType = 111;
constexpr qsizetype kPushedQuoteFields = 83;
constexpr int kQuoteSession = 0;

// Copies the bytes because fields sit at unaligned offsets such as 35 and 43. Nothing is checked
// here: the caller must know that offset plus the size of T lies within the data.
template <typename T>
T at(const QByteArray& data, qsizetype offset) {
    T value{};
    std::memcpy(&value, data.constData() + offset, sizeof value);
    return value;
}

// The market is a number and comes first, so the first comma ends it; SubscribeText splits the key
// there.
QString keyOf(int setcode, const QString& code) { return QStringLiteral("%1,%2").arg(setcode).arg(code); }

}  // namespace

KivQuotePushes::KivQuotePushes(SessionMgrBridge* bridge, QObject* parent) : QObject(parent), m_bridge(bridge) {}

KivQuotePushes& KivQuotePushes::Of(KivCore& core) {
    auto* hub = core.findChild<KivQuotePushes*>(QString(), Qt::FindDirectChildrenOnly);
    // The core becomes the new hub's parent and deletes it, so the reference is good for as long
    // as the core lives.
    if (!hub) return *new KivQuotePushes(core.GetSessionMgr(), &core);
    hub->bindTo(core.GetSessionMgr());
    return *hub;
}

void KivQuotePushes::bindTo(SessionMgrBridge* bridge) {
    // An unchanged bridge keeps its registration; for a different one the flag is cleared, so that
    // registerOnce will register again.
    if (m_bridge == bridge) return;
    m_bridge = bridge;
    m_registered = false;
}

// Replaces the receiver's entry and works out what that changes for the server. If a view moves
// from "0,000001" to "1,600000" while another still follows "0,000001", follow holds "1,600000"
// and leave is empty, because the old key is still among those after the change.
void KivQuotePushes::Subscribe(QObject* receiver, int setcode, const QString& code, Listener listener) {
    dropGone();
    const QStringList before = Subscribed();
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.receiver == receiver; }),
        m_entries.end());
    // With an empty code nothing is added after the erase, which is how Unsubscribe works.
    if (receiver && !code.isEmpty()) m_entries.push_back({receiver, setcode, code, std::move(listener)});
    const QStringList after = Subscribed();
    QStringList follow, leave;
    for (const QString& k : after)
        if (!before.contains(k)) follow << k;
    for (const QString& k : before)
        if (!after.contains(k)) leave << k;
    // Registering comes before the request, so that OnPush is in place when the first push
    // arrives.
    if (!follow.isEmpty()) registerOnce();
    send(follow, leave);
}

void KivQuotePushes::Unsubscribe(QObject* receiver) { Subscribe(receiver, 0, QString(), {}); }

void KivQuotePushes::Renew() {
    dropGone();
    send(Subscribed(), {});
}

QStringList KivQuotePushes::Subscribed() const {
    QStringList keys;
    for (const Entry& e : m_entries) {
        const QString k = keyOf(e.setcode, e.code);
        // Two views on one security yield one key, so it is requested once and left only when the
        // last of them goes.
        if (e.receiver && !keys.contains(k)) keys << k;
    }
    return keys;
}

void KivQuotePushes::OnPush(const QVariantMap& push) {
    if (push.value(QStringLiteral("PUSH_TYPE")).toInt() != kPushedQuoteType) return;
    const std::optional<EKivSinHqInfo> quote = ReadPushedQuote(push.value(QStringLiteral("PUSH_DATA")).toByteArray());
    if (!quote) return;
    dropGone();
    // A listener may subscribe anew while it is told: walk a copy.
    const std::vector<Entry> entries = m_entries;
    for (const Entry& e : entries) {
        // The copy holds guarded pointers: a receiver destroyed by an earlier listener in this
        // loop reads as null here and is passed over.
        if (e.receiver && e.listener && e.setcode == quote->setcode && e.code == quote->gpcode) e.listener(*quote);
    }
}

std::optional<EKivSinHqInfo> KivQuotePushes::ReadPushedQuote(const QByteArray& r) {
    // The last field read starts at 79 and takes 4 bytes, so 83 bytes cover each read below. A
    // field added further on needs a larger minimum; longer records are accepted.
    if (r.size() < kPushedQuoteFields) return std::nullopt;
    EKivSinHqInfo q;
    q.setcode = at<std::int16_t>(r, 0);
    const QByteArray code = r.mid(2, 22);
    // A code that fills all 22 bytes has no terminating zero, so the length is bounded as well as
    // ended by the first zero.
    q.gpcode = QString::fromLatin1(code.left(static_cast<qsizetype>(qstrnlen(code.constData(), 22))));
    q.hqtime = at<std::int32_t>(r, 35);
    q.closeP = at<float>(r, 43);
    q.openP = at<float>(r, 47);
    q.maxP = at<float>(r, 51);
    q.minP = at<float>(r, 55);
    q.nowP = at<float>(r, 59);
    q.lead = at<float>(r, 63);
    // A float holds whole numbers exactly up to 16777216; a larger volume is rounded.
    q.volume = static_cast<float>(at<std::int32_t>(r, 67));
    q.amount = at<float>(r, 75);
    q.volInstock = at<std::uint32_t>(r, 79);
    if (q.gpcode.isEmpty()) return std::nullopt;
    return q;
}

QString KivQuotePushes::SubscribeText(const QStringList& follow, const QStringList& leave) {
    IXCommon request;
    if (!request.WriteInit("FastHQ.Subscribe", 8192)) return {};
    const auto row = [&](const QString& key, int operType) {
        // Undoes keyOf: "1,600000" gives SC "1" and CODE "600000".
        const qsizetype comma = key.indexOf(QLatin1Char(','));
        request.SetItemValue("CODE", key.mid(comma + 1).toStdString(), false);
        request.SetItemValue("SC", key.left(comma).toStdString(), false);
        request.SetItemValue("LX", "0", false);
        request.SetItemValue("PkgType", "0", false);
        request.SetItemValue("OperType", std::to_string(operType), false);
        request.SetItemValue("PushType", "3", false);
        request.AddEOL();
    };
    for (const QString& k : follow) row(k, 1);
    for (const QString& k : leave) row(k, 0);
    request.SetEOR();
    // Trailing zero bytes would become characters of the QString, so they are stripped first. A
    // failed build ends as an empty text, which send does not pass on.
    std::string text = request.GetIXStr(kIXEncodingUTF8).value_or(std::string());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return QString::fromStdString(text);
}

void KivQuotePushes::send(const QStringList& follow, const QStringList& leave) {
    if (!m_bridge || (follow.isEmpty() && leave.isEmpty())) return;
    const QString text = SubscribeText(follow, leave);
    if (text.isEmpty()) return;
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    // The answer says only that the server took the request.
    callBack.Sel = [](const QVariant&, const QVariant&) {};
    // A subscription that cannot be sent is sent again by Renew once the
    // session is back.
    static_cast<void>(m_bridge->CallTQL(QStringLiteral("FastHQ.Subscribe"), text, kQuoteSession, callBack));
}

void KivQuotePushes::registerOnce() {
    // Without a bridge the flag stays clear, so a later call can still register.
    if (m_registered || !m_bridge) return;
    m_registered = true;
    PushNotifyParam record;
    record.notify = this;
    record.OnPushNotify = [this](const QVariantMap& push, const QVariant&) { OnPush(push); };
    m_bridge->SetHQNotify(record);
}

void KivQuotePushes::dropGone() {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.receiver; }),
                    m_entries.end());
}
