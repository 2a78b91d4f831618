// The frames of the RPC client family, written and read with CSequence
// (vezeveza/sequence.h): the invoke request and its result, and the X7 push
// message. docs/protocol.md has the layouts. Every reader checks each item
// against the bytes present and is false, leaving its output as it was, on
// any fault. Plain functions; thread-safe.
#pragma once

#include <string>
#include <vector>

#include "vezeveza/gnu2win.h"

// Function numbers (0xFD00 to 0xFDFF belong to the client families).
enum : WORD {
    TARPC_FUNC_INVOKE = 0xFD10,
    TARPC_FUNC_PUSH = 0xFD20,  // push frames (kind 3)
};

// How an X7 push is addressed; each has its push job class.
enum : BYTE {
    TAX7_BY_ROUTE = 1,
    TAX7_BY_ROAM = 2,
    TAX7_BY_CHAIN = 3,
};

// The longest method name an invoke carries.
constexpr size_t TARPC_MAX_NAME = 255;

struct CTAX7Push {
    BYTE m_bMode = TAX7_BY_ROUTE;
    int m_nPushType = 0;
    std::string m_strAddress;  // route, user or chain the push was sent by
    std::string m_strBody;     // at most 65,535 bytes
};

struct CTARPCResult {
    int m_nCode = 0;  // negative: the call failed
    std::string m_strMessage;
    std::string m_strResult;
};

// The push job class of a mode ("CTAJob_PushingX7ByRoute" ...); null for a
// mode that is none of the three.
const char* TAX7PushClass(BYTE bMode);

// Invoke request: the method name and the arguments. False when the name
// is empty or longer than TARPC_MAX_NAME, or the arguments pass 65,535
// bytes.
BOOL TAMakeRPCInvokeSequence(const std::string& strName, const std::string& strArgs,
                             std::vector<BYTE>& out);
BOOL TAParseRPCInvoke(const std::vector<BYTE>& body, std::string& strName, std::string& strArgs);
std::vector<BYTE> TABuildRPCResult(const CTARPCResult& result);
BOOL TAParseRPCResult(const std::vector<BYTE>& body, CTARPCResult& result);

// X7 push message. Build: empty when a part does not fit its count.
std::vector<BYTE> TABuildX7Push(const CTAX7Push& push);
BOOL TAParseX7Push(const std::vector<BYTE>& body, CTAX7Push& push);
