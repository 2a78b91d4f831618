/*
 * Answers a client's upgrade requests from a folder of packages: a query lists those whose MD5
 * differs from what the client has, then the files go out in binary chunks or over HTTP. Packages
 * come in through Load or Offer, and both serving paths look them up with Info, which caches size
 * and digest. Record and SignBytes take m_lock themselves, so they run before their callers lock;
 * Info, ServedPath, ReadPiece and TakeFault take no lock and rely on the caller holding it. Faults
 * set per file spoil chosen answers, counted across both paths.
 */
#include "market/UpgradeDesk.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "feature/ixcommon.h"
#include "market/Tql.h"
#include "market/Universe.h"
#include "security/md5.h"
#include "security/rsasign.h"

namespace market {

namespace {

constexpr const char* kQueryName = "VersionAdm2:QueryUpgradeInfo";
// Exact length of a chunk request; ChunkAnswer refuses any other length, which is what makes its
// fixed offsets up to byte 53 valid.
constexpr std::size_t kRequestSize = 74;
constexpr int kErrBadRequest = 20003;
constexpr int kErrNoFile = 20004;

std::string TrimDesk(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has no last visible character either, so it must leave before the
    // length is computed.
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(" \t\r\n") - b + 1);
}

// Little-endian read, highest byte first into the shift. The caller must make sure that four bytes
// exist from that position on.
std::uint32_t Le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// Appends the low nBytes bytes, lowest first: 0x0102 in 2 bytes goes out as 02 01. Higher bytes
// are dropped silently.
void PutLe(std::string* p, std::uint32_t v, int nBytes) {
    for (int i = 0; i < nBytes; ++i) p->push_back(static_cast<char>(v >> (8 * i)));
}

// Upper-case, two digits a byte, so 0x0A gives "0A". QueryAnswer therefore compares client digests
// without regard to case.
std::string Hex(const unsigned char* p, std::size_t n) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
    }
    return out;
}

// The text is given in UTF-8 and converted here, since the reply carries it in GBK.
CTALoopbackReply ErrorReply(int nCode, const char* pszUtf8) {
    CTALoopbackReply reply;
    reply.m_kind = CTALoopbackReply::kError;
    reply.m_nErrCode = nCode;
    reply.m_strErrText = Gbk(pszUtf8);
    return reply;
}

bool ReadWhole(const std::string& path, std::string* pBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *pBytes = bytes.str();
    return true;
}

// The digests a client lists: "name,digest;name,digest;...".
std::map<std::string, std::string> ParseModuleInfo(const std::string& text) {
    std::map<std::string, std::string> modules;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';')) {
        const std::size_t comma = item.find(',');
        // An item without a comma names no digest, so it is skipped and the rest of the list still
        // counts.
        if (comma == std::string::npos) continue;
        // Splits at the first comma and keeps the rest as the digest, quotes included. A name
        // listed twice keeps its last digest.
        modules[item.substr(0, comma)] = item.substr(comma + 1);
    }
    return modules;
}

// Removes every quote in the text, not just an enclosing pair.
std::string Unquoted(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
}

}  // namespace

CUpgradeDesk::CUpgradeDesk(std::string strFolder, std::vector<unsigned char> signKey)
    : m_strFolder(std::move(strFolder)), m_signKey(std::move(signKey)) {
    // File names are appended directly to the folder, so it must end in a slash. An empty folder
    // stays empty, giving relative paths; a slash there would point at the root.
    if (!m_strFolder.empty() && m_strFolder.back() != '/') m_strFolder += '/';
}

