// The quote-host search and base data as bytes: the request bodies byte
// for byte, the probe's end-of-answer rule, the answer readers on built,
// truncated and over-counted answers, the version compare, the download of
// the trading-time file with its checks, the host clock's lead and the
// status of an answer that did not come.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include <QCryptographicHash>
#include <QFile>
#include <QStringEncoder>
#include <QtEndian>

#include "support/temp_dir.h"
#include "trade/core/HqBaseDataChain.h"
#include "trade/core/HqBaseDataCodec.h"
#include "trade/core/HqBaseDataReceiver.h"
#include "trade/core/TimeCfgDownload.h"
#include "ui/common/HqResultData.h"
#include "ui/platform/ManualClock.h"

namespace {

using namespace HqBaseDataCodec;

// A little-endian byte builder for the expected bodies and built answers.
class Bytes {
public:
    Bytes& u8(int v) { return put<std::uint8_t>(v); }
    Bytes& u16(int v) { return put<std::uint16_t>(v); }
    Bytes& u32(std::uint32_t v) { return put<std::uint32_t>(v); }
    Bytes& f32(float v) {
        m_b.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& text(const QByteArray& t, int size) {
        m_b.append(t.left(size));
        m_b.append(QByteArray(size - std::min<int>(size, t.size()), '\0'));
        return *this;
    }
    Bytes& zeros(int n) { return text({}, n); }
    Bytes& pad(int total) { return zeros(total - static_cast<int>(m_b.size())); }
    QByteArray b() const { return m_b; }

private:
    template <typename T>
    Bytes& put(std::uint64_t v) {
        const T value = qToLittleEndian(static_cast<T>(v));
        m_b.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    QByteArray m_b;
};

QByteArray Gbk(const QString& text) { return QStringEncoder("GB18030").encode(text); }

TEST(HqHostSearch, RequestBodiesByteForByte) {
    const QByteArray name("timecfg.ini");
    struct Case {
        const char* name;
        QByteArray body;
        QByteArray expected;
    };
    const std::vector<Case> cases{
        {"4600", Probe4600(), Bytes().u16(4600).u8(8).text("123456", 11).u32(4000).u32(4000).b()},
        {"4200", BaseInfo4200(), Bytes().u16(4200).u8(8).text("123456", 11).u32(4000).u32(4000).b()},
        {"4623", ExtendedBase4623(7100, "1.02"),
         Bytes().u16(4623).u8(4).u8(0).text("7100", 11).u8(39).u32(1020).zeros(50).b()},
        {"4210", Codes4210(1, 500), Bytes().u16(4210).u16(1).u16(500).u16(500).b()},
        {"4682", Codes4682(0, 1000), Bytes().u16(4682).u8(0).u32(1000).u32(500).u32(0).b()},
        {"9205", ExtendedCodes9205(1500), Bytes().u16(9205).u32(1500).u16(500).b()},
        {"4622", Version4622(), Bytes().u16(4622).u16(4).u16(4).u16(4).b()},
        {"4629", FileLength4629(name), Bytes().u16(4629).u32(0).text(name, 100).b()},
        {"4631", FilePart4631(name, 30000, 90000), Bytes().u16(4631).u32(1).u32(30000).u32(30000).text(name, 100).b()},
    };
    const std::map<std::string, int> sizes{{"4600", 22}, {"4200", 22}, {"4623", 70},  {"4210", 8},  {"4682", 15},
                                           {"9205", 8},  {"4622", 8},  {"4629", 106}, {"4631", 114}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.body.toHex(), c.expected.toHex()) << c.name;
        EXPECT_EQ(c.body.size(), sizes.at(c.name)) << c.name;
    }
}

TEST(HqHostSearch, ProbeAnswerEndsAtTheLengthAtOffset12PlusSixteen) {
    const QByteArray full = Bytes().zeros(12).u16(10).pad(26).b();
    EXPECT_TRUE(ProbeAnswerComplete(full));
    EXPECT_FALSE(ProbeAnswerComplete(full.left(25)));
    EXPECT_FALSE(ProbeAnswerComplete(full + "x"));
    EXPECT_FALSE(ProbeAnswerComplete(full.left(13)));
    EXPECT_TRUE(ProbeAnswerComplete(Bytes().zeros(12).u16(0).pad(16).b()));
}

TEST(HqBaseData, BaseInfoAndExtendedBaseAtTheirOffsets) {
    const QByteArray base = Bytes().zeros(5).u32(20240305).u32(93000).pad(45).u8(1).pad(63).u16(2800).u16(2300).b();
    const auto info = ReadBaseInfo4200(base);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->date, 20240305u);
    EXPECT_EQ(info->time, 93000u);
    EXPECT_EQ(info->yesterday, 1);
    EXPECT_EQ(info->szCount, 2800u);
    EXPECT_EQ(info->shCount, 2300u);
    EXPECT_FALSE(ReadBaseInfo4200(base.left(66)));

