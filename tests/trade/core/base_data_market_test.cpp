// The base data of the trading login as the local market serves it over
// the auxiliary socket: every request is built and every answer read by
// the client's own codec, so the two sides agree on the bytes. The host's
// date and counts, the code tables page by page against the universe, the
// extended markets with their futures fields, the version (the program's
// own, or a newer one with and without the quit flag), and the
// trading-time file by length, MD5 text and parts from asked positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include <QCryptographicHash>
#include <QStringList>
#include <QtEndian>
#include <zlib.h>

#include "market/Calendar.h"
#include "market/Market.h"
#include "market/MarketConfig.h"
#include "support/temp_dir.h"
#include "trade/core/HqBaseDataChain.h"
#include "trade/core/HqBaseDataCodec.h"
#include "trade/core/TimeCfgDownload.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/ManualClock.h"

namespace {

using namespace HqBaseDataCodec;

constexpr int kDay = 20240517;
constexpr int kMorning = 10 * 3600 + 30 * 60;

std::string Home() { return std::string(KIV_SOURCE_DIR) + "/home"; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

QByteArray TimeCfg() { return QByteArray::fromStdString(ReadFile(Home() + "/syscfg/timecfg.ini")); }

class BaseDataMarket : public ::testing::Test {
protected:
    void Start(market::HostVersion version = market::ProgramVersion()) {
        market::MarketOptions options;
        options.m_strHome = Home();
        options.m_bLive = false;
        options.m_bTrading = false;
        options.m_bPushThread = false;
        options.m_counts.m_nShMain = 600;  // Shanghai spans two pages
        options.m_hostVersion = version;
        options.m_clock = [now = now] { return now->load(); };
        SetTime(kMorning);
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;
    }
    void SetTime(int nSeconds) { now->store(market::EpochMsOf(market::MarketTime{kDay, nSeconds})); }

    // The whole answer frame of one request, as the socket brings it.
    QByteArray Frame(const QByteArray& body) {
        std::string pending(1, '\0');
        for (int v : {1, 1}) pending += {static_cast<char>(v), '\0'};
        pending += '\1';
        for (int i = 0; i < 2; ++i)
            pending += {static_cast<char>(body.size() & 0xFF), static_cast<char>(body.size() >> 8)};
        pending += body.toStdString();
        BOOL bClose = FALSE;
        const std::string out = m->Aux()->Feed(pending, &bClose);
        EXPECT_FALSE(bClose);
        return QByteArray::fromStdString(out);
    }
    // The unpacked answer body.
    QByteArray Ask(const QByteArray& body) {
        const QByteArray frame = Frame(body);
        if (frame.size() < 16) return {};
        const QByteArray packed = frame.mid(16);
        if (!(frame[4] & 0x10)) return packed;
        QByteArray unpacked(qFromLittleEndian<quint16>(frame.constData() + 14), '\0');
        uLongf size = static_cast<uLongf>(unpacked.size());
        EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &size,
                             reinterpret_cast<const Bytef*>(packed.constData()), static_cast<uLong>(packed.size())),
                  Z_OK);
        return unpacked;
    }

    std::vector<const market::Security*> Side(bool bStandard, int nSetcode = 0) const {
        std::vector<const market::Security*> out;
        for (const market::Security& s : m->Universe().All()) {
            if (s.IsAShareMarket() == bStandard && (!bStandard || s.m_nSetcode == nSetcode)) out.push_back(&s);
        }
        return out;
    }

    std::shared_ptr<std::atomic<std::int64_t>> now = std::make_shared<std::atomic<std::int64_t>>(0);
    std::unique_ptr<market::CMarket> m;
};

