// The connection of connect, login and relogin jobs: the sites of the
// client's server group are connected one, all or the one the site finder
// picks; each connected attempt is asked its load (3000, or 3010 for the
// branch), the answers are weighed, the best connection is kept and the
// others are closed; the secure-channel mode is checked and login step 1
// goes out on the winner.
//
// Load request (48-byte body): 3000: zeros, connect mode at 52, zeros;
// 3010: branch code at 12, zeros, connect mode at 52, zeros.
// Load answer: current connections at 16, maximum at 20; 3000: bit 0 of
// the word at 24 is the refusal and extended information follows from 28
// when the body holds 89 bytes; 3010: back-end delay at 24 (0xFFFFFFFF:
// refused).
//
// Everything here runs under the client's lock: the first run takes it in
// Resume, answers in OnEvent.
#include <cstdlib>
#include <cstring>
#include <string>

#include "clibmiscadv/sockerr.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcJobShared.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"
#include "taapi/src/applayer-5x/tcapi/TcSiteFinder.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/datetime.h"

using namespace tcjob;

namespace {

const char kNoGroup[] = "服务器分组未配置。";
const char kNoSites[] = "服务器分组中未配置服务器。";
const char kConnectFailed[] = "连接失败!\r\n错误原因:通讯故障或服务已关闭。";
const char kSslMode[] = "SSL通道模式不正确,请检查服务器配置。";
const char kInternal[] = "客户机内部错误。";
const char kRefused[] = "网络通讯繁忙,服务被拒绝。";
const char kServerOk[] = "服务器连接正常。";

constexpr DWORD kRefusedDelay = 0xFFFFFFFF;
// Start value for the search of the lowest weight. TcWeighAttempt ends in a division of a 32-bit
// product by 100, so its result is at most 42,949,672 and any weighed attempt beats this value.
constexpr DWORD kNoWeight = 0xFFFFFFFF;
constexpr int kTracePiece = 10240;
constexpr DWORD kDefaultConnectMs = 5000;

// The traces go to the log callback in pieces of at most 10,240 bytes.
void Trace(CTcCliModel* pModel, void* pObject, const std::string& text) {
    if (pModel == nullptr) return;
    // Steps by 10,239 bytes, so that a piece with its terminator fills 10,240. The text is passed
    // as the argument of "%s", so a percent sign in a site name or error text is not read as a
    // format. An empty text logs nothing.
    for (std::size_t i = 0; i < text.size(); i += kTracePiece - 1) {
        pModel->LogText(0, pObject, "%s", text.substr(i, kTracePiece - 1).c_str());
    }
}

std::string Format(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer: a result longer than 1,023 bytes is cut. Long tables are therefore
// built row by row with one call per row, not in a single call.
std::string Format(const char* pszFormat, ...) {
    char text[1024];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(text, sizeof text, pszFormat, args);
    va_end(args);
    return text;
}

}  // namespace

// The weight of an answered attempt; lower is better.
DWORD TcWeighAttempt(const TCCONNATTEMPT& attempt) {
    // The weights word packs three bytes: w1 in bits 0 to 7, the allowance in bits 8 to 15 and w2
    // in bits 16 to 23. Both percentages are capped at 100 because the unsigned 100 - w1 and 100 -
    // w2 below would wrap to huge values.
    const DWORD w1 = std::min<DWORD>(attempt.m_dwWeights & 0xFF, 100);
    const DWORD w2 = std::min<DWORD>((attempt.m_dwWeights >> 16) & 0xFF, 100);
    const DWORD dwAllowance = (attempt.m_dwWeights >> 8) & 0xFF;
    DWORD dwElapsed =
        static_cast<DWORD>(attempt.m_nEndMs - attempt.m_nStartMs) + attempt.m_dwBackEndDelay;
    // The allowance is a time credit of up to 255 ms. It stops at zero, since an unsigned
    // subtraction would turn a very fast site into a very slow one.
    if (dwAllowance != 0) dwElapsed = dwElapsed > dwAllowance ? dwElapsed - dwAllowance : 0;
    // A site that reports no maximum is weighed as if the maximum were 1. This avoids a division
    // by zero and gives any site with connections a load of 100 or more.
    const DWORD dwMax = attempt.m_dwMaxConnections ? attempt.m_dwMaxConnections : 1;
    // The product is formed in 64 bits: 50,000,000 connections times 100 no longer fits a DWORD.
    const DWORD dwLoad =
        static_cast<DWORD>(static_cast<std::uint64_t>(attempt.m_dwCurConnections) * 100 / dwMax);
    // Load counts more and time less as a site fills up. With 220 ms, dTime is 22: a load of 50
    // scores 50 + 22 * 9 = 248, a load of 85 scores 170 + 22 * 8 = 346 and a load of 95 scores 285
    // + 22 * 7 = 439.
    const double dTime = dwElapsed / 10.0;
    double dScore;
    if (dwLoad >= 91) {
        dScore = 3.0 * dwLoad + dTime * 7;
    } else if (dwLoad >= 81) {
        dScore = 2.0 * dwLoad + dTime * 8;
    } else {
        dScore = dwLoad + dTime * 9;
    }
    const DWORD dwScore = static_cast<DWORD>(dScore);
    // Takes w1 percent and then w2 percent off the score, rounding down each time. A score of 248
    // with w1 = 20 and w2 = 10 becomes 198 and then 178. A percentage of 100 gives weight 0, which
    // no other site can undercut.
    return (100 - w2) * ((100 - w1) * dwScore / 100) / 100;
}

// Gives up the list's reference on each peer and empties the list. pKeep is spared the close but
// not the DelRef, so a caller that wants to go on using it must hold a reference of its own. Once
// the list is empty, late answers of the closed peers find no attempt and are dropped by
// OnConnectAnswer.
void CTcJob::CloseAttempts(CTcPeer* pKeep) {
    for (TCCONNATTEMPT& attempt : m_attempts) {
        if (attempt.m_pPeer == nullptr) continue;
        if (attempt.m_pPeer != pKeep) attempt.m_pPeer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
        attempt.m_pPeer->DelRef();
        attempt.m_pPeer = nullptr;
    }
    m_attempts.clear();
}

// The result points into m_attempts, so it is valid only until the list is changed or cleared. A
// null peer matches nothing.
TCCONNATTEMPT* CTcJob::FindAttempt(CTcPeer* pPeer) {
    for (TCCONNATTEMPT& attempt : m_attempts) {
        if (attempt.m_pPeer == pPeer && pPeer != nullptr) return &attempt;
    }
    return nullptr;
}

// TRUE says that the connects were started, not that one succeeded: if a connect fails at once,
// ChooseBestSite may already have ended the job by the time this returns. FALSE comes after an
// error was reported on the job, before any connect was started.
BOOL CTcJob::StartConnect() {
    SetStepText("正在连接主站...");
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    // A job without a client gets -1 and so takes the same refusal as a client in the wrong state.
    // After this check pClient can be used without a further test.
    const int nState = pClient ? pClient->GetState() : -1;
    if (nState != TC_STATE_CONNECTING && nState != TC_STATE_RECONNECTING) {
        FailState(kBusy);
        return FALSE;
    }
    TCSERVERGROUP group;
    if (!pModel->GetServerGroup(pClient->GetServerGroup(), &group)) {
        SetLocalErrorAndComplete(TC_ERR_NO_GROUP, "%s", kNoGroup);
        return FALSE;
    }
    OptBlock options;
    OptString text;
    OptIntPair flags;
    clibInitOptBlock(&options);
    clibInitOptIntPair(&flags);
    // Both lookups serve as a check here: if either fails, the job ends with the channel-mode
    // error before any peer is created.
    if (!pModel->GetGroupOptions(group.m_nGroupID, &options) ||
        !pModel->FillSSLOptions(pClient, &text, &flags)) {
        SetLocalErrorAndComplete(TC_ERR_SSL_MODE, "%s", kSslMode);
        return FALSE;
    }
    if (group.m_sites.empty()) {
        SetLocalErrorAndComplete(TC_ERR_NO_SITES, "%s", kNoSites);
        return FALSE;
    }
    // Attempts left by an earlier run must go first. The connect loop below pairs m_attempts[i]
    // with chosen[i], which holds only if the list starts empty.
    CloseAttempts(nullptr);
    const int nSites = static_cast<int>(group.m_sites.size());
    // A connect job always searches. A login job searches when its group asks for it, and a
    // relogin job only with relogin connect mode 1; modes 2 and 3 choose a single site further
    // down.
    const BOOL bSearch = m_nJobType == TCJK_CONNECT ||
                         (m_nJobType == TCJK_LOGIN && group.m_bSearch) ||
                         (m_nJobType == TCJK_RELOGIN && pModel->m_bReloginConnectMode == 1);
    std::vector<int> chosen;
    if (bSearch && pModel->m_bUseSiteFinder) {
        SetStepText("正在按多线程方式查找最快主站...");
        Trace(pModel, this, "开始多线程查找最快主站...\r\n");
        CTcSiteFinder finder;
        finder.Init(pModel, pClient);
        TClibStr report;
        // The finder hands back the index itself, so its search is over before the real connect
        // begins. The index is used on group.m_sites and is therefore checked against nSites
        // before use.
        const int nIndex = finder.FindNearSite(&report);
        std::string table = static_cast<const char*>(report);
        table += Format("最快主站查找完成,站点序号为(%d)...\r\n", nIndex);
        char line[512];
        table += TcFormatSiteHeader(line, sizeof line);
        for (int i = 0; i < finder.GetSiteCount(); ++i) {
            char row[400];
            table += Format("%3d %s", i, finder.FormatSiteRow(i, row, sizeof row));
        }
        Trace(pModel, this, table);
        // The finder is closed after its rows have been copied into the table and before the index
        // is judged, so the failure exit leaves it closed as well.
        finder.SafeClose();
        if (nIndex < 0 || nIndex >= nSites) {
            SetLocalErrorAndComplete(TC_ERR_CONNECT_FAILED, "%s", kConnectFailed);
            return FALSE;
        }
        chosen.push_back(nIndex);
    } else if (bSearch) {
        SetStepText("正在按高速模式查找最快主站...");
        Trace(pModel, this, "开始以查找最快主站方式发起连接....\r\n");
        for (int i = 0; i < nSites; ++i) chosen.push_back(i);
    } else {
        // Index 0 stands when no site carries the preferred ID, so a stale preference falls back
        // to the first site of the group.
        int nIndex = 0;
        for (int i = 0; i < nSites; ++i) {
            if (group.m_sites[static_cast<std::size_t>(i)].m_nSiteID == group.m_nPreferredSite) {
                nIndex = i;
                break;
            }
        }
        if (m_nJobType == TCJK_RELOGIN) {
            // A relogin starts from the site used last. The index is tested against the current
            // list because the group may hold fewer sites than when it was stored.
            const int nLast = pClient->GetLastSiteIndex();
            if (nLast >= 0 && nLast < nSites) nIndex = nLast;
            if (nSites > 1 && pClient->HasConnectedBefore()) {
                if (pModel->m_bReloginConnectMode == 2) {
                    // Picks any site but the current one. With 4 sites and nIndex 2, rand() % 3
                    // gives 0 to 2, the sum is 3 to 5 and the remainder 3, 0 or 1. The test for
                    // more than one site above keeps the divisor nSites - 1 from being zero.
                    nIndex = (rand() % (nSites - 1) + nIndex + 1) % nSites;
                } else if (pModel->m_bReloginConnectMode == 3) {
                    // Takes the next site and wraps at the end: with 4 sites, index 3 is followed
                    // by 0.
                    nIndex = (nIndex + 1) % nSites;
                }
            }
        }
        SetStepText(
            Format("正在连接主站(%s)...", group.m_sites[static_cast<std::size_t>(nIndex)].m_szName)
                .c_str());
        // Stored so that the next relogin without a search starts from this site; with mode 3 the
        // relogins thus walk through the group one by one.
        pClient->SetLastSiteIndex(nIndex);
        chosen.push_back(nIndex);
    }
    // The second timeout setting wins over the first; if both are zero, 5,000 ms apply.
    DWORD dwTimeout = pModel->m_adwConnectTimeoutMs[1] ? pModel->m_adwConnectTimeoutMs[1]
                                                       : pModel->m_adwConnectTimeoutMs[0];
    if (dwTimeout == 0) dwTimeout = kDefaultConnectMs;
    // Every record goes in before any connect starts: an answer may come
    // as soon as its connect is under way.
    for (int nIndex : chosen) {
        const TCGROUPSITE& site = group.m_sites[static_cast<std::size_t>(nIndex)];
        TCCONNATTEMPT attempt;
        attempt.m_dwSiteID = static_cast<DWORD>(site.m_nSiteID);
        clibSnprintf(attempt.m_szSite, sizeof attempt.m_szSite, "%s(%s:%d)", site.m_szName,
                     site.m_szHost, site.m_wPort);
        // Carries the packed percentages and the allowance that TcWeighAttempt takes apart later.
        attempt.m_dwWeights = static_cast<DWORD>(site.m_nValue1);
        attempt.m_pPeer = pModel->CreatePeer(pModel->GetProtocolLevel(0));
        attempt.m_pPeer->SetConnectTimeout(dwTimeout);
        m_attempts.push_back(attempt);
    }
    BOOL bFailedAtOnce = FALSE;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const TCGROUPSITE& site = group.m_sites[static_cast<std::size_t>(chosen[i])];
        TCCONNATTEMPT& attempt = m_attempts[i];
        // The clock starts before Connect, because the answer handler subtracts this value and may
        // run as soon as the connect is under way.
        attempt.m_nStartMs = clibGetTimeMs();
        const int nKind = pModel->ResolveSecurityKind(site.m_nSecurityKind, group.m_nSecurityKind);
        if (!attempt.m_pPeer->Connect(site.m_szName, site.m_szHost, site.m_wPort, nKind, nullptr,
                                      TCRK_CONNECT, this)) {
            // A connect that does not even start will bring no answer. Setting the end time marks
            // the attempt as finished, so ChooseBestSite does not wait for it.
            attempt.m_nEndMs = clibGetTimeMs();
            attempt.m_nErrType = SKEP_ERR_TRANSPORT;
            attempt.m_nErrCode = SOCKERR_NO_MODEL;
            clibSnprintf(attempt.m_szErrText, sizeof attempt.m_szErrText, kTransport,
                         SOCKERR_NO_MODEL);
            bFailedAtOnce = TRUE;
        }
    }
    // Called after the loop, not inside it: ChooseBestSite can clear m_attempts, which the loop is
    // still indexing.
    if (bFailedAtOnce) ChooseBestSite();
    return TRUE;
}

