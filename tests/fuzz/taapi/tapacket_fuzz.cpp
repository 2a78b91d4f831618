// Feeds arbitrary bytes to the packet readers of every family and role, with
// and without a cipher, in two pieces split where the first byte says. The
// readers must take whole frames, wait for more, or report an error; any
// crash, leak or undefined behaviour is a finding.
#include <cstddef>
#include <cstdint>

#include "taapi/src/tapacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const BYTE key[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    const std::size_t split = data[0] % (size + 1);
    for (int family : {TA_FAMILY_11, TA_FAMILY_14, TA_FAMILY_HTTP}) {
        for (int role : {TA_ROLE_CLIENT, TA_ROLE_SERVER}) {
            for (int cipher : {TA_CIPHER_NONE, TA_CIPHER_SESSION, TA_CIPHER_BLOWFISH,
                               TA_CIPHER_3DES}) {
                CTAPacketCodec codec(family, role);
                codec.SetMaxBody(1 << 20);
                codec.SetCipher(cipher, key, sizeof(key), 10);
                codec.RequireCipher(cipher, TRUE);
                CTAPacketReader reader(&codec);
                CTAFrame frame;
                reader.Feed(data, static_cast<DWORD>(split));
                while (reader.Next(frame) == TAPKT_FRAME) {
                }
                reader.Feed(data + split, static_cast<DWORD>(size - split));
                while (reader.Next(frame) == TAPKT_FRAME) {
                }
            }
        }
    }
    return 0;
}
