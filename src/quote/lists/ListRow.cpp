/*
 * Converts rows between a map and fixed slots numbered by Field. One table of key texts serves
 * both directions: fieldOf searches a hash built from it, and toMap writes its texts back. A bit
 * in m_present tells a field that is there from an empty slot, and unknown keys travel in
 * m_others, so a round trip loses nothing.
 */
#include "quote/lists/ListRow.h"

#include <QHash>

namespace {

const std::array<QString, ListRow::kFieldCount>& Keys() {
    // Must match the Field enum entry by entry, or values land under another key. Keep it sorted
    // too: toMap inserts in this order.
    static const std::array<QString, ListRow::kFieldCount> keys{
        QStringLiteral("AMOUNT"),      QStringLiteral("CLOSE"),  QStringLiteral("HSL"),    QStringLiteral("LB"),
        QStringLiteral("LINGZHANGGU"), QStringLiteral("LTGB"),   QStringLiteral("LTSZ"),   QStringLiteral("MAX"),
        QStringLiteral("MGJZC"),       QStringLiteral("MGSY"),   QStringLiteral("MIN"),    QStringLiteral("NOW"),
        QStringLiteral("NOWVOL"),      QStringLiteral("OPEN"),   QStringLiteral("SJING"),  QStringLiteral("SYL"),
        QStringLiteral("TARGET"),      QStringLiteral("VOL"),    QStringLiteral("XSFLAG"), QStringLiteral("ZD"),
        QStringLiteral("ZDF"),         QStringLiteral("ZF"),     QStringLiteral("ZGB"),    QStringLiteral("ZHANGSU"),
        QStringLiteral("ZQCODE"),      QStringLiteral("ZQFLAG"), QStringLiteral("ZQNAME"), QStringLiteral("ZQSETCODE"),
        QStringLiteral("ZSZ")};
    return keys;
}

}  // namespace

const QString& ListRow::keyOf(Field field) { return Keys()[field]; }

std::optional<ListRow::Field> ListRow::fieldOf(const QString& key) {
    static const QHash<QString, Field> fields = [] {
        QHash<QString, Field> byKey;
        for (int f = 0; f < kFieldCount; ++f) byKey.insert(Keys()[std::size_t(f)], Field(f));
        return byKey;
    }();
    const auto found = fields.constFind(key);
    return found == fields.constEnd() ? std::nullopt : std::optional<Field>(*found);
}

ListRow ListRow::fromMap(const QVariantMap& map) {
    ListRow row;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (const std::optional<Field> field = fieldOf(it.key())) {
            // The bit is set even for an invalid QVariant, so a key without a value survives the
            // way back to a map.
            row.m_values[*field] = it.value();
            row.m_present |= 1u << *field;
        } else {
            row.m_others.insert(it.key(), it.value());
        }
    }
    return row;
}

QVariantMap ListRow::toMap() const {
    QVariantMap map = m_others;
    // The fields come in key order: each is placed at once after the last.
    for (int f = 0; f < kFieldCount; ++f)
        if (contains(Field(f))) map.insert(map.cend(), Keys()[std::size_t(f)], m_values[std::size_t(f)]);
    return map;
}

bool ListRow::set(Field field, QVariant value) {
    // Presence is tested first: storing an invalid QVariant in an absent field adds its key and so
    // counts as a change, though the slot already holds an equal value.
    if (contains(field) && m_values[field] == value) return false;
    m_values[field] = std::move(value);
    m_present |= 1u << field;
    return true;
}
