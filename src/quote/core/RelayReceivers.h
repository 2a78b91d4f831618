// The receivers of the quote core's answer relays: what a view implements
// (beside being a QObject) to be handed the answers of its requests. The
// relays pass the answer dictionary of the session bridge ("ERR_CODE",
// "ERR_TYPE", "ERR_INFO", "KEY_DATA") and the request's option as the core's
// RelayCallBack kept it (views as QPointer<QObject>), or an invalid option
// where the relay hands on none.
//
// Main thread only.
#pragma once

#include <QVariant>
#include <QVariantMap>

// The K-line host view, registered as "KivGgFxtView_<index>".
class KivFxtViewReceiver {
public:
    virtual ~KivFxtViewReceiver() = default;
    // A K-line answer.
    virtual void OnHQFxtRecive(const QVariantMap& answer, const QVariant& option) = 0;
    // The answer of a request for more bars.
    virtual void OnHQFxtRecive1(const QVariantMap& answer, const QVariant& option) = 0;
};

// The full tick list, registered as "KivTickView_<index>"; it gets no
// option.
class KivTickViewReceiver {
public:
    virtual ~KivTickViewReceiver() = default;
    virtual void OnHQTickRecive(const QVariantMap& answer, const QVariant& option) = 0;
};

// The company-information view, registered as "KivF10View_<index>".
class KivF10ViewReceiver {
public:
    virtual ~KivF10ViewReceiver() = default;
    virtual void OnGetF10Txt(const QVariantMap& answer, const QVariant& option) = 0;
    virtual void OnGetF10CFG(const QVariantMap& answer, const QVariant& option) = 0;
};

// The ex-rights list, registered as "KivGbbqView_<index>"; it gets no
// option.
class KivGbbqViewReceiver {
public:
    virtual ~KivGbbqViewReceiver() = default;
    virtual void OnGbbqReceive(const QVariantMap& answer, const QVariant& option) = 0;
};

// The destination of an order-book quote of one security: the parsed
// record and the order book, with the caller's parameter.
class KivHqMmpReceiver {
public:
    virtual ~KivHqMmpReceiver() = default;
    virtual void OnHQMmpRecive(const QVariantMap& result, const QVariant& option) = 0;
};

// The destination of a multi-security quote: the result ("destview",
// "option", "retstr": the rendered JSON text), once per answered chunk.
class KivHqMmpReceiver2 {
public:
    virtual ~KivHqMmpReceiver2() = default;
    virtual void OnHQMmpRecive2(const QVariantMap& result, const QVariant& option) = 0;
};
