// Points a home folder at a local market that listens on another port than
// the one the shipped home names, and sets its engine's job time-out.
#pragma once

#include <QString>

namespace marketrig {

// The local market's ports as the shipped engine configuration names them.
inline constexpr int kShippedQuotePort = 17709;
inline constexpr int kShippedTradePort = 17710;

// Rewrites <homeFolder>syscfg/taapi.xml so that every host on the shipped
// quote port names `port` instead. The file is replaced whole, so a reader
// never sees it half written. Empty on success, else what went wrong.
QString PointHomeAtQuotePort(const QString& homeFolder, int port);

// The same for the hosts of the trading sites on the shipped trade port.
QString PointHomeAtTradePort(const QString& homeFolder, int port);

// Takes the web pages out of the trading pages' tabs of the home's screen
// layout (tests of the pages themselves, not of the web pages their tabs
// show); the first tab, the buy screen, stays. Empty on success.
QString DropTradingWebTabs(const QString& homeFolder);

// Rewrites the engine's job time-out of <homeFolder>syscfg/taapi.xml (the
// time a request waits for its answer) to ms, so that a test of a request
// the market leaves unanswered does not wait the shipped half minute.
// Empty on success, else what went wrong.
QString SetHomeJobTimeOut(const QString& homeFolder, int ms);

}  // namespace marketrig