// ---- Answers of the connect ------------------------------------------------------------------

void CTcJob::OnConnectAnswer(CTcPeer* pPeer, CSkepTransaction* pTrans) {
    // Answers fall into two groups. Connect and load answers belong to one attempt and lead to
    // ChooseBestSite; the remaining talk answers are login steps, which move the step number and
    // resume the job. An attempt answer whose peer is no longer in the list is ignored.
    if (pTrans == nullptr) return;
    switch (pTrans->m_dwIdentifier) {
        case TCRK_CONNECT: {
            TCCONNATTEMPT* pAttempt = FindAttempt(pPeer);
            if (pAttempt == nullptr) return;
            pPeer->SetConnectUsedMs(static_cast<DWORD>(clibGetTimeMs() - pAttempt->m_nStartMs));
            // A successful connect leaves the end time at zero, so the attempt still counts as
            // open. It is closed by the load answer, and the measured time thus covers both the
            // connect and the load query.
            if (!pTrans->m_bFailed) {
                CTcCliModel* pModel = GetCliModel();
                if (pModel && pModel->m_bBranchLoad) {
                    SetStepText("获取营业部负载");
                    QueryBranchLoad(pPeer);
                } else {
                    SetStepText("获取主站负载");
                    QueryServerLoad(pPeer);
                }
                return;
            }
            pAttempt->m_nEndMs = clibGetTimeMs();
            pAttempt->m_bAnswered = 0;
            pAttempt->m_nErrType = pTrans->m_nErrType;
            pAttempt->m_nErrCode = pTrans->m_nErrCode;
            // Only a transport error gets a text; for other kinds the type and code alone describe
            // the failure.
            pAttempt->m_szErrText[0] = '\0';
            if (pTrans->m_nErrType == SKEP_ERR_TRANSPORT) {
                clibSnprintf(pAttempt->m_szErrText, sizeof pAttempt->m_szErrText, kTransport,
                             pTrans->m_nErrCode);
            }
            ChooseBestSite();
            return;
        }
        case TCRK_SERVER_LOAD:
        case TCRK_BRANCH_LOAD: {
            TCCONNATTEMPT* pAttempt = FindAttempt(pPeer);
            if (pAttempt == nullptr) return;
            OnLoadAnswer(pAttempt, pTrans);
            ChooseBestSite();
            return;
        }
        default:
            if (pTrans->m_nKind != SKEP_TKIND_TALK) return;
            break;
    }
    if (!CheckAnswerOrComplete(pTrans, pPeer)) return;
    // Set before the handler runs, because a handler may change it: OnDictPieceAnswer lowers it to
    // have step 8 run again.
    m_nStep = static_cast<int>(pTrans->m_dwIdentifier);
    // Raises the hold count that Resume lowers again. A negative count is left as it is.
    if (m_nHold >= 0) ++m_nHold;
    if (OnLoginStepAnswer(pPeer, pTrans) == TC_ANSWER_DONE) Resume();
}

