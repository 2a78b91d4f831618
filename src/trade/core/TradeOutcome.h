// What became of a trading request, read from the answer dictionary the
// session bridge hands its callback, and the texts that tell the user.
//
// A request whose answer never came (a time-out, a link that dropped after
// the request left, an answer that could not be read) may have been
// carried out by the firm: its outcome is unknown and is never reported as
// a failure, or a user who believes it sends the order or the transfer a
// second time. Only a request the session layer refused before it left
// (the session was reconnecting, the record could not be built) is known
// not to have been sent, like one the bridge would not take at all.
//
// Thread-safety: stateless.
#pragma once

#include <QString>
#include <QVariantMap>

enum class TradeOutcome {
    Answered,  // the firm answered: done, or refused with its reason
    Unknown,   // no answer: the firm may have carried it out
    NotSent,   // it never left the program
};

TradeOutcome TradeOutcomeOf(const QVariantMap& answer);

// The kinds of request whose outcome a screen tells.
enum class TradeRequestKind { Order, Cancel, Transfer, Password };

// "委托结果未知,请到当日委托中查询确认" and its like: the outcome unknown
// and what to check before doing it again, then a colon and the session's
// reason on the next line when it gave one.
QString UnknownOutcomeText(TradeRequestKind kind, const QString& reason);
// The headline alone ("委托结果未知").
QString UnknownOutcomeTitle(TradeRequestKind kind);
// "交易连接已断开,委托未发送" and its like.
QString NotSentText(TradeRequestKind kind);
