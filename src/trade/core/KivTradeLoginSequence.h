// The trading login sequence: from an account and a password to a
// logged-in account of the trading core. It connects a 5X session to the
// firm's site for the chosen host type (or sends the option login over an
// option session), optionally touches the session's SSL, sends function
// 100, reads the shareholder codes (1122), optionally the risk assessment
// (140), adds the account to the core, makes it active and posts
// MSG_LOGIN_OK; after that the other shareholder codes (1122 with 361).
//
// A logged-in session keeps its connection callback: a reconnection sends
// function 100 again with 1214 "1" and updates the stored record, and no
// second MSG_LOGIN_OK follows. A session that cannot be made (id 0) ends the
// attempt at once as a failed connection. Texts from the server are shown
// as plain text.
//
// Passwords go from the masked entries straight into the login record,
// which holds them enciphered; they are never logged or shown.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "trade/core/KivTradeLoginDoors.h"

class CustomSetting;
class IXCommon;
class KivJyCoreV2;
class KivTC50ClientInfo;
class KivTradeLoginForm;

// The risk-assessment window, registered by the web pages when they have
// one: it opens over the login for the account and reports "kivSDXCheckOK"
// or "kivSDXCheckErr" through the callback.
class KivLoginSDXWindowDoor {
public:
    virtual ~KivLoginSDXWindowDoor() = default;
    virtual void Open(const std::shared_ptr<KivTC50ClientInfo>& client,
                      std::function<void(const QVariantMap&)> onPushVC) = 0;
};

class KivTradeLoginSequence : public QObject {
public:
    enum class State { Idle, Connecting, LoggingIn, ReadingCodes, ReadingAssessment, WaitingForAssessment };

    // What the sequence asks of the login view.
    struct Hooks {
        // Indicator running and login button disabled, or the reverse.
        std::function<void(bool busy)> setBusy;
        // The password, communication-password and code entries cleared
        // and a new code drawn.
        std::function<void()> clearEntries;
        // OnLoginOK: to the window, with the main fund account's credit flag.
        std::function<void(int)> onLoginOK;
        // Start-up mode: the login goes on to the quote road.
        std::function<bool()> startupMode;
        std::function<void()> initHQPara;
        // Leaves the login view (OnClickCancel).
        std::function<void()> leaveView;
        // The guest check over the platform-service session.
        std::function<void()> loginTP;
        // A stock-option account logged in: no trading page takes it, so the
        // window neither marks a page login nor switches to a page.
        std::function<void()> onOptionLoginOK;
    };

    KivTradeLoginSequence(KivJyCoreV2& core, KivTradeLoginBridge& bridge, KivTradeLoginForm& form,
                          KivTradeLoginAlerts& alerts, CustomSetting* custom, Hooks hooks);

    void setSDXWindow(KivLoginSDXWindowDoor* window) { m_sdxWindow = window; }
    // The program's short version string (fields 1203 and 1300).
    void setBundleVersion(const QString& version) { m_bundleVersion = version; }
    // The edition's fast-trade host ("VOLQ"); empty opens nothing.
    void setFastTradeHost(const QString& host) { m_fastTradeHost = host; }
    void setUrlOpener(std::function<void(const QString&)> opener) { m_openUrl = std::move(opener); }

    State state() const { return m_state; }
    const std::shared_ptr<KivTC50ClientInfo>& m_clientinfo() const { return m_client; }
    bool m_bcpflag() const { return m_cpflag; }
    bool alertFlag() const { return m_alertFlag; }

    // ---- Steps ----
    void toDoLogin(const QString& account, const QString& password, const QString& txpassword);
    void OnConnected(const QVariant& errorText, int sessionid);
    void OnSSLShake(const QVariantMap& answer, int sessionid);
    void Send100Login(const std::shared_ptr<KivTC50ClientInfo>& client, int sessionid, int stage);
    void OnLogin(const QVariantMap& answer, const QVariantList& param);
    void FetchGDDM(int sessionid);
    void reFetchGDDM(int sessionid) { FetchGDDM(sessionid); }
    void OnGDDM(const QVariantMap& answer, int sessionid);
    void FetchOtherGDDM(int sessionid);
    void OnOtherGDDM(const QVariantMap& answer, int sessionid);
    void FetchFxcp(const std::shared_ptr<KivTC50ClientInfo>& client);
    void OnFxcp(const QVariantMap& answer, int sessionid);
    void StartCp();
    void OnPushVC(const QVariantMap& msg);
    void handleResult(int result, int tag);
    void dealErrorFocus(const QString& tag);
    // A modal alert of the controller: alertFlag while it runs, then its
    // answer to handleResult with the tag (10 leaves the view).
    void ShowTaggedAlert(const KivLoginAlert& alert, int tag);
    void OnQQLogin(const QVariantMap& answer);
    void DoLoginOK(const std::shared_ptr<KivTC50ClientInfo>& client);
    void DoLoginFail(const std::shared_ptr<KivTC50ClientInfo>& client);
    void SendLoginOKMsg(const KivTC50ClientInfo& client);
    void OptionNotice(const KivTC50ClientInfo& client);

    // The request texts.
    QString LoginRequestText(const KivTC50ClientInfo& client, int sessionid);
    QString GDDMRequestText(const KivTC50ClientInfo& client, bool other);
    static QString FxcpRequestText(const KivTC50ClientInfo& client);
    QString OptionLoginText(const KivTC50ClientInfo& client);
    static QString OptionStructName(const QString& qsjc);

private:
    std::shared_ptr<KivTC50ClientInfo> RecordOf(int sessionid) const;
    SessionCallParam Callback(std::function<void(const QVariant&, const QVariant&)> sel, const QVariant& param);
    void FailAlert(const KivTC50ClientInfo* client, const QString& text);
    // A step that did not go out: no answer will come, so it ends as a failed
    // answer does (the login too when failLogin), with the alert of a
    // trading host that cannot be reached. A logged-in session's login again
    // is left to its next connection.
    void FailUnsent(const std::shared_ptr<KivTC50ClientInfo>& client, bool failLogin);
    // Loads a 5X answer into rows; on an error or a return number the alert
    // shows (with emptyText for an empty reason), the attempt fails when
    // failLogin is set, and the answer is false.
    bool Loaded(const QVariantMap& answer, IXCommon& rows, const std::shared_ptr<KivTC50ClientInfo>& client,
                bool failLogin, const QString& emptyText = {});
    void Complete(const std::shared_ptr<KivTC50ClientInfo>& client);
    QString TerminalField(std::uint64_t qsid, int* field);
    void SetState(State state);

    KivJyCoreV2& m_core;
    KivTradeLoginBridge& m_bridge;
    KivTradeLoginForm& m_form;
    KivTradeLoginAlerts& m_alerts;
    CustomSetting* m_custom;
    Hooks m_hooks;
    KivLoginSDXWindowDoor* m_sdxWindow = nullptr;
    QString m_bundleVersion;
    QString m_fastTradeHost;
    std::function<void(const QString&)> m_openUrl;
    std::shared_ptr<KivTC50ClientInfo> m_client;
    State m_state = State::Idle;
    bool m_cpflag = false;
    bool m_alertFlag = false;
};
