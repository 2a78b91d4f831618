// Fuzz target of the web side's readers of outside input. The first byte
// picks the reader, the rest is its input:
//
//   0  getF10CFGAsn_ALL  the company page's chapter list (answer 4211)
//   1  getF10TxtAsnEx    a chapter's text (answer 4212)
//   2  AuxReassembler    the auxiliary socket's arrivals: each piece is a
//                        16-bit length and that many bytes, the rest of
//                        the input the last piece
//   3  ParseJsFrame      a page's "js-frame:" call address (UTF-8), with
//                        the host types 0 to 3 from the second byte
//   4  ParseKivFrame     a page's "kiv-frame:" call address (UTF-8)
//   5  PercentDecoded    a field of a call address, and IntegerValue
//
// Besides "no crash, no sanitizer report" it checks that the chapter list
// grows by at most one record per 152 bytes, that the reassembler hands on
// no answer longer than what arrived (a compressed body aside) and never
// keeps more than arrived, and that a call address parsed has its fields.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QList>
#include <QString>

#include "web/comm/AuxFrame.h"
#include "web/F10Codec.h"
#include "web/bridge/WebCallGrammar.h"

namespace {

using kiv::web::IntegerValue;
using kiv::web::ParseJsFrame;
using kiv::web::ParseKivFrame;
using kiv::web::PercentDecoded;

void Reassemble(const QByteArray& input) {
    AuxReassembler reassembler;
    qsizetype at = 0;
    qsizetype arrived = 0;
    while (at < input.size()) {
        qsizetype length = input.size() - at;
        if (length > 2) {
            const qsizetype stated = static_cast<std::uint8_t>(input[at]) | static_cast<std::uint8_t>(input[at + 1])
                                                                                << 8;
            at += 2;
            length = std::min(stated, input.size() - at);
        }
        const QByteArray piece = input.mid(at, length);
        at += length;
        arrived += piece.size();
        for (const AuxAnswer& answer : reassembler.Arrival(piece)) {
            if (!(answer.ansInfo & AuxInfo::theCompressed) && answer.readData.size() > arrived) std::abort();
        }
        if (reassembler.recvdata().size() > arrived) std::abort();
    }
    (void)reassembler.Arrival(QByteArray());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray data(reinterpret_cast<const char*>(bytes + 1), static_cast<qsizetype>(size - 1));
    switch (bytes[0] % 6) {
        case 0: {
            QList<F10Title_Unit> chapters;
            getF10CFGAsn_ALL(data, chapters);
            if (chapters.size() > data.size() / f10::kRecordBytes + 1) std::abort();
            break;
        }
        case 1: (void)getF10TxtAsnEx(data); break;
        case 2: Reassemble(data); break;
        case 3: {
            const unsigned hostType = data.isEmpty() ? 0 : static_cast<std::uint8_t>(data[0]) % 4;
            if (auto call = ParseJsFrame(QString::fromUtf8(data.mid(1)), hostType)) (void)call->args.isUndefined();
            break;
        }
        case 4:
            if (auto call = ParseKivFrame(QString::fromUtf8(data))) {
                if (call->kind.isEmpty()) std::abort();
            }
            break;
        default: {
            const QString text = QString::fromUtf8(data);
            (void)PercentDecoded(text);
            (void)IntegerValue(text);
            break;
        }
    }
    return 0;
}
