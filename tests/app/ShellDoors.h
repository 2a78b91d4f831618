// Recording fakes of the trading doors: a trading core with accounts and a
// login window; both write what they were asked into one log.
#pragma once

#include <QStringList>

#include "app/KivTradeInterfaces.h"

namespace shelltest {

// Entries written here start with "core:" and those of FakeLoginWindow with "login:", so two fakes
// given the same list leave one sequence that also shows the order of calls between them. The list
// is held by reference and has to outlive the fake.
class FakeTradeCore : public KivTradeCoreProtocol {
public:
    explicit FakeTradeCore(QStringList& log) : m_log(log) {}
    // Returned as it stands by GetAllClientInfo, which writes no log entry; a test fills it to
    // choose the accounts the core reports.
    std::vector<std::optional<KivTradeClientLabel>> clients;
    void SetSysSdkDelegate(KIVCoreSDKDelegate*) override { m_log.append("core:SetSysSdkDelegate"); }
    void LoadSCinfo() override { m_log.append("core:LoadSCinfo"); }
    void LoadTradeXML() override { m_log.append("core:LoadTradeXML"); }
    void LoadHistAccountInfo() override { m_log.append("core:LoadHistAccountInfo"); }
    std::vector<std::optional<KivTradeClientLabel>> GetAllClientInfo() override { return clients; }
    // Empties the accounts too, so a later GetAllClientInfo reports none, whereas QuitClient logs
    // its index and leaves the list unchanged.
    void QuitAllClient() override {
        m_log.append("core:QuitAllClient");
        clients.clear();
    }
    void QuitClient(int index) override { m_log.append(QStringLiteral("core:QuitClient %1").arg(index)); }
    QVariant GetCurrentQSInfo() override { return {}; }

private:
    QStringList& m_log;
};

class FakeLoginWindow : public KivTradeLoginWindowProtocol {
public:
    explicit FakeLoginWindow(QStringList& log) : m_log(log) {}
    void SetLoginMode(int mode) override { m_log.append(QStringLiteral("login:SetLoginMode %1").arg(mode)); }
    void ChooseHostType(int hostType) override {
        m_log.append(QStringLiteral("login:ChooseHostType %1").arg(hostType));
    }
    void ShowWindow() override { m_log.append("login:ShowWindow"); }
    void RunModal() override { m_log.append("login:RunModal"); }
    void ResetLoginflag() override { m_log.append("login:ResetLoginflag"); }
    QWidget* window() override { return nullptr; }

private:
    QStringList& m_log;
};

}  // namespace shelltest