// Builds the list aside and swaps it in at the end, so a failure leaves the packages offered until
// then in place.
bool CUpgradeDesk::Load(std::string* pError) {
    std::ifstream in(m_strFolder + "packages.ini");
    // Having no index is not an error: the current list, perhaps filled through Offer, stays as it
    // is.
    if (!in) return true;
    std::vector<UpgradePackage> packages;
    std::string line;
    while (std::getline(in, line)) {
        line = TrimDesk(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // A section header starts a package and gives its file name; the key lines below fill that
        // package until the next header.
        if (line.front() == '[' && line.back() == ']') {
            packages.emplace_back();
            packages.back().m_strFile = TrimDesk(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t eq = line.find('=');
        // Keys before the first section have no package to go to and are ignored, as are lines
        // without an equals sign.
        if (eq == std::string::npos || packages.empty()) continue;
        const std::string key = TrimDesk(line.substr(0, eq));
        const std::string value = TrimDesk(line.substr(eq + 1));
        UpgradePackage& p = packages.back();
        if (key == "Name") p.m_strName = value;
        else if (key == "UnZipPath") p.m_strUnZipPath = value;
        else if (key == "UpType") p.m_nUpType = std::atoi(value.c_str());
        else if (key == "UNZip") p.m_strUnZip = value;
        else if (key == "URLType") p.m_nURLType = std::atoi(value.c_str());
        else if (key == "PKGType") p.m_nPkgType = std::atoi(value.c_str());
        else if (key == "VersionST") p.m_nVersionST = std::atoi(value.c_str());
        else if (key == "Version") p.m_strVersion = value;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    for (UpgradePackage& p : packages) {
        // Each package must name a file that opens directly in the folder. A slash is refused
        // because HttpFile answers 404 for such names.
        if (p.m_strFile.empty() || p.m_strFile.find('/') != std::string::npos ||
            !std::ifstream(m_strFolder + p.m_strFile)) {
            if (pError) *pError = m_strFolder + "packages.ini: no file " + p.m_strFile;
            return false;
        }
        if (p.m_strName.empty()) p.m_strName = p.m_strFile;
    }
    m_packages = std::move(packages);
    // The files may have changed since the last load, so sizes and digests are computed anew on
    // demand.
    m_info.clear();
    return true;
}

// Writes and signs the file, then lists the package. One already listed under the same file name
// is replaced and the new entry goes to the end of the list.
void CUpgradeDesk::Offer(const UpgradePackage& package, const std::string& strBytes) {
    bool bWritten;
    {
        std::ofstream out(m_strFolder + package.m_strFile, std::ios::binary | std::ios::trunc);
        out.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
        bWritten = static_cast<bool>(out);
    }
    // Signed and summed from the bytes in hand: a large package is not read
    // back, nor summed at the first query that lists it.
    SignBytes(package.m_strFile, strBytes);
    std::lock_guard<std::mutex> lock(m_lock);
    UpgradePackage p = package;
    if (p.m_strName.empty()) p.m_strName = p.m_strFile;
    m_packages.erase(std::remove_if(m_packages.begin(), m_packages.end(),
                                    [&](const UpgradePackage& q) { return q.m_strFile == p.m_strFile; }),
                     m_packages.end());
    m_packages.push_back(p);
    // Entries left from the previous bytes would announce a size and digest that no longer match
    // the file.
    m_info.erase(p.m_strFile);
    m_info.erase(p.m_strFile + ".sig");
    // When the write failed or the package is too large for Info, nothing is cached and the next
    // Info call judges by the file on disk.
    if (bWritten && strBytes.size() <= 0x7FFFFFFFu) {
        FileInfo info;
        info.m_dwSize = static_cast<std::uint32_t>(strBytes.size());
        MD5OfBuffer(strBytes.data(), info.m_dwSize, info.m_digest);
        m_info[p.m_strFile] = info;
    }
}

// Signs the SHA-256 of the bytes and writes the signature beside the package as its name plus
// ".sig". Without a key, or when signing fails, it returns false before opening that file.
bool CUpgradeDesk::SignBytes(const std::string& strFile, const std::string& bytes) {
    if (m_signKey.empty()) return false;
    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE];
    Sha256OfBuffer(bytes.data(), bytes.size(), digest);
    std::vector<unsigned char> signature;
    if (!PkiRsa2SignSha256(m_signKey.data(), m_signKey.size(), digest, &signature)) return false;
    std::ofstream out(m_strFolder + strFile + ".sig", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(signature.data()), static_cast<std::streamsize>(signature.size()));
    // Locked only for the cache, after hashing and signing, so other requests are not held up by
    // them. The mutex is not recursive: a caller must not hold it.
    std::lock_guard<std::mutex> lock(m_lock);
    m_info.erase(strFile + ".sig");
    return static_cast<bool>(out);
}

void CUpgradeDesk::SetHttpBase(const std::string& strBase) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_strHttpBase = strBase;
}

// Maps a requested name to a path only if it is a listed package or its signature; any other name
// gives an empty path, so other files in the folder, such as packages.ini, are not served.
std::string CUpgradeDesk::ServedPath(const std::string& strFile) const {
    for (const UpgradePackage& p : m_packages) {
        if (strFile == p.m_strFile || strFile == p.m_strFile + ".sig") return m_strFolder + strFile;
    }
    return std::string();
}

// Call with m_lock held. The first call for a file reads it whole to sum it; later ones use the
// cache until Load, Offer or SignBytes drops the entry.
bool CUpgradeDesk::Info(const std::string& strFile, FileInfo* pInfo) {
    const auto found = m_info.find(strFile);
    if (found != m_info.end()) {
        *pInfo = found->second;
        return true;
    }
    const std::string path = ServedPath(strFile);
    std::string bytes;
    // Failures are not cached, so a signature missing now is found once it has been written.
    if (path.empty() || !ReadWhole(path, &bytes) || bytes.size() > 0x7FFFFFFFu) return false;
    FileInfo info;
    info.m_dwSize = static_cast<std::uint32_t>(bytes.size());
    MD5OfBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()), info.m_digest);
    m_info[strFile] = info;
    *pInfo = info;
    return true;
}

