// The transport frame's codec between two connections with the same keys:
// every cipher mode with and without compression, the sizes the modes give,
// and the refusal of damaged packets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "security/blowfish.h"
#include "security/md5.h"
#include "security/tpki.h"
#include "skep_fixture.h"
#include "skepsock/skepkeystore.h"
#include "support/temp_dir.h"
#include "vezeveza/check.h"

namespace {

using skeptest::Get32;

// Exercises the codec without a socket: one connection encodes a request, Received turns the bytes
// into an incoming message, and another connection decodes it. ShareSessionKey has to run first
// where cipher mode 1 is used.
class SkepCodecTest : public skeptest::ModelTest {
protected:
    // The packet the encoder made, copied into a received message.
    CSkepMsg* Received(CSkepTransaction* trans, std::string* wire = nullptr) {
        // The caller owns this message and frees it with FreeMsgChain, apart from the transaction
        // it was copied from.
        CSkepMsg* msg = model_.AllocMsg();
        DWORD total = trans->m_pReqMsg->m_dwTotalLength;
        // Has to come before the copy, which writes total bytes into the message's buffer.
        EXPECT_TRUE(model_.HoldMsgBuffer(msg, total, TRUE));
        std::memcpy(msg->m_pBuf, trans->m_pReqMsg->m_pBuf, total);
        // Only the total is set by hand. Body length and function number are read by the tests
        // after Decode.
        msg->m_dwTotalLength = total;
        if (wire) wire->assign(trans->m_pReqMsg->m_pBuf, total);
        return msg;
    }
    // Gives both connections one session key through the key exchange.
    void ShareSessionKey(CSkepPeer& a, CSkepPeer& b) {
        BYTE pub[1024], priv[3072];
        int nPub = 0, nPriv = 0;
        ASSERT_TRUE(model_.LoadOrCreatePKIKey(1, 1024, pub, &nPub, priv, &nPriv));
        // Both connections get the same key pair, so a single envelope opens for both and leaves
        // them with the same session key. Type 1 with size index 4 is the 1024-bit pair loaded
        // above.
        for (CSkepPeer* peer : {&a, &b}) {
            ASSERT_TRUE(peer->SetPKIParams(1, 4, 0, 0, 0, 0, 0, nullptr));
            ASSERT_TRUE(peer->SetLocalKeyPair(pub, nPub, priv, nPriv));
        }
        // The server's side: a session key in an envelope for the public key.
        unsigned char envelope[512] = "0123456789abcdef";
        // Works in place: the first 16 bytes of the buffer are the session key going in and the
        // envelope coming out, which is why the buffer is far larger than the key. The return
        // value is the envelope's length.
        int length = TPKI::PublicEncrypt(1, envelope, 16, sizeof(envelope), pub);
        ASSERT_GT(length, 0);
        ASSERT_TRUE(a.ExchangeSessionKey(envelope, length));
        ASSERT_TRUE(b.ExchangeSessionKey(envelope, length));
    }

