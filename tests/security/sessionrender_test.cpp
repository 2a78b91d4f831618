/*
 * Drives TSessionRender through its cipher types 0 to 10 and compares its buffers with those of
 * the cipher classes called directly. The order of calls matters: SetCipherType picks the type,
 * SetKey then makes the cipher usable, and picking a type again calls for a new SetKey. A null
 * output pointer means the buffer is worked on in place, so it needs spare room for the growth.
 * The tests keep two failures apart: -1 when no key was set or the output is too small, and 0 when
 * the type is unknown.
 */
#include "security/sessionrender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "security/t3des.h"
#include "security/tblowfis.h"
#include "security/tidea.h"
#include "security/trc2.h"
#include "security/trc5.h"
#include "security/trc6.h"
#include "security/tsm4.h"
#include "testutil.h"

namespace {

using sectest::Bytes;
using sectest::ToHex;

// 24 characters, so the key is longer than the 16 bytes TSM4 keeps, and types with different key
// lengths can share it.
const std::string kSessionrenderKey = "0123456789abcdef-session";

// Builds a new object for each call, so no state of an earlier encryption can affect the result.
// Failures are reported with EXPECT because the function returns a value.
Bytes EncryptWith(int type, const std::string& key, const Bytes& plain) {
    TSessionRender r;
    r.SetCipherType(type);
    EXPECT_TRUE(r.SetKey(key.data(), static_cast<int>(key.size())));
    Bytes buf = plain;
    // Encryption in place makes the data longer, so the buffer grows first, and its full size is
    // passed as the capacity.
    buf.resize(plain.size() + 40);
    const int n = r.EncryptBuffer(buf.data(), static_cast<std::uint32_t>(plain.size()), nullptr,
                                  static_cast<std::uint32_t>(buf.size()));
    EXPECT_GT(n, 0) << type;
    // A failed call returns 0 or -1; turning -1 into a size would ask for an enormous buffer, so
    // both become an empty result.
    buf.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return buf;
}

// What the class of each type writes for the same key and text.
Bytes EncryptDirect(int type, const std::string& key, const Bytes& plain) {
    const int len = static_cast<int>(key.size());
    Bytes out(plain.size() + 40);
    const auto n = static_cast<std::uint32_t>(plain.size());
    const auto cap = static_cast<std::uint32_t>(out.size());
    // Stays -1 for a type without a case, which ends as an empty result below.
    int written = -1;
    switch (type) {
        case 0:
        case 1:
            written = TRC2(key.data(), len, 1024).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        case 2:
            written = TRC5(key.data(), len, 12).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        case 3:
            written = TRC6(key.data(), len, 20).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        case 4:
            written = TIDEA(key.data(), len).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        // For types 5 to 8 the first argument of T3DES runs backwards, from 3 down to 0, so it
        // equals 8 minus the type.
        case 5:
            written = T3DES(3, key.data(), len).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        case 6:
            written = T3DES(2, key.data(), len).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        case 7:
            written = T3DES(1, key.data(), len).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        case 8:
            written = T3DES(0, key.data(), len).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        case 9:
            written = TBLOWFIS(key.data(), len).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
        case 10:
            written = TSM4(key.data(), len).EncryptBuffer(plain.data(), n, out.data(), cap);
            break;
    }
    out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return out;
}

TEST(TSessionRender, EachTypeUsesItsCipherAndRoundTripsInPlace) {
    // Indexed by cipher type. Types 5 to 8 share one class, yet their units are 24, 16, 8 and 8
    // bytes.
    const std::uint32_t blocks[11] = {8, 8, 8, 16, 8, 24, 16, 8, 8, 8, 16};
    // 41 bytes are no multiple of 8, 16 or 24, so every type has to deal with an incomplete last
    // block.
    const Bytes plain = sectest::Text("a message body of forty-one bytes or so..");
    for (int type = 0; type <= 10; ++type) {
        SCOPED_TRACE(type);
        const Bytes c = EncryptWith(type, kSessionrenderKey, plain);
        EXPECT_EQ(ToHex(c), ToHex(EncryptDirect(type, kSessionrenderKey, plain)));
        // A second object decrypts, so the round trip cannot lean on state left over from
        // encrypting.
        TSessionRender r;
        r.SetCipherType(type);
        ASSERT_TRUE(r.SetKey(kSessionrenderKey.data(), static_cast<int>(kSessionrenderKey.size())));
        EXPECT_EQ(r.BlockSize(), blocks[type]);
        Bytes buf = c;
        ASSERT_EQ(r.DecryptBuffer(buf.data(), static_cast<std::uint32_t>(buf.size()), nullptr,
                                  static_cast<std::uint32_t>(buf.size())),
                  static_cast<int>(plain.size()));
        // The vector keeps its encrypted size, so only the first 41 bytes are the text.
        EXPECT_EQ(Bytes(buf.begin(), buf.begin() + static_cast<long>(plain.size())), plain);
    }
}

TEST(TSessionRender, DistinctTypesGiveDistinctBuffers) {
    const Bytes plain = sectest::Text("the same text for every type");
    for (int a = 0; a <= 10; ++a) {
        // Starting at a + 1 visits each of the 55 pairs once and never compares a type with
        // itself.
        for (int b = a + 1; b <= 10; ++b) {
            const bool same = EncryptWith(a, kSessionrenderKey, plain) ==
                              EncryptWith(b, kSessionrenderKey, plain);
            // Types 0 and 1 are one cipher; DES and DDES agree on a fresh key.
            EXPECT_EQ(same, (a == 0 && b == 1) || (a == 7 && b == 8)) << a << " " << b;
        }
    }
}

TEST(TSessionRender, LongKeyTextKeeps128Characters) {
    std::string key(200, 'k');
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<char>('a' + i % 26);
    TSessionRender r;
    r.SetCipherType(0);
    ASSERT_TRUE(r.SetKey(key.data(), 200));
    EXPECT_EQ(std::string(r.GetKey()), key.substr(0, 128));
    std::string other = key;
    // '#' is not among the letters of the key, so the change is certain to alter it. Index 150
    // lies past the 128 kept characters and must have no effect, while index 100 further down lies
    // within them.
    other[150] = '#';
    const Bytes plain = sectest::Text("sixteen bytes!!!");
    EXPECT_EQ(EncryptWith(0, key, plain), EncryptWith(0, other, plain));
    EXPECT_EQ(EncryptWith(1, key, plain), EncryptWith(1, other, plain));
    other[100] = '#';
    EXPECT_NE(EncryptWith(0, key, plain), EncryptWith(0, other, plain));
}

TEST(TSessionRender, KeyTextStopsAtTheKeyLength) {
    // Sixteen nonzero bytes without a terminator: a length of 16 from strlen shows that the stored
    // text ends where the given length does.
    const unsigned char binary[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TSessionRender r;
    r.SetCipherType(10);
    ASSERT_TRUE(r.SetKey(binary, 16));
    EXPECT_EQ(std::strlen(r.GetKey()), 16u);
    // A null key is accepted whatever length comes with it and replaces the earlier key text with
    // an empty one.
    ASSERT_TRUE(r.SetKey(nullptr, 16));
    EXPECT_STREQ(r.GetKey(), "");
    // The literal is a zero byte followed by abc, 4 bytes in all. SetKey accepts it, but the text
    // read back ends at the zero.
    ASSERT_TRUE(r.SetKey("\0abc", 4));
    EXPECT_STREQ(r.GetKey(), "");
}

TEST(TSessionRender, IdeaWorksOnlyOnBuffers) {
    TSessionRender r;
    r.SetCipherType(4);
    const Bytes key = sectest::FromHex("00010002000300040005000600070008");
    ASSERT_TRUE(r.SetKey(key.data(), 16));
    const Bytes plain = sectest::FromHex("0000000100020003");
    Bytes out(8, 0xEE);
    // TIDEA's own block calls do nothing and report nothing; here the caller is told by a false
    // result, and the output stays as it was.
    EXPECT_FALSE(r.EncryptBlock(plain.data(), out.data()));
    EXPECT_FALSE(r.DecryptBlock(plain.data(), out.data()));
    EXPECT_EQ(out, Bytes(8, 0xEE));
    Bytes buf = plain;
    buf.resize(12);
    ASSERT_EQ(r.EncryptBuffer(buf.data(), 8, nullptr, 12), 12);
    EXPECT_EQ(ToHex(buf.data(), 8), "11FBED2B01986DE5");
}

TEST(TSessionRender, BlockOperationsOfOtherTypes) {
    // Type 4 is left out, as it has no block operations.
    for (int type : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}) {
        SCOPED_TRACE(type);
        TSessionRender r;
        r.SetCipherType(type);
        ASSERT_TRUE(r.SetKey(kSessionrenderKey.data(), static_cast<int>(kSessionrenderKey.size())));
        // 24 bytes fill one unit of the widest type, number 5. Narrower types are compared only
        // over their own BlockSize.
        const Bytes plain = sectest::Text("twenty-four byte unit!!!");
        Bytes c(24), p(24);
        ASSERT_TRUE(r.EncryptBlock(plain.data(), c.data()));
        ASSERT_TRUE(r.DecryptBlock(c.data(), p.data()));
        const std::size_t b = r.BlockSize();
        EXPECT_NE(Bytes(c.begin(), c.begin() + static_cast<long>(b)),
                  Bytes(plain.begin(), plain.begin() + static_cast<long>(b)));
        EXPECT_EQ(Bytes(p.begin(), p.begin() + static_cast<long>(b)),
                  Bytes(plain.begin(), plain.begin() + static_cast<long>(b)));
    }
}

// Choosing an unknown type succeeds and the number is stored; the refusal comes from SetKey, which
// still keeps the key text. A true result from SetCipherType therefore does not mean that the type
// can be used.
TEST(TSessionRender, UnknownType) {
    TSessionRender r;
    EXPECT_TRUE(r.SetCipherType(11));
    EXPECT_EQ(r.GetCipherType(), 11);
    EXPECT_FALSE(r.SetKey("key", 3));
    EXPECT_STREQ(r.GetKey(), "key");
    EXPECT_STREQ(r.GetCipherName(), "\xC6\xE4\xCB\xFC\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8");
    unsigned char buf[32] = "body";
    // The result is 0 here, not the -1 of an object without a key, and the buffer keeps its
    // content.
    EXPECT_EQ(r.EncryptBuffer(buf, 4, nullptr, 32), 0);
    EXPECT_EQ(r.DecryptBuffer(buf, 4, nullptr, 32), 0);
    EXPECT_FALSE(r.EncryptBlock(buf, buf));
    // Without a cipher the block size is 0, so callers must check it before dividing by it.
    EXPECT_EQ(r.BlockSize(), 0u);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "body");
    r.SetCipherType(-1);
    EXPECT_FALSE(r.SetKey("key", 3));
}

