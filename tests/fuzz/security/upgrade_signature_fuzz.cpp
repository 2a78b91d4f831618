// Fuzz target of the detached signatures of upgrade packages and the public
// keys they are checked with (PkiRsa2VerifySha256). The first byte picks
// the mode: a signature checked with the configured key of a known pair, or
// a key and a signature both from the input, the key as the blob itself or
// as the hex text the configuration file holds; the second where the input
// splits into key and signature.
//
// Besides "no crash, no sanitizer report" it checks that, under the known
// key, exactly the genuine signature of the package digest verifies and no
// other bytes do.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "security/pkiblob.h"
#include "security/rsasign.h"
#include "vezeveza/encoding.h"

namespace {

struct Known {
    std::vector<unsigned char> publicKey;
    std::uint8_t digest[RSA_SHA256_DIGEST_SIZE] = {};
    std::vector<unsigned char> signature;
};

const Known& KnownPair() {
    static const Known known = [] {
        Known k;
        int privateSize = 0, publicSize = 0;
        PkiRsa2KeySizes(512, &privateSize, &publicSize);
        std::vector<unsigned char> privateKey(static_cast<std::size_t>(privateSize));
        k.publicKey.resize(static_cast<std::size_t>(publicSize));
        if (PkiRsa2GenerateKeyPair(512, k.publicKey.data(), privateKey.data()) != 0) std::abort();
        Sha256OfBuffer("upgrade package", 15, k.digest);
        if (!PkiRsa2SignSha256(privateKey.data(), privateKey.size(), k.digest, &k.signature)) std::abort();
        return k;
    }();
    return known;
}

// The key of a configuration file's hex text: white space dropped, pairs of
// digits read.
std::vector<unsigned char> KeyOfText(const std::string& text) {
    std::string hex;
    for (char ch : text) {
        if (!std::isspace(static_cast<unsigned char>(ch))) hex += ch;
    }
    std::vector<unsigned char> blob(hex.size() / 2);
    const int n = clibHexToBin(hex.c_str(), blob.data(), static_cast<int>(blob.size()));
    if (n > static_cast<int>(blob.size())) std::abort();
    blob.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return blob;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t selector = data[0];
    const Known& known = KnownPair();
    if ((selector & 3) == 0) {
        const std::vector<unsigned char> signature(data + 1, data + size);
        const bool verified = PkiRsa2VerifySha256(known.publicKey.data(), known.publicKey.size(), known.digest,
                                                  signature.data(), signature.size());
        if (verified != (signature == known.signature)) std::abort();
        return 0;
    }
    const std::size_t split = data[1] % (size - 1);
    const std::string keyPart(reinterpret_cast<const char*>(data) + 2, size - 2 - split);
    std::vector<unsigned char> key =
        (selector & 3) == 1 ? KeyOfText(keyPart) : std::vector<unsigned char>(keyPart.begin(), keyPart.end());
    const std::vector<unsigned char> signature(data + 2 + keyPart.size(), data + size);
    PkiRsa2VerifySha256(key.data(), key.size(), known.digest, signature.data(), signature.size());
    PkiRsa2VerifySha256(key.data(), key.size(), known.digest, known.signature.data(), known.signature.size());
    return 0;
}
