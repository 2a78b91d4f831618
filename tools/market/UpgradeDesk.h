// CUpgradeDesk: the market's upgrade server. It offers the packages of a
// folder and answers
// - the version query "VersionAdm2:QueryUpgradeInfo": one row for each
//   package whose MD5 differs from the digest the client lists for it in
//   ModuleInfo ("name,digest;..."), fields PKGType, PKGName, PKGFileName (a
//   URL "http://127.0.0.1:<port>/<file>" for an HTTP package), PKGMD5
//   (upper-case hex), UnZipPath, PKGSize, UpType, LastestVersion, VersionST,
//   URLType, UNZip;
// - raw command 9911: a 74-byte request (file name at 16, offset at 48,
//   bytes wanted at 52) answered with the file's size (4), MD5 (16), the
//   piece's length n (2) and the n bytes from the offset;
// - HTTP GETs of "/<file>" with "Range: bytes=a-b": 206 with Content-Range
//   and ETag (the quoted MD5), 200 with the whole file without a range, 416
//   past the end, 404 for a file it does not offer.
// Every offered file can also be fetched as "<file>.sig", its detached
// signature: RSA PKCS #1 v1.5 over its SHA-256, made with the desk's key
// when it has one, else read from the folder.
//
// The folder's own list is "packages.ini": one section per file, keys Name
// (the package name; the file's name when absent), UnZipPath, UpType (1),
// UNZip (1), URLType (0; 2 for HTTP), PKGType (1), VersionST (1), Version.
//
// Faults for the tests, per file (or "<file>.sig"), from the given piece on:
// a short head, a piece announcing more bytes than it holds, an empty piece,
// a wrong digest, not found (raw: an error answer; HTTP: 404), and for HTTP
// a 200 of the whole file whatever the range, or a 206 of another range.
// Every piece asked for is recorded; a pace slows every answer down.
//
// Thread-safety: every call locks the desk.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/taloopback.h"
#include "market/HttpServer.h"

namespace market {

struct UpgradePackage {
    std::string m_strName;  // PKGName; the file's name when empty
    std::string m_strFile;  // the file in the folder
    std::string m_strUnZipPath;
    int m_nUpType = 1;
    std::string m_strUnZip = "1";
    int m_nURLType = 0;  // 2: fetched by HTTP
    int m_nPkgType = 1;
    int m_nVersionST = 1;
    std::string m_strVersion = "1";
};

enum class UpgradeFault {
    kNone,
    kShortHead,    // raw: an answer of 10 bytes
    kCutPiece,     // raw: n announced, half of it sent; HTTP: the body cut short
    kEmptyPiece,   // a piece of length 0
    kWrongDigest,  // raw: the digest's bytes inverted; HTTP: another ETag
    kNotFound,     // raw: an error answer; HTTP: 404
    kWholeFile,    // HTTP: 200 and the whole file whatever the range
    kOtherRange,   // HTTP: 206 of the range one byte further on
};

class CUpgradeDesk {
public:
    // The folder must exist; the private key (an RSA2 blob) may be empty.
    CUpgradeDesk(std::string strFolder, std::vector<unsigned char> signKey);

    // Reads the folder's "packages.ini" (a missing file offers nothing);
    // false, with a reason, when an entry names a file that is not there.
    bool Load(std::string* pError);
    // Writes the file into the folder (with its signature when the desk has
    // a key) and offers it, replacing an offer of the same file.
    void Offer(const UpgradePackage& package, const std::string& strBytes);
    // The base of HTTP packages' URLs, "http://127.0.0.1:<port>".
    void SetHttpBase(const std::string& strBase);

    std::string QueryAnswer(const std::string& strRequest);
    CTALoopbackReply ChunkAnswer(const std::string& strRequest);
    HttpAnswer HttpFile(const HttpRequest& request);

    void SetFault(const std::string& strFile, UpgradeFault fault, int nFromPiece = 0);
    void ClearFaults();
    // Every piece is answered this much later (a slow server).
    void SetPace(int nMs) { m_nPaceMs = nMs; }

    struct PieceRequest {
        std::string m_strFile;
        std::uint32_t m_dwOffset;
        std::uint32_t m_dwLength;
        bool m_bHttp;
    };
    std::vector<PieceRequest> Requests() const;
    // The MD5 of an offered file as upper-case hex; empty when not offered.
    std::string DigestOf(const std::string& strFile);

private:
    struct Fault {
        UpgradeFault m_fault = UpgradeFault::kNone;
        int m_nFromPiece = 0;
        int m_nServed = 0;
    };
    struct FileInfo {
        std::uint32_t m_dwSize = 0;
        unsigned char m_digest[16] = {};
    };

    // Writes "<file>.sig" beside a file of the folder, of its bytes; false
    // without a key.
    bool SignBytes(const std::string& strFile, const std::string& bytes);
    // The path of a file the desk serves (an offered file or its ".sig"),
    // or empty.
    std::string ServedPath(const std::string& strFile) const;
    // Size and MD5 of a served file; false when it cannot be read.
    bool Info(const std::string& strFile, FileInfo* pInfo);
    // The bytes of the piece into the buffer, or into the string (sized to
    // them).
    bool ReadPiece(const std::string& strFile, std::uint32_t dwOffset, std::uint32_t dwLength, char* pBytes);
    bool ReadPiece(const std::string& strFile, std::uint32_t dwOffset, std::uint32_t dwLength, std::string* pBytes);
    // The fault for this piece of the file (counts it).
    UpgradeFault TakeFault(const std::string& strFile);
    // Lists the request as soon as it arrives, then waits out the pace.
    void Record(const PieceRequest& request);

    mutable std::mutex m_lock;
    std::atomic<int> m_nPaceMs{0};
    std::string m_strFolder;  // ends with "/"
    std::vector<unsigned char> m_signKey;
    std::string m_strHttpBase;
    std::vector<UpgradePackage> m_packages;
    std::map<std::string, FileInfo> m_info;  // by file, made on first use
    std::map<std::string, Fault> m_faults;
    std::vector<PieceRequest> m_requests;
};

}  // namespace market
