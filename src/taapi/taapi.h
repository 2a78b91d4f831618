// The TA engine's interfaces: the request engine (IEngine), its clients
// (IClient, each one link to one host of a cluster), the jobs that run on
// them (IJob) and the completion queues finished jobs arrive in
// (IJobQueue). Every one is a kiv::IObject, configured through string-keyed
// properties; this file lists every key with the C types of its values.
//
// The life of a job: IEngine::CreateJob makes it (class by name, bound to a
// client, finishing into a given queue or the engine's default queue); the
// caller sets its properties and calls IJob::Execute; the engine runs it
// (an open, a request and its answer, a timer ...) and completes it exactly
// once per run, with ErrType 0 on success or an error type, code and text;
// the finished job, with one reference for the taker, is posted to its
// queue, and for the default queue the engine's "JobNotify" callback is
// called once per posted job. A finished job may be executed again (the
// session timer re-runs its "CTAJob_Time" job); a job that is running
// refuses a second Execute.
//
// Threads: IEngine's operations, CreateClient and CreateJob may be called
// from any thread. Jobs complete on engine threads: the "JobNotify" and queue
// callbacks run on the engine's worker threads and may call back into the
// engine (create, execute and release jobs). A job's properties are set by
// its owner before Execute and read after it has been taken from its queue;
// between the two the engine owns them.
//
// Job properties (Set: values passed; Get: pointers written):
//
//   key             Set                          Get
//   "ObjClsName"    -                            const char** class name
//   "Client"        -                            IClient** (no reference)
//   "AddRef"        (no value) one more ref      -
//   "Name"          const char* function name    const char**
//   "Body"          const void*, int length;     const char**, int*: the
//                   copied ("", 0 clears it)     answer after completion;
//                                                empty after a failure
//   "Option"        const void*, int length      const char**, int*
//   "ReqNo"         int                          int*
//   "Target"        int                          int*
//   "CmdNo"         int                          int*
//   "JobType"       int                          int*
//   "JobData"       -                            std::int64_t*: the value
//                                                given to CreateJob
//   "JobDataString" const char* (null clears)    const char** (null: none)
//   "JobTimeOut"    int milliseconds; 0 or       int*
//                   less: the engine's default
//   "ErrType"       int                          int* (0: success)
//   "ErrCode"       int                          int*
//   "ErrInfo"       const char*, at most 1,023   const char** ("" when none)
//                   characters kept
//   "JobEvent"      -                            int*: the last job event
//                                                (TAJOB_EVENT_*), 0 before
//   "Time"          int seconds ("CTAJob_Time")  int*
//   "ServerNow"     -                            int*: server time in
//                                                seconds ("CTAJob_OpenEx")
//   "UseBalance"    int 0 or 1 (open jobs)       int*
//   "HostID"        int host id (open jobs)      int*
//   "BalanceTimeout" int (open jobs): up to 600  int*
//                   seconds, above that ms
//   "UseIPV6"       int 1 (open jobs)            int*
//   "IPV4ToIPV6"    const char* prefix           const char**
//   "YYS"           const char* decimal carrier  const char**
//   "NoTouch"       int: 1 = sending the job     int*
//                   does not count as activity
//                   of the link
//   "UseBridge", "RateControl", "TFSParamFlag"   int            int*
//   "TFSParam"      const char* route, const char* local path, int flag
//                   (downloads take the route and the path only)
//   "TFSServerPath" -                            char* buffer, int size: the
//                                                file's path in the store
//   "PushType"      int (push jobs)              int* (push jobs)
//   "PushBody"      const void*, int length      const char**, int*; the
//   "PushTQL"       (push jobs: the same bytes   same bytes as "Body"
//                   as "Body")
//
// Client properties:
//
//   "Separator"     Set int (a byte)
//   "IdentityInfo"  Set const char*, const char*, int, const char* (dotted
//                   version), int, int, int, int, int, const char*,
//                   const char*, const char*
//   "ClusterID"     Set int cluster number; Get int* cluster, int* host (not
//                   written while the client has no cluster)
//   "HaveBalance"   Set int: 0 = opens never balance between hosts
//   "KivPName"      Set const char*
//   "QSID"          Set int, const char*
//   "HostID"        Get int*: the host the client reached, 0 for none
//   "EthernetIp"    Get char* buffer of at least 128 bytes: the link's
//                   local address ("" when none)
//   "InternetIp"    Get char* buffer of at least 128 bytes: the address the
//                   server saw ("" when none)
//
// Engine properties:
//
//   "JobNotify"     Set TAJOBNOTIFYPROC, void* user data
//   "LogLv"         Set int log level
//   "RSManager"     Get CSysRSManager** (the engine itself; no reference)
//   "ConfigXml"     Set const char* text, int length: a new configuration
//
// Results. "ErrType" 0 is success; 4 is an error answered by the server; 7
// a local or protocol error with one of the TAERR_* codes below. A job that
// timed out in the engine carries type 7 and code 10001.
#pragma once

#include <cstdint>

#include "taapi/iobject.h"
#include "vezeveza/gnu2win.h"

class CSysRSManager;

