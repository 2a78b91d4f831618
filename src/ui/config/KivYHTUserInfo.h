// KivYHTUserInfo: the in-memory record of the unified-account user; never
// stored.
#pragma once

#include <QString>
#include <QVariantMap>

class KivYHTUserInfo {
public:
    const QString& m_home() const { return m_home_; }
    void setM_home(const QString& v) { m_home_ = v; }
    const QString& m_kivid() const { return m_kivid_; }
    void setM_kivid(const QString& v) { m_kivid_ = v; }
    const QString& m_uid() const { return m_uid_; }
    void setM_uid(const QString& v) { m_uid_ = v; }
    const QString& m_qsid() const { return m_qsid_; }
    void setM_qsid(const QString& v) { m_qsid_ = v; }
    const QString& m_token() const { return m_token_; }
    void setM_token(const QString& v) { m_token_ = v; }
    const QString& m_yyb() const { return m_yyb_; }
    void setM_yyb(const QString& v) { m_yyb_ = v; }
    QVariantMap& m_data() { return m_data_; }
    void setM_data(const QVariantMap& v) { m_data_ = v; }

private:
    QString m_home_;
    QString m_kivid_;
    QString m_uid_;
    QString m_qsid_;
    QString m_token_;
    QString m_yyb_;
    QVariantMap m_data_;
};