void CTcJob::OnLoadAnswer(TCCONNATTEMPT* pAttempt, CSkepTransaction* pTrans) {
    // The end time is set first, so each early return below leaves a finished but unanswered
    // attempt. m_bAnswered becomes 1 only on the last lines, after all checks.
    pAttempt->m_nEndMs = clibGetTimeMs();
    pAttempt->m_bAnswered = 0;
    // The error goes into the attempt and not into the job, so one bad site does not end a search
    // that other sites can still win.
    if (!CheckAnswer(pTrans, pAttempt->m_pPeer, &pAttempt->m_nErrType, &pAttempt->m_nErrCode,
                     pAttempt->m_szErrText, sizeof pAttempt->m_szErrText)) {
        return;
    }
    const BYTE* p = reinterpret_cast<const BYTE*>(pTrans->m_pAnsMsg->m_pBuf);
    const DWORD dwBody = pTrans->m_pAnsMsg->m_dwBodyLength;
    // The body is counted from offset 16, so 12 bytes just cover the three words at 16, 20 and 24
    // read below.
    if (dwBody < 12 || (pTrans->m_wFuncID != 3000 && pTrans->m_wFuncID != 3010)) {
        pAttempt->m_nErrType = SKEP_ERR_LOCAL;
        pAttempt->m_nErrCode = TC_ERR_INTERNAL;
        clibSnprintf(pAttempt->m_szErrText, sizeof pAttempt->m_szErrText, "%s", kInternal);
        return;
    }
    pAttempt->m_dwCurConnections = TcGetDword(p + 16);
    pAttempt->m_dwMaxConnections = TcGetDword(p + 20);
    BOOL bRefused;
    if (pTrans->m_wFuncID == 3010) {
        pAttempt->m_dwBackEndDelay = TcGetDword(p + 24);
        bRefused = pAttempt->m_dwBackEndDelay == kRefusedDelay;
    } else {
        // Answer 3000 carries no back-end delay. A fixed 100 takes its place, because
        // TcWeighAttempt adds this field to the elapsed time.
        pAttempt->m_dwBackEndDelay = 100;
        bRefused = (TcGetDword(p + 24) & 1) != 0;
    }
    // The extended information is taken only when the body covers it.
    if (dwBody >= 89) {
        // The length 89 comes from the last field: 16 + 89 = 105, the end of the three option
        // bytes at 102. With a shorter body these fields keep the values the record was created
        // with, and AcceptChannel then judges by those.
        pAttempt->m_dwServerValue = TcGetDword(p + 28);
        std::memcpy(&pAttempt->m_anServerValues[0], p + 32, 8);
        std::memcpy(&pAttempt->m_anServerValues[1], p + 40, 8);
        pAttempt->m_wServerValue = TcGetWord(p + 48);
        std::memcpy(pAttempt->m_abServerBytes, p + 50, 16);
        // The name field spans 32 bytes and may fill them without a terminator, hence the bounded
        // length.
        clibSnprintf(pAttempt->m_szServerName, sizeof pAttempt->m_szServerName, "%.*s",
                     static_cast<int>(strnlen(reinterpret_cast<const char*>(p + 66), 32)),
                     reinterpret_cast<const char*>(p + 66));
        pAttempt->m_dwSecurityKind = TcGetDword(p + 98);
        std::memcpy(pAttempt->m_abSecurityOptions, p + 102, 3);
    }
    pAttempt->m_bRefused = bRefused ? 1 : 0;
    if (bRefused) {
        pAttempt->m_nErrType = SKEP_ERR_LOCAL;
        pAttempt->m_nErrCode = TC_ERR_REFUSED;
        clibSnprintf(pAttempt->m_szErrText, sizeof pAttempt->m_szErrText, "%s", kRefused);
        return;
    }
    pAttempt->m_bAnswered = 1;
    clibSnprintf(pAttempt->m_szErrText, sizeof pAttempt->m_szErrText, "%s", kServerOk);
}