    const QByteArray ext = Bytes()
                               .u8(1)
                               .zeros(4)
                               .u16(1)
                               .u16(5)
                               .u8(1)
                               .pad(22)
                               .u32(20240305)
                               .u32(150000)
                               .pad(62)
                               .u8(0)
                               .pad(79)
                               .u32(4100)
                               .u32(3900)
                               .b();
    const auto standard = ReadExtendedBase4623(ext, true);
    ASSERT_TRUE(standard);
    EXPECT_TRUE(standard->ok);
    EXPECT_EQ(standard->major, 1);
    EXPECT_EQ(standard->minor, 5);
    EXPECT_EQ(standard->forceUpgrade, 1);
    EXPECT_EQ(standard->base.time, 150000u);
    EXPECT_EQ(standard->base.szCount, 4100u);
    EXPECT_EQ(standard->base.shCount, 3900u);
    EXPECT_FALSE(ReadExtendedBase4623(ext.left(86), true));
    EXPECT_TRUE(ReadExtendedBase4623(ext.left(63), false));

    const auto failed = ReadExtendedBase4623(Bytes().u8(0).u32(17).b(), true);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->ok);
    EXPECT_EQ(failed->error, 17u);
    EXPECT_FALSE(ReadExtendedBase4623(Bytes().u8(0).u16(1).b(), true));
}

TEST(HqBaseData, CodePagesAreReadOnlyAsFarAsTheirRecordsReach) {
    Bytes page;
    page.u16(3);  // three announced
    for (const auto& [code, name, spell] :
         {std::tuple{"000001", "平安银行", "PAYH"}, std::tuple{"000002", "万科Ａ", "WKA"}})
        page.u16(0).text(code, 6).zeros(2).text(Gbk(name), 8).zeros(8).text(spell, 4);
    const auto codes = ReadCodes4210(page.b());
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].gpcode, "000001");
    EXPECT_EQ(codes[0].gpname, "平安银行");
    EXPECT_EQ(codes[1].gpspell, "WKA");
    EXPECT_EQ(ReadCodes4210(page.b().left(2 + 30 + 29)).size(), 1u) << "a truncated record is not read";
    EXPECT_TRUE(ReadCodes4210(Bytes().u16(-1).zeros(30).b()).empty());
    EXPECT_TRUE(ReadCodes4210(QByteArray(1, '\2')).empty());

    const QByteArray more =
        Bytes().zeros(4).u32(1000).u8(1).text("600000", 6).text(Gbk("浦发银行"), 16).text("PFYH", 8).pad(8 + 35).b();
    const auto continuation = ReadCodes4682(more);
    ASSERT_EQ(continuation.size(), 1u);
    EXPECT_EQ(continuation[0].setcode, 1);
    EXPECT_EQ(continuation[0].gpname, "浦发银行");
    EXPECT_TRUE(ReadCodes4682(more.left(7)).empty());

    const QByteArray ext = Bytes()
                               .zeros(4)
                               .u16(9)
                               .u8(3)
                               .u8(47)
                               .u8(2)
                               .u16(5)
                               .text("IF2403", 9)
                               .text(Gbk("沪深主连"), 17)
                               .text("HSZL", 9)
                               .f32(0.2f)
                               .f32(300)
                               .u8(1)
                               .u8(-2)
                               .zeros(6)
                               .u32(300)
                               .u16(-5)
                               .u8(10)
                               .pad(6 + 64)
                               .b();
    const auto extended = ReadExtendedCodes9205(ext);
    ASSERT_EQ(extended.size(), 1u);
    EXPECT_EQ(extended[0].BigMarket, 3);
    EXPECT_EQ(extended[0].setcode, 47);
    EXPECT_EQ(extended[0].DocNum, 2);
    EXPECT_EQ(extended[0].SubType, 5);
    EXPECT_EQ(extended[0].gpcode, "IF2403");
    EXPECT_EQ(extended[0].gpname, "沪深主连");
    EXPECT_FLOAT_EQ(extended[0].Unit, 0.2f);
    EXPECT_FLOAT_EQ(extended[0].AmoUnit, 300);
    EXPECT_EQ(extended[0].IsNeedJustCJL, 1);
    EXPECT_EQ(extended[0].SubMarket, -2);
    EXPECT_EQ(extended[0].QHVol_BaseRate, 300);
    EXPECT_EQ(extended[0].QHPrice_MinRate, -5);
    EXPECT_EQ(extended[0].QHPrice_UPDownRate, 10);
}