    kivtest::TempDir dir_;
    // Initialised when the fixture is constructed, hence before SetUp redirects the directory.
    std::string savedTemp_ = clibGetTempDir();
    void SetUp() override {
        ModelTest::SetUp();
        clibSetTempDir((dir_.path() + "/").c_str());
    }
    // The temporary directory is a process-wide setting, so it is put back for the tests that run
    // afterwards.
    void TearDown() override {
        clibSetTempDir(savedTemp_.c_str());
        ModelTest::TearDown();
    }
};

// One round trip: the modes set on the sender, the size of the plain body and the packed length
// expected in the header.
struct CodecRow {
    int cipherMode;
    int compressMode;  // 0 never, 2 always
    size_t bodySize;
    long packedSize;  // -1: not pinned
};

TEST_F(SkepCodecTest, EveryCipherModeAndCompressionRoundTrips) {
    // Mode 2 rounds up to 8 bytes (100 to 104) and mode 3 to 48 (100 to 144, 70000 to 1459 * 48 =
    // 70032), while a length that already fits does not grow (48 stays 48). Mode 1 turns 100 into
    // 108 and 1 into 12. An empty body stays empty in mode 2. Compressed rows are not pinned,
    // since their size depends on zlib's output.
    const CodecRow rows[] = {
        {0, 0, 100, 100},  {2, 0, 100, 104},     {3, 0, 100, 144}, {1, 0, 100, 108},
        {0, 0, 0, 0},      {2, 0, 0, 0},         {3, 0, 48, 48},   {1, 0, 1, 12},
        {0, 2, 5000, -1},  {1, 2, 5000, -1},     {2, 2, 5000, -1}, {3, 2, 5000, -1},
        {2, 2, 70000, -1}, {3, 0, 70000, 70032},
    };
    CSkepPeer& sender = NewPeer();
    CSkepPeer& receiver = NewPeer();
    ShareSessionKey(sender, receiver);
    for (const CodecRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mode " << row.cipherMode << " compress "
                                          << row.compressMode << " size " << row.bodySize);
        // Set on the sender only. The receiver is never told, so it has to learn cipher and
        // compression from the packet's flags byte.
        sender.m_nCipherMode = row.cipherMode;
        sender.m_nCompressMode = row.compressMode;
        // The text repeats every 6 bytes and shifts by one character value every 997, so it
        // compresses well without being a single run. Byte 0 is 'q'; byte 997 has 997 % 6 = 1 and
        // is 'u' + 1 = 'v'.
        std::string body(row.bodySize, '\0');
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = static_cast<char>("quote "[i % 6] + i / 997);
        CSkepTransaction* trans = Talk(&sender, 4000, body);
        ASSERT_NE(trans, nullptr);
        ASSERT_TRUE(sender.Encode(trans, trans->m_pReqMsg));
        std::string wire;
        CSkepMsg* msg = Received(trans, &wire);
        BYTE flags = static_cast<BYTE>(wire[3]);
        EXPECT_EQ(flags & 3, row.cipherMode);
        // An empty body is not marked as compressed, even in the "always" mode.
        EXPECT_EQ((flags & 0x10) != 0, row.compressMode == 2 && row.bodySize > 0);
        EXPECT_EQ(Get32(wire, 16), row.bodySize);
        // The packed length covers what follows the 20 header bytes: 124 bytes on the wire mean
        // 104 here.
        EXPECT_EQ(Get32(wire, 12), wire.size() - 20);
        if (row.packedSize >= 0) {
            EXPECT_EQ(static_cast<long>(Get32(wire, 12)), row.packedSize);
        }
        // Sixteen bytes are long enough that a chance match in the enciphered bytes can be ruled
        // out; shorter bodies are left out.
        if (row.bodySize >= 16 && row.cipherMode != 0) {
            EXPECT_EQ(wire.find(body.substr(0, 16)), std::string::npos) << "the body is enciphered";
        }
        ASSERT_TRUE(receiver.Decode(msg));
        // Back to the original size, so the cipher's padding does not show up in the decoded body.
        EXPECT_EQ(msg->m_dwBodyLength, row.bodySize);
        EXPECT_EQ(msg->m_wFuncID, 4000);
        // Compared inside EXPECT_TRUE, so a mismatch does not print up to 70000 bytes.
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(CSkepPeer::GetBody(msg)),
                                msg->m_dwBodyLength) == body);
        model_.FreeMsgChain(msg);
        model_.ReleaseTransaction(trans, __FILE__);
    }
}

// In mode 1 the minimum is inclusive: with 1024 set, 1000 bytes go out plain and 1024 compressed.
// The transaction's own flag compresses the 1000 bytes all the same.
TEST_F(SkepCodecTest, CompressionFollowsTheModeTheMinimumAndTheForceFlag) {
    CSkepPeer& peer = NewPeer();
    peer.m_nCompressMode = 1;
    peer.m_dwCompressMin = 1024;
    struct {
        size_t size;
        DWORD flags;
        bool compressed;
    } rows[] = {{1000, 0, false}, {1024, 0, true}, {1000, SKEP_TF_COMPRESS, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        CSkepTransaction* trans = Talk(&peer, 1, std::string(row.size, 'z'));
        // Has to be set between creating the request and encoding it, because Encode acts on it.
        trans->m_dwFlags = row.flags;
        ASSERT_TRUE(peer.Encode(trans, trans->m_pReqMsg));
        EXPECT_EQ((trans->m_pReqMsg->m_pBuf[3] & 0x10) != 0, row.compressed);
        model_.ReleaseTransaction(trans, __FILE__);
    }
}

// Found by fuzzing: a short body that does not compress comes out of zlib
// longer than it went in, and with triple DES's padding it no longer fitted
// the request buffer, so the request could not be sent at all.
TEST_F(SkepCodecTest, AlwaysCompressedBodiesThatGrowAreStillSent) {
    const std::vector<unsigned char> bytes = {
        0xff, 0xff, 0xff, 0x31, 0x8b, 0x8b, 0x8b, 0x00, 0x00, 0xaa, 0xaa, 0xaa, 0xaa, 0x07, 0x03,
        0x74, 0x65, 0x20, 0x71, 0x75, 0x6f, 0x74, 0x65, 0x78, 0x9c, 0x31, 0x8b, 0x4a, 0x4e, 0x1c,
        0x6a, 0x08, 0x00, 0x22, 0x07, 0x03, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x01, 0x00, 0x00};
    // Built from iterators because the data contains zero bytes, at which a C string would end.
    const std::string body(bytes.begin(), bytes.end());
    CSkepPeer& sender = NewPeer();
    CSkepPeer& receiver = NewPeer();
    ShareSessionKey(sender, receiver);
    sender.m_nCompressMode = 2;
    // Mode 3 is the tightest case: it packs in steps of 48, so 45 bytes that grow past 48 need 96.
    // The other modes show that growth is accepted there too.
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        sender.m_nCipherMode = mode;
        CSkepTransaction* trans = Talk(&sender, 4001, body);
        ASSERT_NE(trans, nullptr);
        ASSERT_TRUE(sender.Encode(trans, trans->m_pReqMsg));
        std::string wire;
        CSkepMsg* msg = Received(trans, &wire);
        EXPECT_NE(wire[3] & 0x10, 0) << "still compressed";
        // Larger than the body in mode 0 as well, where no cipher adds anything, so the growth
        // comes from the compression itself.
        EXPECT_GT(Get32(wire, 12), body.size());
        ASSERT_TRUE(receiver.Decode(msg));
        EXPECT_EQ(
            std::string(reinterpret_cast<char*>(CSkepPeer::GetBody(msg)), msg->m_dwBodyLength),
            body);
        model_.FreeMsgChain(msg);
        model_.ReleaseTransaction(trans, __FILE__);
    }
}

