// A recording quote core for the K-line host: it keeps the registry of live
// views through guarded references as the program's core does, records
// every request and identity fetch, and relays an answer to the view
// registered under the option's index, as the core's relay does.
#pragma once

#include <QHash>
#include <QPointer>
#include <QTemporaryDir>

#include "charts/kline/FxtHostParts.h"
#include "charts/kline/FxtRequest.h"
#include "charts/kline/KivFxtView.h"
#include "formula/main_calc_interface.h"
#include "quote/core/ProtocolCentre.h"
#include "quote/core/RelayReceivers.h"
#include "quote/core/timecfgInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace kivtest {

using namespace kiv::charts;

class FakeHostCore : public FxtHostCore {
public:
    // The folder is new and empty, so there is no formula file at this path when the load runs.
    FakeHostCore() : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {
        calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData());
    }

    // One request as the host issued it. A test keeps the record and hands it to relay when the
    // answer should arrive, so answers can come late or out of order.
    struct Sent {
        QByteArray body;
        std::uint32_t target;
        bool older;
        QVariantMap option;
    };
    // The destination is a guarded pointer: it reads null once the object is destroyed, so old
    // records can be inspected.
    struct Fetch {
        std::int32_t setcode;
        QString code;
        QPointer<QObject> dest;
    };

    // The trades key is served before the registry is looked at. For other keys, one never set and
    // one whose object has died both give an invalid QVariant.
    QVariant CenterobjectForKey(const QString& key) override {
        if (key == QStringLiteral("kivHqggJyBsData")) return trades;
        const QPointer<QObject> o = registry.value(key);
        return o ? QVariant::fromValue(o.data()) : QVariant();
    }
    // A variant that holds no QObject is stored as a null entry, which reads back like a missing
    // key.
    void CenterSetObject(const QVariant& object, const QString& key) override {
        registry.insert(key, object.value<QObject*>());
    }
    void CenterRemoveObjectForKey(const QString& key) override { registry.remove(key); }
    // Logs the message type even when there is no answer. The main account is answered only once a
    // test has set mainAccount; other types get nullopt.
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override {
        const QString type = request.value(QStringLiteral("MSGTYPE")).toString();
        parms << type;
        if (type == QStringLiteral("GETL2HQFLAG")) return QVariantMap{{QStringLiteral("RESULT"), l2Result}};
        if (type == QStringLiteral("GetMainJyZh") && mainAccount)
            return QVariantMap{{QStringLiteral("PARAM0"), *mainAccount}};
        return std::nullopt;
    }
    CMainCalcInterface* GetTCalc() override { return &calc; }
    CustomSetting* GetCustomSetting() override { return &custom; }
    bool GetGgL2Hqflag() override { return ggL2; }
    // Keys have the form "1-600000", market code first; a security not listed counts as "AGG".
    QString GetBreedTypeStr2(std::int16_t setcode, const QString& code) override {
        return breeds.value(QStringLiteral("%1-%2").arg(setcode).arg(code), QStringLiteral("AGG"));
    }
    std::int16_t getMarketTypeFromSetCode(std::int16_t setcode) override {
        return setcode == 31 || setcode == 71 ? 101 : 100;
    }
    // Hands out 41, then 42 and so on, so two views on one core get different registry keys.
    std::optional<std::int64_t> GetLockIndex() override { return nextIndex++; }
    // Always reports success and answers nothing by itself: the chart stays waiting until the test
    // calls relay with the record.
    bool CallFxtRequest(const QByteArray& body, std::uint32_t target, bool older, const QVariantMap& option) override {
        // As the core's relay records keep it: the view through a guarded
        // reference.
        QVariantMap guarded = option;
        // The record may outlive the view. A raw pointer in the option would then dangle, while
        // the guarded one turns null and lets relay refuse.
        guarded[QStringLiteral("GGFXTVIEW")] =
            QVariant::fromValue(QPointer<QObject>(option.value(QStringLiteral("GGFXTVIEW")).value<QObject*>()));
        sent.push_back({body, target, older, guarded});
        return true;
    }
    // Only records the fetch; no identity is delivered to dest from here.
    bool FetchHqInfo(std::int32_t setcode, const QString& code, std::int32_t, QObject* dest, const QVariant&) override {
        fetches.push_back({setcode, code, dest});
        return true;
    }
    EKivGetData* GetFxtColorData() override { return &data; }
    const timecfgInfo* GetTimeCfgInfo() override { return &times; }
    // There is one subscription at a time: a new call replaces both the name and the listener. An
    // empty code clears the name, but the listener passed with it is still stored.
    void SubscribeQuotes(QObject*, std::int16_t setcode, const QString& code,
                         std::function<void(const EKivSinHqInfo&)> listener) override {
        subscribed = code.isEmpty() ? QString() : QStringLiteral("%1,%2").arg(setcode).arg(code);
        pushes = std::move(listener);
    }
    void RenewQuotes() override { ++renewals; }
    // A pushed quote of the security subscribed.
    void push(const EKivSinHqInfo& q) {
        // Does nothing before the first subscription.
        if (pushes) pushes(q);
    }

    // The relay: the view registered under the option's index gets the
    // answer; false when none is.
    bool relay(const Sent& s, const QByteArray& bytes, int errCode = 0) {
        // With INDEX 41 the key is "KivGgFxtView_41". The registry entry only has to be alive; the
        // call itself goes to the view in the option.
        const QString key = QStringLiteral("KivGgFxtView_%1").arg(s.option.value(QStringLiteral("INDEX")).toString());
        QObject* registered = registry.value(key);
        // The cast gives null for a destroyed view and for an object that is not a receiver, and
        // both end in false below.
        auto* view = dynamic_cast<KivFxtViewReceiver*>(
            kiv::quote::ProtocolCentre::ObjectOf(s.option.value(QStringLiteral("GGFXTVIEW"))));
        if (!registered || !view) return false;
        const QVariantMap answer{{QStringLiteral("ERR_CODE"), errCode}, {QStringLiteral("KEY_DATA"), bytes}};
        // The request for older bars has its own entry point in the view, so the flag kept when it
        // was sent chooses the callback.
        if (s.older) view->OnHQFxtRecive1(answer, s.option);
        else view->OnHQFxtRecive(answer, s.option);
        return true;
    }

    // Declared before calc, so the directory is removed only after the calculator is destroyed.
    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
    EKivGetData data;
    // Entries turn null when their object dies but keep their key, so test the value and not just
    // whether the key is there.
    QHash<QString, QPointer<QObject>> registry;
    QHash<QString, QString> breeds;
    std::vector<Sent> sent;
    std::vector<Fetch> fetches;
    QStringList parms;
    QVariant trades;  // the own-trade records of the accounts
    std::optional<QString> mainAccount;
    bool ggL2 = false;
    int l2Result = 0;
    timecfgInfo times;  // no rows: the mainland's sessions
    QString subscribed;
    std::function<void(const EKivSinHqInfo&)> pushes;
    int renewals = 0;
    std::int64_t nextIndex = 41;
};

