// The program's risk-assessment window for the trading login: opens a
// LoginSDXWindowController over the login for the client, its page on the
// session bridge, the trading core and the application's cache store.
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include <QPointer>
#include <QVariant>

#include "trade/core/KivTradeLoginSequence.h"
#include "web/bridge/KivFxcpPageCalls.h"
#include "web/page/LoginSDXWindowController.h"

class SessionMgrBridge;

// The page's doors in the program. The session bridge is looked up at
// each call: the program makes it after the modules register.
class KivFxcpPageWiring final : public KivFxcpPageDoor {
public:
    struct Store {
        std::function<QVariant(const QString&)> get;
        std::function<void(const QVariant&, const QString&)> set;
    };
    KivFxcpPageWiring(std::function<SessionMgrBridge*()> bridge, Store store, std::function<QString()> skin)
        : m_bridge(std::move(bridge)), m_store(std::move(store)), m_skin(std::move(skin)) {}

    [[nodiscard]] bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                      const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 DownLoadFile(const QString& localFile, const QString& remoteFile, int nType,
                                      const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 UpLoadFile(const QString& localFile, const QString& remoteFile, bool bCover, int nType,
                                    const SessionCallParam& callBack) override;
    int GetMachFlag2() override;
    QString GetJY1292(quint64 qsid) override;
    QVariant CenterobjectForKey(const QString& key) override;
    void CenterSetObject(const QVariant& object, const QString& key) override;
    QString SkinFolder() override;

private:
    SessionMgrBridge* Bridge() const { return m_bridge ? m_bridge() : nullptr; }

    std::function<SessionMgrBridge*()> m_bridge;
    Store m_store;
    std::function<QString()> m_skin;
};

class KivLoginSDXWindowOpener final : public KivLoginSDXWindowDoor {
public:
    explicit KivLoginSDXWindowOpener(KivFxcpPageDoor& door, bool engine = true) : m_door(door), m_engine(engine) {}
    ~KivLoginSDXWindowOpener() override;

    void Open(const std::shared_ptr<KivTC50ClientInfo>& client,
              std::function<void(const QVariantMap&)> onPushVC) override;
    // The open window, if any.
    LoginSDXWindowController* window() const { return m_window; }

private:
    KivFxcpPageDoor& m_door;
    bool m_engine;
    QPointer<LoginSDXWindowController> m_window;
};
