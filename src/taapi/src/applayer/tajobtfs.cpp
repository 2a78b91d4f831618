/*
 * Transfers files in pieces over a chain of request and answer frames, one outstanding at a time.
 * BuildRequest makes the first frame, OnAnswer checks that each answer fits m_wWaitFunc and passes
 * it to OnStep, which sends the next frame or finishes. m_runLock guards the state of the run,
 * including the open file, while m_lock guards what GetV reads from outside. Uploads resume from
 * what the server already holds, downloads from a ".part" file beside the target. A download gets
 * its final name only after its size and MD5 match.
 */
#include "taapi/src/applayer/tajobtfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "security/md5.h"
#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/taoptkey.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/tatext.h"

using namespace kiv::taapi;

namespace {

// The size and MD5 of an open file, read from its start.
BOOL HashFile(int fd, std::int64_t* pnSize, std::vector<BYTE>& md5) {
    // Rewinding matters when a download is checked. The piece functions use pread and pwrite, so
    // they neither depend on the file position nor move it.
    if (lseek(fd, 0, SEEK_SET) != 0) return FALSE;
    MD5Context context;
    MD5Init(&context);
    std::vector<char> buffer(65536);
    std::int64_t nTotal = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        // On failure neither the size nor the MD5 of the caller is changed.
        if (n < 0) return FALSE;
        if (n == 0) break;
        MD5Update(&context, buffer.data(), static_cast<std::uint32_t>(n));
        nTotal += n;
    }
    md5.resize(16);
    MD5Final(md5.data(), &context);
    *pnSize = nTotal;
    return TRUE;
}

BOOL WriteAt(int fd, const std::string& data, std::int64_t nOffset) {
    size_t nDone = 0;
    // pwrite may store less than asked, so the rest is tried again from where it stopped. Empty
    // data succeeds without a call.
    while (nDone < data.size()) {
        const ssize_t n = pwrite(fd, data.data() + nDone, data.size() - nDone,
                                 static_cast<off_t>(nOffset + static_cast<std::int64_t>(nDone)));
        if (n <= 0) return FALSE;
        nDone += static_cast<size_t>(n);
    }
    return TRUE;
}

// The size of data on entry says how many bytes to read. Reaching the end of the file early is a
// failure, for example when the file was shortened after it was hashed.
BOOL ReadAt(int fd, std::string& data, std::int64_t nOffset) {
    size_t nDone = 0;
    while (nDone < data.size()) {
        const ssize_t n = pread(fd, data.data() + nDone, data.size() - nDone,
                                static_cast<off_t>(nOffset + static_cast<std::int64_t>(nDone)));
        if (n <= 0) return FALSE;
        nDone += static_cast<size_t>(n);
    }
    return TRUE;
}

std::string ReadSmallFile(const std::string& strPath) {
    std::string text;
    if (FILE* f = std::fopen(strPath.c_str(), "rb")) {
        // Large enough for a PartInfo line, which is at most 19 digits, a space, 32 hex digits and
        // a newline. A missing file gives an empty text, which never equals such a line.
        char buffer[256];
        const size_t n = std::fread(buffer, 1, sizeof(buffer), f);
        text.assign(buffer, n);
        std::fclose(f);
    }
    return text;
}

BOOL WriteSmallFile(const std::string& strPath, const std::string& strText) {
    FILE* f = std::fopen(strPath.c_str(), "wb");
    if (!f) return FALSE;
    const BOOL bOk = std::fwrite(strText.data(), 1, strText.size(), f) == strText.size();
    // fclose comes first in the expression so that the file is closed even after a short write.
    // Its result counts too, as buffered data may fail to reach the file only then.
    return std::fclose(f) == 0 && bOk;
}

