// DateSave: the state one trading page's function bar, query lists and
// order form share: the date range of date queries, the fund-flow
// currency, the column indexes of the row picked from the new-share
// subscription list (arrayData) or the collateral-transfer list
// (arrayDataDBPHZ), -1 for a column the answer lacks, and the collateral
// transfer's and subscription quotas' texts. Never stored: the other
// account's password stays in memory.
#pragma once

#include <cstdint>

#include <QMetaType>
#include <QString>
#include <QStringList>

#include "ui/common/KivProperty.h"

class DateSave {
public:
    // Both dates today (yyyymmdd), from the clock in use.
    DateSave();

    KIV_PROPERTY(std::int32_t, nStartDate, NStartDate, 0)
    KIV_PROPERTY(std::int32_t, nEndDate, NEndDate, 0)
    KIV_PROPERTY(std::int32_t, nzjlsBZ, NzjlsBZ, 0)
    KIV_PROPERTY(std::int32_t, m_nkmslindex, M_nkmslindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_nameindex, M_nxgsg_nameindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_sgjgindex, M_nxgsg_sgjgindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_sgxxindex, M_nxgsg_sgxxindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_msgsindex, M_nxgsg_msgsindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_sgsxindex, M_nxgsg_sgsxindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_zhlbindex, M_nxgsg_zhlbindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_sclbindex, M_nxgsg_sclbindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_zdksindex, M_nxgsg_zdksindex, -1)
    KIV_PROPERTY(std::int32_t, m_nxgsg_kcbxgsgedindex, M_nxgsg_kcbxgsgedindex, -1)
    KIV_PROPERTY(std::int32_t, m_nzqdmindex, M_nzqdmindex, -1)
    KIV_PROPERTY(QStringList, arrayData, ArrayData, QStringList())
    KIV_PROPERTY(QStringList, arrayDataDBPHZ, ArrayDataDBPHZ, QStringList())
    KIV_PROPERTY(QString, DBPHZ_xw, DBPHZ_xw, QString())
    KIV_PROPERTY(QString, DBPHZ_ptgddm, DBPHZ_ptgddm, QString())
    KIV_PROPERTY(QString, DBPHZ_zhlb, DBPHZ_zhlb, QString())
    KIV_PROPERTY(QString, DBPHZ_dfkhh, DBPHZ_dfkhh, QString())
    KIV_PROPERTY(QString, DBPHZ_dfmm, DBPHZ_dfmm, QString())
    KIV_PROPERTY(QString, xwdm, Xwdm, QString())
    KIV_PROPERTY(QString, xgsg_ed_sz, Xgsg_ed_sz, QStringLiteral("0"))
    KIV_PROPERTY(QString, xgsg_ed_sh, Xgsg_ed_sh, QStringLiteral("0"))
    KIV_PROPERTY(QString, xgsg_ed_shkcb, Xgsg_ed_shkcb, QStringLiteral("0"))
};

// Handed between screens inside hand-over dictionaries.
Q_DECLARE_METATYPE(DateSave)