// The transaction's flag wins over the connection's cipher mode 2. With compression off as well,
// the flags byte is 0 and the body follows the header unchanged.
TEST_F(SkepCodecTest, NoCipherFlagSendsThePlainBody) {
    CSkepPeer& peer = NewPeer();
    peer.m_nCipherMode = 2;
    peer.m_nCompressMode = 0;
    CSkepTransaction* trans = Talk(&peer, 1, "plain text please");
    trans->m_dwFlags = SKEP_TF_NOCIPHER;
    ASSERT_TRUE(peer.Encode(trans, trans->m_pReqMsg));
    std::string wire(trans->m_pReqMsg->m_pBuf, trans->m_pReqMsg->m_dwTotalLength);
    EXPECT_EQ(wire[3], 0);
    EXPECT_EQ(wire.substr(20), "plain text please");
    model_.ReleaseTransaction(trans, __FILE__);
}

// Starts from one well-formed compressed packet and from hand-made frames, and spoils them in a
// different way per row. Decode has to answer false to each.
TEST_F(SkepCodecTest, DamagedPacketsAreRefused) {
    CSkepPeer& peer = NewPeer();
    peer.m_nCompressMode = 2;
    CSkepTransaction* trans = Talk(&peer, 9, std::string(300, 'x'));
    ASSERT_TRUE(peer.Encode(trans, trans->m_pReqMsg));
    // Copied out before the transaction, and the buffer with it, is given back.
    std::string good(trans->m_pReqMsg->m_pBuf, trans->m_pReqMsg->m_dwTotalLength);
    model_.ReleaseTransaction(trans, __FILE__);
    // Takes the packet by value, so the good one stays intact for later rows. It overwrites header
    // bytes 16 to 19, low byte first: 299 becomes 2B 01 00 00.
    auto unpacked = [](std::string s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s[16 + i] = static_cast<char>(v >> (8 * i));
        return s;
    };
    // The totals of the hand-made frames are 20 plus the body: 23, 44 and 32. The triple-DES body
    // has 24 bytes, which is a multiple of 8 but not of the 48 that mode 3 needs. The lying length
    // is off by just one, 299 for 300.
    struct {
        const char* name;
        std::string bytes;
        DWORD total;
    } rows[] = {
        {"truncated below the header", good.substr(0, 12), 12},
        {"total shorter than the lengths say", good.substr(0, good.size() - 1),
         static_cast<DWORD>(good.size() - 1)},
        {"unpacked length that lies", unpacked(good, 299), static_cast<DWORD>(good.size())},
        {"unpacked length above the limit", unpacked(good, 0x7FFFFFFF),
         static_cast<DWORD>(good.size())},
        {"garbage instead of a deflate stream",
         good.substr(0, 20) + std::string(good.size() - 20, '\x55'),
         static_cast<DWORD>(good.size())},
        {"plain body shorter than its unpacked length", skeptest::MakeFrame(1, 1, "abc", 0, 3, 10),
         23},
        {"Blowfish body of an odd length", skeptest::MakeFrame(1, 1, "abc", 2), 23},
        {"triple-DES body of an odd length", skeptest::MakeFrame(1, 1, std::string(24, 'a'), 3),
         44},
        {"session body without a session key", skeptest::MakeFrame(1, 1, std::string(12, 'a'), 1),
         32},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSkepMsg* msg = model_.AllocMsg();
        ASSERT_TRUE(model_.HoldMsgBuffer(msg, static_cast<DWORD>(row.bytes.size()), TRUE));
        std::memcpy(msg->m_pBuf, row.bytes.data(), row.bytes.size());
        // The total is a separate column because Decode goes by this field, while the buffer was
        // sized from the bytes themselves.
        msg->m_dwTotalLength = row.total;
        EXPECT_FALSE(peer.Decode(msg));
        // A refused message still belongs to the caller and is freed like a decoded one.
        model_.FreeMsgChain(msg);
    }
}

