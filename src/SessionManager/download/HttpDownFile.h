// CHttpDownFile: downloads byte ranges of files over plain HTTP/1.1 on a
// worker thread of its own ("DownFile") and hands each finished range to a
// receiver (CDownNotify). The module-upgrade service uses it to fetch an
// upgrade package block by block, each task resuming from the bytes already
// held. One persistent connection per host text; tasks are served strictly
// in the order added, numbered 1, 2, 3, ... for the object's life.
//
// A task sends
//   GET <path> HTTP/1.1 / Host: <host text> / Accept / User-Agent:
//   GeneralDownloadApplication / Connection: keep-alive /
//   Range: bytes=<start>-<start + length - 1>
// and reads the answer head up to its blank line (in as many reads as it
// arrives in, within a buffer of the range length + 1,024 bytes) and then
// exactly "Content-Length" body bytes. The receiver gets, once per task:
//   after an answer: the HTTP status (206, 200, 404 ...), the tag (ETag, else
//     Last-Modified), the total size after "/" of Content-Range (0 when
//     absent) and the body;
//   after a failure: a negative code with an empty tag, total 0 and the
//     error text as the data:
//     -2 "连接无效!!"                          host text unusable
//     <0 "通信失败-->发送失败!!!"              the request could not be sent
//     -1 "通信失败-->接受失败!!!"              the head could not be received
//     -2 "通信失败-->接受缓冲区溢出!!!"        the head does not fit the buffer
//     -2 "通信失败-->数据包格式错误!!!(...)"   no (or a bad) Content-Length, or
//                                              a bad status line
//     -2 "通信失败-->数据包过大!!!"            a body above the largest body
//                                              (SetMaxBody; CWebSocket::kMaxBody)
//     -2 "通信失败-->数据包格式错误!!!(Content-Range不符)"
//                                              a 206 answer whose range does
//                                              not start at the task's byte
//     -1 "通信失败-->接受失败(HeaderSize=..)"  the body was cut short
// A failed exchange closes its connection, so a half-read answer never
// becomes the head of the next one; an answer with "Connection: close"
// closes it too. The next task to that host connects again.
//
// Stop closes every connection (a worker blocked on one returns) and the
// socket model; queued tasks wait, and the next AddTask starts everything
// again. The task in progress at Stop is neither served nor reported.
//
// Thread-safety: AddTask, Stop and the destructor may be called from any
// thread; the receiver is called on the worker thread only, never after the
// destructor has begun, and may call AddTask or Stop.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "plexsock/websocket.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/clibmisc/mt_litethread.h"
#include "vezeveza/collection/clibstr.h"
#include "vezeveza/gnu2win.h"

class CPlexSock;
class CPlexSockModel;
class CSysRSManager;
class CHTTPHeaders;

// The receiver of finished ranges.
class CDownNotify {
public:
    virtual ~CDownNotify() = default;
    // One call per task, on the worker thread (see CHttpDownFile).
    virtual void RangeNotify(DWORD dwTaskID, const char* pszPath, int nCode, const char* pszTag, int nTotalSize,
                             const char* pData, int nLength) = 0;
};

class CHttpDownFile {
public:
    // The receiver is not owned and must outlive the object (or its
    // destructor); the resource manager creates the threads.
    CHttpDownFile(CDownNotify* pNotify, CSysRSManager* pRSManager);
    // Stops the worker (waiting for it) and closes everything; queued tasks
    // are dropped.
    virtual ~CHttpDownFile();
    CHttpDownFile(const CHttpDownFile&) = delete;
    CHttpDownFile& operator=(const CHttpDownFile&) = delete;

    // Queues a range of the file: host text "name[:port]" (port 80 when
    // none; at most 255 characters), path beginning with "/" (at most 259),
    // first byte and byte count. Starts the socket model and the worker when
    // they do not run. Returns the task's number.
    DWORD AddTask(const char* pszHost, const char* pszPath, int nStart, int nLength);
    void Stop();
    // The longest body a task accepts (CWebSocket::kMaxBody unless set).
    void SetMaxBody(int nBytes) { m_nMaxBody = nBytes; }

    // The last failure: the code (0 when the last task succeeded; -1
    // "Startup 失败" when the socket model could not start) and its text.
    int GetErrorCode();
    std::string GetErrorText();

    // The host name and port of a host text (port 80 when it has none).
    static void SplitHost(const char* pszHost, std::string* pName, WORD* pwPort);

private:
    struct CTask {
        DWORD dwTaskID;
        char szHost[256];
        char szPath[260];
        int nStart;
        int nLength;
    };
    struct CAnswer {
        std::string buffer;  // head and body
        int nHeadSize = 0;
        int nBodyLength = 0;
    };

    void EnsureStarted();
    static void* DojobProc(void* pArg);
    void Dojob();
    // Takes the next task and its host's connection (made when missing);
    // false when there is none or the downloader is stopped.
    bool TakeTask(CTask* pTask, std::shared_ptr<CPlexSock>* pSock);
    void RunTask(const CTask& task, CPlexSock& sock);
    // The exchange of one task -> 0, or the failure code with its text.
    int SendAndReceive(CPlexSock& sock, const CTask& task, const std::string& request, CAnswer* pAnswer,
                       std::string* pError);
    // The header's value (trimmed, at most 511 characters); empty when absent.
    static std::string GetHeaderValue(const CHTTPHeaders& headers, const char* pszName);
    void Notify(const CTask& task, int nCode, const char* pszTag, int nTotalSize, const char* pData, int nLength);
    void SetError(int nCode, const std::string& text);

    std::unique_ptr<CPlexSockModel> m_pModel;
    CDownNotify* m_pNotify;
    std::mutex m_notifyLock;  // held while the receiver runs and while it is cleared
    DWORD m_dwNextTaskID = 1;
    CRITICAL_SECTION m_lock;  // the queue, the connections, the start and the error
    std::deque<CTask> m_tasks;
    CLiteThread m_thread{5, "DownFile"};
    bool m_bThreadStarted = false;
    CSysRSManager* m_pRSManager;
    std::unordered_map<std::string, std::shared_ptr<CPlexSock>> m_connections;
    std::string m_strError;
    int m_nError = 0;
    std::atomic<bool> m_bStopped{false};
    std::atomic<int> m_nMaxBody{CWebSocket::kMaxBody};
};

// One blocking HTTP GET of the path on the server ("http://host[:port]")
// through a socket model of its own, time-outs of 10 seconds; the referer
// (may be null) goes as a "Refer: " line. The answer text holds the body or
// a failure text ("未知错误!", "接收数据为空!"). Returns the answer's length,
// or -1 when the socket model cannot start.
int HttpGetText(CSysRSManager* pRSManager, const char* pszServer, const char* pszPath, const char* pszReferer,
                TClibStr& strAnswer);
