// How the side panels hand a quote request to the session bridge: one
// redirect job on the quote session with an empty cache record. The sender
// is a function so that a test can take the requests instead.
//
// Main thread.
#pragma once

#include <cstdint>
#include <functional>

#include <QByteArray>

#include "SessionManager/bridge/BridgeRecords.h"

class PanelCore;

namespace kiv::panels {

struct PanelRequest {
    std::uint32_t nFuncID = 0;
    std::uint32_t nTarget = 0;
    QByteArray data;
    SessionCallParam callBack;
};

// True when the request was submitted; after false no answer comes.
using PanelRequestSender = std::function<bool(const PanelRequest&)>;

// Sends through the core's session bridge (false without one).
PanelRequestSender BridgeSender(PanelCore* core);

}  // namespace kiv::panels
