// Fuzz target of the readers of the quote host's base data answers the
// login reads (HqBaseDataCodec): the first byte picks the answer, the rest
// is the answer:
//
//   0 base information 4200   1 extended base 4623 (standard host)
//   2 extended base 4623      3 codes 4210   4 codes 4682
//   5 extended codes 9205     6 version 4622 7 file length 4629
//   8 file part 4631          9 the probe's completeness
//
// Besides "no crash, no sanitizer report" it checks that no code list
// holds more codes than the answer has bytes for and that a file part is
// never longer than the answer.
#include <cstdint>
#include <cstdlib>

#include "trade/core/HqBaseDataCodec.h"

namespace {

void AtMost(std::size_t codes, const QByteArray& answer) {
    if (codes > static_cast<std::size_t>(answer.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray answer(reinterpret_cast<const char*>(bytes + 1), static_cast<qsizetype>(size - 1));
    using namespace HqBaseDataCodec;
    switch (bytes[0] % 10) {
        case 0: (void)ReadBaseInfo4200(answer); break;
        case 1: (void)ReadExtendedBase4623(answer, true); break;
        case 2: (void)ReadExtendedBase4623(answer, false); break;
        case 3: AtMost(ReadCodes4210(answer).size(), answer); break;
        case 4: AtMost(ReadCodes4682(answer).size(), answer); break;
        case 5: AtMost(ReadExtendedCodes9205(answer).size(), answer); break;
        case 6: (void)ReadVersion4622(answer); break;
        case 7: (void)ReadFileLength4629(answer); break;
        case 8:
            if (auto part = ReadFilePart4631(answer)) {
                if (part->size() > answer.size()) std::abort();
            }
            break;
        default: (void)ProbeAnswerComplete(answer); break;
    }
    return 0;
}
