// The session halves of the bridge's request calls: one job each, built on
// the session of the type with the job index as its job data.
#include <cstring>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

constexpr int kCallJob = 5;
constexpr int kRawOptionSize = 51;
constexpr int kRawEntryOffset = 3;
constexpr int kMaxRawEntry = 47;
constexpr int kUploadRateControl = 37;

// A TQL or raw body: an empty one goes out as the one byte "0".
void SetBody(kiv::taapi::IJob* pJob, const QByteArray& body) {
    if (body.isEmpty()) pJob->Set("Body", "0", 1);
    else pJob->Set("Body", body.constData(), static_cast<int>(body.size()));
}

void SetRedirect(kiv::taapi::IJob* pJob, quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& body) {
    pJob->Set("ReqNo", static_cast<int>(nReqNo));
    pJob->Set("Target", static_cast<int>(nTarget));
    pJob->Set("UseBridge", static_cast<int>(nUseBridge));
    // An empty body is left out altogether.
    if (!body.isEmpty()) pJob->Set("Body", body.constData(), static_cast<int>(body.size()));
}

}  // namespace

template <class Fill>
bool SessionMgr::RunJob(int nType, const char* pszClass, quint32 nIndex, int nJobType, Fill fill) {
    ISession* pSession = FindSession(nType);
    if (!pSession) return false;
    kiv::taapi::IJob* pJob = pSession->CreateJob(pszClass, static_cast<qint32>(nIndex), nJobType);
    if (!pJob) return false;
    fill(pJob);
    const bool bSubmitted = SubmitJob(pSession, pJob);
    pJob->Release();
    return bSubmitted;
}

bool SessionMgr::CallTQL(const QByteArray& name, const QByteArray& body, quint32 nIndex, int nType, int nJobType) {
    return RunJob(nType, "CTAJob_InetTQL", nIndex, nJobType, [&](kiv::taapi::IJob* pJob) {
        pJob->Set("Name", name.constData());
        SetBody(pJob, body);
    });
}

bool SessionMgr::CallTQLData(const QByteArray& name, const QByteArray& body, quint32 nIndex, int nType) {
    return RunJob(nType, "CTAJob_InetTQL", nIndex, kCallJob, [&](kiv::taapi::IJob* pJob) {
        pJob->Set("Name", name.constData());
        SetBody(pJob, body);
        pJob->Set("JobDataString", kINetDataJob);
    });
}

bool SessionMgr::CallTQLCache(const QByteArray& name, const QByteArray& body, const QByteArray& cache, quint32 nIndex,
                              int nType) {
    return RunJob(nType, "CTAJob_InetTQL", nIndex, kCallJob, [&](kiv::taapi::IJob* pJob) {
        pJob->Set("Name", name.constData());
        SetBody(pJob, body);
        pJob->Set("JobDataString", cache.constData());
    });
}

bool SessionMgr::CallRaw(quint32 nCmdNo, const QByteArray& entry, const QByteArray& body, quint32 nIndex, int nType) {
    return RunJob(nType, "CTAJob_RAW", nIndex, kCallJob, [&](kiv::taapi::IJob* pJob) {
        char option[kRawOptionSize] = {};
        if (!entry.isEmpty() && entry.size() <= kMaxRawEntry)
            std::memcpy(option + kRawEntryOffset, entry.constData(), entry.size());
        pJob->Set("CmdNo", static_cast<int>(nCmdNo));
        SetBody(pJob, body);
        pJob->Set("Option", option, kRawOptionSize);
    });
}

bool SessionMgr::CallRedirect(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& body,
                              quint32 nIndex, int nType) {
    return RunJob(nType, "CTAJob_Redirect", nIndex, kCallJob,
                  [&](kiv::taapi::IJob* pJob) { SetRedirect(pJob, nReqNo, nTarget, nUseBridge, body); });
}

bool SessionMgr::CallRedirectCache(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& body,
                                   const QByteArray& cache, quint32 nIndex, int nType) {
    return RunJob(nType, "CTAJob_Redirect", nIndex, kCallJob, [&](kiv::taapi::IJob* pJob) {
        SetRedirect(pJob, nReqNo, nTarget, nUseBridge, body);
        pJob->Set("JobDataString", cache.constData());
    });
}

bool SessionMgr::DownLoadFile(const QByteArray& local, const QByteArray& remote, quint32 nIndex, int nType) {
    return RunJob(nType, "CTAJob_TFSDownLoadEx", nIndex, kCallJob,
                  [&](kiv::taapi::IJob* pJob) { pJob->Set("TFSParam", remote.constData(), local.constData()); });
}

bool SessionMgr::UpLoadFile(const QByteArray& local, const QByteArray& remote, bool bCover, quint32 nIndex, int nType) {
    return RunJob(nType, "CTAJob_TFSUpLoadEx", nIndex, kCallJob, [&](kiv::taapi::IJob* pJob) {
        pJob->Set("TFSParam", remote.constData(), local.constData(), bCover ? 1 : 0);
        pJob->Set("RateControl", kUploadRateControl);
        pJob->Set("TFSParamFlag", 1);
    });
}
