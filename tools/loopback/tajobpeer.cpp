/*
 * Plays the server's part for job requests, with the data held in memory. Construction registers a
 * member handler per function number on the loopback server, and the wrapper made in Install puts
 * a configured fault or delay around it. The handlers parse the frame's body where they need it,
 * look up state under m_lock, which the setters share, and build a reply. An upload runs as begin,
 * pieces in order and end, and becomes a stored file at its end; downloads read the store by route
 * and offset and keep no transfer.
 */
#include "loopback/tajobpeer.h"

#include "security/md5.h"
#include "taapi/src/taprotocol.h"

namespace {

CTALoopbackReply Answer(std::vector<BYTE> body) {
    CTALoopbackReply reply;
    reply.m_body = std::move(body);
    return reply;
}

CTALoopbackReply Answer(const std::string& body) {
    return Answer(std::vector<BYTE>(body.begin(), body.end()));
}

CTALoopbackReply Error(int nCode, const std::string& strText) {
    CTALoopbackReply reply;
    reply.m_kind = CTALoopbackReply::kError;
    reply.m_nErrCode = nCode;
    reply.m_strErrText = strText;
    return reply;
}

// Codes of the store's refusals.
enum : int {
    kBadRequest = 1,
    kNoSuchFile = 2,
    kBadTransfer = 3,
    kBadOffset = 4,
    kCheckFailed = 5,
    kRouteRefused = 6,
    // Sent for a fault of kind kError set through SetFault, not by the store itself.
    kFault = 9,
};

CTALoopbackReply BadRequest() { return Error(kBadRequest, "bad request"); }

// The digest of the empty file too (MD5OfBuffer gives zeros for it).
std::vector<BYTE> Md5Of(const std::string& data) {
    std::vector<BYTE> digest(16);
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, data.data(), static_cast<std::uint32_t>(data.size()));
    MD5Final(digest.data(), &context);
    return digest;
}

// Takes the text after the last bar: "a|b|c.txt" gives "c.txt". A route without a bar is its own
// name, and one that ends in a bar gives an empty name.
std::string NameFromRoute(const std::string& strRoute) {
    const size_t nBar = strRoute.rfind('|');
    return nBar == std::string::npos ? strRoute : strRoute.substr(nBar + 1);
}

}  // namespace

CTALoopbackJobs::CTALoopbackJobs(CTALoopbackServer& server) : m_server(server) {
    Install(TA_FUNC_TQL, &CTALoopbackJobs::Tql);
    Install(TA_FUNC_REDIRECT, &CTALoopbackJobs::Redirect);
    Install(TA_FUNC_RAW, &CTALoopbackJobs::Raw);
    Install(TA_FUNC_VERSION, &CTALoopbackJobs::Version);
    Install(TA_FUNC_TFS_UP_BEGIN, &CTALoopbackJobs::UpBegin);
    Install(TA_FUNC_TFS_UP_PIECE, &CTALoopbackJobs::UpPiece);
    Install(TA_FUNC_TFS_UP_END, &CTALoopbackJobs::UpEnd);
    Install(TA_FUNC_TFS_DOWN_BEGIN, &CTALoopbackJobs::DownBegin);
    Install(TA_FUNC_TFS_DOWN_PIECE, &CTALoopbackJobs::DownPiece);
}

// Wraps a member handler so that faults and delays apply to it without its knowledge. The lambda
// holds a bare pointer to this object, so the object must exist as long as the server can still
// call it.
void CTALoopbackJobs::Install(WORD wFuncNo,
                              CTALoopbackReply (CTALoopbackJobs::*pHandler)(const CTAFrame&)) {
    m_server.SetHandler(wFuncNo, [this, wFuncNo, pHandler](const CTAFrame& frame) {
        CTALoopbackReply reply;
        // Silence, a close or an error replaces the handler, which then does not run, and m_delays
        // is not applied. A cut goes on below, so its handler still takes effect: an upload piece
        // is stored although its answer arrives short.
        if (TakeFault(wFuncNo, &reply) && reply.m_kind != CTALoopbackReply::kCut) return reply;
        const size_t nCutAt = reply.m_kind == CTALoopbackReply::kCut ? reply.m_nCutAt : 0;
        reply = (this->*pHandler)(frame);
        // Zero means no cut here, so a cut fault set with nCutAt 0 leaves the answer whole.
        if (nCutAt) {
            reply.m_kind = CTALoopbackReply::kCut;
            reply.m_nCutAt = nCutAt;
        }
        // Locked only after the handler has returned, because the handlers take m_lock themselves
        // and std::mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_delays.find(wFuncNo);
        if (it != m_delays.end()) reply.m_nDelayMs = it->second;
        return reply;
    });
}

