// The quote pairs through the bridge: each request method sends its body
// as its function's job, each parser calls the screen back exactly once,
// with the empty form of the pairs whose value is always there when the
// answer carries no bytes; cut answers are marked.
#include <functional>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "SessionManager/bridge/quote/HQInfo.h"
#include "SessionManager/bridge/quote/QuotePattern.h"
#include "SessionManager/bridge/quote/Search.h"
#include "SessionManager/bridge/quote/Series.h"
#include "SessionManager/bridge/quote/Ticks.h"
#include "bridge_fixture.h"
#include "pairs_support.h"

namespace bridgetest {
namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class BridgePairCalls : public PairCallsFixture {};

// One request method with what it must send and what the caller gets when the answer is empty.
struct CallRow {
    const char* pszName;
    // Wraps the call so that methods with different argument lists can be run from one loop, which
    // supplies the bridge and the callback record.
    std::function<qint64(SessionMgrBridge&, const SessionCallParam&)> call;
    const char* pszClass;
    const char* pszNumber;  // ReqNo of a redirect, CmdNo of a raw job
    QByteArray body;
    QVariant emptyForm;  // invalid: "KEY_DATA" stays absent
};

// Each row goes through a whole round: call the method, inspect the job it started, answer it with
// no bytes, then inspect the single callback.
TEST_F(BridgePairCalls, EveryPairSendsItsBodyAndCallsBackOnceWithoutBytes) {
    const QVariantMap sec{{"ZQSETCODE", 1}, {"ZQCODE", "600000"}};
    const QVariantMap search{{"Code", "600"}, {"WantCount", 12}};
    // The expected bodies come from the same builders the bridge uses, so this table checks that a
    // body is forwarded unchanged, not what is in it.
    const std::vector<CallRow> rows = {
        {"single quote", [&](auto& b, auto& r) { return b.GetHQInfo(sec, 1, 0, 0, r); }, "CTAJob_Redirect", "4650",
         BuildHQInfoBody(sec), QVariant()},
        {"time-share", [&](auto& b, auto& r) { return b.GetZSTInfo(sec, 1, 0, 0, r); }, "CTAJob_Redirect", "4653",
         BuildZSTBody(sec), QVariantMap()},
        {"K-line", [&](auto& b, auto& r) { return b.GetFXTInfo(sec, 1, 0, 0, r); }, "CTAJob_Redirect", "4654",
         BuildFXTBody(sec), QVariantMap()},
        {"ticks", [&](auto& b, auto& r) { return b.GetTickInfo(sec, 1, 0, 0, r); }, "CTAJob_Redirect", "4655",
         BuildTickBody(sec), QVariant()},
        {"new issues", [&](auto& b, auto& r) { return b.GetXGSG2(0, 0, 0, r); }, "CTAJob_Redirect", "4659",
         BuildXGSG2Body(), QVariant()},
        {"new-issue counts",
         [&](auto& b, auto& r) {
             return b.GetXGNum({{"GetGG", 1}}, 0, 0, 0, r);
         },
         "CTAJob_Redirect", "4651", BuildXGNumBody({{"GetGG", 1}}), QVariantMap()},
        {"search", [&](auto& b, auto& r) { return b.GetSymbol(search, 9, 9, 0, r); }, "CTAJob_RAW", "10003",
         BuildSymbolBody(search), QVariantList()},
        {"price levels", [&](auto& b, auto& r) { return b.GetTMGPX(sec, 1, 0, 0, r); }, "CTAJob_Redirect", "4672",
         BuildTMGPXBody(sec), QVariantMap()},
        {"queue", [&](auto& b, auto& r) { return b.GetTMGTK(sec, 1, 0, 0, r); }, "CTAJob_Redirect", "4673",
         BuildTMGTKBody(sec), QVariantMap()},
    };
    for (const CallRow& row : rows) {
        SCOPED_TRACE(row.pszName);
        // Clearing per row lets the size checks below count the calls of this row alone.
        answers.calls.clear();
        ASSERT_EQ(row.call(bridge, answers.Record(QString::fromLatin1(row.pszName))), 1);
        // The job just started is the last in the list, which keeps growing over the rows.
        RecordingJob* pJob = quotes->executed.back();
        EXPECT_EQ(pJob->cls, row.pszClass);
        EXPECT_EQ(pJob->Value(pJob->cls == "CTAJob_RAW" ? "CmdNo" : "ReqNo"), row.pszNumber);
        // The job carries its body as hex text, not as raw bytes.
        EXPECT_EQ(QByteArray::fromStdString(pJob->Value("Body")), row.body.toHex());
        EXPECT_TRUE(answers.calls.empty()) << "no callback before the answer";
        AnswerLast(QByteArray());
        ASSERT_EQ(answers.calls.size(), 1u);
        const QVariantMap answer = answers.calls[0].first.toMap();
        EXPECT_EQ(answers.calls[0].second.toString(), row.pszName);
        // Whether the data key is present is part of the contract: for rows with an invalid
        // emptyForm it must be missing, not merely empty.
        EXPECT_EQ(answer.contains(kKeyData), row.emptyForm.isValid());
        if (row.emptyForm.isValid()) {
            // The type is compared as well as the value, because a screen that expects an array
            // must not be handed an empty map, or the reverse.
            EXPECT_EQ(answer.value(kKeyData).typeId(), row.emptyForm.typeId());
            EXPECT_EQ(answer.value(kKeyData), row.emptyForm);
        }
        // An answer without bytes counts as empty, not as cut, so it must not carry the unpack
        // error.
        EXPECT_FALSE(answer.contains(kErrType) && answer.value(kErrType).toInt() == kUnpackErrType);
    }
}

TEST_F(BridgePairCalls, TheSingleQuoteFollowsTheForcedLevelOneSwitch) {
    struct Row {
        bool bForce;
        int nSetcode;
        int nBspnum;
        const char* pszTarget;
        int nSentBspnum;
    };
    // Every call asks for target 4. With the switch on, the job goes to "0" instead, and ten
    // levels are reduced to five in markets 0 and 1; market 2 keeps its ten. With the switch off,
    // target and levels pass unchanged.
    const Row rows[] = {
        {true, 0, 10, "0", 5}, {true, 1, 10, "0", 5},   {true, 2, 10, "0", 10},
        {true, 0, 5, "0", 5},  {false, 0, 10, "4", 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.bForce << " market " << row.nSetcode << " levels " << row.nBspnum);
        bridge.SetForceTargetL1(row.bForce);
        const QVariantMap request{{"ZQSETCODE", row.nSetcode}, {"ZQCODE", "600000"}, {"Bspnum", row.nBspnum}};
        ASSERT_EQ(bridge.GetHQInfo(request, 4, 0, 0, answers.Record()), 1);
        RecordingJob* pJob = quotes->executed.back();
        EXPECT_EQ(pJob->Value("Target"), row.pszTarget);
        const QByteArray body = QByteArray::fromHex(QByteArray::fromStdString(pJob->Value("Body")));
        // The size is asserted first because offset 31, the level count, is indexed next.
        ASSERT_EQ(body.size(), 42);
        EXPECT_EQ(body[31], row.nSentBspnum);
    }
}

TEST_F(BridgePairCalls, ACutAnswerReachesTheScreenMarkedWithWhatLiesWhollyInside) {
    ASSERT_EQ(bridge.GetFXTInfo({{"ZQCODE", "600000"}}, 0, 0, 0, answers.Record()), 1);
    // Three bars announced, one and a half present.
    Bytes bars(33 + 36 + 18);
    // The head takes 33 bytes with the bar count at 27, and each bar takes 36. The first bar fills
    // bytes 33 to 68; the second would need bytes up to 104, but the answer ends at 86. The close
    // lies 20 bytes into a bar.
    bars.U16(27, 3).U32(33, 20240516).F32(33 + 20, 12.5f);
    AnswerLast(bars.Get());
    ASSERT_EQ(answers.calls.size(), 1u);
    QVariantMap answer = answers.calls[0].first.toMap();
    const QVariantList list = answer.value(kKeyData).toMap().value("list").toList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toMap()["ymd"].toInt(), 20240516);
    EXPECT_FLOAT_EQ(list[0].toMap()["close"].toFloat(), 12.5f);
    // The whole bar and the error marks arrive in the same dictionary, so a screen can show what
    // there is and still know that the answer was incomplete.
    EXPECT_EQ(answer.value(kErrType).toInt(), kUnpackErrType);
    EXPECT_EQ(answer.value(kErrCode).toInt(), kUnpackErrCode);
    EXPECT_EQ(answer.value(kErrInfo).toString(), QString::fromUtf8(kUnpackErrInfo));

    // A head too short: the single quote's dictionary loses its bytes.
    ASSERT_EQ(bridge.GetHQInfo({{"ZQCODE", "600000"}}, 0, 0, 0, answers.Record()), 1);
    // 95 bytes do not cover the head of a single quote. Unlike the K-line answer above, nothing
    // usable is left, so the data key is removed and only the error stays.
    AnswerLast(QByteArray(95, '\1'));
    // The list was not cleared after the first answer, so the second callback brings the total to
    // 2.
    ASSERT_EQ(answers.calls.size(), 2u);
    answer = answers.calls[1].first.toMap();
    EXPECT_FALSE(answer.contains(kKeyData));
    EXPECT_EQ(answer.value(kErrCode).toInt(), kUnpackErrCode);
}

}  // namespace
}  // namespace bridgetest
