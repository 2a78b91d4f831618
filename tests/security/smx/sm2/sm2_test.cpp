// SM2 encryption, signatures and key exchange: the SM2 standard's example
// key pairs and points as known answers, and an independent computation
// with OpenSSL's curve arithmetic and the system's SM3 for everything
// that goes through a digest.
#include "security/smx/sm2/sm2.h"

#include "../../bignum_reference.h"
#include "../../ec_reference.h"
#include "../../testutil.h"
#include "security/bignum_arith.h"
#include "security/bignum_mod.h"
#include "security/smx/sm3.h"
#include "vezeveza/check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using bntest::Hex;
using sectest::Bytes;

// Deriving from TBigNum lets a number be passed by address to the BigNum functions, while the
// constructors make sure it is set before use.
struct Sm2Num : TBigNum {
    Sm2Num() { BigNumInit(this); }
    explicit Sm2Num(const char* hex) { BigNumFromHex(this, hex); }
};

struct Sm2Curve {
    EcGroup group;
    EcPoint generator;
    bool built = false;
};

// The curve lives on the heap, so the group keeps its address while ownership of it moves to the
// caller. built is true when the call returns the group it was given.
std::unique_ptr<Sm2Curve> Sm2Build(int id) {
    auto c = std::make_unique<Sm2Curve>();
    c->built = EcGroupFromCurveId(&c->group, id, &c->generator) == &c->group;
    return c;
}

struct Key {
    Sm2Num priv;
    Sm2KeyRecord record;
    Key() {
        BigNumInit(&record.x);
        BigNumInit(&record.y);
    }
};

// Returns null when the text is refused, so callers test the pointer before they use the key.
std::unique_ptr<Key> KeyFromHex(const EcGroup* g, const char* hex) {
    auto k = std::make_unique<Key>();
    if (!Sm2KeyFromHex(g, hex, &k->priv, &k->record)) return nullptr;
    return k;
}

// The order matters: tests that index this list pair it with overhead tables written in the same
// order. The coordinate widths are 24, 32, 32, 25 and 33 bytes.
constexpr int kCurves[] = {1044, 958, 10001, 10002, 10003};

// A random private key below the order.
std::unique_ptr<Key> RandomKey(const EcGroup* g, std::mt19937& rng) {
    Sm2Num d;
    // 40 bytes are 320 bits, more than the largest order here, so the reduction below can reach
    // the whole range and is only slightly uneven.
    unsigned char bytes[40];
    for (auto& b : bytes) b = static_cast<unsigned char>(rng());
    BigNumFromBin(bytes, sizeof(bytes), &d);
    BigNumNNMod(&d, &d, &g->order);
    char hex[200];
    BigNumToHex(&d, hex, sizeof(hex));
    // Going through hex lets the same call that the known-answer tests check derive the public
    // point.
    return KeyFromHex(g, hex);
}

Bytes Sm3(const Bytes& data) {
    SM3Context ctx;
    SM3Init(&ctx);
    SM3Update(&ctx, data.data(), static_cast<uint32_t>(data.size()));
    Bytes out(32);
    SM3FinalBytes(&ctx, out.data());
    return out;
}

// The key derivation written out independently.
Bytes Kdf(const Bytes& z, size_t bytes) {
    Bytes out;
    // The counter starts at 1 and is appended to z as four big-endian bytes, so the first block
    // hashes z followed by 00 00 00 01. For 45 bytes two blocks are made and the 64 bytes are cut
    // to 45.
    for (uint32_t counter = 1; out.size() < bytes; ++counter) {
        Bytes in = z;
        for (int i = 3; i >= 0; --i) in.push_back(static_cast<unsigned char>(counter >> (8 * i)));
        Bytes block = Sm3(in);
        out.insert(out.end(), block.begin(), block.end());
    }
    out.resize(bytes);
    return out;
}

// Pads on the left with zeros to exactly l bytes. Without this a coordinate with a leading zero
// byte would come out shorter and change each digest it enters.
Bytes Fixed(const BIGNUM* b, int l) {
    Bytes out(static_cast<size_t>(l));
    BN_bn2binpad(b, out.data(), l);
    return out;
}

