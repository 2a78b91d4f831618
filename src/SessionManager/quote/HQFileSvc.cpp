#include "SessionManager/quote/HQFileSvc.h"

#include <strings.h>

#include <cstring>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/appcore/FileUtil.h"
#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/RecordBytes.h"
#include "taapi/taapi.h"
#include "vezeveza/sysutil.h"

using namespace kiv::mobile;

namespace {

IDataService* CreateHQFileSvc(IMBClient* pClient, IAppCore* pCore) { return new CHQFileSvc(pClient, pCore); }

const ServiceClassInfo kHQFileSvcInfo = {"CHQFileSvc", "HQFileSvc", sizeof(CHQFileSvc), 0, &CreateHQFileSvc};

constexpr int kFileInfoFunc = 4629;
constexpr int kFileChunkFunc = 4631;
constexpr int kNameWidth = 100;
constexpr int kMD5Size = 64;
// Answers: file information holds the length at 4 and the MD5 text from 9;
// a chunk its length at 4 and its bytes from 8.
constexpr int kInfoMinLength = 9;
constexpr int kChunkHead = 8;

// A name that stays inside the cache folder: not empty, not absolute, no
// ".." component.
bool IsCacheName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

const ServiceClassInfo* CHQFileSvc::ClassInfo() { return &kHQFileSvcInfo; }
const ServiceClassInfo* CHQFileSvc::GetClassInfo() { return &kHQFileSvcInfo; }

CHQFileSvc::CHQFileSvc(IMBClient* pClient, IAppCore* pCore) : CDataServiceBase(pClient, pCore, "HQFileSvc") {
    if (!pCore) return;
    pCore->AddSessionHook(this);
    m_pFileInfoCfg = pCore->OpenCfg("HQFileInfo.json", CfgType_Json, pCore->GetTmpPath(), false);
}

CHQFileSvc::~CHQFileSvc() {
    if (m_pIAppCore) m_pIAppCore->RemoveSessionHook(this);
}

int CHQFileSvc::GetDownloadCount() {
    CAutoLock lock(&m_lock);
    return static_cast<int>(m_downloads.size());
}

std::string CHQFileSvc::CachePath(const std::string& strFileName) const {
    return std::string(m_pIAppCore ? m_pIAppCore->GetTmpPath() : "") + "HQFileCache/" + strFileName;
}

int CHQFileSvc::SetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "DownFile") != 0) {
        FWLOG(XLOG_WARN, "不存在Key=%s", Safe(pszKey));
        return 1;
    }
    auto record = std::make_unique<DownloadRecord>();
    record->strFileName = Safe(va_arg(args, const char*));
    record->nParam = va_arg(args, int);
    int nReqNo = va_arg(args, int);
    m_nReqNo = static_cast<std::uint64_t>(nReqNo);
    record->strSection = record->strFileName;
    for (char& ch : record->strSection) {
        if (ch == '/') ch = '|';
    }
    if (m_pFileInfoCfg) {
        char szMD5[kMD5Size] = {};
        m_pFileInfoCfg->GetString(record->strSection.c_str(), "LocalMD5", szMD5, sizeof szMD5, -1, false);
        record->strLocalMD5 = szMD5;
        record->nFileLength = m_pFileInfoCfg->GetInt(record->strSection.c_str(), "FileLen", -1, false);
    }
    CAutoLock lock(&m_lock);
    m_downloads[nReqNo] = std::move(record);
    return 0;
}

int CHQFileSvc::Request(std::int64_t nReqNo, const char*, ...) {
    std::string strFileName;
    {
        CAutoLock lock(&m_lock);
        auto found = m_downloads.find(nReqNo);
        if (!m_pIMBClient || found == m_downloads.end()) return 1;
        strFileName = found->second->strFileName;
    }
    if (!IsCacheName(strFileName)) {
        FWLOG(XLOG_WARN, "HQFileSvc 文件名非法(%s)", strFileName.c_str());
        FinishDownload(nReqNo, -1, "文件名非法");
        return 0;
    }
    RequestFileInfo(nReqNo);
    return 0;
}

bool CHQFileSvc::SendRequest(std::int64_t nReqNo, int nFuncID, const char* pBody, int nLength) {
    kiv::taapi::IJob* pIJob = m_pISession ? m_pISession->CreateJob("CTAJob_Redirect", 0, 5) : nullptr;
    if (!pIJob) return false;
    pIJob->Set("ReqNo", nFuncID);
    pIJob->Set("Body", static_cast<const void*>(pBody), nLength);
    pIJob->Set("Target", 0);
    SubmitJob(pIJob, nReqNo);
    pIJob->Release();
    return true;
}

