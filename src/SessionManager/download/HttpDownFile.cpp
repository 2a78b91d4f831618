#include "SessionManager/download/HttpDownFile.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "clibmiscadv/httpheaders.h"
#include "plexsock/plexsock.h"
#include "plexsock/plexsockmodel.h"
#include "plexsock/websession.h"
#include "plexsock/websocket.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

constexpr int kWaitMs = 50;
constexpr int kHeadRoom = 1024;
constexpr int kRequestSize = 1024;

std::string Failure(const char* pszWhat) {
    std::string text = "通信失败-->";
    return text + pszWhat;
}

// The offset just past the first blank line of the received bytes; 0 when
// there is none yet.
int HeadEnd(const std::string& data, int nReceived) {
    const char* p = static_cast<const char*>(memmem(data.data(), static_cast<std::size_t>(nReceived), "\r\n\r\n", 4));
    return p ? static_cast<int>(p - data.data()) + 4 : 0;
}

// The first byte of a Content-Range value "bytes <first>-<last>/<total>";
// -1 when it does not read.
long long RangeStart(const std::string& range) {
    if (range.compare(0, 6, "bytes ") != 0) return -1;
    const char* p = range.c_str() + 6;
    char* end = nullptr;
    long long n = std::strtoll(p, &end, 10);
    return end != p && *end == '-' ? n : -1;
}

}  // namespace

CHttpDownFile::CHttpDownFile(CDownNotify* pNotify, CSysRSManager* pRSManager)
    : m_pNotify(pNotify), m_pRSManager(pRSManager) {
    InitCriticalSection(TRUE, &m_lock);
}

CHttpDownFile::~CHttpDownFile() {
    {
        std::lock_guard<std::mutex> guard(m_notifyLock);
        m_pNotify = nullptr;
    }
    bool bModel;
    {
        CAutoLock lock(&m_lock);
        FWLOG(XLOG_INFO, "析构HTTP下载类,开始退出");
        m_bStopped = true;
        bModel = m_pModel != nullptr;
        if (bModel) m_thread.SignalStop();
        for (auto& [host, sock] : m_connections) {
            FWLOG(XLOG_INFO, "析构HTTP下载类,关闭socket链接");
            sock->Close();
        }
        m_connections.clear();
    }
    if (bModel) {
        FWLOG(XLOG_INFO, "析构HTTP下载类,等待线程退出");
        m_pModel->Stop();
        if (m_bThreadStarted) {
            m_thread.Stop(m_pRSManager, 1);
            m_thread.WaitForEnd();
        }
        FWLOG(XLOG_INFO, "析构HTTP下载类,线程等待完成");
        m_pModel->Cleanup();
        m_pModel.reset();
    }
    DeleteCriticalSection(&m_lock);
}

DWORD CHttpDownFile::AddTask(const char* pszHost, const char* pszPath, int nStart, int nLength) {
    CTask task{};
    clibSnprintf(task.szHost, sizeof task.szHost, "%s", Safe(pszHost));
    clibSnprintf(task.szPath, sizeof task.szPath, "%s", Safe(pszPath));
    task.nStart = nStart;
    task.nLength = nLength;
    CAutoLock lock(&m_lock);
    task.dwTaskID = m_dwNextTaskID++;
    m_tasks.push_back(task);
    EnsureStarted();
    return task.dwTaskID;
}

void CHttpDownFile::EnsureStarted() {
    if (m_pModel && !m_bStopped) return;
    m_bStopped = false;
    if (!m_pModel) m_pModel = std::make_unique<CPlexSockModel>(m_pRSManager, 1);
    if (!m_pModel->Startup()) {
        SetError(-1, "Startup 失败");
        return;
    }
    // The worker lives until the destructor; after Stop it only idles.
    if (!m_bThreadStarted) m_bThreadStarted = m_thread.Start(m_pRSManager, &CHttpDownFile::DojobProc, this);
}

void CHttpDownFile::Stop() {
    CAutoLock lock(&m_lock);
    // Stopped first, so that the worker takes no further task.
    m_bStopped = true;
    for (auto& [host, sock] : m_connections) sock->Close();
    m_connections.clear();
    // A connection the worker still holds lives on until it lets go; the
    // model object stays for it.
    if (m_pModel) m_pModel->Cleanup();
}