Bytes Sm2Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Sm2Standard, ExampleKeyPairsOfThePrimeCurve) {
    auto c = Sm2Build(EC_CURVE_SM2P256V2);
    ASSERT_TRUE(c->built);
    const struct {
        const char *d, *x, *y;
    } rows[] = {
        {"128B2FA8BD433C6C068C8D803DFF79792A519A55171B1B650C23661D15897263",
         "0AE4C7798AA0F119471BEE11825BE46202BB79E2A5844495E97C04FF4DF2548A",
         "7C0240F88F1CD4E16352A73C17B7F16F07353E53A176D684A9FE0C6BB798E857"},
        {"1649AB77A00637BD5E2EFE283FBF353534AA7F7CB89463F208DDBC2920BB0DA0",
         "435B39CCA8F3B508C1488AFC67BE491A0F7BA07E581A0E4849A5CF70628A7E0A",
         "75DDBA78F15FEECB4C7895E2C1CDF5FE01DEBB2CDBADF45399CCF77BBA076A42"},
        {"6FCBA2EF9AE0AB902BC3BDE3FF915D44BA4CC78F88E2F8E7F8996D3B8CCEEDEE",
         "3099093BF3C137D8FCBBCDF4A2AE50F3B0F216C3122D79425FE03A45DBFE1655",
         "3DF79E8DAC1CF0ECBAA2F2B49D51A4B387F2EFAF482339086A27A8E05BAED98B"},
        {"5E35D7D3F3C54DBAC72E61819E730B019A84208CA3A35E4C2E353DFCCB2A3B53",
         "245493D446C38D8CC0F118374690E7DF633A8A4BFB3329B5ECE604B2B4F37F43",
         "53C0869F4B9E17773DE68FEC45E14904E0DEA45BF6CECF9918C85EA047C60A4C"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.d);
        auto k = KeyFromHex(&c->group, row.d);
        ASSERT_TRUE(k);
        EXPECT_EQ(Hex(k->record.x), row.x);
        EXPECT_EQ(Hex(k->record.y), row.y);
    }
    // A longer text is cut to 64 digits.
    auto k =
        KeyFromHex(&c->group, "128B2FA8BD433C6C068C8D803DFF79792A519A55171B1B650C23661D15897263FF");
    ASSERT_TRUE(k);
    // Had the extra FF been read, the key would be 256d + 255 with a different point. Matching the
    // first row shows that it was dropped.
    EXPECT_EQ(Hex(k->record.x), rows[0].x);
}

// The encryption example's C1 = kG and kP_B, and the exchange example's
// ephemeral points: points the standard lists before any digest enters.
TEST(Sm2Standard, ExamplePointsOfThePrimeCurve) {
    auto c = Sm2Build(EC_CURVE_SM2P256V2);
    const EcGroup* g = &c->group;
    auto b = KeyFromHex(g, "1649AB77A00637BD5E2EFE283FBF353534AA7F7CB89463F208DDBC2920BB0DA0");
    ASSERT_TRUE(b);
    Sm2Num k("4C62EEFD6ECFC2B95B92FD6C3D9575148AFA17425546D49018E5388D49DD7B4F");
    EcPoint p;
    EcPointInit(g, &p);
    Sm2Num x, y;
    // With just the third argument given, the call multiplies the generator and yields kG. The
    // later call passes a point and its scalar in the last two arguments instead.
    ASSERT_TRUE(EcPointMul(g, &p, &k, nullptr, nullptr));
    ASSERT_TRUE(EcPointGetAffine(g, &p, &x, &y));
    EXPECT_EQ(Hex(x), "245C26FB68B1DDDDB12C4B6BF9F2B6D5FE60A383B0D18D1C4144ABF17F6252E7");
    EXPECT_EQ(Hex(y), "76CB9264C2A7E88E52B19903FDC47378F605E36811F5C07423A24B84400F01B8");
    // kP_B is the point that sender and receiver share, since the receiver gets it as d times C1.
    ASSERT_TRUE(EcPointMul(g, &p, nullptr, &b->record.point, &k));
    ASSERT_TRUE(EcPointGetAffine(g, &p, &x, &y));
    EXPECT_EQ(Hex(x), "64D20D27D0632957F8028C1E024F6B02EDF23102A566C932AE8BD613A8E865FE");
    EXPECT_EQ(Hex(y), "58D225ECA784AE300A81A2D48281A828E1CEDF11C4219099840265375077BF78");

    // An ephemeral point is its scalar times the generator, the same computation as a public key,
    // so the key helper serves for both.
    auto ra = KeyFromHex(g, "83A2C9C8B96E5AF70BD480B472409A9A327257F1EBB73F5B073354B248668563");
    auto rb = KeyFromHex(g, "33FE21940342161C55619C4A0C060293D543C80AF19748CE176D83477DE71C80");
    EXPECT_EQ(Hex(ra->record.x),
              "6CB5633816F4DD560B1DEC458310CBCC6856C09505324A6D23150C408F162BF0");
    EXPECT_EQ(Hex(ra->record.y),
              "0D6FCF62F1036C0A1B6DACCF57399223A65F7D7BF2D9637E5BBBEB857961BF1A");
    EXPECT_EQ(Hex(rb->record.x),
              "1799B2A2C778295300D9A2325C686129B8F2B5337B3DCF4514E8BBC19D900EE5");
    EXPECT_EQ(Hex(rb->record.y),
              "54C9288C82733EFDF7808AE7F27D0E732F7C73A7D9AC98B7D8740A91D0DB3CF4");
}

