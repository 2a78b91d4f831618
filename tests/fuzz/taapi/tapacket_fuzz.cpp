// Feeds arbitrary bytes to the packet reader of one family, role and cipher
// mode, picked by the first byte, in two pieces split where the second byte
// says. The readers must take whole frames, wait for more, or report an
// error; any crash, leak or undefined behaviour is a finding. Every frame
// taken must survive the way back: written by the peer's codec with the
// cipher it came with and read again, it is the same frame.
//
// The 24 codecs of the reading side and the 24 of the writing side are keyed
// once per process: keying the session cipher costs more than reading a
// packet, and reading keeps no state in the codec.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "taapi/src/tapacket.h"

namespace {

const int kFamilies[] = {TA_FAMILY_11, TA_FAMILY_14, TA_FAMILY_HTTP};
const int kCiphers[] = {TA_CIPHER_NONE, TA_CIPHER_SESSION, TA_CIPHER_BLOWFISH, TA_CIPHER_3DES};

std::unique_ptr<CTAPacketCodec> MakeCodec(int family, int role, int cipher) {
    static const BYTE key[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    auto codec = std::make_unique<CTAPacketCodec>(family, role);
    codec->SetMaxBody(1 << 20);
    if (!codec->SetCipher(cipher, key, sizeof(key), 10)) std::abort();
    codec->RequireCipher(cipher, TRUE);
    return codec;
}

// Index of (family, role, cipher) in the tables below.
int Index(int family, int role, int cipher) { return (family * 2 + role) * 4 + cipher; }

CTAPacketCodec& Codec(int index) {
    static std::vector<std::unique_ptr<CTAPacketCodec>> codecs = [] {
        std::vector<std::unique_ptr<CTAPacketCodec>> all;
        for (int family : kFamilies) {
            for (int role : {TA_ROLE_CLIENT, TA_ROLE_SERVER}) {
                for (int cipher : kCiphers) all.push_back(MakeCodec(family, role, cipher));
            }
        }
        return all;
    }();
    return *codecs[index];
}

// Writes the frame as the peer of reader's codec would and reads it back
// with a fresh reader on the same codec.
void CheckWayBack(int family, int role, const CTAFrame& frame) {
    CTAPacketCodec& writer = Codec(Index(family, 1 - role, frame.m_nCipher));
    CTAFrame again = frame;
    again.m_dwFlags = frame.m_bCompressed ? DWORD{TA_FRAMEF_FORCE_COMPRESS} : DWORD{0};
    std::vector<BYTE> packet;
    if (!writer.Encode(again, packet, nullptr)) std::abort();
    CTAPacketReader reader(&Codec(Index(family, role, frame.m_nCipher)));
    reader.Feed(packet.data(), static_cast<DWORD>(packet.size()));
    CTAFrame back;
    if (reader.Next(back) != TAPKT_FRAME) std::abort();
    if (back.m_nKind != frame.m_nKind || back.m_dwTransId != frame.m_dwTransId || back.m_wFuncNo != frame.m_wFuncNo ||
        back.m_option != frame.m_option || back.m_body != frame.m_body || back.m_nCipher != frame.m_nCipher) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int familyIndex = data[0] % 3;
    const int role = (data[0] >> 2) & 1;
    const int cipher = (data[0] >> 3) & 3;
    const std::size_t split = data[1] % (size - 1);
    data += 2;
    size -= 2;
    CTAPacketReader reader(&Codec(Index(familyIndex, role, cipher)));
    CTAFrame frame;
    reader.Feed(data, static_cast<DWORD>(split));
    while (reader.Next(frame) == TAPKT_FRAME) CheckWayBack(familyIndex, role, frame);
    reader.Feed(data + split, static_cast<DWORD>(size - split));
    while (reader.Next(frame) == TAPKT_FRAME) CheckWayBack(familyIndex, role, frame);
    return 0;
}
