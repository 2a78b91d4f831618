// The trading login's test bench: a scripted bridge that records every call
// and keeps its callbacks for the test to answer, recording doors of the
// application delegate, the alerts and the form's entries, answer texts in
// the forms the servers write, and a firm list written to the home folder.
#pragma once

#include <map>
#include <set>
#include <vector>

#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "TradeCoreFixture.h"
#include "feature/ixwrapper.h"
#include "trade/core/KivTradeLoginDoors.h"
#include "trade/core/KivTradeLoginForm.h"

namespace tradetest {

class ScriptedLoginBridge : public KivTradeLoginBridge {
public:
    struct Call {
        QString what;  // the operation's name
        QString name;  // request name, cluster or function number
        QString text;  // the request text
        int session = 0;
        SessionCallParam callBack;
    };

    bool ConnectSession(int nType, const SessionCallParam& callBack) override {
        calls.push_back({QStringLiteral("ConnectSession"), QString::number(nType), {}, nType, callBack});
        return true;
    }
    void ActivationSession(int nType) override {
        calls.push_back({QStringLiteral("ActivationSession"), QString::number(nType), {}, nType, {}});
    }
    qint64 TPHqLogin(const SessionCallParam& callBack) override {
        calls.push_back({QStringLiteral("TPHqLogin"), {}, {}, 0, callBack});
        return 1;
    }
    qint64 CallTQL(const QString& name, const QString& option, int nType, const SessionCallParam& callBack) override {
        calls.push_back({QStringLiteral("CallTQL"), name, option, nType, callBack});
        return 1;
    }
    qint64 TPSerLogin(const QString& name, const QString& option, const SessionCallParam& callBack,
                      const QString& clusterID) override {
        calls.push_back({QStringLiteral("TPSerLogin"), name + QLatin1Char('@') + clusterID, option, 6, callBack});
        return 6;
    }
    bool Update(const UpdateNotifyParam& record, int nSessionType) override {
        calls.push_back({QStringLiteral("Update"), {}, {}, nSessionType, {}});
        updates.push_back(record);
        return true;
    }
    QVariant GetTaapiSetJson() override { return serverConfig; }
    void SetSessionPolicy(const QString& clusterID, bool bBalance, const QString& defHost) override {
        calls.push_back({QStringLiteral("SetSessionPolicy"),
                         clusterID + QLatin1Char(',') + QString::number(bBalance ? 1 : 0) + QLatin1Char(',') + defHost,
                         {},
                         0,
                         {}});
    }
    int TCJYConnectSession(const SessionCallParam& callBack, const QString& clusterID) override {
        calls.push_back({QStringLiteral("TCJYConnectSession"), clusterID, {}, nextSession, callBack});
        return nextSession;
    }
    bool Call5xhSSLTouch(int nSessionID, const SessionCallParam& callBack) override {
        if (refused.count(QStringLiteral("SSLTouch"))) return false;
        calls.push_back({QStringLiteral("SSLTouch"), {}, {}, nSessionID, callBack});
        return true;
    }
    qint64 UseMapFindYYBID(qint64, const QString&) override { return mappedBranch; }
    void TCJYSetBranchID(quint32 nBranchID, int nSessionID) override {
        calls.push_back({QStringLiteral("SetBranchID"), QString::number(nBranchID), {}, nSessionID, {}});
    }
    void TCJYSetCliType(const QString& cliType, int nSessionID) override {
        calls.push_back({QStringLiteral("SetCliType"), cliType, {}, nSessionID, {}});
    }
    int GetMachFlag2() override { return machFlag; }
    bool TCJYCall5xHCheck(quint32 nFuncID, const QString& data, int nSessionID, const SessionCallParam& callBack,
                          int nStage) override {
        if (refused.count(QStringLiteral("Check"))) return false;
        checkStages.push_back(nStage);
        calls.push_back({QStringLiteral("Check"), QString::number(nFuncID), data, nSessionID, callBack});
        return true;
    }
    bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                        const SessionCallParam& callBack) override {
        if (refused.count(QStringLiteral("Job") + QString::number(nFuncID))) return false;
        calls.push_back({QStringLiteral("Job"), QString::number(nFuncID), data, nSessionID, callBack});
        return true;
    }
    void TCJYLoginSuccess(const QString& kivID, const QString& userID, const QString& branchID, quint32 nQSID,
                          int nSessionID) override {
        calls.push_back({QStringLiteral("LoginSuccess"),
                         QStringLiteral("%1/%2/%3/%4").arg(kivID, userID, branchID).arg(nQSID),
                         {},
                         nSessionID,
                         {}});
    }
    void TCJYSessionQuit(int nSessionID) override {
        calls.push_back({QStringLiteral("SessionQuit"), {}, {}, nSessionID, {}});
    }
    qint64 TPJYLogin_M(const QString& name, const QString& option, const SessionCallParam& callBack,
                       const QString& clusterID, const QString& sessionName) override {
        calls.push_back({QStringLiteral("TPJYLogin_M"),
                         name + QLatin1Char('@') + clusterID + QLatin1Char('@') + sessionName, option,
                         static_cast<int>(optionSession), callBack});
        return optionSession;
    }
    IIXFieldCacheSource* FieldCaches() override { return nullptr; }
    void SetVolqFxcpflag(bool bFlag) override {
        calls.push_back({QStringLiteral("SetVolqFxcpflag"), QString::number(bFlag), {}, 0, {}});
    }