TEST_F(BaseDataMarket, ProbeAndHostStateWithTheCodeCounts) {
    Start();
    EXPECT_TRUE(ProbeAnswerComplete(Frame(Probe4600()))) << "the probe's reader sees a whole answer";
    const std::size_t shenzhen = Side(true, 0).size(), shanghai = Side(true, 1).size();
    ASSERT_GT(shanghai, static_cast<std::size_t>(kCodePage));
    struct Row {
        int seconds;
        std::uint32_t time;
        int yesterday;
    };
    for (const Row& row : {Row{kMorning, 103000, 0}, Row{8 * 3600 + 5, 80005, 1}}) {
        SetTime(row.seconds);
        const auto base = ReadBaseInfo4200(Ask(BaseInfo4200()));
        ASSERT_TRUE(base);
        EXPECT_EQ(base->date, static_cast<std::uint32_t>(kDay));
        EXPECT_EQ(base->time, row.time);
        EXPECT_EQ(base->yesterday, row.yesterday);
        EXPECT_EQ(base->szCount, shenzhen);
        EXPECT_EQ(base->shCount, shanghai);

        const auto extended = ReadExtendedBase4623(Ask(ExtendedBase4623(7100, "1.0")), true);
        ASSERT_TRUE(extended);
        ASSERT_TRUE(extended->ok);
        EXPECT_EQ(extended->base.time, row.time);
        EXPECT_EQ(extended->base.yesterday, row.yesterday);
        EXPECT_EQ(extended->base.szCount, shenzhen);
        EXPECT_EQ(extended->base.shCount, shanghai);
        EXPECT_FALSE(IsNewerVersion(extended->major, extended->minor, KIV_PROGRAM_VERSION));
    }
    const auto refused = ReadExtendedBase4623(Ask(ExtendedBase4623(1, "1").left(8)), true);
    ASSERT_TRUE(refused) << "a short request gets an error, not silence";
    EXPECT_FALSE(refused->ok);
    EXPECT_NE(refused->error, 0u);
}

TEST_F(BaseDataMarket, CodeTablesComePageByPageInUniverseOrder) {
    Start();
    for (int market : {0, 1}) {
        const auto expected = Side(true, market);
        std::vector<StockInfoKey> got;
        for (int pages = 0; got.size() < expected.size() && pages < 10; ++pages) {
            const auto page = ReadCodes4210(Ask(Codes4210(market, static_cast<std::uint16_t>(got.size()))));
            ASSERT_FALSE(page.empty()) << market << " at " << got.size();
            EXPECT_LE(page.size(), static_cast<std::size_t>(kCodePage));
            got.insert(got.end(), page.begin(), page.end());
        }
        ASSERT_EQ(got.size(), expected.size()) << market;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const market::Security& s = *expected[i];
            EXPECT_EQ(got[i].setcode, market);
            EXPECT_EQ(got[i].gpcode.toStdString(), s.m_strCode);
            EXPECT_TRUE(QString::fromStdString(s.m_strName).startsWith(got[i].gpname)) << s.m_strName;
            EXPECT_FALSE(got[i].gpname.isEmpty()) << s.m_strName;
            EXPECT_EQ(got[i].gpspell.toStdString(), market::GbkInitials(s.m_strNameGbk).substr(0, 4));
        }
        EXPECT_TRUE(ReadCodes4210(Ask(Codes4210(market, static_cast<std::uint16_t>(got.size())))).empty())
            << "nothing past the end";

        // The continuation form carries the same table from any position.
        const auto more = ReadCodes4682(Ask(Codes4682(static_cast<std::uint8_t>(market), 1)));
        ASSERT_EQ(more.size(), std::min<std::size_t>(expected.size() - 1, kCodePage));
        EXPECT_EQ(more.front().gpcode, got[1].gpcode);
        EXPECT_EQ(more.back().gpcode, got[more.size()].gpcode);
        EXPECT_TRUE(QString::fromStdString(expected[1]->m_strName).startsWith(more.front().gpname));
    }
    EXPECT_TRUE(ReadCodes4210(Ask(Codes4210(2, 0))).empty()) << "no such market";
    EXPECT_TRUE(ReadCodes4682(Ask(Codes4682(7, 0))).empty());
}