// Our ciphertext opened with OpenSSL's arithmetic, and a ciphertext made
// with OpenSSL's arithmetic opened by ours, on every curve.
TEST(Sm2Encryption, AgreesWithAnIndependentComputation) {
    std::mt19937 rng(2);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int id : kCurves) {
        SCOPED_TRACE(id);
        auto c = Sm2Build(id);
        const EcGroup* g = &c->group;
        auto ref = ectest::ReferenceGroup(id);
        // l is the width of one coordinate in bytes, and the offsets into the ciphertext below
        // build on it.
        const int l = Sm2CurveBytes(id);
        auto key = RandomKey(g, rng);
        ASSERT_TRUE(key);
        Bytes text = sectest::RandomBytes(rng, 45);

        Bytes cipher(static_cast<size_t>(Sm2CipherLength(g, 45)));
        // The layout is 04, x1, y1, C2, C3. With l = 32 a text of 45 bytes takes 1 + 64 + 45 + 32
        // = 142 bytes.
        ASSERT_EQ(Sm2Encrypt(g, &key->record, text.data(), 45, cipher.data(),
                             static_cast<int>(cipher.size())),
                  45 + 2 * l + 33);
        ASSERT_EQ(cipher[0], 0x04);
        ectest::SslPoint c1(EC_POINT_new(ref.get())), s(EC_POINT_new(ref.get()));
        auto x1 = bntest::NewBn(), y1 = bntest::NewBn(), x2 = bntest::NewBn(), y2 = bntest::NewBn();
        BN_bin2bn(cipher.data() + 1, l, x1.get());
        BN_bin2bn(cipher.data() + 1 + l, l, y1.get());
        // OpenSSL refuses coordinates that do not satisfy the curve equation, so this also shows
        // that C1 is a point of the curve.
        ASSERT_TRUE(
            EC_POINT_set_affine_coordinates(ref.get(), c1.get(), x1.get(), y1.get(), ctx.get()));
        // d times C1 equals d k G = k P, so the receiver reaches the sender's point without
        // knowing k.
        ASSERT_TRUE(EC_POINT_mul(ref.get(), s.get(), nullptr, c1.get(),
                                 bntest::ToBn(key->priv).get(), ctx.get()));
        EC_POINT_get_affine_coordinates(ref.get(), s.get(), x2.get(), y2.get(), ctx.get());
        Bytes xy = Sm2Cat({Fixed(x2.get(), l), Fixed(y2.get(), l)});
        Bytes mask = Kdf(xy, 45);
        Bytes plain(45);
        // C2 starts after the leading byte and the two coordinates, at 2l + 1. The mask is as long
        // as the text and is applied by exclusive or.
        for (int i = 0; i < 45; ++i) plain[i] = cipher[2 * l + 1 + i] ^ mask[i];
        EXPECT_EQ(plain, text);
        // The digest has the text between the two coordinates. The mask is derived from x2 and y2
        // side by side, so the two inputs must not be confused.
        EXPECT_EQ(Bytes(cipher.end() - 32, cipher.end()),
                  Sm3(Sm2Cat({Fixed(x2.get(), l), text, Fixed(y2.get(), l)})));

        // The other way: k fixed by the test.
        auto k = bntest::NewBn();
        BN_rand_range(k.get(), EC_GROUP_get0_order(ref.get()));
        ectest::SslPoint pub = ectest::ToSsl(g, &key->record.point, ref.get());
        // c1 and s are reused: c1 now holds kG for the ciphertext, and s holds kP for the mask and
        // digest.
        EC_POINT_mul(ref.get(), c1.get(), k.get(), nullptr, nullptr, ctx.get());
        EC_POINT_mul(ref.get(), s.get(), nullptr, pub.get(), k.get(), ctx.get());
        EC_POINT_get_affine_coordinates(ref.get(), c1.get(), x1.get(), y1.get(), ctx.get());
        EC_POINT_get_affine_coordinates(ref.get(), s.get(), x2.get(), y2.get(), ctx.get());
        mask = Kdf(Sm2Cat({Fixed(x2.get(), l), Fixed(y2.get(), l)}), 45);
        Bytes c2(45);
        for (int i = 0; i < 45; ++i) c2[i] = text[i] ^ mask[i];
        Bytes theirs = Sm2Cat({Bytes{0x04}, Fixed(x1.get(), l), Fixed(y1.get(), l), c2,
                               Sm3(Sm2Cat({Fixed(x2.get(), l), text, Fixed(y2.get(), l)}))});
        Bytes out(45);
        // The return value is the length of the plaintext, checked apart from its content.
        EXPECT_EQ(Sm2Decrypt(g, &key->priv, theirs.data(), static_cast<int>(theirs.size()),
                             out.data(), 45),
                  45);
        EXPECT_EQ(out, text);
    }
}