BOOL CTcJob::QueryServerLoad(CTcPeer* pPeer) {
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_TINY, 3000, 256, 0, 0) : nullptr;
    if (pTrans == nullptr) return FALSE;
    pTrans->m_dwIdentifier = TCRK_SERVER_LOAD;
    BYTE* p = reinterpret_cast<BYTE*>(pTrans->m_pReqMsg->m_pBuf);
    TcPutDword(p + 52, static_cast<DWORD>(pPeer->m_nConnectMode));
    // Counted from offset 12, so the request ends at 60 and includes the connect mode at 52.
    pTrans->m_pReqMsg->m_dwBodyLength = 48;
    return SendTalking(pTrans, pPeer, FALSE);
}

BOOL CTcJob::QueryBranchLoad(CTcPeer* pPeer) {
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_TINY, 3010, 256, 0, 0) : nullptr;
    if (pTrans == nullptr) return FALSE;
    pTrans->m_dwIdentifier = TCRK_BRANCH_LOAD;
    BYTE* p = reinterpret_cast<BYTE*>(pTrans->m_pReqMsg->m_pBuf);
    TcPutWord(p + 12, TcJobBranchCode(GetClient()));
    TcPutDword(p + 52, static_cast<DWORD>(pPeer->m_nConnectMode));
    pTrans->m_pReqMsg->m_dwBodyLength = 48;
    return SendTalking(pTrans, pPeer, FALSE);
}

