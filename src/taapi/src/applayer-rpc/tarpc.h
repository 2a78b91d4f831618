// The RPC client family: "CT_RPC" and "CT_MC" (the message-centre client)
// are clients of packet family 11 that run:
//
//   CTAJob_RPCInvoke  calls a method on the server: "Name" is the method,
//                     "Body" its arguments (at most 65,535 bytes); the result
//                     comes back in "Body". A negative result code ends the
//                     job with error type 5, that code and the server's
//                     message; an error answer with type 4; a result that
//                     does not read with 7/10006; a request that cannot be
//                     built with 7/10008 "MakeRPCInvokeSequence Failed".
//
// Its X7 push messages (function 0xFD20, read by TAParseX7Push, which checks
// every count before anything is used) become finished push jobs of the
// class their addressing names ("CTAJob_PushingX7ByRoute", "...ByRoam",
// "...ByChain") with "PushType" and "PushBody", in the order they came; a
// message that does not read is logged and dropped, the link stays. Push
// frames of the engine's own form (0xFE20 to 0xFE22) are taken as "CT_INET"
// takes them.
//
// Thread-safety: as CTAClient and CTAJobRequest.
#pragma once

#include "taapi/src/applayer/tajobpush.h"
#include "taapi/src/tajobrequest.h"

class CTAClientRPC : public CTAClientInet {
public:
    CTAClientRPC(CTAEngine* pEngine, const char* pszClassName, int nClusterID);
    void OnPush(CTAPeer* pPeer, CTAFrame& frame) override;

protected:
    ~CTAClientRPC() override = default;
};

class CTAJob_RPCInvoke : public CTAJobRequest {
public:
    explicit CTAJob_RPCInvoke(const char* pszClassName) : CTAJobRequest(pszClassName) {}
    void OnAnswer(CTAFrame& answer) override;

protected:
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
};

// Registers "CT_RPC", "CT_MC" and "CTAJob_RPCInvoke".
void TARegisterRPCClasses();
