// CTradeSessions: which link of the trading port holds each account's
// login. An account is logged in on one link at a time: a login on a second
// link kicks the first out, and the kicked link's calls are then refused
// with the server's expulsion error until it logs in again or ends.
//
// It stands between the TC server and the demo firm as the server's desk:
// every check passes to the firm, a function call must name the account
// logged in on its link, and a login (a check with the
// communication password) that the firm accepts is recorded for the link
// the server is answering (CTALoopbackServer::CurrentConnection).
//
// It also keeps the firm's faults (CTradeFaults): a function call that
// meets one is not passed on (lost) or is passed on and marked for the
// trading port, which then answers nothing or drops the link.
//
// Thread-safety: called on the trading server's thread; the table is locked
// so that tests may read it from theirs.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "loopback/tcloopback.h"
#include "market/TradeFaults.h"

namespace market {

class CTradeSessions : public ITcLoopbackDesk {
public:
    // The error a kicked link's call is answered with (a TA error answer).
    static constexpr int kKickedOutCode = -5;
    static constexpr char kKickedOutText[] = "您的账号已在其他地方登录,本连接已被迫下线";

    explicit CTradeSessions(ITcLoopbackDesk& desk) : m_desk(desk) {}

    BOOL CheckLogin(const std::string& strAccount, const std::string& strTradePassword,
                    const std::string& strCommPassword, Account* pAccount) override;
    // The firm's answers with their row texts in GBK, as a firm's answers
    // carry them (the firm keeps them in UTF-8).
    BOOL Call(WORD wFunc, const std::string& strAccount, const std::function<std::string(WORD)>& field,
              CTcLoopbackResult* pResult) override;
    std::vector<CTcLoopbackStruct> Structs() const override { return m_desk.Structs(); }
    std::vector<std::pair<WORD, WORD>> FieldWidths() const override { return m_desk.FieldWidths(); }
    bool IsSecureField(WORD wFieldID) const override { return m_desk.IsSecureField(wFieldID); }
    BOOL LoginRows(const Account& account, CTcLoopbackResult* pResult) override;

    // Records the login of an account on a link; the link that held it
    // before is kicked out. Link 0 (no link) records nothing.
    void LoggedIn(std::uint64_t nConnection, const std::string& strAccount);
    // A function call of the account may pass on the link: the link holds
    // the account's login, or no login at all (link 0: no link).
    bool MayCall(std::uint64_t nConnection, const std::string& strAccount) const;
    // The link has been kicked out and has not logged in since.
    bool Kicked(std::uint64_t nConnection) const;
    // A link that ended holds nothing.
    void Closed(std::uint64_t nConnection);
    // The trading requests a kicked link may no longer make: the function
    // and simple calls (a login or a heartbeat still passes).
    static bool IsCall(WORD wFuncNo);
    CTradeFaults& Faults() { return m_faults; }

private:
    ITcLoopbackDesk& m_desk;
    mutable std::mutex m_lock;
    std::map<std::string, std::uint64_t> m_holders;  // account -> link
    std::set<std::uint64_t> m_kicked;
    CTradeFaults m_faults;
};

}  // namespace market
