// CDataCache: batches, merging of identical requests, and the answers that
// come back (stored, handed to the requests that waited, and let through).
#include <cstdlib>
#include <string>

#include "SessionManager/DataCache.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

// Requests made close together share a batch number, and identical requests within a batch are
// sent once and answered together. AddMergeReq decides whether a job goes out or waits;
// OnRecvAfter finds a sent job in m_mapJob2CInfo and through AfterAnswer refreshes the cached
// record and answers the jobs that waited. ExpireMergedRequests ends the wait when no answer comes
// in time. m_lockBatch guards the batch counters and the frame, job and merge maps. Waiting jobs
// are answered after it is released: it is a plain std::mutex, and a callback that came back into
// this class would block on it.
XLog* CacheLog() { return &XLog::Cache(); }

constexpr std::int64_t kBatchSpanMs = 1000;  // a batch keeps its number this long...
constexpr std::int64_t kBatchGapMs = 200;    // ...or while requests come this close
constexpr int kBatchMaxReuse = 10;

// Joined requests wait for the first one's job time-out (this when it has
// none) plus a grace period.
constexpr int kDefaultJobTimeOutMs = 8000;
constexpr int kMergeGraceMs = 2000;

// "作业超时" in GBK: the engine's text of error 10001.
constexpr const char* kTimeOutText = "\xD7\xF7\xD2\xB5\xB3\xAC\xCA\xB1";

// Same body, target, function and batch give the same key. The batch number keeps a request of a
// later batch from joining an older one. AddMergeReq and AfterAnswer must build the key from the
// same info.
std::string MergeKey(const CCacheReqInfo& info) {
    char szKey[160];
    clibSnprintf(szKey, sizeof szKey, "%s_%s_%d", info.szReqKey, info.szFuncKey, static_cast<int>(info.dwBatchID));
    return szKey;
}

}  // namespace

DWORD CDataCache::NextBatchID() {
    std::lock_guard<std::mutex> lock(m_lockBatch);
    std::int64_t nNow = AppClockNowMs();
    // Either time test is enough, but the count must hold as well. A new batch starts with a count
    // of 1 and is reused while the count is at most 10, so eleven requests can share one number.
    // Even an unbroken stream of requests thus moves on to a new batch.
    if ((nNow - m_nLastBatchTime <= kBatchSpanMs || nNow - m_nLastReqTime <= kBatchGapMs) &&
        m_nBatchReuse <= kBatchMaxReuse) {
        m_nLastReqTime = nNow;
        ++m_nBatchReuse;
        return m_dwBatchID;
    }
    // The outgoing batch's frame is dropped here if no answer is due. A frame whose requests were
    // all answered from the cache has 0 sent and 0 received, and OnRecvAfter, which counts answers
    // of sent jobs only, does not remove it. A frame with answers due stays until the last one.
    auto found = m_mapFrameInfo.find(m_dwBatchID);
    if (found != m_mapFrameInfo.end() && found->second->SendNum == found->second->RevcNum) {
        const CPageFrameInfo& frame = *found->second;
        XLOG(CacheLog(), XLOG_INFO,
             "页面处理完成,清理帧信息(BatchID=%d,StartRefresh=%llu,RefreshCpl=%llu,CacheDirectRetNum=%d,"
             "CacheTimeInRetNum=%d,JobTotalNum=%d,SendNum=%d,RevcNum=%d,MergeReqNum=%d,AllReqUseTime=%llu)",
             static_cast<int>(frame.BatchID), static_cast<unsigned long long>(frame.StartRefresh),
             static_cast<unsigned long long>(frame.RefreshCpl), frame.CacheDirectRetNum, frame.CacheTimeInRetNum,
             frame.JobTotalNum, frame.SendNum, frame.RevcNum, frame.MergeReqNum,
             static_cast<unsigned long long>(frame.AllReqUseTime));
        m_mapFrameInfo.erase(found);
    }
    m_nLastBatchTime = nNow;
    ++m_dwBatchID;
    m_nBatchReuse = 0;
    XLOG(CacheLog(), XLOG_INFO, "生成批次号(%d)", static_cast<int>(m_dwBatchID));
    m_nLastReqTime = nNow;
    ++m_nBatchReuse;
    return m_dwBatchID;
}

