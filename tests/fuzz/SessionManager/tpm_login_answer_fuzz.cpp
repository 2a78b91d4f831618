// Fuzz target of the push link's login answer (raw command 10200): the input
// as the answer body. Besides "no crash" it checks that an answer is read
// exactly when it holds 74 bytes, and that the token is bytes 0 to 7.
#include <cstdint>
#include <cstdlib>

#include "SessionManager/DataService_FW/TPMLoginRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<TPMLoginAnswer> answer = ReadTPMLoginAnswer(data, size);
    if (answer.has_value() != (size >= 74)) std::abort();
    if (answer) {
        std::uint64_t nToken = 0;
        for (int i = 7; i >= 0; --i) nToken = (nToken << 8) | data[i];
        if (answer->nDeviceToken != nToken || answer->bUpdateDeviceInfo != (data[73] == 1)) std::abort();
    }
    return 0;
}
