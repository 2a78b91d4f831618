/*
 * Loads user formulas from a file into list 0 and writes them back. Read checks the header, loads
 * the index and the deciphered text area, then walks records, index entries and texts in step to
 * build heap records. TakeRecords takes ownership of these, compiles them in the shared list and
 * frees those it drops. Write goes the other way, building the whole file in memory before
 * anything is written. Both sides rely on the system formulas filling the front of list 0, so user
 * formulas start at SystemCount().
 */
#include "formula/user_formula_file.h"

#include "formula/compile_state.h"
#include "formula/compiled_formula.h"
#include "formula/formula_cipher.h"
#include "formula/formula_lists.h"
#include "formula/indexinfo.h"
#include "formula/superanaly.h"
#include "vezeveza/memory.h"
#include "vezeveza/wholefile.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The record size in the file is the size in memory, so changing the layout of tag_INDEXINFO
// changes the file format too.
constexpr size_t kRecordSize = sizeof(tag_INDEXINFO);
constexpr size_t kPointersAt = offsetof(tag_INDEXINFO, lpszDefTxt);
constexpr size_t kPointersEnd = offsetof(tag_INDEXINFO, nDelStatus);
constexpr size_t kPasswordAt = offsetof(tag_INDEXINFO, lpszPassword);

uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
int16_t Get16(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
void Put32(unsigned char* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(v >> (8 * k));
}
void Put16(unsigned char* p, int16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(static_cast<uint16_t>(v) >> 8);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadAt(std::FILE* f, long offset, void* into, size_t size) {
    if (offset >= 0 && std::fseek(f, offset, SEEK_SET) != 0) return false;
    return std::fread(into, 1, size, f) == size;
}

// A heap text (clibMalloc) of `length` bytes from the area, or null.
char* TextFrom(const std::vector<unsigned char>& area, size_t at, int length) {
    if (length <= 0) return nullptr;
    auto* text = static_cast<char*>(clibMalloc(static_cast<size_t>(length) + 1));
    if (!text) return nullptr;
    std::memcpy(text, area.data() + at, static_cast<size_t>(length));
    text[length] = 0;
    return text;
}

// Nulling the pointer matters as much as the freeing: TakeRecords compiles only records whose
// pCompiled is null.
void ReleaseCompiled(tag_INDEXINFO* record) {
    CompiledFormula::Free(record->pCompiled);
    record->pCompiled = nullptr;
}

// Puts the records read into list 0 and compiles them all there, so that a
// formula may reference one stored after it. A record that does not
// compile is dropped and the rest compiled again, until all compile. A
// record named like a formula before it waits in case that one is dropped.
// Answers the number taken; `dropped` counts the rest.
int TakeRecords(std::vector<tag_INDEXINFO*> candidates, int* dropped) {
    CFormulaLists& lists = CFormulaLists::Instance();
    SharedCompileState& state = SharedCompileState::Instance();
    const int system = lists.SystemCount();
    // Each round that does not return drops at least one failed record, so the loop ends. With A,
    // B and a second A where the first A fails, round one leaves the second A waiting and round
    // two tries B and the second A.
    for (;;) {
        std::vector<tag_INDEXINFO*> waiting;
        for (tag_INDEXINFO* record : candidates) {
            // The search covers system formulas too, so a user record never stands beside a system
            // formula of the same name.
            if (lists.FindNoCase(0, record->acCode) >= 0) {
                waiting.push_back(record);
                continue;
            }
            // The index number is the position the record is about to get, so it must be set
            // before Append and is renewed each round.
            record->nIndexNo = static_cast<int16_t>(lists.Count(0));
            lists.Append(record);
        }
        // Positions from `system` on may now hold other records than in the last round, so state
        // kept for them must go before compiling.
        state.ForgetFrom(system);
        std::vector<tag_INDEXINFO*> failed;
        for (int i = system; i < lists.Count(0); ++i) {
            tag_INDEXINFO* record = lists.At(0, i);
            if (!record->pCompiled && (!TheCompiler().Compile(record) || !record->pCompiled)) failed.push_back(record);
        }
        if (failed.empty()) {
            for (tag_INDEXINFO* record : waiting) FreeFormulaRecord(record);
            *dropped += static_cast<int>(waiting.size());
            return lists.Count(0) - system;
        }
        // All user records leave the list, not just the failed ones, since the others may have
        // been compiled with references to these. Going from the end keeps the system formulas in
        // place.
        while (lists.Count(0) > system) {
            ReleaseCompiled(lists.At(0, lists.Count(0) - 1));
            lists.RemoveAt(lists.Count(0) - 1);
        }
        std::vector<tag_INDEXINFO*> next;
        for (tag_INDEXINFO* record : candidates) {
            bool bad = false;
            for (tag_INDEXINFO* f : failed) bad |= f == record;
            if (bad) FreeFormulaRecord(record);
            else next.push_back(record);
        }
        *dropped += static_cast<int>(failed.size());
        candidates.swap(next);
    }
}

}  // namespace

bool UserFormulaFile::Read(const char* path, ReadResult* result) {
    ReadResult ignored;
    ReadResult& outcome = result ? *result : ignored;
    // The outcome is set ahead of each stage, so an early return already carries the right answer:
    // Missing until the file is open, then Refused.
    outcome = ReadResult::Missing;
    struct stat st;
    if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    File f(std::fopen(path, "rb"));
    if (!f) return false;
    outcome = ReadResult::Refused;

    unsigned char header[kHeaderSize];
    if (!ReadAt(f.get(), 0, header, sizeof header)) return false;
    const uint8_t version = header[0];
    const uint32_t count = Get32(header + 1);
    const uint32_t recordArea = Get32(header + 5);
    const uint32_t textArea = Get32(header + 9);
    const uint32_t textLength = Get32(header + 13);
    int16_t perList[kFormulaListCount];
    for (int k = 0; k < kFormulaListCount; ++k) perList[k] = Get16(header + 17 + 2 * k);
    // An empty file as Write produces it counts as Missing; records for other lists but none for
    // list 0 are refused below.
    if (count == 0 && perList[0] == 0) {
        outcome = ReadResult::Missing;
        return false;
    }
    // These limits come before the buffers are sized, so the header can ask for at most 1,400,000
    // index bytes and 16 MiB of text. Older versions pass.
    if (count < 1 || count > kMaxRecords || perList[0] == 0 || version > kVersion || textLength > kMaxTextArea) {
        return false;
    }

    std::vector<unsigned char> index(static_cast<size_t>(count) * kIndexEntrySize);
    std::vector<unsigned char> area(textLength);
    if (!ReadAt(f.get(), kHeaderSize, index.data(), index.size()) ||
        !ReadAt(f.get(), static_cast<long>(textArea), area.data(), area.size())) {
        return false;
    }
    DecipherUnkeyed(area.data(), area.size());
    // The records are read one after another from here, so this seek must follow the two reads
    // above, which move the position.
    if (std::fseek(f.get(), static_cast<long>(recordArea), SEEK_SET) != 0) return false;

    const CFormulaLists& lists = CFormulaLists::Instance();
    const int room = lists.SystemCount() + kMaxUserFormulas - lists.Count(0);
    std::vector<tag_INDEXINFO*> candidates;
    bool partial = false;
    size_t at = 0;
    uint32_t entry = 0;
    unsigned char raw[kRecordSize];
    for (int list = 0; list < kFormulaListCount && !partial; ++list) {
        for (int k = 0; k < perList[list] && entry < count; ++k, ++entry) {
            if (std::fread(raw, 1, kRecordSize, f.get()) != kRecordSize) {
                partial = true;
                break;
            }
            const unsigned char* e = index.data() + static_cast<size_t>(entry) * kIndexEntrySize;
            const int lengths[3] = {Get16(e), Get16(e + 2), Get16(e + 4)};
            const int32_t further = static_cast<int32_t>(Get32(e + 6));
            size_t span = 0;
            for (int length : lengths) span += length > 0 ? static_cast<size_t>(length) : 0;
            // With 40 text bytes, position 30 and lengths 8, 0 and 4, the span of 12 would end at
            // 42, so reading stops and keeps the records gathered so far.
            if (at + span > area.size()) {
                partial = true;
                break;
            }
            if (list == 0 && static_cast<int>(candidates.size()) < room) {
                auto* record = new tag_INDEXINFO;
                std::memcpy(static_cast<void*>(record), raw, kRecordSize);
                record->lpszDefTxt = record->lpszParaTxt = record->lpszHelp = nullptr;
                record->pCompiled = nullptr;
                size_t p = at;
                record->lpszDefTxt = TextFrom(area, p, lengths[0]);
                p += lengths[0] > 0 ? static_cast<size_t>(lengths[0]) : 0;
                record->lpszParaTxt = TextFrom(area, p, lengths[1]);
                p += lengths[1] > 0 ? static_cast<size_t>(lengths[1]) : 0;
                record->lpszHelp = TextFrom(area, p, lengths[2]);
                // The password has to be restored first, as it is the key for the protected text
                // below. That text is deciphered by its index length, because enciphered bytes may
                // contain zeros.
                PasswordFromFile(raw + kPasswordAt, *record);
                if ((record->nDelStatus & kFormulaProtected) && record->lpszDefTxt) {
                    DecipherProtectedText(record->lpszDefTxt, static_cast<size_t>(lengths[0]),
                                          GetFormulaPassword(*record));
                }
                record->nType = kUserFormulaGroup;
                candidates.push_back(record);
            } else if (list == 0) {
                partial = true;
            }
            at += span;
            if (further > 0) at += static_cast<size_t>(further);
        }
    }
    f.reset();

    int dropped = 0;
    const int taken = TakeRecords(std::move(candidates), &dropped);
    outcome = partial || dropped ? ReadResult::Partial : ReadResult::Complete;
    return taken > 0;
}

int UserFormulaFile::Write(const char* path) {
    const CFormulaLists& lists = CFormulaLists::Instance();
    const int first = lists.SystemCount();
    const int count = lists.Count(0) > first ? lists.Count(0) - first : 0;

    std::vector<unsigned char> index(static_cast<size_t>(count) * kIndexEntrySize, 0);
    std::vector<unsigned char> records(static_cast<size_t>(count) * kRecordSize, 0);
    std::string area;
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* record = lists.At(0, first + i);
        const char* texts[3] = {record->lpszDefTxt, record->lpszParaTxt, record->lpszHelp};
        unsigned char* e = index.data() + static_cast<size_t>(i) * kIndexEntrySize;
        for (int k = 0; k < 3; ++k) {
            const size_t length = texts[k] ? std::strlen(texts[k]) : 0;
            // The index holds lengths as signed 16-bit values, so a longer text could not be read
            // back.
            if (length > static_cast<size_t>(kMaxTextLength)) return -1;
            Put16(e + 2 * k, static_cast<int16_t>(length));
            // Enciphering works on this copy, so the record in memory keeps its plain text.
            std::string text(texts[k] ? texts[k] : "", length);
            if (k == 0 && (record->nDelStatus & kFormulaProtected) && length) {
                EncipherProtectedText(text.data(), length, GetFormulaPassword(*record));
            }
            area += text;
        }
        if (area.size() > kMaxTextArea) return -1;
        unsigned char* r = records.data() + static_cast<size_t>(i) * kRecordSize;
        std::memcpy(r, record, kRecordSize);
        // Where the texts hang in this process's memory means nothing in
        // the file.
        std::memset(r + kPointersAt, 0, kPointersEnd - kPointersAt);
        // Must follow the memcpy, which would otherwise put the in-memory password bytes back.
        PasswordToFile(*record, r + kPasswordAt);
    }
    // Rounds up to whole blocks: 13 bytes become 16, and 0 stays 0. No index entry covers the
    // padding.
    area.resize((area.size() + 7) / 8 * 8, '\0');
    if (area.size() > kMaxTextArea) return -1;
    EncipherUnkeyed(area.data(), area.size());

    std::vector<unsigned char> head(kHeaderSize, 0);
    // Two records give a 28-byte index, so records start at 97 and, at 5,088 bytes each, the text
    // area at 10,273.
    const uint32_t recordArea = kHeaderSize + static_cast<uint32_t>(index.size());
    head[0] = kVersion;
    Put32(head.data() + 1, static_cast<uint32_t>(count));
    Put32(head.data() + 5, recordArea);
    Put32(head.data() + 9, recordArea + static_cast<uint32_t>(records.size()));
    Put32(head.data() + 13, static_cast<uint32_t>(area.size()));
    Put16(head.data() + 17, static_cast<int16_t>(count));
    std::vector<unsigned char> file;
    file.reserve(head.size() + index.size() + records.size());
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), index.begin(), index.end());
    file.insert(file.end(), records.begin(), records.end());
    return clibWriteFileReplacing(path, file.data(), file.size(), area.data(), area.size()) ? 1 : -1;
}
