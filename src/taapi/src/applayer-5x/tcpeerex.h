// CTcPeerEx: the TC connection of a 5X client. The TA engine's link of the
// same client carries the bytes (its packet codec compresses, enciphers and
// frames them), so this connection never connects: it belongs to the
// engine's TC model, which is never started (no socket, no heartbeat), keeps
// the TC server state a TC client reads from its connection, hands out the
// transactions TC jobs write their requests into, and takes the answers the
// link received back into them.
//
// Thread-safety: as CTcPeer.
#pragma once

#include <vector>

#include "taapi/src/applayer-5x/tcapi/TcPeer.h"

class CTcPeerEx final : public CTcPeer {
public:
    // The model must outlive the connection.
    explicit CTcPeerEx(CTcCliModel* pModel);

    // Writes an answer into the transaction's answer message as a decoded TC
    // answer: the 16-byte header (transaction id, function number, both
    // lengths) and the plain body behind it. False when the body is longer
    // than a TC answer can state or no buffer can be had.
    BOOL PutAnswer(CSkepTransaction* pTrans, WORD wFuncNo, const std::vector<BYTE>& body);
};
