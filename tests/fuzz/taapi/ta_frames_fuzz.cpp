// Fuzz target of the frame body readers of the TA protocol: the control
// frames (open, key, time, error), the job frames (TQL, redirect, raw,
// version, file transfer, push) and the RPC frames (invoke, result, X7
// push). The first byte picks the reader; the rest is the body.
//
// Besides "no crash, no sanitizer report" it checks the way back: what a
// reader took, written by its builder, reads again and writes to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "taapi/src/applayer-rpc/tarpcframes.h"
#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/taprotocol.h"

namespace {

using Body = std::vector<BYTE>;

// parse(body, value) -> BOOL; build(value) -> Body, empty when it refuses.
template <typename Value, typename Parse, typename Build>
void WayBack(const Body& body, Parse parse, Build build) {
    Value value{};
    if (!parse(body, value)) return;
    const Body first = build(value);
    if (first.empty()) return;
    Value again{};
    if (!parse(first, again)) std::abort();
    if (build(again) != first) std::abort();
}

template <typename Value>
void Frame(const Body& body, BOOL (*parse)(const Body&, Value&), Body (*build)(const Value&)) {
    WayBack<Value>(body, parse, build);
}

struct Time {
    std::int64_t seconds = 0;
    WORD millis = 0;
};

struct Invoke {
    std::string name, args;
};

void Fuzz(int reader, const Body& body) {
    switch (reader) {
        case 0: Frame(body, TAParseOpenRequest, TABuildOpenRequest); break;
        case 1: Frame(body, TAParseOpenAnswer, TABuildOpenAnswer); break;
        case 2: Frame(body, TAParseKeyRequest, TABuildKeyRequest); break;
        case 3: Frame(body, TAParseKeyAnswer, TABuildKeyAnswer); break;
        case 4:
            WayBack<Time>(
                body, [](const Body& b, Time& t) { return TAParseTimeAnswer(b, &t.seconds, &t.millis); },
                [](const Time& t) { return TABuildTimeAnswer(t.seconds, t.millis); });
            break;
        case 5: Frame(body, TAParseErrorAnswer, TABuildErrorAnswer); break;
        case 6: Frame(body, TAParseTqlRequest, TABuildTqlRequest); break;
        case 7: Frame(body, TAParseRedirectRequest, TABuildRedirectRequest); break;
        case 8: Frame(body, TAParseRawRequest, TABuildRawRequest); break;
        case 9: Frame(body, TAParseVersionAnswer, TABuildVersionAnswer); break;
        case 10: Frame(body, TAParseTfsUpBegin, TABuildTfsUpBegin); break;
        case 11: Frame(body, TAParseTfsUpBeginAnswer, TABuildTfsUpBeginAnswer); break;
        case 12: Frame(body, TAParseTfsUpPiece, TABuildTfsUpPiece); break;
        case 13:
            WayBack<std::int64_t>(
                body, [](const Body& b, std::int64_t& held) { return TAParseTfsHeld(b, &held); },
                [](std::int64_t held) { return TABuildTfsHeld(held); });
            break;
        case 14:
            WayBack<int>(
                body, [](const Body& b, int& transfer) { return TAParseTfsUpEnd(b, &transfer); },
                [](int transfer) { return TABuildTfsUpEnd(transfer); });
            break;
        case 15: Frame(body, TAParseTfsServerPath, TABuildTfsServerPath); break;
        case 16: Frame(body, TAParseTfsDownBegin, TABuildTfsDownBegin); break;
        case 17: Frame(body, TAParseTfsDownBeginAnswer, TABuildTfsDownBeginAnswer); break;
        case 18: Frame(body, TAParseTfsDownPiece, TABuildTfsDownPiece); break;
        case 19: Frame(body, TAParseTfsDownPieceAnswer, TABuildTfsDownPieceAnswer); break;
        case 20: Frame(body, TAParsePush, TABuildPush); break;
        case 21:
            WayBack<Invoke>(
                body, [](const Body& b, Invoke& i) { return TAParseRPCInvoke(b, i.name, i.args); },
                [](const Invoke& i) {
                    Body out;
                    if (!TAMakeRPCInvokeSequence(i.name, i.args, out)) out.clear();
                    return out;
                });
            break;
        case 22: Frame(body, TAParseRPCResult, TABuildRPCResult); break;
        default: Frame(body, TAParseX7Push, TABuildX7Push); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Fuzz(data[0] % 24, Body(data + 1, data + size));
    return 0;
}
