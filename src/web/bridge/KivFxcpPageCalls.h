// The native side of the risk-assessment page, without the engine: the
// page's "kiv-frame" calls ("CallTQL" trading calls and the "WebCall"
// functions: the application's cache store, files under the home folder,
// transfers on the platform-service session and the close request), and
// the reply scripts that carry their answers back. The engine page wraps
// it and evaluates the scripts it hands out.
//
// Every local file lies inside the page's own folder ("user/fxcp" under
// the home folder): a "LocalFile" that leads out of it (by "..", an
// absolute path or a symlink) is refused. A trading call may ask only the
// questionnaire's two functions (9381 the paper, 9382 the answers). Only
// function names are logged; the trading password is written into the
// request record and never kept.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"
#include "web/bridge/KivWebViewHelp.h"

class IXCommon;
class KivTC50ClientInfo;

namespace kiv::platform {
class Clock;
}

// What the page reaches of the program: the session bridge, the trading
// core's firm field, the application's cache store and the skin the page
// takes its look from.
class KivFxcpPageDoor {
public:
    virtual ~KivFxcpPageDoor() = default;
    [[nodiscard]] virtual bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                              const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 DownLoadFile(const QString& localFile, const QString& remoteFile, int nType,
                                              const SessionCallParam& callBack) = 0;
    [[nodiscard]] virtual qint64 UpLoadFile(const QString& localFile, const QString& remoteFile, bool bCover, int nType,
                                            const SessionCallParam& callBack) = 0;
    virtual int GetMachFlag2() = 0;
    virtual QString GetJY1292(quint64 qsid) = 0;
    virtual QVariant CenterobjectForKey(const QString& key) = 0;
    virtual void CenterSetObject(const QVariant& object, const QString& key) = 0;
    // The skin folder's name ("black", "white").
    virtual QString SkinFolder() { return QStringLiteral("black"); }
};

class KivFxcpPageCalls : public QObject {
public:
    using Evaluate = std::function<void(const QString& script)>;
    using PushVC = std::function<void(const QVariantMap& msg)>;

    // The platform-service session the transfers use.
    static constexpr int kFileSessionType = 6;

    // homePath is the home folder; it must exist (the page's folder is made
    // in it).
    KivFxcpPageCalls(KivFxcpPageDoor& door, std::shared_ptr<KivTC50ClientInfo> client, const QString& homePath,
                     kiv::platform::Clock& clock, Evaluate evaluate);

    // YES when the navigation goes ahead, NO when the address was a call.
    bool urlCall(const QString& url);

    // The close request's target (the window); empty sends nothing.
    void setVcdelegate(PushVC target) { m_vcdelegate = std::move(target); }
    bool hasVcdelegate() const { return static_cast<bool>(m_vcdelegate); }
    void setClientInfo(std::shared_ptr<KivTC50ClientInfo> client) { m_clientinfo = std::move(client); }
    const std::shared_ptr<KivTC50ClientInfo>& clientInfo() const { return m_clientinfo; }
    // The latest "CallTQL" call.
    const DSWebParam& m_webParam() const { return m_pending; }

    // The request record of a trading call: the page's fields, then the
    // client's account fields. None without a client.
    std::unique_ptr<IXCommon> Create5XForWebReq(const QJsonArray& args, const QString& pageid);

    void OnGetWebCall1(const QVariantMap& answer, const QVariant& param);
    void OnDownload(const QVariantMap& answer, const QVariant& param);
    void OnUpload(const QVariantMap& answer, const QVariant& param);

    // The file a "LocalFile" value names, canonical and inside the page's
    // folder; none when it would lie outside.
    std::optional<QString> LocalPath(const QString& value) const;
    // The remote name of an upload ("VOLQSDXFILE" made the client's own).
    QString RemoteUploadName(const QString& remote) const;

private:
    void CallTQL(const DSWebParam& param, const std::optional<QJsonObject>& args);
    void WebCall(const DSWebParam& param, const QJsonObject& args);
    void Transfer(const DSWebParam& param, const QJsonObject& args, bool upload);
    void OnTransfer(const QVariantMap& answer, const QVariant& param, bool upload);
    void Reply(const DSWebParam& param, const QString& text);

    KivFxcpPageDoor& m_door;
    std::shared_ptr<KivTC50ClientInfo> m_clientinfo;
    QString m_home;  // the page's folder
    kiv::platform::Clock& m_clock;
    Evaluate m_evaluate;
    PushVC m_vcdelegate;
    DSWebParam m_pending;
};