// Returns 1 when the job joined a request under way and must not be sent, 3 when the caller has to
// send it. The first job is not put in the waiting list, as its own answer arrives through
// OnRecvAfter.
int CDataCache::AddMergeReq(SessionEvent* pEvent, const CCacheReqInfo& info) {
    kiv::taapi::IJob* pJob = pEvent->pJob;
    int nJobTimeOut = 0;
    pJob->Get("JobTimeOut", &nJobTimeOut);
    std::string strKey = MergeKey(info);
    std::lock_guard<std::mutex> lock(m_lockBatch);
    std::shared_ptr<CMergeReqInfo>& pMerge = m_mapMergeReq[strKey];
    if (!pMerge) {
        pMerge = std::make_shared<CMergeReqInfo>();
        pMerge->dwBatchID = info.dwBatchID;
        pMerge->nCreated = AppClockNowMs();
        // The first job sets the wait for those that join later: a time-out of 5000 gives 7000 ms,
        // none gives 10000 ms.
        pMerge->nWaitMs = (nJobTimeOut > 0 ? nJobTimeOut : kDefaultJobTimeOutMs) + kMergeGraceMs;
        XLOG(CacheLog(), XLOG_INFO, "创建合并请求信息 BatchID=%d Key=%s FuncName=%s,JobP=%p,Count=%d,InfoCachePtr=%p",
             static_cast<int>(info.dwBatchID), info.szReqKey, info.szFuncKey, static_cast<void*>(pJob),
             static_cast<int>(pMerge->arWaiting.size()), static_cast<void*>(pMerge.get()));
    }
    if (pMerge->bSent && pMerge->dwBatchID == info.dwBatchID) {
        // The waiting list holds one reference on the job and one on the session, since the caller
        // may let go of both before the answer comes. Whoever takes the entry out of the list has
        // to release them.
        pJob->Set("AddRef");
        if (pEvent->pSession) pEvent->pSession->AddRef();
        pMerge->arWaiting.push_back({pJob, pEvent->pSession});
        XLOG(CacheLog(), XLOG_INFO, "合并请求信息 BatchID=%d Key=%s FuncName=%s,JobP=%p,Count=%d,InfoCachePtr=%p",
             static_cast<int>(info.dwBatchID), info.szReqKey, info.szFuncKey, static_cast<void*>(pJob),
             static_cast<int>(pMerge->arWaiting.size()), static_cast<void*>(pMerge.get()));
        return 1;
    }
    if (!pMerge->bSent) pMerge->bSent = true;
    return 3;
}

