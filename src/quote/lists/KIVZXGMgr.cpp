/*
 * Handles the user's watch list along two separate paths. AddZXG, DelZXG and ReplaceZXG change
 * m_array, write the whole list to the local property list file and then tell m_notify, in that
 * order; IsInZXG and IsInZXG2 look only in memory. The methods ending in 3 leave m_array alone:
 * they send add and delete messages through the session's bridge and ask KivZXGManager for
 * membership. The last function registers factories for this class and the viewed list.
 */
#include "quote/lists/KIVZXGMgr.h"

#include <optional>

#include <QFileInfo>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/lists/KIVLastedReviewImp.h"
#include "quote/core/KivZXGManager.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KivUtil.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/PropertyList.h"

namespace {

QVariantMap Entry(const char* code, const QString& name, qint64 setcode) {
    return {{"ZQCODE", code}, {"ZQNAME", name}, {"ZQSETCODE", setcode}, {"TARGET", qint64{0}}};
}

// The code as a 100-byte text field holds it: up to the first NUL; empty
// optional when it does not fit.
std::optional<QString> NormalisedCode(const QString& code) {
    QByteArray bytes = code.toUtf8();
    // The cut comes before the size test, so only the part ahead of the NUL counts, in UTF-8 bytes
    // rather than characters: "600000", NUL, "abc" becomes "600000".
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    if (bytes.size() > KIVZXGMgr::kMaxCodeBytes) return std::nullopt;
    return QString::fromUtf8(bytes);
}

// The code comes separately so that AddZXG can pass the normalised one; b supplies only TARGET and
// the market, which read as 0 when absent.
bool SameZxgSecurity(const QVariantMap& a, const QVariantMap& b, const QString& code) {
    return a.value("ZQCODE").toString() == code && a.value("TARGET").toLongLong() == b.value("TARGET").toLongLong() &&
           a.value("ZQSETCODE").toLongLong() == b.value("ZQSETCODE").toLongLong();
}

qsizetype IndexOf(const QVariantList& list, const QVariantMap& entry, const QString& code) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (SameZxgSecurity(list[i].toMap(), entry, code)) return i;
    return -1;
}

QVariantList ReadList(const QString& path) {
    auto document = kiv::platform::readPropertyListFile(path);
    return document ? document.value().toList() : QVariantList();
}

// An absent or empty group name stands for the default group, so messages and membership queries
// agree on the group.
QString GroupOf(const QVariantMap& item) {
    const QString group = item.value("GroupName").toString();
    return group.isEmpty() ? QString(KivZXGManager::kDefaultGroup) : group;
}

QVariantMap SecurityMessage(const char* type, const QVariantMap& item) {
    return {{"MSGTYPE", type},
            {"GroupName", GroupOf(item)},
            {"ZQCODE", item.value("ZQCODE").toString()},
            {"ZQSETCODE", item.value("ZQSETCODE").toLongLong()}};
}

void Send(KIVCoreSDKDelegate* sdk, const QVariantMap& message) {
    if (SessionMgrBridge* bridge = ZXGSessionOf(sdk).bridge()) bridge->OperateZXG(message);
}

}  // namespace

QString KIVZXGMgr::LocalPath() { return KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("zxg_local.plist")); }

KIVZXGMgr::KIVZXGMgr() {
    // An existing local file wins even when its list is empty, so a user who deleted every entry
    // does not get the seed entries back.
    if (QFileInfo::exists(LocalPath())) {
        m_array = ReadList(LocalPath());
        return;
    }
    const QString seed = KivUtil::JoinPath(KivUtil::GetHomePath(), QStringLiteral("user/zxg.plist"));
    if (QFileInfo::exists(seed)) {
        m_array = ReadList(seed);
    } else {
        m_array = {Entry("999999", QStringLiteral("上证指数"), 1), Entry("399001", QStringLiteral("深证成指"), 0)};
    }
    // An empty seed list is not written, so the next construction looks at the seed again.
    if (!m_array.isEmpty()) Write();
}

