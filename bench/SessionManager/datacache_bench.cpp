// The answer cache's cost on the host's main thread: 1,000 quote requests
// intercepted before they are sent, against a cache database of 100,000
// rows. "Hit" requests find a fresh answer and are answered from the
// database; "Miss" requests find none, leave a row with their request and go
// out. Each request is timed alone, on the clock and in the thread's processor
// time (which a busy machine's other processes do not inflate); the median
// and the 99th percentile per request are reported in microseconds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataCache.h"
#include "SessionManager/datacache/CppSQLite3.h"
#include "SessionManager/fakes.h"
#include "security/md5.h"
#include "taapi/taapi.h"
#include "vezeveza/datetime.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRequests = 1000;

// A reference-counted request that starts with one reference, held by its creator. It answers the
// string-keyed Set and Get calls and refuses unknown keys with FALSE.
class Job : public kiv::taapi::IJob {
public:
    explicit Job(std::string body) : m_body(std::move(body)) {}
    BOOL Execute() override { return TRUE; }
    // The key decides which arguments are read from the list, and nothing checks their types:
    // "Body" needs a pointer and then an int length, "JobDataString" a single C string. A new key
    // must read exactly what its callers pass.
    BOOL SetV(const char* k, va_list a) override {
        std::string key = k;
        if (key == "Body") {
            auto p = static_cast<const char*>(va_arg(a, const void*));
            int n = va_arg(a, int);
            m_body.assign(p, static_cast<std::size_t>(n));
        } else if (key == "JobDataString") {
            const char* p = va_arg(a, const char*);
            // A null string is stored as empty, and GetV hands an empty one back as null, so the
            // two cases look the same to a reader.
            m_data = p ? p : "";
        } else if (key == "AddRef") {
            // Taking a reference goes through the string interface while giving it back has its
            // own method; Session::Execute depends on this branch to keep a job.
            ++m_refs;
        } else {
            return FALSE;
        }
        return TRUE;
    }
    // Hands out pointers into the job's own strings, not copies. They hold until that string is
    // set again or the last reference is released.
    BOOL GetV(const char* k, va_list a) override {
        std::string key = k;
        if (key == "ObjClsName") *va_arg(a, const char**) = "CTAJob_Redirect";
        else if (key == "ReqNo") *va_arg(a, int*) = 4650;
        else if (key == "Target") *va_arg(a, int*) = 0;
        else if (key == "Body") {
            *va_arg(a, const char**) = m_body.data();
            *va_arg(a, int*) = static_cast<int>(m_body.size());
        } else if (key == "JobDataString") {
            *va_arg(a, const char**) = m_data.empty() ? nullptr : m_data.c_str();
        } else {
            return FALSE;
        }
        return TRUE;
    }
    int Release() override {
        // The count is copied to a local because the member no longer exists after the delete; the
        // return value is the number of references left.
        int n = --m_refs;
        if (n == 0) delete this;
        return n;
    }

private:
    std::string m_body, m_data;
    int m_refs = 1;
};

// A session that runs its hooks and keeps what it would send.
class Session : public kivtest::NeutralSession {
public:
    // Gives back the reference that Execute took on each job it kept.
    ~Session() override {
        for (kiv::taapi::IJob* pJob : m_sent) pJob->Release();
    }
    int SetOpt(const char*, ...) override { return 0; }
    int GetOpt(const char*, ...) override { return 0; }
    LONG AddRef() override { return ++m_refs; }
    // Returns 1 when the object was deleted and 0 while it lives on, not the remaining count. The
    // count starts at 0, so whoever creates a session must call AddRef before a Release can
    // balance it.
    LONG Release() override {
        if (--m_refs) return 0;
        delete this;
        return 1;
    }
    // Offers the job to the hooks in the order they were added. The first hook that returns 1 has
    // dealt with it, and the job is neither kept nor counted as sent.
    int Execute(kiv::taapi::IJob* pJob) override {
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_SEND_BEFORE, this, pJob};
        for (auto* h : hooks)
            if (h->OnSendBefore(this, &e) == 1) return 0;
        // The caller releases its own reference right after the timed call, so without this one
        // m_sent would hold a dangling pointer.
        pJob->Set("AddRef");
        m_sent.push_back(pJob);
        ++sent;
        return 0;
    }
    kiv::taapi::IJob* CreateJob(const char*, std::int64_t, int) override { return nullptr; }
    int AddEventHook(kiv::mobile::IEventHook* h) override {
        hooks.push_back(h);
        return 0;
    }
    int RemoveEventHook(kiv::mobile::IEventHook* h) override {
        hooks.erase(std::remove(hooks.begin(), hooks.end(), h), hooks.end());
        return 0;
    }
    // Runs the hooks in the reverse of the sending order. A hook that returns 1 ends the call
    // early, and that answer is not counted.
    int OnRecvAfter(kiv::mobile::SessionEvent* e, BOOL) override {
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
            if ((*it)->OnRecvAfter(this, e) == 1) return 0;
        ++answered;
        return 0;
    }
    const char* GetSessionName() override { return "HQSession"; }
    BOOL IsLogin() override { return FALSE; }
    BOOL IsConnected() override { return TRUE; }
    int GetLocalAnsJobType(JsonVariant*, const char*, const char*, int, const char*, bool) override { return 5; }
    std::vector<kiv::mobile::IEventHook*> hooks;
    int sent = 0, answered = 0;

