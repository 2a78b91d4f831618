// The records the session bridge keeps for the user interface: the callback
// record of a request (SessionCallParam), the cache record of a quote
// request (HQCacheReqParam), the notification records of the push and
// notification families, and the delegate of the level-2 cloud SDK.
//
// A record holds its target weakly (QPointer): a target that is gone is
// never called, and its record is dropped. Each selector of a record's
// protocol is a callable; a record "answers" a selector when its callable
// is set. The parameter is held by value.
//
// Thread-safety: main thread, like the bridge.
#pragma once

#include <functional>

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The callback record of a request or a connection. For a request, Sel
// receives the answer dictionary and Param; for a connection, the connect
// text (an invalid QVariant for nil) and the session id where the family
// passes one (otherwise an invalid QVariant).
struct SessionCallParam {
    QPointer<QObject> CallBackObj;
    std::function<void(const QVariant&, const QVariant&)> Sel;
    QVariant Param;

    // True when the target is alive and answers the selector.
    bool Answers() const { return !CallBackObj.isNull() && static_cast<bool>(Sel); }
};
Q_DECLARE_METATYPE(SessionCallParam)

// The cache record of a quote request: the page, view and batch that asked.
struct HQCacheReqParam {
    quint64 pageID = 0;
    quint64 viewID = 0;
    quint64 batchID = 0;
};
Q_DECLARE_METATYPE(HQCacheReqParam)

// A dictionary selector of the notification protocols: (dictionary, Param).
using DictionarySelector = std::function<void(const QVariantMap&, const QVariant&)>;

// PushNotifyProtocol: OnPushNotify:Param: (push dictionary, Param).
struct PushNotifyParam {
    QPointer<QObject> notify;
    QVariant Param;
    DictionarySelector OnPushNotify;
};

// UpdateNotifyProtocol: the upgrade's start, progress and end.
struct UpdateNotifyParam {
    QPointer<QObject> notify;
    QVariant Param;
    DictionarySelector OnStart;
    DictionarySelector OnProcess;
    DictionarySelector OnUpdateDone;
};

// SelfStockNotifyProtocol: the watch-list synchronisation's outcome.
struct SelfStockNotifyParam {
    QPointer<QObject> notify;
    QVariant Param;
    DictionarySelector OnSelfStockDone;
};

// HQCacheNotifyProtocol: cache refreshes of one page (pageID) and the
// quote updates of a security (code, market number, Param).
struct HQCacheNotifyParam {
    using SecuritySelector = std::function<void(const QString&, int, const QVariant&)>;

    QPointer<QObject> notify;
    QVariant Param;
    quint64 pageID = 0;
    std::function<void(const HQCacheReqParam&, const QVariant&)> OnHQViewRefresh;
    std::function<void(const QVariant&, int, const QVariant&)> OnHQUpdateTime;
    SecuritySelector OnTickUpdate;
    SecuritySelector OnZSTUpdate;
    SecuritySelector OnCombHQUpdate;
    SecuritySelector OnHQInfoUpdate;
    SecuritySelector OnQueueUpdate;
};

// SessionMsgNotifyProtocol: the level-2 link is up.
struct SessionMsgNotifyParam {
    QPointer<QObject> notify;
    QVariant Param;
    DictionarySelector OnSessionMsgLevel2ConnectOK;
};

// KivSZCloudeSDKProtocol: the level-2 cloud SDK's delegate, which takes
// over streamed and tick-2 quote calls when it answers them. Each answers
// 1 when it took the request, 0 otherwise, as the bridge's calls do.
// DelegateCall receives the JSON object of the level-2 converter's
// notifications (an invalid QVariant when it was no JSON); the stream
// (un)subscriptions get code, market, target, session type and a record.
struct KivSZCloudeSDKProtocol {
    using StreamSelector = std::function<bool(const QString&, qint64, quint64, int, const SessionCallParam&)>;

    QPointer<QObject> target;
    std::function<qint64(const QString&, const QString&, int, const SessionCallParam&)> DelegateHQPBJson;
    std::function<qint64(const QString&, const QByteArray&, int, const SessionCallParam&)> DelegateHQStream;
    std::function<void(const QVariant&)> DelegateCall;
    StreamSelector DelegateHQStreamSubscribeStock;
    StreamSelector DelegateHQStreamUnSubscribeStock;
    std::function<void(const PushNotifyParam&)> DelegateHQStreamSetNotify;
};

// IOCtrlNotifyProtocol: the application core's messages 100 (code, text,
// nil) and 101 (a toast: text, nil).
struct IOCtrlNotifyProtocol {
    QPointer<QObject> target;
    std::function<void(int, const QString&, const QVariant&)> OnIOCtrlNotify;
    std::function<void(const QString&, const QVariant&)> OnShowToast;
};
