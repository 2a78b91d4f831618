// Fuzz target of the watch-list download decoding: the input's first byte
// picks the kind of file, the server's packing mark and the room (64 KiB, or
// 1 MiB for the formula set); the rest is the data item as the server sent
// it. Besides "no crash" it checks that plain data comes back unchanged and
// that inflated data never exceeds its room.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SessionManager/DataService_FW/SyncPacking.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int nKind = data[0] % 3;
    const long nIFZip = static_cast<long>((data[0] >> 2) % 3) - 1;
    const std::size_t nLimit = (data[0] & 0x10) ? 1048576 : 65536;
    const std::string item(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string bytes;
    bool bPacked = false;
    const bool bDecoded = DecodeDownload(nKind, nIFZip, item, nLimit, bytes, &bPacked);
    if (!bPacked && (!bDecoded || bytes != item)) std::abort();
    if (bDecoded && bytes.size() > nLimit) std::abort();
    if (!bDecoded && !bytes.empty()) std::abort();
    return 0;
}