// A K-line answer of n daily bars from a date, with a quote block of the
// last bar's day at quoteTime (HHMMSS).
inline QByteArray DailyAnswer(int n, int firstDate, float base = 10, std::uint32_t quoteTime = 0) {
    // A 33-byte head, 36 bytes a bar and a 120-byte quote block, all zero until written. With n =
    // 2 that is 225 bytes and the quote block starts at 105.
    QByteArray a(33 + 36 * n + 120, '\0');
    const auto put = [&](int at, const void* v, int size) {
        // Fields are copied as bytes in the machine's own order, because offsets such as 27 and 33
        // are not aligned for their types.
        std::memcpy(a.data() + at, v, static_cast<std::size_t>(size));
    };
    const std::uint8_t flag = 1;
    // The count travels in two bytes, so n must not exceed 32767.
    const std::int16_t count = static_cast<std::int16_t>(n);
    put(26, &flag, 1);
    put(27, &count, 2);
    for (int i = 0; i < n; ++i) {
        const int at = 33 + 36 * i;
        const std::uint32_t date = static_cast<std::uint32_t>(firstDate + i), time = 0;
        // Opens step through seven values; even bars fall by 0.2 and odd ones rise. From base 10,
        // bar 0 is open 10, close 9.8, high 10.1, low 9.7, and bar 1 is open 10.1, close 10.3.
        const float o = base + static_cast<float>(i % 7) * 0.1f, c = o + (i % 2 ? 0.2f : -0.2f);
        const float h = std::max(o, c) + 0.1f, l = std::min(o, c) - 0.1f, amount = 1e6f, vol = 1000.0f + i,
                    settle = 5e4f;
        put(at, &date, 4);
        put(at + 4, &time, 4);
        put(at + 8, &o, 4);
        put(at + 12, &h, 4);
        put(at + 16, &l, 4);
        put(at + 20, &c, 4);
        put(at + 24, &amount, 4);
        put(at + 28, &vol, 4);
        put(at + 32, &settle, 4);
    }
    const std::int8_t decimals = 2;
    put(33 + 36 * n + 44, &decimals, 1);
    // The same day as the last bar: 20240102 with n = 3 gives 20240104. Dates are counted as
    // integers, so keep the range within one month for real dates.
    const std::uint32_t quoteDate = static_cast<std::uint32_t>(firstDate + n - 1);
    put(33 + 36 * n + 56, &quoteDate, 4);
    put(33 + 36 * n + 60, &quoteTime, 4);
    return a;
}

}  // namespace kivtest