int CHttpDownFile::GetErrorCode() {
    CAutoLock lock(&m_lock);
    return m_nError;
}

std::string CHttpDownFile::GetErrorText() {
    CAutoLock lock(&m_lock);
    return m_strError;
}

void CHttpDownFile::SetError(int nCode, const std::string& text) {
    CAutoLock lock(&m_lock);
    m_nError = nCode;
    m_strError = text;
}

void CHttpDownFile::SplitHost(const char* pszHost, std::string* pName, WORD* pwPort) {
    std::string host = Safe(pszHost);
    std::size_t colon = host.find(':');
    *pName = host.substr(0, std::min<std::size_t>(colon, 255));
    *pwPort = 80;
    if (colon != std::string::npos) *pwPort = static_cast<WORD>(std::atoi(host.substr(colon + 1, 15).c_str()));
}

void* CHttpDownFile::DojobProc(void* pArg) {
    static_cast<CHttpDownFile*>(pArg)->Dojob();
    return nullptr;
}

void CHttpDownFile::Dojob() {
    // The worker rests only while the queue is empty: a receiver that queues
    // the next range from RangeNotify has it sent at once.
    for (;;) {
        CTask task;
        std::shared_ptr<CPlexSock> sock;
        const bool bTook = TakeTask(&task, &sock);
        if (bTook) RunTask(task, *sock);
        if (m_thread.GetStopEvent().Wait(bTook ? 0 : kWaitMs)) break;
    }
    FWLOG(XLOG_INFO, "线程接到信号开始退出");
    FWLOG(XLOG_INFO, "Dojob退出设置信号量");
    m_thread.GetExitEvent().Set();
    FWLOG(XLOG_INFO, "Dojob线程退出完成");
}

bool CHttpDownFile::TakeTask(CTask* pTask, std::shared_ptr<CPlexSock>* pSock) {
    CAutoLock lock(&m_lock);
    if (m_bStopped || m_tasks.empty() || !m_pModel) return false;
    *pTask = m_tasks.front();
    m_tasks.pop_front();
    std::shared_ptr<CPlexSock>& sock = m_connections[pTask->szHost];
    if (!sock) sock = std::make_shared<CPlexSock>(m_pModel.get(), 0, 0);
    *pSock = sock;
    return true;
}

void CHttpDownFile::RunTask(const CTask& task, CPlexSock& sock) {
    char szRequest[kRequestSize];
    clibSnprintf(szRequest, sizeof szRequest,
                 "GET %s HTTP/1.1\r\nHost: %s\r\nAccept: text/html,application/xhtml+xml,application/"
                 "xml;q=0.9,image/webp,image/apng,*/*;q=0.8\r\nUser-Agent: "
                 "GeneralDownloadApplication\r\nConnection: keep-alive\r\nRange: bytes=%d-%d\r\n\r\n",
                 task.szPath, task.szHost, task.nStart, task.nStart + task.nLength - 1);
    SetError(0, "");
    CAnswer answer;
    std::string error;
    int nCode = SendAndReceive(sock, task, szRequest, &answer, &error);
    if (nCode != 0) {
        // What is left of the answer would be read as the next head.
        sock.Close();
        SetError(nCode, error);
        Notify(task, nCode, "", 0, error.c_str(), static_cast<int>(error.size()));
        return;
    }
    CHTTPHeaders headers;
    headers.Parse(answer.buffer.data(), answer.nHeadSize);
    std::string tag = GetHeaderValue(headers, "ETag");
    if (tag.empty()) tag = GetHeaderValue(headers, "Last-Modified");
    std::string range = GetHeaderValue(headers, "Content-Range");
    std::size_t slash = range.find('/');
    int nTotal = slash == std::string::npos ? 0 : std::atoi(range.c_str() + slash + 1);
    int nStatus = headers.GetStatusCode();
    if (nStatus == 206 && RangeStart(range) != task.nStart) {
        // Bytes of another place of the file would be taken for the ones
        // asked for.
        sock.Close();
        error = Failure("数据包格式错误!!!(Content-Range不符)");
        SetError(-2, error);
        Notify(task, -2, "", 0, error.c_str(), static_cast<int>(error.size()));
        return;
    }
    SetError(nStatus, "");
    if (strcasecmp(GetHeaderValue(headers, "Connection").c_str(), "close") == 0) sock.Close();
    Notify(task, nStatus, tag.c_str(), nTotal, answer.buffer.data() + answer.nHeadSize, answer.nBodyLength);
}