// ---- Weighing --------------------------------------------------------------------------------

void CTcJob::TraceAttempts(int nWinner) {
    std::string text;
    const int nCount = static_cast<int>(m_attempts.size());
    if (nCount == 0) {
        text = "连接主站\r\n连接交易中心失败,没有配置交易中心地址。\r\n\r\n";
    } else if (nCount == 1) {
        const TCCONNATTEMPT& a = m_attempts[0];
        text = nWinner == 0 ? Format("连接主站\r\n已经成功连接到主站[%s]。\r\n\r\n", a.m_szSite)
                            : Format("连接主站\r\n连接主站[%s]失败,错误状态=%d,%d,%s!\r\n\r\n",
                                     a.m_szSite, a.m_nErrType, a.m_nErrCode, a.m_szErrText);
    } else {
        text = nWinner >= 0 ? Format("连接主站\r\n已经成功连接到%s\r\n",
                                     m_attempts[static_cast<std::size_t>(nWinner)].m_szSite)
                            : std::string("连接主站\r\n无法找到可用站点\r\n");
        text +=
            Format("%3s %6s %5s %4s %6s %5s %5s %5s %6s %6s %-40s %s\r\n", "ID", "METRIC", "DELAY",
                   "STAT", "WEIGHTS", "IDELAY", "CUR", "MAX", "LOADER", "EXCEPT", "SITE", "RESULT");
        for (const TCCONNATTEMPT& a : m_attempts) {
            // An end time of zero marks an attempt still open when the choice was made; it is
            // shown with 99999 for weight and delay.
            const BOOL bOpen = a.m_nEndMs == 0;
            text += Format(
                "%3d %6d %5d %4s %3d/%-3d %6d %5d %5d %6d %6s %-40s %d,%d,%s\r\n",
                static_cast<int>(a.m_dwSiteID), bOpen ? 99999 : static_cast<int>(a.m_dwWeight),
                bOpen ? 99999 : static_cast<int>(a.m_nEndMs - a.m_nStartMs),
                a.m_bAnswered ? "OK" : "--", static_cast<int>(a.m_dwWeights & 0xFF),
                static_cast<int>((a.m_dwWeights >> 16) & 0xFF),
                static_cast<int>((a.m_dwWeights >> 8) & 0xFF),
                static_cast<int>(a.m_dwCurConnections), static_cast<int>(a.m_dwMaxConnections),
                static_cast<int>(a.m_dwBackEndDelay), a.m_bRefused ? "YES" : "NO", a.m_szSite,
                a.m_nErrType, a.m_nErrCode, a.m_szErrText);
        }
    }
    Trace(GetCliModel(), this, text);
}

