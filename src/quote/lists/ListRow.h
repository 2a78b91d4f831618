// ListRow: one row of a quote list with the fields the lists read (a
// quote's values, the security's code, market, name and host) in fixed
// slots, so that formatting, sorting and merging read them without a
// lookup by key. It holds exactly what the row's QVariantMap holds and
// converts either way; keys it does not know are kept aside.
//
// Thread-safety: reentrant.
#pragma once

#include <array>
#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

class ListRow {
public:
    // The known keys, in the order of their texts (the order of a map).
    enum Field : quint8 {
        AMOUNT,
        CLOSE,
        HSL,
        LB,
        LINGZHANGGU,
        LTGB,
        LTSZ,
        MAX,
        MGJZC,
        MGSY,
        MIN,
        NOW,
        NOWVOL,
        OPEN,
        SJING,
        SYL,
        TARGET,
        VOL,
        XSFLAG,
        ZD,
        ZDF,
        ZF,
        ZGB,
        ZHANGSU,
        ZQCODE,
        ZQFLAG,
        ZQNAME,
        ZQSETCODE,
        ZSZ,
        kFieldCount
    };

    // The key of a field, and the field of a key (none for another key).
    static const QString& keyOf(Field field);
    static std::optional<Field> fieldOf(const QString& key);

    static ListRow fromMap(const QVariantMap& map);
    QVariantMap toMap() const;

    // The field's value; an invalid QVariant when the row lacks it.
    const QVariant& value(Field field) const { return m_values[field]; }
    bool contains(Field field) const { return (m_present >> field) & 1u; }
    // Sets the field; answers whether the row changed.
    bool set(Field field, QVariant value);
    bool isEmpty() const { return m_present == 0 && m_others.isEmpty(); }

private:
    static_assert(kFieldCount <= 32);
    std::array<QVariant, kFieldCount> m_values;
    quint32 m_present = 0;
    QVariantMap m_others;
};
