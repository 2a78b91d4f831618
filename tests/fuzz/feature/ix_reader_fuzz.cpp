// Fuzz target of the IX readers that take server input: the dictionary
// buffer import and the IX text-form reader. The first byte picks the
// reader and its options; the rest is the input.
//
// Besides "no crash, no sanitizer report" it checks two properties: a
// dictionary that imported exports and imports again to the same buffer,
// and every field the text reader finds decodes within its row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"

namespace {

void FuzzDictionary(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    CIXDict dict;
    const BOOL bare = selector & 1;
    DWORD used = 0;
    if (!dict.ImportFromBuf(data, static_cast<DWORD>(size), bare, &used)) return;
    if (used > size) std::abort();
    const WORD option = dict.GetOption();
    std::vector<BYTE> first(size * 2 + 4096);
    DWORD firstUsed = 0;
    if (!dict.ExportToBuf(first.data(), static_cast<DWORD>(first.size()), option, &firstUsed)) return;
    CIXDict again;
    DWORD againUsed = 0;
    // A bare buffer is the v = 0 form, written without an option word.
    if (!again.ImportFromBuf(first.data(), firstUsed, (option & 0x0F) == 0, &againUsed)) std::abort();
    std::vector<BYTE> second(first.size());
    DWORD secondUsed = 0;
    if (!again.ExportToBuf(second.data(), static_cast<DWORD>(second.size()), option, &secondUsed)) std::abort();
    if (secondUsed != firstUsed || std::memcmp(first.data(), second.data(), firstUsed) != 0) std::abort();

    IXFIELDREF refs[IX_MAX_FIELDS];
    WORD positions[IX_MAX_FIELDS];
    IXFIELDINFO infos[IX_MAX_FIELDS] = {};
    for (int i = 0; i < dict.GetStructCount() && i < 8; ++i) {
        WORD count = 0;
        const WORD id = dict.GetStructInfoAt(i)->wStructID;
        if (dict.GetStructInfoWithMap(id, IX_MAX_FIELDS, refs, positions, &count, TRUE)) {
            dict.RemapMappedStructInfo(id, IX_MAX_FIELDS, refs, positions, infos, &count);
        }
    }
    dict.PruneToPairs();
}

void FuzzText(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    static const DWORD kOptions[] = {IXPKGOPT_ANSWER, IXPKGOPT_REQUEST, 0x922, 0x722, IXPKGOPT_NESTED, 0x912};
    const DWORD pkgOpt = kOptions[selector % 6] | ((selector & 0x40) ? IXPKGOPT_LF : 0);
    const DWORD mode = (selector & 0x80) ? 0 : IXMODE_READ;
    if (!ds.TakeContent("", text.data(), static_cast<DWORD>(text.size()), static_cast<DWORD>(text.size()), mode,
                        pkgOpt)) {
        return;
    }
    if (ds.GetPkgOpt() & IXPKGOPT_HEADERTAGS) {
        static IXFIELDTAGENTRY entry;
        for (WORD p = 0; p < IX_MAX_FIELDS; ++p) {
            int found = ds.ReadFieldTagEntry(p, &entry);
            if (found <= 0) break;
            const IXFIELDINFO* info = (ds.GetPkgOpt() & IXPKGOPT_FIELDINFOS) ? &entry.info : nullptr;
            if (ds.AppendColumn(entry.wFieldID, entry.lpszKey, info) != CIXCommon::COLUMN_ADDED) break;
        }
        if (!ds.InitReverseIdxs()) std::abort();
    }
    ds.SetInitialized();
    ds.GetReturnNo();
    if (ds.IsEmpty()) return;
    if (!ds.HardSeekTo(ds.GetHeaderLineCount())) return;
    char value[512];
    for (int row = 0; row < 64; ++row) {
        const DWORD rowStart = ds.GetCursor();
        for (WORD p = 0; p < 16; ++p) {
            DWORD start = 0, end = 0;
            if (!ds.FindFieldByPhyIndex(p, &start, &end, rowStart)) break;
            if (start < rowStart || end < start || end >= ds.GetBufferLength()) std::abort();
            ds.GetItemTextByPhyIndex(p, value, sizeof(value), (selector >> 3) & 1, rowStart, TRUE);
        }
        if (!ds.HardSeekToNext()) break;
    }
    ds.GetLineLength(ds.GetHeaderLineCount());
    ds.GetContentLength();
}

void FuzzDecode(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    if (selector & 0x20) ds.ModifyModeFlags(IXMODE_HEXVALUES, 0);
    char out[1024];
    WORD length = 0;
    ds.IXDecode(reinterpret_cast<const char*>(data), static_cast<DWORD>(size), selector & 1, (selector >> 1) & 1,
                (selector >> 2) & 1, out, sizeof(out), &length);
    if (length > sizeof(out)) std::abort();
    if (size <= 0xFFFF) {
        std::vector<char> encoded(size * 6 + 64);
        DWORD encodedLength = 0, needed = 0;
        int error = 0;
        if (ds.IXTryEncode(data, static_cast<WORD>(size), selector & 1, (selector >> 1) & 1, FALSE, encoded.data(),
                           static_cast<DWORD>(encoded.size()), &encodedLength, &needed, &error)) {
            std::vector<char> back(size + 1);
            WORD backLength = 0;
            if (!(selector & 0x20)) {
                if (!ds.IXDecode(encoded.data(), encodedLength, selector & 1, (selector >> 1) & 1, FALSE, back.data(),
                                 static_cast<WORD>(size + 1 > 0xFFFF ? 0xFFFF : size + 1), &backLength) ||
                    backLength != size || (size && std::memcmp(back.data(), data, size) != 0)) {
                    std::abort();
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    switch (selector % 3) {
    case 0: FuzzDictionary(selector / 3, data + 1, size - 1); break;
    case 1: FuzzText(selector / 3, data + 1, size - 1); break;
    default: FuzzDecode(selector / 3, data + 1, size - 1); break;
    }
    return 0;
}
