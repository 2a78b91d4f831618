#include "ui/common/DateSave.h"

#include "ui/platform/Clock.h"

DateSave::DateSave() {
    const std::int32_t today = kiv::platform::Clock::current().now().toString(QStringLiteral("yyyyMMdd")).toInt();
    nStartDate_ = today;
    nEndDate_ = today;
}
