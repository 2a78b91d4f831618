// The records of the upgrade service (CUpgradeService) and the readers and
// writers of what travels between it and the upgrade server, as plain
// functions over bytes and texts:
//
// - UpgradePkgInfo, one package of a run, and UpgradeHash, the 20-byte
//   resume header (file size, MD5 digest) a chunk answer starts with;
// - the chunk request of raw command 9911 (74 bytes) and its answer (a
//   22-byte head, then the piece), integers little-endian:
//     request  0 "Update" (16), 16 file name (32, cut to 31), 48 offset (4),
//              52 bytes wanted (2), 54 file size (4), 58 digest (16)
//     answer   0 file size (4), 4 digest (16), 20 piece length n (2), 22 piece
// - the rows of the "VersionAdm2:QueryUpgradeInfo" answer (IX text);
// - the modules of one device in the server's "upgrade.json";
// - the pruning of the "Upgrade" section of datacache.json;
// - the local file name of a package and the check of an install folder.
//
// Every reader takes outside input: lengths are checked before bytes are
// read, and a text that does not read gives false or nothing, never a
// crash. Texts are GBK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Command number of the chunk requests, their size, the head of an answer,
// and the piece length asked for.
constexpr int UPGRADE_CHUNK_CMD = 9911;
constexpr int UPGRADE_CHUNK_REQUEST_SIZE = 74;
constexpr int UPGRADE_CHUNK_HEAD_SIZE = 22;
constexpr std::uint16_t UPGRADE_CHUNK_LENGTH = 61440;

// The file size and MD5 digest of a package as the server gave them.
struct UpgradeHash {
    std::uint32_t m_dwSize;
    std::uint8_t m_digest[16];
};

// One package of a run. Texts are terminated and cut at their width.
struct UpgradePkgInfo {
    char PKGName[32];       // names its entry in the "Upgrade" section
    char PKGFileName[512];  // file name on the server; the URL when URLType is 2
    char UnZipPath[128];    // install folder below the home folder
    char PKGMD5[64];        // MD5 hex of the file; the ETag of an HTTP package
    std::int32_t PKGSize;
    std::int32_t AlreadyDownLen;
    std::int64_t UpType;     // 1: the user interface waits for it
    UpgradeHash ResumeHash;  // size and digest of an earlier partial download
    std::uint32_t LastestVersion;
    std::int32_t UNZip;    // 1 unzip, 2 copy, else record the digest only
    std::int32_t URLType;  // 2: PKGFileName is an HTTP URL
    std::int32_t PKGType;  // 0 with VersionST 2: the framework package
};

// A package of the query answer and its VersionST (not kept in the run).
struct UpgradeQueryRow {
    UpgradePkgInfo pkg;
    std::int32_t nVersionST;
};

// A chunk: the first 20 bytes of a raw answer (or an HTTP answer's total
// with a zero digest), and the piece. The piece points into the answer.
struct UpgradeChunk {
    UpgradeHash hash;
    std::uint32_t nLength;  // 32-bit: HTTP pieces may exceed 65,535 bytes
    const char* pData;
};

// A module of "upgrade.json" ("SubMM" of the device's member).
struct UpgradeJsonModule {
    std::string strName;       // at most 31 characters
    std::string strMD5;        // at most 63
    std::string strFileName;   // at most 511
    std::string strUnZipPath;  // at most 127
    std::int64_t nUpType;
};

// The 74-byte chunk request.
void BuildChunkRequest(const char* pszReqName, const char* pszFile, std::uint32_t dwOffset, std::uint16_t wLength,
                       const UpgradeHash& hash, unsigned char out[UPGRADE_CHUNK_REQUEST_SIZE]);
// Reads a raw chunk answer; false when it is shorter than its head or
// announces more bytes than it holds.
bool ParseChunkAnswer(const char* pBody, int nLength, UpgradeChunk* pChunk);

// Reads the answer of the version query: its return code and message (at
// most 127 characters) and, when the code is 0, every row (the numbers
// PKGType, PKGSize, UpType, VersionST and URLType -1 when absent; UNZip 1
// when its text is empty). False when the text is no IX answer.
bool ReadUpgradeQueryAnswer(const char* pBody, int nLength, int* pnReturn, std::string* pMessage,
                            std::vector<UpgradeQueryRow>* pRows);

// The modules of the device's member of an "upgrade.json" text, in order;
// false when the text is no JSON object. A device without members gives
// true and no modules.
bool ReadUpgradeJson(const char* pszText, const char* pszDevice, std::vector<UpgradeJsonModule>* pModules);

// The datacache.json text with its "Upgrade" section pruned when it holds
// 31 entries or more: entries whose name holds ".zip" or ".ZIP" and whose
// "FileLen" equals their "AlreadyDownLen" are dropped, the rest ordered by
// "DownCPLTime" (newest first, a later entry before an earlier one of the
// same time) and cut to 30. False (text untouched) when nothing changes.
bool PruneUpgradeSection(std::string* pText);

// The name a package is kept under in the temporary folder: the file title
// and extension of the server name joined by "." ("a/b.zip" gives "b.zip",
// "abc" gives "abc."). Empty when that would not name a file ("." or "..").
std::string UpgradeLocalFileName(const char* pszServerName);

// The install folder of a package: the home folder (ending with "/")
// followed by the path, ending with "/". False when the path is absolute,
// holds ".." or "\", or (existing folders and links resolved) leads outside
// the home folder.
bool ResolveInstallFolder(const char* pszHome, const char* pszUnZipPath, std::string* pFolder);
