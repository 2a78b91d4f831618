// The records of the trading screens and of the auxiliary socket client:
// start values, currency names, keyed-archive round trips and the 16-bit
// fields of a queued request.
#include <cstring>

#include <gtest/gtest.h>

#include <QTimeZone>

#include "ui/common/AsyncRecv.h"
#include "ui/common/AsyncSendData.h"
#include "ui/common/DateSave.h"
#include "ui/common/HqResultData.h"
#include "ui/common/RecvField.h"
#include "ui/common/TradeSiteHq.h"
#include "ui/common/Yhxxmx.h"
#include "ui/common/ZjgfInfoClass.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/ManualClock.h"

using kiv::platform::KeyedArchiver;
using kiv::platform::KeyedUnarchiver;

namespace {

TEST(RecvField, StartsVisibleWithZeroesAndNoTitle) {
    const RecvField field;
    EXPECT_TRUE(field.m_bvisible());
    EXPECT_EQ(field.index(), 0);
    EXPECT_EQ(field.m_dwFieldId(), 0);
    EXPECT_EQ(field.m_cFieldType(), 0);
    EXPECT_EQ(field.nvisibleindex(), 0);
    EXPECT_EQ(field.maxwidth(), 0);
    // isNull is stricter than isEmpty: the title must be unset, not merely without characters.
    EXPECT_TRUE(field.m_sFieldName().isNull());
}

TEST(TradeRecordYhxxmx, CurrencyNames) {
    // Codes 1 and 2 have their own names; the rows 5 and -1 show that unknown codes, negative ones
    // included, get the same name as 0.
    const std::pair<int, const char*> cases[] = {
        {0, "人民币"}, {1, "美元"}, {2, "港币"}, {5, "人民币"}, {-1, "人民币"}};
    for (const auto& [nbz, name] : cases) {
        Yhxxmx link;
        link.setNbz(nbz);
        EXPECT_EQ(link.GetBzStr(), QString::fromUtf8(name)) << nbz;
    }
}

TEST(TradeRecordYhxxmx, ArchiveRoundTripKeepsAllEightValues) {
    // The middle one of the three flags differs from its two neighbours, so values swapped between
    // adjacent flags would show after reading.
    Yhxxmx link;
    link.setNbz(2);
    link.setNzcmmflag(1);
    link.setNzrmmflag(0);
    link.setNyemmflag(1);
    link.setYhdm(QStringLiteral("0102"));
    link.setYhmc(QStringLiteral("工商银行"));
    link.setYhzh(QStringLiteral("6222020200112233445"));
    link.setZjzh(QStringLiteral("880012345"));
    const auto data = KeyedArchiver::archivedData(link);
    // The test has to stop here on failure, because the next step takes the value out of the
    // result.
    ASSERT_TRUE(data) << data.error().toStdString();
    const auto back = KeyedUnarchiver::unarchive<Yhxxmx>(data.value());
    ASSERT_TRUE(back) << back.error().toStdString();
    const Yhxxmx& read = back.value();
    EXPECT_EQ(read.nbz(), 2);
    EXPECT_EQ(read.nzcmmflag(), 1);
    EXPECT_EQ(read.nzrmmflag(), 0);
    EXPECT_EQ(read.nyemmflag(), 1);
    EXPECT_EQ(read.yhdm(), link.yhdm());
    EXPECT_EQ(read.yhmc(), link.yhmc());
    EXPECT_EQ(read.yhzh(), link.yhzh());
    EXPECT_EQ(read.zjzh(), link.zjzh());

    // A record with no texts set goes through the archive as well, to show that a null text does
    // not come back as an empty one.
    const auto empty = KeyedUnarchiver::unarchive<Yhxxmx>(KeyedArchiver::archivedData(Yhxxmx()).value());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.value().yhmc().isNull()) << "an absent text stays absent";

    const Yhxxmx copy = link.deepcopy();
    EXPECT_EQ(copy.yhzh(), link.yhzh());
    EXPECT_EQ(copy.nyemmflag(), 1);
}

