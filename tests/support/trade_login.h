// A trading login (function 100) against the local market's demo firm, on
// a 5X session of its own, with the text the trading core writes: the
// record's mobile form (IXCommon::GetDodADStr), passwords as typed.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtTest/QTest>

#include <optional>
#include <string>
#include <vector>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "feature/ixwrapper.h"

namespace kivtest {

struct TradeLogin {
    std::string account;
    std::string trade;  // UTF-8
    std::string comm;   // UTF-8
    int accountType = 8;
    std::string terminal;  // field 1292
};

// The login's text; none when the writer refuses it.
inline std::optional<std::string> LoginText(const TradeLogin& login) {
    IXCommon record;
    record.WriteInit("0", 4096);
    record.SetItemValue2(120, login.account, false);
    record.SetItemValue2(134, login.trade, false);
    record.SetItemValue2(125, std::to_string(login.accountType), false);
    record.SetItemValue2(123, login.account, false);
    record.SetItemValue2(1292, login.terminal, false);
    record.SetItemValue2(1210, "1", false);
    record.SetItemValue2(138, login.comm, false);
    record.AddEOL();
    record.SetEOR();
    return record.GetDodADStr();
}

// Connects a session to the trading cluster "102", logs in and quits it
// -> the login's answer dictionary (empty when none came in time).
inline QVariantMap LogInOnNewSession(SessionMgrBridge& bridge, const TradeLogin& login, int nWaitMs) {
    QObject receiver;
    std::vector<QVariant> connected;
    std::vector<QVariantMap> answers;
    SessionCallParam onConnect{&receiver, [&](const QVariant& error, const QVariant&) { connected.push_back(error); },
                               QVariant()};
    const int nID = bridge.TCJYConnectSession(onConnect, QStringLiteral("102"));
    if (!QTest::qWaitFor([&] { return !connected.empty(); }, nWaitMs)) return {};
    bridge.TCJYSetBranchID(8, nID);
    bridge.TCJYSetCliType(QStringLiteral("39"), nID);
    const std::optional<std::string> text = LoginText(login);
    SessionCallParam onAnswer{
        &receiver, [&](const QVariant& answer, const QVariant&) { answers.push_back(answer.toMap()); }, QVariant()};
    const bool answered = text && bridge.TCJYCall5xHCheck(100, QString::fromStdString(*text), nID, onAnswer) &&
                          QTest::qWaitFor([&] { return !answers.empty(); }, nWaitMs);
    bridge.TCJYSessionQuit(nID);
    return answered ? answers.front() : QVariantMap();
}

}  // namespace kivtest
