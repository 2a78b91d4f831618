// The records of a logged-in trading account: the login record
// (JYInputSave), the customer and fund-account records (ZHInfo), the
// shareholder codes (GDInfo) and the account itself (KivTC50ClientInfo),
// which also sends the account's own requests (risk-account check, single
// sign-on token, phone binding).
//
// The passwords of a login record are held enciphered with a pass
// phrase drawn from the system's random source once per process and held
// only in memory; no record prints or logs them.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariant>

#include "ui/common/KivProperty.h"

class KivJyCoreV2;
class SessionMgrProtocol;

class JYInputSave {
public:
    // The copy holds the same texts, the passwords enciphered anew.
    std::shared_ptr<JYInputSave> copy() const;

    QString password() const;
    void setPassword(const QString& text);
    QString txpassword() const;
    void setTxpassword(const QString& text);
    // A trade password the firm may have taken in place of password(): a
    // change whose answer was lost. Empty when there is none; the next
    // login tells which of the two is right.
    QString possiblePassword() const;
    void setPossiblePassword(const QString& text);
    // The stored (enciphered) forms.
    const QString& storedPassword() const { return m_password; }
    const QString& storedTxpassword() const { return m_txpassword; }
    const QString& storedPossiblePassword() const { return m_possiblePassword; }
    // "***" in place of the passwords.
    QString debugDescription() const;

    // The pass phrase of the record cipher in this process.
    static const QString& PassPhrase();
    // Tests: another pass phrase (empty restores the process's own).
    static void SetPassPhraseForTesting(const QString& phrase);

    KIV_PROPERTY(std::int16_t, accoutType, AccoutType, 0)
    KIV_PROPERTY(std::int16_t, hostType, HostType, 0)
    KIV_PROPERTY(QString, account, Account, QString())
    KIV_PROPERTY(QString, virtualbranchId, VirtualbranchId, QString())

private:
    QString m_password;
    QString m_txpassword;
    QString m_possiblePassword;
};

class ZHInfo {
public:
    std::shared_ptr<ZHInfo> copy() const { return std::make_shared<ZHInfo>(*this); }

    KIV_PROPERTY(std::int32_t, wtfs, Wtfs, 0)
    KIV_PROPERTY(std::int32_t, bjwtfs, Bjwtfs, 0)
    KIV_PROPERTY(std::int32_t, zhlb, Zhlb, 0)
    KIV_PROPERTY(std::int32_t, kfsjjflag, Kfsjjflag, 0)
    KIV_PROPERTY(std::int32_t, kfsjjgtgsflag, Kfsjjgtgsflag, 0)
    KIV_PROPERTY(std::int32_t, xyjyflag, Xyjyflag, 0)
    KIV_PROPERTY(std::int32_t, jcfxflag, Jcfxflag, 0)
    KIV_PROPERTY(std::int32_t, nojyflag, Nojyflag, 0)
    KIV_PROPERTY(std::int32_t, getmaxflag, Getmaxflag, 0)
    KIV_PROPERTY(std::int32_t, vipflag, Vipflag, 0)
    KIV_PROPERTY(std::int32_t, qqflag, Qqflag, 0)
    KIV_PROPERTY(QString, account, Account, QString())
    KIV_PROPERTY(QString, accountname, Accountname, QString())
    KIV_PROPERTY(QString, branchId, BranchId, QString())
    KIV_PROPERTY(QString, retinfo, Retinfo, QString())
    KIV_PROPERTY(QString, khqx, Khqx, QString())
    KIV_PROPERTY(QString, khqxcode, Khqxcode, QString())
    KIV_PROPERTY(QString, xyjytipinfo, Xyjytipinfo, QString())
    KIV_PROPERTY(QString, dffzcode, Dffzcode, QString())
    KIV_PROPERTY(QString, dfkhcode, Dfkhcode, QString())
    KIV_PROPERTY(QString, param, Param, QString())
    KIV_PROPERTY(QString, khtype, Khtype, QString())
    KIV_PROPERTY(QString, fxparam, Fxparam, QString())
    KIV_PROPERTY(QString, loginretparam, Loginretparam, QString())
    KIV_PROPERTY(QString, funcver, Funcver, QString())
    KIV_PROPERTY(QString, otcflag, Otcflag, QString())
    KIV_PROPERTY(QString, limitmode, Limitmode, QString())
    KIV_PROPERTY(QString, reserved, Reserved, QString())
};

class GDInfo {
public:
    std::shared_ptr<GDInfo> copy() const { return std::make_shared<GDInfo>(*this); }