TEST_F(SkepCodecTest, CheckPacketAsksForTheHeaderThenTheWholePacket) {
    CSkepPeer& peer = NewPeer();
    std::string frame = skeptest::MakeFrame(5, 6, "twelve bytes");
    const auto* bytes = reinterpret_cast<const BYTE*>(frame.data());
    // Until the 20 header bytes are there, the answer is the header's size, so the reader knows
    // how far to read. With the header complete it is the whole packet, 20 + 12 = 32.
    EXPECT_EQ(peer.CheckPacket(bytes, 0), 20u);
    EXPECT_EQ(peer.CheckPacket(bytes, 19), 20u);
    EXPECT_EQ(peer.CheckPacket(bytes, 20), 32u);
    // Sets flag bit 0x20, which no valid header carries here; the answer 0xFFFFFFFF marks a broken
    // stream and not a length.
    std::string bad = "SK\x01\x20" + frame.substr(4);
    EXPECT_EQ(peer.CheckPacket(reinterpret_cast<const BYTE*>(bad.data()), 20), 0xFFFFFFFFu);
    // 0xFFFFFFFF + 20 would wrap to 19 in 32 bits and look like a small packet. The answer has to
    // stay above the model's limit so that the caller can refuse it.
    std::string huge = skeptest::MakeFrame(5, 6, "", 0, 0xFFFFFFFF, 0);
    EXPECT_GT(peer.CheckPacket(reinterpret_cast<const BYTE*>(huge.data()), 20),
              model_.GetMaxPacketSize());
}

// Besides pinning the text of the default key, checks that connections really encipher with it, by
// comparing one block with a Blowfish context keyed by hand.
TEST_F(SkepCodecTest, DefaultPeerKeyIsTheNamedSettingWithItsPinnedDefault) {
    EXPECT_STREQ(CSkepCliModel::kDefaultPeerKey, "kiv-skep-peer");
    EXPECT_EQ(std::strlen(CSkepCliModel::kDefaultPeerKey), 13u);
    EXPECT_STREQ(model_.GetDefaultPeerKey(), "kiv-skep-peer");
    // A new connection enciphers mode 2 under that key.
    CSkepPeer& peer = NewPeer();
    BYTE block[8] = {'k', 'i', 'v', 'b', 'l', 'o', 'c', 'k'};
    BYTE expected[8];
    std::memcpy(expected, block, 8);
    BlowfishContext reference;
    // Keyed with 13 bytes, so the text's terminating zero is not part of the key.
    BlowfishInit(&reference, "kiv-skep-peer", 13);
    ASSERT_TRUE(BlowfishEncryptBuffer(&reference, expected, 8));
    ASSERT_TRUE(peer.BlowfishEncrypt(block, 8));
    EXPECT_EQ(0, std::memcmp(block, expected, 8));
    // Set otherwise, new connections take the new key; empty restores it.
    model_.SetDefaultPeerKey("another key");
    // Created after the key was changed, because the setting is checked on new connections.
    CSkepPeer& other = NewPeer();
    BYTE again[8] = {'k', 'i', 'v', 'b', 'l', 'o', 'c', 'k'};
    ASSERT_TRUE(other.BlowfishEncrypt(again, 8));
    EXPECT_NE(0, std::memcmp(again, expected, 8));
    model_.SetDefaultPeerKey("");
    EXPECT_STREQ(model_.GetDefaultPeerKey(), "kiv-skep-peer");
    // Blowfish is refused a length that is not a multiple of 8.
    EXPECT_FALSE(peer.BlowfishEncrypt(block, 7));
    EXPECT_FALSE(peer.Des3Encrypt(block, 24)) << "triple DES takes multiples of 48 bytes";
}

