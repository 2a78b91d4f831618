// CTALoopbackJobs: the server side of the job families' frames
// (taapi/src/applayer/tajobframes.h) on a CTALoopbackServer: TQL calls,
// redirect requests and raw commands (answered by handlers per function
// name, request number or command number, else with their own body), the
// version query, a file store in memory (uploads in pieces with resume,
// downloads in pieces) and the X7 pushes.
//
// Faults for tests: a function's requests can be answered normally a number
// of times and then met with silence, a dropped link or an answer cut
// short.
//
// Thread-safety: every operation may be called from any thread while the
// server runs; handlers run on the server's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/taloopback.h"
#include "taapi/src/applayer/tajobframes.h"

class CTALoopbackJobs {
public:
    using TqlHandler = std::function<CTALoopbackReply(const CTATqlRequest& request)>;
    using RedirectHandler = std::function<CTALoopbackReply(const CTARedirectRequest& request)>;
    using RawHandler = std::function<CTALoopbackReply(const CTARawRequest& request)>;
    using RouteCheck = std::function<bool(const std::string& strRoute)>;
    using UploadSink = std::function<void(const std::string& strRoute, const std::string& strData)>;

    // Installs the handlers of every job frame on the server; the server
    // must outlive this object's use.
    explicit CTALoopbackJobs(CTALoopbackServer& server);
    CTALoopbackJobs(const CTALoopbackJobs&) = delete;
    CTALoopbackJobs& operator=(const CTALoopbackJobs&) = delete;

    void OnTql(const std::string& strName, TqlHandler handler);
    void OnRedirect(int nReqNo, RedirectHandler handler);
    void OnRaw(int nCmdNo, RawHandler handler);
    // Requests without a handler of their own go to these instead of being
    // echoed.
    void OnOtherTql(TqlHandler handler);
    void OnOtherRedirect(RedirectHandler handler);
    void OnOtherRaw(RawHandler handler);
    void SetVersion(const std::string& strName, const std::string& strVersion);

    // After nAnswered more requests of the function are handled as usual,
    // every later one meets the fault (kNone, kClose, kCut: the answer cut
    // after nCutAt bytes (at least 1), or kError: code 9, "fault") until
    // ClearFault.
    void SetFault(WORD wFuncNo, int nAnswered, CTALoopbackReply::Kind kind, size_t nCutAt = 0);
    void ClearFault(WORD wFuncNo);
    // Every answer of the function goes out this much later.
    void SetDelay(WORD wFuncNo, int nDelayMs);

    // The file store, by route text. The file name given to downloads is the
    // route's text after its last '|' unless one is set.
    void PutFile(const std::string& strRoute, const std::string& strData,
                 const std::string& strFileName = std::string());
    BOOL GetFile(const std::string& strRoute, std::string* pData) const;
    std::string ServerPathOf(const std::string& strRoute) const;
    // Uploads to a route the check refuses are answered with an error at
    // their begin; a complete upload is handed to the sink (on the server's
    // thread, no lock held) besides being stored. Either may be empty.
    void SetUploadRules(RouteCheck check, UploadSink sink);
    // Bytes of file taken in upload pieces and sent in download pieces.
    std::int64_t GetUploadedBytes() const;
    std::int64_t GetDownloadedBytes() const;

    // Sends one X7 push on every opened connection (wFuncNo: one of
    // TA_FUNC_PUSH_ROUTE, _ROAM, _CHAIN).
    void Push(WORD wFuncNo, int nPushType, const std::string& strBody);

private:
    struct Fault {
        int m_nAnswered = 0;
        CTALoopbackReply::Kind m_kind = CTALoopbackReply::kNone;
        size_t m_nCutAt = 0;
    };
    struct StoredFile {
        std::string m_strData;
        std::string m_strFileName;
    };
    struct Upload {
        CTATfsUpBegin m_begin;
        std::string m_strData;
    };

    void Install(WORD wFuncNo, CTALoopbackReply (CTALoopbackJobs::*pHandler)(const CTAFrame&));
    // A fault due for this request, or false to handle it. A cut is made
    // of the answer the request gets.
    BOOL TakeFault(WORD wFuncNo, CTALoopbackReply* pReply);
    CTALoopbackReply Tql(const CTAFrame& frame);
    CTALoopbackReply Redirect(const CTAFrame& frame);
    CTALoopbackReply Raw(const CTAFrame& frame);
    CTALoopbackReply Version(const CTAFrame& frame);
    CTALoopbackReply UpBegin(const CTAFrame& frame);
    CTALoopbackReply UpPiece(const CTAFrame& frame);
    CTALoopbackReply UpEnd(const CTAFrame& frame);
    CTALoopbackReply DownBegin(const CTAFrame& frame);
    CTALoopbackReply DownPiece(const CTAFrame& frame);

    CTALoopbackServer& m_server;
    mutable std::mutex m_lock;  // everything below
    std::map<std::string, TqlHandler> m_tql;
    std::map<int, RedirectHandler> m_redirect;
    std::map<int, RawHandler> m_raw;
    TqlHandler m_otherTql;
    RedirectHandler m_otherRedirect;
    RawHandler m_otherRaw;
    std::string m_strVersionName = "loopback";
    std::string m_strVersion = "1.0.0";
    std::map<WORD, Fault> m_faults;
    std::map<WORD, int> m_delays;
    std::map<std::string, StoredFile> m_files;
    std::map<int, Upload> m_uploads;  // by transfer handle
    RouteCheck m_routeCheck;
    UploadSink m_uploadSink;
    int m_nNextTransfer = 1;
    std::int64_t m_nUploaded = 0;
    std::int64_t m_nDownloaded = 0;
};