// A second registration for a name replaces the first. An empty handler stored here makes that
// name echo its body, since the lookup in Tql finds the entry and does not go on to m_otherTql.
void CTALoopbackJobs::OnTql(const std::string& strName, TqlHandler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_tql[strName] = std::move(handler);
}

void CTALoopbackJobs::OnRedirect(int nReqNo, RedirectHandler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_redirect[nReqNo] = std::move(handler);
}

void CTALoopbackJobs::OnRaw(int nCmdNo, RawHandler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_raw[nCmdNo] = std::move(handler);
}

void CTALoopbackJobs::OnOtherTql(TqlHandler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_otherTql = std::move(handler);
}

void CTALoopbackJobs::OnOtherRedirect(RedirectHandler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_otherRedirect = std::move(handler);
}

void CTALoopbackJobs::OnOtherRaw(RawHandler handler) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_otherRaw = std::move(handler);
}

void CTALoopbackJobs::SetVersion(const std::string& strName, const std::string& strVersion) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_strVersionName = strName;
    m_strVersion = strVersion;
}

void CTALoopbackJobs::SetFault(WORD wFuncNo, int nAnswered, CTALoopbackReply::Kind kind,
                               size_t nCutAt) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults[wFuncNo] = Fault{nAnswered, kind, nCutAt};
}

void CTALoopbackJobs::ClearFault(WORD wFuncNo) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults.erase(wFuncNo);
}

void CTALoopbackJobs::SetDelay(WORD wFuncNo, int nDelayMs) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_delays[wFuncNo] = nDelayMs;
}

// Counts down before it strikes: with m_nAnswered 2 the first two requests return FALSE and the
// third and later ones TRUE, as the entry stays until ClearFault. *pReply is written only on TRUE.
BOOL CTALoopbackJobs::TakeFault(WORD wFuncNo, CTALoopbackReply* pReply) {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_faults.find(wFuncNo);
    if (it == m_faults.end()) return FALSE;
    if (it->second.m_nAnswered > 0) {
        --it->second.m_nAnswered;
        return FALSE;
    }
    *pReply =
        it->second.m_kind == CTALoopbackReply::kError ? Error(kFault, "fault") : CTALoopbackReply();
    pReply->m_kind = it->second.m_kind;
    pReply->m_nCutAt = it->second.m_nCutAt;
    return TRUE;
}

void CTALoopbackJobs::PutFile(const std::string& strRoute, const std::string& strData,
                              const std::string& strFileName) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_files[strRoute] =
        StoredFile{strData, strFileName.empty() ? NameFromRoute(strRoute) : strFileName};
}

BOOL CTALoopbackJobs::GetFile(const std::string& strRoute, std::string* pData) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_files.find(strRoute);
    if (it == m_files.end()) return FALSE;
    *pData = it->second.m_strData;
    return TRUE;
}

// Reads no member, so UpBegin and DownBegin can call it while they hold m_lock.
std::string CTALoopbackJobs::ServerPathOf(const std::string& strRoute) const {
    return "tfs://loopback/" + strRoute;
}

std::int64_t CTALoopbackJobs::GetUploadedBytes() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nUploaded;
}

std::int64_t CTALoopbackJobs::GetDownloadedBytes() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nDownloaded;
}

void CTALoopbackJobs::Push(WORD wFuncNo, int nPushType, const std::string& strBody) {
    m_server.Push(wFuncNo, TABuildPush(CTAPushMessage{nPushType, strBody}));
}

