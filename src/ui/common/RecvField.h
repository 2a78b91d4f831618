// RecvField: one column of a trading answer table, as the answer parser
// describes it: its position, field number, title, whether it is shown
// and its widest text.
#pragma once

#include <cstdint>

#include <QString>

#include "ui/common/KivProperty.h"

class RecvField {
    KIV_PROPERTY(std::int32_t, index, Index, 0)
    KIV_PROPERTY(std::int32_t, m_dwFieldId, M_dwFieldId, 0)
    KIV_PROPERTY(std::int32_t, m_cFieldType, M_cFieldType, 0)
    KIV_PROPERTY(bool, m_bvisible, M_bvisible, true)
    KIV_PROPERTY(std::int32_t, nvisibleindex, Nvisibleindex, 0)
    KIV_PROPERTY(std::int32_t, maxwidth, Maxwidth, 0)
    // Absent (a null text) until set.
    KIV_PROPERTY(QString, m_sFieldName, M_sFieldName, QString())
};
