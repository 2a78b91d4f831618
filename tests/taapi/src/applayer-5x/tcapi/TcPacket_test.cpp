#include "taapi/src/applayer-5x/tcapi/TcPacket.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "tc_cipher_support.h"

namespace {

constexpr DWORD kTransId = 0x04030201;
constexpr WORD kFunc = 3001;  // 0x0BB9

std::vector<BYTE> MakeBody(DWORD n) {
    std::vector<BYTE> body(n);
    for (DWORD i = 0; i < n; ++i) body[i] = static_cast<BYTE>((i * 7 + i / 13) & 0xFF);
    return body;
}

DWORD ZlibSize(const std::vector<BYTE>& body) {
    uLongf n = compressBound(static_cast<uLong>(body.size()));
    std::vector<BYTE> out(n);
    EXPECT_EQ(compress(out.data(), &n, body.data(), static_cast<uLong>(body.size())), Z_OK);
    return static_cast<DWORD>(n);
}

DWORD RoundUp(DWORD v, DWORD unit) { return (v + unit - 1) / unit * unit; }

// A request buffer with header, options (0xA0 + i) and body written.
std::vector<BYTE> MakeRequest(BYTE mode, BOOL priv, BYTE options, const std::vector<BYTE>& body,
                              DWORD capacity) {
    std::vector<BYTE> buffer(capacity, 0);
    TcWriteRequestHeader(buffer.data(), mode, priv, kTransId, options, kFunc);
    for (BYTE i = 0; i < options; ++i) buffer[TC_REQ_HEADER_SIZE + i] = static_cast<BYTE>(0xA0 + i);
    if (!body.empty()) {
        std::memcpy(buffer.data() + TC_REQ_HEADER_SIZE + options, body.data(), body.size());
    }
    return buffer;
}

enum PackedRule { kExact, kZlib, kZlibRound8 };

struct EncodeRow {
    const char* name;
    BYTE mode;
    BOOL priv;
    BYTE options;
    DWORD bodyLength;
    DWORD transFlags;
    int compressMode;
    DWORD compressMin;
    BYTE byte0;
    PackedRule rule;
    DWORD packed;  // for kExact
    bool enciphered;
};

const EncodeRow kEncodeRows[] = {
    {"plain", 0, FALSE, 0, 100, 0, TC_COMPRESS_NEVER, 0, 0x0E, kExact, 100, false},
    {"blowfish pads to 8", 2, FALSE, 0, 100, 0, TC_COMPRESS_NEVER, 0, 0x4E, kExact, 104, true},
    {"triple DES pads to 48", 3, FALSE, 0, 100, 0, TC_COMPRESS_NEVER, 0, 0x6E, kExact, 144, true},
    {"blowfish whole blocks", 2, FALSE, 0, 96, 0, TC_COMPRESS_NEVER, 0, 0x4E, kExact, 96, true},
    {"triple DES one unit", 3, FALSE, 0, 48, 0, TC_COMPRESS_NEVER, 0, 0x6E, kExact, 48, true},
    {"session cipher off without private flag", 1, FALSE, 0, 100, 0, TC_COMPRESS_NEVER, 0, 0x0E,
     kExact, 100, false},
    {"session cipher with private flag", 1, TRUE, 0, 100, 0, TC_COMPRESS_NEVER, 0, 0x2E, kExact,
     104, true},
    {"no-cipher transaction flag", 2, FALSE, 0, 100, TCTF_NO_CIPHER, TC_COMPRESS_NEVER, 0, 0x0E,
     kExact, 100, false},
    {"below the compression minimum", 0, FALSE, 0, 1000, 0, TC_COMPRESS_FROM_SIZE, 1024, 0x0E,
     kExact, 1000, false},
    {"forced compression", 0, FALSE, 0, 1000, TCTF_FORCE_COMPRESS, TC_COMPRESS_FROM_SIZE, 1024,
     0x1E, kZlib, 0, false},
    {"at the compression minimum", 0, FALSE, 0, 1000, 0, TC_COMPRESS_FROM_SIZE, 1000, 0x1E, kZlib,
     0, false},
    {"forced compression with compression off", 0, FALSE, 0, 100, TCTF_FORCE_COMPRESS,
     TC_COMPRESS_NEVER, 0, 0x1E, kZlib, 0, false},
    {"always compress", 0, FALSE, 0, 100, 0, 2, 0, 0x1E, kZlib, 0, false},
    {"compressed then blowfish", 2, FALSE, 0, 1000, 0, 2, 0, 0x5E, kZlibRound8, 0, true},
    {"option area stays plain", 2, FALSE, 28, 100, 0, TC_COMPRESS_NEVER, 0, 0x4E, kExact, 104,
     true},
};

TEST(TcPacket, RequestHeadersAndPadding) {
    for (const EncodeRow& row : kEncodeRows) {
        SCOPED_TRACE(row.name);
        const std::vector<BYTE> body = MakeBody(row.bodyLength);
        std::vector<BYTE> buffer = MakeRequest(row.mode, row.priv, row.options, body, 4096);
        const std::vector<BYTE> before = buffer;
        tctest::XorCipher cipher;
        std::vector<BYTE> scratch;
        DWORD total = 0;
        ASSERT_TRUE(TcEncodeRequest(buffer.data(), 4096, row.bodyLength, row.transFlags,
                                    row.compressMode, row.compressMin, &cipher, scratch, 65536,
                                    &total));
        DWORD packed = row.packed;
        if (row.rule == kZlib) packed = ZlibSize(body);
        if (row.rule == kZlibRound8) packed = RoundUp(ZlibSize(body), 8);

        const std::vector<BYTE> expectedHead = {row.byte0,
                                                0x01,
                                                0x02,
                                                0x03,
                                                0x04,
                                                row.options,
                                                static_cast<BYTE>(packed),
                                                static_cast<BYTE>(packed >> 8),
                                                static_cast<BYTE>(row.bodyLength),
                                                static_cast<BYTE>(row.bodyLength >> 8),
                                                0xB9,
                                                0x0B};
        EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 12), expectedHead);
        EXPECT_EQ(total, TC_REQ_HEADER_SIZE + row.options + packed);
        // The option area never reaches the cipher.
        EXPECT_TRUE(std::equal(buffer.begin() + 12, buffer.begin() + 12 + row.options,
                               before.begin() + 12));
        if (row.rule == kExact) {
            const DWORD head = TC_REQ_HEADER_SIZE + row.options;
            for (DWORD i = 0; i < packed; ++i) {
                // Body and padding (zeros after the body) are enciphered together.
                const BYTE plain = i < row.bodyLength ? body[i] : (row.mode == 1 ? 0xEE ^ 0x5A : 0);
                const BYTE expected = row.enciphered ? static_cast<BYTE>(plain ^ 0x5A) : plain;
                ASSERT_EQ(buffer[head + i], expected) << "byte " << i;
            }
        }
    }
}