namespace kiv::taapi {

// Job events, the last one kept in the job's "JobEvent".
enum : int {
    TAJOB_EVENT_STARTED = 1000,  // started or sent
    TAJOB_EVENT_CANCELLED = 1001,
    TAJOB_EVENT_TIMEDOUT = 1002,
};

// Error types ("ErrType").
enum : int {
    TAERR_TYPE_NONE = 0,
    TAERR_TYPE_SERVER = 4,  // the server answered with an error
    TAERR_TYPE_LOCAL = 7,   // a local or protocol error (codes below)
};

// Error codes ("ErrCode") of error type 7, with their texts.
enum : int {
    TAERR_CANCELLED = 10000,       // "作业已取消"
    TAERR_TIMEOUT = 10001,         // "作业超时"
    TAERR_NO_CLUSTER = 10003,      // "服务器分组未配置。"
    TAERR_NOT_CONNECTED = 10004,   // "连接已断开" (the link was lost under the job)
    TAERR_CONNECT_FAILED = 10005,  // "连接服务器失败", or no link to send on: nothing left
    TAERR_TIMECHAIN = 10005,       // "加入时间链失败" ("CTAJob_Time")
    TAERR_UNPACK = 10006,          // "数据解包失败。"
    TAERR_REQUEST = 10008,         // "请求数据包错误" (cannot be built or encoded)
    TAERR_FILE = 10020,            // "本地文件读写失败" (file transfers)
    TAERR_FILE_CHECK = 10021,      // "文件校验失败" (a download did not match its MD5)
};

// GetQueuedCompletionJob's last error when the wait ended without a job.
constexpr DWORD TA_WAIT_TIMEOUT = 17001;

// Called with its user data each time a job is posted to the queue it was
// given for (the default queue: property "JobNotify").
using TAJOBNOTIFYPROC = void (*)(void* pUserData);

class IClient;

class IJob : public kiv::IObject {
public:
    // Runs the job through its client; the engine holds a reference while
    // it runs. TRUE when it was started: it then completes exactly once, also
    // when it cannot run (a local error) or the engine stops (cancelled).
    // FALSE when it is already running (nothing changes).
    virtual BOOL Execute() = 0;

protected:
    ~IJob() override = default;
};

// Something that runs jobs.
class IRunner : public kiv::IObject {
public:
    // Starts the job on this runner; as IJob::Execute.
    virtual BOOL Execute(IJob* pJob) = 0;

protected:
    ~IRunner() override = default;
};

// One client: a named class of link ("CT_INET" ...) to one host at a time of
// its cluster. Its jobs run on its link.
class IClient : public IRunner {
protected:
    ~IClient() override = default;
};

class IJobQueue : public kiv::IObject {
public:
    // The oldest finished job, its reference passed to the caller, waiting
    // up to dwWaitMs for one; null when none came. *pdwLastError (may be
    // null) gets 0 with a job and TA_WAIT_TIMEOUT without.
    virtual IJob* GetQueuedCompletionJob(DWORD dwWaitMs, DWORD* pdwLastError) = 0;

protected:
    ~IJobQueue() override = default;
};

class IEngine : public kiv::IObject {
public:
    // Starts the engine's threads. FALSE, with a text in the buffer (cut to
    // nErrorSize - 1, terminated), when one cannot start.
    virtual BOOL StartupEx(char* pszError, int nErrorSize) = 0;
    // Closes every link, finishes every pending job as cancelled (10000) and
    // stops the threads, waiting up to nSeconds for each (polling every 200
    // ms) before giving it up. TRUE when all stopped in time. Jobs executed
    // afterwards complete as cancelled.
    virtual BOOL ShutdownEx(int nSeconds) = 0;
    // Releases the finished jobs still waiting in the engine's queues (each
    // holds the engine), after ShutdownEx. The engine can be started again.
    virtual void ClearupEx() = 0;
    // A new client of the class, for the cluster, with one reference for
    // the caller; null for an unknown class.
    virtual IClient* CreateClient(const char* pszClassName, int nClusterID) = 0;
    // A new job of the class bound to the client, with one reference for
    // the caller; it finishes into pQueue, or the default queue when null.
    // nReserved is 0. Null (logged) when the client is null or no class has
    // that name.
    virtual IJob* CreateJob(IClient* pClient, const char* pszClassName, int nJobType, int nReserved,
                            std::int64_t nJobData, IJobQueue* pQueue) = 0;
    // Null or "": the default completion queue, always present. A name: the
    // queue of that name, or null. Either with one reference for the caller.
    virtual IJobQueue* QueryJobQueue(const char* pszName) = 0;
    // The queue of that name, created when absent (with the callback, called
    // with its user data for every job posted to it; may be null), with one
    // reference for the caller; null without a name. dwFlags is 0; nCount is
    // the number of threads expected to take jobs from it (at least 1).
    virtual IJobQueue* CreateJobQueue(const char* pszName, TAJOBNOTIFYPROC lpNotify,
                                      void* pUserData, DWORD dwFlags, int nCount) = 0;

protected:
    ~IEngine() override = default;
};

}  // namespace kiv::taapi
