/*
 * Collects securities for the panel by asking the watch-list for its groups, then for each group's
 * members, until the wanted count is reached. GatherDgtlSecurities sets the group order and
 * AddGroup appends to the one shared output list, stopping at the limit even in the middle of a
 * group.
 */
#include "quote/screens/DgtlGathering.h"

namespace kiv::screens {

namespace {

const QString kDefaultGroup = QStringLiteral("zxg");

QVariant Operate(const DgtlSources& sources, const QVariantMap& request) {
    // The invalid QVariant reads as an empty group list and fails AddGroup's type test, so a
    // missing watch-list ends in an empty result.
    return sources.operate ? sources.operate(request) : QVariant();
}

// Appends the securities of one group's answer until out holds count.
void AddGroup(const DgtlSources& sources, const QString& group, int count, QVariantList& out) {
    const QVariant answer = Operate(
        sources, {{QStringLiteral("MSGTYPE"), QStringLiteral("GetAllZXG")}, {QStringLiteral("GroupName"), group}});
    // The type must match exactly; a QStringList is refused although it could be converted.
    if (answer.typeId() != QMetaType::QVariantList) return;
    for (const QVariant& entry : answer.toList()) {
        // Testing before each append means that skipped entries do not use up the count.
        if (out.size() >= count) return;
        const QVariantList pair = entry.toList();
        if (pair.size() < 2) continue;
        const int setcode = pair[0].toInt();
        const QString code = pair[1].toString();
        QVariantMap security{{QStringLiteral("ZQCODE"), code},
                             {QStringLiteral("ZQSETCODE"), setcode},
                             {QStringLiteral("TARGET"), setcode == -1 || setcode == 0 || setcode == 1 ? 0 : 1}};
        if (sources.nameOf) {
            const std::optional<QString> name = sources.nameOf(code, setcode);
            if (name && !name->isEmpty()) security.insert(QStringLiteral("ZQNAME"), *name);
        }
        out.append(security);
    }
}

}  // namespace

QStringList DgtlGroupNames(const QVariant& allGroups) {
    QStringList names;
    for (const QVariant& group : allGroups.toList()) {
        const QString name = group.toMap().value(QStringLiteral("GroupName")).toString();
        if (!name.isEmpty() && name != kDefaultGroup) names.append(name);
    }
    // The default group was left out above, so it appears exactly once, even when the answer lacks
    // it: a, zxg, b becomes zxg, a, b.
    names.prepend(kDefaultGroup);
    return names;
}

QVariantList GatherDgtlSecurities(const DgtlSources& sources, const QString& currentGroup, int count) {
    const QStringList names =
        DgtlGroupNames(Operate(sources, {{QStringLiteral("MSGTYPE"), QStringLiteral("GetAllGroup")}}));
    QVariantList out;
    if (out.size() < count) AddGroup(sources, currentGroup, count, out);
    for (const QString& name : names) {
        if (out.size() >= count) break;
        // The current group has already been gathered, and a second pass would repeat its
        // securities.
        if (name == currentGroup) continue;
        AddGroup(sources, name, count, out);
    }
    return out;
}

}  // namespace kiv::screens