    KIV_PROPERTY(std::int32_t, zhlb, Zhlb, 0)
    KIV_PROPERTY(std::int32_t, xyjyflag, Xyjyflag, 0)
    KIV_PROPERTY(QString, gddm, Gddm, QString())
    KIV_PROPERTY(QString, gdmc, Gdmc, QString())
    KIV_PROPERTY(QString, zjzh, Zjzh, QString())
    KIV_PROPERTY(QString, xwdm, Xwdm, QString())
    KIV_PROPERTY(QString, reserved, Reserved, QString())
};

class KivTC50ClientInfo {
public:
    using ZHList = std::vector<std::shared_ptr<ZHInfo>>;
    using GDList = std::vector<std::shared_ptr<GDInfo>>;
    using Completion = std::function<void(bool)>;

    KivTC50ClientInfo();
    KivTC50ClientInfo(const KivTC50ClientInfo&) = delete;
    KivTC50ClientInfo& operator=(const KivTC50ClientInfo&) = delete;

    // Same session, firm and flags; copies of the login, customer and main
    // fund-account records; new lists holding the same fund-account and
    // shareholder-code records; no message text and no completion.
    std::shared_ptr<KivTC50ClientInfo> copy() const;

    // The first shareholder code of that text, or of that account type, in
    // gdinfo (othergdinfo is not searched); null when none.
    std::shared_ptr<GDInfo> GetGddm(const QString& gddm) const;
    std::shared_ptr<GDInfo> GetGddm2(std::int32_t zhlb) const;
    // Makes that sub account the main one; the former main account goes
    // last. False, nothing changed, for an index outside subzjzh.
    bool ChangeMainZJZH(int index);

    // ---- Requests of the account (over the trading core) ----
    // The risk-account check (function 140) on the account's session.
    void FetchFXCPflag(SessionMgrProtocol* bridge);
    void OnFetchFXCP(const QVariantMap& answer, const QVariant& option);
    // The phone binding, with or without a single sign-on token first.
    void tradeAccountBindToPUL(SessionMgrProtocol* bridge, bool bindOption, Completion completion);
    static void GetJYSSOToken(const std::shared_ptr<KivTC50ClientInfo>& client, SessionMgrProtocol* bridge);
    void OnGetJYSSOToken(const QVariantMap& answer, const QVariant& option);
    static void BindPhone(const std::shared_ptr<KivTC50ClientInfo>& client, const QString& token,
                          SessionMgrProtocol* bridge, bool bindOption);
    void OnBindPhone(const QVariantMap& answer, const QVariant& option);

    // The JSON texts of the token request's field 1227 and of the binding.
    QString SSOTokenRequestJson() const;
    QString BindRequestJson(const QString& token, bool bindOption) const;

    // The object answers reach while it lives.
    QObject* callbackTarget() { return &m_target; }
    // This record as the owner's list holds it; null when it is not held
    // by a shared pointer.
    std::shared_ptr<KivTC50ClientInfo> self();

    KIV_PROPERTY(bool, isPopJYMMYZ, IsPopJYMMYZ, false)
    KIV_PROPERTY(bool, isMustYGMM, IsMustYGMM, false)
    KIV_PROPERTY(std::int32_t, sessionid, Sessionid, -1)
    KIV_PROPERTY(std::uint64_t, qsid, Qsid, 0)
    KIV_PROPERTY(ZHList, subzjzh, Subzjzh, {})
    KIV_PROPERTY(GDList, gdinfo, Gdinfo, {})
    KIV_PROPERTY(GDList, othergdinfo, Othergdinfo, {})
    KIV_PROPERTY(std::int64_t, fxcpflag, Fxcpflag, 0)
    KIV_PROPERTY(QString, m_straxinfo, M_straxinfo, QString())
    KIV_PROPERTY(Completion, completion, Completion, nullptr)

public:
    const std::shared_ptr<JYInputSave>& inputsave() const { return m_inputsave; }
    void setInputsave(const JYInputSave& record) { m_inputsave = record.copy(); }
    const std::shared_ptr<ZHInfo>& khh() const { return m_khh; }
    void setKhh(const ZHInfo& record) { m_khh = record.copy(); }
    const std::shared_ptr<ZHInfo>& mainzjzh() const { return m_mainzjzh; }
    void setMainzjzh(const ZHInfo& record) { m_mainzjzh = record.copy(); }
    ZHList& subzjzhList() { return subzjzh_; }
    GDList& gdinfoList() { return gdinfo_; }
    GDList& othergdinfoList() { return othergdinfo_; }

    // Self-reference set by the factory below.
    static std::shared_ptr<KivTC50ClientInfo> create();

private:
    std::shared_ptr<JYInputSave> m_inputsave;
    std::shared_ptr<ZHInfo> m_khh;
    std::shared_ptr<ZHInfo> m_mainzjzh;
    std::weak_ptr<KivTC50ClientInfo> m_self;
    QObject m_target;
};