TEST(HqBaseData, VersionAnswerAndCompare) {
    const auto version = ReadVersion4622(Bytes().zeros(16).u16(1).u16(3).u8(1).b());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->major, 1);
    EXPECT_EQ(version->minor, 3);
    EXPECT_EQ(version->quit, 1);
    EXPECT_FALSE(ReadVersion4622(QByteArray(20, '\0')));
    struct Case {
        int major, minor;
        const char* program;
        bool newer;
    };
    for (const Case& c : {Case{1, 3, "1.02", true}, Case{1, 2, "1.02", false}, Case{1, 0, "1.02", false},
                          Case{2, 0, "1.99", true}, Case{1, 10, "1.2", false}})
        EXPECT_EQ(IsNewerVersion(c.major, c.minor, c.program), c.newer)
            << c.major << "." << c.minor << " " << c.program;
}

QByteArray Md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(); }

class TimeCfgTest : public ::testing::Test {
protected:
    QString Path() const { return QString::fromStdString(dir.path()) + "/timecfg.ini"; }
    void WriteOld() {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    QByteArray Read() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    kivtest::TempDir dir;
    QByteArray old = "[old]\n";
};

TEST_F(TimeCfgTest, LengthAnswerReadsItsDigestWhenOneIsCarried) {
    const auto with = ReadFileLength4629(Bytes().u32(0).u32(20480).u8(1).text(Md5("x"), 33).b());
    ASSERT_TRUE(with);
    EXPECT_EQ(with->length, 20480u);
    EXPECT_EQ(with->md5, QString::fromLatin1(Md5("x")));
    const auto without = ReadFileLength4629(Bytes().u32(0).u32(7).zeros(2).b());
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->md5.isEmpty());
    EXPECT_FALSE(ReadFileLength4629(QByteArray(7, '\0')));
    EXPECT_FALSE(ReadFilePart4631(Bytes().u32(1).u32(10).text("abc", 3).b())) << "a part shorter than it says";
    EXPECT_FALSE(ReadFilePart4631(Bytes().u32(0).u32(0).b()));
    EXPECT_EQ(ReadFilePart4631(Bytes().u32(1).u32(3).text("abc", 3).b()), QByteArray("abc"));
}

TEST_F(TimeCfgTest, AChangedFileComesInPartsAskedFromTheRightPositions) {
    WriteOld();
    QByteArray file;
    for (int i = 0; file.size() < 70000; ++i) file += QByteArray("[Market") + QByteArray::number(i) + "]\nOpen=0930\n";
    TimeCfgDownload download(Path());
    ASSERT_EQ(download.begin({static_cast<std::uint32_t>(file.size()), QString::fromLatin1(Md5(file))}),
              TimeCfgDownload::Start::Fetch);
    std::vector<std::uint32_t> positions;
    TimeCfgDownload::Step step = TimeCfgDownload::Step::More;
    while (step == TimeCfgDownload::Step::More) {
        positions.push_back(download.position());
        const QByteArray request = download.nextRequest("timecfg.ini");
        EXPECT_EQ(qFromLittleEndian<std::uint32_t>(request.constData() + 6), download.position());
        step = download.append(file.mid(download.position(), download.nextLength()));
        EXPECT_EQ(Read(), step == TimeCfgDownload::Step::Written ? file : old) << "written once, at the end";
    }
    EXPECT_EQ(step, TimeCfgDownload::Step::Written);
    EXPECT_EQ(positions, (std::vector<std::uint32_t>{0, 30000, 60000}));
    // The same file again needs no download.
    EXPECT_EQ(download.begin({static_cast<std::uint32_t>(file.size()), QString::fromLatin1(Md5(file))}),
              TimeCfgDownload::Start::UpToDate);
}

TEST_F(TimeCfgTest, AMismatchAnOversizeOrABadPartKeepsTheOldFile) {
    WriteOld();
    const QByteArray file(20480, 'a');
    TimeCfgDownload download(Path());
    ASSERT_EQ(download.begin({20480, QString::fromLatin1(Md5("other"))}), TimeCfgDownload::Start::Fetch);
    EXPECT_EQ(download.append(file), TimeCfgDownload::Step::Failed);
    EXPECT_EQ(Read(), old);

    EXPECT_EQ(download.begin({TimeCfgDownload::kMaxLength + 1, {}}), TimeCfgDownload::Start::Refused);
    EXPECT_EQ(download.begin({0, {}}), TimeCfgDownload::Start::UpToDate);

    ASSERT_EQ(download.begin({10, {}}), TimeCfgDownload::Start::Fetch);
    EXPECT_EQ(download.append(QByteArray(11, 'b')), TimeCfgDownload::Step::Failed) << "more than announced";
    ASSERT_EQ(download.begin({10, {}}), TimeCfgDownload::Start::Fetch);
    EXPECT_EQ(download.append(std::nullopt), TimeCfgDownload::Step::Failed);
    EXPECT_EQ(Read(), old);
}

using ClockDiff = HqBaseDataChain::ClockDiff;

