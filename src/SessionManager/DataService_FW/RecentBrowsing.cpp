// CBehaviorAnalysisSvc: recently browsed items. Each report sends, per item,
// the growth of its running total since the last report; the last totals
// are kept for the process and, for restarts on the same local day, in
// "RecentBrowsingLast.dat" of the temporary folder.
#include <strings.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"
#include "SessionManager/DataService_FW/BehaviorRecords.h"
#include "SessionManager/DataService_FW/BehaviorTime.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "security/md5.h"

using namespace kiv::mobile;

namespace {

// A batch goes out at each reported element whose index is a non-zero
// multiple of this.
constexpr int kBatchElements = 200;

// The process-wide state, shared by every service object.
struct RecentState {
    std::mutex lock;
    std::string md5;
    std::map<std::string, std::uint32_t> totals;
    bool loaded = false;
};

RecentState& Recent() {
    static RecentState s_state;
    return s_state;
}

std::string ItemKey(const CJsonRef& item) {
    char szKey[512];
    std::snprintf(szKey, sizeof szKey, "%d#%s#%s", item.At(0).Int(), item.At(1).Text(), item.At(2).Text());
    return szKey;
}

std::uint32_t ItemTotal(const CJsonRef& item) { return static_cast<std::uint32_t>(item.At(4).Int()); }

std::string ReadWhole(const std::string& path) {
    std::string bytes;
    if (FILE* pFile = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pFile)) > 0;) bytes.append(buffer, n);
        std::fclose(pFile);
    }
    return bytes;
}

}  // namespace

void CBehaviorAnalysisSvc::ResetRecentBrowsing() {
    RecentState& state = Recent();
    std::lock_guard<std::mutex> lock(state.lock);
    state.md5.clear();
    state.totals.clear();
    state.loaded = false;
}

int CBehaviorAnalysisSvc::SetRecentBrowsing(const char* pszText, int nLength) {
    pszText = Safe(pszText);
    if (nLength < 0) nLength = 0;
    char szMD5[33] = {};
    MD5HexOfBuffer(pszText, nLength, szMD5);
    RecentState& state = Recent();
    std::lock_guard<std::mutex> lock(state.lock);
    if (strcasecmp(szMD5, state.md5.c_str()) == 0) return 0;
    const std::string baseline =
        std::string(Safe(m_pIAppCore ? m_pIAppCore->GetTmpPath() : "")) + "RecentBrowsingLast.dat";
    const std::int64_t tNow = BehaviorNow();
    if (!state.loaded && m_pCacheCfg) {
        state.loaded = true;
        const std::int64_t tLast = m_pCacheCfg->GetInt("Public", "RecentBrowsingLastSyncTime", -1, false);
        const std::string bytes = BehaviorDayDiff(tLast, tNow) == 0 ? ReadWhole(baseline) : std::string();
        CJsonRef items(bytes.empty() ? nullptr
                                     : JsonParseBuffer(bytes.data(), static_cast<int>(bytes.size()), 936, 936));
        for (int i = 0; items.Type() == JT_ARRAY && i < items.Count(); ++i) {
            CJsonRef item = items.At(i);
            state.totals[ItemKey(item)] = ItemTotal(item);
        }
    }
    CJsonRef items(JsonParseBuffer(pszText, nLength, 936, 936));
    if (!items.Get() || items.Type() == JT_NULL) return 1;
    const std::string deviceID = BehaviorDeviceID(
        m_pIAppCore && m_pIAppCore->GetAppInfo() ? Safe(m_pIAppCore->GetAppInfo()->GetMachineInfo()) : "");
    const std::string date = BehaviorWithout(BehaviorTimeText::Of(tNow).date, '-');
    CJsonRef batch(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    for (int i = 0; i < items.Count(); ++i) {
        CJsonRef item = items.At(i);
        const std::string key = ItemKey(item);
        const std::uint32_t nTotal = ItemTotal(item);
        auto known = state.totals.find(key);
        const std::uint32_t nLast = known == state.totals.end() ? 0 : known->second;
        if (known != state.totals.end() && nTotal <= nLast) continue;
        state.totals[key] = nTotal;
        CJsonRef record(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
        record.SetMember("stay_time", JsonVariantCreateUInt(nTotal - nLast));
        record.SetMember("op_index", JsonVariantCreateInt(TakeIndex()));
        record.SetMember("kivid", JsonVariantCreateString(ClientName().c_str()));
        record.SetMember("account", JsonVariantCreateString(AccountOrName().c_str()));
        record.SetMember("op_date", JsonVariantCreateString(date.c_str()));
        record.SetMember("op_time", JsonVariantCreateString((BehaviorWithout(item.At(3).Text(), ':') + "00").c_str()));
        record.SetMember("static_info", JsonVariantCreateString(""));
        record.SetMember("page_id", JsonVariantCreateString("HQGG"));
        record.SetMember("func_id", JsonVariantCreateString("HQGG"));
        record.SetMember("operation", JsonVariantCreateInt(1));
        record.SetMember("op_param", JsonVariantCreateString(key.c_str()));
        record.SetMember("op_num", JsonVariantCreateInt(1));
        record.SetMember("DeviceID", JsonVariantCreateString(deviceID.c_str()));
        JsonVariantAddChild(batch.Get(), record.Get());
        if (i != 0 && i % kBatchElements == 0) {
            TClibStr text;
            JsonVariantToString(batch.Get(), TRUE, text);
            SendSyncData(text.Str());
            batch.Reset(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
        }
    }
    if (batch.Count() == 0) return 0;
    TClibStr text;
    JsonVariantToString(batch.Get(), TRUE, text);
    SendSyncData(text.Str());
    state.md5 = szMD5;
    if (m_pCacheCfg) m_pCacheCfg->SetInt("Public", "RecentBrowsingLastSyncTime", static_cast<int>(tNow), -1, true);
    if (FILE* pFile = std::fopen(baseline.c_str(), "wb")) {
        std::fwrite(pszText, 1, static_cast<std::size_t>(nLength), pFile);
        std::fclose(pFile);
    }
    return 0;
}