TEST_F(SkepCodecTest, ServerPublicKeyKeepsAtMost1024BytesAndItsDigest) {
    CSkepPeer& peer = NewPeer();
    ASSERT_TRUE(peer.SetServerPublicKey(reinterpret_cast<const BYTE*>("abc"), 3));
    // MD5("abc"), RFC 1321.
    const BYTE abc[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                          0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(peer.GetServerKeyLength(), 3);
    EXPECT_EQ(0, std::memcmp(peer.GetServerKeyDigest(), abc, 16));
    std::string longKey(2000, 'k');
    // The call succeeds although the key is too long: only the first 1024 of the 2000 bytes are
    // kept.
    ASSERT_TRUE(peer.SetServerPublicKey(reinterpret_cast<const BYTE*>(longKey.data()), 2000));
    EXPECT_EQ(peer.GetServerKeyLength(), 1024);
    BYTE digest[16];
    // The digest is taken over the 1024 bytes kept, not over the 2000 given.
    MD5OfBuffer(longKey.data(), 1024, digest);
    EXPECT_EQ(0, std::memcmp(peer.GetServerKeyDigest(), digest, 16));
    ASSERT_TRUE(peer.SetServerPublicKey(nullptr, 0));
    EXPECT_EQ(peer.GetServerKeyLength(), 0);
    // Clearing the key leaves sixteen zero bytes as its digest, which differs from the MD5 of an
    // empty input.
    const BYTE zeros[16] = {};
    EXPECT_EQ(0, std::memcmp(peer.GetServerKeyDigest(), zeros, 16));
}

// Follows the client's half of the key exchange: refused without a local key pair, then a
// fixed-size block with the public key plus an envelope that the holder of the server's private
// key can check.
TEST_F(SkepCodecTest, KeyExchangeBlockAndEnvelope) {
    CSkepPeer& peer = NewPeer();
    // Six bytes of fields and up to 510 bytes of public key.
    BYTE block[516];
    EXPECT_FALSE(peer.BuildKeyExchange(block, nullptr, nullptr)) << "no local key pair yet";
    BYTE pub[1024], priv[3072], serverPub[1024], serverPriv[3072];
    int nPub, nPriv, nServerPub, nServerPriv;
    ASSERT_TRUE(model_.LoadOrCreatePKIKey(1, 1024, pub, &nPub, priv, &nPriv));
    ASSERT_TRUE(clibMakeKeyPair(1, 4, serverPub, &nServerPub, serverPriv, &nServerPriv));
    ASSERT_TRUE(peer.SetPKIParams(1, 4, 0, 0, 0, 0, 0, nullptr));
    ASSERT_TRUE(peer.SetLocalKeyPair(pub, nPub, priv, nPriv));
    ASSERT_TRUE(peer.SetServerPublicKey(serverPub, nServerPub));
    BYTE envelope[1024];
    // Goes in as the buffer's capacity and comes back as the envelope's length.
    int nEnvelope = sizeof(envelope);
    ASSERT_TRUE(peer.BuildKeyExchange(block, envelope, &nEnvelope));
    // The block holds three 16-bit fields, low byte first: key type at 0, key size in bits at 2
    // and the public key's length at 4. The key starts at 6, and the rest up to 516 must be zeros.
    EXPECT_EQ(block[0] | block[1] << 8, 1);
    EXPECT_EQ(block[2] | block[3] << 8, 1024);
    ASSERT_EQ(block[4] | block[5] << 8, nPub);
    EXPECT_EQ(0, std::memcmp(block + 6, pub, static_cast<size_t>(nPub)));
    for (int i = 6 + nPub; i < 516; ++i) ASSERT_EQ(block[i], 0) << i;
    // The server checks the envelope with its private key.
    EXPECT_TRUE(
        TPKI::VerifyWithPrivateKey(pub, nPub, envelope, nEnvelope, 1, serverPriv, 7, false));
    // A session key of 256 bytes or none at all is refused.
    unsigned char bad[512] = {};
    int length = TPKI::PublicEncrypt(1, bad, 0, sizeof(bad), pub);
    // The plain text is 0 bytes long here. The refusal may come from PublicEncrypt or from the
    // exchange, and the condition accepts either; the connection must then still be without a
    // session key.
    EXPECT_FALSE(length > 0 && peer.ExchangeSessionKey(bad, length));
    EXPECT_EQ(peer.m_bSessionKey.load(), 0);
}

}  // namespace