TEST(Sm2Encryption, EmptyAndLongTextsOnEveryCurve) {
    std::mt19937 rng(460);
    Bytes text = sectest::RandomBytes(rng, 460);
    // Extra bytes on each curve of kCurves, in the same order: 2l + 33, so 97 for 32-byte
    // coordinates.
    const int overhead[] = {81, 97, 97, 83, 99};
    for (int i = 0; i < 5; ++i) {
        const int id = kCurves[i];
        SCOPED_TRACE(id);
        auto c = Sm2Build(id);
        const EcGroup* g = &c->group;
        auto key = RandomKey(g, rng);
        Bytes cipher(600);
        const int n = Sm2Encrypt(g, &key->record, text.data(), 460, cipher.data(), 600);
        EXPECT_EQ(n, 460 + overhead[i]);
        EXPECT_EQ(Sm2PlainLength(g, n), 460);
        Bytes out(460);
        ASSERT_EQ(Sm2Decrypt(g, &key->priv, cipher.data(), n, out.data(), 460), 460);
        EXPECT_EQ(out, text);
        // One byte of capacity short.
        EXPECT_EQ(Sm2Encrypt(g, &key->record, text.data(), 460, cipher.data(), n - 1), -1);
        EXPECT_EQ(Sm2Decrypt(g, &key->priv, cipher.data(), n, out.data(), 459), -1);
    }

    auto c = Sm2Build(958);
    const EcGroup* g = &c->group;
    auto key = RandomKey(g, rng);
    Bytes cipher(97);
    // A null text is accepted together with length 0. What remains is 1 + 64 + 32 = 97 bytes.
    ASSERT_EQ(Sm2Encrypt(g, &key->record, nullptr, 0, cipher.data(), 97), 97);
    // C3 = SM3(x2 || y2), recomputed from d C1.
    EcPoint c1, s;
    EcPointInit(g, &c1);
    EcPointInit(g, &s);
    Sm2Num x1, y1, x2, y2;
    BigNumFromBin(cipher.data() + 1, 32, &x1);
    BigNumFromBin(cipher.data() + 33, 32, &y1);
    ASSERT_TRUE(EcPointSetAffine(g, &c1, &x1, &y1));
    // The receiver's side of the shared point, computed here with the private key from the C1
    // taken out of the ciphertext.
    ASSERT_TRUE(EcPointMul(g, &s, nullptr, &c1, &key->priv));
    ASSERT_TRUE(EcPointGetAffine(g, &s, &x2, &y2));
    Bytes xy(64);
    Sm2FixedBytes(&x2, 32, xy.data());
    Sm2FixedBytes(&y2, 32, xy.data() + 32);
    // With no text the digest covers just the two coordinates. It starts at byte 65, after the
    // leading byte and 64 bytes of C1.
    EXPECT_EQ(Bytes(cipher.begin() + 65, cipher.end()), Sm3(xy));
    unsigned char none[1] = {0xEE};
    // An empty plaintext returns 0, which a caller must tell apart from the -1 of a failure.
    EXPECT_EQ(Sm2Decrypt(g, &key->priv, cipher.data(), 97, none, 0), 0);
    EXPECT_EQ(Sm2CipherLength(g, 0), 97);
    // 97 bytes is the shortest ciphertext on this curve, so 96 has no plaintext length.
    EXPECT_EQ(Sm2PlainLength(g, 96), -1);

    // The group can be built, but the curve has no SM2 width, as Sm2CurveBits shows at the end, so
    // both calls must return -1.
    auto other = Sm2Build(415);
    EXPECT_EQ(Sm2CipherLength(&other->group, 10), -1);
    EXPECT_EQ(Sm2Encrypt(&other->group, &key->record, text.data(), 10, cipher.data(), 97), -1);
}

