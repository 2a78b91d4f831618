// EngineHosts: the user's hosts of a damaged engine configuration
// (syscfg/taapi.xml) kept over a sound document. What the damaged bytes
// still yield whole (read front to back up to the first fault) counts: each
// cluster whose end was read, with its hosts and attributes, and the proxy
// element. Over the base document (the file's last good copy, or the
// shipped file) each such cluster replaces the one of its id, or joins the
// first cluster group when the base has none of that id; the proxy takes
// the damaged file's attributes.
//
// Thread-safety: plain functions over values; any thread.
#pragma once

#include <optional>

#include <QByteArray>

namespace kiv::platform {

struct KeptHosts {
    QByteArray document;
    int clusters = 0;    // clusters taken from the damaged bytes
    bool proxy = false;  // the proxy taken from them
};

// The base with what damaged yields put in; none when the base does not
// parse.
std::optional<KeptHosts> keepEngineHosts(const QByteArray& damaged, const QByteArray& base);

}  // namespace kiv::platform