TEST(HqBaseData, HostClockLeadFieldByField) {
    struct Row {
        const char* note;
        std::uint32_t date, time;
        QDateTime local;
        ClockDiff diff;
    };
    const Row rows[] = {
        {"a minute ahead", 20240517, 103000, QDateTime(QDate(2024, 5, 17), QTime(10, 29)), {0, 0, 0, 0, 1, 0}},
        {"past midnight, each field apart",
         20240518,
         5,
         QDateTime(QDate(2024, 5, 17), QTime(23, 59, 58)),
         {0, 0, 1, -23, -59, -53}},
        {"a year behind", 20231231, 235959, QDateTime(QDate(2024, 1, 1), QTime(0, 0)), {-1, 11, 30, 23, 59, 59}},
        {"no local time", 20240517, 103000, QDateTime(), {}},
    };
    for (const Row& row : rows) EXPECT_EQ(HqBaseDataChain::DiffOf(row.date, row.time, row.local), row.diff) << row.note;
}

TEST(HqBaseData, TheHostInitialisesFrom831To859OfItsOwnClock) {
    struct Row {
        const char* note;
        QTime local;
        ClockDiff diff;
        bool initialising;
    };
    const Row rows[] = {
        {"8:31 sharp", QTime(8, 31), {}, true},
        {"a second before", QTime(8, 30, 59), {}, false},
        {"the last second", QTime(8, 59, 59), {}, true},
        {"9:00", QTime(9, 0), {}, false},
        {"seconds carry into the minute", QTime(8, 30, 50), {0, 0, 0, 0, 0, 15}, true},
        {"a host twenty minutes behind", QTime(9, 10), {0, 0, 0, 0, -20, 0}, true},
        {"a host ahead, past its midnight", QTime(23, 40), {0, 0, 0, 9, 5, 0}, true},
        {"a host an hour ahead", QTime(8, 40), {0, 0, 0, 1, 0, 0}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HqBaseDataChain::HostInitialising(row.local, row.diff), row.initialising) << row.note;
}

// A base-data road whose requests go nowhere, for the answers handed to
// its receiver by hand.
class HqBaseDataStatus : public ::testing::Test {
protected:
    HqBaseDataStatus() {
        kiv::platform::Clock::install(&clock);
        HqBaseDataChain::Hooks hooks;
        hooks.status = [this](const QString& text) { statuses << text; };
        hooks.sendFailed = [this] { ++buttonResets; };
        const auto send = [](const QByteArray&, int) { return true; };
        chain = std::make_unique<HqBaseDataChain>(send, send, QString(), QStringLiteral("1.0"), hooks);
        receiver = std::make_unique<HqBaseDataReceiver>(*chain, [this] { ++failures; });
    }
    ~HqBaseDataStatus() override { kiv::platform::Clock::install(nullptr); }
    void Answer(int stat, const QByteArray& body = {}, int function = 4210) {
        HqResultData result;
        result.setResultStat(stat);
        result.setResultData(body);
        receiver->OnReceiveData(function, 2, result);
    }

    kiv::platform::ManualClock clock{QDateTime(QDate(2024, 5, 17), QTime(10, 0))};
    std::unique_ptr<HqBaseDataChain> chain;
    std::unique_ptr<HqBaseDataReceiver> receiver;
    QStringList statuses;
    int buttonResets = 0;
    int failures = 0;
};

TEST_F(HqBaseDataStatus, AnAnswerThatDidNotComeSaysWhy) {
    Answer(0);
    EXPECT_EQ(statuses.back(), QStringLiteral("接收行情主站信息超时"));
    Answer(-1);
    EXPECT_EQ(statuses.back(), QStringLiteral("未知错误"));
    Answer(-2);
    EXPECT_EQ(statuses.back(), QStringLiteral("未知错误"));
    EXPECT_EQ(buttonResets, 3) << "the buttons come back each time";
    EXPECT_EQ(failures, 3);

    // The host said it is 8:40 on its clock while ours shows 10:00: an
    // answer that does not come now is the host preparing its day.
    Answer(1, Bytes().zeros(5).u32(20240517).u32(84000).pad(63).u16(0).u16(0).b(), 4200);
    ASSERT_EQ(statuses.back(), QStringLiteral("正在获取股票信息......"));
    EXPECT_EQ(chain->clockDiff(), (ClockDiff{0, 0, 0, -2, 40, 0}));
    Answer(0);
    EXPECT_EQ(statuses.back(), QStringLiteral("行情主站正在进行初始化,请稍后再连接!"));
    clock.setNow(QDateTime(QDate(2024, 5, 17), QTime(10, 25)));
    Answer(-1);
    EXPECT_EQ(statuses.back(), QStringLiteral("未知错误")) << "9:05 on the host's clock";
}

}  // namespace
