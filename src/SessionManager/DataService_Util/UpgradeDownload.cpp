// CUpgradeService: the transfer of the current package, piece by piece, by
// raw command 9911 or HTTP ranges, with its resume state.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "SessionManager/DataService_Util/UpgradeService.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "security/md5.h"
#include "taapi/taapi.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;

namespace {

// The size of a file; -1 when it cannot be read.
long long FileSize(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

// An MD5 digest as 32 lower-case hex digits.
void HexOfMD5(const std::uint8_t (&digest)[16], char (&szHex)[33]) {
    for (int i = 0; i < 16; ++i) std::snprintf(szHex + 2 * i, 3, "%02x", digest[i]);
}

// The MD5 of a file as 32 lower-case hex digits and its length; false when
// it cannot be read.
bool FileMD5(const std::string& path, char (&szHex)[33], long long* pnLength) {
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (!pFile) return false;
    MD5Context ctx;
    MD5Init(&ctx);
    std::vector<char> piece(64 * 1024);
    long long nTotal = 0;
    for (std::size_t n; (n = std::fread(piece.data(), 1, piece.size(), pFile)) > 0;) {
        MD5Update(&ctx, piece.data(), static_cast<std::uint32_t>(n));
        nTotal += static_cast<long long>(n);
    }
    const bool ok = std::ferror(pFile) == 0;
    std::fclose(pFile);
    std::uint8_t digest[16];
    MD5Final(digest, &ctx);
    HexOfMD5(digest, szHex);
    *pnLength = nTotal;
    return ok;
}

}  // namespace

void CUpgradeService::RequestChunk() {
    UpgradePkgInfo* pPkg = Current();
    if (m_bClosing || !pPkg) return;
    const bool bSignature = m_phase == Phase::kSignature;
    const std::uint32_t dwOffset =
        bSignature ? static_cast<std::uint32_t>(m_signature.size()) : static_cast<std::uint32_t>(m_nAlreadyDownLen);
    if (IsHttp(*pPkg)) {
        SendHttpRange(*pPkg, bSignature ? ".sig" : "", dwOffset);
        return;
    }
    if (!m_pISession) {
        FWLOG(XLOG_ERR, "回话异常");
        CloseFile(true);
        m_PkgList.clear();
        return;
    }
    const std::string file = std::string(m_szCurFile) + (bSignature ? ".sig" : "");
    SendRawChunk(file.c_str(), dwOffset, bSignature ? m_sigHash : m_Hash);
}

void CUpgradeService::SendRawChunk(const char* pszFile, std::uint32_t dwOffset, const UpgradeHash& hash) {
    unsigned char request[UPGRADE_CHUNK_REQUEST_SIZE];
    BuildChunkRequest(m_szReqName, pszFile, dwOffset, m_wChunkLen, hash, request);
    kiv::taapi::IJob* pJob = m_pISession->CreateJob("CTAJob_RAW", 0, 5);
    if (!pJob) {
        FailPackage("任务创建失败");
        return;
    }
    pJob->Set("CmdNo", UPGRADE_CHUNK_CMD);
    pJob->Set("Body", request, UPGRADE_CHUNK_REQUEST_SIZE);
    const int nResult = SubmitJob(pJob, 0);
    pJob->Release();
    // A job the session did not take is never answered.
    if (nResult != 0) FailPackage("请求未发送");
}

void CUpgradeService::SendHttpRange(const UpgradePkgInfo& pkg, const char* pszSuffix, std::uint32_t dwOffset) {
    std::string url = pkg.PKGFileName;
    if (url.compare(0, 7, "http://") == 0) url.erase(0, 7);
    const std::size_t slash = url.find('/');
    std::string host = url.substr(0, slash);
    if (host.size() > 127) host.resize(127);
    std::string path = slash == std::string::npos ? "/" : url.substr(slash);
    path += pszSuffix;
    CSysRSManager* pRSManager = m_pIAppCore->GetRSManager();
    if (!pRSManager) {
        // The downloader's threads cannot start: the task would wait forever.
        FailPackage("下载线程无法启动");
        return;
    }
    if (!m_pDownFile) m_pDownFile = std::make_unique<CHttpDownFile>(this, pRSManager);
    m_bDownStopped = false;
    m_dwHttpTask = m_pDownFile->AddTask(host.c_str(), path.c_str(), static_cast<int>(dwOffset), m_wChunkLen);
}

void CUpgradeService::RangeNotify(DWORD dwTaskID, const char* pszPath, int nCode, const char* pszTag, int nTotalSize,
                                  const char* pData, int nLength) {
    std::lock_guard<std::recursive_mutex> lock(m_runLock);
    if (m_bClosing || dwTaskID != m_dwHttpTask) return;
    UpgradePkgInfo* pPkg = Current();
    if (!pPkg || !IsHttp(*pPkg)) return;
    const bool bSignature = m_phase == Phase::kSignature;
    const long long nOffset = bSignature ? static_cast<long long>(m_signature.size()) : m_nAlreadyDownLen;
    bool bUsable = nCode == 200 || nCode == 206;
    if (nCode == 200) {
        // A server that ignores the range: only the whole file, from 0.
        bUsable = nOffset == 0 && nLength >= 0;
        nTotalSize = nLength;
    } else if (nCode == 206) {
        const long long nExpected = std::min<long long>(m_wChunkLen, static_cast<long long>(nTotalSize) - nOffset);
        bUsable = nTotalSize > 0 && nOffset < nTotalSize && nLength == nExpected;
    }
    if (!bUsable) {
        FWLOG(XLOG_WARN, "FileName=%s;Code=%d;ETag=%s", Safe(pszPath), nCode, Safe(pszTag));
        FWLOG(XLOG_INFO, "RangeNotify下载过程出错,清理当前下载环境");
        if (m_bDownStopped) {
            FWLOG(XLOG_INFO, "客户端退出");
            return;
        }
        if (bSignature) {
            SignatureFailed("签名文件下载失败");
        } else {
            NextPackage();
        }
        return;
    }
    UpgradeChunk chunk{};
    chunk.hash.m_dwSize = static_cast<std::uint32_t>(nTotalSize);
    chunk.nLength = static_cast<std::uint32_t>(nLength);
    chunk.pData = pData;
    if (bSignature) {
        OnSignatureChunk(chunk);
        return;
    }
    clibSnprintf(pPkg->PKGMD5, sizeof pPkg->PKGMD5, "%s", Safe(pszTag));
    pPkg->PKGSize = nTotalSize;
    OnChunk(chunk);
}

void CUpgradeService::OnChunk(const UpgradeChunk& chunk) {
    m_Hash = chunk.hash;
    const std::int32_t nOld = m_nAlreadyDownLen;
    UpgradePkgInfo* pPkg = Current();
    if (!pPkg) return;
    const std::uint32_t dwSize = chunk.hash.m_dwSize;
    if (nOld < 0 || static_cast<std::uint64_t>(nOld) + chunk.nLength > dwSize || dwSize > 0x7FFFFFFFu) {
        FailPackage("数据超出文件长度");
        return;
    }
    m_nAlreadyDownLen = nOld + static_cast<std::int32_t>(chunk.nLength);
    const std::string section = Section(pPkg->PKGName);

    if (nOld == 0 && ((m_nCurUpdateType == 1 && !m_bGetFrame) || IsHttp(*pPkg))) {
        FWLOG(XLOG_INFO, "进入框架断线续传逻辑");
        if (!IsHttp(*pPkg)) {
            CHash16 digest{};
            std::memcpy(digest.m_abValue, chunk.hash.m_digest, sizeof digest.m_abValue);
            clibHash16ToHex(digest, pPkg->PKGMD5, sizeof pPkg->PKGMD5);
            pPkg->ResumeHash = chunk.hash;
            pPkg->PKGSize = static_cast<std::int32_t>(dwSize);
        }
        char szHash[64] = {};
        if (ILocalCfg* pCfg = DataCache("thepSysCfg != NULL"))
            pCfg->GetString(section.c_str(), "Hash", szHash, sizeof szHash, -1, false);
        if (CheckResume(*pPkg, szHash)) {
            // The data of this piece is not used: the transfer goes on from
            // what is on disk.
            m_nAlreadyDownLen = pPkg->AlreadyDownLen;
            if (static_cast<std::uint32_t>(m_nAlreadyDownLen) == dwSize) {
                CloseFile(false);
                FWLOG(XLOG_INFO, "文件已经存在,直接通知完成(szPath=%s,Size=%d)", m_szCurFile, static_cast<int>(dwSize));
                PostProgress(static_cast<int>(dwSize), static_cast<int>(dwSize));
                PackageComplete();
            } else {
                RequestChunk();
            }
            return;
        }
    }

    if (chunk.nLength == 0) {
        if (static_cast<std::uint32_t>(m_nAlreadyDownLen) < dwSize) {
            // The same offset would be asked for again and again.
            FWLOG(XLOG_WARN, "文件(%s)数据为空,偏移%d", pPkg->PKGFileName, m_nAlreadyDownLen);
            NextPackage();
            PostError(-1, kDownloadFailed, false);
            return;
        }
    } else if (!WritePiece(*pPkg, static_cast<std::uint32_t>(nOld), chunk)) {
        return;
    }
    FWLOG(XLOG_INFO, "m_nAlreadyDownLen=%d,m_Hash.m_dwSize=%d,MD5=%s", m_nAlreadyDownLen, static_cast<int>(dwSize),
          pPkg->PKGMD5);

    const bool bComplete = static_cast<std::uint32_t>(m_nAlreadyDownLen) == dwSize;
    if (bComplete) {
        if (!m_writer.Finish(dwSize, &m_sums, &m_bSums)) {
            WriteFailed(*pPkg);
            return;
        }
        if (m_pFile) {
            RecordWritten(*pPkg);
            SaveTransferState();
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
        if (m_nCurUpdateType != 0 && m_bQueryFirst && !CheckHash(*pPkg, pPkg->PKGMD5)) {
            FWLOG(XLOG_WARN, "文件(%s)下载后MD5检查失败", pPkg->PKGFileName);
            DropPartial(*pPkg);
            PostError(-1, kDownloadFailed, false);
            return;
        }
    }
    PostProgress(static_cast<int>(dwSize), m_nAlreadyDownLen);
    if (!bComplete) {
        RequestChunk();
        return;
    }
    PackageComplete();
}

bool CUpgradeService::WritePiece(UpgradePkgInfo& pkg, std::uint32_t dwOffset, const UpgradeChunk& chunk) {
    if (!m_pFile) {
        const std::string path = LocalPath(pkg);
        m_bSums = false;
        if (!path.empty() && dwOffset > 0) {
            FWLOG(XLOG_INFO, "开始打开文件(szPath=%s)", path.c_str());
            m_pFile = std::fopen(path.c_str(), "rb+");
            if (m_pFile && std::fseek(m_pFile, static_cast<long>(dwOffset), SEEK_SET) != 0) {
                std::fclose(m_pFile);
                m_pFile = nullptr;
            }
        } else if (!path.empty()) {
            // A piece after the start never begins a new file: the bytes
            // before it would be missing.
            m_pFile = std::fopen(path.c_str(), "wb+");
        }
        if (m_pFile) {
            FWLOG(XLOG_INFO, "打开文件(szPath=%s)", path.c_str());
            // Summed only from the first byte; the MD5 is checked for raw
            // packages only.
            m_writer.Start(m_pFile, dwOffset, !IsHttp(pkg));
        }
    }
    if (!m_pFile || !m_writer.Write(chunk.pData, chunk.nLength)) {
        WriteFailed(pkg);
        return false;
    }
    RecordWritten(pkg);
    // Writing datacache.json syncs it to the disk, which takes longer than a
    // piece on a fast link: the progress reaches the file when the transfer
    // ends or stops and at most every kStateSaveInterval in between; a
    // resume after a crash fetches again only what came since.
    if (std::chrono::steady_clock::now() - m_stateSaved >= kStateSaveInterval) SaveTransferState();
    return true;
}

void CUpgradeService::RecordWritten(const UpgradePkgInfo& pkg) {
    ILocalCfg* pCfg = DataCache("thepSysCfg != NULL");
    if (!pCfg) return;
    const std::string section = Section(pkg.PKGName);
    // Only the bytes on the disk: the pieces still queued for it are not
    // claimed.
    pCfg->SetInt(section.c_str(), "AlreadyDownLen", static_cast<int>(m_writer.Written()), -1, false);
    pCfg->SetInt(section.c_str(), "FileLen", static_cast<int>(m_Hash.m_dwSize), -1, false);
    pCfg->SetString(section.c_str(), "Hash", pkg.PKGMD5, -1, false);
    m_bStateUnsaved = true;
}

void CUpgradeService::WriteFailed(const UpgradePkgInfo& pkg) {
    FWLOG(XLOG_WARN, "文件写入失败(szPath=%s)", m_szCurFile);
    DropPartial(pkg);
    PostError(-1, kWriteFailed, false);
}

void CUpgradeService::CloseFile(bool bRecord) {
    m_writer.End();
    if (m_pFile) {
        if (bRecord) {
            if (const UpgradePkgInfo* pPkg = Current()) RecordWritten(*pPkg);
        }
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    m_bSums = false;
}

void CUpgradeService::SaveTransferState() {
    if (!m_bStateUnsaved) return;
    m_bStateUnsaved = false;
    m_stateSaved = std::chrono::steady_clock::now();
    if (ILocalCfg* pCfg = DataCache("thepSysCfg != NULL")) pCfg->FlushCfg(true);
}

void CUpgradeService::FailPackage(const char* pszWhy) {
    const UpgradePkgInfo* pPkg = Current();
    FWLOG(XLOG_WARN, "文件(%s)分块应答无效(%s)", pPkg ? pPkg->PKGFileName : "", Safe(pszWhy));
    if (m_phase == Phase::kSignature) {
        SignatureFailed(pszWhy);
        return;
    }
    if (!NextPackage()) PostError(-1, kDownloadFailed, false);
}

bool CUpgradeService::NextPackage() {
    CloseFile(true);
    SaveTransferState();
    m_Hash = UpgradeHash{};
    m_phase = Phase::kData;
    m_signature.clear();
    const std::string oldFile = m_szCurFile;
    ++m_nCurIndex;
    UpgradePkgInfo* pNext = Current();
    if (!pNext) {
        if (m_nCurUpdateType == 2) {
            JsonVariant* hDone = DoneObject(0, false);
            ResetState();
            PostDone(hDone);
        } else {
            ResetState();
        }
        return false;
    }
    FWLOG(XLOG_WARN, "文件(%s)下载失败,继续下载(%s)", oldFile.c_str(), pNext->PKGFileName);
    clibSnprintf(m_szCurFile, sizeof m_szCurFile, "%s", pNext->PKGFileName);
    m_Hash = pNext->ResumeHash;
    m_nAlreadyDownLen = pNext->AlreadyDownLen;
    RequestChunk();
    return true;
}

bool CUpgradeService::CheckResume(UpgradePkgInfo& pkg, const char* pszStoredDigest) {
    ILocalCfg* pCfg = DataCache("thepDataCacheCfg != NULL");
    CJsonRef root(pCfg ? JsonParseText(pCfg->GetCfgText().Str(), 936, 936) : nullptr);
    if (pCfg && root.Type() == JT_NULL) FWLOG_CODE(XLOG_ERR, -1, "%s %s", "!thepJsonSysCfg.IsNull()", "Must be True");
    CJsonRef entry = root.Member("Upgrade").Member(pkg.PKGName);
    const int nAlready = entry.MemberInt("AlreadyDownLen");
    const int nFileLen = entry.MemberInt("FileLen");
    const std::string path = LocalPath(pkg);
    const std::string tmp = m_pIAppCore ? Safe(m_pIAppCore->GetTmpPath()) : "";
    auto zero = [&pkg] {
        pkg.PKGSize = 0;
        pkg.AlreadyDownLen = 0;
        pkg.ResumeHash = UpgradeHash{};
    };

    if ((m_nCurUpdateType == 1 || pkg.PKGType == 0) && nAlready == nFileLen) {
        if (std::max(FileSize(path), 0LL) != nAlready) {
            FWLOG(XLOG_INFO, "删除残缺文件(path=%s;name=%s)", path.c_str(), pkg.PKGFileName);
            if (!path.empty()) std::remove(path.c_str());
            return false;
        }
    }
    if (nAlready == 0 && pCfg) pCfg->SetString(Section(pkg.PKGName).c_str(), "Hash", "", -1, true);
    if (std::strcmp(Safe(pszStoredDigest), pkg.PKGMD5) != 0 || nAlready < 0 ||
        (pkg.PKGSize > 0 && nAlready > pkg.PKGSize)) {
        FWLOG(XLOG_INFO, "删除残缺文件(path=%s;name=%s)", tmp.c_str(), pkg.PKGFileName);
        if (!path.empty()) std::remove(path.c_str());
        return false;
    }
    pkg.AlreadyDownLen = nAlready;
    pkg.ResumeHash.m_dwSize = static_cast<std::uint32_t>(pkg.PKGSize);
    CJsonRef hash = entry.Member("Hash");
    if (hash.Type() == JT_NULL) {
        zero();
        return false;
    }
    if (!IsHttp(pkg)) {
        const CHash16 digest = clibHexToHash16(hash.Text());
        std::memcpy(pkg.ResumeHash.m_digest, digest.m_abValue, sizeof pkg.ResumeHash.m_digest);
    }
    // The file must hold every byte the saved count claims.
    if (nAlready == 0 || FileSize(path) >= nAlready) return true;
    zero();
    return false;
}

bool CUpgradeService::CheckHash(const UpgradePkgInfo& pkg, const char* pszServerDigest) {
    if (IsHttp(pkg)) return true;
    const std::string path = LocalPath(pkg);
    char szCount[33] = {};
    long long nLength = 0;
    if (m_bSums && m_sums.bMD5) {
        HexOfMD5(m_sums.md5, szCount);
        nLength = m_Hash.m_dwSize;
    } else {
        FileMD5(path, szCount, &nLength);
    }
    FWLOG(XLOG_INFO, "CheckHash(ServerMD5=%s;CountMD5=%s,FileLen=%d)", Safe(pszServerDigest), szCount,
          static_cast<int>(nLength));
    if (strcasecmp(Safe(pszServerDigest), szCount) == 0) return true;
    FWLOG(XLOG_WARN, "删除校验失败文件(path=%s;name=%s)", m_pIAppCore ? Safe(m_pIAppCore->GetTmpPath()) : "",
          pkg.PKGFileName);
    if (!path.empty()) std::remove(path.c_str());
    return false;
}
