// CAppInfo: what the application core asks of its host: the folders of the
// home folder, the program, the machine-information text and messages to
// the user interface (IAppInfo).
//
// Folders (each ends in "/"; "created" ones are made when missing):
//   root        the home folder, or the caches home while the root-folder
//               flag (SetVolqFxcpflag) is set        GetAppPath, GetAppPathEx
//   caches home the home folder under the caches folder   GetHomePath
//   syscfg      root + "syscfg/"                          GetSysCfgPath
//   log         root + "log/", created                    GetLogPath
//   tmp         root + "tmp/", created                    GetTmpPath, GetTmpPathEx
//   user        the user folder when set, else "user_guest/" under the
//               documents folder (documents flag; made on first use with
//               the home's "user/user_guest/" files, the demo watch-list)
//               or root + "user/user_guest/";
//               created                                    GetUserPath
//
// The user folder, the documents flag, the root-folder flag, the message
// target and the quote session's Internet address are written on the main
// thread and read on engine threads, all under one mutex. Texts handed to
// the core live in storage of the calling thread until that thread asks the
// same operation again.
//
// Thread-safety: any thread.
#pragma once

#include <functional>
#include <mutex>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "SessionManager/appcore/IAppCore.h"

// What the machine-information layout is given (its layouts come with the
// logins that send it).
struct MachineInfoArgs {
    QString bindPhone;
    QString udid;
    QString token;
    QString qsbs;  // the broker abbreviation, "QSJC" of user/customsetting.plist
    QString version;
    QString buildVersion;
    int nFlag;  // the core's MachInfo
};
using MachineInfoLayout = std::function<QString(const MachineInfoArgs&)>;

// The placeholder of login texts that stands for the session's Internet
// address.
inline constexpr char kInternetIpPlaceholder[] = "***wwipreplaceflag****";

class CAppInfo : public kiv::mobile::IAppInfo {
public:
    CAppInfo() = default;
    CAppInfo(const CAppInfo&) = delete;
    CAppInfo& operator=(const CAppInfo&) = delete;

    const char* GetAppPath() override;
    const char* GetHomePath() override;
    const char* GetSysCfgPath() override;
    const char* GetLogPath() override;
    const char* GetAppPathEx() override;
    const char* GetTmpPath() override;
    const char* GetUserPath() override;
    const char* GetTmpPathEx() override;
    // Empty: the core reads its own engine configuration file.
    const char* GetTaapiXml() override;
    const char* GetExeName() override;
    const char* GetMachineInfo() override;
    const char* GetAppInfo() override;
    // Codes 100 and 101 only: posts [code, text decoded from GBK (empty when
    // it does not decode)] to the message target on the main thread.
    void PostAppMessage(int nCode, const char* pszText) override;

    // The same folders as texts.
    QString GetRootPath() const;
    QString GetCachesHomePath() const;
    QString UserPath() const;

    // The user folder "user_<name>/" under the documents folder (documents
    // flag) or under root + "user/"; a name of more than 512 bytes leaves it
    // as it was.
    void SetUserPath(const QString& name);
    // Back to the guest's folder (a core made after Shutdown starts there).
    void ResetUserPath();
    void SetZXGUseDocumentDir(bool bUseDocuments);
    void SetVolqFxcpflag(bool bFlag);
    void SetVersion(const QByteArray& version);
    // The target and selector of PostAppMessage; a null target posts nothing.
    void SetMessageTarget(QObject* pTarget, std::function<void(const QVariantList&)> selector);
    // The quote session's Internet address, as of its last connection event.
    void SetQuoteInternetIp(const QByteArray& address);
    // The layout of the machine-information text (none: an empty text).
    void SetMachineInfoLayout(MachineInfoLayout layout);
    // The core's MachInfo setting, handed to the layout.
    void SetMachInfoFlag(int nFlag);

private:
    mutable std::mutex m_mutex;
    QString m_userPath;
    bool m_bDocuments = false;
    bool m_bRootIsCachesHome = false;
    QPointer<QObject> m_messageTarget;
    std::function<void(const QVariantList&)> m_messageSelector;
    QByteArray m_quoteInternetIp;
    QByteArray m_version;
    MachineInfoLayout m_machineInfoLayout;
    int m_nMachInfoFlag = 0;
};