    // The calls of one operation, in order.
    std::vector<Call> Of(const QString& what) const {
        std::vector<Call> out;
        for (const Call& call : calls)
            if (call.what == what) out.push_back(call);
        return out;
    }
    QStringList Names() const {
        QStringList out;
        for (const Call& call : calls) out << call.what + QLatin1Char(' ') + call.name;
        return out;
    }
    // Answers the last call of the operation (with the function number
    // when given).
    bool Answer(const QString& what, const QVariant& first, const QString& name = {}) {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->what != what || (!name.isEmpty() && it->name != name)) continue;
            if (!it->callBack.Answers()) return false;
            const SessionCallParam callBack = it->callBack;
            callBack.Sel(first, callBack.Param.isValid() ? callBack.Param : QVariant(it->session));
            return true;
        }
        return false;
    }

    std::vector<Call> calls;
    // The operations the bridge does not take ("SSLTouch", "Check", "Job"
    // with the function number): they answer false and record nothing.
    std::set<QString> refused;
    std::vector<int> checkStages;  // the stage of each check call
    std::vector<UpdateNotifyParam> updates;
    QVariant serverConfig;  // what GetTaapiSetJson answers
    int nextSession = 2000;
    qint64 optionSession = 1000;
    qint64 mappedBranch = -1;
    int machFlag = 0;
};

class RecordingLoginApp : public KivTradeLoginAppDoor {
public:
    void ShowMainWindow() override { log << QStringLiteral("ShowMainWindow"); }
    void SwitchJy() override { log << QStringLiteral("SwitchJy"); }
    void SwitchXyJy() override { log << QStringLiteral("SwitchXyJy"); }
    void onTeleSet() override { log << QStringLiteral("onTeleSet"); }
    void Terminate() override { log << QStringLiteral("Terminate"); }
    QString VersionText() override { return QStringLiteral("3.05"); }
    QString buildName() override { return QStringLiteral("MacOSX"); }
    void OpenUrl(const QUrl& url) override { log << QStringLiteral("OpenUrl ") + url.toString(); }
    QObject* UpdateNotifyTarget() override { return &target; }
    QVariant GetKivSkinImg2(const QString&, const QString&) override { return {}; }
    QVariantMap LoadClusterTable() override { return clusters; }
    QString BundleName() override { return QStringLiteral("KIV"); }
    EComm* GetHqHostComm() override { return hqComm; }
    EComm* GetsfHqHostComm() override { return sfHqComm; }
    void setM_ncurhqsite(std::int32_t index) override { log << QStringLiteral("m_ncurhqsite %1").arg(index); }
    void setM_ncursfhqsite(std::int32_t index) override { log << QStringLiteral("m_ncursfhqsite %1").arg(index); }
    void setM_bfindbestflag(bool flag) override { log << QStringLiteral("m_bfindbestflag %1").arg(flag ? 1 : 0); }

