/*
 * Builds the push server's fixed-size login record and reads the two fields used from its answer.
 * Fields are placed byte by byte at explicit offsets, so neither struct padding nor the machine's
 * byte order affects the layout.
 */
#include "SessionManager/DataService_FW/TPMLoginRecord.h"

#include <cstring>

namespace {

constexpr std::size_t kMachineIDAt = 0;
constexpr std::size_t kVendorAt = 33;
constexpr std::size_t kAppAt = 37;
constexpr std::size_t kDeviceTokenAt = 41;
constexpr std::size_t kSSOTokenAt = 49;
constexpr std::size_t kAnswerUpdateAt = 73;

void PutLittle(TPMLoginRecord& record, std::size_t nAt, std::uint64_t nValue, std::size_t nBytes) {
    // Lowest byte first: 0x0102 in 4 bytes becomes 02 01 00 00.
    for (std::size_t i = 0; i < nBytes; ++i) record[nAt + i] = static_cast<unsigned char>(nValue >> (8 * i));
}

}  // namespace

std::optional<TPMLoginRecord> MakeTPMLoginRecord(const std::string& machineID, std::uint32_t dwVendorId,
                                                 std::uint32_t dwAppId, std::uint64_t nDeviceToken,
                                                 const std::string& ssoToken) {
    if (machineID.size() > kTPMMachineIDMax || ssoToken.size() > kTPMSSOTokenMax) return std::nullopt;
    // Zero-filled first, so shorter texts are padded and a machine id of 32 characters still ends
    // in a zero at byte 32.
    TPMLoginRecord record{};
    std::memcpy(record.data() + kMachineIDAt, machineID.data(), machineID.size());
    PutLittle(record, kVendorAt, dwVendorId, 4);
    PutLittle(record, kAppAt, dwAppId, 4);
    PutLittle(record, kDeviceTokenAt, nDeviceToken, 8);
    std::memcpy(record.data() + kSSOTokenAt, ssoToken.data(), ssoToken.size());
    return record;
}

std::optional<TPMLoginAnswer> ReadTPMLoginAnswer(const unsigned char* pBody, std::size_t nLength) {
    // Byte 73 is read below, so 74 bytes are the least accepted.
    if (!pBody || nLength <= kAnswerUpdateAt) return std::nullopt;
    TPMLoginAnswer answer;
    // Widened before the shift, because shifting an int by 32 or more is undefined.
    for (std::size_t i = 0; i < 8; ++i) answer.nDeviceToken |= static_cast<std::uint64_t>(pBody[i]) << (8 * i);
    answer.bUpdateDeviceInfo = pBody[kAnswerUpdateAt] == 1;
    return answer;
}
