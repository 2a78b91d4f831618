// The firm's time: the securities firms and the exchanges date their
// business (orders, deals, transfers) by Beijing time, whatever zone the
// computer's clock is set to. Query dates and "today" of the trading
// screens come from here, so that a computer in another zone still asks
// for the firm's trading day.
//
// Thread-safety: as the platform clock.
#pragma once

#include <QDate>
#include <QDateTime>

namespace kiv::firmdate {

// The current moment as a Beijing wall-clock time (UTC+8).
QDateTime FirmNow();
// The firm's date now.
QDate FirmToday();
// A date as the firm writes it in requests: yyyyMMdd as an integer.
int DateNumber(const QDate& date);

}  // namespace kiv::firmdate