// Runs after each finished attempt and decides anew whether to wait or to settle. It returns
// without a trace while waiting; otherwise it either ends the job or binds the winner to the
// client and sends login step 1.
void CTcJob::ChooseBestSite() {
    CTcCliModel* pModel = GetCliModel();
    const int nCount = static_cast<int>(m_attempts.size());
    int nFinished = 0;
    int nUsable = 0;
    int nBest = -1;
    DWORD dwBest = kNoWeight;
    for (int i = 0; i < nCount; ++i) {
        TCCONNATTEMPT& a = m_attempts[static_cast<std::size_t>(i)];
        if (a.m_nEndMs == 0) continue;
        ++nFinished;
        if (!a.m_bAnswered || a.m_bRefused || a.m_dwBackEndDelay == kRefusedDelay) continue;
        ++nUsable;
        a.m_dwWeight = TcWeighAttempt(a);
        // The strict comparison gives a tie to the site that comes first in the list.
        if (a.m_dwWeight < dwBest) {
            dwBest = a.m_dwWeight;
            nBest = i;
        }
    }
    if (nFinished < nCount) {
        // While attempts are open and none is usable, the job waits whatever the settings say.
        // With m_bNoWait the first usable answer is enough.
        if (nBest < 0) return;
        if (!pModel->m_bNoWait) {
            // Number of usable answers to wait for: 3 by default, half the sites from 6 upwards,
            // or the setting if it is above 3, but no more than there are sites. Ten sites give 5,
            // two sites give 2.
            int nWanted = 3;
            if (pModel->m_nWantedAnswers != 0) {
                nWanted = std::max(3, pModel->m_nWantedAnswers);
            } else if (nCount >= 6) {
                nWanted = std::max(3, nCount / 2);
            }
            nWanted = std::min(nWanted, nCount);
            // With a time limit, the job settles once more than nWanted answers are usable or the
            // limit since m_nResumeMs has passed. The limit is tested only when an attempt
            // finishes and brings control here. Without a limit, nWanted usable answers suffice.
            if (pModel->m_dwWaitLimitMs != 0) {
                if (nUsable <= nWanted && clibGetTimeMs() - m_nResumeMs <
                                              static_cast<std::int64_t>(pModel->m_dwWaitLimitMs)) {
                    return;
                }
            } else if (nUsable < nWanted) {
                return;
            }
        }
    }
    // Must come before CloseAttempts, which empties the list that the table is made from.
    TraceAttempts(nBest);
    if (nBest < 0) {
        // Copied because the error text lives in the record that CloseAttempts destroys. With one
        // site its own error is reported; with several the user gets the general message and the
        // details stay in the trace.
        const TCCONNATTEMPT single = nCount == 1 ? m_attempts[0] : TCCONNATTEMPT();
        CloseAttempts(nullptr);
        if (nCount == 1) {
            SetErrorAndComplete(single.m_nErrType ? single.m_nErrType : SKEP_ERR_LOCAL,
                                single.m_nErrCode, "%s", single.m_szErrText);
        } else {
            SetLocalErrorAndComplete(TC_ERR_CONNECT_FAILED, "%s", kConnectFailed);
        }
        return;
    }
    TCCONNATTEMPT winner = m_attempts[static_cast<std::size_t>(nBest)];
    m_dwJobLong = winner.m_dwSiteID;
    // A connect job only measures: the winner is closed along with the rest, and its site ID stays
    // in m_dwJobLong as the result.
    if (m_nJobType == TCJK_CONNECT) {
        CloseAttempts(nullptr);
        SetInfoAndComplete("%s", "");
        return;
    }
    CTcPeer* pPeer = winner.m_pPeer;
    // CloseAttempts drops the list's reference even on the peer it keeps. This extra one holds the
    // peer until the DelRef at the end, which both branches reach.
    pPeer->AddRef();
    CloseAttempts(pPeer);
    if (AcceptChannel(&winner)) {
        CTcClient* pClient = GetClient();
        pClient->BindPeer(pPeer, pClient->GetLock());
        pClient->SetQosInfo(
            static_cast<int>(winner.m_dwSiteID),
            static_cast<int>(winner.m_nEndMs - winner.m_nStartMs),
            static_cast<int>(winner.m_dwBackEndDelay), static_cast<int>(winner.m_dwCurConnections),
            static_cast<int>(winner.m_dwMaxConnections), static_cast<int>(winner.m_dwWeight));
        // The job must know its peer before step 1 goes out, since QueryServerInfo takes it from
        // GetPeer().
        SetClientAndPeer(pClient, pPeer);
        QueryServerInfo(pClient->GetClientType(),
                        static_cast<DWORD>(pClient->GetClientInfo(TC_INFO_VALUE)));
    } else {
        // AcceptChannel has already ended the job with its error, so only the connection is left
        // to close.
        pPeer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
    }
    pPeer->DelRef();
}

