// Seeds of the key records: key pairs sealed as the key store seals them,
// certificate files with signatures by their pairs, and upgrade signatures
// made by the signer with the keys that check them.
#include <cstdlib>
#include <cstring>
#include <string>

#include "security/blowfish.h"
#include "security/pkiblob.h"
#include "security/rsasign.h"
#include "security/tpki.h"
#include "seeds/seed_writer.h"
#include "skepsock/skepkeystore.h"
#include "vezeveza/encoding.h"

namespace fuzzseeds {
namespace {

// The store's key text of key_pair_fuzz.
constexpr char kStoreKey[] = "kiv key store";

struct KeyKind {
    const char* name;
    int type;
    int index;
};

// A pair of every key type at a size the program uses.
constexpr KeyKind kKinds[] = {
    {"rsa-512", 0, 2}, {"rsa2-1024", 1, 4}, {"ecc1-224", 2, 1}, {"sm2-256", 3, 2}, {"ecc2-256", 4, 2},
};

// A new pair in its slots.
struct Pair {
    Bytes publicKey = Bytes(kSkepPublicSlot), privateKey = Bytes(kSkepPrivateSlot);
    int publicLength = 0, privateLength = 0;
};

Pair MakePair(const KeyKind& kind) {
    Pair pair;
    if (!clibMakeKeyPair(kind.type, kind.index, pair.publicKey.data(), &pair.publicLength, pair.privateKey.data(),
                         &pair.privateLength)) {
        std::abort();
    }
    return pair;
}

std::vector<Seed> KeyPairs() {
    std::vector<Seed> seeds;
    for (const KeyKind& kind : kKinds) {
        const Pair pair = MakePair(kind);
        Bytes sealed = clibSealKeyPair(kind.type, kind.index, pair.publicKey.data(), pair.publicLength,
                                       pair.privateKey.data(), pair.privateLength, kStoreKey);
        const auto selector = static_cast<std::uint8_t>(kind.type << 4 | kind.index);
        seeds.push_back({std::string("sealed-") + kind.name, Join({static_cast<std::uint8_t>(selector | 8)}, sealed)});
        // The plain record, which the target seals itself.
        BlowfishContext cipher;
        BlowfishInit(&cipher, kStoreKey, static_cast<int>(std::strlen(kStoreKey)));
        BlowfishDecryptBuffer(&cipher, sealed.data(), static_cast<std::uint32_t>(sealed.size()));
        seeds.push_back({std::string("plain-") + kind.name, Join({selector}, sealed)});
    }
    return seeds;
}

// Certificate files of a new pair of every type, each with a signature of
// certificate_fuzz's message by the pair's private key (selector bit 0; bit
// 1 signs the hexadecimal text) or alone for sealing a message.
std::vector<Seed> Certificates() {
    static const BYTE kMessage[] = "fuzz message";
    std::vector<Seed> seeds;
    for (const KeyKind& kind : kKinds) {
        const Pair pair = MakePair(kind);
        const int hash = kind.type % 3 + 1;
        const Bytes certificate = clibMakeCertificate(kind.type, hash, pair.publicKey.data(), pair.publicLength);
        seeds.push_back({std::string("seal-") + kind.name, Join({0, 0}, certificate)});
        for (const bool hex : {false, true}) {
            Bytes signature(1024);
            const int length =
                TPKI::Sign(kMessage, sizeof(kMessage) - 1, signature.data(), static_cast<int>(signature.size()),
                           kind.type, pair.privateKey.data(), hash, hex);
            if (length <= 0 || length > 255) std::abort();
            signature.resize(static_cast<std::size_t>(length));
            Bytes input = certificate;
            input.insert(input.end(), signature.begin(), signature.end());
            seeds.push_back({std::string(hex ? "verify-hex-" : "verify-") + kind.name,
                             Join({static_cast<std::uint8_t>(hex ? 3 : 1), static_cast<std::uint8_t>(length)}, input)});
        }
    }
    return seeds;
}

std::vector<Seed> UpgradeSignatures() {
    int privateSize = 0, publicSize = 0;
    PkiRsa2KeySizes(1024, &privateSize, &publicSize);
    Bytes publicKey(static_cast<std::size_t>(publicSize)), privateKey(static_cast<std::size_t>(privateSize));
    if (PkiRsa2GenerateKeyPair(1024, publicKey.data(), privateKey.data()) != 0) std::abort();
    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE];
    Sha256OfBuffer("upgrade package", 15, digest);
    std::vector<unsigned char> signature;
    if (!PkiRsa2SignSha256(privateKey.data(), privateKey.size(), digest, &signature)) std::abort();
    const auto split = static_cast<std::uint8_t>(signature.size());
    // The key file's text: hex lines of 64 digits.
    std::string hex(publicKey.size() * 2 + 1, '\0');
    clibBinToHex(publicKey.data(), static_cast<int>(publicKey.size()), hex.data(), static_cast<int>(hex.size()));
    hex.resize(publicKey.size() * 2);
    std::string text;
    for (std::size_t at = 0; at < hex.size(); at += 64) text += hex.substr(at, 64) + "\n";
    Bytes blobAndSignature = publicKey;
    blobAndSignature.insert(blobAndSignature.end(), signature.begin(), signature.end());
    Bytes textAndSignature(text.begin(), text.end());
    textAndSignature.insert(textAndSignature.end(), signature.begin(), signature.end());
    return {
        {"known-key-other-signature", Join({0}, Bytes(signature.begin(), signature.end()))},
        {"key-text-and-signature", Join({1, split}, textAndSignature)},
        {"key-blob-and-signature", Join({2, split}, blobAndSignature)},
    };
}

}  // namespace

std::vector<TargetSeeds> KeySeeds() {
    return {
        {"skepsock", "key_pair_fuzz", &KeyPairs},
        {"skepsock", "certificate_fuzz", &Certificates},
        {"security", "upgrade_signature_fuzz", &UpgradeSignatures},
    };
}

}  // namespace fuzzseeds
