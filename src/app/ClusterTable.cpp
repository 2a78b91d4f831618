#include "app/ClusterTable.h"

#include <QLocale>
#include <QVariantList>

#include "ui/platform/XmlDocument.h"

using kiv::platform::XmlDocument;
using kiv::platform::XmlNode;

namespace {

QVariantMap HostOf(const XmlNode& node) {
    const QString name = node.attribute(QStringLiteral("Name"));
    const QString addr = node.attribute(QStringLiteral("Addr"));
    const QString port = node.attribute(QStringLiteral("Port"));
    return {{QStringLiteral("ID"), node.attribute(QStringLiteral("ID"))},
            {QStringLiteral("Name"), name},
            {QStringLiteral("Addr"), addr},
            {QStringLiteral("Port"), port},
            {QStringLiteral("NamePort"), QStringLiteral("%1(%2:%3)").arg(name, addr, port)}};
}

// The "Balance" number as a default number formatter writes it.
QString NumberText(const QVariant& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) return value.toString();
    return QLocale::c().toString(number, 'g', 15);
}

}  // namespace

QVariantMap LoadClusterTable(const QString& xml, const QVariant& serverConfig) {
    QVariantMap table;
    QString text = xml;
    text.replace(QStringLiteral("gb2312"), QStringLiteral("UTF-8"));
    text.replace(QStringLiteral("GB2312"), QStringLiteral("UTF-8"));
    auto parsed = XmlDocument::parse(text.toUtf8());
    if (!parsed) return table;
    const XmlDocument& doc = parsed.value();
    const QVariantMap hostSet = serverConfig.toMap().value(QStringLiteral("HostSet")).toMap();
    // The engine's root element is named differently by its writers
    // ("Optional", "TAAPI"); the groups sit under its TAEngine element.
    for (const XmlNode& group : doc.select(QStringLiteral("/*/TAEngine/ClusterGroup"))) {
        for (const XmlNode& cluster : group.select(QStringLiteral("./Cluster"))) {
            QVariantList hosts;
            for (const XmlNode& host : cluster.select(QStringLiteral("./Host"))) hosts.append(HostOf(host));
            const QString id = cluster.attribute(QStringLiteral("ID"));
            QString defHost = cluster.attribute(QStringLiteral("DefHost"));
            QString balance = cluster.attribute(QStringLiteral("Balance"));
            if (serverConfig.isValid() && hostSet.contains(id)) {
                const QVariantMap entry = hostSet.value(id).toMap();
                const QVariant entryHost = entry.value(QStringLiteral("DefHost"));
                if (entryHost.typeId() == QMetaType::QString && !entryHost.toString().isEmpty())
                    defHost = entryHost.toString();
                balance = NumberText(entry.value(QStringLiteral("Balance"))) == QLatin1String("0")
                              ? QStringLiteral("NO")
                              : QStringLiteral("YES");
            }
            QVariantMap record{{QStringLiteral("ID"), id},
                               {QStringLiteral("Name"), cluster.attribute(QStringLiteral("Name"))},
                               {QStringLiteral("DefHost"), defHost},
                               {QStringLiteral("Balance"), balance}};
            record.insert(id, hosts);
            table.insert(id, record);
        }
    }
    return table;
}
