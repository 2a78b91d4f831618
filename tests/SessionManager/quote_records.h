// Binary quote requests, answers and pushed records written field by field
// from their published layouts (little-endian, packed), and a quote host:
// the quote-maintenance service over a real core and the fake session layer
// with an injected clock.
#pragma once

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/HQDataMaintain.h"
#include "SessionManager/quote/MaintainData.h"
#include "feature/ixcommon.h"
#include "hook_fakes.h"
#include "test_util.h"

namespace kivtest {

inline void PutU16(std::string& s, std::size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void PutI32(std::string& s, std::size_t at, long v) {
    auto u = static_cast<unsigned long>(v);
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}
inline void PutF32(std::string& s, std::size_t at, float f) {
    unsigned u;
    std::memcpy(&u, &f, 4);
    PutI32(s, at, static_cast<long>(u));
}
inline int GetI16(const std::string& s, std::size_t at) {
    return static_cast<short>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}
inline long GetI32(const std::string& s, std::size_t at) {
    unsigned long u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(s[at + i]);
    return static_cast<int>(u);
}
inline float GetF32(const std::string& s, std::size_t at) {
    unsigned u = static_cast<unsigned>(GetI32(s, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
inline void PutCode(std::string& s, std::size_t at, const std::string& code) {
    std::memcpy(&s[at], code.data(), code.size());
}

// The fields of one quote.
struct Quote {
    long date = 20231114;
    long time = 93400;
    float prevClose = 10.0f, open = 10.1f, high = 10.5f, low = 9.9f, last = 10.2f;
    long volume = 1000;  // hands
    float amount = 1.0e6f;
    long odd = 0;
    float average = 10.15f;
    int direction = 1;
};

// A 4650 answer: one quote record, nExt extension records, nLevels levels.
inline std::string QuoteAnswer(const std::string& code, int setcode, const Quote& q, int nLevels = 5, int nExt = 1,
                               bool bIndex = false) {
    std::string a(96 + 120 + 80 * nExt + 20 * nLevels, '\0');
    a[0] = 1;
    a[1] = static_cast<char>(nExt);
    a[5] = static_cast<char>(nLevels);
    PutU16(a, 8, static_cast<unsigned>(setcode));
    PutCode(a, 10, code);
    a[86] = bIndex ? 1 : 0;
    a[94] = 0x5A;
    const std::size_t r = 96;
    PutI32(a, r + 0, q.date);
    PutI32(a, r + 4, q.time);
    PutF32(a, r + 12, q.prevClose);
    PutF32(a, r + 16, q.open);
    PutF32(a, r + 20, q.high);
    PutF32(a, r + 24, q.low);
    PutF32(a, r + 28, q.last);
    PutI32(a, r + 32, 0x0B0A0908);
    PutI32(a, r + 36, q.volume);
    PutF32(a, r + 40, q.amount);
    a[r + 52] = static_cast<char>(q.direction);
    PutI32(a, r + 54, q.odd);
    PutF32(a, r + 94, q.average);
    for (int i = 0; i < nLevels; ++i) PutF32(a, a.size() - 20 * (nLevels - i), 10.0f + 0.01f * i);
    return a;
}

// A pushed quote record (111) of a security.
inline std::string PushRecord(const std::string& code, int setcode, const Quote& q, int nLevels = 5) {
    std::string p(99 + 20 * nLevels, '\0');
    PutU16(p, 0, static_cast<unsigned>(setcode));
    PutCode(p, 2, code);
    p[24] = static_cast<char>(nLevels);
    PutI32(p, 35, q.time);
    PutI32(p, 39, 7);
    PutF32(p, 43, q.prevClose);
    PutF32(p, 47, q.open);
    PutF32(p, 51, q.high);
    PutF32(p, 55, q.low);
    PutF32(p, 59, q.last);
    PutI32(p, 67, q.volume);
    PutI32(p, 71, q.odd);
    PutF32(p, 75, q.amount);
    p[87] = static_cast<char>(q.direction);
    for (int i = 0; i < nLevels; ++i) PutF32(p, 99 + 20 * i, 20.0f + i);
    return p;
}

// Requests of a security: quote (42 bytes), minutes (40), ticks (46), bars (48).
inline std::string Request(int nFuncID, const std::string& code, int setcode, std::size_t nSize) {
    std::string r(nSize, '\0');
    PutU16(r, 0, static_cast<unsigned>(nFuncID));
    PutU16(r, 2, static_cast<unsigned>(setcode));
    PutCode(r, 4, code);
    return r;
}
inline std::string QuoteRequest42(const std::string& code, int setcode) { return Request(4650, code, setcode, 42); }
inline std::string MinuteRequest(const std::string& code, int setcode) { return Request(4653, code, setcode, 40); }
inline std::string TickRequest(const std::string& code, int setcode, int nWanted, bool bAttach) {
    std::string r = Request(4655, code, setcode, 46);
    PutU16(r, 34, static_cast<unsigned>(nWanted));
    r[36] = bAttach ? 1 : 0;
    return r;
}
inline std::string BarRequest(const std::string& code, int setcode, int nPeriod) {
    std::string r = Request(4654, code, setcode, 48);
    PutU16(r, 26, static_cast<unsigned>(nPeriod));
    return r;
}

// A minute answer of n minutes (minute i numbered i + 1, volume 10 each).
inline std::string MinuteAnswer(const std::string& code, int setcode, int n, bool bAttach) {
    std::string a(35 + 18 * n + (bAttach ? 120 : 0), '\0');
    PutU16(a, 0, static_cast<unsigned>(setcode));
    PutCode(a, 2, code);
    a[28] = bAttach ? 1 : 0;
    PutU16(a, 33, static_cast<unsigned>(n));
    for (int i = 0; i < n; ++i) {
        std::size_t m = 35 + 18 * static_cast<std::size_t>(i);
        PutU16(a, m, static_cast<unsigned>(i + 1));
        PutF32(a, m + 2, 10.0f + i);
        PutF32(a, m + 6, 9.5f + i);
        PutI32(a, m + 10, 10);
        PutI32(a, m + 14, 0x44332211);
    }
    if (bAttach) a[a.size() - 120] = 'S';
    return a;
}

// A tick answer of n ticks (tick i at time 34200 + i, volume i + 1).
inline std::string TickAnswer(const std::string& code, int setcode, int n, bool bAttach) {
    std::string a(39 + 18 * n + (bAttach ? 120 : 0), '\0');
    PutU16(a, 0, static_cast<unsigned>(setcode));
    PutCode(a, 2, code);
    a[28] = bAttach ? 1 : 0;
    PutU16(a, 29, static_cast<unsigned>(n));
    for (int i = 0; i < n; ++i) {
        std::size_t t = 39 + 18 * static_cast<std::size_t>(i);
        PutI32(a, t, 34200 + i);
        PutF32(a, t + 4, 10.0f);
        PutI32(a, t + 8, i + 1);
    }
    if (bAttach) a[a.size() - 120] = 'T';
    return a;
}

// A bar answer of n bars (bar i closes at 9 + i).
inline std::string BarAnswer(const std::string& code, int setcode, int n) {
    std::string a(33 + 36 * n, '\0');
    PutU16(a, 0, static_cast<unsigned>(setcode));
    PutCode(a, 2, code);
    PutU16(a, 27, static_cast<unsigned>(n));
    for (int i = 0; i < n; ++i) {
        std::size_t b = 33 + 36 * static_cast<std::size_t>(i);
        PutI32(a, b, 20231100 + i);
        PutF32(a, b + 8, 9.0f + i);
        PutF32(a, b + 12, 9.5f + i);
        PutF32(a, b + 16, 8.5f + i);
        PutF32(a, b + 20, 9.0f + i);
    }
    return a;
}

// The rows of a "FastHQ.Subscribe" request: "CODE|SC|LX|OperType|PushType".
inline std::vector<std::string> SubscribeRows(const std::string& body) {
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    CIXCommon ix(nullptr, nullptr);
    std::vector<std::string> rows;
    int n = static_cast<int>(std::strlen(text.data()));
    if (!ix.CreateStructToHostRead("FastHQ.Subscribe", text.data(), static_cast<DWORD>(n))) return rows;
    for (DWORD i = 1; i <= ix.GetLineCount(); ++i) {
        ix.MoveToLine(i);
        std::string row;
        for (const char* key : {"CODE", "SC", "LX", "OperType", "PushType"}) {
            char value[64] = {};
            ix.GetItemValueFromKey(key, value, sizeof value);
            row += (row.empty() ? "" : "|") + std::string(value);
        }
        rows.push_back(row);
    }
    return rows;
}

// Records what other services are told.
class RecordingService : public CDataServiceBase {
public:
    RecordingService(kiv::mobile::IMBClient*, kiv::mobile::IAppCore* pCore, const char* pszName)
        : CDataServiceBase(nullptr, pCore, pszName) {}
    static std::vector<std::string>& told() {
        static std::vector<std::string> s_told;
        return s_told;
    }
    int SetOptV(const char* pszKey, va_list args) override {
        std::string key = pszKey;
        const char* code = va_arg(args, const char*);
        int setcode = va_arg(args, int);
        std::string line = std::string(GetServiceName()) + ":" + key + ":" + code + "," + std::to_string(setcode);
        if (key == "OneStockStart") {
            int lx = va_arg(args, int);
            line += "," + std::to_string(lx) + "," + va_arg(args, const char*);
        }
        told().push_back(line);
        return 0;
    }
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return nullptr; }
    static const kiv::mobile::ServiceClassInfo* MoreLinkInfo() {
        static const kiv::mobile::ServiceClassInfo s_info = {
            "CMoreLinkSvc", "MoreLinkSvc", sizeof(RecordingService), 1,
            [](kiv::mobile::IMBClient* c, kiv::mobile::IAppCore* p) -> kiv::mobile::IDataService* {
                return new RecordingService(c, p, "MoreLinkSvc");
            }};
        return &s_info;
    }
};

// 2023-11-14 01:34:00 UTC, 09:34 in Beijing.
constexpr std::int64_t kQuoteNowMs = 1699925640000LL;

inline std::string QuoteSyscfg(int nMode, const std::string& extraPublic = "") {
    std::string hq = nMode == -1 ? "" : ",\"HQ\":{\"HQMaintainMode\":" + std::to_string(nMode) + "}";
    return "{\"Public\":{\"LogLevel\":4,\"UseHQDataMaintain\":1" + extraPublic + "}" + hq + "}";
}

class QuoteHost : public HostFixture {
public:
    explicit QuoteHost(std::vector<const kiv::mobile::ServiceClassInfo*> extra = {})
        : HostFixture(Records(extra)), clock(kQuoteNowMs) {
        RecordingService::told().clear();
    }
    static std::vector<const kiv::mobile::ServiceClassInfo*> Records(
        std::vector<const kiv::mobile::ServiceClassInfo*> extra) {
        extra.insert(extra.begin(), CHQDataMaintainSvr::ClassInfo());
        extra.push_back(RecordingService::MoreLinkInfo());
        return extra;
    }
    int Start(const std::string& syscfg, const std::string& timecfg = "") {
        WriteHome("syscfg/timecfg.ini", timecfg);
        int n = HostFixture::Start(syscfg);
        if (n == 0) svc = static_cast<CHQDataMaintainSvr*>(Service("HQDataMaintainSvr"));
        return n;
    }
    QSession* S() { return Session(); }
    // A first quote request of a security nobody maintains: the service
    // takes the session it came on.
    void Adopt() {
        Exchange(4650, QuoteRequest42("999999", 0), "answer");
        S()->host.clear();
    }
    // Sends a request through the session; when it goes out, the server
    // answers it with the given answer. True when it went out.
    bool Exchange(int nFuncID, const std::string& request, const std::string& answer, const char* pszData = nullptr) {
        QJob* pJob = NewRedirect(nFuncID, request);
        if (pszData) {
            pJob->hasDataString = true;
            pJob->dataString = pszData;
        }
        std::size_t nSent = S()->sent.size();
        S()->Execute(pJob);
        pJob->Release();
        if (S()->sent.size() == nSent) return false;
        QJob* pSent = S()->TakeSent(S()->sent.size() - 1);
        S()->Answer(pSent, answer);
        pSent->Release();
        return true;
    }
    CMaintainData* State(const std::string& key) { return svc->FindMaintainData(key); }
    // Subscribes a security and feeds its quote, ticks and minutes.
    void Prime(const std::string& code, int setcode, const Quote& q, int nTicks, int nMinutes) {
        svc->SetOpt("SubscribeStock", code.c_str(), setcode, 0);
        Exchange(4650, QuoteRequest42(code, setcode), QuoteAnswer(code, setcode, q));
        if (nTicks >= 0) Exchange(4655, TickRequest(code, setcode, 50, true), TickAnswer(code, setcode, nTicks, true));
        if (nMinutes >= 0) Exchange(4653, MinuteRequest(code, setcode), MinuteAnswer(code, setcode, nMinutes, true));
    }
    // The kinds of the "HQDataNotify" notices that reached the host.
    std::vector<std::string> Notices() {
        std::vector<std::string> kinds;
        for (const HostEvent& e : S()->host) {
            if (e.name != "Local:HQDataNotify") continue;
            for (const char* kind : {"ZSTUpdate", "CombHQUpdate", "HQINFOUpdate", "TickUpdate", "QueueUpdate"}) {
                if (e.body.find(kind) != std::string::npos) kinds.push_back(kind);
            }
        }
        return kinds;
    }
    // The jobs on the network of one function (redirects) or name (TQL).
    std::vector<QJob*> SentOf(int nFuncID, const char* pszName = nullptr) {
        std::vector<QJob*> jobs;
        for (QJob* p : S()->sent) {
            if (pszName ? p->name == pszName : p->reqNo == nFuncID && p->cls == "CTAJob_Redirect") jobs.push_back(p);
        }
        return jobs;
    }
    // Moves the clock and ticks the core's host timers.
    void Advance(int nSeconds) {
        now += static_cast<std::int64_t>(nSeconds) * 1000;
        clock.set(now);
        core->OnTimer();
    }

    FakeClock clock;
    std::int64_t now = kQuoteNowMs;
    CHQDataMaintainSvr* svc = nullptr;
};

}  // namespace kivtest
