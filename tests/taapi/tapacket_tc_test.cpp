// The engine's family-14 codec and the TC connection's packet functions
// write and read the same bytes: an answer written by the engine's server
// side reads back through TcDecodeAnswer, and a request packed by
// TcEncodeRequest reads back through the engine's reader, in every cipher
// mode, compressed and not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "security/blowfish.h"
#include "security/des.h"
#include "security/sessionrender.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "taapi/src/tapacket.h"

namespace {

using TapacketTcBytes = std::vector<BYTE>;

// 24 bytes, as the three 8-byte keys of triple DES need; Blowfish and the session cipher are given
// the same bytes. Both sides of each test must be keyed from this array.
const BYTE kKey[24] = {9,  8,  7,  6,  5,  4,  3,  2,  1,  11, 12, 13,
                       14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

// The engine's keying of the three modes, behind the TC connection's cipher
// interface.
class SameKeys : public ITcPacketCipher {
public:
    // The cipher type 10 must be the same as the last argument of SetCipher in the tests below,
    // otherwise the two sides would use the session key differently.
    SameKeys() {
        BlowfishInit(&blowfish_, kKey, sizeof(kKey));
        DESKeyFromRaw3(&des_, kKey);
        session_.SetCipherType(10);
        session_.SetKey(kKey, sizeof(kKey));
    }
    // The key is set in the constructor, so there is no key exchange to wait for.
    BOOL IsSessionKeyReady() override { return TRUE; }
    // The null pointer stands where a separate output buffer could go, so the result lands in
    // buffer itself. The session cipher makes data longer, hence room, the capacity, beside length
    // and a return value that carries the new length.
    int SessionEncrypt(BYTE* buffer, int length, int room) override {
        return session_.EncryptBuffer(buffer, length, nullptr, room);
    }
    int SessionDecrypt(BYTE* buffer, int length, int room) override {
        return session_.DecryptBuffer(buffer, length, nullptr, room);
    }
    BOOL BlowfishEncrypt(BYTE* buffer, DWORD length) override {
        return BlowfishEncryptBuffer(&blowfish_, buffer, length);
    }
    BOOL BlowfishDecrypt(BYTE* buffer, DWORD length) override {
        return BlowfishDecryptBuffer(&blowfish_, buffer, length);
    }
    BOOL Des3Encrypt(BYTE* buffer, DWORD length) override {
        return DESEncryptBuffer(&des_, buffer, length);
    }
    BOOL Des3Decrypt(BYTE* buffer, DWORD length) override {
        return DESDecryptBuffer(&des_, buffer, length);
    }

private:
    BlowfishContext blowfish_{};
    DESContext des_{};
    TSessionRender session_;
};

// The ten-letter text repeats, so it compresses well, but every 997 bytes all letters move up by
// one: byte 1000 is 'u', not 't'. Without that shift, bytes lost in multiples of ten from the
// middle could go unnoticed.
TapacketTcBytes Body(size_t n) {
    TapacketTcBytes body(n);
    for (size_t i = 0; i < n; ++i) body[i] = static_cast<BYTE>("tc answer "[i % 10] + i / 997);
    return body;
}

TEST(TAPacketTc, AnswersReadBackThroughTheTcFunctions) {
    for (int cipher = 0; cipher <= 3; ++cipher) {
        for (int compress : {TA_COMPRESS_NEVER, TA_COMPRESS_ALWAYS}) {
            SCOPED_TRACE("cipher " + std::to_string(cipher) + " compress " +
                         std::to_string(compress));
            CTAPacketCodec server(TA_FAMILY_14, TA_ROLE_SERVER);
            server.SetCompression(compress, 0);
            ASSERT_TRUE(server.SetCipher(cipher, kKey, sizeof(kKey), 10));
            CTAFrame frame;
            frame.m_nKind = TA_FRAME_ANSWER;
            frame.m_dwTransId = 0x0A0B0C0D;
            frame.m_wFuncNo = 3013;
            frame.m_body = Body(5000);
            TapacketTcBytes packet;
            ASSERT_TRUE(server.Encode(frame, packet, nullptr));
            // For a complete packet the check returns its full length, so the lengths the engine
            // wrote in the header mean the same to the TC side.
            ASSERT_EQ(TcCheckPacket(packet.data(), static_cast<DWORD>(packet.size())),
                      packet.size());
            TapacketTcBytes buffer = packet;
            // The answer is decoded in place and may grow when it is unpacked, so the buffer needs
            // the size the header calls for. The maximum keeps the resize from cutting off a
            // packet that is longer than that.
            buffer.resize(std::max<size_t>(TcAnswerNeededSize(packet.data()), packet.size()) + 64);
            SameKeys keys;
            std::vector<BYTE> scratch;
            DWORD length = 0;
            ASSERT_TRUE(TcDecodeAnswer(buffer.data(), static_cast<DWORD>(buffer.size()),
                                       static_cast<DWORD>(packet.size()), &keys, scratch, 65536,
                                       &length));
            ASSERT_EQ(length, frame.m_body.size());
            // The answer header stays in front of the decoded body: 16 bytes, with the transaction
            // number at offset 5 and the function number at offset 10.
            EXPECT_EQ(TapacketTcBytes(buffer.begin() + 16, buffer.begin() + 16 + length),
                      frame.m_body);
            EXPECT_EQ(TcGetDword(buffer.data() + 5), 0x0A0B0C0Du);
            EXPECT_EQ(TcGetWord(buffer.data() + 10), 3013);
        }
    }
}

TEST(TAPacketTc, RequestsPackedByTheTcFunctionsReadBack) {
    for (int cipher = 0; cipher <= 3; ++cipher) {
        // The cast gives both values in the braces the type int, which the loop needs to deduce
        // the list's type.
        for (int compress : {int(TC_COMPRESS_NEVER), 2}) {
            SCOPED_TRACE("cipher " + std::to_string(cipher) + " compress " +
                         std::to_string(compress));
            const TapacketTcBytes option = {1, 2, 3};
            const TapacketTcBytes body = Body(3000);
            // The layout is 12 bytes of header, 3 of options and 3000 of body. The 256 spare bytes
            // leave room for encoding in place, where padding can make the body longer.
            TapacketTcBytes buffer(12 + option.size() + body.size() + 256);
            TcWriteRequestHeader(buffer.data(), static_cast<BYTE>(cipher), TRUE, 77,
                                 static_cast<BYTE>(option.size()), 4654);
            std::memcpy(buffer.data() + 12, option.data(), option.size());
            std::memcpy(buffer.data() + 12 + option.size(), body.data(), body.size());
            SameKeys keys;
            std::vector<BYTE> scratch;
            DWORD total = 0;
            // The body's length goes in as an argument because the header written above holds none
            // yet. The size of the finished packet comes back in total.
            ASSERT_TRUE(TcEncodeRequest(buffer.data(), static_cast<DWORD>(buffer.size()),
                                        static_cast<DWORD>(body.size()), 0, compress, 0, &keys,
                                        scratch, 65536, &total));
            CTAPacketCodec server(TA_FAMILY_14, TA_ROLE_SERVER);
            ASSERT_TRUE(server.SetCipher(cipher, kKey, sizeof(kKey), 10));
            // With FALSE the reader also refuses plain frames, so a request that was left
            // unencrypted by mistake would not pass.
            server.RequireCipher(cipher, FALSE);
            CTAPacketReader reader(&server);
            // Only total bytes are fed, not the whole buffer; the spare room behind the packet
            // would look like the start of another one.
            reader.Feed(buffer.data(), total);
            CTAFrame frame;
            ASSERT_EQ(reader.Next(frame), TAPKT_FRAME) << reader.GetError();
            EXPECT_EQ(frame.m_dwTransId, 77u);
            EXPECT_EQ(frame.m_wFuncNo, 4654);
            EXPECT_EQ(frame.m_option, option);
            EXPECT_EQ(frame.m_body, body);
            // Nothing left over means that total was exactly the length the packet's own header
            // gives.
            EXPECT_EQ(reader.GetPending(), 0u);
        }
    }
}

}  // namespace