bool CUpgradeDesk::ReadPiece(const std::string& strFile, std::uint32_t dwOffset, std::uint32_t dwLength, char* pBytes) {
    // Succeeds without opening the file, which lets callers answer a read at the end of the file,
    // or a deliberately empty piece, the normal way.
    if (dwLength == 0) return true;
    FILE* pFile = std::fopen(ServedPath(strFile).c_str(), "rb");
    if (!pFile) return false;
    const bool ok = std::fseek(pFile, static_cast<long>(dwOffset), SEEK_SET) == 0 &&
                    std::fread(pBytes, 1, dwLength, pFile) == dwLength;
    std::fclose(pFile);
    return ok;
}

bool CUpgradeDesk::ReadPiece(const std::string& strFile, std::uint32_t dwOffset, std::uint32_t dwLength,
                             std::string* pBytes) {
    // Sized before reading, so after a failed read the string still has the full length, not zero.
    pBytes->assign(dwLength, '\0');
    return ReadPiece(strFile, dwOffset, dwLength, pBytes->data());
}

UpgradeFault CUpgradeDesk::TakeFault(const std::string& strFile) {
    const auto found = m_faults.find(strFile);
    if (found == m_faults.end()) return UpgradeFault::kNone;
    Fault& f = found->second;
    // Counts every request for the file and faults those from the given number on, starting at 0:
    // with 2, the first two are served properly and the third and all later ones are faulted.
    return f.m_nServed++ >= f.m_nFromPiece ? f.m_fault : UpgradeFault::kNone;
}

void CUpgradeDesk::SetFault(const std::string& strFile, UpgradeFault fault, int nFromPiece) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Setting a fault again restarts its count at zero.
    m_faults[strFile] = Fault{fault, nFromPiece, 0};
}

void CUpgradeDesk::ClearFaults() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_faults.clear();
}

std::vector<CUpgradeDesk::PieceRequest> CUpgradeDesk::Requests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

std::string CUpgradeDesk::DigestOf(const std::string& strFile) {
    std::lock_guard<std::mutex> lock(m_lock);
    FileInfo info;
    // Goes through Info, so a name that is not served yields an empty string.
    return Info(strFile, &info) ? Hex(info.m_digest, sizeof info.m_digest) : std::string();
}

