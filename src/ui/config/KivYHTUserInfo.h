// KivYHTUserInfo: the in-memory record of the unified-account user; never
// stored. Texts are copied; the dictionary is kept as given.
#pragma once

#include <QString>
#include <QVariantMap>

#include "ui/common/KivProperty.h"

class KivYHTUserInfo {
    KIV_PROPERTY(QString, m_home, M_home, QString())
    KIV_PROPERTY(QString, m_kivid, M_kivid, QString())
    KIV_PROPERTY(QString, m_uid, M_uid, QString())
    KIV_PROPERTY(QString, m_qsid, M_qsid, QString())
    KIV_PROPERTY(QString, m_token, M_token, QString())
    KIV_PROPERTY(QString, m_yyb, M_yyb, QString())
    KIV_PROPERTY(QVariantMap, m_data, M_data, QVariantMap())
};
