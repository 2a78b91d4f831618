// The trading core's test bench: a temporary home and data folder, a manual
// clock, an in-memory secret store, a fresh shared core and recording fakes
// of its two doors.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include <QStringList>

#include "support/temp_dir.h"
#include "support/ui/TempHome.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/platform/Clock.h"
#include "ui/platform/ManualClock.h"
#include "ui/platform/Paths.h"
#include "ui/platform/SecretStore.h"

namespace tradetest {

// Records every call; the machine text and flag are the test's.
class FakeBridge : public SessionMgrProtocol {
public:
    struct Job {
        quint32 func = 0;
        QString data;
        int session = 0;
        SessionCallParam callBack;
    };
    struct Tql {
        QString name;
        QString option;
        int type = 0;
        SessionCallParam callBack;
    };

    void TCJYSessionQuit(int nSessionID) override { quits.append(QStringLiteral("TC %1").arg(nSessionID)); }
    void TPJYQuit_M2(qint64 nSessionID) override { quits.append(QStringLiteral("TP %1").arg(nSessionID)); }
    int GetMachFlag2() override { return machFlag; }
    QString GetMachineInfo(const QString& phone, const QString& udid, const QString& token, const QString& qsbs,
                           const QString& ver, const QString& bulidver) override {
        machineArgs = QStringList{phone, udid, token, qsbs, ver, bulidver};
        return machineText;
    }
    QString GetInternetIP(int) override { return internetIP; }
    bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                        const SessionCallParam& callBack) override {
        if (refuseJobs) return false;
        jobs.push_back({nFuncID, data, nSessionID, callBack});
        return true;
    }
    qint64 CallTQL(const QString& name, const QString& option, int nType, const SessionCallParam& callBack) override {
        tqls.push_back({name, option, nType, callBack});
        return 1;
    }

    // The session takes no request (it is gone): nothing is sent.
    bool refuseJobs = false;
    int machFlag = 0;
    QString machineText = QStringLiteral("5;10.0.0.7;host;***wwipreplaceflag****;");
    QString internetIP = QStringLiteral("203.0.113.9");
    QStringList machineArgs;
    QStringList quits;
    std::vector<Job> jobs;
    std::vector<Tql> tqls;
};

class FakeDelegate : public KivJySdkDelegate {
public:
    SessionMgrProtocol* GetSessionMgr() override { return bridge; }
    std::uint64_t ControllerLockMinutes() override { return controllerMinutes; }
    std::optional<std::uint64_t> UserLockMinutes() override { return userMinutes; }
    QString GetUserToken() override { return token; }
    QVariantMap GetParms(const QVariantMap& request) override {
        parmsAsked.push_back(request);
        return parms;
    }
    QString GetBindPhone() override { return phone; }
    void ShowTradeLoginAlert(const KivJyAlert& alert) override { alerts.push_back(alert); }

    SessionMgrProtocol* bridge = nullptr;
    std::uint64_t controllerMinutes = 5;
    std::optional<std::uint64_t> userMinutes;
    QString token = QStringLiteral("tok-1");
    QString phone = QStringLiteral("13800000000");
    QVariantMap parms;
    std::vector<QVariantMap> parmsAsked;
    std::vector<KivJyAlert> alerts;
};

struct ClientSpec {
    std::int32_t session = 2000;
    QString account = QStringLiteral("10001");
    int hostType = 0;
    int accoutType = 8;
    QString branch = QStringLiteral("8");
    std::uint64_t qsid = 7100;
    QString password = QStringLiteral("111111");
};

inline std::shared_ptr<KivTC50ClientInfo> MakeClient(const ClientSpec& spec) {
    auto client = KivTC50ClientInfo::create();
    client->setSessionid(spec.session);
    client->setQsid(spec.qsid);
    JYInputSave input;
    input.setAccount(spec.account);
    input.setHostType(static_cast<std::int16_t>(spec.hostType));
    input.setAccoutType(static_cast<std::int16_t>(spec.accoutType));
    input.setVirtualbranchId(spec.branch);
    input.setPassword(spec.password);
    client->setInputsave(input);
    ZHInfo khh;
    khh.setAccount(QStringLiteral("K") + spec.account);
    khh.setBranchId(spec.branch);
    khh.setWtfs(7);
    khh.setZhlb(9);
    client->setKhh(khh);
    ZHInfo main;
    main.setAccount(QStringLiteral("Z") + spec.account);
    main.setParam(QStringLiteral("fp"));
    client->setMainzjzh(main);
    return client;
}

class TradeCoreTest : public ::testing::Test {
protected:
    TradeCoreTest() {
        kiv::platform::Clock::install(&clock);
        kiv::platform::SecretStore::install(&store);
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Data, QString::fromStdString(data.path()));
        KivJyCoreV2::ResetSharedInstanceForTesting();
        delegate.bridge = &bridge;
    }
    ~TradeCoreTest() override {
        KivJyCoreV2::ResetSharedInstanceForTesting();
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Data, {});
        kiv::platform::SecretStore::install(nullptr);
        kiv::platform::Clock::install(nullptr);
    }

    // The shared core, made on first use with the home written so far,
    // wired to the fakes.
    KivJyCoreV2& Core() {
        KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
        if (core.sdkdelegate() != &delegate) core.SetSysSdkDelegate(&delegate);
        return core;
    }

    kivtest::TempHome home;
    kivtest::TempDir data;
    kiv::platform::ManualClock clock;
    kiv::platform::MemorySecretStore store;
    FakeBridge bridge;
    FakeDelegate delegate;
};

}  // namespace tradetest
