// Seeds of the TA protocol: packets written by the packet codec of every
// family, role and cipher mode, keyed as tapacket_fuzz keys its readers, and
// frame bodies written by the frame builders.
#include <cstdlib>
#include <string>

#include "seeds/seed_writer.h"
#include "taapi/src/applayer-rpc/tarpcframes.h"
#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/tapacket.h"
#include "taapi/src/taprotocol.h"

namespace fuzzseeds {
namespace {

// tapacket_fuzz's session key and session cipher type.
constexpr BYTE kTaSeedsKey[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                  13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
constexpr int kSessionType = 10;

// The selector byte of tapacket_fuzz: family index (byte % 3), role of the
// reader (bit 2), cipher mode (bits 3 and 4).
std::uint8_t PacketSelector(int familyIndex, int role, int cipher) {
    // Bits 0 and 1 are free once role and cipher are fixed, and four consecutive bytes cover every
    // remainder of 3, so a match exists for family 0 to 2, role 0 or 1 and cipher 0 to 3. For
    // family 1, role 1 and cipher 2 the candidates start at 4 + 16 = 20; 20 % 3 is 2, 21 % 3 is 0
    // and 22 % 3 is 1, so the result is 22. Values outside those ranges match nothing and abort
    // the run.
    return FirstByte(
        [&](int byte) { return byte % 3 == familyIndex && ((byte >> 2) & 1) == role && ((byte >> 3) & 3) == cipher; });
}

Bytes Body(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One row describes one seed from the reader's side; Packets derives the writer's side from it.
struct PacketCase {
    // Becomes the file name in the corpus, so two rows with the same name would leave only the
    // later seed.
    const char* name;
    // An index into kFamilies, not a TA_FAMILY_ value; the same number goes into the selector
    // byte.
    int familyIndex;
    int readerRole;
    int cipher;
    bool compressed;
    // Copied unchanged as the second byte of the seed, between the selector and the packet bytes.
    std::uint8_t split;
};

// The order must agree with the family index the target takes from byte % 3. Otherwise the
// selector would announce one family while the packet is written in another.
constexpr int kFamilies[] = {TA_FAMILY_11, TA_FAMILY_14, TA_FAMILY_HTTP};

constexpr PacketCase kPackets[] = {
    {"f11-request-plain", 0, TA_ROLE_SERVER, TA_CIPHER_NONE, false, 0},
    {"f11-answer-session-cipher", 0, TA_ROLE_CLIENT, TA_CIPHER_SESSION, false, 7},
    {"f11-request-blowfish-compressed", 0, TA_ROLE_SERVER, TA_CIPHER_BLOWFISH, true, 0},
    {"f14-answer-3des", 1, TA_ROLE_CLIENT, TA_CIPHER_3DES, false, 5},
    {"f14-request-compressed", 1, TA_ROLE_SERVER, TA_CIPHER_NONE, true, 0},
    {"f14-request-session-cipher", 1, TA_ROLE_SERVER, TA_CIPHER_SESSION, false, 0},
    {"http-request-plain", 2, TA_ROLE_SERVER, TA_CIPHER_NONE, false, 30},
    {"http-answer-blowfish", 2, TA_ROLE_CLIENT, TA_CIPHER_BLOWFISH, false, 0},
    {"http-answer-compressed", 2, TA_ROLE_CLIENT, TA_CIPHER_NONE, true, 0},
};

std::vector<Seed> Packets() {
    std::vector<Seed> seeds;
    for (const PacketCase& c : kPackets) {
        // The writer is the reader's peer.
        CTAPacketCodec writer(kFamilies[c.familyIndex], 1 - c.readerRole);
        writer.SetMaxBody(1 << 20);
        // The key and session type must equal those the target gives its reader, or the enciphered
        // packets could not be read back. The call is made for the plain rows too, with
        // TA_CIPHER_NONE.
        if (!writer.SetCipher(c.cipher, kTaSeedsKey, sizeof(kTaSeedsKey), kSessionType)) std::abort();
        CTAFrame frame;
        // The frame kind follows the direction: a server reads requests and a client reads
        // answers.
        frame.m_nKind = c.readerRole == TA_ROLE_SERVER ? TA_FRAME_REQUEST : TA_FRAME_ANSWER;
        frame.m_dwTransId = 42;
        frame.m_wFuncNo = 1001;
        frame.m_dwFlags = c.compressed ? DWORD{TA_FRAMEF_FORCE_COMPRESS} : DWORD{0};
        // The compressed rows get 215 bytes starting with a run of 200 equal letters, which gives
        // the compressor something to shorten; the other rows carry a short field list.
        frame.m_body = Body(c.compressed ? std::string(200, 'q') + "compressed body" : "account=100200&market=SH");
        Bytes packet;
        // Two frames in a row: the reader must find where the first ends.
        for (int n = 0; n < 2; ++n, ++frame.m_dwTransId) {
            // One writer encodes both frames into the same buffer, with transaction ids 42 and 43,
            // so anything the codec carries from frame to frame stays in step.
            if (!writer.Encode(frame, packet, nullptr)) std::abort();
        }
        seeds.push_back({c.name, Join({PacketSelector(c.familyIndex, c.readerRole, c.cipher), c.split}, packet)});
    }
    return seeds;
}

// The seed of ta_frames_fuzz's reader number `reader`.
Seed Frame(const char* name, int reader, const Bytes& body) {
    // An empty body is taken as a builder that failed. Stopping here avoids writing a seed that
    // holds nothing but its reader number.
    if (body.empty()) std::abort();
    return {std::string(name), Join({static_cast<std::uint8_t>(reader)}, body)};
}

// Fills one value for each frame body, lets the matching builder write it and puts the reader's
// number in front. The structures initialised with braces are filled by position, so a change in
// the order of their members changes what these seeds say.
std::vector<Seed> Frames() {
    CTAOpenRequest open;
    open.m_nCipher = TA_CIPHER_SESSION;
    open.m_strUid = "3f9c2a10-uid";
    open.m_nClusterID = 2;
    open.m_nHostID = 7;
    CTAOpenAnswer answer;
    answer.m_nCipher = TA_CIPHER_SESSION;
    answer.m_keyModulus = Bytes(64, 0xC5);
    // These bytes are 65537, the usual RSA public exponent, and read the same in either byte
    // order. The modulus above is only 64 repeated bytes, not a product of primes.
    answer.m_keyExponent = {1, 0, 1};
    answer.m_strClientAddress = "127.0.0.1";
    answer.m_strServerName = "ta-local";
    const CTAKeyRequest key{Bytes(64, 0x5A), Bytes(16, 0x11)};
    const CTAErrorAnswer error{-12, "session expired"};
    const CTATqlRequest tql{"query.position", "SELECT * FROM position WHERE account='100200'"};
    const CTARedirectRequest redirect{3, 12, 1, "redirected body"};
    const CTARawRequest raw{8001, "opt=1", "raw body"};
    const CTAVersionAnswer version{TA_PROTOCOL_VERSION, "ta-local", "2.4.1"};
    const CTATfsUpBegin upBegin{"upload/report.txt", 4096, Bytes(16, 0xA7), 1};
    // The 9 and 1024 come back in upPiece, in the bytes-held frame and, for the 9, in the
    // upload-end frame, so the upload seeds agree with one another.
    const CTATfsUpBeginAnswer upAnswer{9, 1024, "/srv/files/report.txt"};
    const CTATfsUpPiece upPiece{9, 1024, "piece of the file"};
    const CTATfsDownBeginAnswer downAnswer{4096, Bytes(16, 0x3C), "/srv/files/report.txt", "report.txt"};
    const CTATfsDownPiece downPiece{"download/report.txt", 2048, 512};
    const CTATfsDownPieceAnswer downPieceAnswer{2048, "piece sent back"};
    const CTAPushMessage push{5, "push body"};
    Bytes invoke;
    // This builder reports failure through its return value and fills a buffer passed in, so it is
    // checked here, before its result goes through Frame like the others.
    if (!TAMakeRPCInvokeSequence("Trade.Query", R"({"account":"100200"})", invoke)) std::abort();
    const CTARPCResult result{0, "ok", R"({"rows":[1,2]})"};
    CTAX7Push x7;
    x7.m_bMode = TAX7_BY_CHAIN;
    x7.m_nPushType = 3;
    x7.m_strAddress = "chain/1";
    x7.m_strBody = "x7 body";
    // The second argument must stay the number under which ta_frames_fuzz keeps the reader of that
    // body. A shifted number would hand a well-formed body to the wrong reader, and nothing here
    // would notice, so a new frame needs its reader's number and not just the next line.
    return {
        Frame("open-request", 0, TABuildOpenRequest(open)),
        Frame("open-answer", 1, TABuildOpenAnswer(answer)),
        Frame("key-request", 2, TABuildKeyRequest(key)),
        Frame("key-answer", 3, TABuildKeyAnswer(Bytes(16, 0x11))),
        Frame("time-answer", 4, TABuildTimeAnswer(1766000000, 250)),
        Frame("error-answer", 5, TABuildErrorAnswer(error)),
        Frame("tql-request", 6, TABuildTqlRequest(tql)),
        Frame("redirect-request", 7, TABuildRedirectRequest(redirect)),
        Frame("raw-request", 8, TABuildRawRequest(raw)),
        Frame("version-answer", 9, TABuildVersionAnswer(version)),
        Frame("upload-begin", 10, TABuildTfsUpBegin(upBegin)),
        Frame("upload-begin-answer", 11, TABuildTfsUpBeginAnswer(upAnswer)),
        Frame("upload-chunk", 12, TABuildTfsUpPiece(upPiece)),
        Frame("bytes-held", 13, TABuildTfsHeld(1024)),
        Frame("upload-end", 14, TABuildTfsUpEnd(9)),
        Frame("server-path", 15, TABuildTfsServerPath("/srv/files/report.txt")),
        Frame("download-begin", 16, TABuildTfsDownBegin("download/report.txt")),
        Frame("download-begin-answer", 17, TABuildTfsDownBeginAnswer(downAnswer)),
        Frame("download-chunk", 18, TABuildTfsDownPiece(downPiece)),
        Frame("download-chunk-answer", 19, TABuildTfsDownPieceAnswer(downPieceAnswer)),
        Frame("push", 20, TABuildPush(push)),
        Frame("rpc-invoke", 21, invoke),
        Frame("rpc-result", 22, TABuildRPCResult(result)),
        Frame("x7-push", 23, TABuildX7Push(x7)),
    };
}

}  // namespace

// The entries hold function addresses, so no packet or frame is built until main calls write for a
// target it has chosen. The first two strings also form the output path, here
// taapi/corpus/tapacket_fuzz and taapi/corpus/ta_frames_fuzz.
std::vector<TargetSeeds> TaSeeds() {
    return {{"taapi", "tapacket_fuzz", &Packets}, {"taapi", "ta_frames_fuzz", &Frames}};
}

}  // namespace fuzzseeds