CTALoopbackReply CTALoopbackJobs::Tql(const CTAFrame& frame) {
    CTATqlRequest request;
    if (!TAParseTqlRequest(frame.m_body, request)) return BadRequest();
    // The handler is copied under the lock and called after it is released, so it may call back
    // into this object, for instance to store a file. Redirect and Raw do the same.
    TqlHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_tql.find(request.m_strName);
        handler = it != m_tql.end() ? it->second : m_otherTql;
    }
    return handler ? handler(request) : Answer(request.m_strBody);
}

CTALoopbackReply CTALoopbackJobs::Redirect(const CTAFrame& frame) {
    CTARedirectRequest request;
    if (!TAParseRedirectRequest(frame.m_body, request)) return BadRequest();
    RedirectHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_redirect.find(request.m_nReqNo);
        handler = it != m_redirect.end() ? it->second : m_otherRedirect;
    }
    return handler ? handler(request) : Answer(request.m_strBody);
}

CTALoopbackReply CTALoopbackJobs::Raw(const CTAFrame& frame) {
    CTARawRequest request;
    if (!TAParseRawRequest(frame.m_body, request)) return BadRequest();
    RawHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_raw.find(request.m_nCmdNo);
        handler = it != m_raw.end() ? it->second : m_otherRaw;
    }
    return handler ? handler(request) : Answer(request.m_strBody);
}

CTALoopbackReply CTALoopbackJobs::Version(const CTAFrame& /*frame*/) {
    // Held over both strings, so an answer cannot pair a new name with an old version.
    std::lock_guard<std::mutex> lock(m_lock);
    return Answer(TABuildVersionAnswer(
        CTAVersionAnswer{TA_PROTOCOL_VERSION, m_strVersionName, m_strVersion}));
}

void CTALoopbackJobs::SetUploadRules(RouteCheck check, UploadSink sink) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_routeCheck = std::move(check);
    m_uploadSink = std::move(sink);
}

CTALoopbackReply CTALoopbackJobs::UpBegin(const CTAFrame& frame) {
    CTATfsUpBegin begin;
    if (!TAParseTfsUpBegin(frame.m_body, begin)) return BadRequest();
    std::lock_guard<std::mutex> lock(m_lock);
    // Runs with m_lock held, so the check must not call methods here that lock it. It comes before
    // the search for a held transfer, so a resumed upload is checked again.
    if (m_routeCheck && !m_routeCheck(begin.m_strRoute))
        return Error(kRouteRefused, "route refused");
    // A transfer of the same file that was cut off goes on where it ended.
    for (auto& entry : m_uploads) {
        // Route, size and digest must match. If 400 of 1000 bytes arrived before the link dropped,
        // the answer repeats the old handle with 400, and the client goes on from that offset.
        const CTATfsUpBegin& held = entry.second.m_begin;
        if (held.m_strRoute == begin.m_strRoute && held.m_nSize == begin.m_nSize &&
            held.m_md5 == begin.m_md5) {
            return Answer(TABuildTfsUpBeginAnswer(CTATfsUpBeginAnswer{
                entry.first, static_cast<std::int64_t>(entry.second.m_strData.size()),
                ServerPathOf(begin.m_strRoute)}));
        }
    }
    // A begin with other content for the route discards the partial data, which keeps at most one
    // upload per route. Pieces sent to the discarded handle then get kBadTransfer.
    for (auto it = m_uploads.begin(); it != m_uploads.end();) {
        it = it->second.m_begin.m_strRoute == begin.m_strRoute ? m_uploads.erase(it) : ++it;
    }
    const int nTransfer = m_nNextTransfer++;
    m_uploads[nTransfer] = Upload{begin, std::string()};
    return Answer(
        TABuildTfsUpBeginAnswer(CTATfsUpBeginAnswer{nTransfer, 0, ServerPathOf(begin.m_strRoute)}));
}