struct FailRow {
    const char* name;
    BYTE mode;
    BOOL priv;
    DWORD bodyLength;
    DWORD capacity;
    bool sessionReady;
};

TEST(TcPacket, RequestsThatCannotBePacked) {
    const FailRow rows[] = {
        {"empty body", 0, FALSE, 0, 4096, true},
        {"body beyond the capacity", 0, FALSE, 100, 12 + 99, true},
        {"padding beyond the capacity", 2, FALSE, 100, 12 + 100, true},
        {"triple DES unit beyond the capacity", 3, FALSE, 100, 12 + 143, true},
        {"session cipher without key", 1, TRUE, 100, 4096, false},
        {"cipher mode 4", 4, FALSE, 100, 4096, true},
        {"body beyond 16 bits", 0, FALSE, 70000, 80000, true},
    };
    for (const FailRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<BYTE> body = MakeBody(row.bodyLength);
        std::vector<BYTE> buffer = MakeRequest(row.mode, row.priv, 0, body,
                                               std::max<DWORD>(row.capacity, 12 + row.bodyLength));
        tctest::XorCipher cipher;
        cipher.sessionReady = row.sessionReady;
        std::vector<BYTE> scratch;
        DWORD total = 0xDEAD;
        EXPECT_FALSE(TcEncodeRequest(buffer.data(), row.capacity, row.bodyLength, 0,
                                     TC_COMPRESS_NEVER, 0, &cipher, scratch, 65536, &total));
        EXPECT_EQ(total, 0xDEADu);
    }
}