// A ciphertext whose C1 lies off the curve, made whole around it: C2 and
// C3 are computed from d C1 as the arithmetic gives it for that point, so
// only the check of C1 itself can refuse it.
Bytes OffCurveCipher(const EcGroup* g, const Key& key, const Bytes& cipher, const Bytes& text) {
    // Works the coordinate width back from the sizes: with 137 bytes for a text of 40, (137 - 40 -
    // 33) / 2 = 32.
    const int l = (static_cast<int>(cipher.size()) - static_cast<int>(text.size()) - 33) / 2;
    Bytes bad = cipher;
    // Byte 3 lies inside x1, which starts at byte 1, so x changes while y stays.
    bad[3] ^= 0x01;
    EcPoint c1, s;
    EcPointInit(g, &c1);
    EcPointInit(g, &s);
    Sm2Num x1, y1, x2, y2;
    BigNumFromBin(bad.data() + 1, static_cast<unsigned>(l), &x1);
    BigNumFromBin(bad.data() + 1 + l, static_cast<unsigned>(l), &y1);
    // EcPointSetAffine takes the pair without testing the curve equation, so the check on the next
    // line has to be made separately.
    EXPECT_TRUE(EcPointSetAffine(g, &c1, &x1, &y1));
    EXPECT_EQ(EcPointIsOnCurve(g, &c1), 0) << "the point must lie off the curve";
    EXPECT_TRUE(EcPointMul(g, &s, nullptr, &c1, &key.priv));
    EXPECT_TRUE(EcPointGetAffine(g, &s, &x2, &y2));
    Bytes xy(static_cast<size_t>(2 * l));
    Sm2FixedBytes(&x2, l, xy.data());
    Sm2FixedBytes(&y2, l, xy.data() + l);
    const int m = static_cast<int>(text.size());
    // Sm2Kdf writes whole 32-byte blocks, so the buffer is rounded up: 40 bytes of text need 64.
    Bytes mask(static_cast<size_t>((m + 31) / 32 * 32));
    // The wanted length is given in bits, the capacity in bytes.
    Sm2Kdf(xy.data(), 2 * l, 8 * m, mask.data(), static_cast<int>(mask.size()));
    Bytes hashed(xy.begin(), xy.begin() + l);
    for (size_t i = 0; i < text.size(); ++i) {
        bad[static_cast<size_t>(2 * l + 1) + i] = static_cast<unsigned char>(text[i] ^ mask[i]);
        hashed.push_back(text[i]);
    }
    // y2 goes in after the text, which completes the order x2, text, y2 that the digest requires.
    hashed.insert(hashed.end(), xy.begin() + l, xy.end());
    const Bytes c3 = Sm3(hashed);
    std::copy(c3.begin(), c3.end(), bad.begin() + 2 * l + 1 + m);
    return bad;
}

TEST(Sm2Encryption, DamagedCiphertextsLeaveNoPlaintext) {
    std::mt19937 rng(7);
    for (int id : {958, 10002}) {
        SCOPED_TRACE(id);
        auto c = Sm2Build(id);
        const EcGroup* g = &c->group;
        const int l = Sm2CurveBytes(id);
        auto key = RandomKey(g, rng);
        Bytes text(40, 'p');
        Bytes cipher(static_cast<size_t>(40 + 2 * l + 33));
        const int n = Sm2Encrypt(g, &key->record, text.data(), 40, cipher.data(),
                                 static_cast<int>(cipher.size()));
        ASSERT_EQ(n, static_cast<int>(cipher.size()));
        // Returns a copy with one byte changed, so each case starts from the intact ciphertext and
        // has a single defect.
        auto damaged = [&](size_t at, unsigned char x) {
            Bytes bad = cipher;
            bad[at] ^= x;
            return bad;
        };
        const Bytes cases[] = {
            damaged(cipher.size() - 1, 1),  // C3
            damaged(2 * l + 5, 0x20),       // C2
            damaged(0, 0x06),               // first byte 0x02
            OffCurveCipher(g, *key, cipher, text),
        };
        for (const Bytes& bad : cases) {
            Bytes out(40, 0xEE);
            // The failure is the same -1 for a wrong digest, wrong text, wrong first byte or wrong
            // point, and the fill bytes in out must survive it.
            EXPECT_EQ(Sm2Decrypt(g, &key->priv, bad.data(), n, out.data(), 40), -1);
            EXPECT_EQ(out, Bytes(40, 0xEE)) << "no candidate plaintext is written";
        }
    }
}