// What "<target>.part.info" holds: the file the partial file belongs to.
std::string PartInfo(std::int64_t nSize, const std::vector<BYTE>& md5) {
    // A 1024-byte file gives "1024 ", its 32 hex digits and a newline. Size and MD5 together tell
    // whether a partial file belongs to the file now offered.
    std::string text = std::to_string(nSize) + " ";
    char szHex[3];
    for (BYTE b : md5) {
        std::snprintf(szHex, sizeof(szHex), "%02x", b);
        text += szHex;
    }
    return text + "\n";
}

}  // namespace

// Used for names that come from the server and are joined to a local directory. Separators and the
// two dot names are refused so that the result stays in that directory.
BOOL TAIsPlainFileName(const std::string& strName) {
    if (strName.empty() || strName.size() > 255 || strName == "." || strName == "..") return FALSE;
    return std::none_of(strName.begin(), strName.end(), [](char c) {
        // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
        // negative there and be refused as control characters.
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// ---- Common -------------------------------------------------------------------

CTAJobTFS::~CTAJobTFS() { CloseFile(); }

BOOL CTAJobTFS::GetV(const char* pszKey, va_list args) {
    if (Is(pszKey, "TFSServerPath")) {
        char* pszOut = va_arg(args, char*);
        const int nSize = va_arg(args, int);
        if (!pszOut || nSize <= 0) return FALSE;
        std::lock_guard<std::mutex> lock(m_lock);
        // Copies at most nSize - 1 bytes and always ends with a zero, so a path of 10 bytes in a
        // buffer of 8 is cut to 7 without an error.
        const size_t n = std::min(m_strServerPath.size(), static_cast<size_t>(nSize - 1));
        std::memcpy(pszOut, m_strServerPath.data(), n);
        pszOut[n] = 0;
        return TRUE;
    }
    return CTAJobRequest::GetV(pszKey, args);
}

void CTAJobTFS::OnAnswer(CTAFrame& answer) {
    // Held through the whole step. It is recursive because steps lock it again on the same thread,
    // as when Complete calls CloseFile.
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    // An answer may still arrive after the job has ended and its file is closed; it is dropped
    // here.
    if (!IsRunning()) return;
    if (answer.m_wFuncNo == TA_FUNC_ERROR) {
        CTAJobRequest::OnAnswer(answer);
    } else if (answer.m_wFuncNo != m_wWaitFunc) {
        FinishLocal(TAERR_UNPACK, TAText("应答与请求不符"));
    } else {
        OnStep(answer);
    }
}

// Closes the file however the job ended, so the failure paths in the steps need not do it
// themselves.
void CTAJobTFS::OnFinished() {
    CTAJobRequest::OnFinished();
    CloseFile();
}

void CTAJobTFS::SendStep(WORD wFuncNo, std::vector<BYTE> body) {
    // An answer carries the function number of its request, so the number is noted before the
    // frame goes out.
    m_wWaitFunc = wFuncNo;
    CTAFrame frame;
    frame.m_wFuncNo = wFuncNo;
    frame.m_body = std::move(body);
    SendNext(frame);
}

// Lets the same job run again without leftovers of the last run. Both Run methods call it under
// m_runLock before they check their parameters.
void CTAJobTFS::ResetRun() {
    CloseFile();
    m_wWaitFunc = 0;
    m_nSize = 0;
    m_nOffset = 0;
    m_md5.clear();
    SetServerPath(std::string());
}

void CTAJobTFS::CloseFile() {
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    if (m_fd >= 0) close(m_fd);
    // The mark of -1 makes repeated calls harmless, and there are several: from a step, from
    // OnFinished and from the destructor.
    m_fd = -1;
}

void CTAJobTFS::SetServerPath(const std::string& strServerPath) {
    // GetV may read the path while a step changes it, so this needs m_lock and not only m_runLock.
    std::lock_guard<std::mutex> lock(m_lock);
    m_strServerPath = strServerPath;
}

// ---- Upload -------------------------------------------------------------------

BOOL CTAJob_TFSUpLoadEx::SetV(const char* pszKey, va_list args) {
    if (Is(pszKey, "TFSParam")) {
        std::lock_guard<std::recursive_mutex> run(m_runLock);
        // The arguments are read in the fixed order route, local path, overwrite flag. The flag is
        // cut to the one byte the frame has for it.
        m_strRoute = MakeText(va_arg(args, const char*));
        m_strLocalPath = MakeText(va_arg(args, const char*));
        m_nOverwrite = va_arg(args, int) & 0xFF;
        return TRUE;
    }
    return CTAJobTFS::SetV(pszKey, args);
}

void CTAJob_TFSUpLoadEx::Run() {
    {
        std::lock_guard<std::recursive_mutex> run(m_runLock);
        ResetRun();
        m_nTransfer = 0;
        m_nSent = 0;
        if (m_strRoute.empty() || m_strLocalPath.empty()) {
            FinishLocal(TAERR_REQUEST, TAText("请求数据包错误: 文件参数为空"));
            return;
        }
        // The file stays open from hashing to the last piece, so the pieces come from the file
        // that was hashed even if the path is given to another one meanwhile.
        m_fd = open(m_strLocalPath.c_str(), O_RDONLY | O_CLOEXEC);
        // Hashing comes before the first request because BuildRequest announces size and MD5 to
        // the server.
        if (m_fd < 0 || !HashFile(m_fd, &m_nSize, m_md5)) {
            FinishLocal(TAERR_FILE, TAText("本地文件读写失败"));
            return;
        }
    }
    CTAJobRequest::Run();
}

BOOL CTAJob_TFSUpLoadEx::BuildRequest(CTAFrame& frame, std::string* /*pError*/) {
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    CTATfsUpBegin begin;
    begin.m_strRoute = m_strRoute;
    begin.m_nSize = m_nSize;
    begin.m_md5 = m_md5;
    begin.m_nOverwrite = static_cast<BYTE>(m_nOverwrite);
    m_wWaitFunc = TA_FUNC_TFS_UP_BEGIN;
    frame.m_wFuncNo = TA_FUNC_TFS_UP_BEGIN;
    frame.m_body = TABuildTfsUpBegin(begin);
    return TRUE;
}

void CTAJob_TFSUpLoadEx::OnStep(CTAFrame& answer) {
    switch (m_wWaitFunc) {
        case TA_FUNC_TFS_UP_BEGIN: {
            CTATfsUpBeginAnswer begin;
            // The server tells how much of this file it already holds. With 400 of 1000 bytes
            // held, sending starts at offset 400; more than the whole size cannot be right.
            if (!TAParseTfsUpBeginAnswer(answer.m_body, begin) || begin.m_nHeld > m_nSize) {
                FinishLocal(TAERR_UNPACK, TAText("数据解包失败。"));
                return;
            }
            m_nTransfer = begin.m_nTransfer;
            m_nOffset = begin.m_nHeld;
            SetServerPath(begin.m_strServerPath);
            SendPieceOrEnd();
            return;
        }
        case TA_FUNC_TFS_UP_PIECE: {
            std::int64_t nHeld = 0;
            // The server confirms its new total, which must be the old offset plus the piece just
            // sent. Only then does the offset move on.
            if (!TAParseTfsHeld(answer.m_body, &nHeld) || nHeld != m_nOffset + m_nSent) {
                FinishLocal(TAERR_UNPACK, TAText("应答与请求不符"));
                return;
            }
            m_nOffset = nHeld;
            SendPieceOrEnd();
            return;
        }
        // The end request is the one step left. Its answer brings the server path again, which
        // replaces the one from the start.
        default: {
            std::string strServerPath;
            if (!TAParseTfsServerPath(answer.m_body, strServerPath)) {
                FinishLocal(TAERR_UNPACK, TAText("数据解包失败。"));
                return;
            }
            SetServerPath(strServerPath);
            const std::string empty;
            Finish(TAERR_TYPE_NONE, 0, "", &empty);
            return;
        }
    }
}

void CTAJob_TFSUpLoadEx::SendPieceOrEnd() {
    // Also true at once for an empty file and for one the server already holds in full; then no
    // piece is sent.
    if (m_nOffset >= m_nSize) {
        m_nSent = 0;
        SendStep(TA_FUNC_TFS_UP_END, TABuildTfsUpEnd(m_nTransfer));
        return;
    }
    CTATfsUpPiece piece;
    piece.m_nTransfer = m_nTransfer;
    piece.m_nOffset = m_nOffset;
    piece.m_strData.resize(static_cast<size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(TA_TFS_MAX_PIECE), m_nSize - m_nOffset)));
    if (!ReadAt(m_fd, piece.m_strData, m_nOffset)) {
        FinishLocal(TAERR_FILE, TAText("本地文件读写失败"));
        return;
    }
    m_nSent = static_cast<std::int64_t>(piece.m_strData.size());
    SendStep(TA_FUNC_TFS_UP_PIECE, TABuildTfsUpPiece(piece));
}

// ---- Download -----------------------------------------------------------------

BOOL CTAJob_TFSDownLoadEx::SetV(const char* pszKey, va_list args) {
    if (Is(pszKey, "TFSParam")) {
        // A download takes the route and the local path only.
        std::lock_guard<std::recursive_mutex> run(m_runLock);
        m_strRoute = MakeText(va_arg(args, const char*));
        m_strLocalPath = MakeText(va_arg(args, const char*));
        return TRUE;
    }
    return CTAJobTFS::SetV(pszKey, args);
}

void CTAJob_TFSDownLoadEx::Run() {
    {
        std::lock_guard<std::recursive_mutex> run(m_runLock);
        ResetRun();
        m_strTarget.clear();
        m_nWanted = 0;
        if (m_strRoute.empty() || m_strLocalPath.empty()) {
            FinishLocal(TAERR_REQUEST, TAText("请求数据包错误: 文件参数为空"));
            return;
        }
    }
    // The lock is released before the base class sends the request, as in the upload.
    CTAJobRequest::Run();
}

BOOL CTAJob_TFSDownLoadEx::BuildRequest(CTAFrame& frame, std::string* /*pError*/) {
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    m_wWaitFunc = TA_FUNC_TFS_DOWN_BEGIN;
    frame.m_wFuncNo = TA_FUNC_TFS_DOWN_BEGIN;
    frame.m_body = TABuildTfsDownBegin(m_strRoute);
    return TRUE;
}

void CTAJob_TFSDownLoadEx::OnStep(CTAFrame& answer) {
    if (m_wWaitFunc == TA_FUNC_TFS_DOWN_BEGIN) {
        OnBegin(answer);
    } else {
        OnPiece(answer);
    }
}

void CTAJob_TFSDownLoadEx::OnBegin(CTAFrame& answer) {
    CTATfsDownBeginAnswer begin;
    if (!TAParseTfsDownBeginAnswer(answer.m_body, begin)) {
        FinishLocal(TAERR_UNPACK, TAText("数据解包失败。"));
        return;
    }
    // A trailing slash marks a directory: "/data/" and the server's name "a.bin" give
    // "/data/a.bin". Otherwise the path itself is the target and the server's name is not used.
    if (m_strLocalPath.back() == '/') {
        if (!TAIsPlainFileName(begin.m_strFileName)) {
            FinishLocal(TAERR_UNPACK, TAText("服务器文件名不安全"));
            return;
        }
        m_strTarget = m_strLocalPath + begin.m_strFileName;
    } else {
        m_strTarget = m_strLocalPath;
    }
    m_nSize = begin.m_nSize;
    m_md5 = begin.m_md5;
    SetServerPath(begin.m_strServerPath);

    // A partial file of this very file goes on; any other starts anew.
    const std::string strPart = m_strTarget + ".part";
    const std::string strInfo = strPart + ".info";
    const std::string strWanted = PartInfo(m_nSize, m_md5);
    struct stat st {};
    // The info text must match and the partial file must not exceed the full size. A complete one
    // of exactly that size also counts, and goes straight to the final check.
    if (ReadSmallFile(strInfo) == strWanted && stat(strPart.c_str(), &st) == 0 &&
        st.st_size <= m_nSize) {
        m_fd = open(strPart.c_str(), O_RDWR | O_CLOEXEC);
        m_nOffset = st.st_size;
    } else {
        // The old bytes are cut off before the new info is written. In the other order a stop in
        // between would leave foreign bytes described as part of this file.
        m_fd = open(strPart.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        m_nOffset = 0;
        // Without its info the partial file could never be resumed, so this counts as a file
        // error. CloseFile sets m_fd to -1, which the test below picks up.
        if (m_fd >= 0 && !WriteSmallFile(strInfo, strWanted)) CloseFile();
    }
    if (m_fd < 0) {
        FinishLocal(TAERR_FILE, TAText("本地文件读写失败"));
        return;
    }
    SendPieceOrFinish();
}

void CTAJob_TFSDownLoadEx::OnPiece(CTAFrame& answer) {
    CTATfsDownPieceAnswer piece;
    if (!TAParseTfsDownPieceAnswer(answer.m_body, piece)) {
        FinishLocal(TAERR_UNPACK, TAText("数据解包失败。"));
        return;
    }
    const auto nLength = static_cast<std::int64_t>(piece.m_strData.size());
    // The piece must start where the file ends so far. An empty one would repeat the same request
    // forever, and one longer than asked is refused. A shorter one is fine: the next request
    // starts after it.
    if (piece.m_nOffset != m_nOffset || nLength == 0 || nLength > m_nWanted) {
        FinishLocal(TAERR_UNPACK, TAText("应答与请求不符"));
        return;
    }
    if (!WriteAt(m_fd, piece.m_strData, m_nOffset)) {
        FinishLocal(TAERR_FILE, TAText("本地文件读写失败"));
        return;
    }
    m_nOffset += nLength;
    SendPieceOrFinish();
}

void CTAJob_TFSDownLoadEx::SendPieceOrFinish() {
    // Holds at once for an empty file and for a partial file that was already complete.
    if (m_nOffset >= m_nSize) {
        Complete();
        return;
    }
    CTATfsDownPiece piece;
    piece.m_strRoute = m_strRoute;
    piece.m_nOffset = m_nOffset;
    piece.m_nWanted = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(TA_TFS_MAX_PIECE), m_nSize - m_nOffset));
    // Remembered so that OnPiece can check the length of the answer against it.
    m_nWanted = piece.m_nWanted;
    SendStep(TA_FUNC_TFS_DOWN_PIECE, TABuildTfsDownPiece(piece));
}

