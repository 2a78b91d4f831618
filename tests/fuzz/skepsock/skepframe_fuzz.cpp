// Fuzz target of the transport frame decoder (CSkepPeer::Decode) on a
// connection that holds a session key and the default Blowfish and DES keys,
// so that every cipher mode of the flags is reached. No socket is opened:
// the frame goes straight into a received message.
//
// The first byte picks the path:
// - raw (bit 0 clear): the rest is the frame; bit 1 fixes the packed length
//   to what follows the header, so that the decoder goes past its length
//   check more often;
// - round trip (bit 0 set): the rest is a body, encoded with the cipher mode
//   of bits 1-2 and compressed when bit 3 is set; it must decode to itself.
//   Then the byte the body's first byte points at is flipped and the frame
//   decoded again, which must not crash.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "security/tpki.h"
#include "skepsock/skepclimodel.h"
#include "skepsock/skepkeystore.h"
#include "skepsock/skeppeer.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

constexpr std::size_t kHeader = 20;

struct Fixture {
    CSysRSManager rs;
    CSkepCliModel model{&rs};
    CSkepPeer* peer = nullptr;

    Fixture() {
        peer = new CSkepPeer(&model);
        BYTE pub[1024], priv[3072];
        int nPub = 0, nPriv = 0;
        const int index = TPKI::GetKeyBitsIndex(1, 1024);
        if (index < 0 || !clibMakeKeyPair(1, index, pub, &nPub, priv, &nPriv)) std::abort();
        if (!peer->SetPKIParams(1, 4, 0, 0, 0, 0, 0, nullptr) || !peer->SetLocalKeyPair(pub, nPub, priv, nPriv)) {
            std::abort();
        }
        unsigned char envelope[512] = "0123456789abcdef";
        const int length = TPKI::PublicEncrypt(1, envelope, 16, sizeof(envelope), pub);
        if (length <= 0 || !peer->ExchangeSessionKey(envelope, length)) std::abort();
    }
};

Fixture& Shared() {
    // Never destroyed: the connection and the model outlive every input.
    static Fixture* fixture = new Fixture;
    return *fixture;
}

// A received message holding the bytes.
CSkepMsg* Received(CSkepCliModel& model, const BYTE* bytes, std::size_t size) {
    CSkepMsg* msg = model.AllocMsg();
    if (!model.HoldMsgBuffer(msg, static_cast<DWORD>(size ? size : 1), FALSE)) std::abort();
    if (size) std::memcpy(msg->m_pBuf, bytes, size);
    msg->m_dwTotalLength = static_cast<DWORD>(size);
    return msg;
}

void CheckDecoded(const CSkepMsg* msg) {
    if (msg->m_dwBodyLength > msg->m_dwCapacity - kHeader) std::abort();
}

void FuzzRaw(Fixture& f, std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    std::string frame(reinterpret_cast<const char*>(data), size);
    if ((selector & 2) && frame.size() >= kHeader) {
        const std::uint32_t packed = static_cast<std::uint32_t>(frame.size() - kHeader);
        for (int i = 0; i < 4; ++i) frame[12 + i] = static_cast<char>(packed >> (8 * i));
    }
    CSkepMsg* msg = Received(f.model, reinterpret_cast<const BYTE*>(frame.data()), frame.size());
    if (f.peer->Decode(msg)) CheckDecoded(msg);
    f.model.FreeMsgChain(msg);
}

void FuzzRoundTrip(Fixture& f, std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    f.peer->m_nCipherMode = (selector >> 1) & 3;
    f.peer->m_nCompressMode = (selector & 8) ? 2 : 0;
    CSkepTransaction* trans = f.peer->CreateTalking(1, 77, static_cast<DWORD>(size), __FILE__, __LINE__);
    if (!trans) std::abort();
    if (size) std::memcpy(CSkepPeer::GetBody(trans->m_pReqMsg), data, size);
    if (!f.peer->Encode(trans, trans->m_pReqMsg)) std::abort();
    const std::string wire(trans->m_pReqMsg->m_pBuf, trans->m_pReqMsg->m_dwTotalLength);
    f.model.ReleaseTransaction(trans, __FILE__);

    CSkepMsg* msg = Received(f.model, reinterpret_cast<const BYTE*>(wire.data()), wire.size());
    if (!f.peer->Decode(msg) || msg->m_dwBodyLength != size || msg->m_wFuncID != 77 ||
        (size && std::memcmp(CSkepPeer::GetBody(msg), data, size) != 0)) {
        std::abort();
    }
    f.model.FreeMsgChain(msg);

    if (size == 0) return;
    std::string damaged = wire;
    damaged[data[0] % damaged.size()] ^= static_cast<char>(size > 1 ? data[1] | 1 : 0x55);
    msg = Received(f.model, reinterpret_cast<const BYTE*>(damaged.data()), damaged.size());
    if (f.peer->Decode(msg)) CheckDecoded(msg);
    f.model.FreeMsgChain(msg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Fixture& f = Shared();
    const std::uint8_t selector = data[0];
    if (selector & 1) {
        FuzzRoundTrip(f, selector, data + 1, size - 1);
    } else {
        FuzzRaw(f, selector, data + 1, size - 1);
    }
    return 0;
}
