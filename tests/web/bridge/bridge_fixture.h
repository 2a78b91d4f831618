// Recording doors for the web bridge tests: a session bridge that records
// every call and hands back its callback, a trading core with one account,
// and an application with a layout item and settings.
#pragma once

#include <memory>
#include <ostream>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "feature/ixwrapper.h"
#include "trade/core/JYQSInfo.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "web/bridge/KivWebViewHelp.h"

// Readable failures of texts and JSON.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// googletest finds PrintTo through the namespace of the argument's type, so this overload stands
// beside Qt's types; inside webbridgetest the lookup would miss it.
inline void PrintTo(const QJsonArray& array, std::ostream* os) {
    *os << QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

namespace webbridgetest {

// One record serves five kinds of call, and a field the kind has no use for stays empty. A
// redirect, for example, keeps its request number as text in name and its body in bytes, and
// leaves data empty.
struct SentCall {
    QString kind;  // "5X", "TQL", "TQLGBK", "Redirect", "XGNum"
    QString name;
    QString data;
    QByteArray bytes;
    int type = 0;
    QVariantMap request;
    SessionCallParam callBack;

    // Plays the session's answer by running Sel at once with the stored Param. Nothing is used up,
    // so one call can be answered several times.
    void Answer(const QVariantMap& answer) const { callBack.Sel(answer, callBack.Param); }
};

// The sending methods report success and keep the callback without running it, so no answer
// reaches the bridge until a test calls Answer.
class RecordingSession : public KivWebSessionDoor {
public:
    bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                        const SessionCallParam& callBack) override {
        // The values fill SentCall in declaration order. The session ID goes into type here, where
        // the other kinds put nType.
        calls.push_back({"5X", QString::number(nFuncID), data, {}, nSessionID, {}, callBack});
        return true;
    }
    qint64 CallTQL(const QString& name, const QString& option, int nType, const SessionCallParam& callBack) override {
        calls.push_back({"TQL", name, option, {}, nType, {}, callBack});
        return 1;
    }
    qint64 CallTQLGBK(const QString& name, const QString& option, int nType,
                      const SessionCallParam& callBack) override {
        calls.push_back({"TQLGBK", name, option, {}, nType, {}, callBack});
        return 1;
    }
    qint64 CallRedirectJob(quint32 nReqNo, quint32, quint32, const QByteArray& data, int nType,
                           const SessionCallParam& callBack) override {
        calls.push_back({"Redirect", QString::number(nReqNo), {}, data, nType, {}, callBack});
        return 1;
    }
    qint64 GetXGNum(const QVariantMap& request, quint64, quint64, int nType,
                    const SessionCallParam& callBack) override {
        calls.push_back({"XGNum", {}, {}, {}, nType, request, callBack});
        return 1;
    }
    std::optional<QString> GetPagePassword(const QString& sessionKey) override {
        // The key is noted before the answer, so a lookup that yields no password still leaves a
        // trace.
        passwordKeys << sessionKey;
        return password;
    }
    std::optional<QVariantMap> GetCurentConnectAddr(int) override { return connected; }
    std::optional<QVariantList> GetCfgAddr(const QString& clusterID) override {
        // Cluster 100 alone has addresses, and those are absent too until a test fills configured.
        return clusterID == QLatin1String("100") ? configured : std::nullopt;
    }

    // A new call may move the elements, so copy one out before answering it if that answer can
    // send another call.
    std::vector<SentCall> calls;
    std::optional<QString> password;
    QStringList passwordKeys;
    std::optional<QVariantMap> connected;
    std::optional<QVariantList> configured;
};

class RecordingTrade : public KivWebTradeDoor {
public:
    RecordingTrade() {
        client = KivTC50ClientInfo::create();
        client->setSessionid(7);
        client->setQsid(12);
        ZHInfo khh;
        khh.setAccount(QStringLiteral("880001"));
        khh.setWtfs(32);
        client->setKhh(khh);
        ZHInfo main;
        main.setAccount(QStringLiteral("10001"));
        client->setMainzjzh(main);
        // The firm's qsid 5 differs from the client's 12, so an answer shows which of the two
        // records it was taken from.
        firm = std::make_shared<JYQSInfo>();
        firm->setQsid(5);
        firm->setQsjc(QStringLiteral("DEMO"));
    }
    std::shared_ptr<KivTC50ClientInfo> GetActiveClientInfo(int hostType) override {
        // With the default of 0, host type 4 gets null here while GetMainClientInfo still returns
        // the client.
        return hostType == activeHostType ? client : nullptr;
    }
    std::shared_ptr<KivTC50ClientInfo> GetMainClientInfo() override { return client; }
    std::shared_ptr<JYQSInfo> GetCurrentQSInfo() override { return firm; }
    std::unique_ptr<IXCommon> Create5XCommon(std::int32_t sessionid) override { return Common(sessionid, "120"); }
    std::unique_ptr<IXCommon> CreateQQIXCommon(std::int32_t sessionid) override { return Common(sessionid, "user_id"); }
    std::optional<QString> GetJYSessionKey(std::int32_t sessionid) override {
        // The 7 is fixed, so a test that gives the client another session ID gets no key for it.
        return sessionid == 7 ? std::optional<QString>(QStringLiteral("key7")) : std::nullopt;
    }

    std::shared_ptr<KivTC50ClientInfo> client;
    std::shared_ptr<JYQSInfo> firm;
    int activeHostType = 0;

private:
    std::unique_ptr<IXCommon> Common(std::int32_t sessionid, const std::string& key) {
        // The null test comes first because the session ID is read through the pointer. Session 7
        // gets a record, session 8 gets null.
        if (!client || sessionid != client->sessionid()) return nullptr;
        auto record = std::make_unique<IXCommon>();
        if (!record->WriteInit("0", 65535)) return nullptr;
        // Key 120 goes in as a number, other keys as text. The account is a literal, so changing
        // the client's khh leaves the record as it is.
        if (key == "120") {
            record->SetItemValue2(120, "880001", false);
        } else {
            record->SetItemValue(key, "880001", false);
        }
        return record;
    }
};

class RecordingApp : public KivWebAppDoor {
public:
    void PopDetailWebView(const QVariantMap& request) override { opened.push_back(request); }
    bool GetL2Hqflag() override { return levelTwo; }
    // item is read before the comparison, so a test may replace it but not clear it.
    KivItemInfoPtr GetUIItem(const QString& itemID) override { return itemID == item->itemID() ? item : nullptr; }
    QString GetHomePath() override { return home; }
    bool GetFTFlag() override { return traditional; }
    bool reverseRedGreen() override { return reversed; }
    int nCloudSyncType() override { return cloudSync; }

    std::vector<QVariantMap> opened;
    bool levelTwo = false;
    KivItemInfoPtr item = std::make_shared<KivItemInfo>();
    QString home = QStringLiteral("/nonexistent/home/");
    bool traditional = false;
    bool reversed = false;
    int cloudSync = 0;
};

class RecordingDelegate : public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override { messages.push_back(msg); }
    std::vector<QVariantMap> messages;
};

// A bridge over the recording doors whose answer scripts are collected.
struct Bridge {
    explicit Bridge(kiv::web::WebBridgeAllowList allow = {}) : help({&session, &trade, &app}, std::move(allow)) {
        // The lambda and the door pointers hold this object's address, so a Bridge has to stay
        // where it was built.
        help.setWebview([this](const QString& script) { scripts << script; });
        help.setVcdelegate(&delegate);
    }
    // Runs the event loop's pending calls (deferred native functions).
    static void Turn() { QCoreApplication::processEvents(); }

    // The doors stand before help, so they exist when help receives their addresses and are
    // destroyed after it.
    RecordingSession session;
    RecordingTrade trade;
    RecordingApp app;
    RecordingDelegate delegate;
    KivWebViewHelp help;
    QStringList scripts;
};

}  // namespace webbridgetest