TEST(TradeRecordDateSave, TodayAndUnsetColumns) {
    // Today is the firm's: 23:59 in Beijing, and a moment when the
    // computer's clock, at UTC, still shows the day before Beijing's.
    const QTimeZone beijing(8 * 3600);
    // DateSave takes its dates from the installed clock when it is made, so the clock must be
    // installed first. 23:59 in Beijing is 15:59 UTC on the same day.
    kiv::platform::ManualClock clock(QDateTime(QDate(2024, 3, 5), QTime(23, 59), beijing));
    kiv::platform::Clock::install(&clock);
    const DateSave state;
    // 20:00 UTC on 5 March is 04:00 on 6 March in Beijing. The first record was made before this
    // change and must keep its own date.
    clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(20, 0), Qt::UTC));
    const DateSave early;
    // The clock is a local object, so it is taken out before the test ends and the pointer to it
    // goes stale.
    kiv::platform::Clock::install(nullptr);
    // Dates are stored as one decimal number: 2024 × 10000 + 3 × 100 + 5 = 20240305.
    EXPECT_EQ(state.nStartDate(), 20240305);
    EXPECT_EQ(state.nEndDate(), 20240305);
    EXPECT_EQ(early.nStartDate(), 20240306);
    EXPECT_EQ(early.nEndDate(), 20240306);
    EXPECT_EQ(state.nzjlsBZ(), 0);
    // Unset columns start at -1, which keeps them apart from a column with index 0.
    for (std::int32_t index :
         {state.m_nkmslindex(), state.m_nxgsg_nameindex(), state.m_nxgsg_sgjgindex(), state.m_nxgsg_sgxxindex(),
          state.m_nxgsg_msgsindex(), state.m_nxgsg_sgsxindex(), state.m_nxgsg_zhlbindex(), state.m_nxgsg_sclbindex(),
          state.m_nxgsg_zdksindex(), state.m_nxgsg_kcbxgsgedindex(), state.m_nzqdmindex()})
        EXPECT_EQ(index, -1);
    // These amounts start as the text "0", not as null like the text checked last.
    EXPECT_EQ(state.xgsg_ed_sz(), QStringLiteral("0"));
    EXPECT_EQ(state.xgsg_ed_sh(), QStringLiteral("0"));
    EXPECT_EQ(state.xgsg_ed_shkcb(), QStringLiteral("0"));
    EXPECT_TRUE(state.DBPHZ_dfmm().isNull());
}

TEST(TradeRecordZjgf, WholeStructureRoundTrip) {
    st_zjgfinfo info{};
    double* values = &info.ye[0];
    // Each of the 48 values is different, so exchanged fields would show. Multiples of 1.25 of
    // this size are exact in binary, which allows comparing without a tolerance.
    for (int i = 0; i < 48; ++i) values[i] = i * 1.25 - 7;
    ZjgfInfoClass summary;
    EXPECT_EQ(summary.stzjgf().lastzsz[2], 0.0);
    summary.setStzjgf(info);
    const st_zjgfinfo back = summary.stzjgf();
    // Comparing the bytes covers the whole structure without naming its fields.
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
    // These two lines pin the layout: keyong begins at value 3 (-3.25) and lastzsz ends at value
    // 47 (51.75). Adding or moving a field before them changes what they read.
    EXPECT_EQ(back.keyong[0], 3 * 1.25 - 7);
    EXPECT_EQ(back.lastzsz[2], 47 * 1.25 - 7);
}

TEST(AsyncSendData, NumbersAreCutToTheirSixteenBitFields) {
    const QByteArray body("\x01\x02\x03", 3);
    struct Case {
        std::int32_t objIndex, reqIndex;
        std::int16_t obj, req;
    };
    // The low 16 bits are kept and read as signed: 70000 - 65536 = 4464, 65535 becomes -1, 32768
    // becomes -32768, and 131073 - 2 × 65536 = 1. 32767 is the largest number that passes
    // unchanged.
    const Case cases[] = {{70000, 5, 4464, 5}, {32767, 65535, 32767, -1}, {32768, -1, -32768, -1}, {1, 131073, 1, 1}};
    for (const Case& c : cases) {
        const AsyncSendData request = AsyncSendData::initWithData(c.objIndex, c.reqIndex, body);
        EXPECT_EQ(request.nobjIndex(), c.obj) << c.objIndex;
        EXPECT_EQ(request.nreqIndex(), c.req) << c.reqIndex;
        EXPECT_FALSE(request.bsended());
        // Both sides are plain pointers, so this compares addresses and not contents; constData
        // does not detach a shared buffer.
        EXPECT_EQ(request.senddata().constData(), body.constData()) << "the buffer is shared, not copied";
    }
}

