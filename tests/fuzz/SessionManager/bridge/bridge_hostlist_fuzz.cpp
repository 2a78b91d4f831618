// Feeds arbitrary text to the host-list readers of the engine configuration
// as the text of taapi.xml. No host record may come out without an address,
// a port or a name, and a connected-host record also has its id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

#include "SessionManager/bridge/TaapiHosts.h"

namespace {

bool Complete(const QVariantMap& host) {
    return !host.value("ip").toString().isEmpty() && !host.value("port").toString().isEmpty() &&
           !host.value("name").toString().isEmpty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto doc = TaapiHostDoc::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!doc) return 0;
    const QVariantList ids = doc->AllClusterIDs();
    for (const QVariant& id : ids) {
        const auto hosts = doc->CfgAddr(id.toInt());
        if (!hosts) std::abort();
        for (const QVariant& host : *hosts) {
            if (!Complete(host.toMap())) std::abort();
        }
        for (int nHost = 0; nHost < 4; ++nHost) {
            const auto connected = doc->ConnectAddr(id.toInt(), nHost);
            if (connected && (!Complete(*connected) || connected->value("id").toString().isEmpty())) std::abort();
        }
    }
    return 0;
}
