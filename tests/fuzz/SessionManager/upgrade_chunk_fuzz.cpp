// Fuzz target of the upgrade service's chunk answers (raw command 9911): the
// input as an answer body. Besides "no crash" it checks that an accepted
// answer's piece lies inside the body and that a refused one is refused for
// a reason: shorter than its head or announcing more than it holds.
#include <cstdint>
#include <cstdlib>

#include "SessionManager/DataService_Util/UpgradeRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* pBody = reinterpret_cast<const char*>(data);
    const int nLength = static_cast<int>(size);
    UpgradeChunk chunk{};
    const bool bRead = ParseChunkAnswer(pBody, nLength, &chunk);
    const bool bFits = size >= UPGRADE_CHUNK_HEAD_SIZE &&
                       UPGRADE_CHUNK_HEAD_SIZE + (data[20] | (data[21] << 8)) <= static_cast<int>(size);
    if (bRead != bFits) std::abort();
    if (bRead && (chunk.pData != pBody + UPGRADE_CHUNK_HEAD_SIZE || chunk.pData + chunk.nLength > pBody + size))
        std::abort();
    return 0;
}