TEST(TSessionRender, NoCipherBeforeTheKey) {
    TSessionRender r;
    EXPECT_EQ(r.GetCipherType(), 0);
    EXPECT_STREQ(r.GetKey(), "");
    unsigned char buf[32] = "body";
    EXPECT_EQ(r.EncryptBuffer(buf, 4, nullptr, 32), -1);
    EXPECT_EQ(r.DecryptBuffer(buf, 4, nullptr, 32), -1);
    EXPECT_FALSE(r.EncryptBlock(buf, buf));
    EXPECT_EQ(r.BlockSize(), 0u);
    ASSERT_TRUE(r.SetKey("key", 3));
    // Changing the type drops the cipher made by the SetKey above; the key is not applied again by
    // itself, so the next encryption fails with -1.
    EXPECT_TRUE(r.SetCipherType(9));
    EXPECT_EQ(r.EncryptBuffer(buf, 4, nullptr, 32), -1);
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "body");
}

// Type 8 encrypts and type 7 decrypts the same buffer. This works because the two give the same
// output right after a key is set, so each side uses a new object.
TEST(TSessionRender, DesBufferDecryptsAsDoubleDes) {
    const Bytes plain = sectest::Text("session body");
    Bytes c = EncryptWith(8, kSessionrenderKey, plain);
    TSessionRender r;
    r.SetCipherType(7);
    ASSERT_TRUE(r.SetKey(kSessionrenderKey.data(), static_cast<int>(kSessionrenderKey.size())));
    ASSERT_EQ(r.DecryptBuffer(c.data(), static_cast<std::uint32_t>(c.size()), nullptr,
                              static_cast<std::uint32_t>(c.size())),
              12);
    EXPECT_EQ(Bytes(c.begin(), c.begin() + 12), plain);
}