// Sign and verify against the verification equation computed by OpenSSL,
// and OpenSSL-made signatures verified by ours.
TEST(Sm2Signature, AgreesWithAnIndependentComputation) {
    std::mt19937 rng(3);
    bntest::BnCtx ctx(BN_CTX_new());
    for (int id : kCurves) {
        SCOPED_TRACE(id);
        auto c = Sm2Build(id);
        const EcGroup* g = &c->group;
        auto ref = ectest::ReferenceGroup(id);
        const BIGNUM* n = EC_GROUP_get0_order(ref.get());
        auto key = RandomKey(g, rng);
        ectest::SslPoint pub = ectest::ToSsl(g, &key->record.point, ref.get());
        Bytes message = sectest::Text("message digest");
        auto e = bntest::NewBn();
        Bytes digest = Sm3(message);
        // e is the digest of the message alone, without an identity digest before it, which is
        // what Sm2Sign and Sm2Verify are held to here.
        BN_bin2bn(digest.data(), 32, e.get());

        Sm2Signature sig;
        ASSERT_TRUE(Sm2Sign(g, &key->priv, message.data(), static_cast<int>(message.size()), &sig));
        auto r = bntest::ToBn(sig.r), s = bntest::ToBn(sig.s), t = bntest::NewBn();
        BN_mod_add(t.get(), r.get(), s.get(), n, ctx.get());
        ectest::SslPoint p(EC_POINT_new(ref.get()));
        // Computes sG + tP with t = r + s. From s(1 + d) = k - rd it follows that s + (r + s)d =
        // k, so the sum is the kG of the signer.
        EC_POINT_mul(ref.get(), p.get(), s.get(), pub.get(), t.get(), ctx.get());
        auto x1 = bntest::NewBn(), check = bntest::NewBn();
        EC_POINT_get_affine_coordinates(ref.get(), p.get(), x1.get(), nullptr, ctx.get());
        // The x coordinate plus e must give back r modulo the order; this is the whole
        // verification equation.
        BN_mod_add(check.get(), e.get(), x1.get(), n, ctx.get());
        EXPECT_EQ(BN_cmp(check.get(), r.get()), 0);
        EXPECT_EQ(
            Sm2Verify(g, &key->record, message.data(), static_cast<int>(message.size()), &sig), 1);

        // r = (e + x(kG)) mod n; s = (1 + d)^-1 (k - r d) mod n, with OpenSSL.
        auto k = bntest::NewBn(), d = bntest::ToBn(key->priv), u = bntest::NewBn();
        // A fresh k is drawn for the second half, in which OpenSSL signs and Sm2Verify checks.
        BN_rand_range(k.get(), n);
        EC_POINT_mul(ref.get(), p.get(), k.get(), nullptr, nullptr, ctx.get());
        EC_POINT_get_affine_coordinates(ref.get(), p.get(), x1.get(), nullptr, ctx.get());
        BN_mod_add(r.get(), e.get(), x1.get(), n, ctx.get());
        // d is raised by one for the inverse and then restored, because the product r d below
        // needs d itself.
        BN_add_word(d.get(), 1);
        BN_mod_inverse(u.get(), d.get(), n, ctx.get());
        BN_sub_word(d.get(), 1);
        BN_mod_mul(t.get(), r.get(), d.get(), n, ctx.get());
        BN_mod_sub(t.get(), k.get(), t.get(), n, ctx.get());
        // s is the inverse of 1 + d times k - r d, where t already holds the difference.
        BN_mod_mul(s.get(), u.get(), t.get(), n, ctx.get());
        Sm2Signature theirs;
        bntest::FromBn(&theirs.r, r.get());
        bntest::FromBn(&theirs.s, s.get());
        EXPECT_EQ(
            Sm2Verify(g, &key->record, message.data(), static_cast<int>(message.size()), &theirs),
            1);
        // The signature stays as it was and one bit of the message changes, so the result must
        // turn from 1 to 0.
        message[0] ^= 1;
        EXPECT_EQ(
            Sm2Verify(g, &key->record, message.data(), static_cast<int>(message.size()), &theirs),
            0);
    }
}

TEST(Sm2Signature, ValuesOutsideTheOrderAreInvalid) {
    std::mt19937 rng(4);
    auto c = Sm2Build(958);
    const EcGroup* g = &c->group;
    auto key = RandomKey(g, rng);
    Bytes m = sectest::Text("abc");
    Sm2Signature sig;
    ASSERT_TRUE(Sm2Sign(g, &key->priv, m.data(), 3, &sig));
    ASSERT_EQ(Sm2Verify(g, &key->record, m.data(), 3, &sig), 1);
    Sm2Signature bad = sig;
    // Adding the order leaves the verification equation true, so only the range check can refuse
    // this signature.
    BigNumAdd(&bad.s, &bad.s, &g->order);  // the same residue, out of range
    EXPECT_EQ(Sm2Verify(g, &key->record, m.data(), 3, &bad), 0);
    bad = sig;
    BigNumAdd(&bad.r, &bad.r, &g->order);
    EXPECT_EQ(Sm2Verify(g, &key->record, m.data(), 3, &bad), 0);
    bad = sig;
    // Zero lies below the permitted range, which starts at 1.
    BigNumSetWord(&bad.r, 0);
    EXPECT_EQ(Sm2Verify(g, &key->record, m.data(), 3, &bad), 0);
    // r + s = n.
    bad = sig;
    // With s = n - r the sum t is zero modulo n. The public key would then drop out of sG + tP, so
    // the case has to be refused by itself.
    BigNumSub(&bad.s, &g->order, &bad.r);
    EXPECT_EQ(Sm2Verify(g, &key->record, m.data(), 3, &bad), 0);
    // A null private key makes signing return false.
    EXPECT_FALSE(Sm2Sign(g, nullptr, m.data(), 3, &sig));
}

