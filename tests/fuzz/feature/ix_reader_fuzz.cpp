// Fuzz target of the IX readers that take server input: the dictionary
// buffer import, the IX text-form reader, the answer reader (struct
// creation, return line, getters, nested sets, cache fields, row table),
// page merging and the MIX text loaders. The first byte picks the reader,
// the second its options; the rest is the input.
//
// Besides "no crash, no sanitizer report" it checks these properties: a
// dictionary that imported exports and imports again to the same buffer;
// every field the text reader finds decodes within its row; the column
// lookups give the first column of an ID or key; a well-formed page merged
// into an empty text is the page and its zero byte; and a MIX text written
// from a loaded one loads and writes back to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "feature/wtcache.h"
#include "fuzz/feature/rows_dictionary.h"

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

// A dictionary of struct 1235 (fields 120, 121, the second cache-flagged),
// for texts of rows only.
CIXDict& RowsDictionary() {
    static CIXDict* dict = [] {
        auto* d = new CIXDict;
        RegisterFuzzRows(*d, true);
        return d;
    }();
    return *dict;
}

void FuzzAnswer(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    CWtCache cache;
    BYTE flat[64] = {};
    CIXCommon ds(selector & 1 ? &RowsDictionary() : nullptr, flat, sizeof(flat), 0);
    ds.SetCache(&cache);
    static const DWORD kOptions[] = {IXPKGOPT_ANSWER, IXPKGOPT_NESTED, 0x1020, 0x2030};
    if (!ds.CreateStructAs("1235", text.data(), static_cast<DWORD>(text.size()), static_cast<DWORD>(text.size()),
                           IXMODE_READ, kOptions[(selector >> 1) % 4])) {
        return;
    }
    char value[300];
    ds.GetReturnNo();
    ds.GetTotalReturn();
    ds.GetErrmsg(value, sizeof(value));
    ds.GetCookies(value, sizeof(value));
    ds.GetNextPageID(value, sizeof(value));
    ds.GetAttachPtr();
    ds.GetContentSize();
    const WORD fields = ds.GetFieldNum();
    for (WORD c = 0; c < fields; ++c) {
        const WORD id = ds.GetFieldIDAt(c);
        if (ds.FindExtIndexByID(id) > c) std::abort();
        const char* key = ds.GetFieldKeyAt(c);
        if (key && ds.FindExtIndexByKey(key) > c) std::abort();
    }
    ds.SaveCacheFields();
    CIXCommon nested(nullptr, static_cast<CWtCache*>(nullptr));
    for (int row = 0; row < 32; ++row) {
        for (WORD c = 0; c < fields && c < 16; ++c) {
            const char* read = ds.GetItemValueByExtIndex(c, value, sizeof(value), (selector >> 3) & 1);
            if (read && std::strlen(read) >= sizeof(value)) std::abort();
            const char* key = ds.GetFieldKeyAt(c);
            if (key) ds.GetItemValueFromKey(key, value, sizeof(value));
            ds.GetItemLongValueFromID(ds.GetFieldIDAt(c));
        }
        if (ds.GetItemIXCommonValue(0xFFFF, 0, TRUE, &nested)) {
            nested.GetReturnNo();
            nested.GetItemValueByExtIndex(0, value, sizeof(value));
            ds.ReleaseBuffer(&nested);
        }
        if (!ds.MoveNext()) break;
    }
    ds.ConvertMatrix();
}

void FuzzMerge(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    std::vector<char> text(data, data + size);
    CIXCommon page(selector & 1 ? &RowsDictionary() : nullptr, static_cast<CWtCache*>(nullptr));
    const DWORD pkgOpt = IXPKGOPT_ANSWER | ((selector & 2) ? IXPKGOPT_LF : 0) | ((selector & 4) ? IXPKGOPT_CR : 0);
    if (!page.CreateStructAs("1235", text.data(), static_cast<DWORD>(text.size()), static_cast<DWORD>(text.size()),
                             IXMODE_READ, pkgOpt)) {
        return;
    }
    const DWORD u = page.GetBufferLength();
    std::vector<char> merged(page.GetRequiredBufferSize(0) + 8);
    DWORD length = 0;
    if (!page.MergeTo(merged.data(), static_cast<DWORD>(merged.size()), &length)) return;
    if (length > merged.size()) std::abort();
    // A page of whole lines and no attachment comes out as it is.
    WORD separatorLength = 0;
    const char* separator = page.GetRowSeparator(&separatorLength);
    const char* content = page.GetBuffer();
    if (u >= separatorLength && static_cast<BYTE>(content[u - 1]) != 0x0C &&
        std::memcmp(content + u - separatorLength, separator, separatorLength) == 0 &&
        (length != u + 1 || std::memcmp(merged.data(), content, u) != 0 || merged[u] != 0)) {
        std::abort();
    }
    // A second page into that text stays within the buffer it asked for.
    std::vector<char> twice(merged.begin(), merged.begin() + length);
    twice.resize(page.GetRequiredBufferSize(length));
    DWORD twiceLength = length;
    if (page.MergeTo(twice.data(), static_cast<DWORD>(twice.size()), &twiceLength) && twiceLength > twice.size()) {
        std::abort();
    }
}

std::string SaveMix(CIXCommon& ds, BOOL bRequest) {
    std::vector<char> out(1 << 16);
    DWORD size = static_cast<DWORD>(out.size());
    if (!ds.SaveToMIX(bRequest, "", out.data(), &size)) return std::string();
    if (size >= out.size() || out[size] != 0) std::abort();
    return std::string(out.data(), size);
}

void FuzzMix(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    const BOOL request = selector & 1;
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    if (!ds.LoadFromDODAD(request, "9", reinterpret_cast<const char*>(data), static_cast<DWORD>(size))) return;
    const std::string first = SaveMix(ds, request);
    if (first.empty()) return;
    // A written text is in the normal form: it loads and writes back alike
    // once it went round one more time.
    if (!ds.LoadFromDODAD(request, "9", first.data(), static_cast<DWORD>(first.size()))) return;
    const std::string second = SaveMix(ds, request);
    if (!ds.LoadFromDODAD(request, "9", second.data(), static_cast<DWORD>(second.size()))) std::abort();
    if (SaveMix(ds, request) != second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t options = data[1];
    data += 2;
    size -= 2;
    switch (data[-2] % 6) {
        case 0: FuzzDictionary(options, data, size); break;
        case 1: FuzzText(options, data, size); break;
        case 2: FuzzDecode(options, data, size); break;
        case 3: FuzzAnswer(options, data, size); break;
        case 4: FuzzMerge(options, data, size); break;
        default: FuzzMix(options, data, size); break;
    }
    return 0;
}
