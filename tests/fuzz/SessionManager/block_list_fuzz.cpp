// Fuzz target of the group list reader: the input as "blocknew.cfg", read
// through the watch-list service's "GetAllGroup". Besides "no crash" it
// checks that the answer lists one group per whole 120-byte record and that
// the file, rewritten when a key was rebuilt, keeps its record count and no
// control character in any key.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/quote/JsonRef.h"
#include "fuzz/SessionManager/fuzz_home.h"
#include "litejson/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CFuzzHome home;
    auto* selfStock = static_cast<CSelfStockDS*>(home.core->GetDataService(nullptr, "SelfStockDS"));
    const std::string path = home.user + "blocknew.cfg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    selfStock->SetOpt("InvalidZXGCacheData");
    static char s_szOut[0x40000];
    s_szOut[0] = '\0';
    selfStock->SetOpt("GetAllGroup", s_szOut, static_cast<int>(sizeof s_szOut));

    const int nRecords = static_cast<int>(size / kBlockRecordSize);
    if (nRecords == 0) {
        if (s_szOut[0]) std::abort();
        return 0;
    }
    CJsonRef groups(JsonParseText(s_szOut, 936, 936));
    if (groups.Type() != JT_ARRAY || groups.Count() != nRecords) std::abort();
    std::ifstream in(path, std::ios::binary);
    std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (BlockRecordCount(written) != nRecords) std::abort();
    for (int i = 0; i < nRecords; ++i) {
        for (char ch : BlockRecordKey(written, i)) {
            auto b = static_cast<unsigned char>(ch);
            if (b < 32 || b == 127) std::abort();
        }
    }
    return 0;
}
