// Fuzz target of the sealed key-pair records of the key store and the key
// files (clibOpenKeyPair). The first byte picks the size index (bits 0-2)
// and key type (bits 4-6) the record is opened for, and whether the rest is
// the sealed record as stored (bit 3) or its plain form, which the target
// seals under the store's key first, so that the fields behind the cipher
// are reached.
//
// Besides "no crash, no sanitizer report" it checks that a refused record
// leaves the lengths untouched, that an opened pair has the sizes of its
// type, and that it seals and opens again to the same pair.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "security/blowfish.h"
#include "security/tpki.h"
#include "skepsock/skepkeystore.h"

namespace {

constexpr char kStoreKey[] = "kiv key store";
constexpr int kUntouched = -7;

struct Pair {
    std::vector<BYTE> publicKey = std::vector<BYTE>(kSkepPublicSlot);
    std::vector<BYTE> privateKey = std::vector<BYTE>(kSkepPrivateSlot);
    int publicLength = kUntouched;
    int privateLength = kUntouched;

    bool Open(const std::vector<BYTE>& record, int type, int index) {
        return clibOpenKeyPair(record.data(), static_cast<int>(record.size()), type, index, kStoreKey, publicKey.data(),
                               &publicLength, privateKey.data(), &privateLength);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    const int index = selector & 7;
    const int type = (selector >> 4) % 5;
    std::vector<BYTE> record(data + 1, data + size);
    if (!(selector & 8)) {
        record.resize((record.size() + 7) / 8 * 8, 0);
        BlowfishContext cipher;
        BlowfishInit(&cipher, kStoreKey, static_cast<int>(std::strlen(kStoreKey)));
        BlowfishEncryptBuffer(&cipher, record.data(), static_cast<std::uint32_t>(record.size()));
    }
    Pair pair;
    if (!pair.Open(record, type, index)) {
        if (pair.publicLength != kUntouched || pair.privateLength != kUntouched) std::abort();
        return 0;
    }
    if (pair.publicLength != TPKI::GetKeySize(type, index, true) ||
        pair.privateLength != TPKI::GetKeySize(type, index, false)) {
        std::abort();
    }
    const std::vector<BYTE> sealed = clibSealKeyPair(type, index, pair.publicKey.data(), pair.publicLength,
                                                     pair.privateKey.data(), pair.privateLength, kStoreKey);
    Pair again;
    if (!again.Open(sealed, type, index) || again.publicLength != pair.publicLength ||
        again.privateLength != pair.privateLength ||
        std::memcmp(again.publicKey.data(), pair.publicKey.data(), pair.publicLength) != 0 ||
        std::memcmp(again.privateKey.data(), pair.privateKey.data(), pair.privateLength) != 0) {
        std::abort();
    }
    return 0;
}
