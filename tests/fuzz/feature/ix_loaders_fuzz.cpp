// Fuzz target of the loaders of the feature layer that ix_reader_fuzz does
// not reach: the JSON-MIX, XML-MIX and MIX texts, IX texts read through a
// dictionary, the dictionary and mapper files (XML) and the mapper buffer,
// the struct dictionary, the broker profiles (branches, login modes,
// firms) and the simplified-traditional character table. The first byte
// picks the loader and its options; the rest is the text or the file.
//
// Besides "no crash, no sanitizer report" it checks that a text written
// from what a loader took loads again and, from its second writing on,
// writes back to itself; that a refused dictionary or mapper leaves the
// dictionary as it was; and that the profile readers keep to their counts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "feature/brokerprofile.h"
#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "feature/ixstructdict.h"
#include "feature/jtfttable.h"
#include "feature/wtcache.h"
#include "input_file.h"
#include "fuzz/feature/rows_dictionary.h"

namespace {

using Save = BOOL (CIXCommon::*)(BOOL, const char*, char*, DWORD*);
using Load = BOOL (CIXCommon::*)(BOOL, const char*, const char*, DWORD);

std::string SaveText(CIXCommon& ds, Save save, BOOL request) {
    std::vector<char> out(1 << 16);
    DWORD size = static_cast<DWORD>(out.size());
    if (!(ds.*save)(request, "9", out.data(), &size)) return std::string();
    if (size >= out.size()) std::abort();
    return std::string(out.data(), size);
}

// Load, save, and from the second saving on the text is a fixed point.
void MixForm(Load load, Save save, BOOL request, const std::uint8_t* data, std::size_t size) {
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    if (!(ds.*load)(request, "9", reinterpret_cast<const char*>(data), static_cast<DWORD>(size))) return;
    const std::string first = SaveText(ds, save, request);
    if (first.empty()) return;
    CIXCommon again(nullptr, static_cast<CWtCache*>(nullptr));
    if (!(again.*load)(request, "9", first.data(), static_cast<DWORD>(first.size()))) return;
    const std::string second = SaveText(again, save, request);
    CIXCommon third(nullptr, static_cast<CWtCache*>(nullptr));
    if (!(third.*load)(request, "9", second.data(), static_cast<DWORD>(second.size()))) std::abort();
    if (SaveText(third, save, request) != second) std::abort();
}

std::vector<BYTE> Export(const CIXDict& dict) {
    std::vector<BYTE> out(1 << 16);
    DWORD used = 0;
    if (!dict.ExportToBuf(out.data(), static_cast<DWORD>(out.size()), dict.GetOption(), &used)) std::abort();
    out.resize(used);
    return out;
}

void IxText(BOOL request, const std::uint8_t* data, std::size_t size) {
    static CIXDict* dict = [] {
        auto* d = new CIXDict;
        RegisterFuzzRows(*d, false);
        return d;
    }();
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    if (!ds.LoadFromIX(request, dict, kFuzzRowsStruct, reinterpret_cast<const char*>(data), static_cast<DWORD>(size)))
        return;
    std::vector<char> out(size * 2 + 256);
    DWORD length = static_cast<DWORD>(out.size());
    if (!ds.SaveToIX(request, dict, kFuzzRowsStruct, out.data(), &length)) return;
    CIXCommon again(nullptr, static_cast<CWtCache*>(nullptr));
    if (!again.LoadFromIX(request, dict, kFuzzRowsStruct, out.data(), length)) return;
    std::vector<char> second(out.size());
    DWORD secondLength = static_cast<DWORD>(second.size());
    if (!again.SaveToIX(request, dict, kFuzzRowsStruct, second.data(), &secondLength)) std::abort();
    CIXCommon third(nullptr, static_cast<CWtCache*>(nullptr));
    if (!third.LoadFromIX(request, dict, kFuzzRowsStruct, second.data(), secondLength)) std::abort();
    std::vector<char> last(second.size());
    DWORD lastLength = static_cast<DWORD>(last.size());
    if (!third.SaveToIX(request, dict, kFuzzRowsStruct, last.data(), &lastLength) || lastLength != secondLength ||
        std::memcmp(last.data(), second.data(), lastLength) != 0) {
        std::abort();
    }
}

// A refused file or buffer leaves the dictionary as it was.
void Dictionary(int kind, const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile file("ix_loaders_fuzz_dict");
    CIXDict dict;
    RegisterFuzzRows(dict, false);
    const std::vector<BYTE> before = Export(dict);
    BOOL taken = FALSE;
    switch (kind) {
        case 0: taken = dict.ImportFromXML(file.Write(data, size)); break;
        case 1: taken = dict.LoadMapperFromFile(file.Write(data, size), TRUE); break;
        default: {
            DWORD used = 0;
            taken = dict.ImportMapperAndGetUsed(data, static_cast<DWORD>(size), 3, &used);
            if (taken && used > size) std::abort();
            break;
        }
    }
    if (!taken && Export(dict) != before) std::abort();
    if (taken) Export(dict);
}

void StructDictionary(const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile file("ix_loaders_fuzz_struct");
    CIXStructDict dict;
    dict.LoadFromXML(file.Write(data, size));
}

void Profiles(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile file("ix_loaders_fuzz_profile");
    const char* path = file.Write(data, size);
    const int firm = selector >> 4;
    auto map = std::make_unique<BRANCHMAP>();
    if (LoadBranchMap(path, map.get(), firm)) FindBranchByAccount(firm, map.get(), "1234567890123");
    auto modes = std::make_unique<LOGINMODELIST>();
    if (LoadLoginModes(path, modes.get(), firm) && (modes->nCount < 0 || modes->nCount > 20)) std::abort();
    auto firms = std::make_unique<FIRMLIST>();
    if (LoadFirmList(path, firms.get()) && (firms->nCount < 0 || firms->nCount > BROKER_MAX_FIRMS)) std::abort();
}

void CharacterTable(const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile file("ix_loaders_fuzz_jtft");
    auto table = std::make_unique<CJTFTTable>();
    if (!table->Load(file.Write(data, size), nullptr)) std::abort();
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    std::vector<char> out(text.size() + 1, '\0');
    table->ConvertText(text.c_str(), out.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    const BOOL request = (selector >> 4) & 1;
    ++data;
    --size;
    switch (selector % 10) {
        case 0: MixForm(&CIXCommon::LoadFromJSONMIX, &CIXCommon::SaveToJSONMIX, request, data, size); break;
        case 1: MixForm(&CIXCommon::LoadFromXMLMIX, &CIXCommon::SaveToXMLMIX, request, data, size); break;
        case 2: {
            CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
            ds.LoadFromMIX(request, "9", reinterpret_cast<const char*>(data), static_cast<DWORD>(size));
            break;
        }
        case 3: IxText(request, data, size); break;
        case 4: Dictionary(0, data, size); break;
        case 5: Dictionary(1, data, size); break;
        case 6: Dictionary(2, data, size); break;
        case 7: StructDictionary(data, size); break;
        case 8: Profiles(selector, data, size); break;
        default: CharacterTable(data, size); break;
    }
    return 0;
}