TEST_F(BaseDataMarket, ExtendedMarketsWithTheirUnitsAndFuturesFields) {
    Start();
    const auto expected = Side(false);
    ASSERT_FALSE(expected.empty());
    std::vector<StockInfoKey> got;
    for (int pages = 0; pages < 10; ++pages) {
        const auto page = ReadExtendedCodes9205(Ask(ExtendedCodes9205(static_cast<std::uint32_t>(got.size()))));
        if (page.empty()) break;
        got.insert(got.end(), page.begin(), page.end());
    }
    ASSERT_EQ(got.size(), expected.size());
    bool bFuture = false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const market::Security& s = *expected[i];
        EXPECT_EQ(got[i].setcode, s.m_nSetcode);
        EXPECT_EQ(got[i].gpcode.toStdString(), s.m_strCode.substr(0, 8));
        EXPECT_EQ(got[i].DocNum, s.m_nDecimals);
        EXPECT_FLOAT_EQ(got[i].Unit, static_cast<float>(s.m_dTick));
        EXPECT_FLOAT_EQ(got[i].AmoUnit, static_cast<float>(s.m_dMultiplier));
        EXPECT_TRUE(QString::fromStdString(s.m_strName).startsWith(got[i].gpname)) << s.m_strName;
        if (s.m_kind != market::Kind::kFuture) continue;
        bFuture = true;
        EXPECT_EQ(got[i].BigMarket, 3);
        EXPECT_EQ(got[i].IsNeedJustCJL, 1);
        EXPECT_EQ(got[i].QHVol_BaseRate, std::lround(s.m_dMultiplier));
        EXPECT_EQ(got[i].QHPrice_MinRate, std::lround(s.m_dTick * std::pow(10.0, s.m_nDecimals)));
    }
    EXPECT_TRUE(bFuture) << "the universe has futures";
}

TEST_F(BaseDataMarket, VersionIsTheProgramsOwnOrTheConfiguredNewerOne) {
    struct Row {
        market::HostVersion version;
        bool newer;
        int quit;
    };
    const market::HostVersion own = market::ProgramVersion();
    for (const Row& row : {Row{own, false, 0}, Row{{own.m_nMajor, own.m_nMinor + 5, false}, true, 0},
                           Row{{own.m_nMajor + 1, 0, true}, true, 1}}) {
        Start(row.version);
        const auto version = ReadVersion4622(Ask(Version4622()));
        ASSERT_TRUE(version);
        EXPECT_EQ(IsNewerVersion(version->major, version->minor, KIV_PROGRAM_VERSION), row.newer);
        EXPECT_EQ(version->quit, row.quit);
        const auto extended = ReadExtendedBase4623(Ask(ExtendedBase4623(7100, KIV_PROGRAM_VERSION)), false);
        ASSERT_TRUE(extended);
        EXPECT_EQ(extended->forceUpgrade, row.quit);
        EXPECT_EQ(IsNewerVersion(extended->major, extended->minor, KIV_PROGRAM_VERSION), row.newer);
    }
}

TEST(BaseDataMarketConfig, HostVersionAndQuitFlagFromTheConfiguration) {
    struct Row {
        const char* text;
        bool ok;
        int major, minor;
        bool quit;
    };
    kivtest::TempDir dir;
    for (const Row& row :
         {Row{"HostVersion=1.05\nHostVersionQuit=1\n", true, 1, 5, true}, Row{"HostVersion=2.1\n", true, 2, 10, false},
          Row{"HostVersion=abc\n", false, 0, 0, false}, Row{"HostVersionQuit=yes\n", false, 0, 0, false}}) {
        std::ofstream(dir.file("m.ini")) << "[Market]\n" << row.text;
        market::MarketOptions options;
        std::string error;
        ASSERT_EQ(market::ReadMarketConfig(dir.file("m.ini"), &options, &error), row.ok) << row.text << error;
        if (!row.ok) continue;
        EXPECT_EQ(options.m_hostVersion.m_nMajor, row.major) << row.text;
        EXPECT_EQ(options.m_hostVersion.m_nMinor, row.minor) << row.text;
        EXPECT_EQ(options.m_hostVersion.m_bQuit, row.quit) << row.text;
    }
}

