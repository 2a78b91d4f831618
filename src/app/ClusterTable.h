// The cluster table of the engine configuration: for every cluster its
// "ID", "Name", "DefHost", "Balance" and, under the cluster id itself, the
// array of its hosts ("ID", "Name", "Addr", "Port", "NamePort"), with the
// host choices of the engine settings ("HostSet") applied.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The table of the configuration text xml. serverConfig is the "TaapiSet"
// object of the engine settings (invalid for none): a cluster named in its
// "HostSet" takes that entry's non-empty "DefHost" and its "Balance" ("NO"
// for 0, "YES" otherwise). A later cluster with the same id replaces an
// earlier one. A text that does not parse gives an empty table.
QVariantMap LoadClusterTable(const QString& xml, const QVariant& serverConfig);