// Lists the packages the client lacks or holds with another digest. A request that cannot be
// parsed counts as nothing installed, so every readable package is listed.
std::string CUpgradeDesk::QueryAnswer(const std::string& strRequest) {
    std::vector<char> text(strRequest.begin(), strRequest.end());
    // The parser gets a terminated copy, while the length passed to it leaves the terminator out.
    text.push_back('\0');
    CIXCommon request(nullptr, static_cast<CWtCache*>(nullptr));
    std::map<std::string, std::string> installed;
    if (!strRequest.empty() &&
        request.CreateStructToHostRead(kQueryName, text.data(), static_cast<DWORD>(strRequest.size()))) {
        std::vector<char> modules(8193, '\0');
        if (request.GetItemValueFromKey("ModuleInfo", modules.data(), static_cast<WORD>(modules.size())))
            installed = ParseModuleInfo(modules.data());
    }
    // Column names in the order of the values pushed for each row below; a change to one needs the
    // same change in the other.
    const std::vector<std::string> keys = {"PKGType",   "PKGName", "PKGFileName", "PKGMD5",
                                           "UnZipPath", "PKGSize", "UpType",      "LastestVersion",
                                           "VersionST", "URLType", "UNZip"};
    std::vector<std::vector<std::string>> rows;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const UpgradePackage& p : m_packages) {
        FileInfo info;
        // A package whose file cannot be read is left out of the list and does not fail the whole
        // answer.
        if (!Info(p.m_strFile, &info)) continue;
        const std::string digest = Hex(info.m_digest, sizeof info.m_digest);
        const auto have = installed.find(p.m_strName);
        // Only the digest decides, never the version: an equal one means installed, after quotes
        // are removed and case ignored.
        if (have != installed.end() && strcasecmp(Unquoted(have->second).c_str(), digest.c_str()) == 0) continue;
        // URL type 2 sends the client to HTTP with a full address; for other types it gets the
        // bare file name, the form ChunkAnswer looks up.
        const bool bHttp = p.m_nURLType == 2;
        rows.push_back({std::to_string(p.m_nPkgType), p.m_strName,
                        bHttp ? m_strHttpBase + "/" + p.m_strFile : p.m_strFile, digest, p.m_strUnZipPath,
                        std::to_string(info.m_dwSize), std::to_string(p.m_nUpType), p.m_strVersion,
                        std::to_string(p.m_nVersionST), std::to_string(p.m_nURLType), p.m_strUnZip});
    }
    return TqlAnswer(kQueryName, keys, rows, 0, "成功");
}

void CUpgradeDesk::Record(const PieceRequest& request) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(request);
    }
    // Sleeps after the lock is released, so pacing one request does not stall the others.
    if (m_nPaceMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_nPaceMs.load()));
}

// Answers with a head of 22 bytes (file size in 4, MD5 in 16, piece length in 2) followed by the
// piece itself.
CTALoopbackReply CUpgradeDesk::ChunkAnswer(const std::string& strRequest) {
    if (strRequest.size() != kRequestSize) return ErrorReply(kErrBadRequest, "请求格式错误");
    // The name field is 32 bytes and need not be terminated when full, hence the bounded length.
    const std::string file(strRequest.data() + 16, strnlen(strRequest.data() + 16, 32));
    const std::uint32_t dwOffset = Le32(strRequest, 48);
    // A 16-bit little-endian length, so a piece is at most 65535 bytes and its length fits the two
    // bytes of the head.
    const std::uint32_t dwWanted = static_cast<unsigned char>(strRequest[52]) |
                                   (static_cast<std::uint32_t>(static_cast<unsigned char>(strRequest[53])) << 8);
    // Recorded before the file is looked up, so requests that end in an error are listed too.
    Record({file, dwOffset, dwWanted, false});
    std::lock_guard<std::mutex> lock(m_lock);
    const UpgradeFault fault = TakeFault(file);
    FileInfo info;
    if (fault == UpgradeFault::kNotFound || !Info(file, &info)) return ErrorReply(kErrNoFile, "文件不存在");
    // Clipped to what is left: for a 1000-byte file, offset 900 and 200 wanted give 100. At or
    // past the end the answer is a valid head with length 0; testing that first keeps the
    // subtraction from wrapping.
    std::uint32_t n = dwOffset >= info.m_dwSize ? 0 : std::min(dwWanted, info.m_dwSize - dwOffset);
    if (fault == UpgradeFault::kEmptyPiece) n = 0;
    std::string head;
    PutLe(&head, info.m_dwSize, 4);
    for (unsigned char b : info.m_digest)
        head.push_back(static_cast<char>(fault == UpgradeFault::kWrongDigest ? ~b : b));
    PutLe(&head, n, 2);
    // The piece is read into the answer's body, behind its head: a piece is
    // neither copied nor allocated again on its way out.
    CTALoopbackReply reply;
    reply.m_body.resize(head.size() + n);
    std::copy(head.begin(), head.end(), reply.m_body.begin());
    if (!ReadPiece(file, dwOffset, n, reinterpret_cast<char*>(reply.m_body.data() + head.size())))
        return ErrorReply(kErrNoFile, "文件不存在");
    // The head still announces n bytes while only half follow, so the client sees a length that
    // does not match.
    if (fault == UpgradeFault::kCutPiece) reply.m_body.resize(head.size() + n / 2);
    // Ten bytes end inside the digest, before the piece length.
    if (fault == UpgradeFault::kShortHead) reply.m_body.resize(10);
    // Packages are archives: their pieces do not shrink.
    reply.m_bPlain = true;
    return reply;
}

