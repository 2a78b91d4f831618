// Fuzz target of the behaviour upload's answer reader: the input as an
// answer of "UBA:client_op_info". Besides "no crash" it checks that an
// acceptance depends on the first 1,023 bytes only.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SessionManager/DataService_FW/BehaviorRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* pBody = reinterpret_cast<const char*>(data);
    const bool bAccepted = BehaviorAnswerAccepted(pBody, static_cast<int>(size));
    std::string longer(pBody, size);
    longer += "[[1]]garbage";
    if (size >= 1023 && BehaviorAnswerAccepted(longer.data(), static_cast<int>(longer.size())) != bAccepted)
        std::abort();
    return 0;
}