TEST_F(BaseDataMarket, TradingTimeFileByLengthDigestAndPartsFromThePosition) {
    Start();
    const QByteArray file = TimeCfg();
    ASSERT_FALSE(file.isEmpty());
    const auto length = ReadFileLength4629(Ask(FileLength4629("timecfg.ini")));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->length, static_cast<std::uint32_t>(file.size()));
    EXPECT_EQ(length->md5, QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex()));

    // Parts read from the asked position, not from the start again.
    QByteArray joined;
    while (joined.size() < file.size()) {
        const auto part =
            ReadFilePart4631(Ask(FilePart4631("timecfg.ini", static_cast<std::uint32_t>(joined.size()), 700)));
        ASSERT_TRUE(part) << joined.size();
        ASSERT_FALSE(part->isEmpty());
        joined += *part;
    }
    EXPECT_EQ(joined, file);
    EXPECT_FALSE(ReadFilePart4631(Ask(FilePart4631("timecfg.ini", static_cast<std::uint32_t>(file.size()), 700))));

    // The client's download writes the same file.
    kivtest::TempDir dir;
    TimeCfgDownload download(QString::fromStdString(dir.file("timecfg.ini")));
    ASSERT_EQ(download.begin(*length), TimeCfgDownload::Start::Fetch);
    TimeCfgDownload::Step step = TimeCfgDownload::Step::More;
    while (step == TimeCfgDownload::Step::More)
        step = download.append(ReadFilePart4631(Ask(download.nextRequest("timecfg.ini"))));
    EXPECT_EQ(step, TimeCfgDownload::Step::Written);
    EXPECT_EQ(ReadFile(dir.file("timecfg.ini")), file.toStdString());

    // Only the trading-time file is served.
    for (const char* name : {"taapi.xml", "../syscfg/timecfg.ini", ""}) {
        const auto other = ReadFileLength4629(Ask(FileLength4629(name)));
        ASSERT_TRUE(other) << name;
        EXPECT_EQ(other->length, 0u) << name;
        EXPECT_FALSE(ReadFilePart4631(Ask(FilePart4631(name, 0, 700)))) << name;
    }
}

// The login's road against the market: requests queue as on the socket
// and each answer is handed back by its function and request index.
class BaseDataRoad : public BaseDataMarket {
protected:
    struct Sent {
        QByteArray body;
        int reqIndex;
    };
    // sends: how many requests go out before sending fails.
    void MakeChain(const QString& timeCfgPath, int sends = 1000) {
        HqBaseDataChain::Hooks hooks;
        hooks.status = [this](const QString& text) { statuses << text; };
        hooks.success = [this] { ++successes; };
        hooks.upgrade = [this](const QString& text) { upgrades << text; };
        hooks.forcedUpgrade = [this](const QString& text) { forced << text; };
        hooks.sendFailed = [this] { ++sendFailures; };
        const auto send = [this, left = std::make_shared<int>(sends)](const QByteArray& body, int reqIndex) {
            if (--*left < 0) return false;
            queue.push_back({body, reqIndex});
            return true;
        };
        chain = std::make_unique<HqBaseDataChain>(send, send, timeCfgPath, KIV_PROGRAM_VERSION, hooks);
    }
    // Answers what is queued until the road stops asking.
    void Run() {
        for (int n = 0; !queue.empty() && n < 1000; ++n) {
            const Sent sent = queue.front();
            queue.erase(queue.begin());
            functions.push_back(qFromLittleEndian<quint16>(sent.body.constData()));
            chain->OnReceiveData(functions.back(), sent.reqIndex, Ask(sent.body));
        }
        EXPECT_TRUE(queue.empty()) << "the road ends";
    }

    std::unique_ptr<HqBaseDataChain> chain;
    std::vector<Sent> queue;
    std::vector<int> functions;
    QStringList statuses, upgrades, forced;
    int successes = 0;
    int sendFailures = 0;
};

TEST_F(BaseDataRoad, StandardRoadLoadsBothCodeTablesAndEndsInSuccess) {
    Start();
    MakeChain({});
    ASSERT_TRUE(chain->getBaseInfo());
    Run();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(chain->shenzhen().size(), Side(true, 0).size());
    EXPECT_EQ(chain->shanghai().size(), Side(true, 1).size());
    EXPECT_EQ(chain->shanghai().back().gpcode.toStdString(), Side(true, 1).back()->m_strCode);
    EXPECT_EQ(chain->host().date, static_cast<std::uint32_t>(kDay));
    EXPECT_EQ(std::count(functions.begin(), functions.end(), 4210), 3) << "one Shenzhen page, two Shanghai pages";
    EXPECT_EQ(functions.front(), 4200);
    EXPECT_EQ(functions.back(), 4622);
    ASSERT_GE(statuses.size(), 5);
    EXPECT_EQ(statuses.front(), QStringLiteral("正在获取服务器信息......"));
    EXPECT_EQ(statuses[1], QStringLiteral("正在获取股票信息......"));
    EXPECT_TRUE(statuses.contains(QStringLiteral("正在获取沪市股票信息100％")));
    EXPECT_EQ(statuses.back(), QStringLiteral("正在检查版本信息......"));
    EXPECT_TRUE(upgrades.isEmpty());
    EXPECT_TRUE(forced.isEmpty());
}

