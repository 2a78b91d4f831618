// Reconnection of the TC client model. Outside reconnection mode a lost
// connection starts its client's relogin at once; in reconnection mode the
// model queues broken connections and finished relogin jobs and works them
// off in passes that ask the host at every step (events 12 to 18). Nothing
// happens before the model is started.
#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"

namespace {

constexpr time_t kScanSeconds = 5;

}  // namespace

void CTcCliModel::QueueReconnect(CTcClient* pClient, int nReason, time_t tNow) {
    if (pClient == nullptr || !m_bStarted) return;
    if (!m_bReconnectMode) {
        pClient->StartReconnect(nReason, tNow);
        return;
    }
    if (!pClient->CanReconnect(nReason, tNow)) return;
    pClient->MarkReconnect();
    ProcessReconnect(pClient, tNow);
}

void CTcCliModel::CheckReconnect(time_t tNow) {
    if (!m_bStarted) return;
    if (tNow - m_tLastScan >= kScanSeconds && m_bReconnectEnabled &&
        !(m_bScanVetoA && m_bScanVetoB) && m_bScanAllowed) {
        m_tLastScan = tNow;
        std::vector<CTcClient*> clients = CopyClients();
        for (CTcClient* pClient : clients) {
            if (m_bReconnectMode) {
                if (pClient->CanReconnect(TCRC_REASON_SCAN, tNow)) pClient->MarkReconnect();
            } else {
                pClient->StartReconnect(TCRC_REASON_SCAN, tNow);
            }
        }
        ReleaseClients(clients);
    }
    if (m_bReconnectMode) ProcessReconnect(nullptr, tNow);
}

void CTcCliModel::ProcessReconnect(CTcClient* pCurrent, time_t tNow) {
    if (!m_bStarted || !pthread_equal(pthread_self(), m_hCreatingThread)) return;
    bool expected = false;
    if (!m_bReconnectBusy.compare_exchange_strong(expected, true)) return;

    // 1. Broken connections: the host may look at each and end the pass.
    std::list<CBrokenEntry> broken;
    {
        CAutoLock lock(&m_csClients);
        broken.swap(m_lstBroken);
    }
    bool bEnd = false;
    for (CBrokenEntry& entry : broken) {
        if (!bEnd && entry.m_nKind == 13 && NotifyEvent(entry.m_pClient, TCEV_VETO_QUERY, 13, 0)) {
            TCBROKENRECORD record{entry.m_nOldState, entry.m_bClosedOnRequest, entry.m_nCloseType,
                                  entry.m_nCloseCode, 0};
            NotifyEvent(entry.m_pClient, TCEV_VETO_RECORD, reinterpret_cast<std::intptr_t>(&record),
                        0);
            bEnd = record.m_bAnswer != 0;
        }
        entry.m_pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
    }
    if (bEnd) {
        m_bReconnectBusy = false;
        return;
    }

    // 2. The candidates: clients whose reconnection the pass's reason
    // allows (a marked, closed client). A client the host says nothing
    // about is no candidate by that alone: a pass must never relog clients
    // that are logged in or busy.
    const int nReason = pCurrent ? TCRC_REASON_PASS_CURRENT : TCRC_REASON_PASS;
    std::vector<CTcClient*> clients = CopyClients();
    std::vector<CTcClient*> candidates;
    for (CTcClient* pClient : clients) {
        NotifyEvent(pClient, TCEV_VETO_QUERY, 0, nReason);
        if (!pClient->CanReconnect(nReason, tNow)) continue;
        pClient->ResetReconnect(tNow);
        candidates.push_back(pClient);
    }

    // 3. The host's vetoes over the whole list.
    if (!candidates.empty()) {
        std::vector<TCCANDIDATE> list(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i)
            list[i] = TCCANDIDATE{candidates[i], 0, {}};
        NotifyEvent(this, TCEV_CANDIDATES, reinterpret_cast<std::intptr_t>(list.data()),
                    static_cast<std::intptr_t>(list.size()));
        std::vector<CTcClient*> kept;
        for (const TCCANDIDATE& c : list) {
            if (c.m_bVeto == 0) kept.push_back(c.m_pClient);
        }
        candidates.swap(kept);
    }

    // 4. A relogin job for every client the host lets go on.
    std::vector<CTcClient*> started;
    for (CTcClient* pClient : candidates) {
        if (NotifyEvent(pClient, TCEV_VETO_RELOGIN, nReason, 0)) continue;
        NotifyReconnectStart(pClient, nReason);
        CTcJob* pJob = pClient->NewReloginJob();
        CAutoLock lock(&m_csClients);
        m_lstReconnRunJobs.push_back(pJob);
        started.push_back(pClient);
    }

    // 5, 6. Whether the current client itself reconnects.
    bool bCurrentKept =
        pCurrent && std::find(started.begin(), started.end(), pCurrent) != started.end();
    if (pCurrent && !bCurrentKept) {
        CAutoLock lock(&m_csClients);
        for (CTcJob* pJob : m_lstReconnRunJobs) {
            if (pJob->GetClient() == pCurrent) bCurrentKept = true;
        }
    }
    if (!started.empty() || bCurrentKept) {
        BYTE answer[2] = {static_cast<BYTE>(pCurrent ? 1 : 0), 0};
        NotifyEvent(pCurrent, TCEV_SELF_QUERY, reinterpret_cast<std::intptr_t>(answer), 0);
        if (answer[1]) NotifyEvent(pCurrent, TCEV_SELF_RECONNECT, 0, 0);
    }

    // 7. Finished relogin jobs.
    ReleaseClients(clients);
    std::list<CTcJob*> ended;
    {
        CAutoLock lock(&m_csClients);
        ended.swap(m_lstReconnEndJobs);
    }
    for (CTcJob* pJob : ended) {
        CTcClient* pClient = pJob->GetClient();
        const int nFailures = pClient ? pClient->GetFailureCount() : 0;
        TCRELOGINENDED record{
            pJob, static_cast<BYTE>(nFailures != 0),
            static_cast<BYTE>(m_nFailureLimit != 0 && nFailures >= m_nFailureLimit)};
        NotifyEvent(pClient, TCEV_RELOGIN_ENDED, reinterpret_cast<std::intptr_t>(&record), 0);
        CTcJob* pRunning = nullptr;
        {
            CAutoLock lock(&m_csClients);
            auto it = std::find(m_lstReconnRunJobs.begin(), m_lstReconnRunJobs.end(), pJob);
            if (it != m_lstReconnRunJobs.end()) {
                pRunning = *it;
                m_lstReconnRunJobs.erase(it);
            }
        }
        if (pRunning) pRunning->DelRef(CLIB_SOURCE_NAME, __LINE__);
        pJob->DelRef(CLIB_SOURCE_NAME, __LINE__);
    }
    m_bReconnectBusy = false;
}
