// Fuzz target of the answers of the quote-file and exchange-rate services
// (CHQFileSvc, CExchangeRateSvc), handed to them as the quote session hands
// finished jobs over. The first byte picks the service and, for files, the
// file name and what the cache holds of it; the rest is the answers, each a
// 16-bit length and its bytes, in the order the service asks (a length with
// the top bit set stands for a full chunk of 30,000 bytes behind an
// announced length).
//
// Besides "no crash, no sanitizer report" it checks that a download answers
// its caller at most once, that a file handed over has the length the
// server announced and is the one written to the cache, that nothing is
// written outside the cache folder, and that the exchange rate stays a
// finite number that is not negative.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SessionManager/quote/ExchangeRateSvc.h"
#include "SessionManager/quote/HQFileSvc.h"
#include "fuzz/SessionManager/fuzz_home.h"

namespace {

constexpr std::int64_t kReqNo = 41;
const char* const kNames[] = {"hq/industries.txt", "hq/blocks.txt", "a|b.dat", "../escape.dat"};
constexpr char kRecordedMD5[] = "0123456789abcdef0123456789abcdef";

struct QuoteHome {
    CFuzzHome home;
    kiv::mobile::IMBClient* client = home.core->CreateClient(0, "HQSession");
    kivtest::FakeSession* session = kivtest::managerState().manager->session("HQSession");

    // Forgets the jobs of the last input.
    void Reset() {
        for (kiv::taapi::IJob* job : session->held) job->Release();
        session->held.clear();
        session->executed.clear();
        session->delivered.clear();
    }
    kiv::mobile::ILocalCfg* Cfg(const char* pszName) {
        return home.core->OpenCfg(pszName, kiv::mobile::CfgType_Json, home.core->GetTmpPath(), false);
    }
    // The services' own configurations, opened once.
    kiv::mobile::ILocalCfg* fileInfo = Cfg("HQFileInfo.json");
    kiv::mobile::ILocalCfg* rateCache = Cfg("datacache.json");
    std::string Tmp() const { return home.core->GetTmpPath(); }
};

QuoteHome& Home() {
    static QuoteHome home;
    return home;
}

// Reads the answers one at a time.
class CAnswers {
public:
    CAnswers(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Next(std::string* pAnswer) {
        if (m_at + 2 > m_size) return false;
        const unsigned head = m_data[m_at] | (m_data[m_at + 1] << 8);
        m_at += 2;
        const std::size_t length = std::min<std::size_t>(head & 0x7FFF, m_size - m_at);
        pAnswer->assign(reinterpret_cast<const char*>(m_data) + m_at, length);
        m_at += length;
        if (head & 0x8000) {
            std::string chunk(8 + CHQFileSvc::kChunkSize, '\x5A');
            chunk.replace(0, std::min<std::size_t>(length, 4), pAnswer->substr(0, 4));
            const std::uint32_t n = CHQFileSvc::kChunkSize;
            for (int i = 0; i < 4; ++i) chunk[4 + i] = static_cast<char>(n >> (8 * i));
            *pAnswer = chunk;
        }
        return true;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Hands the answer to the service as the body of its last request.
bool Answer(QuoteHome& home, CDataServiceBase& service, std::size_t request, const std::string& body) {
    if (request >= home.session->executed.size()) return false;
    auto* job = static_cast<kivtest::FakeJob*>(home.session->executed[request]);
    job->body = body;
    kiv::mobile::SessionEvent event{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, home.session, job};
    service.OnRecvAfter(home.session, &event);
    return true;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Files(std::uint8_t selector, CAnswers answers) {
    QuoteHome& home = Home();
    const std::string name = kNames[(selector >> 1) % 4];
    std::string section = name;
    std::replace(section.begin(), section.end(), '/', '|');
    const std::filesystem::path cache = std::filesystem::path(home.Tmp()) / "HQFileCache";
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
    std::filesystem::remove(std::filesystem::path(home.Tmp()) / "escape.dat", ec);
    // What the record and the cache hold of the file before the download.
    const int cachedLength = (selector >> 3) & 0x1F;
    kiv::mobile::ILocalCfg* info = home.fileInfo;
    info->SetString(section.c_str(), "LocalMD5", (selector & 0x80) ? kRecordedMD5 : "", -1, false);
    info->SetInt(section.c_str(), "FileLen", cachedLength, -1, false);
    if (name.find("..") == std::string::npos) {
        std::filesystem::create_directories((cache / name).parent_path());
        std::ofstream(cache / name, std::ios::binary) << std::string(static_cast<std::size_t>(cachedLength), 'c');
    }

    CHQFileSvc service(home.client, home.home.core.get());
    if (service.SetOpt("DownFile", name.c_str(), 9, static_cast<int>(kReqNo)) != 0) std::abort();
    service.Request(kReqNo, "", 0);
    std::string body;
    for (std::size_t request = 0; answers.Next(&body) && Answer(home, service, request, body); ++request) {
    }
    const auto& delivered = home.session->delivered;
    if (delivered.size() > 1) std::abort();
    if (!delivered.empty() && delivered[0].errType == 0) {
        if (delivered[0].jobData != kReqNo) std::abort();
        if (static_cast<int>(delivered[0].body.size()) != info->GetInt(section.c_str(), "FileLen", -1, false) ||
            ReadFile(cache / name) != delivered[0].body) {
            std::abort();
        }
    }
    if (std::filesystem::exists(std::filesystem::path(home.Tmp()) / "escape.dat")) std::abort();
}

void Rates(CAnswers answers) {
    QuoteHome& home = Home();
    kiv::mobile::ILocalCfg* cache = home.rateCache;
    cache->SetFloat("ExchangeRate", "LastRefresh", 0, -1, false);
    cache->SetFloat("ExchangeRate", "USD_RATE", 6.8f, -1, false);
    cache->SetFloat("ExchangeRate", "HKD_RATE", 7.76f, -1, false);
    cache->SetFloat("ExchangeRate", "HK2RMB", 0.8763f, -1, false);
    CExchangeRateSvc service(nullptr, home.home.core.get());
    service.OnSessionLoginSuccess(home.session);
    std::string body;
    for (std::size_t request = 0; answers.Next(&body) && Answer(home, service, request, body); ++request) {
        float rate = -1;
        service.GetOpt("GetHK2RMBRate", &rate);
        if (!std::isfinite(rate) || rate < 0) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Home().Reset();
    if (data[0] & 1) {
        Rates(CAnswers(data + 1, size - 1));
    } else {
        Files(data[0], CAnswers(data + 1, size - 1));
    }
    Home().Reset();
    return 0;
}