void CTAJob_TFSDownLoadEx::Complete() {
    const std::string strPart = m_strTarget + ".part";
    std::int64_t nSize = 0;
    std::vector<BYTE> md5;
    // Reads the whole file back instead of hashing pieces as they come, because a resumed download
    // also contains bytes from an earlier run.
    const BOOL bHashed = HashFile(m_fd, &nSize, md5);
    CloseFile();
    if (!bHashed) {
        FinishLocal(TAERR_FILE, TAText("本地文件读写失败"));
        return;
    }
    if (nSize != m_nSize || md5 != m_md5) {
        // The content is wrong and resuming would only keep it, so both files go and the next run
        // starts anew. A read error above leaves them in place for another try.
        unlink(strPart.c_str());
        unlink((strPart + ".info").c_str());
        FinishLocal(TAERR_FILE_CHECK, TAText("文件校验失败"));
        return;
    }
    // The partial file lies beside the target, so this is a rename within one directory that
    // replaces an existing target in one step. Other programs never see a half-written file under
    // the final name.
    if (rename(strPart.c_str(), m_strTarget.c_str()) != 0) {
        FinishLocal(TAERR_FILE, TAText("本地文件读写失败"));
        return;
    }
    // Removed only after the rename. If the rename fails, the info remains and a later run can go
    // on from the complete partial file.
    unlink((strPart + ".info").c_str());
    const std::string empty;
    Finish(TAERR_TYPE_NONE, 0, "", &empty);
}
