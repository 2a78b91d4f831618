// Fuzz target of the certificate files ("*.pfx") the peer protocol reads
// and of the server keys in them: clibParseCertificate, then the public key
// it holds used as the program uses it, to check a signature and to seal a
// short message. The first byte picks how the key is used, the second
// where the input splits into certificate and signature.
//
// Besides "no crash, no sanitizer report" it checks that a certificate read
// is written back by clibMakeCertificate to the same bytes, and that its
// key record comes in a slot of the full size, so no key reader runs past
// a record cut short.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "security/tpki.h"
#include "skepsock/skepkeystore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t selector = data[0];
    const std::size_t split = data[1] % (size - 1);
    const std::vector<BYTE> certificate(data + 2, data + 2 + (size - 2 - split));
    const std::vector<BYTE> signature(data + 2 + certificate.size(), data + size);
    int type = 0, hash = 0;
    std::vector<BYTE> key;
    if (!clibParseCertificate(certificate.data(), static_cast<int>(certificate.size()), &type, &hash, &key)) return 0;
    // The record comes in a slot of the full size, zeros behind it.
    const int length = static_cast<int>(certificate.size()) - 16;
    if (key.size() != static_cast<std::size_t>(kSkepPublicSlot) ||
        clibMakeCertificate(type, hash, key.data(), length) != certificate ||
        !std::all_of(key.begin() + length, key.end(), [](BYTE b) { return b == 0; })) {
        std::abort();
    }
    static const BYTE message[] = "fuzz message";
    if (selector & 1) {
        TPKI::Verify(message, sizeof(message) - 1, signature.data(), static_cast<int>(signature.size()), type,
                     key.data(), hash, (selector & 2) != 0);
    } else {
        std::vector<BYTE> buffer(4096);
        std::copy(message, message + sizeof(message), buffer.begin());
        const int sealed =
            TPKI::PublicEncrypt(type, buffer.data(), sizeof(message), static_cast<int>(buffer.size()), key.data());
        if (sealed > static_cast<int>(buffer.size())) std::abort();
        TPKI::GetCipherSize(type, key.data(), sizeof(message));
    }
    return 0;
}