// Turns a packed request into the answer a server would send with the same
// body, flags and ids.
std::vector<BYTE> RequestToAnswer(const std::vector<BYTE>& request, DWORD capacity) {
    const BYTE options = request[5];
    const WORD packed = TcGetWord(&request[6]);
    std::vector<BYTE> answer(capacity, 0);
    answer[4] = request[0] & 0xF0;
    std::memcpy(&answer[5], &request[1], 4);
    std::memcpy(&answer[10], &request[10], 2);
    std::memcpy(&answer[12], &request[6], 2);
    std::memcpy(&answer[14], &request[8], 2);
    std::memcpy(&answer[16], &request[12 + options], packed);
    return answer;
}

TEST(TcPacket, RoundTripsOverCipherModesAndCompression) {
    struct Mode {
        BYTE cipher;
        int compressMode;
        DWORD compressMin;
    };
    const Mode modes[] = {
        {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},   {0, 2, 0},
        {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {2, 1, 512}, {3, 1, 512},
    };
    const DWORD lengths[] = {1, 7, 8, 47, 48, 49, 511, 512, 3000};
    tctest::RealCipher cipher;
    std::vector<BYTE> scratch;
    for (const Mode& mode : modes) {
        for (DWORD length : lengths) {
            SCOPED_TRACE("cipher " + std::to_string(mode.cipher) + " compress " +
                         std::to_string(mode.compressMode) + " length " + std::to_string(length));
            const std::vector<BYTE> body = MakeBody(length);
            std::vector<BYTE> request = MakeRequest(mode.cipher, TRUE, 0, body, 4096);
            DWORD total = 0;
            ASSERT_TRUE(TcEncodeRequest(request.data(), 4096, length, 0, mode.compressMode,
                                        mode.compressMin, &cipher, scratch, 65536, &total));
            if (mode.cipher != 0) {
                EXPECT_NE(std::vector<BYTE>(request.begin() + 12, request.begin() + 12 + length),
                          body);
            }
            std::vector<BYTE> answer = RequestToAnswer(request, 4096);
            const DWORD received = TC_ANS_HEADER_SIZE + TcGetWord(&answer[12]);
            EXPECT_EQ(TcCheckPacket(answer.data(), received), received);
            DWORD dataLength = 0;
            ASSERT_TRUE(TcDecodeAnswer(answer.data(), 4096, received, &cipher, scratch, 65536,
                                       &dataLength));
            ASSERT_EQ(dataLength, length);
            EXPECT_EQ(std::vector<BYTE>(answer.begin() + 16, answer.begin() + 16 + length), body);
        }
    }
}

TEST(TcPacket, DecodesAnAnswerPackedByZlibAndBlowfishDirectly) {
    const std::vector<BYTE> body = MakeBody(2000);
    uLongf zlen = compressBound(2000);
    std::vector<BYTE> packed(zlen + 8, 0);
    ASSERT_EQ(compress(packed.data(), &zlen, body.data(), 2000), Z_OK);
    const DWORD padded = RoundUp(static_cast<DWORD>(zlen), 8);
    BlowfishContext ctx{};
    BlowfishInit(&ctx, "tc-test-blowfish", 16);
    ASSERT_TRUE(BlowfishEncryptBuffer(&ctx, packed.data(), padded));

    std::vector<BYTE> answer(4096, 0);
    answer[4] = 0x10 | (2 << 5);
    TcPutDword(&answer[5], 77);
    TcPutWord(&answer[10], 4000);
    TcPutWord(&answer[12], static_cast<WORD>(padded));
    TcPutWord(&answer[14], 2000);
    std::memcpy(&answer[16], packed.data(), padded);

    tctest::RealCipher cipher;
    std::vector<BYTE> scratch;
    DWORD dataLength = 0;
    ASSERT_TRUE(
        TcDecodeAnswer(answer.data(), 4096, 16 + padded, &cipher, scratch, 65536, &dataLength));
    EXPECT_EQ(dataLength, 2000u);
    EXPECT_EQ(std::vector<BYTE>(answer.begin() + 16, answer.begin() + 2016), body);
}

struct DecodeFailRow {
    const char* name;
    BYTE flags;
    WORD packed;
    WORD unpacked;
    DWORD received;
    DWORD capacity;
    bool sessionReady;
};

TEST(TcPacket, AnswersThatDoNotDecode) {
    const DecodeFailRow rows[] = {
        {"flag bit 7", 0x80, 8, 8, 24, 256, true},
        {"unpacked length beyond the capacity", 0x00, 8, 300, 24, 256, true},
        {"packed length beyond what arrived", 0x00, 64, 64, 40, 256, true},
        {"compressed body of length 0", 0x10, 0, 10, 16, 256, true},
        {"compressed body that is no zlib stream", 0x10, 8, 8, 24, 256, true},
        {"stated length beyond the plain body", 0x00, 10, 20, 26, 256, true},
        {"blowfish body of part of a block", 0x40, 12, 12, 28, 256, true},
        {"triple DES body of part of a unit", 0x60, 24, 24, 40, 256, true},
        {"session cipher without key", 0x20, 16, 12, 32, 256, false},
        {"shorter than a header", 0x00, 0, 0, 15, 256, true},
    };
    for (const DecodeFailRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<BYTE> answer(row.capacity, 0x33);
        std::memset(answer.data(), 0, 16);
        answer[4] = row.flags;
        TcPutWord(&answer[12], row.packed);
        TcPutWord(&answer[14], row.unpacked);
        tctest::XorCipher cipher;
        cipher.sessionReady = row.sessionReady;
        std::vector<BYTE> scratch;
        DWORD dataLength = 0xDEAD;
        EXPECT_FALSE(TcDecodeAnswer(answer.data(), row.capacity, row.received, &cipher, scratch,
                                    65536, &dataLength));
        EXPECT_EQ(dataLength, 0xDEADu);
    }
}

TEST(TcPacket, PlainAnswerKeepsItsBody) {
    std::vector<BYTE> answer(64, 0);
    TcPutWord(&answer[12], 5);
    TcPutWord(&answer[14], 5);
    std::memcpy(&answer[16], "hello", 5);
    std::vector<BYTE> scratch;
    DWORD dataLength = 0;
    ASSERT_TRUE(TcDecodeAnswer(answer.data(), 64, 21, nullptr, scratch, 65536, &dataLength));
    EXPECT_EQ(dataLength, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&answer[16]), 5), "hello");
}

TEST(TcPacket, CheckPacketAsksForTheHeaderFirst) {
    std::vector<BYTE> header(16, 0);
    TcPutWord(&header[12], 300);
    TcPutWord(&header[14], 900);
    for (DWORD received = 0; received < 16; ++received) {
        EXPECT_EQ(TcCheckPacket(header.data(), received), 16u) << received;
    }
    EXPECT_EQ(TcCheckPacket(header.data(), 16), 316u);
    EXPECT_EQ(TcCheckPacket(header.data(), 200), 316u);
    EXPECT_EQ(TcAnswerNeededSize(header.data()), 916u);
}

}  // namespace