private:
    LONG m_refs = 0;
    std::vector<kiv::taapi::IJob*> m_sent;
};

// Holds one reference to every session it makes and keeps its hooks on existing and later sessions
// alike, whichever is created first.
class Manager : public kivtest::NeutralSessionManager {
public:
    ~Manager() override {
        for (auto& [name, s] : m_sessions) s->Release();
    }
    int SetOpt(const char*, ...) override { return 0; }
    // Writes a null pointer for "RSManager"; for other keys the caller's variable is left
    // untouched although the call returns 0.
    int GetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        if (std::strcmp(k, "RSManager") == 0) *va_arg(a, CSysRSManager**) = nullptr;
        va_end(a);
        return 0;
    }
    int Init(const char*) override { return 0; }
    int Exit() override { return 0; }
    kiv::mobile::ISession* CreateSession(const char* name) override {
        // The map's subscript creates a null entry for an unknown name, and s refers to that
        // entry, so the assignment below stores the session. A second call with the same name
        // returns the same session.
        Session*& s = m_sessions[name];
        if (!s) {
            s = new Session();
            s->AddRef();
            // Hooks added before this session existed are passed on here; without this step its
            // Execute would run past the cache unseen.
            for (auto* h : m_hooks) s->AddEventHook(h);
        }
        return s;
    }
    void DestroySession(const char* name) override {
        auto it = m_sessions.find(name);
        if (it == m_sessions.end()) return;
        it->second->Release();
        m_sessions.erase(it);
    }
    // Looks up without creating: an unknown name gives null and leaves the map unchanged, unlike
    // CreateSession.
    kiv::mobile::ISession* FindSession(const char* name) override {
        auto it = m_sessions.find(name);
        return it == m_sessions.end() ? nullptr : it->second;
    }
    kiv::taapi::IEngine* GetEngine() override { return nullptr; }
    int AddEventHook(kiv::mobile::IEventHook* h) override {
        m_hooks.push_back(h);
        for (auto& [name, s] : m_sessions) s->AddEventHook(h);
        return 0;
    }
    // Undoes AddEventHook in both places, so neither the present sessions nor later ones call the
    // hook again.
    int RemoveEventHook(kiv::mobile::IEventHook* h) override {
        m_hooks.erase(std::remove(m_hooks.begin(), m_hooks.end(), h), m_hooks.end());
        for (auto& [name, s] : m_sessions) s->RemoveEventHook(h);
        return 0;
    }

private:
    std::map<std::string, Session*> m_sessions;
    std::vector<kiv::mobile::IEventHook*> m_hooks;
};

kiv::mobile::ISessionManager* CreateManager(kiv::mobile::IAppCore*) { return new Manager(); }

void RegisterCache(kiv::mobile::IAppCore* pCore) { pCore->GetDataModel()->RegisterService(CDataCache::ClassInfo()); }

// Supplies the folders under one root, with a closing slash so that file names can be appended
// directly. The getters return pointers into the members, so the host has to outlive the core that
// was started with it.
class Host : public kiv::mobile::IAppInfo {
public:
    explicit Host(const std::string& root) : m_home(root + "/home/"), m_tmp(root + "/tmp/") {
        std::filesystem::create_directories(m_home);
        std::filesystem::create_directories(m_tmp);
    }
    const char* GetAppPath() override { return m_home.c_str(); }
    const char* GetHomePath() override { return m_home.c_str(); }
    const char* GetSysCfgPath() override { return m_home.c_str(); }
    const char* GetLogPath() override { return m_tmp.c_str(); }
    const char* GetAppPathEx() override { return m_home.c_str(); }
    const char* GetTmpPath() override { return m_tmp.c_str(); }
    const char* GetUserPath() override { return m_home.c_str(); }
    const char* GetTmpPathEx() override { return m_tmp.c_str(); }
    const char* GetTaapiXml() override { return "<taapi/>"; }
    const char* GetExeName() override { return "kiv"; }
    const char* GetMachineInfo() override { return ""; }
    const char* GetAppInfo() override { return ""; }
    void PostAppMessage(int, const char*) override {}

private:
    std::string m_home, m_tmp;
};

