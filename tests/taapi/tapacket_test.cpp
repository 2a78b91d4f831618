// The packet codec: byte-exact headers of every family, round trips over
// every family, compression mode and cipher mode in both directions, and
// streams fed in pieces, cut short or broken.
#include "taapi/src/tapacket.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "security/blowfish.h"
#include "security/des.h"
#include "security/sessionrender.h"

namespace {

using TapacketBytes = std::vector<BYTE>;

// Takes int values so that hex numbers and characters can stand in one list; each is cut down to a
// byte.
TapacketBytes B(std::initializer_list<int> values) {
    TapacketBytes out;
    for (int v : values) out.push_back(static_cast<BYTE>(v));
    return out;
}

TapacketBytes TapacketText(const std::string& s) { return TapacketBytes(s.begin(), s.end()); }

// The bytes run 7, 14, 21 up to 168, all different, so the three 8-byte parts that triple DES uses
// as its keys differ from each other too.
TapacketBytes Key24() {
    TapacketBytes key;
    for (int i = 1; i <= 24; ++i) key.push_back(static_cast<BYTE>(i * 7));
    return key;
}

CTAFrame MakeFrame(BYTE kind, DWORD id, WORD func, const TapacketBytes& body) {
    CTAFrame frame;
    frame.m_nKind = kind;
    frame.m_dwTransId = id;
    frame.m_wFuncNo = func;
    frame.m_body = body;
    return frame;
}

// A failed encoding is reported here, but the helper still returns, with whatever is in the
// vector, so the caller's comparison fails as well.
TapacketBytes Encode(CTAPacketCodec& codec, const CTAFrame& frame) {
    TapacketBytes out;
    std::string error;
    EXPECT_TRUE(codec.Encode(frame, out, &error)) << error;
    return out;
}

// ---- Headers, byte by byte ------------------------------------------------

TEST(TAPacketHeader, Family11RequestAndAnswer) {
    CTAPacketCodec client(TA_FAMILY_11, TA_ROLE_CLIENT);
    // The 14-byte header holds the family, the kind, four bytes of transaction number, two of
    // function number, and the packed and unpacked lengths in three bytes each. All numbers are
    // little-endian: 0x01020304 is written 04 03 02 01.
    EXPECT_EQ(Encode(client, MakeFrame(TA_FRAME_REQUEST, 0x01020304, 0x1234, TapacketText("abc"))),
              B({0x0B, 0x01, 0x04, 0x03, 0x02, 0x01, 0x34, 0x12, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00,
                 'a', 'b', 'c'}));
    CTAPacketCodec server(TA_FAMILY_11, TA_ROLE_SERVER);
    // The body of 0x10203, or 66051, bytes is too long for two length bytes, and the three bytes
    // of its length all differ, so a wrong order would show.
    EXPECT_EQ(
        Encode(server, MakeFrame(TA_FRAME_PUSH, 7, 0x0102, TapacketBytes(0x10203, 'x'))).size(),
        14u + 0x10203u);
    TapacketBytes answer =
        Encode(server, MakeFrame(TA_FRAME_PUSH, 7, 0x0102, TapacketBytes(0x10203, 'x')));
    EXPECT_EQ(
        TapacketBytes(answer.begin(), answer.begin() + 14),
        B({0x0B, 0x03, 0x07, 0x00, 0x00, 0x00, 0x02, 0x01, 0x03, 0x02, 0x01, 0x03, 0x02, 0x01}));
}

TEST(TAPacketHeader, Family14RequestWithOptionArea) {
    CTAPacketCodec client(TA_FAMILY_14, TA_ROLE_CLIENT);
    CTAFrame frame = MakeFrame(TA_FRAME_REQUEST, 0x01020304, 0x1234, TapacketText("abc"));
    frame.m_option = B({0xAA, 0xBB});
    // The family 14 request header has 12 bytes: family, transaction number, one byte for the size
    // of the option area, packed and unpacked length in two bytes each, function number. The
    // options stand between header and body and are not counted in the lengths, which stay 3 here.
    EXPECT_EQ(Encode(client, frame), B({0x0E, 0x04, 0x03, 0x02, 0x01, 0x02, 0x03, 0x00, 0x03, 0x00,
                                        0x34, 0x12, 0xAA, 0xBB, 'a', 'b', 'c'}));
}

TEST(TAPacketHeader, Family14Answer) {
    CTAPacketCodec server(TA_FAMILY_14, TA_ROLE_SERVER);
    // The answer header is laid out differently from the request: 16 bytes, with four leading
    // bytes before the family byte, and the function number ahead of the two lengths instead of
    // behind them.
    EXPECT_EQ(Encode(server, MakeFrame(TA_FRAME_ANSWER, 0x01020304, 0x1234, TapacketText("abc"))),
              B({0x00, 0x00, 0x00, 0x00, 0x0E, 0x04, 0x03, 0x02, 0x01, 0x00, 0x34, 0x12, 0x03, 0x00,
                 0x03, 0x00, 'a', 'b', 'c'}));
}

TEST(TAPacketHeader, Family14000RequestAndAnswer) {
    CTAPacketCodec client(TA_FAMILY_HTTP, TA_ROLE_CLIENT);
    client.SetHttpHost("10.1.2.3:80");
    const std::string request =
        "POST /taapi HTTP/1.1\r\nHost: 10.1.2.3:80\r\nContent-Type: application/octet-stream\r\n"
        "Content-Length: 15\r\n\r\n";
    // The HTTP family wraps a complete family 14 packet. Content-Length therefore counts the inner
    // header too: 12 + 3 = 15 for the request, 16 + 3 = 19 for the answer.
    TapacketBytes expected = TapacketText(request);
    TapacketBytes inner =
        B({0x0E, 0x05, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00, 0x09, 0x00, 'a', 'b', 'c'});
    expected.insert(expected.end(), inner.begin(), inner.end());
    EXPECT_EQ(Encode(client, MakeFrame(TA_FRAME_REQUEST, 5, 9, TapacketText("abc"))), expected);

    CTAPacketCodec server(TA_FAMILY_HTTP, TA_ROLE_SERVER);
    expected = TapacketText(
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 19\r\n\r\n");
    inner = B({0x00, 0x00, 0x00, 0x00, 0x0E, 0x05, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x03, 0x00,
               0x03, 0x00, 'a', 'b', 'c'});
    expected.insert(expected.end(), inner.begin(), inner.end());
    EXPECT_EQ(Encode(server, MakeFrame(TA_FRAME_ANSWER, 5, 9, TapacketText("abc"))), expected);
}

TEST(TAPacketHeader, FlagByteCarriesCompressionAndCipher) {
    CTAPacketCodec client(TA_FAMILY_11, TA_ROLE_CLIENT);
    client.SetCompression(TA_COMPRESS_ALWAYS, 0);
    const TapacketBytes key = Key24();
    ASSERT_TRUE(client.SetCipher(TA_CIPHER_BLOWFISH, key.data(), 24, 10));
    const TapacketBytes packet =
        Encode(client, MakeFrame(TA_FRAME_REQUEST, 1, 2, TapacketBytes(300, 'q')));
    // The low four bits name the family, 0x10 says the body is compressed, and the bits 0x20 and
    // 0x40 hold the cipher mode: 0x40 for Blowfish, 0x60 for triple DES. This byte is 0x5B.
    EXPECT_EQ(packet[0], 0x0B | 0x10 | 0x40);

    CTAPacketCodec tc(TA_FAMILY_14, TA_ROLE_CLIENT);
    ASSERT_TRUE(tc.SetCipher(TA_CIPHER_3DES, key.data(), 24, 10));
    EXPECT_EQ(Encode(tc, MakeFrame(TA_FRAME_REQUEST, 1, 2, TapacketText("x")))[0], 0x0E | 0x60);
}

// ---- What the cipher and compression modes put on the wire -----------------

TEST(TAPacketBody, BlowfishPadsToEightAndMatchesTheCipher) {
    CTAPacketCodec client(TA_FAMILY_14, TA_ROLE_CLIENT);
    const TapacketBytes key = Key24();
    ASSERT_TRUE(client.SetCipher(TA_CIPHER_BLOWFISH, key.data(), 24, 10));
    TapacketBytes body(100);
    for (int i = 0; i < 100; ++i) body[i] = static_cast<BYTE>(i);
    const TapacketBytes packet = Encode(client, MakeFrame(TA_FRAME_REQUEST, 1, 2, body));
    // 100 bytes are filled up to the next multiple of eight, 104.
    ASSERT_EQ(packet.size(), 12u + 104u);
    EXPECT_EQ(packet[6] | packet[7] << 8, 104);  // packed
    // The unpacked length stays 100; from it the reader knows how much of the decrypted data is
    // padding.
    EXPECT_EQ(packet[8] | packet[9] << 8, 100);  // unpacked

    TapacketBytes expected = body;
    // The padding is zero bytes, added before encryption. Encrypting the padded body with the
    // cipher alone must give the same bytes, so the codec adds nothing of its own.
    expected.resize(104, 0);
    BlowfishContext ctx;
    BlowfishInit(&ctx, key.data(), 24);
    ASSERT_TRUE(BlowfishEncryptBuffer(&ctx, expected.data(), 104));
    EXPECT_EQ(TapacketBytes(packet.begin() + 12, packet.end()), expected);
}

TEST(TAPacketBody, TripleDesPadsToFortyEightAndMatchesTheCipher) {
    CTAPacketCodec client(TA_FAMILY_14, TA_ROLE_CLIENT);
    const TapacketBytes key = Key24();
    ASSERT_TRUE(client.SetCipher(TA_CIPHER_3DES, key.data(), 24, 10));
    const TapacketBytes body(100, 0x5A);
    const TapacketBytes packet = Encode(client, MakeFrame(TA_FRAME_REQUEST, 1, 2, body));
    // For this cipher the body grows to a multiple of 48, so 100 bytes become 144 and not the 104
    // that the cipher's own 8-byte blocks would need.
    ASSERT_EQ(packet.size(), 12u + 144u);
    EXPECT_EQ(packet[8] | packet[9] << 8, 100);

    TapacketBytes expected = body;
    expected.resize(144, 0);
    DESContext des{};
    DESKeyFromRaw3(&des, key.data());
    ASSERT_TRUE(DESEncryptBuffer(&des, expected.data(), 144));
    EXPECT_EQ(TapacketBytes(packet.begin() + 12, packet.end()), expected);
}

TEST(TAPacketBody, SessionCipherWritesTheCipherBufferForm) {
    CTAPacketCodec client(TA_FAMILY_11, TA_ROLE_CLIENT);
    const TapacketBytes key = Key24();
    ASSERT_TRUE(client.SetCipher(TA_CIPHER_SESSION, key.data(), 24, 10));
    const TapacketBytes body = TapacketText("session body of 33 bytes, padded");
    const TapacketBytes packet = Encode(client, MakeFrame(TA_FRAME_REQUEST, 1, 2, body));

    TSessionRender render;
    render.SetCipherType(10);
    render.SetKey(key.data(), 24);
    // The session cipher's output is longer than its input, so 64 bytes are added. The returned n
    // is the true length, and the buffer is cut to it before the comparison.
    TapacketBytes expected(body.size() + 64);
    const int n = render.EncryptBuffer(const_cast<BYTE*>(body.data()), body.size(), expected.data(),
                                       expected.size());
    ASSERT_GT(n, 0);
    expected.resize(n);
    EXPECT_EQ(TapacketBytes(packet.begin() + 14, packet.end()), expected);
    EXPECT_EQ(packet[8], n);  // packed: 48 bytes of blocks and the 4-byte length
    // The lengths take three bytes each, at offsets 8 and 11. Comparing only the lowest byte is
    // enough because both values are below 256.
    EXPECT_EQ(packet[11], body.size());
}

TEST(TAPacketBody, CompressionFromSizeHonoursTheMinimumAndTheForceFlag) {
    CTAPacketCodec client(TA_FAMILY_14, TA_ROLE_CLIENT);
    client.SetCompression(TA_COMPRESS_FROM_SIZE, 1024);
    CTAFrame frame = MakeFrame(TA_FRAME_REQUEST, 1, 2, TapacketBytes(1000, 'a'));
    // 1000 bytes lie below the minimum of 1024, so the body goes out as it is: 12 + 1000 bytes.
    EXPECT_EQ(Encode(client, frame).size(), 12u + 1000u);
    // The frame's own flag overrides the minimum, and the same 1000 bytes are now compressed.
    frame.m_dwFlags = TA_FRAMEF_FORCE_COMPRESS;
    const TapacketBytes forced = Encode(client, frame);
    EXPECT_EQ(forced[0] & 0x10, 0x10);
    const DWORD packed = forced[6] | forced[7] << 8;
    TapacketBytes inflated(1000);
    // For zlib n is both input and output: the room available before the call, the number of bytes
    // written after it. That uncompress succeeds shows that the packed body is an ordinary zlib
    // stream without additions.
    uLongf n = 1000;
    ASSERT_EQ(uncompress(inflated.data(), &n, forced.data() + 12, packed), Z_OK);
    EXPECT_EQ(inflated, TapacketBytes(1000, 'a'));

    frame.m_dwFlags = 0;
    // Exactly 1024 bytes are compressed already: the minimum itself is included.
    frame.m_body.assign(1024, 'b');
    EXPECT_EQ(Encode(client, frame)[0] & 0x10, 0x10);
}

TEST(TAPacketBody, NoCompressFlagSendsTheBodyAsItIs) {
    CTAPacketCodec server(TA_FAMILY_14, TA_ROLE_SERVER);
    server.SetCompression(TA_COMPRESS_ALWAYS, 0);
    CTAFrame frame = MakeFrame(TA_FRAME_ANSWER, 7, 9911, TapacketBytes(2000, 'c'));
    frame.m_dwFlags = TA_FRAMEF_NO_COMPRESS;
    const TapacketBytes packet = Encode(server, frame);
    EXPECT_EQ(packet[0] & 0x10, 0);
    // 2000 equal bytes would shrink to almost nothing, so the full length on the wire shows that
    // the flag won over TA_COMPRESS_ALWAYS.
    ASSERT_EQ(packet.size(), TA_HEADER14_ANSWER_SIZE + 2000u);
    EXPECT_EQ(TapacketBytes(packet.begin() + TA_HEADER14_ANSWER_SIZE, packet.end()),
              TapacketBytes(2000, 'c'));

    // The reading codec has no compression set at all; whether a body was compressed is taken from
    // the packet.
    CTAPacketCodec client(TA_FAMILY_14, TA_ROLE_CLIENT);
    CTAPacketReader reader(&client);
    reader.Feed(packet.data(), static_cast<DWORD>(packet.size()));
    CTAFrame read;
    ASSERT_EQ(reader.Next(read), TAPKT_FRAME) << reader.GetError();
    EXPECT_FALSE(read.m_bCompressed);
    EXPECT_EQ(read.m_body, TapacketBytes(2000, 'c'));
}

TEST(TAPacketBody, NoCipherFlagSendsPlain) {
    CTAPacketCodec client(TA_FAMILY_11, TA_ROLE_CLIENT);
    const TapacketBytes key = Key24();
    ASSERT_TRUE(client.SetCipher(TA_CIPHER_3DES, key.data(), 24, 10));
    CTAFrame frame = MakeFrame(TA_FRAME_REQUEST, 1, 2, TapacketText("plain"));
    // The flag exempts this one frame; the codec keeps its cipher. The first byte is then the bare
    // family number, and the body follows without padding.
    frame.m_dwFlags = TA_FRAMEF_NO_CIPHER;
    const TapacketBytes packet = Encode(client, frame);
    EXPECT_EQ(packet[0], 0x0B);
    EXPECT_EQ(TapacketBytes(packet.begin() + 14, packet.end()), TapacketText("plain"));
}

TEST(TAPacketBody, LimitsOfTheFamilies) {
    CTAPacketCodec tc(TA_FAMILY_14, TA_ROLE_CLIENT);
    TapacketBytes out;
    std::string error;
    // The length fields of family 14 have two bytes, so 65535 is the most they can hold. A refused
    // frame must add nothing to out, since out may already hold earlier packets.
    EXPECT_FALSE(tc.Encode(MakeFrame(TA_FRAME_REQUEST, 1, 2, TapacketBytes(65536)), out, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(out.empty());
    CTAFrame options = MakeFrame(TA_FRAME_REQUEST, 1, 2, TapacketText("x"));
    // The size of the option area is written in one byte, so 256 bytes are one too many.
    options.m_option.assign(256, 1);
    EXPECT_FALSE(tc.Encode(options, out, nullptr));
    CTAPacketCodec f11(TA_FAMILY_11, TA_ROLE_CLIENT);
    // The limit is inclusive: 1000 bytes pass, 1001 do not.
    f11.SetMaxBody(1000);
    EXPECT_FALSE(f11.Encode(MakeFrame(TA_FRAME_REQUEST, 1, 2, TapacketBytes(1001)), out, nullptr));
    EXPECT_TRUE(f11.Encode(MakeFrame(TA_FRAME_REQUEST, 1, 2, TapacketBytes(1000)), out, nullptr));
    CTAPacketCodec unkeyed(TA_FAMILY_11, TA_ROLE_CLIENT);
    // A cipher without a key and a mode beyond 3 are both refused, and a refused call leaves the
    // codec without a cipher as before.
    EXPECT_FALSE(unkeyed.SetCipher(TA_CIPHER_BLOWFISH, nullptr, 0, 10));
    EXPECT_FALSE(unkeyed.SetCipher(4, Key24().data(), 24, 10));
    EXPECT_EQ(unkeyed.GetCipher(), TA_CIPHER_NONE);
}

// ---- Round trips -------------------------------------------------------------

struct RoundTripCase {
    int family;
    int compress;
    int cipher;
};

std::string Describe(const RoundTripCase& c) {
    return "family " + std::to_string(c.family) + ", compression " + std::to_string(c.compress) +
           ", cipher " + std::to_string(c.cipher);
}

// Called for both ends, since they must agree on key and cipher type. The minimum of 200 matters
// only for TA_COMPRESS_FROM_SIZE; the sizes 199 and 200 in the round trip lie on either side of
// it.
void Configure(CTAPacketCodec& codec, const RoundTripCase& c) {
    codec.SetCompression(c.compress, 200);
    const TapacketBytes key = Key24();
    ASSERT_TRUE(codec.SetCipher(c.cipher, key.data(), 24, 10));
    codec.RequireCipher(c.cipher, FALSE);
}

// The compressible body repeats an 11-letter text, the other is noise that zlib cannot shrink, so
// the case where compressing gains nothing is covered too. The generator is passed by reference
// and moves on, which makes each noise body different.
TapacketBytes RandomBody(std::mt19937& rng, size_t n, bool compressible) {
    TapacketBytes body(n);
    for (size_t i = 0; i < n; ++i) {
        body[i] =
            compressible ? static_cast<BYTE>("quote data "[i % 11]) : static_cast<BYTE>(rng());
    }
    return body;
}

TEST(TAPacketRoundTrip, EveryFamilyCompressionAndCipherBothWays) {
    std::mt19937 rng(1234);
    // Besides the empty body, the sizes cover the edge of an 8-byte block (7 and 8) and the
    // compression minimum (199 and 200). 65000 comes close to the 65535 of family 14 but leaves
    // room for padding: a multiple of 48 is reached at 65040.
    const size_t sizes[] = {0, 1, 7, 8, 100, 199, 200, 4097, 65000};
    for (int family : {TA_FAMILY_11, TA_FAMILY_14, TA_FAMILY_HTTP}) {
        for (int compress : {TA_COMPRESS_NEVER, TA_COMPRESS_FROM_SIZE, TA_COMPRESS_ALWAYS}) {
            for (int cipher = 0; cipher <= 3; ++cipher) {
                const RoundTripCase c{family, compress, cipher};
                SCOPED_TRACE(Describe(c));
                CTAPacketCodec client(family, TA_ROLE_CLIENT);
                CTAPacketCodec server(family, TA_ROLE_SERVER);
                Configure(client, c);
                Configure(server, c);
                CTAPacketReader toServer(&server);
                CTAPacketReader toClient(&client);
                // Encode appends, so each of these ends up holding 18 packets in a row, one for
                // every size and kind of body.
                TapacketBytes upstream;
                TapacketBytes downstream;
                std::vector<CTAFrame> sentUp;
                std::vector<CTAFrame> sentDown;
                DWORD id = 1;
                for (size_t n : sizes) {
                    for (bool compressible : {true, false}) {
                        CTAFrame up = MakeFrame(TA_FRAME_REQUEST, id, WORD(id * 3),
                                                RandomBody(rng, n, compressible));
                        // Family 11 has no option area. For the others its length runs from 0 to 4
                        // bytes, so the empty one is included.
                        if (family != TA_FAMILY_11) up.m_option = RandomBody(rng, id % 5, false);
                        ASSERT_TRUE(client.Encode(up, upstream, nullptr));
                        sentUp.push_back(up);
                        // Every fourth frame from the server is a push, and it carries transaction
                        // number 0 because it answers no request.
                        const BYTE kind = (id % 4 == 0) ? TA_FRAME_PUSH : TA_FRAME_ANSWER;
                        CTAFrame down = MakeFrame(kind, kind == TA_FRAME_PUSH ? 0 : id,
                                                  WORD(id * 5), RandomBody(rng, n, compressible));
                        ASSERT_TRUE(server.Encode(down, downstream, nullptr));
                        sentDown.push_back(down);
                        ++id;
                    }
                }
                // The whole stream goes in with one call. The readers must find the packet borders
                // themselves, and one wrong length would spoil all the frames that follow.
                toServer.Feed(upstream.data(), upstream.size());
                toClient.Feed(downstream.data(), downstream.size());
                for (size_t i = 0; i < sentUp.size(); ++i) {
                    SCOPED_TRACE("frame " + std::to_string(i));
                    CTAFrame got;
                    ASSERT_EQ(toServer.Next(got), TAPKT_FRAME) << toServer.GetError();
                    EXPECT_EQ(got.m_nKind, TA_FRAME_REQUEST);
                    EXPECT_EQ(got.m_dwTransId, sentUp[i].m_dwTransId);
                    EXPECT_EQ(got.m_wFuncNo, sentUp[i].m_wFuncNo);
                    EXPECT_EQ(got.m_option, sentUp[i].m_option);
                    EXPECT_EQ(got.m_body, sentUp[i].m_body);
                    EXPECT_EQ(got.m_nCipher, cipher);
                    ASSERT_EQ(toClient.Next(got), TAPKT_FRAME) << toClient.GetError();
                    EXPECT_EQ(got.m_nKind, sentDown[i].m_nKind);
                    EXPECT_EQ(got.m_dwTransId, sentDown[i].m_dwTransId);
                    EXPECT_EQ(got.m_wFuncNo, sentDown[i].m_wFuncNo);
                    EXPECT_EQ(got.m_body, sentDown[i].m_body);
                }
                CTAFrame none;
                // After the last frame a reader must ask for more data; a frame or an error here
                // would mean bytes were left over.
                EXPECT_EQ(toServer.Next(none), TAPKT_NEED_MORE);
                EXPECT_EQ(toClient.Next(none), TAPKT_NEED_MORE);
            }
        }
    }
}

// ---- Streams in pieces, cut short and broken ----------------------------------

TapacketBytes SamplePackets(int family, int cipher, int role, std::vector<CTAFrame>* frames) {
    // role is the side that writes, so the reader in the test takes the opposite one. The frames
    // are handed back through frames as the expected result.
    CTAPacketCodec codec(family, role);
    codec.SetCompression(TA_COMPRESS_FROM_SIZE, 64);
    const TapacketBytes key = Key24();
    codec.SetCipher(cipher, key.data(), 24, 10);
    TapacketBytes stream;
    for (DWORD id = 1; id <= 3; ++id) {
        // The bodies have 40, 160 and 360 bytes. With a minimum of 64 the first stays uncompressed
        // and the other two are compressed, so one stream holds both forms.
        CTAFrame frame = MakeFrame(role == TA_ROLE_CLIENT ? TA_FRAME_REQUEST : TA_FRAME_ANSWER, id,
                                   WORD(100 + id), TapacketBytes(40 * id * id, BYTE('a' + id)));
        codec.Encode(frame, stream, nullptr);
        frames->push_back(frame);
    }
    return stream;
}

TEST(TAPacketStream, OneByteAtATimeGivesTheSameFrames) {
    for (int family : {TA_FAMILY_11, TA_FAMILY_14, TA_FAMILY_HTTP}) {
        for (int cipher = 0; cipher <= 3; ++cipher) {
            SCOPED_TRACE("family " + std::to_string(family) + " cipher " + std::to_string(cipher));
            std::vector<CTAFrame> frames;
            const TapacketBytes stream = SamplePackets(family, cipher, TA_ROLE_SERVER, &frames);
            CTAPacketCodec client(family, TA_ROLE_CLIENT);
            const TapacketBytes key = Key24();
            client.SetCipher(cipher, key.data(), 24, 10);
            client.RequireCipher(cipher, FALSE);
            CTAPacketReader reader(&client);
            size_t taken = 0;
            for (BYTE b : stream) {
                // Next is called after each byte. One byte can complete at most one packet, so a
                // single call per byte is enough to take every frame out.
                reader.Feed(&b, 1);
                CTAFrame got;
                const int result = reader.Next(got);
                ASSERT_NE(result, TAPKT_ERROR) << reader.GetError();
                if (result == TAPKT_FRAME) {
                    // Stops the test before frames is read past its end, should the reader deliver
                    // a frame too many.
                    ASSERT_LT(taken, frames.size());
                    EXPECT_EQ(got.m_dwTransId, frames[taken].m_dwTransId);
                    EXPECT_EQ(got.m_body, frames[taken].m_body);
                    ++taken;
                }
            }
            EXPECT_EQ(taken, frames.size());
            EXPECT_EQ(reader.GetPending(), 0u);
        }
    }
}

TEST(TAPacketStream, EveryTruncationWaitsForMore) {
    for (int family : {TA_FAMILY_11, TA_FAMILY_14, TA_FAMILY_HTTP}) {
        SCOPED_TRACE("family " + std::to_string(family));
        std::vector<CTAFrame> frames;
        const TapacketBytes stream =
            SamplePackets(family, TA_CIPHER_BLOWFISH, TA_ROLE_CLIENT, &frames);
        CTAPacketCodec server(family, TA_ROLE_SERVER);
        const TapacketBytes key = Key24();
        server.SetCipher(TA_CIPHER_BLOWFISH, key.data(), 24, 10);
        server.RequireCipher(TA_CIPHER_BLOWFISH, FALSE);
        // The first packet alone: every proper prefix is incomplete.
        CTAPacketReader whole(&server);
        // Reading one frame from the full stream gives the length of the first packet without any
        // knowledge of the headers: it is what GetPending no longer counts.
        whole.Feed(stream.data(), stream.size());
        CTAFrame first;
        ASSERT_EQ(whole.Next(first), TAPKT_FRAME);
        const size_t firstLength = stream.size() - whole.GetPending();
        // Each cut gets a new reader, so no bytes of the last try are left in it. Cut 0 feeds
        // nothing at all, and the last one leaves out just the final byte.
        for (size_t cut = 0; cut < firstLength; ++cut) {
            CTAPacketReader reader(&server);
            reader.Feed(stream.data(), cut);
            CTAFrame got;
            ASSERT_EQ(reader.Next(got), TAPKT_NEED_MORE) << "cut at " << cut;
        }
    }
}

struct CorruptCase {
    const char* note;
    int family;
    int role;  // of the reader
    // Where in the finished packet one byte is overwritten with value. The offset counts from the
    // first byte on the wire, so in the HTTP family it points into the text head.
    size_t offset;
    BYTE value;
};

TEST(TAPacketStream, BrokenPacketsAreErrorsAndStayErrors) {
    // Offsets into a packet written by the other side with Blowfish (family
    // 11 and 14) and a 100-byte body compressed.
    const CorruptCase cases[] = {
        {"family nibble", TA_FAMILY_11, TA_ROLE_SERVER, 0, 0x5C},
        {"reserved flag bit", TA_FAMILY_11, TA_ROLE_SERVER, 0, 0xDB},
        {"frame kind 0", TA_FAMILY_11, TA_ROLE_SERVER, 1, 0x00},
        {"answer sent to the server", TA_FAMILY_11, TA_ROLE_SERVER, 1, TA_FRAME_ANSWER},
        {"unpacked length over the limit", TA_FAMILY_11, TA_ROLE_SERVER, 13, 0xFF},
        {"packed length not a whole block", TA_FAMILY_11, TA_ROLE_SERVER, 8, 0x05},
        {"cipher mode changed", TA_FAMILY_11, TA_ROLE_SERVER, 0, 0x3B},
        {"ciphertext changed", TA_FAMILY_11, TA_ROLE_SERVER, 20, 0x00},
        {"request header nibble", TA_FAMILY_14, TA_ROLE_SERVER, 0, 0x5D},
        {"request reserved bit", TA_FAMILY_14, TA_ROLE_SERVER, 0, 0xDE},
        {"answer reserved bit", TA_FAMILY_14, TA_ROLE_CLIENT, 4, 0xCE},
        {"answer unpacked length", TA_FAMILY_14, TA_ROLE_CLIENT, 14, 0x65},
        {"answer ciphertext", TA_FAMILY_14, TA_ROLE_CLIENT, 17, 0x00},
        {"http request line", TA_FAMILY_HTTP, TA_ROLE_SERVER, 0, 'G'},
        {"http status", TA_FAMILY_HTTP, TA_ROLE_CLIENT, 9, '5'},
        {"http content length", TA_FAMILY_HTTP, TA_ROLE_CLIENT, 73, 'x'},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.note);
        const int writer = c.role == TA_ROLE_CLIENT ? TA_ROLE_SERVER : TA_ROLE_CLIENT;
        CTAPacketCodec out(c.family, writer);
        CTAPacketCodec in(c.family, c.role);
        const TapacketBytes key = Key24();
        out.SetCipher(TA_CIPHER_BLOWFISH, key.data(), 24, 10);
        in.SetCipher(TA_CIPHER_BLOWFISH, key.data(), 24, 10);
        out.SetCompression(TA_COMPRESS_ALWAYS, 0);
        in.RequireCipher(TA_CIPHER_BLOWFISH, FALSE);
        // Far below what three length bytes can express. Setting the top byte at offset 13 to 0xFF
        // announces more than 16 million bytes, which must be refused from the header alone.
        in.SetMaxBody(60000);
        TapacketBytes packet;
        CTAFrame frame = MakeFrame(writer == TA_ROLE_CLIENT ? TA_FRAME_REQUEST : TA_FRAME_ANSWER, 9,
                                   9, TapacketBytes(100, 'z'));
        ASSERT_TRUE(out.Encode(frame, packet, nullptr));
        ASSERT_LT(c.offset, packet.size());
        // A sound family 11 packet starts with 0x5B here. 0x5C changes the family, 0xDB sets the
        // unused bit 0x80, and 0x3B names another cipher, which RequireCipher forbids. An unpacked
        // length of 0x65 claims 101 bytes where 100 come out. In the HTTP answer, offset 9 is the
        // first digit of the status and offset 73 the first digit of the length: 17 + 40 + 16
        // characters stand before it.
        packet[c.offset] = c.value;
        packet.insert(packet.end(), packet.begin(), packet.end());  // a sound copy would follow
        CTAPacketReader reader(&in);
        CTAFrame got;
        int result = TAPKT_NEED_MORE;
        for (BYTE b : packet) {
            // Fed byte by byte, the reader may report the error as soon as it can see it. The loop
            // ends at the first result that is not a wait, so a broken packet accepted as a frame
            // fails the check below.
            reader.Feed(&b, 1);
            result = reader.Next(got);
            if (result != TAPKT_NEED_MORE) break;
        }
        EXPECT_EQ(result, TAPKT_ERROR);
        EXPECT_FALSE(reader.GetError().empty());
        // After an error the packet borders are lost, so the reader must not try to go on: more
        // data leaves it in the error state.
        reader.Feed(packet.data(), packet.size());
        EXPECT_EQ(reader.Next(got), TAPKT_ERROR);
    }
}

TEST(TAPacketStream, PlainFramesRefusedOnceACipherIsRequired) {
    CTAPacketCodec client(TA_FAMILY_11, TA_ROLE_CLIENT);
    CTAPacketCodec server(TA_FAMILY_11, TA_ROLE_SERVER);
    const TapacketBytes key = Key24();
    ASSERT_TRUE(server.SetCipher(TA_CIPHER_SESSION, key.data(), 24, 10));
    // TRUE still lets plain frames through although a cipher is set; FALSE ends that. The same
    // packet is read under both rules, so only the rule can make the difference.
    server.RequireCipher(TA_CIPHER_SESSION, TRUE);
    TapacketBytes packet = Encode(client, MakeFrame(TA_FRAME_REQUEST, 1, 1, TapacketText("hello")));
    CTAPacketReader open(&server);
    open.Feed(packet.data(), packet.size());
    CTAFrame got;
    EXPECT_EQ(open.Next(got), TAPKT_FRAME);
    server.RequireCipher(TA_CIPHER_SESSION, FALSE);
    // The reader works through a pointer to the codec, which must outlive it. A second reader
    // starts with an empty buffer.
    CTAPacketReader strict(&server);
    strict.Feed(packet.data(), packet.size());
    EXPECT_EQ(strict.Next(got), TAPKT_ERROR);
}

TEST(TAPacketStream, HttpHeadsOfOtherShapes) {
    const TapacketBytes key = Key24();
    CTAPacketCodec client(TA_FAMILY_HTTP, TA_ROLE_CLIENT);
    // A family 14 answer of 18 bytes, 16 of header and the body "ok". The lengths in the heads
    // below are chosen around this 18.
    const TapacketBytes inner = B({0, 0, 0, 0, 0x0E, 1, 0, 0, 0, 0, 9, 0, 2, 0, 2, 0, 'o', 'k'});
    // Makes a new reader for each head, since a reader that has met an error stays in it.
    auto readOne = [&](const std::string& head, const TapacketBytes& body) {
        CTAPacketReader reader(&client);
        TapacketBytes all = TapacketText(head);
        all.insert(all.end(), body.begin(), body.end());
        reader.Feed(all.data(), all.size());
        CTAFrame got;
        const int result = reader.Next(got);
        return std::make_pair(result, got.m_body);
    };
    // Header names are matched without regard to case, extra spaces before the value are skipped
    // and unknown headers are passed over.
    auto r = readOne("HTTP/1.1 200 OK\r\ncontent-length:  18\r\nX-Other: 1\r\n\r\n", inner);
    EXPECT_EQ(r.first, TAPKT_FRAME);
    EXPECT_EQ(r.second, TapacketText("ok"));
    // One byte more is announced than has arrived, so the reader waits.
    EXPECT_EQ(readOne("HTTP/1.1 200 OK\r\nContent-Length: 19\r\n\r\n", inner).first,
              TAPKT_NEED_MORE);
    TapacketBytes longer = inner;
    longer.push_back(0);
    // Now all 19 bytes are there, but the inner packet accounts for only 18. The content must be
    // exactly one packet, so the extra byte is an error.
    EXPECT_EQ(readOne("HTTP/1.1 200 OK\r\nContent-Length: 19\r\n\r\n", longer).first, TAPKT_ERROR);
    // Without a Content-Length the reader cannot tell where the packet ends. Chunked transfer is
    // not supported, and a head that gives no length at all is refused too.
    EXPECT_EQ(readOne("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", inner).first,
              TAPKT_ERROR);
    EXPECT_EQ(readOne("HTTP/1.1 200 OK\r\nX: y\r\n\r\n", inner).first, TAPKT_ERROR);
    EXPECT_EQ(readOne("HTTP/1.1 404 Not Found\r\nContent-Length: 18\r\n\r\n", inner).first,
              TAPKT_ERROR);
    CTAPacketReader endless(&client);
    // A head that reaches the limit without its closing empty line is an error, not a reason to
    // wait. Otherwise a peer could make the reader's buffer grow without end.
    const TapacketBytes junk(TA_HTTP_HEAD_LIMIT, 'h');
    endless.Feed(junk.data(), junk.size());
    CTAFrame got;
    EXPECT_EQ(endless.Next(got), TAPKT_ERROR);
}

}  // namespace