bool KIVZXGMgr::Write() const { return kiv::platform::writePropertyListFileKeepingCopy(LocalPath(), m_array).ok(); }

void KIVZXGMgr::Stored() {
    if (m_notify) m_notify->zxgChange(m_array);
}

bool KIVZXGMgr::AddZXG(const QVariantMap& entry) {
    if (m_array.size() >= kMaxEntries) return false;
    // The code is normalised before the duplicate search and stored that way, so a code that
    // differs only behind a NUL counts as a duplicate.
    const std::optional<QString> code = NormalisedCode(entry.value("ZQCODE").toString());
    if (!code || IndexOf(m_array, entry, *code) >= 0) return false;
    QVariantMap stored = entry;
    stored.insert("ZQCODE", *code);
    m_array.prepend(stored);
    if (!Write()) return false;
    Stored();
    return true;
}

bool KIVZXGMgr::DelZXG(const QVariantMap& entry) {
    const qsizetype index = IndexOf(m_array, entry, entry.value("ZQCODE").toString());
    if (index < 0) return false;
    m_array.removeAt(index);
    if (!Write()) return false;
    Stored();
    return true;
}

bool KIVZXGMgr::IsInZXG(const QVariantMap& entry) const {
    return IndexOf(m_array, entry, entry.value("ZQCODE").toString()) >= 0;
}

bool KIVZXGMgr::IsInZXG2(const QString& code, qint32 setcode) const {
    const std::optional<QString> normalised = NormalisedCode(code);
    if (!normalised || normalised->isEmpty()) return false;
    for (const QVariant& item : m_array) {
        const QVariantMap entry = item.toMap();
        if (entry.value("ZQCODE").toString() != *normalised) continue;
        // A setcode of -1 accepts any market. The loop goes on after a mismatch because one code
        // can be stored for several markets: with entries for 1 and then 0, asking for 0 passes
        // over the first.
        if (setcode == -1 || entry.value("ZQSETCODE").toLongLong() == setcode) return true;
    }
    return false;
}

bool KIVZXGMgr::ReplaceZXG(const QVariantList& items) {
    // The size is tested first, so a list that is too long leaves memory and file as they were.
    if (items.size() > kMaxEntries) return false;
    m_array = items;
    if (!Write() || !m_notify) return false;
    Stored();
    return true;
}

bool KIVZXGMgr::AddZXG3(const QVariantMap& item, KIVCoreSDKDelegate* sdk) {
    const QString group = GroupOf(item);
    Send(sdk, SecurityMessage("AddZXG", item));
    // Both notifications carry this map, with the resolved group name beside the item as given.
    const QVariantMap object{{"groupName", group}, {"data", item}};
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.postNotification(kiv::notifications::Notification_ZXGChange, object);
    centre.postNotification(kiv::notifications::Notification_ZXGEditChange, object);
    return true;
}

bool KIVZXGMgr::DelZXG3(const QVariantMap& item, KIVCoreSDKDelegate* sdk) {
    Send(sdk, SecurityMessage("DelZXG", item));
    return true;
}

bool KIVZXGMgr::IsInZXG3(const QVariantMap& item, KIVCoreSDKDelegate* sdk) const {
    return KivZXGManager::isInZXG(sdk, item.value("ZQCODE").toString(), item.value("ZQSETCODE").toLongLong(),
                                  GroupOf(item));
}

void RegisterLocalWatchListFactories() {
    // Starting from the registered factories keeps the others in place when these two are
    // replaced. Each factory call builds a new object, which reads its file again.
    KivListModelFactories factories = GetKivListModelFactories();
    factories.zxgMgr = [] { return std::make_unique<KIVZXGMgr>(); };
    factories.lastedReview = [] { return std::make_unique<KIVLastedReviewImp>(); };
    SetKivListModelFactories(std::move(factories));
}