void CHQFileSvc::RequestFileInfo(std::int64_t nReqNo) {
    char body[6 + kNameWidth] = {};
    {
        CAutoLock lock(&m_lock);
        auto found = m_downloads.find(nReqNo);
        if (found == m_downloads.end()) return;
        clibSnprintf(body + 6, kNameWidth, "%s", found->second->strFileName.c_str());
    }
    quoterec::PutU16(body, 0, kFileInfoFunc);
    if (!SendRequest(nReqNo, kFileInfoFunc, body, sizeof body)) FinishDownload(nReqNo, -1, "Job申请失败");
}

void CHQFileSvc::RequestFileChunk(std::int64_t nReqNo) {
    char body[14 + kNameWidth] = {};
    {
        CAutoLock lock(&m_lock);
        auto found = m_downloads.find(nReqNo);
        if (found == m_downloads.end()) return;
        const DownloadRecord& record = *found->second;
        quoterec::PutU32(body, 2, static_cast<std::uint32_t>(record.nParam));
        quoterec::PutU32(body, 6, static_cast<std::uint32_t>(record.nReceived));
        clibSnprintf(body + 14, kNameWidth, "%s", record.strFileName.c_str());
    }
    quoterec::PutU16(body, 0, kFileChunkFunc);
    quoterec::PutU32(body, 10, kChunkSize);
    if (!SendRequest(nReqNo, kFileChunkFunc, body, sizeof body)) FinishDownload(nReqNo, -1, "Job申请失败");
}

void CHQFileSvc::OnAnswer(kiv::taapi::IJob* pJob, const char*, const char*, const char* pBody, int nBodyLength,
                          std::int64_t nCallerData) {
    if (nBodyLength == 1) {
        FinishDownload(nCallerData, -1, "文件不存在");
        return;
    }
    int nFuncID = 0;
    pJob->Get("ReqNo", &nFuncID);
    if (nFuncID == kFileInfoFunc) OnFileInfo(nCallerData, pBody, nBodyLength);
    else if (nFuncID == kFileChunkFunc) OnFileChunk(nCallerData, pBody, nBodyLength);
}

bool CHQFileSvc::OnError(kiv::taapi::IJob*, const char*, const char*, int, const char*, std::int64_t nCallerData) {
    m_nReqNo = static_cast<std::uint64_t>(nCallerData);
    return false;
}

void CHQFileSvc::OnFileInfo(std::int64_t nReqNo, const char* pBody, int nLength) {
    if (!pBody || nLength < kInfoMinLength) {
        FinishDownload(nReqNo, -1, "应答数据错误");
        return;
    }
    std::int32_t nFileLength = quoterec::GetI32(pBody, 4);
    if (nFileLength == 0) {
        FinishDownload(nReqNo, -1, "文件不存在");
        return;
    }
    if (nFileLength < 0) {
        FinishDownload(nReqNo, -1, "应答数据错误");
        return;
    }
    int nMD5Room = nLength - kInfoMinLength;
    std::string strServerMD5 =
        quoterec::GetText(pBody, kInfoMinLength, nMD5Room < kMD5Size - 1 ? nMD5Room : kMD5Size - 1);

    std::string strFileName;
    int nRecordedLength = 0;
    bool bSameMD5 = false;
    {
        CAutoLock lock(&m_lock);
        auto found = m_downloads.find(nReqNo);
        if (found == m_downloads.end()) {
            lock.Unlock();
            FinishDownload(nReqNo, -1, "状态错误");
            return;
        }
        DownloadRecord& record = *found->second;
        strFileName = record.strFileName;
        nRecordedLength = record.nFileLength;
        bSameMD5 = strcasecmp(record.strLocalMD5.c_str(), strServerMD5.c_str()) == 0;
    }
    if (bSameMD5) {
        TArray<BYTE> cached(0);
        if (ReadWholeFile(cached, CachePath(strFileName).c_str()) && cached.m_nSize == nRecordedLength) {
            {
                CAutoLock lock(&m_lock);
                auto found = m_downloads.find(nReqNo);
                if (found == m_downloads.end()) return;
                auto* p = reinterpret_cast<const char*>(cached.m_pData);
                found->second->data.assign(p, p + cached.m_nSize);
            }
            FinishDownload(nReqNo, 0, "");
            return;
        }
    }
    {
        CAutoLock lock(&m_lock);
        auto found = m_downloads.find(nReqNo);
        if (found == m_downloads.end()) return;
        DownloadRecord& record = *found->second;
        record.strServerMD5 = strServerMD5;
        record.nFileLength = nFileLength;
        record.nReceived = 0;
        record.data.clear();
    }
    RequestFileChunk(nReqNo);
}

