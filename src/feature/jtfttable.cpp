/*
 * Maps GBK byte pairs through a flat array: loading fills it from the file, and conversion indexes
 * it with the two source bytes. The plain functions share one table, whose entries start at zero,
 * so text converted before loading passes through as it is.
 */
#include "feature/jtfttable.h"

#include <atomic>
#include <cstring>

namespace {

constexpr int kLineRead = 8;            // at most seven characters and the terminator
constexpr std::size_t kUsefulLine = 5;  // bytes before the line feed
// "有冲突:" in GBK.
constexpr char kConflictText[] = "\xD3\xD0\xB3\xE5\xCD\xBB:";

// Both bytes are unsigned, so the index stays within 0 to 65,535: B0 A1 gives 45,217.
int PairIndex(unsigned char first, unsigned char second) { return first << 8 | second; }

CJTFTTable& ProcessTable() {
    static CJTFTTable table;
    return table;
}

}  // namespace

CJTFTTable::CJTFTTable() { m_awEntries.fill(0); }

BOOL CJTFTTable::Load(const char* lpszPath, FILE* pConflicts) {
    FILE* file = lpszPath ? std::fopen(lpszPath, "rb") : nullptr;
    if (!file) return FALSE;
    char line[kLineRead];
    while (std::fgets(line, sizeof(line), file)) {
        std::size_t length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\n') {
            --length;
        } else if (length == sizeof(line) - 1) {
            // An overlong line: its first bytes count, the rest is dropped
            // rather than read as a line of its own.
            int c;
            // A line of exactly seven bytes also comes here, because its LF did not fit the
            // buffer; the loop then takes just that LF.
            while ((c = std::fgetc(file)) != EOF && c != '\n') {
            }
        }
        if (length < kUsefulLine) continue;
        const auto* bytes = reinterpret_cast<const unsigned char*>(line);
        WORD& entry = m_awEntries[static_cast<std::size_t>(PairIndex(bytes[2], bytes[3]))];
        if (entry != 0) {
            if (pConflicts) {
                std::fputs(kConflictText, pConflicts);
                std::fwrite(line, 1, 4, pConflicts);
                std::fputs("\n", pConflicts);
            }
            continue;
        }
        // The first byte goes into the low half, so B0 A1 is stored as 0xA1B0; ConvertChar unpacks
        // it in the same order.
        entry = static_cast<WORD>(bytes[0] | bytes[1] << 8);
    }
    std::fclose(file);
    return TRUE;
}

int CJTFTTable::ConvertChar(const char* pSource, char* pDest) const {
    if (!pSource || !pDest) return 0;
    const auto first = static_cast<unsigned char>(pSource[0]);
    const auto second = static_cast<unsigned char>(pSource[1]);
    pDest[0] = pSource[0];
    pDest[1] = pSource[1];
    // This return comes before the lookup, so an entry for FF FF is never applied.
    if (first == 0xFF && second == 0xFF) return 0;
    const WORD entry = m_awEntries[static_cast<std::size_t>(PairIndex(first, second))];
    if (entry != 0) {
        pDest[0] = static_cast<char>(entry & 0xFF);
        pDest[1] = static_cast<char>(entry >> 8);
    }
    return 1;
}

void CJTFTTable::ConvertText(const char* lpszSource, char* pDest) const {
    if (!lpszSource || !pDest) return;
    const std::size_t length = std::strlen(lpszSource);
    // Source and destination share one offset, as a replacement is also two bytes long. No
    // terminator is written after the text.
    for (std::size_t i = 0; i < length;) {
        if (static_cast<unsigned char>(lpszSource[i]) < 0x80) {
            pDest[i] = lpszSource[i];
            ++i;
        } else if (i + 1 < length) {
            ConvertChar(lpszSource + i, pDest + i);
            i += 2;
        } else {
            pDest[i++] = 0;
        }
    }
}

void LoadJTFTTable(const char* lpszPath) {
    static std::atomic<bool> loaded{false};
    // The flag is set before the file is opened, so a failed first load is not tried again.
    if (loaded.exchange(true)) return;
    ProcessTable().Load(lpszPath, stdout);
}

void JT2FTText(const char* lpszSource, char* pDest) { ProcessTable().ConvertText(lpszSource, pDest); }

int JT2FTChar(const char* pSource, char* pDest) { return ProcessTable().ConvertChar(pSource, pDest); }