// Returns 0 to let the answer through and 1 to hold it back. Only a refresh job is held back: its
// caller has had the cached answer already.
int CDataCache::OnRecvAfter(ISession* pSession, SessionEvent* pEvent) {
    TReferHold<ISession> sessionHold(pSession);
    if (!pEvent || !pEvent->pJob) {
        FWVERIFY(false, "pEvent->pIJob != NULL");
        return 0;
    }
    kiv::taapi::IJob* pJob = pEvent->pJob;
    const char* pszClass = nullptr;
    pJob->Get("ObjClsName", &pszClass);
    std::string strClass = Safe(pszClass);
    if (strClass != "CTAJob_InetTQL" && strClass != "CTAJob_Redirect") return 0;

    const char* pszErrInfo = nullptr;
    int nErrCode = 0, nErrType = 0;
    pJob->Get("ErrInfo", &pszErrInfo);
    pJob->Get("ErrCode", &nErrCode);
    pJob->Get("ErrType", &nErrType);
    const char* pBody = nullptr;
    int nLength = 0;
    // The body of a failed job is not read, so nLength stays 0 and the cached answer is neither
    // replaced nor written.
    if (nErrCode == 0 && nErrType == 0) pJob->Get("Body", &pBody, &nLength);
    if (!pBody || nLength < 0) nLength = 0;

    CCacheReqInfo info;
    std::shared_ptr<CPageFrameInfo> pFrame;
    {
        std::lock_guard<std::mutex> lock(m_lockBatch);
        auto found = m_mapJob2CInfo.find(pJob);
        if (found == m_mapJob2CInfo.end()) return 0;
        info = found->second;
        // Removed in the same lock as the lookup, and also when the cache is off: the job's
        // address may serve another job later, and a leftover entry would be taken for it. The
        // shared pointer keeps the frame alive even if NextBatchID drops it from the map.
        m_mapJob2CInfo.erase(found);
        auto frame = m_mapFrameInfo.find(info.dwBatchID);
        if (frame != m_mapFrameInfo.end()) pFrame = frame->second;
    }
    if (!m_bUseCache) return 0;

    CCacheRecord record(this);
    record.QueryCache(info.szReqKey, info.szFuncKey);
    AfterAnswer(pEvent, record, info, pBody, nLength);
    if (nLength != 0 && nErrCode == 0 && nErrType == 0) record.UpdateCache();

    if (pFrame) {
        bool bNotify = false;
        {
            std::lock_guard<std::mutex> lock(m_lockBatch);
            std::int64_t nNow = AppClockNowMs();
            ++pFrame->RevcNum;
            pFrame->AllReqUseTime += static_cast<std::uint64_t>(nNow - info.nReqTime);
            // The mean time per answer of this frame. With a limit of 300, answers of 200, 400 and
            // 600 ms give 1200 / 3 = 400 and switch to weak mode; the way back needs 250 or less,
            // so a mean in between keeps the current mode.
            auto dwAverage = static_cast<DWORD>(static_cast<std::int64_t>(pFrame->AllReqUseTime) / pFrame->RevcNum);
            if (dwAverage > m_dwAverageUseTime) {
                XLOG(CacheLog(), XLOG_INFO, "请求平均数据超时，切换为弱网络模式(AverageUseTime=%d,BatchID=%d)",
                     static_cast<int>(dwAverage), static_cast<int>(pFrame->BatchID));
                m_nWeakNetwork = 1;
                bNotify = true;
            }
            LogFrame(
                "应答后页面处理完成(Key=%s,Func=%s,BatchID=%d,StartRefresh=%llu,RefreshCpl=%llu,"
                "CacheDirectRetNum=%d,CacheTimeInRetNum=%d,JobTotalNum=%d,SendNum=%d,"
                "MergeReqNum=%d,RevcNum=%d,AllReqUseTime=%llu)",
                info, *pFrame);
            if (pFrame->RevcNum == pFrame->SendNum) {
                if (m_nWeakNetwork.load() == 1) bNotify = true;
                pFrame->RefreshCpl = static_cast<std::uint64_t>(nNow);
                // The lock was released since pFrame was copied, so the number may stand for a
                // newer frame or none by now; only this very frame is erased.
                auto frame = m_mapFrameInfo.find(pFrame->BatchID);
                if (frame != m_mapFrameInfo.end() && frame->second == pFrame) m_mapFrameInfo.erase(frame);
                XLOG(CacheLog(), XLOG_INFO, "应答后页面处理完成,清理帧信息(Key=%s,Func=%s,BatchID=%d", info.szReqKey,
                     info.szFuncKey, static_cast<int>(pFrame->BatchID));
            }
            if (dwAverage <= static_cast<DWORD>(m_dwAverageUseTime - 50u)) {
                if (m_nWeakNetwork.load() == 1) {
                    XLOG(CacheLog(), XLOG_INFO, "请求平均数据正常，模式恢复正常(AverageUseTime=%d,BatchID=%d)",
                         static_cast<int>(dwAverage), static_cast<int>(pFrame->BatchID));
                }
                m_nWeakNetwork = 0;
            }
        }
        if (bNotify) XLOG(CacheLog(), XLOG_INFO, "模块数据更新(Key=%s,Func=%s)", info.szReqKey, info.szFuncKey);
    }
    return info.bRefresh ? 1 : 0;
}

