#include "quote/core/KivZXGManager.h"

#include <algorithm>
#include <array>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/core/KivCore.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/config/ZQNameCache.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

ZXGSessionOf::ZXGSessionOf(KIVCoreSDKDelegate* sdk) : m_bridge(sdk ? sdk->GetSessionMgr() : nullptr) {}

ZXGSessionOf::ZXGSessionOf(const KivCore* core) : m_bridge(core ? core->GetSessionMgr() : nullptr) {}

namespace {

QVariant Operate(const ZXGSessionOf& sdk, const QVariantMap& message) {
    return sdk.bridge() ? sdk.bridge()->OperateZXG(message) : QVariant();
}

QVariantMap ManagerSecurityMessage(const char* type, const QString& group, const QString& code, qint64 setcode) {
    return {{"MSGTYPE", type}, {"GroupName", group}, {"ZQCODE", code}, {"ZQSETCODE", setcode}};
}

// Group identifiers 8001 to 8006 are the default group's old numbers.
QString NormalisedGroup(const QString& groupName) {
    const int number = groupName.trimmed().toInt();
    if (groupName.isEmpty() || (number >= 8001 && number <= 8006)) return KivZXGManager::kDefaultGroup;
    return groupName;
}

template <std::size_t N>
bool OneOf(qint64 setcode, const std::array<qint64, N>& codes) {
    return std::find(codes.begin(), codes.end(), setcode) != codes.end();
}

}  // namespace

QStringList KivZXGManager::customGroupNames(ZXGSessionOf sdk) {
    QStringList groups;
    for (const QVariant& group : Operate(sdk, {{"MSGTYPE", "GetAllGroup"}}).toList())
        groups.append(group.toMap().value("GroupName").toString());
    return groups;
}

QStringList KivZXGManager::getZXGGroupName(ZXGSessionOf sdk, const QString& code, qint64 setcode) {
    const QStringList groups = QStringList{kDefaultGroup} + customGroupNames(sdk);

    QStringList holding;
    for (const QString& group : groups) {
        const QVariant answer = Operate(sdk, {{"MSGTYPE", "GetAllZXG"}, {"GroupName", group}});
        if (answer.typeId() != QMetaType::QVariantList) continue;
        for (const QVariant& entry : answer.toList()) {
            const QVariantList pair = entry.toList();
            if (pair.size() < 2) continue;
            if (pair[0].toString().trimmed().toLongLong() == setcode && pair[1].toString() == code)
                holding.append(group);
        }
    }
    return holding;
}

bool KivZXGManager::isInZXG(ZXGSessionOf sdk, const QString& code, qint64 setcode, const QString& groupName) {
    return getZXGGroupName(sdk, code, setcode).contains(NormalisedGroup(groupName));
}

bool KivZXGManager::AddZXG(ZXGSessionOf sdk, const QString& code, qint64 setcode, const QString& name,
                           const QString& groupName) {
    if (code.isEmpty()) return false;
    const QString group = groupName.isEmpty() ? QString(kDefaultGroup) : groupName;
    if (isInZXG(sdk, code, setcode, group)) return true;
    const QVariantMap message = ManagerSecurityMessage("AddZXG", group, code, setcode);
    const QVariant answer = Operate(sdk, message);
    // The watch-list names its rows by the cache until their quotes come
    // (and while the quotes are down).
    ZQNameCache& names = ZQNameCache::sharedInstance();
    if (answer.toBool() && !name.isEmpty() && names.GetZQName(code, std::uint32_t(setcode)) != name) {
        names.UpdateZQInfo(code, std::uint32_t(setcode), name);
        names.flush();
    }
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        kiv::notifications::Notification_ZXGChange, QVariantMap{{"groupName", group}, {"data", message}});
    return answer.toBool();
}

void KivZXGManager::deleteZXGFromGroup(ZXGSessionOf sdk, const QStringList& groupArray, const QString& code,
                                       qint64 setcode) {
    for (const QString& group : groupArray) Operate(sdk, ManagerSecurityMessage("DelZXG", group, code, setcode));
}

bool KivZXGManager::isHuShenStock(qint64 setcode) {
    return OneOf(setcode, std::array<qint64, 7>{0, 1, 33, 34, 56, 57, 58});
}

bool KivZXGManager::isQiHuoStock(qint64 setcode) {
    return OneOf(setcode, std::array<qint64, 8>{28, 29, 30, 42, 46, 47, 50, 60});
}

bool KivZXGManager::isHKStock(qint64 setcode) {
    return OneOf(setcode, std::array<qint64, 8>{22, 27, 31, 32, 43, 48, 49, 71});
}

bool KivZXGManager::isUSStock(qint64 setcode) { return OneOf(setcode, std::array<qint64, 1>{74}); }