// Serves the same files as ChunkAnswer, whole or by byte range, with the MD5 as ETag so that a
// client can check what it gets.
HttpAnswer CUpgradeDesk::HttpFile(const HttpRequest& request) {
    HttpAnswer answer;
    const std::string file = request.m_strPath.size() > 1 ? request.m_strPath.substr(1) : std::string();
    std::uint32_t dwFirst = 0, dwLast = 0xFFFFFFFFu;
    const std::string range = request.Header("range");
    // Only a range with both ends counts. "bytes=500-" yields one number, so it is answered with
    // the whole file, as if no range had been asked for.
    const bool bRange = range.compare(0, 6, "bytes=") == 0 &&
                        std::sscanf(range.c_str() + 6, "%u-%u", &dwFirst, &dwLast) == 2 && dwLast >= dwFirst;
    // A request without a usable range is recorded with offset and length 0.
    Record({file, bRange ? dwFirst : 0, bRange ? dwLast - dwFirst + 1 : 0, true});
    std::lock_guard<std::mutex> lock(m_lock);
    const UpgradeFault fault = TakeFault(file);
    FileInfo info;
    if (file.find('/') != std::string::npos || fault == UpgradeFault::kNotFound || !Info(file, &info)) {
        answer.m_nStatus = 404;
        return answer;
    }
    const std::string digest = Hex(info.m_digest, sizeof info.m_digest);
    answer.m_headers.push_back({"ETag", "\"" + (fault == UpgradeFault::kWrongDigest ? digest + "X" : digest) + "\""});
    // The whole-file fault ignores a valid range, as a server without range support would; the
    // status is left at its default.
    if (!bRange || fault == UpgradeFault::kWholeFile) {
        ReadPiece(file, 0, info.m_dwSize, &answer.m_strBody);
        return answer;
    }
    // Also covers an empty file, so the size minus one below cannot wrap.
    if (dwFirst >= info.m_dwSize) {
        answer.m_nStatus = 416;
        answer.m_headers.push_back({"Content-Range", "bytes */" + std::to_string(info.m_dwSize)});
        return answer;
    }
    // Shifts the start by one byte, and the header below reports the shifted range. The last byte
    // of the file is left alone, since moving past it would leave no range.
    if (fault == UpgradeFault::kOtherRange && dwFirst + 1 < info.m_dwSize) ++dwFirst;
    // An end past the file is clipped: bytes=900-1199 of 1000 bytes becomes "bytes 900-999/1000"
    // with 100 bytes of body.
    dwLast = std::min(dwLast, info.m_dwSize - 1);
    answer.m_nStatus = 206;
    answer.m_headers.push_back({"Content-Range", "bytes " + std::to_string(dwFirst) + "-" + std::to_string(dwLast) +
                                                     "/" + std::to_string(info.m_dwSize)});
    // The empty-piece fault keeps status 206 and the full Content-Range, so only the missing body
    // gives it away.
    const std::uint32_t n = fault == UpgradeFault::kEmptyPiece ? 0 : dwLast - dwFirst + 1;
    ReadPiece(file, dwFirst, n, &answer.m_strBody);
    if (fault == UpgradeFault::kCutPiece) {
        // The full length is kept as the declared one while the body is halved: 100 declared, 50
        // present.
        answer.m_nDeclaredLength = n;
        answer.m_strBody.resize(n / 2);
    }
    return answer;
}

}  // namespace market
