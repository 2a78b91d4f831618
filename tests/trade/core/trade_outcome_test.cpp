// What a trading request's answer dictionary says of its fate: answered by
// the firm (done or refused), lost on the way (its outcome unknown), or
// never sent; and how the texts each screen shows carry the reason.
#include <gtest/gtest.h>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "trade/core/TradeOutcome.h"

namespace {

TEST(TradeOutcome, AnswersAreToldApartByTheirErrorTypeAndCode) {
    struct Row {
        const char* name;
        int type;
        int code;
        bool typeGiven;
        TradeOutcome expected;
    };
    const Row rows[] = {
        {"an answer", 0, 0, true, TradeOutcome::Answered},
        {"the firm's error answer", 4, -5, true, TradeOutcome::Answered},
        {"the firm's negative return code", 5, -30, true, TradeOutcome::Answered},
        {"the firm's negative return number", 6, -24, true, TradeOutcome::Answered},
        {"the engine's time-out", 7, 10001, true, TradeOutcome::Unknown},
        {"a link lost after sending", 7, 10004, true, TradeOutcome::Unknown},
        {"an answer that did not unpack", 7, 10006, true, TradeOutcome::Unknown},
        {"cancelled with the link closed on purpose", 7, 10000, true, TradeOutcome::Unknown},
        {"a record the engine could not build", 7, 10008, true, TradeOutcome::NotSent},
        {"no cluster to send it to", 7, 10003, true, TradeOutcome::NotSent},
        {"no link to send it on", 7, 10005, true, TradeOutcome::NotSent},
        {"refused while the session reconnects", 100, 20000, true, TradeOutcome::NotSent},
        {"an error code without a type", 0, -3, false, TradeOutcome::Unknown},
        {"a type nothing gives", 9, 1, true, TradeOutcome::Unknown},
    };
    for (const Row& row : rows) {
        QVariantMap answer{{kErrCode, row.code}, {kErrInfo, QStringLiteral("原因")}};
        if (row.typeGiven) answer[kErrType] = row.type;
        EXPECT_EQ(TradeOutcomeOf(answer), row.expected) << row.name;
    }
}

TEST(TradeOutcome, TheSessionsReasonFollowsOnItsOwnLine) {
    for (TradeRequestKind kind :
         {TradeRequestKind::Order, TradeRequestKind::Cancel, TradeRequestKind::Transfer, TradeRequestKind::Password}) {
        const QString plain = UnknownOutcomeText(kind, QString());
        EXPECT_TRUE(plain.startsWith(UnknownOutcomeTitle(kind))) << plain.toStdString();
        EXPECT_EQ(UnknownOutcomeText(kind, QStringLiteral("作业超时")), plain + QStringLiteral(":\r作业超时"));
        EXPECT_FALSE(plain.contains(QStringLiteral("失败"))) << "a lost answer is never a failure";
        EXPECT_FALSE(NotSentText(kind).contains(QStringLiteral("失败")));
    }
}

}  // namespace