TEST_F(BaseDataRoad, ANewerHostVersionIsOfferedOrForcesTheExit) {
    const market::HostVersion own = market::ProgramVersion();
    struct Row {
        bool quit;
        int successes;
    };
    for (const Row& row : {Row{false, 1}, Row{true, 0}}) {
        Start({own.m_nMajor + 1, 0, row.quit});
        MakeChain({});
        successes = 0;
        upgrades.clear();
        forced.clear();
        ASSERT_TRUE(chain->getBaseInfo());
        Run();
        EXPECT_EQ(successes, row.successes) << row.quit;
        EXPECT_EQ(upgrades, row.quit ? QStringList() : QStringList{HqBaseDataChain::kUpgradeText});
        EXPECT_EQ(forced, row.quit ? QStringList{HqBaseDataChain::kForcedUpgradeText} : QStringList());
    }
}

TEST_F(BaseDataRoad, ExtendedRoadLoadsTheMarketsAndFetchesTheTradingTimeFileOnce) {
    Start();
    kivtest::TempDir dir;
    const QString path = QString::fromStdString(dir.file("timecfg.ini"));
    MakeChain(path);
    ASSERT_TRUE(chain->getsfBaseInfo(7100));
    Run();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(chain->extended().size(), Side(false).size());
    EXPECT_EQ(chain->extendedHost().date, static_cast<std::uint32_t>(kDay));
    EXPECT_EQ(std::count(functions.begin(), functions.end(), 4631), 1);
    EXPECT_EQ(statuses.back(), QStringLiteral("正在获取配置信息..."));
    EXPECT_EQ(ReadFile(dir.file("timecfg.ini")), TimeCfg().toStdString());

    // The same file again: nothing to fetch.
    functions.clear();
    ASSERT_TRUE(chain->getsfBaseInfo(7100));
    Run();
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(std::count(functions.begin(), functions.end(), 4631), 0);
    EXPECT_EQ(functions.back(), 4629);
}

QString CodeAt(const QVariantList& table, qsizetype at) { return table.at(at).value<StockInfoKey>().gpcode; }

TEST_F(BaseDataRoad, TheHostsStateAndCodesGoIntoTheUserSettings) {
    // Half a minute before the host's 10:30.
    kiv::platform::ManualClock local(QDateTime(QDate(2024, 5, 17), QTime(10, 29, 30)));
    kiv::platform::Clock::install(&local);
    Start();
    kivtest::TempDir dir;
    MakeChain(QString::fromStdString(dir.file("timecfg.ini")));
    CustomSetting custom;
    chain->setCustom(&custom);
    ASSERT_TRUE(chain->getBaseInfo());
    Run();
    EXPECT_EQ(custom.sysYMD(), kDay);
    EXPECT_EQ(custom.b_yesterday(), 0);
    EXPECT_EQ((std::vector<int>{custom.yearDiff(), custom.monthDiff(), custom.dayDiff(), custom.hourDiff(),
                                custom.minuteDiff(), custom.secondDiff()}),
              (std::vector<int>{0, 0, 0, 0, 1, -30}));
    const auto shenzhen = Side(true, 0), shanghai = Side(true, 1);
    EXPECT_EQ(custom.szStockNum(), static_cast<int>(shenzhen.size()));
    EXPECT_EQ(custom.shStockNum(), static_cast<int>(shanghai.size()));
    EXPECT_EQ(custom.szStockRec(), custom.szStockNum());
    EXPECT_EQ(custom.shStockRec(), custom.shStockNum());
    ASSERT_EQ(custom.szStockArray().size(), static_cast<qsizetype>(shenzhen.size()));
    ASSERT_EQ(custom.shStockArray().size(), static_cast<qsizetype>(shanghai.size()));
    EXPECT_EQ(CodeAt(custom.szStockArray(), 0).toStdString(), shenzhen.front()->m_strCode);
    EXPECT_EQ(CodeAt(custom.shStockArray(), 599).toStdString(), shanghai[599]->m_strCode) << "the second page follows";

    // The extended host before the day's open still shows yesterday.
    SetTime(8 * 3600);
    ASSERT_TRUE(chain->getsfBaseInfo(7100));
    Run();
    EXPECT_EQ(custom.sfsysYMD(), kDay);
    EXPECT_EQ(custom.sfb_yesterday(), 1);
    EXPECT_EQ(custom.sfhourDiff(), -2);
    const auto extended = Side(false);
    ASSERT_EQ(custom.sfStockArray().size(), static_cast<qsizetype>(extended.size()));
    EXPECT_EQ(custom.sfStockRec(), static_cast<int>(extended.size()));
    EXPECT_EQ(custom.sfStockNum(), std::max(100, static_cast<int>(extended.size())));
    EXPECT_EQ(CodeAt(custom.sfStockArray(), 0).toStdString(), extended.front()->m_strCode);
    EXPECT_EQ(custom.szStockArray().size(), static_cast<qsizetype>(shenzhen.size())) << "the standard tables stay";
    kiv::platform::Clock::install(nullptr);
}