// Makes a 42-byte request that differs for each security, and therefore gets its own key. For
// nSecurity = 7, byte 2 is 1 and the text "600007" stands at bytes 4 to 9.
std::string QuoteRequest(int nSecurity) {
    std::string body(42, '\0');
    // The request number is split with the low byte first: 4650 is 0x122A, so the bytes are 0x2A
    // and 0x12. Job reports the same number under "ReqNo".
    body[0] = static_cast<char>(4650 & 0xFF);
    body[1] = static_cast<char>(4650 >> 8);
    body[2] = static_cast<char>(nSecurity % 2);
    std::string code = std::to_string(600000 + nSecurity);
    std::memcpy(&body[4], code.data(), code.size());
    body[26] = body[27] = 1;
    body[31] = 5;
    return body;
}

// Names a stored row by the hex digest of the whole request plus "_0". It has to agree with the
// key the cache works out for a request, or the rows written here would never be found as hits.
std::string RequestKey(const std::string& body) {
    // Room for 32 hex digits and the closing zero.
    char szMD5[33];
    MD5HexOfBuffer(body.data(), static_cast<int>(body.size()), szMD5);
    return std::string(szMD5) + "_0";
}

// A home whose cache database holds kRows fresh answers of securities 0 to
// kRows - 1, written in one transaction before the core opens it.
class Fixture {
public:
    Fixture() {
        // A writable array, since mkdtemp replaces the X characters in place with the name of the
        // folder it creates.
        char pattern[] = "/tmp/kiv-bench-XXXXXX";
        m_root = mkdtemp(pattern);
        m_host = std::make_unique<Host>(m_root);
        Populate(m_root + "/tmp/CacheData.db");
        // Must follow Populate, whose schema step writes its own settings to the same path. The
        // temporary stream is closed at the end of this statement, so the text is in the file
        // before Init.
        std::ofstream(m_root + "/home/syscfg.json") << "{\"Public\":{\"UserNewCache\":1}}";
        m_core = std::make_unique<CAppCore>(&CreateManager, &RegisterCache);
        m_core->Init(m_host.get());
        m_core->CreateClient(0, "HQSession");
        m_core->GetMemCacheCfg()->SetString("Network", "WeakNetwork", "0", -1, false);
        // A borrowed pointer: the manager owns the session, which the CreateClient call above has
        // to bring into being first. It is not valid after Exit.
        m_pSession = static_cast<Session*>(m_core->GetSessionManager()->FindSession("HQSession"));
    }
    // The core goes before the folder that contains its database, and m_host is still alive at
    // that point because members are destroyed after this body.
    ~Fixture() {
        m_core->Exit();
        m_core.reset();
        std::filesystem::remove_all(m_root);
    }
    Session* session() { return m_pSession; }

private:
    static void Populate(const std::string& path) {
        // Creates the database and its tables first; the open below asks for read and write access
        // but not for creation, so it needs an existing file.
        CDataCacheSchema(path);
        CppSQLite3DB db;
        db.open(path.c_str(), SQLITE_OPEN_READWRITE);
        // Outside a transaction SQLite commits each statement separately, which would make 100,000
        // inserts very slow.
        db.execDML("BEGIN;");
        // Compiled once and bound anew for each row, so the SQL is not parsed 100,000 times.
        CppSQLite3Statement insert = db.compileStatement(
            "INSERT INTO t_defcacheNewEx(MD5,ReqNo,ReqData,CodeKey,AnsData,UpdateTime,FullUpdateTime,"
            "ReqLen,AnsLen) values(:MD5,:ReqNo,:ReqData,:CodeKey,:AnsData,:UpdateTime,:FullUpdateTime,"
            ":ReqLen,:AnsLen);");
        std::string answer(96 + 120 + 80 + 200, 'a');
        std::int64_t nNow = clibGetTimeMs() + 3600 * 1000;  // fresh for the whole run
        for (int i = 0; i < kRows; ++i) {
            std::string body = QuoteRequest(i);
            std::string key = RequestKey(body);
            // Repeats the fields of the request body as text: row 7 gets "600007,1,0", with the
            // same code and the same remainder by 2 that QuoteRequest writes.
            std::string codeKey = std::to_string(600000 + i) + "," + std::to_string(i % 2) + ",0";
            insert.bind(":MD5", key.c_str());
            insert.bind(":ReqNo", "4650");
            // Bound with an explicit length because the body contains zero bytes; as a C string it
            // would end at the first of them.
            insert.bind(":ReqData", reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size()));
            insert.bind(":CodeKey", codeKey.c_str());
            insert.bind(":AnsData", reinterpret_cast<const unsigned char*>(answer.data()),
                        static_cast<int>(answer.size()));
            insert.bind(":UpdateTime", nNow);
            insert.bind(":FullUpdateTime", nNow);
            insert.bind(":ReqLen", static_cast<int>(body.size()));
            insert.bind(":AnsLen", static_cast<int>(answer.size()));
            insert.execDML();
        }
        db.execDML("COMMIT;");
    }
    // The tables as the cache creates them, made by the cache itself.
    static void CDataCacheSchema(const std::string& path) {
        // Goes back from the database path to the root: "root/tmp/CacheData.db" gives "root/tmp",
        // whose parent is the root from which Host derives its folders again.
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        Host host(folder.parent_path().string());
        std::ofstream(folder.parent_path().string() + "/home/syscfg.json") << "{\"Public\":{}}";
        CAppCore core(&CreateManager, &RegisterCache);
        core.Init(&host);
        // Ends this short-lived core before Populate opens the same database for writing.
        core.Exit();
    }

    std::string m_root;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<CAppCore> m_core;
    Session* m_pSession = nullptr;
};