void CDataCache::AfterAnswer(SessionEvent* pEvent, CCacheRecord& record, CCacheReqInfo& info, const char* pAnswer,
                             int nLength) {
    // An empty answer leaves AnsData as QueryCache loaded it, and after a success the jobs that
    // waited get that data.
    if (nLength != 0) {
        record.AnsData.assign(pAnswer, pAnswer + nLength);
        record.FullUpdateTime = AppClockNowMs();
    }
    std::string strKey = MergeKey(info);
    std::shared_ptr<CMergeReqInfo> pMerge;
    std::vector<CMergeReqInfo::Waiting> waiting;
    {
        std::lock_guard<std::mutex> lock(m_lockBatch);
        XLOG(CacheLog(), XLOG_INFO, "应答后处理 BatchID=%d Key=%s FuncName=%s,JobP=%p",
             static_cast<int>(info.dwBatchID), info.szReqKey, info.szFuncKey, static_cast<void*>(pEvent->pJob));
        auto found = m_mapMergeReq.find(strKey);
        if (found != m_mapMergeReq.end()) {
            pMerge = found->second;
            pMerge->bSent = false;
            // Taking the list and erasing the entry in one lock means that a waiting job is
            // answered once, either here or in ExpireMergedRequests. An identical request that
            // comes now opens a new entry and is sent.
            waiting.swap(pMerge->arWaiting);
            m_mapMergeReq.erase(found);
        }
    }
    if (pMerge) {
        XLOG(CacheLog(), XLOG_INFO, "应答后处理 BatchID=%d Key=%s FuncName=%s,JobP=%p,Count=%d,InfoCachePtr=%p",
             static_cast<int>(info.dwBatchID), info.szReqKey, info.szFuncKey, static_cast<void*>(pEvent->pJob),
             static_cast<int>(pMerge->arWaiting.size()), static_cast<void*>(pMerge.get()));
    }
    const char* pszErrInfo = nullptr;
    int nErrCode = 0, nErrType = 0;
    pEvent->pJob->Get("ErrInfo", &pszErrInfo);
    pEvent->pJob->Get("ErrCode", &nErrCode);
    pEvent->pJob->Get("ErrType", &nErrType);
    const std::string strErrInfo = Safe(pszErrInfo);
    for (const CMergeReqInfo::Waiting& entry : waiting) {
        if (nErrCode == 0 && nErrType == 0) {
            entry.pJob->Set("Body", record.AnsData.data(), static_cast<int>(record.AnsData.size()));
        } else {
            entry.pJob->Set("ErrType", nErrType);
            entry.pJob->Set("ErrCode", nErrCode);
            entry.pJob->Set("ErrInfo", strErrInfo.c_str());
        }
        // Each waiting job is answered through the session it was sent on.
        SessionEvent answer{SESSION_EVENT_JOB_COMPLETE, entry.pSession, entry.pJob};
        if (entry.pSession) entry.pSession->OnRecvAfter(&answer, FALSE);
        XLOG(CacheLog(), XLOG_INFO, "合并请求信息应答 BatchID=%d Key=%s FuncName=%s,JobP=%p",
             static_cast<int>(info.dwBatchID), info.szReqKey, info.szFuncKey, static_cast<void*>(entry.pJob));
        // The references from AddMergeReq go last, because the call above still needs both job and
        // session.
        entry.pJob->Release();
        if (entry.pSession) entry.pSession->Release();
    }
    if (nLength != 0) SplitMultiQuote(record, pAnswer, nLength, info);
}

void CDataCache::ExpireMergedRequests() {
    std::vector<std::shared_ptr<CMergeReqInfo>> expired;
    {
        std::lock_guard<std::mutex> lock(m_lockBatch);
        std::int64_t nNow = AppClockNowMs();
        for (auto it = m_mapMergeReq.begin(); it != m_mapMergeReq.end();) {
            // The age must exceed the wait: with 10000 ms an entry goes at 10001. The first job is
            // not answered here; if its answer comes late, AfterAnswer no longer finds these
            // waiting jobs.
            if (nNow - it->second->nCreated > it->second->nWaitMs) {
                it->second->bSent = false;
                expired.push_back(it->second);
                it = m_mapMergeReq.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& pMerge : expired) {
        for (const CMergeReqInfo::Waiting& entry : pMerge->arWaiting) {
            entry.pJob->Set("ErrType", kiv::taapi::TAERR_TYPE_LOCAL);
            entry.pJob->Set("ErrCode", kiv::taapi::TAERR_TIMEOUT);
            entry.pJob->Set("ErrInfo", kTimeOutText);
            XLOG(CacheLog(), XLOG_WARN, "合并请求等待超时 BatchID=%d,JobP=%p", static_cast<int>(pMerge->dwBatchID),
                 static_cast<void*>(entry.pJob));
            SessionEvent answer{SESSION_EVENT_JOB_COMPLETE, entry.pSession, entry.pJob};
            if (entry.pSession) entry.pSession->OnRecvAfter(&answer, FALSE);
            entry.pJob->Release();
            if (entry.pSession) entry.pSession->Release();
        }
        pMerge->arWaiting.clear();
    }
}
