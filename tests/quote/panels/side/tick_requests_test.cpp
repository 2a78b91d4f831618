// The requests of the tick list, the order book and the full tick window,
// byte for byte, with the market each one carries and the host group it
// goes to.
#include <gtest/gtest.h>

#include "bytes.h"
#include "panel_fixture.h"
#include "quote/panels/EMFullTickController.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/panels/KivTickViewController.h"
#include "quote/panels/TickCodec.h"

using namespace paneltest;

namespace {

// Builds the expected request by hand, independently of BuildTickRequest, so an error in the
// builder cannot hide in both. The fields add up to 2+2+22+4+4+2+1+9 = 46 bytes.
QByteArray TickBytes(int market, const QByteArray& code, int count, int flag) {
    Bytes b;
    b.u16(4655)
        .u16(static_cast<std::uint16_t>(market))
        .text(code, 22)
        .i32(0)
        .i32(0)
        .u16(static_cast<std::uint16_t>(count));
    QByteArray bytes = b.get();
    bytes.append(static_cast<char>(flag));
    bytes.append(9, '\0');
    return bytes;
}

// The order book's counterpart of TickBytes: 2+2+22+1+4+1+10 = 42 bytes, with the level count held
// in a single byte.
QByteArray BookBytes(int market, const QByteArray& code, int levels) {
    Bytes b;
    b.u16(4650).u16(static_cast<std::uint16_t>(market)).text(code, 22);
    QByteArray bytes = b.get();
    bytes.append('\1');
    bytes.append(4, '\0');
    bytes.append(static_cast<char>(levels));
    bytes.append(10, '\0');
    return bytes;
}

QVariantList TickRequestsSecurity(int market, const QString& code) {
    return {QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", market}, {"ZQNAME", "n"}}};
}

// A security as the tests set it up: its breed, the Hong Kong right, the
// edition flag, GGQSFLAG and what GetParms answers for level 2.
struct Setup {
    int market;
    const char* code;
    const char* breed;
    bool bHKRight;
    // When set, securities that would otherwise go to target 3 go to target 1 in the rows below.
    bool bTirb;
    // With 1 here, the order book sends market 31 for a security of market 71 even without the
    // Hong Kong right, though the target stays 1.
    int nggqs;
    int parmsLevel2;  // 0: GetParms answers nothing
};

// Must run before InitWithGGInfos, because the controllers read these settings when they build the
// request. The breed is stored under the security's own market, not the one the request may carry
// instead.
void Apply(FakePanelCore& core, const Setup& s) {
    core.breeds[{s.market, QString::fromLatin1(s.code)}] = QString::fromLatin1(s.breed);
    core.l2flag = s.bHKRight;
    core.custom.setBtirbflag(s.bTirb);
    core.custom.setM_nggqsflag(s.nggqs);
    // An empty reply means GetParms gives no answer, which is not the same as an answer whose
    // RESULT is 0.
    core.parmsReply.reset();
    if (s.parmsLevel2) core.parmsReply = QVariantMap{{"RESULT", s.parmsLevel2}};
}

struct TickListRow {
    Setup setup;
    // The market written into the request, which can differ from setup.market.
    int market;
    int target;
};

TEST(QuotePanelTickListRequest, BytesMarketsAndTargets) {
    // The first two rows differ only in the edition flag: with the right, market 71 is sent as 31
    // to target 3, but with the flag set it stays 71 and goes to target 1. A security already in
    // market 31 keeps its number.
    const TickListRow rows[] = {
        {{71, "00700", "HKGG", true, false, 0, 0}, 31, 3},
        {{71, "00700", "HKGG", true, true, 0, 0}, 71, 1},
        {{71, "00700", "HKGG", false, false, 0, 0}, 71, 1},
        {{31, "00700", "HKGG", true, false, 0, 0}, 31, 3},
        {{1, "600000", "AGG", false, false, 0, 0}, 1, 0},
        {{0, "000001", "AGG", false, false, 0, 0}, 0, 0},
        // A-share level 2 does not move the tick list to another host.
        {{1, "600000", "AGG", false, false, 0, 1}, 1, 0},
        {{74, "AAPL", "MGGG", false, false, 0, 1}, 74, 3},
        {{74, "AAPL", "MGGG", false, true, 0, 1}, 74, 1},
        {{74, "AAPL", "MGGG", false, false, 0, 0}, 74, 1},
    };
    for (const TickListRow& row : rows) {
        FakePanelCore core;
        Apply(core, row.setup);
        RequestLog log;
        KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
        c.setRequestSender(log.sender());
        c.InitWithGGInfos(TickRequestsSecurity(row.setup.market, QString::fromLatin1(row.setup.code)));
        const std::string at = std::to_string(row.setup.market) + " " + row.setup.breed;
        // Guards front() below. A failed assertion ends the whole test, not just this row, and the
        // label tells which row it was.
        ASSERT_EQ(log.requests.size(), 1u) << at;
        const auto& r = log.requests.front();
        EXPECT_EQ(r.nFuncID, 4655u) << at;
        EXPECT_EQ(r.nTarget, static_cast<std::uint32_t>(row.target)) << at;
        EXPECT_EQ(r.data, TickBytes(row.market, row.setup.code, 50, 1)) << at;
    }
}

TEST(QuotePanelTickListRequest, LongCodesAreCutAndEmptyCodesSendNothing) {
    FakePanelCore core;
    RequestLog log;
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.setRequestSender(log.sender());
    // 25 letters for a 22-byte field: the first 21, A to U, are kept and the last byte stays zero
    // as terminator.
    c.InitWithGGInfos(TickRequestsSecurity(1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")));
    ASSERT_EQ(log.requests.size(), 1u);
    const QByteArray& data = log.requests.front().data;
    ASSERT_EQ(data.size(), 46);
    EXPECT_EQ(data.mid(4, 22), QByteArray("ABCDEFGHIJKLMNOPQRSTU") + QByteArray(1, '\0'));
    // The field starts at offset 4, so its last byte is 4 + 22 - 1 = 25.
    EXPECT_EQ(data[25], '\0');
    c.InitWithGGInfos(TickRequestsSecurity(1, QString()));
    // The timer must stay silent too, so the count remains at the one request sent for the long
    // code.
    c.OnTime();
    EXPECT_EQ(log.requests.size(), 1u) << "an empty code sends nothing";
    EXPECT_FALSE(kiv::quote::BuildTickRequest(1, QString(), 0, 50, 1));
}

struct BookRow {
    Setup setup;
    int market;
    int levels;
    int target;
};

TEST(QuotePanelOrderBookRequest, BytesMarketsLevelsAndTargets) {
    // Ten levels are asked for only by the A-share with level 2, which goes to target 4. Level 2
    // on market 74 changes the target to 3 but keeps five levels, and the futures row gains
    // nothing from it.
    const BookRow rows[] = {
        {{71, "00700", "HKGG", true, false, 0, 0}, 31, 5, 3},     {{71, "00700", "HKGG", false, false, 1, 0}, 31, 5, 1},
        {{71, "00700", "HKGG", false, false, 0, 0}, 71, 5, 1},    {{71, "00700", "HKGG", true, true, 0, 0}, 71, 5, 1},
        {{1, "600000", "AGG", false, false, 0, 1}, 1, 10, 4},     {{1, "600000", "AGG", false, false, 0, 0}, 1, 5, 0},
        {{0, "000001", "KCB", false, false, 0, 0}, 0, 5, 0},      {{74, "AAPL", "MGGG", false, false, 0, 1}, 74, 5, 3},
        {{28, "IF2406", "MAINQH", false, false, 0, 1}, 28, 5, 1},
    };
    for (const BookRow& row : rows) {
        FakePanelCore core;
        Apply(core, row.setup);
        RequestLog log;
        KivMmpViewController c(nullptr, nullptr, std::nullopt, &core);
        c.setRequestSender(log.sender());
        c.InitWithGGInfos(TickRequestsSecurity(row.setup.market, QString::fromLatin1(row.setup.code)));
        const std::string at = std::to_string(row.setup.market) + " " + row.setup.breed;
        ASSERT_EQ(log.requests.size(), 1u) << at;
        const auto& r = log.requests.front();
        EXPECT_EQ(r.nFuncID, 4650u) << at;
        EXPECT_EQ(r.nTarget, static_cast<std::uint32_t>(row.target)) << at;
        EXPECT_EQ(r.data, BookBytes(row.market, row.setup.code, row.levels)) << at;
        EXPECT_EQ(c.component()->bLevel2, c.m_bLevel2() == 1) << at << ": the flag goes to the component";
    }
}

// The first request is made while level 2 is granted; then the grant disappears before the timer
// refresh. m_bLevel2 drops to 0 but m_babLevel2 stays 1, so the second request still asks for ten
// levels, now on target 0 instead of 4.
TEST(QuotePanelOrderBookRequest, AGrantedAShareLevelTwoKeepsTenLevelsOnTheUsualHost) {
    FakePanelCore core;
    Apply(core, {1, "600000", "AGG", false, false, 0, 1});
    RequestLog log;
    KivMmpViewController c(nullptr, nullptr, std::nullopt, &core);
    c.setRequestSender(log.sender());
    c.InitWithGGInfos(TickRequestsSecurity(1, QStringLiteral("600000")));
    // Leaves GetParms without an answer for the refresh that OnTime makes.
    core.parmsReply.reset();
    c.OnTime();
    ASSERT_EQ(log.requests.size(), 2u);
    EXPECT_EQ(c.m_bLevel2(), 0);
    EXPECT_EQ(c.m_babLevel2(), 1);
    EXPECT_EQ(log.requests.back().data, BookBytes(1, "600000", 10));
    EXPECT_EQ(log.requests.back().nTarget, 0u);
    EXPECT_FALSE(c.component()->bLevel2) << "the book draws 10 levels only with level 2 on";
    c.InitWithGGInfos(TickRequestsSecurity(1, QString()));
    EXPECT_EQ(log.requests.size(), 2u) << "an empty code sends nothing";
}

// Has no market column, because this window always sends the security's own market.
struct WindowRow {
    Setup setup;
    int target;
};

TEST(QuotePanelFullTickRequest, BytesAndTargets) {
    // Unlike the tick list, this window does move an A-share with level 2, to target 4. The last
    // row shows that an unknown breed in market -1 falls back to target 0.
    const WindowRow rows[] = {
        {{71, "00700", "HKGG", true, false, 0, 0}, 3}, {{71, "00700", "HKGG", false, false, 0, 0}, 1},
        {{71, "00700", "HKGG", true, true, 0, 0}, 1},  {{48, "HSI", "HKZS", true, false, 0, 0}, 3},
        {{0, "000001", "AGG", false, false, 0, 0}, 0}, {{1, "600000", "AGG", false, false, 0, 0}, 0},
        {{1, "600000", "AGG", false, false, 0, 1}, 4}, {{74, "AAPL", "MGGG", false, false, 0, 1}, 3},
        {{74, "AAPL", "MGGG", false, true, 0, 1}, 1},  {{-1, "X", "OTHER", false, false, 0, 0}, 0},
    };
    for (const WindowRow& row : rows) {
        FakePanelCore core;
        Apply(core, row.setup);
        RequestLog log;
        EMFullTickController window(&core);
        window.setRequestSender(log.sender());
        window.InitWithGGInfos(TickRequestsSecurity(row.setup.market, QString::fromLatin1(row.setup.code)));
        // The log is checked only after both calls, and together they must yield exactly one
        // request.
        window.viewDidAppear(false);
        const std::string at = std::to_string(row.setup.market) + " " + row.setup.breed;
        ASSERT_EQ(log.requests.size(), 1u) << at;
        const auto& r = log.requests.front();
        EXPECT_EQ(r.nTarget, static_cast<std::uint32_t>(row.target)) << at;
        // Market 71 stays 71 even on target 3, where the tick list would send 31. Market -1 is
        // expected as 65535, its unsigned 16-bit form.
        EXPECT_EQ(r.data, TickBytes(row.setup.market, row.setup.code, 1000, 0)) << at << ": no market substitution";
        EXPECT_EQ(r.callBack.Param.toMap().value("INDEX").toString(), QStringLiteral("7")) << at;
    }
}

}  // namespace