void CHQFileSvc::OnFileChunk(std::int64_t nReqNo, const char* pBody, int nLength) {
    if (!pBody || nLength < kChunkHead) {
        FinishDownload(nReqNo, -1, "应答数据错误");
        return;
    }
    std::uint32_t dwChunk = quoterec::GetU32(pBody, 4);
    if (dwChunk > static_cast<std::uint32_t>(nLength - kChunkHead)) {
        FinishDownload(nReqNo, -1, "应答数据错误");
        return;
    }
    int nChunk = static_cast<int>(dwChunk);
    std::unique_ptr<DownloadRecord> complete;
    {
        CAutoLock lock(&m_lock);
        auto found = m_downloads.find(nReqNo);
        if (found == m_downloads.end()) {
            lock.Unlock();
            FinishDownload(nReqNo, -1, "下载状态错误");
            return;
        }
        DownloadRecord& record = *found->second;
        // The bytes are kept only up to the announced length; more than that
        // ends the download below.
        int nRoom = record.nFileLength - record.nReceived;
        int nKeep = nChunk < nRoom ? nChunk : (nRoom > 0 ? nRoom : 0);
        record.data.insert(record.data.end(), pBody + kChunkHead, pBody + kChunkHead + nKeep);
        record.nReceived += nChunk;
        bool bTooLong = record.nReceived > record.nFileLength;
        if (nChunk == kChunkSize && !bTooLong) {
            lock.Unlock();
            RequestFileChunk(nReqNo);
            return;
        }
        if (record.nReceived != record.nFileLength) {
            FWLOG(XLOG_WARN, "HQFileSvc 文件长度不符(%s,%d/%d)", record.strFileName.c_str(), record.nReceived,
                  record.nFileLength);
            lock.Unlock();
            FinishDownload(nReqNo, -1, "文件长度不符");
            return;
        }
        complete = std::make_unique<DownloadRecord>(record);
    }
    if (!StoreFile(*complete)) {
        FinishDownload(nReqNo, -1, "写文件失败");
        return;
    }
    FinishDownload(nReqNo, 0, "");
}

bool CHQFileSvc::StoreFile(const DownloadRecord& record) {
    std::string strPath = CachePath(record.strFileName);
    char szDir[512];
    clibGetFileDir(strPath.c_str(), szDir, sizeof szDir);
    clibCreateDirTree(szDir);
    if (!WriteFileReplacing(strPath.c_str(), record.data.data(), record.data.size())) {
        FWLOG(XLOG_ERR, "HQFileSvc 写文件失败(%s)", strPath.c_str());
        return false;
    }
    if (m_pFileInfoCfg) {
        const char* pszSection = record.strSection.c_str();
        m_pFileInfoCfg->SetString(pszSection, "LocalMD5", record.strServerMD5.c_str(), -1, true);
        m_pFileInfoCfg->SetInt(pszSection, "FileLen", record.nFileLength, -1, true);
        m_pFileInfoCfg->SetInt(pszSection, "UpdateTime", static_cast<int>(AppClockNowSeconds()), -1, true);
    }
    return true;
}

void CHQFileSvc::FinishDownload(std::int64_t nReqNo, int nCode, const char* pszText) {
    std::unique_ptr<DownloadRecord> record;
    {
        CAutoLock lock(&m_lock);
        auto found = m_downloads.find(nReqNo);
        if (found != m_downloads.end()) {
            record = std::move(found->second);
            m_downloads.erase(found);
        }
    }
    if (!record) {
        FWLOG(XLOG_WARN, "查找存在映射失败(%d)", static_cast<int>(nReqNo));
        return;
    }
    if (nCode != 0) {
        m_nReqNo = static_cast<std::uint64_t>(nReqNo);
        CJsonRef empty(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        PostLocalAnswer(empty.Get(), nullptr, "0", nCode, pszText, true);
        return;
    }
    kiv::taapi::IJob* pIJobSend = m_pISession ? m_pISession->CreateJob("CTAJob_InetTQL", nReqNo, 5) : nullptr;
    FWVERIFY(pIJobSend != nullptr, "pIJobSend != NULL");
    if (!pIJobSend) return;
    char szName[32];
    clibSnprintf(szName, sizeof szName, "Local:%s", m_szServiceName);
    pIJobSend->Set("Name", szName);
    pIJobSend->Set("Body", static_cast<const void*>(record->data.data()), static_cast<int>(record->data.size()));
    ISession* pSession = m_pIMBClient ? m_pIMBClient->GetSession() : nullptr;
    if (pSession) {
        SessionEvent event{SESSION_EVENT_JOB_COMPLETE, pSession, pIJobSend};
        pSession->OnRecvAfter(&event, FALSE);
    }
    pIJobSend->Release();
}
