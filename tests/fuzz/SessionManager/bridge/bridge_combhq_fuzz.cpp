// Feeds arbitrary bytes to the bridge's combined-quote answer parser. It
// must read only what the answer holds (the sanitizers see any read past
// it), decode only rows that lie wholly inside the bytes (rows x row size
// never exceeds the length), give every row the names row's width, and
// mark every answer whose count or header runs past its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/CombinedQuote.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const CombHQAnswer decoded = ParseCombHQ(answer);
    if (size < static_cast<std::size_t>(kCombHQHeadSize)) {
        if (!decoded.rows.isEmpty() || !decoded.bNoHead || decoded.bCut != (size > 0)) std::abort();
        return 0;
    }
    const LEReader r(answer);
    const qsizetype nRowSize = CombHQRowSize(r.U32(0), r.U32(4));
    const qsizetype nRows = decoded.rows.size() - 1;
    if (nRows < 0 || nRows * nRowSize > answer.size() - kCombHQHeadSize) std::abort();
    const qsizetype nWidth = decoded.rows[0].toList().size();
    if (nWidth != 3 + (nRowSize - kCombHQRowHead) / 4) std::abort();
    for (qsizetype i = 1; i < decoded.rows.size(); ++i) {
        if (decoded.rows[i].toList().size() != nWidth) std::abort();
    }
    const qsizetype nCount = r.I16(24);
    if (decoded.bCut != (nCount > nRows)) std::abort();
    return 0;
}
