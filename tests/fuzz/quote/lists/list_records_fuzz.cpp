// Fuzz target of the list answers' readers: the first byte picks the
// reader (0 the block list, 1 the new issues, 2 the related blocks of a
// security), the rest is the answer.
//
// Besides "no crash, no sanitizer report" it checks what the readers
// promise: blocks and new-issue rows only for records wholly present
// (eleven texts a row), related-block rows with their six keys.
#include <cstdint>
#include <cstdlib>

#include "quote/lists/ListRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray data(reinterpret_cast<const char*>(bytes + 1), static_cast<qsizetype>(size - 1));
    switch (bytes[0] % 3) {
        case 0:
            if (auto list = kiv::lists::ParseBlockList(data)) {
                if (static_cast<qsizetype>(list->blocks.size()) > data.size() / 4 + 1) std::abort();
                if (list->count >= 0 && static_cast<qsizetype>(list->blocks.size()) > list->count) std::abort();
            }
            break;
        case 1: {
            const std::vector<QStringList> rows = kiv::lists::ParseNewIssues(data);
            if (static_cast<qsizetype>(rows.size()) > data.size() / kiv::lists::kNewIssueRecordSize) std::abort();
            for (const QStringList& row : rows) {
                if (row.size() != 11) std::abort();
            }
            break;
        }
        default:
            if (auto rows = kiv::lists::ParseRelatedBlocks(data)) {
                for (const QVariantMap& row : *rows) {
                    for (const char* key : {"INDEX", "ZQSETCODE", "ZQCODE", "ZQNAME", "NOW", "CLOSE"}) {
                        if (!row.contains(QLatin1String(key))) std::abort();
                    }
                }
            }
            break;
    }
    return 0;
}
