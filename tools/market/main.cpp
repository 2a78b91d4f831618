// kiv-market [--config file] [--home folder] [--seed n] [--quote-port n]
//            [--trade-port n] [--calendar] [--state file] [--cloud-state file]
//            [--files folder]
// kiv-market --make-firm-key keyfile certificate
// kiv-market --make-upgrade-key keyfile publickey
//
// Serves the local market on 127.0.0.1 until SIGINT or SIGTERM: quotes on
// the quote port, the demo firm's trading on the trading port. SIGUSR1
// moves the market's clock on to the next trading day at the same time of
// day (the session rolls to a new day) and prints the clock again. Options on
// the command line win over the configuration file, whose ports default to
// those of the home folder's engine configuration (syscfg/taapi.xml).
// --make-firm-key writes a new key pair for the demo firm and the
// certificate that lets clients verify it. --make-upgrade-key writes a new
// key pair that signs upgrade packages (2,048-bit RSA2 blobs, two
// hexadecimal lines) and its public key alone, the file a client's
// Public/UpgradePubKey names.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <pthread.h>
#include <unistd.h>

#include "market/Calendar.h"
#include "market/Market.h"
#include "market/MarketConfig.h"
#include "security/pkiblob.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: kiv-market [--config file] [--home folder] [--seed n] [--quote-port n]\n"
                 "                  [--trade-port n] [--calendar] [--state file] [--cloud-state file]\n"
                 "                  [--files folder]\n"
                 "       kiv-market --make-firm-key keyfile certificate\n"
                 "       kiv-market --make-upgrade-key keyfile publickey\n");
    return 2;
}

int MakeFirmKey(const std::string& strKey, const std::string& strCertificate) {
    CTcLoopbackServer firm;
    const std::vector<BYTE> cert = firm.MakeCertificate();
    std::ofstream out(strCertificate, std::ios::binary);
    out.write(reinterpret_cast<const char*>(cert.data()), static_cast<std::streamsize>(cert.size()));
    if (!out || !market::WriteFirmKey(strKey, firm.GetPublicKey(), firm.GetPrivateKey())) {
        std::fprintf(stderr, "kiv-market: cannot write %s or %s\n", strKey.c_str(), strCertificate.c_str());
        return 1;
    }
    return 0;
}

int MakeUpgradeKey(const std::string& strKey, const std::string& strPublic) {
    int nPrivate = 0, nPublic = 0;
    PkiRsa2KeySizes(2048, &nPrivate, &nPublic);
    std::vector<BYTE> publicKey(static_cast<std::size_t>(nPublic)), privateKey(static_cast<std::size_t>(nPrivate));
    if (PkiRsa2GenerateKeyPair(2048, publicKey.data(), privateKey.data()) != 0 ||
        !market::WriteFirmKey(strKey, publicKey, privateKey)) {
        std::fprintf(stderr, "kiv-market: cannot write %s\n", strKey.c_str());
        return 1;
    }
    std::ofstream out(strPublic);
    static const char kHex[] = "0123456789abcdef";
    for (BYTE b : publicKey) out << kHex[b >> 4] << kHex[b & 15];
    out << "\n";
    if (!out) {
        std::fprintf(stderr, "kiv-market: cannot write %s\n", strPublic.c_str());
        return 1;
    }
    return 0;
}

std::int64_t SystemEpochMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The shift of the real clock that puts the market on the trading day
// after the one it shows, at the same time of day: that day itself, or in
// the calendar before the auction the day after it, which shows it closed.
std::int64_t NextDayShiftMs(const market::CMarketClock& clock) {
    const market::MarketTime real = market::MarketTimeOfEpochMs(clock.RealEpochMs());
    const int nNext = market::NextTradingDay(clock.Now().m_nDate);
    market::MarketTime moved{nNext, real.m_nSeconds};
    const auto shown = [&](const market::MarketTime& t) {
        return (clock.IsLive() ? market::CMarketClock::LiveTimeOf(t) : market::CMarketClock::CalendarTimeOf(t)).m_nDate;
    };
    if (shown(moved) != nNext) moved.m_nDate = market::NextTradingDay(nNext);
    return static_cast<std::int64_t>(market::DayNumber(moved.m_nDate) - market::DayNumber(real.m_nDate)) * 86400000;
}

}  // namespace