// Processor time of the calling thread in microseconds. The start is arbitrary, so just the
// difference of two calls on the same thread has a meaning.
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Sorts both lists in place and picks by index; with 1,000 samples the median is element 500 and
// the 99th percentile element 990. The lists must not be empty. They are sorted independently, so
// equal positions do not belong to the same request.
void Report(benchmark::State& state, std::vector<double>& micros, std::vector<double>& cpuMicros) {
    std::sort(micros.begin(), micros.end());
    std::sort(cpuMicros.begin(), cpuMicros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[static_cast<std::size_t>(micros.size() * 0.99)];
    state.counters["max_us"] = micros.back();
    state.counters["cpu_median_us"] = cpuMicros[cpuMicros.size() / 2];
    state.counters["cpu_p99_us"] = cpuMicros[static_cast<std::size_t>(cpuMicros.size() * 0.99)];
}

// Builds the database once, outside the timed loop, then measures each request on its own. bHits
// decides whether securities come from the stored range or lie beyond it.
void RunRequests(benchmark::State& state, bool bHits) {
    Fixture fixture;
    // A fixed seed gives the same sequence of securities in every run, which keeps results
    // comparable. Both bounds of the distribution are inclusive, hence kRows - 1.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    // Misses start just past the stored rows and count upwards without repeating. A miss leaves a
    // row behind, so asking for the same security twice would not be the same case again.
    int nNext = kRows;
    for (auto _ : state) {
        std::vector<double> micros, cpuMicros;
        micros.reserve(kRequests);
        cpuMicros.reserve(kRequests);
        for (int i = 0; i < kRequests; ++i) {
            // Created before either clock is read, so building the request does not count in its
            // time.
            auto* pJob = new Job(QuoteRequest(bHits ? pick(random) : nNext++));
            // The processor-time span encloses the wall-clock span, so it also contains the two
            // steady_clock reads.
            const double cpuStart = ThreadMicros();
            auto start = std::chrono::steady_clock::now();
            fixture.session()->Execute(pJob);
            auto stop = std::chrono::steady_clock::now();
            cpuMicros.push_back(ThreadMicros() - cpuStart);
            // Drops the creator's reference after the measurement. A job that was sent lives on
            // through the session's reference.
            pJob->Release();
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        }
        // Sets the counters from this iteration's samples, so with several iterations the last one
        // would be shown; the benchmarks are registered with one.
        Report(state, micros, cpuMicros);
    }
    // These totals show which way the requests really went, so a hit run that was mostly sent out
    // can be told from a true one.
    state.counters["answered_from_cache"] = fixture.session()->answered;
    state.counters["sent"] = fixture.session()->sent;
}

void BM_InterceptHit(benchmark::State& state) { RunRequests(state, true); }
void BM_InterceptMiss(benchmark::State& state) { RunRequests(state, false); }

// One iteration is the whole batch of 1,000 requests, and its time in milliseconds includes making
// the jobs. The figures per request are the counters set by Report.
BENCHMARK(BM_InterceptHit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterceptMiss)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