TEST(AsyncSendData, ResultStartsEmpty) {
    const HqResultData result;
    EXPECT_EQ(result.resultStat(), 0);
    EXPECT_EQ(result.receiveLen(), 0);
    EXPECT_TRUE(result.resultData().isNull());
}

TEST(AsyncSendData, DefaultAnswerHandlers) {
    struct Plain : asyncrecv {};
    // Overriding one OnReceiveData would hide the other overload by name, so the using declaration
    // keeps both visible in Listener.
    struct Listener : asyncrecv {
        using asyncrecv::OnReceiveData;
        void OnReceiveData(std::int32_t reqIndex, std::int32_t funcId, const HqResultData& result) override {
            // Folds the three arguments into one number so that a single comparison checks them
            // all: 3 × 10000 + 4651 + 1 = 34652.
            seen = reqIndex * 10000 + funcId + result.resultStat();
        }
        int seen = 0;
    };
    Plain plain;
    // The calls go through the base type, so they reach the handlers by virtual dispatch.
    asyncrecv& receiver = plain;
    HqResultData result;
    result.setResultStat(1);
    receiver.OnReceiveData(3, 4651, result);  // does nothing
    EXPECT_TRUE(receiver.OnReceiveData(3, nullptr));
    Listener listener;
    static_cast<asyncrecv&>(listener).OnReceiveData(3, 4651, result);
    EXPECT_EQ(listener.seen, 34652);
    // Listener replaces only the three-argument handler, so the two-argument one still gives the
    // default answer, true.
    EXPECT_TRUE(static_cast<asyncrecv&>(listener).OnReceiveData(3, nullptr));
}

TEST(TradeSiteHq, StartValuesAndArchiveRoundTrip) {
    TradeSiteHq site;
    EXPECT_EQ(site.ntime(), -1);
    EXPECT_EQ(site.stime(), -1);
    EXPECT_FALSE(site.bfindbest());
    site.setNport(7709);
    site.setWeight(3);
    site.setHosttype(2);
    site.setTradever(true);
    site.setSname(QStringLiteral("深圳行情主站"));
    site.setIp(QStringLiteral("::1"));
    site.setYybids(QStringLiteral("1,2,3"));
    // The three probe values are set away from their start values, so the checks below can tell
    // whether they were carried along.
    site.setBfindbest(true);
    site.setNtime(0.25);
    site.setStime(0.5);

    const auto data = KeyedArchiver::archivedData(site);
    ASSERT_TRUE(data) << data.error().toStdString();
    const auto back = KeyedUnarchiver::unarchive<TradeSiteHq>(data.value());
    ASSERT_TRUE(back) << back.error().toStdString();
    const TradeSiteHq& read = back.value();
    EXPECT_EQ(read.nport(), 7709);
    EXPECT_EQ(read.weight(), 3);
    EXPECT_EQ(read.hosttype(), 2);
    EXPECT_TRUE(read.tradever());
    EXPECT_EQ(read.sname(), site.sname());
    EXPECT_EQ(read.ip(), site.ip());
    EXPECT_EQ(read.yybids(), site.yybids());
    EXPECT_FALSE(read.bfindbest()) << "the probe state is never archived";
    // The times read 0 after unarchiving, not the -1 of a newly made record; code that tests for
    // "not probed" meets both values.
    EXPECT_EQ(read.ntime(), 0);
    EXPECT_EQ(read.stime(), 0);

    const TradeSiteHq copy = site.deepcopy();
    EXPECT_EQ(copy.nport(), 7709);
    EXPECT_EQ(copy.yybids(), site.yybids());
    EXPECT_TRUE(copy.tradever());
    // A deep copy drops the probe state too, but its times go back to -1, as in a new record.
    EXPECT_FALSE(copy.bfindbest());
    EXPECT_EQ(copy.ntime(), -1);
}

TEST(TradeSiteHq, DamagedArchiveIsRefused) {
    QByteArray data = KeyedArchiver::archivedData(TradeSiteHq()).value();
    // Exclusive or with a nonzero mask is certain to change the byte, and the length stays the
    // same. The operation yields an int, hence the cast back to char.
    data[data.size() - 1] = static_cast<char>(data[data.size() - 1] ^ 0x55);
    EXPECT_FALSE(KeyedUnarchiver::unarchive<TradeSiteHq>(data));
    EXPECT_FALSE(KeyedUnarchiver::unarchive<TradeSiteHq>(KeyedArchiver::archivedData(Yhxxmx()).value()))
        << "an archive of another record";
}

}  // namespace
