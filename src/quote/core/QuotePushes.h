// KivQuotePushes: the pushed quotes of the securities the screens follow.
// A view subscribes a security with a listener; the hub asks the quote
// session to push that security ("FastHQ.Subscribe"), takes the quote
// session's pushes of quote records (push type 111) from the session
// bridge and hands each to the listeners of its security as a quote
// record. A view that is gone is never called: its subscription ends with
// it.
//
// The hub is the bridge's one quote-push registration (SetHQNotify); it
// registers when the first view subscribes. A link that reconnects keeps
// no subscriptions on the server: Renew sends them again (the K-line host
// does so with each refresh).
//
// Pushed quote record (docs/quote_records.md): 0 i16 market, 2 code (22),
// 35 i32 time HHMMSS, 43 previous close, open, high, low and last (f32),
// 63 lead, 67 i32 volume (trading units), 75 f32 amount, 79 open interest.
// A record shorter than 83 bytes, or of an unknown security, is dropped.
//
// Thread-safety: main thread, like the bridge.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "quote/core/records/EKivSinHqInfo.h"

class KivCore;
class SessionMgrBridge;

class KivQuotePushes : public QObject {
public:
    using Listener = std::function<void(const EKivSinHqInfo&)>;

    // The hub over a bridge (null: subscriptions are kept, nothing is sent).
    explicit KivQuotePushes(SessionMgrBridge* bridge, QObject* parent = nullptr);
    // The quote core's hub, over its host's bridge: a child of the core,
    // made on first use.
    static KivQuotePushes& Of(KivCore& core);

    // The receiver follows (setcode, code) from now on, instead of what it
    // followed before; an empty code ends its subscription.
    void Subscribe(QObject* receiver, int setcode, const QString& code, Listener listener);
    void Unsubscribe(QObject* receiver);
    // Sends the subscriptions again.
    void Renew();
    // The securities subscribed, "setcode,code" each.
    QStringList Subscribed() const;

    // One push of the quote session (the bridge's push dictionary).
    void OnPush(const QVariantMap& push);
    // A pushed quote record; none when it is too short for its fields.
    static std::optional<EKivSinHqInfo> ReadPushedQuote(const QByteArray& record);
    // The "FastHQ.Subscribe" request text of securities (OperType 1) and
    // of those left (OperType 0).
    static QString SubscribeText(const QStringList& follow, const QStringList& leave);

private:
    struct Entry {
        QPointer<QObject> receiver;
        int setcode = 0;
        QString code;
        Listener listener;
    };
    // Takes the core's bridge of the moment: a new start of the program
    // brings a new one, to register with again.
    void bindTo(SessionMgrBridge* bridge);
    void send(const QStringList& follow, const QStringList& leave);
    void registerOnce();
    void dropGone();

    // The quote core, which owns this, outlives a bridge that a new start
    // of the program replaces: a bridge gone sends nothing.
    QPointer<SessionMgrBridge> m_bridge;
    bool m_registered = false;
    std::vector<Entry> m_entries;
};
