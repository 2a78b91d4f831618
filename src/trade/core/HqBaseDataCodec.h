// The quote-host search and base-data exchange of the trading login
// controller, as bytes: the request bodies it sends over the auxiliary
// socket (little-endian; the client adds its own 10-byte header) and
// readers of their answers. Every reader checks the answer's length first:
// a short answer reads as none, and a record count is never trusted beyond
// the records the answer holds.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "quote/core/records/SmallQuoteRecords.h"

namespace HqBaseDataCodec {

inline constexpr std::uint16_t kCodePage = 500;
inline constexpr std::uint32_t kMaxFilePart = 30000;

// ---- Requests ----
QByteArray Probe4600();
QByteArray BaseInfo4200();
// qsid: the firm id; version: the program's short version ("1.02").
QByteArray ExtendedBase4623(std::uint64_t qsid, const QString& version);
QByteArray Codes4210(std::uint16_t market, std::uint16_t first);
QByteArray Codes4682(std::uint8_t market, std::uint32_t first);
QByteArray ExtendedCodes9205(std::uint32_t first);
QByteArray Version4622();
QByteArray FileLength4629(const QString& name);
QByteArray FilePart4631(const QString& name, std::uint32_t position, std::uint32_t length);

// The probe's whole answer is in: at least 14 bytes and as many as the
// 16-bit value at offset 12 plus 16.
bool ProbeAnswerComplete(const QByteArray& answer);

// ---- Answers ----
struct BaseInfo {
    std::uint32_t date = 0;  // YYYYMMDD
    std::uint32_t time = 0;  // HHMMSS
    std::uint8_t yesterday = 0;
    std::uint32_t szCount = 0;
    std::uint32_t shCount = 0;
};
std::optional<BaseInfo> ReadBaseInfo4200(const QByteArray& answer);

struct ExtendedBase {
    bool ok = false;
    std::uint32_t error = 0;  // when not ok
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint8_t forceUpgrade = 0;
    BaseInfo base;  // the code counts on the standard host only
};
// standard: the answer of the standard host (request index 1).
std::optional<ExtendedBase> ReadExtendedBase4623(const QByteArray& answer, bool standard);

std::vector<StockInfoKey> ReadCodes4210(const QByteArray& answer);
std::vector<StockInfoKey> ReadCodes4682(const QByteArray& answer);
std::vector<StockInfoKey> ReadExtendedCodes9205(const QByteArray& answer);

struct VersionInfo {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint8_t quit = 0;
};
std::optional<VersionInfo> ReadVersion4622(const QByteArray& answer);
// "%i.%02i" of the host's version read as a number is above the program's.
bool IsNewerVersion(std::uint16_t major, std::uint16_t minor, const QString& programVersion);

struct FileLength {
    std::uint32_t length = 0;
    QString md5;  // empty when the answer carries none
};
std::optional<FileLength> ReadFileLength4629(const QByteArray& answer);
// The part's bytes; none for a failed or short answer.
std::optional<QByteArray> ReadFilePart4631(const QByteArray& answer);

}  // namespace HqBaseDataCodec
