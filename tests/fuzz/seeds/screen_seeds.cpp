// Seeds of the screens' answer decoders: the local market answers the
// requests the program's own builders make (time-share minutes, auction steps, ticks, quotes, closing-auction trades,
// the block and new-issue lists, related blocks, company page chapters and texts, the login's base data over the
// auxiliary socket), each behind the selector byte of its target.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <QByteArray>
#include <QtEndian>
#include <zlib.h>

#include "market/AuxService.h"
#include "market/BaseDataAnswers.h"
#include "market/Market.h"
#include "market/QuoteAnswers.h"
#include "quote/lists/ListRecords.h"
#include "quote/panels/BaseInfoCodec.h"
#include "quote/panels/PhZstCodec.h"
#include "quote/panels/TickCodec.h"
#include "quote/screens/ZstHostCodec.h"
#include "seeds/seed_writer.h"
#include "trade/core/HqBaseDataCodec.h"
#include "web/F10Codec.h"

namespace fuzzseeds {
namespace {

// The market's answer body to a request whose function is its first two
// bytes; a refused request names itself and stops the writer.
std::string Answer(const QByteArray& request) {
    // The request must hold at least two bytes, as they are read here without a length check. They
    // stay in the request too: the market gets the function number and the whole record, zero
    // bytes included.
    const int func = qFromLittleEndian<quint16>(request.constData());
    const market::Reply reply = FixedAnswers().Redirect(func, request.toStdString());
    // Stopping here keeps a refusal from being stored as a seed, so every body returned belongs to
    // an answer with error 0.
    if (reply.m_nError != 0) {
        std::fprintf(stderr, "the market refused the request of function %d: %s\n", func, reply.m_strText.c_str());
        std::abort();
    }
    return reply.m_body;
}

// Only the selector is added, so a body of 100 bytes gives a seed of 101.
Seed Of(const char* name, std::uint8_t selector, const QByteArray& request) {
    return {name, Join({selector}, Answer(request))};
}

std::vector<Seed> ScreenAnswers() {
    // The tick builder can come back without a request, so its result is tested before the list
    // below dereferences it.
    const auto ticks = kiv::quote::BuildTickRequest(1, QStringLiteral("601762"), 0, kiv::quote::kTickListCount, 1);
    if (!ticks) std::abort();
    // Selectors 5 and 6 carry the answer to one and the same request, so two decoders get the same
    // kind of record.
    return {
        Of("minutes-601762", 1, kiv::screens::BuildZstRequest(1, QStringLiteral("601762"), 0)),
        Of("five-days-601762", 2, kiv::screens::BuildZst5Request(1, QStringLiteral("601762"))),
        Of("auction-601762", 3, kiv::screens::BuildJhjjRequest(1, QStringLiteral("601762"))),
        Of("ticks-601762", 4, *ticks),
        Of("quote-601762-as-order-book", 5, kiv::quote::BuildBaseInfoRequest(1, QStringLiteral("601762"))),
        Of("base-information-601762", 6, kiv::quote::BuildBaseInfoRequest(1, QStringLiteral("601762"))),
        Of("closing-auction-601762", 7, kiv::quote::BuildPhZstRequest(1, QStringLiteral("601762"))),
    };
}

std::vector<Seed> ListAnswers() {
    // Fields not set here keep the defaults of the struct.
    kiv::lists::BlockListAsk ask;
    ask.wantNum = 20;
    return {
        Of("block-list", 0, kiv::lists::BlockListRequest(ask)),
        Of("new-issues", 1, kiv::lists::NewIssueRequest()),
        Of("related-blocks-601762", 2, kiv::lists::RelatedBlocksRequest(1, QStringLiteral("601762"))),
    };
}

std::vector<Seed> WebAnswers() {
    // The one text here that comes from the market; the other seeds are fixed strings. The seed of
    // selector 3 has a second byte, 0, before its text.
    const std::string chapters = Answer(getF10CFGReq_ALL(QStringLiteral("601762"), 1));
    return {
        {"company-chapters-601762", Join({0}, chapters)},
        {"js-frame-quote-call",
         Join({3, 0}, std::string("js-frame:Get_Ret:7:form1:4650:%7B%22code%22%3A%22600000%22%7D:cb:f1"))},
        {"kiv-frame-call", Join({4}, std::string("kiv-frame:form1:4650:{\"code\":\"600000\"}:cb"))},
        {"percent-field", Join({5}, std::string("%E6%B5%A6%E5%8F%91%20600000"))},
    };
}

// The answer of the auxiliary socket to a base-data request, without its
// 16-byte header and unpacked (the readers take the body).
std::string BaseData(const QByteArray& body) {
    // Ten bytes go before the body: a zero, two 16-bit ones, a one, and the body's length twice.
    std::string pending(1, '\0');
    for (int v : {1, 1}) pending += {static_cast<char>(v), '\0'};
    pending += '\1';
    // Low byte first: a body of 300 bytes (0x012C) gives 2C 01 2C 01. The field has 16 bits, so a
    // body must stay below 65536 bytes.
    for (int i = 0; i < 2; ++i) pending += {static_cast<char>(body.size() & 0xFF), static_cast<char>(body.size() >> 8)};
    pending += body.toStdString();
    // Built on the first call and kept until the program ends, so all base-data seeds are fed to
    // one service over the same fixed market.
    static market::CAuxService* aux = [] {
        auto* service = new market::CAuxService(FixedAnswers());
        // The fixed market has already loaded its hours from this file and aborts if that fails.
        // Binary mode keeps the line ends as stored.
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/syscfg/timecfg.ini", std::ios::binary);
        std::string timecfg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        market::AddBaseDataFunctions(*service, FixedMarket().Universe(), FixedMarket().Clock(), timecfg,
                                     market::ProgramVersion());
        return service;
    }();
    BOOL bClose = FALSE;
    const std::string frame = aux->Feed(pending, &bClose);
    // The reads at offsets 4 and 14 below rely on the 16 bytes checked here.
    if (bClose || frame.size() < 16) std::abort();
    // With bit 0x10 of byte 4 clear, the rest of the frame is the plain body.
    if (!(frame[4] & 0x10)) return frame.substr(16);
    // Bytes 14 and 15 give the unpacked length, which sizes the buffer. A body that unpacks to
    // more makes uncompress fail, and the writer aborts.
    std::string unpacked(qFromLittleEndian<quint16>(frame.data() + 14), '\0');
    uLongf size = static_cast<uLongf>(unpacked.size());
    if (uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size, reinterpret_cast<const Bytef*>(frame.data() + 16),
                   static_cast<uLong>(frame.size() - 16)) != Z_OK)
        std::abort();
    // uncompress has replaced the capacity in size with the bytes written, so a shorter result
    // loses its zero tail.
    unpacked.resize(size);
    return unpacked;
}

std::vector<Seed> BaseDataAnswers() {
    using namespace HqBaseDataCodec;
    // The first byte picks the reader and has to match the request beside it; 2 has no seed in
    // this list.
    return {
        {"base-information", Join({0}, BaseData(BaseInfo4200()))},
        {"extended-base", Join({1}, BaseData(ExtendedBase4623(0, QStringLiteral("1.0"))))},
        {"shenzhen-codes", Join({3}, BaseData(Codes4210(0, 0)))},
        {"shanghai-codes", Join({4}, BaseData(Codes4682(1, 0)))},
        {"extended-codes", Join({5}, BaseData(ExtendedCodes9205(0)))},
        {"version", Join({6}, BaseData(Version4622()))},
        {"trading-hours-length", Join({7}, BaseData(FileLength4629(QStringLiteral("timecfg.ini"))))},
        {"trading-hours-part", Join({8}, BaseData(FilePart4631(QStringLiteral("timecfg.ini"), 0, 1000)))},
        {"probe", Join({9}, BaseData(Probe4600()))},
    };
}

}  // namespace

// The table holds addresses only, so the market is not built until one of the functions that ask
// it runs.
std::vector<TargetSeeds> ScreenSeeds() {
    return {
        {"quote/screens", "screen_answers_fuzz", &ScreenAnswers},
        {"quote/lists", "list_records_fuzz", &ListAnswers},
        {"web", "web_answers_fuzz", &WebAnswers},
        {"trade/core", "hq_base_data_fuzz", &BaseDataAnswers},
    };
}

}  // namespace fuzzseeds