// Everything one side of the exchange holds: its long-term key, the ephemeral secret that stays
// with it, the record it sends to the peer, and its identity.
struct Party {
    std::unique_ptr<Key> key;
    Sm2Num ephemeral;
    Sm2PartyRecord record;
    Sm2IdRecord id;
};

TEST(Sm2Exchange, BothPartiesDeriveTheSameKeyAndCrossingConfirmations) {
    std::mt19937 rng(5);
    static const unsigned char alice[] = "ALICE123@YAHOO.COM";
    static const unsigned char bill[] = "BILL456@YAHOO.COM";
    for (int id : kCurves) {
        SCOPED_TRACE(id);
        auto c = Sm2Build(id);
        const EcGroup* g = &c->group;
        Party a, b;
        a.key = RandomKey(g, rng);
        b.key = RandomKey(g, rng);
        // The length leaves out the terminating zero of the literal, which is not part of the
        // identity. The 128 agrees with the 16 bytes of shared key that are compared below.
        a.id = {alice, sizeof(alice) - 1, 128};
        b.id = {bill, sizeof(bill) - 1, 128};
        // Both sides must run this first step before either can finish, since finishing takes the
        // other side's record as well as one's own ephemeral secret.
        ASSERT_NE(Sm2ExchangeBegin(g, &a.id, &a.key->record, &a.ephemeral, &a.record), 0);
        ASSERT_NE(Sm2ExchangeBegin(g, &b.id, &b.key->record, &b.ephemeral, &b.record), 0);
        auto ra = std::make_unique<Sm2ExchangeResult>(), rb = std::make_unique<Sm2ExchangeResult>();
        // The sixth argument is 1 for this side and 0 for the other. The two calls must differ
        // here so that both sides put the shared inputs in the same order.
        ASSERT_NE(Sm2ExchangeFinish(g, &a.id, &a.key->priv, &a.ephemeral, &a.record, 1, &b.record,
                                    ra.get()),
                  0);
        ASSERT_NE(Sm2ExchangeFinish(g, &b.id, &b.key->priv, &b.ephemeral, &b.record, 0, &a.record,
                                    rb.get()),
                  0);
        EXPECT_EQ(Bytes(ra->ShareKey, ra->ShareKey + 16), Bytes(rb->ShareKey, rb->ShareKey + 16));
        EXPECT_NE(Bytes(ra->ShareKey, ra->ShareKey + 16), Bytes(16, 0));
        // The bytes after the 128 bits of key are zero, so the rest of the field carries no
        // leftover data.
        EXPECT_EQ(Bytes(ra->ShareKey + 16, ra->ShareKey + 32), Bytes(16, 0));
        // What one side sends as its own confirmation is what the other expects to receive, so the
        // two fields cross over.
        EXPECT_EQ(0, std::memcmp(ra->SelfSign, rb->OtherSign, 32));
        EXPECT_EQ(0, std::memcmp(ra->OtherSign, rb->SelfSign, 32));
        // The two confirmations differ, so a side cannot confirm by sending back the value it
        // received.
        EXPECT_NE(0, std::memcmp(ra->SelfSign, ra->OtherSign, 32));
        EXPECT_EQ(BigNumCmp(&ra->peer.x, &b.key->record.x), 0);

        // The identity digest: SM3(ENTL || ID || a || b || xG || yG || x || y).
        const int l = Sm2CurveBytes(id);
        Sm2Num pa, pb, gx, gy;
        EcGroupGetCurve(g, nullptr, &pa, &pb);
        EcPointGetAffine(g, EcGroupGetGenerator(g), &gx, &gy);
        // The identity has 18 bytes, or 144 bits, written as the two big-endian bytes 00 90.
        Bytes z = {0, 0x90};
        z.insert(z.end(), alice, alice + sizeof(alice) - 1);
        // The order is part of the digest: curve coefficients, generator, then the public key.
        // Each value is written in l bytes, leading zeros included.
        const TBigNum* values[] = {&pa, &pb, &gx, &gy, &a.key->record.x, &a.key->record.y};
        for (const TBigNum* v : values) {
            Bytes f(static_cast<size_t>(l));
            Sm2FixedBytes(v, l, f.data());
            z.insert(z.end(), f.begin(), f.end());
        }
        EXPECT_EQ(Bytes(a.record.z, a.record.z + 32), Sm3(z));

        // A peer whose ephemeral point lies off the curve is refused.
        Sm2PartyRecord bad = b.record;
        // The lowest bit of the y coordinate is flipped and the rest of the record stays valid, so
        // the check of the point must cause the refusal.
        bad.ry[l - 1] ^= 1;
        EXPECT_EQ(
            Sm2ExchangeFinish(g, &a.id, &a.key->priv, &a.ephemeral, &a.record, 1, &bad, ra.get()),
            0);
    }
}

