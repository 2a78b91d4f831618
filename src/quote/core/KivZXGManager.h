// KivZXGManager: the watch-list operations the screens share, over the
// watch-list service behind the session bridge (OperateZXG, synchronous,
// main thread). It keeps nothing: every question reads the service's
// groups again. Also the market tests by market number.
//
// A security is a code text and a market number; a group is named by its
// identifier ("zxg" for the default group).
//
// Thread-safety: main thread.
#pragma once

#include <QString>
#include <QStringList>

class KIVCoreSDKDelegate;
class KivCore;
class SessionMgrBridge;

// The bridge an operation goes through: the host's (the application
// delegate's or the quote core's GetSessionMgr) or a bridge itself. A
// missing bridge answers every message with nil.
class ZXGSessionOf {
public:
    ZXGSessionOf(KIVCoreSDKDelegate* sdk);
    ZXGSessionOf(const KivCore* core);
    ZXGSessionOf(SessionMgrBridge* bridge) : m_bridge(bridge) {}

    SessionMgrBridge* bridge() const { return m_bridge; }

private:
    SessionMgrBridge* m_bridge = nullptr;
};

class KivZXGManager {
public:
    // The identifier of the default group, and the group identifiers that
    // stand for it in membership tests.
    static constexpr char kDefaultGroup[] = "zxg";

    // The identifiers of the groups that hold the security: "zxg" first
    // when it does, then the custom groups in stored order.
    static QStringList getZXGGroupName(ZXGSessionOf sdk, const QString& code, qint64 setcode);
    // The instance twin of getZXGGroupName (same answer).
    QStringList GroupNamesOf(ZXGSessionOf sdk, const QString& code, qint64 setcode) const {
        return getZXGGroupName(sdk, code, setcode);
    }

    // The identifiers of the custom groups in stored order ("zxg" is not
    // among them).
    static QStringList customGroupNames(ZXGSessionOf sdk);

    // Whether the group holds the security; an empty group and 8001 to
    // 8006 stand for "zxg".
    static bool isInZXG(ZXGSessionOf sdk, const QString& code, qint64 setcode, const QString& groupName);

    // Puts the security at the top of the group ("zxg" when empty) unless
    // the group holds it already, then posts "Notification_ZXGChange"
    // ({groupName, data}). True when the group now holds it: already
    // there, or accepted by the service; false for an empty code and when
    // the service refused it (a full group). A name given is kept in the
    // name cache for the watch-list's rows.
    static bool AddZXG(ZXGSessionOf sdk, const QString& code, qint64 setcode, const QString& name,
                       const QString& groupName);

    // Removes the security from each group, in order.
    static void deleteZXGFromGroup(ZXGSessionOf sdk, const QStringList& groupArray, const QString& code,
                                   qint64 setcode);

    static bool isHuShenStock(qint64 setcode);
    static bool isQiHuoStock(qint64 setcode);
    static bool isHKStock(qint64 setcode);
    static bool isUSStock(qint64 setcode);
};
