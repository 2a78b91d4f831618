// The shell's side of the trading login window: it makes the one login
// window over the application delegate and the session bridge, and hands
// the shell's calls (start-up mode, showing, the in-app modal run) to it.
//
// Thread-safety: main thread.
#pragma once

#include "app/KivTradeInterfaces.h"
#include "trade/core/KivTradeLoginDoors.h"

class KivAppDelegate;
class KivTradeLoginWindowController;
class SessionMgrBridge;

// One object with three faces: the shell uses the window protocol, and the login window uses the
// other two. The application delegate and the bridge are borrowed and must outlive the door.
class KivTradeLoginDoor final : public KivTradeLoginWindowProtocol,
                                public KivTradeLoginAppDoor,
                                public KivTradeLoginBridge {
public:
    // Creates the window at once, taking the user settings pointer and the bundle version as they
    // are at that moment. A null bridge is accepted.
    KivTradeLoginDoor(KivAppDelegate& app, SessionMgrBridge* bridge);
    // Also resets the shared login window if it is still this door's, so pointers to it must not
    // be used afterwards.
    ~KivTradeLoginDoor() override;

    // Lent, not handed over: do not keep the pointer beyond the life of this door.
    KivTradeLoginWindowController* controller() const { return m_window; }

    // ---- The shell's calls ----
    void SetLoginMode(int mode) override;
    void ChooseHostType(int hostType) override;
    void ShowWindow() override;
    void RunModal() override;
    void ResetLoginflag() override;
    QWidget* window() override;

    // ---- The application delegate ----
    void ShowMainWindow() override;
    void SwitchJy() override;
    void SwitchXyJy() override;
    void onTeleSet() override;
    void Terminate() override;
    QString VersionText() override;
    QString buildName() override;
    void OpenUrl(const QUrl& url) override;
    // The application delegate, not this door, so the target does not go away with the login
    // window.
    QObject* UpdateNotifyTarget() override;
    QVariant GetKivSkinImg2(const QString& folder, const QString& name) override;
    // Loads nothing itself, whatever the name suggests: it returns what the delegate's
    // m_dicClusterGroup() gives.
    QVariantMap LoadClusterTable() override;
    QString BundleName() override;
    EComm* GetHqHostComm() override;
    EComm* GetsfHqHostComm() override;
    // This setter and the two after it write straight into the application delegate's fields; the
    // door keeps no copy, so the values remain when it is gone.
    void setM_ncurhqsite(std::int32_t index) override;
    void setM_ncursfhqsite(std::int32_t index) override;
    void setM_bfindbestflag(bool flag) override;

    // ---- The session bridge ----
    // The quote session's (type 0) connection events also set the shared
    // quote link state before they reach the login.
    [[nodiscard]] bool ConnectSession(int nType, const SessionCallParam& callBack) override;
    void ActivationSession(int nType) override;
    // Gives 0 without a bridge, and then the callback is never called, so a caller must not wait
    // for an answer after that result.
    [[nodiscard]] qint64 TPHqLogin(const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 CallTQL(const QString& name, const QString& option, int nType,
                                 const SessionCallParam& callBack) override;
    [[nodiscard]] qint64 TPSerLogin(const QString& name, const QString& option, const SessionCallParam& callBack,
                                    const QString& clusterID) override;
    [[nodiscard]] bool Update(const UpdateNotifyParam& record, int nSessionType) override;
    QVariant GetTaapiSetJson() override;
    void SetSessionPolicy(const QString& clusterID, bool bBalance, const QString& defHost) override;
    [[nodiscard]] int TCJYConnectSession(const SessionCallParam& callBack, const QString& clusterID) override;
    [[nodiscard]] bool Call5xhSSLTouch(int nSessionID, const SessionCallParam& callBack) override;
    // Gives -1 without a bridge.
    qint64 UseMapFindYYBID(qint64 nQSID, const QString& zjzh) override;
    void TCJYSetBranchID(quint32 nBranchID, int nSessionID) override;
    void TCJYSetCliType(const QString& cliType, int nSessionID) override;
    int GetMachFlag2() override;
    [[nodiscard]] bool TCJYCall5xHCheck(quint32 nFuncID, const QString& data, int nSessionID,
                                        const SessionCallParam& callBack, int nStage) override;
    [[nodiscard]] bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                      const SessionCallParam& callBack) override;
    void TCJYLoginSuccess(const QString& kivID, const QString& userID, const QString& branchID, quint32 nQSID,
                          int nSessionID) override;
    void TCJYSessionQuit(int nSessionID) override;
    [[nodiscard]] qint64 TPJYLogin_M(const QString& name, const QString& option, const SessionCallParam& callBack,
                                     const QString& clusterID, const QString& sessionName) override;
    // The result belongs to the bridge's owner and is null without a bridge.
    IIXFieldCacheSource* FieldCaches() override;
    void SetVolqFxcpflag(bool bFlag) override;

private:
    KivAppDelegate& m_app;
    // Not owned and possibly null; set once in the constructor, so a bridge made later does not
    // reach this door.
    SessionMgrBridge* m_bridge;
    // Not owned through this pointer: the controller class keeps the shared instance, and the
    // destructor compares against this value before resetting it.
    KivTradeLoginWindowController* m_window = nullptr;
};
