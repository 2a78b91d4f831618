/*
 * Passes calls and logins on to the desk, turns the text of its answers into GBK and tracks which
 * connection holds each account. A login that carries a communication password makes its
 * connection the holder and marks the previous one as kicked; a check without one asks MayCall
 * instead. Closed forgets a connection in both tables, which m_lock guards.
 */
#include "market/TradeSessions.h"

#include "loopback/taloopback.h"
#include "market/Universe.h"

namespace market {

namespace {

void RowsToGbk(CTcLoopbackResult* pResult) {
    for (auto& row : pResult->m_rows)
        for (std::string& value : row) value = Gbk(value);
    for (std::string& title : pResult->m_titles) title = Gbk(title);
}

}  // namespace

BOOL CTradeSessions::Call(WORD wFunc, const std::string& strAccount, const std::function<std::string(WORD)>& field,
                          CTcLoopbackResult* pResult) {
    const TradeFault fault = m_faults.Take(wFunc);
    // Marked even when there is no fault, since kNone overwrites whatever an earlier request left
    // on this thread.
    CTradeFaults::MarkFrame(fault);
    if (fault == TradeFault::kLose) return TRUE;
    const BOOL ok = m_desk.Call(wFunc, strAccount, field, pResult);
    RowsToGbk(pResult);
    return ok;
}

BOOL CTradeSessions::LoginRows(const Account& account, CTcLoopbackResult* pResult) {
    const BOOL ok = m_desk.LoginRows(account, pResult);
    RowsToGbk(pResult);
    return ok;
}

BOOL CTradeSessions::CheckLogin(const std::string& strAccount, const std::string& strTradePassword,
                                const std::string& strCommPassword, Account* pAccount) {
    if (!m_desk.CheckLogin(strAccount, strTradePassword, strCommPassword, pAccount)) return FALSE;
    // A function call checks the trading password alone; only a login
    // carries the communication password.
    const std::uint64_t nConnection = CTALoopbackServer::CurrentConnection();
    if (!strCommPassword.empty()) {
        LoggedIn(nConnection, pAccount->m_strAccount);
        return TRUE;
    }
    return MayCall(nConnection, pAccount->m_strAccount) ? TRUE : FALSE;
}

void CTradeSessions::LoggedIn(std::uint64_t nConnection, const std::string& strAccount) {
    if (nConnection == 0) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_kicked.erase(nConnection);
    // A new account starts at 0, which stands for no holder. If 5 holds the account and 7 logs in,
    // 5 is marked as kicked and 7 takes its place; a repeated login by 7 kicks nobody.
    std::uint64_t& holder = m_holders[strAccount];
    if (holder != 0 && holder != nConnection) m_kicked.insert(holder);
    holder = nConnection;
}

bool CTradeSessions::MayCall(std::uint64_t nConnection, const std::string& strAccount) const {
    if (nConnection == 0) return true;
    std::lock_guard<std::mutex> lock(m_lock);
    // A connection that holds no account may call for any; one that holds some may call for those
    // alone.
    bool bHolds = false;
    for (const auto& [account, link] : m_holders) {
        if (link != nConnection) continue;
        if (account == strAccount) return true;
        bHolds = true;
    }
    return !bHolds;
}

bool CTradeSessions::Kicked(std::uint64_t nConnection) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_kicked.count(nConnection) != 0;
}

void CTradeSessions::Closed(std::uint64_t nConnection) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_kicked.erase(nConnection);
    for (auto it = m_holders.begin(); it != m_holders.end();) {
        // One connection can hold several accounts, so the whole map is walked; erase returns the
        // next entry, which keeps the iterator valid.
        it = it->second == nConnection ? m_holders.erase(it) : std::next(it);
    }
}

bool CTradeSessions::IsCall(WORD wFuncNo) {
    switch (wFuncNo) {
        case 4000:
        case 3018:
        case 3021:
        case 3013:
        case 3019: return true;
        default: return false;
    }
}

}  // namespace market
