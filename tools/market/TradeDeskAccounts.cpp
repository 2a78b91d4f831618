// The demo firm's account answers: the rows of a login and of the options
// login, the shareholder codes, the risk-assessment checks and the single
// sign-on token.
#include "market/TradeDesk.h"

#include <cstdio>

namespace market {

namespace {

constexpr char kRiskCheckName[] = "SDX.CHECK_RISK_ACCOUNT,";
constexpr char kSingleSignOnName[] = "SSO:applysso";

// The fields of a login's rows, in column order.
const std::vector<WORD> kLoginFields = {120,  122, 1212, 110, 166,  125,  411,  443,  281,  149, 1218,
                                        220,  295, 299,  298, 1227, 450,  1223, 1224, 1290, 214, 1216,
                                        1291, 275, 1299, 276, 1243, 1213, 1210, 1232, 1248};

std::string RiskText(const std::string& strState) {
    if (strState == "0") return "您尚未进行风险承受能力测评";
    if (strState == "3") return "您的风险测评已过期";
    return "风险测评有效";
}

}  // namespace

BOOL CTradeDesk::LoginRows(const Account& account, CTcLoopbackResult* pResult) {
    std::lock_guard<std::mutex> lock(m_lock);
    const State* pState = FindLocked(account.m_strAccount);
    if (!pState) return FALSE;
    const DemoAccount& config = pState->m_config;
    const std::string credit = config.m_nKind == DemoAccount::kCredit ? "1" : "0";
    const std::string option = config.m_nKind == DemoAccount::kOption ? "1" : "0";
    const auto row = [&](const std::string& strAccount, const std::string& strType, int nNoTrade) {
        return std::vector<std::string>{strAccount,
                                        config.m_strName,
                                        std::to_string(config.m_dwBranch),
                                        "7",
                                        "",
                                        strType,
                                        "0",
                                        "0",
                                        credit,
                                        "欢迎使用演示证券",
                                        "普通客户",
                                        "0",
                                        config.m_nKind == DemoAccount::kCredit ? "请注意融资融券交易风险" : "",
                                        "",
                                        "",
                                        "P" + config.m_strAccount,
                                        "个人",
                                        config.m_strRiskState,
                                        std::to_string(nNoTrade),
                                        "",
                                        "1",
                                        "0",
                                        "",
                                        option,
                                        "1.0",
                                        "0",
                                        "",
                                        "",
                                        "1",
                                        "0",
                                        "SESSION-" + config.m_strAccount};
    };
    pResult->m_fields = kLoginFields;
    pResult->m_rows.clear();
    pResult->m_rows.push_back(row(config.m_strCustomer.empty() ? config.m_strAccount : config.m_strCustomer, "9", 0));
    pResult->m_rows.push_back(row(config.m_strAccount, "8", 0));
    for (const DemoFund& fund : config.m_funds) pResult->m_rows.push_back(row(fund.m_strAccount, "8", fund.m_nNoTrade));
    return TRUE;
}

void CTradeDesk::Holders(const State& state, bool bHongKong, CTcLoopbackResult* pResult) const {
    const DemoAccount& config = state.m_config;
    const std::string credit = config.m_nKind == DemoAccount::kCredit ? "1" : "0";
    pResult->m_fields = {123, 124, 125, 121, 173, 281, 1213, 120};
    pResult->m_rows.clear();
    const auto row = [&](const std::string& strCode, const char* pszType, const char* pszSeat) {
        pResult->m_rows.push_back(
            {strCode, config.m_strName, pszType, config.m_strAccount, pszSeat, credit, "", config.m_strAccount});
    };
    if (bHongKong) {
        if (config.m_strHkHolder.empty()) return;
        row(config.m_strHkHolder, "40", "38001");
        row(config.m_strHkHolder, "41", "38002");
        return;
    }
    row(config.m_strShHolder, "1", "18001");
    row(config.m_strSzHolder, "0", "28001");
}

void CTradeDesk::RiskCheck(const State& state, const std::function<std::string(WORD)>& field,
                           CTcLoopbackResult* pResult) const {
    const std::string& strState = state.m_config.m_strRiskState;
    if (field(1217) == kRiskCheckName) {
        pResult->m_fields = {1223};
        pResult->m_rows = {{strState}};
        return;
    }
    if (field(234) == "6" || field(113) == "42") {
        pResult->m_fields = {1223, 149};
        pResult->m_rows = {{strState, RiskText(strState)}};
        return;
    }
    pResult->m_nReturn = -2;
    pResult->m_strMessage = "不支持的风险检查";
    pResult->m_fields = {1223};
}

void CTradeDesk::SingleSignOn(const State& state, const std::function<std::string(WORD)>& field,
                              CTcLoopbackResult* pResult) {
    pResult->m_fields = {1227};
    if (field(1202) != kSingleSignOnName) {
        pResult->m_nReturn = -2;
        pResult->m_strMessage = "不支持的单点登录请求";
        return;
    }
    char token[64];
    std::snprintf(token, sizeof token, "KIVSSO-%s-%06d", state.m_config.m_strAccount.c_str(), m_nNextToken++);
    pResult->m_rows = {{std::string("[[0,\"\",1,\"\",0],[\"Token\"],[],[\"") + token + "\"]]"}};
}

CTradeDesk::OptionLogin CTradeDesk::OptionLoginRows(const std::string& strAccount, const std::string& strPassword,
                                                    std::vector<std::vector<std::string>>* pRows) {
    std::lock_guard<std::mutex> lock(m_lock);
    const State* pState = FindLocked(strAccount);
    if (!pState || !PasswordMatches(*pState, strPassword)) return OptionLogin::kRefused;
    const DemoAccount& config = pState->m_config;
    if (config.m_nKind != DemoAccount::kOption) return OptionLogin::kNotOption;
    const std::string branch = std::to_string(config.m_dwBranch);
    const std::string customer = config.m_strCustomer.empty() ? config.m_strAccount : config.m_strCustomer;
    *pRows = {
        {"9", customer, config.m_strName, branch, "", "", "", "", ""},
        {"8", config.m_strAccount, config.m_strName, branch, "OPT-" + config.m_strAccount, "", "", "", ""},
        {"30", "62220000" + config.m_strAccount, config.m_strName, branch, "", "", "", "演示银行", "1"},
        {"42", config.m_strShHolder, config.m_strName, branch, "", "18001", "1", "", ""},
        {"42", config.m_strSzHolder, config.m_strName, branch, "", "28001", "0", "", ""},
    };
    return OptionLogin::kAccepted;
}

void CTradeDesk::SetRiskState(const std::string& strAccount, const std::string& strState) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (State* p = FindLocked(strAccount)) p->m_config.m_strRiskState = strState;
}

}  // namespace market
