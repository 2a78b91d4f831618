// The push server's login (raw command 10200): the 114-byte record sent and
// the fields of its answer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Packed, numbers little-endian, texts zero-padded: machine id at 0 (33
// bytes, at most 32 characters), vendor id at 33, application id at 37,
// device token at 41 (8 bytes), single-sign-on token at 49 (65 bytes, at
// most 64 characters).
constexpr std::size_t kTPMLoginRecordSize = 114;
constexpr std::size_t kTPMMachineIDMax = 32;
constexpr std::size_t kTPMSSOTokenMax = 64;
using TPMLoginRecord = std::array<unsigned char, kTPMLoginRecordSize>;

// The record, or nothing when the machine id or the token does not fit its
// field (a text is never cut).
std::optional<TPMLoginRecord> MakeTPMLoginRecord(const std::string& machineID, std::uint32_t dwVendorId,
                                                 std::uint32_t dwAppId, std::uint64_t nDeviceToken,
                                                 const std::string& ssoToken);

// What an answer of raw command 10200 carries: the device token (bytes 0 to
// 7) and whether the device information is asked for (byte 73 is 1).
struct TPMLoginAnswer {
    std::uint64_t nDeviceToken = 0;
    bool bUpdateDeviceInfo = false;
};
// Nothing for an answer shorter than 74 bytes.
std::optional<TPMLoginAnswer> ReadTPMLoginAnswer(const unsigned char* pBody, std::size_t nLength);