int main(int argc, char** argv) {
    // SIGINT, SIGTERM and SIGUSR1 stay blocked in every thread, the
    // market's too, and the main thread takes them with sigwait: a handler
    // may run on any thread, and a main thread in pause() would sleep on
    // when another one caught the signal.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    const std::filesystem::path source(KIV_SOURCE_DIR);
    std::string config = (source / "tools" / "market" / "kiv-market.ini").string();
    market::MarketOptions options;
    options.m_strHome = (source / "home").string();
    // The configuration first, so that the command line wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--config") == 0) config = argv[i + 1];
    }
    if (argc == 4 && std::strcmp(argv[1], "--make-firm-key") == 0) return MakeFirmKey(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--make-upgrade-key") == 0) return MakeUpgradeKey(argv[2], argv[3]);
    std::string error;
    if (!market::ReadMarketConfig(config, &options, &error)) {
        std::fprintf(stderr, "kiv-market: %s\n", error.c_str());
        return 1;
    }
    WORD wQuote = options.m_wQuotePort, wTrade = options.m_wTradePort;
    bool bQuoteGiven = false, bTradeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool bHasValue = i + 1 < argc;
        auto number = [&](long long lo, long long hi, long long* pValue) {
            char* end = nullptr;
            *pValue = std::strtoll(argv[++i], &end, 10);
            return *end == '\0' && *pValue >= lo && *pValue <= hi;
        };
        long long n = 0;
        if (arg == "--config" && bHasValue) {
            ++i;
        } else if (arg == "--home" && bHasValue) {
            options.m_strHome = argv[++i];
        } else if (arg == "--seed" && bHasValue && number(0, 0x7FFFFFFFFFFFFFFFLL, &n)) {
            options.m_nSeed = static_cast<std::uint64_t>(n);
        } else if (arg == "--quote-port" && bHasValue && number(0, 65535, &n)) {
            wQuote = static_cast<WORD>(n);
            bQuoteGiven = true;
        } else if (arg == "--trade-port" && bHasValue && number(0, 65535, &n)) {
            wTrade = static_cast<WORD>(n);
            bTradeGiven = true;
        } else if (arg == "--calendar") {
            options.m_bLive = false;
        } else if (arg == "--state" && bHasValue) {
            options.m_strStatePath = argv[++i];
        } else if (arg == "--cloud-state" && bHasValue) {
            options.m_strCloudStatePath = argv[++i];
        } else if (arg == "--files" && bHasValue) {
            options.m_strFilesFolder = argv[++i];
        } else {
            return Usage();
        }
    }
    WORD wEngineQuote = 0, wEngineTrade = 0;
    int nCipher = 0;
    const std::string taapi = (std::filesystem::path(options.m_strHome) / "syscfg" / "taapi.xml").string();
    if (market::ReadEnginePorts(taapi, &wEngineQuote, &wEngineTrade, &nCipher)) {
        options.m_nCipherMode = nCipher;
        if (market::ReadTradeCipherMode(taapi, &nCipher)) options.m_nTradeCipherMode = nCipher;
        if (!bQuoteGiven && wQuote == 0) wQuote = wEngineQuote;
        if (!bTradeGiven && wTrade == 0) wTrade = wEngineTrade;
    }
    options.m_wQuotePort = wQuote;
    options.m_wTradePort = wTrade;
    const std::string key = (source / "tools" / "market" / "demo-firm.key").string();
    market::ReadFirmKey(key, &options.m_firmPublicKey, &options.m_firmPrivateKey);
    std::atomic<std::int64_t> shiftMs{0};
    options.m_clock = [&shiftMs] { return SystemEpochMs() + shiftMs.load(); };

    market::CMarket market(options);
    if (!market.Start(&error)) {
        std::fprintf(stderr, "kiv-market: %s\n", error.c_str());
        return 1;
    }
    std::printf("kiv-market: seed %llu, %d securities\n", static_cast<unsigned long long>(options.m_nSeed),
                market.Universe().Size());
    std::printf("kiv-market: quotes on 127.0.0.1:%u, trading on 127.0.0.1:%u\n", market.QuotePort(),
                market.TradePort());
    if (market.HttpPort()) std::printf("kiv-market: HTTP on 127.0.0.1:%u\n", market.HttpPort());
    std::printf("kiv-market: %s\n", market.Clock().Describe().c_str());
    std::fflush(stdout);
    int nSignal = 0;
    while (sigwait(&signals, &nSignal) == 0 && nSignal == SIGUSR1) {
        shiftMs += NextDayShiftMs(market.Clock());
        std::printf("kiv-market: %s\n", market.Clock().Describe().c_str());
        std::fflush(stdout);
    }
    market.Stop();
    return 0;
}
