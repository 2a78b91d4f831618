#include "ui/common/DateSave.h"

#include "ui/common/FirmDate.h"

DateSave::DateSave() {
    const std::int32_t today = kiv::firmdate::DateNumber(kiv::firmdate::FirmToday());
    nStartDate_ = today;
    nEndDate_ = today;
}
