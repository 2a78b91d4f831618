/*
 * Converts file bytes to Base64 text over zlib data and back, and decides whether a download needs
 * that conversion at all. DecodeDownload passes plain lists through and hands the rest to
 * UnzipBase64, the reverse of ZipBase64. The output string is cleared before any packing or
 * unpacking step, so a failure never leaves partial data.
 */
#include "SessionManager/DataService_FW/SyncPacking.h"

#include <zlib.h>

#include <climits>
#include <vector>

#include "vezeveza/encoding.h"

bool ZipBase64(const std::string& bytes, std::string& text) {
    text.clear();
    uLongf nZipped = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<Bytef> zipped(nZipped);
    if (compress2(zipped.data(), &nZipped, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    // Ten compressed bytes need 4 x 4 = 16 characters and one more for the terminator.
    std::vector<char> encoded(4 * ((nZipped + 2) / 3) + 1);
    int nEncoded =
        clibBase64Encode(zipped.data(), static_cast<int>(nZipped), encoded.data(), static_cast<int>(encoded.size()));
    if (nEncoded <= 0) return false;
    text.assign(encoded.data(), static_cast<std::size_t>(nEncoded));
    return true;
}

bool UnzipBase64(const std::string& text, std::size_t nRoom, std::size_t nLimit, std::string& bytes) {
    bytes.clear();
    // The decoder takes its room as an int, so a larger nRoom would be cut by the cast.
    if (text.empty() || nRoom == 0 || nRoom > INT_MAX) return false;
    std::vector<char> decoded(nRoom);
    int nDecoded = clibBase64Decode(text.c_str(), decoded.data(), static_cast<int>(nRoom));
    if (nDecoded <= 0) return false;
    std::vector<Bytef> plain(nLimit ? nLimit : 1);
    // Goes in as the room available and comes back as the inflated length.
    uLongf nPlain = static_cast<uLongf>(nLimit);
    if (uncompress(plain.data(), &nPlain, reinterpret_cast<const Bytef*>(decoded.data()),
                   static_cast<uLong>(nDecoded)) != Z_OK)
        return false;
    bytes.assign(reinterpret_cast<const char*>(plain.data()), nPlain);
    return true;
}

bool DecodeDownload(int nKind, long nIFZip, const std::string& data, std::size_t nLimit, std::string& bytes,
                    bool* pbPacked) {
    constexpr std::size_t kDataRoom = 65536;
    // The CR LF must lie wholly within the first 15 characters, so an unmarked list whose first
    // line has up to 13 characters counts as plain.
    const bool bPacked =
        nIFZip == 1 || nKind != 0 || (data.size() >= 16 && data.substr(0, 15).find("\r\n") == std::string::npos);
    if (pbPacked) *pbPacked = bPacked;
    if (!bPacked) {
        bytes = data;
        return true;
    }
    return UnzipBase64(data, kDataRoom, nLimit, bytes);
}