TEST(Sm2Kdf, BlocksOfTheDigestAndTooSmallACapacity) {
    // These are static so that the lambda needs no capture and can be passed as a function
    // pointer.
    static int reports = 0;
    static std::string text;
    CLIB_CHECK_OBSERVER previous = clibSetCheckObserver([](const char*, int, const char* cond) {
        ++reports;
        text = cond;
    });
    const Bytes z = sectest::Text("shared");
    Bytes out(64, 0xEE);
    // 300 bits need 38 bytes, which means two blocks. All 64 bytes are written and not cut to the
    // requested length.
    Sm2Kdf(z.data(), static_cast<int>(z.size()), 300, out.data(), 64);
    EXPECT_EQ(out, Kdf(z, 64));
    EXPECT_EQ(reports, 0);
    Bytes small(40, 0xEE);
    Bytes guard(small);
    // The two blocks need 64 bytes and the capacity is 33, so the check reports once. The bytes
    // that fit are still written, and the seven beyond the capacity stay untouched.
    Sm2Kdf(z.data(), static_cast<int>(z.size()), 300, small.data(), 33);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(text, "(size_t)(group_number * HASH_BYTE_LENGTH) <= kdftmplen");
    EXPECT_EQ(Bytes(small.begin(), small.begin() + 33), Kdf(z, 33));
    EXPECT_EQ(Bytes(small.begin() + 33, small.end()), Bytes(7, 0xEE));
    // Zero bits need no block, and 0 <= 0 satisfies the check, so the count stays at one.
    Sm2Kdf(z.data(), static_cast<int>(z.size()), 0, small.data(), 0);
    EXPECT_EQ(reports, 1);
    clibSetCheckObserver(previous);
}

TEST(Sm2FixedBytes, PadsAndRefuses) {
    Sm2Num v("ABCD");
    unsigned char out[70];
    // The value takes two bytes, so a width of 4 puts two zero bytes in front.
    ASSERT_EQ(Sm2FixedBytes(&v, 4, out), 4);
    EXPECT_EQ(sectest::ToHex(out, 4), "0000ABCD");
    EXPECT_EQ(Sm2FixedBytes(&v, 1, out), -1);
    // The buffer of 70 bytes would hold 65, so this refusal comes from a limit on the width
    // itself.
    EXPECT_EQ(Sm2FixedBytes(&v, 65, out), -1);
    EXPECT_EQ(Sm2CurveBits(10003), 257);
    // The curve has 193 bits, one more than 24 bytes can hold, so the width is rounded up to 25.
    EXPECT_EQ(Sm2CurveBytes(10002), 25);
    EXPECT_EQ(Sm2CurveBits(415), -1);
}

// The encryption state is shared by every thread; each draw happens under
// its lock, so concurrent encryptions all decrypt.
TEST(Sm2Encryption, ConcurrentEncryptionsShareTheGeneratorSafely) {
    auto c = Sm2Build(958);
    const EcGroup* g = &c->group;
    std::mt19937 rng(9);
    auto key = RandomKey(g, rng);
    // Both vectors get their full size before the threads start, and each thread writes just its
    // own element, so the vectors need no lock.
    std::vector<Bytes> firsts(4);
    std::vector<int> good(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it. The other objects are
        // captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([&, t] {
            Bytes text(20, static_cast<unsigned char>('a' + t));
            for (int i = 0; i < 3; ++i) {
                // 20 bytes of text and 97 of overhead make 117.
                Bytes cipher(117), out(20);
                const int n = Sm2Encrypt(g, &key->record, text.data(), 20, cipher.data(), 117);
                if (i == 0) firsts[t] = cipher;
                // The outcome is counted here and checked in the main thread after the join.
                if (n == 117 && Sm2Decrypt(g, &key->priv, cipher.data(), n, out.data(), 20) == 20 &&
                    out == text) {
                    ++good[t];
                }
            }
        });
    }
    // The results may be read only after all threads have ended.
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(good[t], 3);
        for (int u = 0; u < t; ++u) {
            // Bytes 1 to 32 are the x coordinate of kG, so an equal k in two threads would give
            // equal bytes. The loops compare each of the six pairs once.
            EXPECT_NE(Bytes(firsts[t].begin() + 1, firsts[t].begin() + 33),
                      Bytes(firsts[u].begin() + 1, firsts[u].begin() + 33))
                << "two threads drew the same k";
        }
    }
}

}  // namespace