TEST(TSessionRender, SeparateOutputBuffer) {
    TSessionRender r;
    r.SetCipherType(10);
    ASSERT_TRUE(r.SetKey(kSessionrenderKey.data(), 16));
    Bytes in = sectest::Text("plain text");
    const Bytes before = in;
    Bytes out(20, 0xEE);
    // 10 bytes become 20 with SM4: 16 for the filled block and 4 more. With a separate output the
    // input must stay unchanged, and a capacity of 19, one byte short, gives -1.
    ASSERT_EQ(r.EncryptBuffer(in.data(), 10, out.data(), 20), 20);
    EXPECT_EQ(in, before);
    EXPECT_EQ(r.EncryptBuffer(in.data(), 10, out.data(), 19), -1);
}

TEST(TSessionRender, DisplayNames) {
    // Only ten names are listed, so the eleventh pointer is null. The loop has to stop before 10,
    // since a std::string must not be built from a null pointer.
    const char* const names[11] = {"RC2",   "RC4",   "RC5",  "RC6", "IDEA",
                                   "D3DES", "D2DES", "DDES", "DES", "BLOWFIS"};
    TSessionRender r;
    for (int type = 0; type < 10; ++type) {
        // No key is set here, so the name depends on the type alone. Type 1 is shown as RC4,
        // although its buffers are those of TRC2.
        r.SetCipherType(type);
        EXPECT_EQ(std::string(r.GetCipherName()),
                  std::string(names[type]) + "\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8");
    }
    r.SetCipherType(10);
    // SM4 is checked apart because its name ends in only the last four of the eight bytes that
    // follow the others.
    EXPECT_STREQ(r.GetCipherName(), "SM4\xCB\xE3\xB7\xA8");
}

}  // namespace