TEST_F(BaseDataRoad, TheStandardHostsExtendedAnswerKeepsItsStateBeforeTheVersionSpeaks) {
    const market::HostVersion own = market::ProgramVersion();
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "forced" : "offered");
        Start({own.m_nMajor + 1, 0, quit});
        MakeChain({});
        CustomSetting custom;
        chain->setCustom(&custom);
        upgrades.clear();
        forced.clear();
        successes = 0;
        chain->OnReceiveData(4623, 1, Ask(ExtendedBase4623(7100, KIV_PROGRAM_VERSION)));
        EXPECT_EQ(custom.sysYMD(), kDay);
        EXPECT_EQ(custom.szStockNum(), static_cast<int>(Side(true, 0).size()));
        EXPECT_EQ(forced, quit ? QStringList{HqBaseDataChain::kForcedUpgradeText} : QStringList());
        if (quit) {
            EXPECT_TRUE(queue.empty()) << "a forced upgrade loads no codes";
            continue;
        }
        EXPECT_EQ(upgrades, QStringList{HqBaseDataChain::kUpgradeText});
        ASSERT_FALSE(queue.empty());
        EXPECT_EQ(qFromLittleEndian<quint16>(queue.front().body.constData()), 4210);
        Run();
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(custom.szStockArray().size(), static_cast<qsizetype>(Side(true, 0).size()));
    }
}

TEST_F(BaseDataRoad, SendFailuresAndBadAnswersEndTheRoadWithAStatus) {
    Start();
    MakeChain({}, 0);
    EXPECT_FALSE(chain->getBaseInfo());
    EXPECT_EQ(statuses.back(), QStringLiteral("连接行情主站失败......"));
    EXPECT_FALSE(chain->getsfBaseInfo(1));
    EXPECT_EQ(statuses.back(), QStringLiteral("连接扩展市场行情主站失败......"));
    EXPECT_EQ(sendFailures, 2);

    MakeChain({});
    chain->OnReceiveData(4623, 1, QByteArray("\0\x11\0\0\0", 5));
    EXPECT_EQ(statuses.back(), QStringLiteral("接收行情主站信息失败,错误号:17"));
    EXPECT_EQ(sendFailures, 3) << "the standard road stops and the buttons come back";
    chain->OnReceiveData(4623, 2, QByteArray("\0\x12\0\0\0", 5));
    EXPECT_EQ(statuses.back(), QStringLiteral("接收扩展市场行情主站信息失败,错误号:18"));
    EXPECT_EQ(successes, 1) << "the extended road ends without its markets";
    chain->OnReceiveData(4200, 1, QByteArray(10, '\0'));
    EXPECT_EQ(sendFailures, 4) << "a short host answer stops the road";
    EXPECT_TRUE(queue.empty());

    // The link goes after the host's state: the first code page cannot go.
    MakeChain({}, 1);
    ASSERT_TRUE(chain->getBaseInfo());
    Run();
    EXPECT_EQ(sendFailures, 5);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(functions, std::vector<int>{4200});
}

}  // namespace
