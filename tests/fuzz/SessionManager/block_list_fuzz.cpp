// Fuzz target of the group list reader: the input as "blocknew.cfg", read
// through the watch-list service's "GetAllGroup". Besides "no crash" it
// checks that the answer lists one group per whole 120-byte record, and that
// the file afterwards keeps its record count, each key holding a control
// character replaced by the pinyin initials of its name and every other
// record unchanged.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/TextHelpers.h"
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
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string written;
    if (!ReadFileBytes(path, written) || BlockRecordCount(written) != nRecords) std::abort();
    for (int i = 0; i < nRecords; ++i) {
        std::string key = BlockRecordKey(input, i);
        bool bControl = false;
        for (char ch : key) bControl = bControl || static_cast<unsigned char>(ch) < 32 || ch == 127;
        if (bControl) {
            std::string record(kBlockRecordSize, '\0');
            char szKey[128];
            SetBlockRecordText(record, 0, kBlockKeyOffset,
                               GetPinyinInitials(BlockRecordName(input, i).c_str(), szKey, sizeof szKey, FALSE));
            key = BlockRecordKey(record, 0);
        }
        if (BlockRecordKey(written, i) != key || BlockRecordName(written, i) != BlockRecordName(input, i)) std::abort();
    }
    return 0;
}
