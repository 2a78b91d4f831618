#include "ui/common/FirmDate.h"

#include "ui/platform/Clock.h"

namespace kiv::firmdate {

namespace {
// China keeps one zone without daylight saving.
constexpr int kBeijingOffsetSeconds = 8 * 3600;
}  // namespace

QDateTime FirmNow() { return kiv::platform::Clock::current().now().toOffsetFromUtc(kBeijingOffsetSeconds); }

QDate FirmToday() { return FirmNow().date(); }

int DateNumber(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")).toInt(); }

}  // namespace kiv::firmdate