void CHttpDownFile::Notify(const CTask& task, int nCode, const char* pszTag, int nTotalSize, const char* pData,
                           int nLength) {
    std::lock_guard<std::mutex> guard(m_notifyLock);
    if (m_bStopped || !m_pNotify) return;
    m_pNotify->RangeNotify(task.dwTaskID, task.szPath, nCode, pszTag, nTotalSize, pData, nLength);
}

int CHttpDownFile::SendAndReceive(CPlexSock& sock, const CTask& task, const std::string& request, CAnswer* pAnswer,
                                  std::string* pError) {
    if (!sock.IsConnected()) {
        std::string name;
        WORD wPort = 80;
        SplitHost(task.szHost, &name, &wPort);
        if (sock.Connect(name.c_str(), wPort) == -1) {
            *pError = "连接无效!!";
            return -2;
        }
    }
    int nSent = sock.Send(request.data(), static_cast<int>(request.size()));
    if (nSent < 1) {
        *pError = Failure("发送失败!!!");
        return nSent < 0 ? nSent : -1;
    }

    // The head, in as many pieces as it comes in, within the buffer.
    int nCapacity = std::min(std::max(task.nLength, 0), m_nMaxBody.load()) + kHeadRoom;
    std::string& buffer = pAnswer->buffer;
    buffer.assign(static_cast<std::size_t>(nCapacity), '\0');
    int nReceived = 0;
    int nHeadSize = 0;
    while (nHeadSize == 0) {
        if (nReceived >= nCapacity) {
            *pError = Failure("接受缓冲区溢出!!!");
            return -2;
        }
        int n = sock.Recv(buffer.data() + nReceived, 1, nCapacity - nReceived);
        if (n < 1) {
            *pError = Failure("接受失败!!!");
            return -1;
        }
        nReceived += n;
        nHeadSize = HeadEnd(buffer, nReceived);
    }

    CHTTPHeaders headers;
    if (!headers.Parse(buffer.data(), nHeadSize)) {
        *pError = Failure("数据包格式错误!!!(状态行错误)");
        return -2;
    }
    std::int64_t nLength = headers.GetContentLength();
    if (nLength == -1) {
        *pError = Failure("数据包格式错误!!!(包内没有Content-Length字段)");
        return -2;
    }
    if (nLength < 0) {
        *pError = Failure("数据包格式错误!!!(Content-Length字段错误)");
        return -2;
    }
    if (nLength > m_nMaxBody) {
        *pError = Failure("数据包过大!!!");
        return -2;
    }
    int nBody = static_cast<int>(nLength);
    int nMissing = nHeadSize + nBody - nReceived;
    if (nMissing > 0) {
        buffer.resize(static_cast<std::size_t>(nHeadSize + nBody));
        int n = sock.Recv(buffer.data() + nReceived, nMissing, nMissing);
        if (n != nMissing) {
            char szText[160];
            clibSnprintf(szText, sizeof szText, "(HeaderSize=%d,DataLength=%d,ReceiveBufLen=%d)", nHeadSize, nBody,
                         nReceived + (n > 0 ? n : 0));
            *pError = Failure("接受失败") + szText;
            return -1;
        }
    }
    pAnswer->nHeadSize = nHeadSize;
    pAnswer->nBodyLength = nBody;
    return 0;
}

std::string CHttpDownFile::GetHeaderValue(const CHTTPHeaders& headers, const char* pszName) {
    std::string value = Safe(headers.Find(pszName));
    if (value.size() > 511) value.resize(511);
    return value;
}

int HttpGetText(CSysRSManager* pRSManager, const char* pszServer, const char* pszPath, const char* pszReferer,
                TClibStr& strAnswer) {
    CPlexSockModel model(pRSManager, 1);
    if (!model.Startup()) {
        model.Stop();
        model.Cleanup();
        return -1;
    }
    {
        CWebSocket socket(&model, 10, 10, 10);
        CWebSession session;
        socket.Get(&session, pszServer, pszPath, pszReferer, strAnswer);
    }
    model.Stop();
    model.Cleanup();
    return strAnswer.GetLength();
}
