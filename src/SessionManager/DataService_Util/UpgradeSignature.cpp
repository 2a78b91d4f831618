// CUpgradeService: the detached signature of a complete package, fetched
// in the package's slot right after it, and its check against the public
// key of the system configuration.
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SessionManager/DataService_Util/UpgradeService.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "security/rsasign.h"
#include "security/sha2core.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;

namespace {

// The SHA-256 of a file; false when it cannot be read.
bool FileSha256(const std::string& path, std::uint8_t digest[RSA_SHA256_DIGEST_SIZE]) {
    FILE* pFile = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!pFile) return false;
    security::Sha256State state;
    security::Sha256Start(&state, false);
    std::vector<std::uint8_t> piece(64 * 1024);
    for (std::size_t n; (n = std::fread(piece.data(), 1, piece.size(), pFile)) > 0;)
        security::Sha256Feed(&state, piece.data(), static_cast<std::uint32_t>(n));
    const bool ok = std::ferror(pFile) == 0;
    std::fclose(pFile);
    security::Sha256Finish(&state, digest);
    return ok;
}

}  // namespace

void CUpgradeService::PackageComplete() {
    m_phase = Phase::kSignature;
    m_signature.clear();
    m_sigHash = UpgradeHash{};
    RequestChunk();
}

void CUpgradeService::OnSignatureChunk(const UpgradeChunk& chunk) {
    const std::size_t nSize = chunk.hash.m_dwSize;
    const std::size_t nHave = m_signature.size();
    if (nSize == 0 || nSize > static_cast<std::size_t>(RSA_SHA256_MAX_SIGNATURE) || nHave + chunk.nLength > nSize) {
        SignatureFailed("签名文件无效");
        return;
    }
    if (chunk.nLength == 0) {
        SignatureFailed("签名文件不完整");
        return;
    }
    m_signature.append(chunk.pData, chunk.nLength);
    m_sigHash = chunk.hash;
    if (m_signature.size() < nSize) {
        RequestChunk();
        return;
    }
    VerifyPackage();
}

std::vector<unsigned char> CUpgradeService::LoadPublicKey() {
    ILocalCfg* pSystem = m_pIAppCore ? m_pIAppCore->GetSystemCfg() : nullptr;
    char szName[260] = {};
    if (pSystem) pSystem->GetString("Public", "UpgradePubKey", szName, sizeof szName, -1, false);
    const std::string name = szName;
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return {};
    std::ifstream in(std::string(Safe(m_pIAppCore->GetHomePath())) + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string hex;
    for (char ch : text.str()) {
        if (!std::isspace(static_cast<unsigned char>(ch))) hex += ch;
    }
    std::vector<unsigned char> blob(hex.size() / 2);
    const int n = clibHexToBin(hex.c_str(), blob.data(), static_cast<int>(blob.size()));
    blob.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return blob;
}

void CUpgradeService::VerifyPackage() {
    UpgradePkgInfo* pPkg = Current();
    if (!pPkg) return;
    const std::vector<unsigned char> key = LoadPublicKey();
    if (key.empty()) {
        SignatureFailed("未配置升级公钥");
        return;
    }
    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE];
    if (m_bSums) {
        static_assert(sizeof m_sums.sha256 == RSA_SHA256_DIGEST_SIZE);
        std::memcpy(digest, m_sums.sha256, sizeof digest);
    } else if (!FileSha256(LocalPath(*pPkg), digest)) {
        SignatureFailed("文件无法读取");
        return;
    }
    m_bSums = false;
    if (!PkiRsa2VerifySha256(key.data(), key.size(), digest, reinterpret_cast<const unsigned char*>(m_signature.data()),
                             m_signature.size())) {
        SignatureFailed("签名不符");
        return;
    }
    m_phase = Phase::kData;
    m_signature.clear();
    UpgradeStep();
}

void CUpgradeService::SignatureFailed(const char* pszWhy) {
    UpgradePkgInfo* pPkg = Current();
    if (!pPkg) return;
    FWLOG(XLOG_WARN, "升级包签名校验失败(%s)", pPkg->PKGFileName);
    FWLOG(XLOG_INFO, "%s", Safe(pszWhy));
    DropPartial(*pPkg);
    NextPackage();
    PostError(-1, kDownloadFailed, false);
}
