#include "quote/panels/BaseInfoCore.h"

#include <variant>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "quote/core/KivCore.h"
#include "quote/core/ProtocolCentre.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

std::optional<QList<EKivGgPzxx>> KivCoreBaseInfoCore::GetGgPzxxList(const QString& breed) {
    const auto value = m_core.GetBreedQuoteSettings().GetGgPzxxDict(breed);
    if (!value) return std::nullopt;
    const auto* fields = std::get_if<QList<EKivGgPzxx>>(&*value);
    if (!fields) return std::nullopt;
    return *fields;
}

QString KivCoreBaseInfoCore::GetGgPzxxText(const QString& key) {
    const auto value = m_core.GetBreedQuoteSettings().GetGgPzxxDict(key);
    const auto* text = value ? std::get_if<QString>(&*value) : nullptr;
    return text ? *text : QString();
}

const QMap<QString, QString>& KivCoreBaseInfoCore::GetGgHyDict() { return m_core.GetGgHyDict(); }

QImage KivCoreBaseInfoCore::GetKivSkinImg2(const QString& folder, const QString& name) {
    return ::GetKivSkinImg2(folder, name);
}

std::int32_t KivCoreBaseInfoCore::IsRealInZxg(const QString& code, std::int64_t setcode) {
    return m_core.IsRealInZxg(code, setcode);
}

void KivCoreBaseInfoCore::AddZXG(const QString& code, std::int64_t setcode, const QString& name,
                                 const QString& group) {
    SessionMgrBridge* bridge = m_core.GetSessionMgr();
    if (!bridge) return;
    bridge->OperateZXG({{"MSGTYPE", QStringLiteral("AddZXG")},
                        {"GroupName", group},
                        {"ZQCODE", code},
                        {"ZQNAME", name},
                        {"ZQSETCODE", QVariant::fromValue<qint64>(setcode)}});
    // The watch-list's own notice of an add, as the watch-list manager gives.
    kiv::platform::NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kiv::notifications::Notification_ZXGChange));
}

void KivCoreBaseInfoCore::deleteZXGFromGroup(const QStringList& groups, const QString& code, std::int64_t setcode) {
    SessionMgrBridge* bridge = m_core.GetSessionMgr();
    if (!bridge) return;
    for (const QString& group : groups) {
        bridge->OperateZXG({{"MSGTYPE", QStringLiteral("DelZXG")},
                            {"GroupName", group},
                            {"ZQCODE", code},
                            {"ZQSETCODE", QVariant::fromValue<qint64>(setcode)}});
    }
}

QStringList KivCoreBaseInfoCore::GetAllGroups() {
    SessionMgrBridge* bridge = m_core.GetSessionMgr();
    if (!bridge) return {};
    QStringList groups;
    for (const QVariant& group : bridge->OperateZXG({{"MSGTYPE", QStringLiteral("GetAllGroup")}}).toList())
        groups << group.toMap().value(QStringLiteral("GroupName")).toString();
    return groups;
}

bool KivCoreBaseInfoCore::FetchHqInfo(std::int32_t setcode, const QString& code, QObject* dest) {
    if (!kiv::quote::ProtocolCentre::ObjectOf(m_core.CenterobjectForKey(QStringLiteral("KivCoreHqProtocol"))))
        return false;
    m_core.FetchHqInfo(setcode, code, 0, dest, QVariant());
    return true;
}

QString KivCoreBaseInfoCore::QsCfgValue(const QString& domain, const QString& key, const QString& defaultValue) {
    return KivQsCfg::sharedInstance().GetValue(domain, key, defaultValue, TextEncoding::UTF8);
}