CTALoopbackReply CTALoopbackJobs::UpPiece(const CTAFrame& frame) {
    CTATfsUpPiece piece;
    if (!TAParseTfsUpPiece(frame.m_body, piece)) return BadRequest();
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_uploads.find(piece.m_nTransfer);
    if (it == m_uploads.end()) return Error(kBadTransfer, "no such transfer");
    Upload& upload = it->second;
    const auto nHeld = static_cast<std::int64_t>(upload.m_strData.size());
    // Pieces must join without gap or overlap and stay within the announced size. With 400 of 1000
    // bytes held, offset 400 and 600 bytes pass, while offset 300 or 601 bytes are refused. A
    // refusal leaves the held data as it was.
    if (piece.m_nOffset != nHeld ||
        nHeld + static_cast<std::int64_t>(piece.m_strData.size()) > upload.m_begin.m_nSize) {
        return Error(kBadOffset, "piece out of place");
    }
    upload.m_strData += piece.m_strData;
    m_nUploaded += static_cast<std::int64_t>(piece.m_strData.size());
    return Answer(TABuildTfsHeld(static_cast<std::int64_t>(upload.m_strData.size())));
}

CTALoopbackReply CTALoopbackJobs::UpEnd(const CTAFrame& frame) {
    int nTransfer = 0;
    if (!TAParseTfsUpEnd(frame.m_body, &nTransfer)) return BadRequest();
    Upload upload;
    UploadSink sink;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_uploads.find(nTransfer);
        if (it == m_uploads.end()) return Error(kBadTransfer, "no such transfer");
        // Taken out of the map before the check, so a failed check discards the data and a new
        // begin starts from 0.
        upload = std::move(it->second);
        m_uploads.erase(it);
        if (static_cast<std::int64_t>(upload.m_strData.size()) != upload.m_begin.m_nSize ||
            Md5Of(upload.m_strData) != upload.m_begin.m_md5) {
            return Error(kCheckFailed, "file check failed");
        }
        m_files[upload.m_begin.m_strRoute] =
            StoredFile{upload.m_strData, NameFromRoute(upload.m_begin.m_strRoute)};
        sink = m_uploadSink;
    }
    // upload is a local by now, so the sink can use its strings without the lock. The answer waits
    // until the sink has returned.
    if (sink) sink(upload.m_begin.m_strRoute, upload.m_strData);
    return Answer(TABuildTfsServerPath(ServerPathOf(upload.m_begin.m_strRoute)));
}

CTALoopbackReply CTALoopbackJobs::DownBegin(const CTAFrame& frame) {
    std::string strRoute;
    if (!TAParseTfsDownBegin(frame.m_body, strRoute)) return BadRequest();
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_files.find(strRoute);
    if (it == m_files.end()) return Error(kNoSuchFile, "no such file");
    return Answer(TABuildTfsDownBeginAnswer(CTATfsDownBeginAnswer{
        static_cast<std::int64_t>(it->second.m_strData.size()), Md5Of(it->second.m_strData),
        ServerPathOf(strRoute), it->second.m_strFileName}));
}

CTALoopbackReply CTALoopbackJobs::DownPiece(const CTAFrame& frame) {
    CTATfsDownPiece piece;
    if (!TAParseTfsDownPiece(frame.m_body, piece)) return BadRequest();
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_files.find(piece.m_strRoute);
    if (it == m_files.end()) return Error(kNoSuchFile, "no such file");
    const std::string& data = it->second.m_strData;
    // An offset equal to the size passes and gives an empty piece; beyond it substr would throw
    // std::out_of_range.
    if (piece.m_nOffset > static_cast<std::int64_t>(data.size())) {
        return Error(kBadOffset, "offset past the end");
    }
    CTATfsDownPieceAnswer answer;
    answer.m_nOffset = piece.m_nOffset;
    // substr shortens at the end of the data: from 1000 bytes, offset 900 with 200 wanted gives
    // 100.
    answer.m_strData =
        data.substr(static_cast<size_t>(piece.m_nOffset), static_cast<size_t>(piece.m_nWanted));
    m_nDownloaded += static_cast<std::int64_t>(answer.m_strData.size());
    return Answer(TABuildTfsDownPieceAnswer(answer));
}