BOOL CTcJob::AcceptChannel(TCCONNATTEMPT* pWinner) {
    CTcPeer* pPeer = pWinner->m_pPeer;
    const BYTE* pOptions = pWinner->m_abSecurityOptions;
    const int nMode = pPeer->m_nConnectMode;
    const int nServerKind = static_cast<int>(pWinner->m_dwSecurityKind);
    // Mode 2 needs a server of kind 1 or 3 and sets up the secure channel. Mode 3 takes any server
    // kind. Any other mode must equal the server's kind: mode 1 with kind 1 passes, mode 1 with
    // kind 0 ends the job.
    if (nMode == 2) {
        if (nServerKind != 1 && nServerKind != 3) {
            SetLocalErrorAndComplete(TC_ERR_CONNECT_FAILED, "%s", kSslMode);
            return FALSE;
        }
        BOOL bSecure = FALSE;
        char error[260] = {};
        if (!pPeer->SetSecureChannel(nServerKind, &bSecure, error, sizeof error)) {
            SetLocalErrorAndComplete(TC_ERR_SSL_MODE, "%s", error[0] ? error : kSslMode);
            return FALSE;
        }
    } else if (nMode != 3 && nMode != nServerKind) {
        SetLocalErrorAndComplete(TC_ERR_CONNECT_FAILED, "%s", kSslMode);
        return FALSE;
    }
    // Reached only once the mode has been accepted, so a refused peer does not take over the
    // server's options or name.
    pPeer->SetSecurityFlags(pOptions[0] != 0, pOptions[1] != 0, pOptions[2]);
    pPeer->SetTunnelName(pWinner->m_szServerName);
    return TRUE;
}