    QVariantMap clusters{{QStringLiteral("100"), QVariantMap()}};
    EComm* hqComm = nullptr;
    EComm* sfHqComm = nullptr;
    QStringList log;
    QObject target;
};

class RecordingLoginAlerts : public KivTradeLoginAlerts {
public:
    struct Shown {
        KivLoginAlert alert;
        std::function<void(int)> completion;
    };
    void ShowAlert(const KivLoginAlert& alert, std::function<void(int)> completion) override {
        shown.push_back({alert, std::move(completion)});
    }
    void DismissAlerts(const QString& cause) override {
        dismissed << cause;
        for (Shown& alert : shown) {
            if (alert.alert.cause != cause || !alert.completion) continue;
            auto completion = std::move(alert.completion);
            alert.completion = nullptr;
            completion(0);
        }
    }
    // Answers the oldest alert not yet answered.
    void Respond(int response) {
        for (Shown& alert : shown) {
            if (!alert.completion) continue;
            auto completion = std::move(alert.completion);
            alert.completion = nullptr;
            completion(response);
            return;
        }
    }
    QStringList Texts() const {
        QStringList out;
        for (const Shown& alert : shown)
            out << alert.alert.messageText + QLatin1Char('|') + alert.alert.informativeText;
        return out;
    }
    std::vector<Shown> shown;
    QStringList dismissed;
};

class FakeEntries : public KivTradeLoginEntries {
public:
    QString text(Entry entry) override { return texts.value(entry); }
    void setText(Entry entry, const QString& text) override { texts[entry] = text; }
    void focus(Entry entry) override { focused << entry; }
    void showTips(const QString& tips) override { this->tips = tips; }
    void formChanged() override { ++changes; }

    QMap<int, QString> texts;
    QList<int> focused;
    QString tips;
    int changes = 0;
};

// The answer dictionary of a call.
inline QVariantMap AnswerOf(const QString& data, int errCode = 0, const QString& errInfo = {}) {
    QVariantMap answer{{kErrCode, errCode}, {kErrType, errCode == 0 ? 0 : 4}, {kKeyData, data}};
    if (!errInfo.isEmpty()) answer.insert(kErrInfo, errInfo);
    return answer;
}

// A 5X answer: a return number and text, the fields by id, rows of values.
inline QString FiveX(int ret, const QString& message, const std::vector<int>& fields,
                     const std::vector<QStringList>& rows) {
    QString text = QStringLiteral("%1|%2|%3|\r\n").arg(ret).arg(rows.size()).arg(message);
    for (int id : fields) text += QStringLiteral("F%1|f%1|0|").arg(id);
    text += QStringLiteral("\r\n");
    for (const QStringList& row : rows) text += row.join(QLatin1Char('|')) + QStringLiteral("|\r\n");
    return text;
}

// The fields of a written 5X request ("F120=v&F134=v"), by id, in order.
inline std::vector<std::pair<int, QString>> RequestFields(const QString& text) {
    std::vector<std::pair<int, QString>> out;
    for (const QString& pair : text.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq <= 1 || pair.at(0) != u'F') continue;
        out.emplace_back(pair.mid(1, eq - 1).toInt(), QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8()));
    }
    return out;
}
inline QList<int> FieldIds(const QString& text) {
    QList<int> ids;
    for (const auto& [id, value] : RequestFields(text)) ids << id;
    return ids;
}
inline QString FieldValue(const QString& text, int id) {
    for (const auto& [field, value] : RequestFields(text))
        if (field == id) return value;
    return QStringLiteral("<none>");
}

// A firm list of the home folder, loaded by the core.
inline void WriteFirms(kivtest::TempHome& home, const std::string& items) {
    home.write("jycfg/eTrade.xml", R"(<?xml version="1.0" encoding="UTF-8"?><eTrade><Classification>)" + items +
                                       "</Classification></eTrade>");
}

}  // namespace tradetest
