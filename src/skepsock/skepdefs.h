// Records and codes of the peer protocol's client side: messages (packet
// buffers), transactions (one request and its answer), the event record of
// a connection's event hook, and the error types and codes the transport
// reports.
//
// Messages and transactions belong to a client model (CSkepCliModel), which
// allocates them and takes their buffers from its resource manager. A
// transaction is reference counted; its fields are written by one thread
// at a time: the sender until it is sent, the connection while it is
// pending, the caller's event hook once it is handed over.
#pragma once

#include <atomic>
#include <cstdint>

#include "vezeveza/clibmisc/rsmanager.h"
#include "vezeveza/gnu2win.h"

class CSkepJob;

// Transport flags of a transaction.
enum {
    SKEP_TF_COMPRESS = 4,    // always compress the request
    SKEP_TF_NOCIPHER = 8,    // send the request without cipher
    SKEP_TF_HEARTBEAT = 16,  // a heartbeat
};

// Transaction kinds. Request/answer exchanges are kind 6; a connect
// transaction carries the kind its caller chose.
enum {
    SKEP_TKIND_TALK = 6,
};

// Event codes of a connection's event hook.
enum {
    SKEP_EVENT_PACKET = 8,  // an unsolicited packet arrived
    SKEP_EVENT_CLOSED = 9,  // the connection closed
};

// Error types of transactions and jobs.
enum {
    SKEP_ERR_NONE = 0,
    SKEP_ERR_TRANSPORT = 1,  // socket, time-out or protocol failure; code SOCKERR_*
    SKEP_ERR_CLOSED = 2,     // the connection was closed on request; code the closer's
    SKEP_ERR_LOCAL = 7,      // a local failure of a job
};

// Local error codes of jobs.
enum {
    SKEP_CODE_CANCELLED = 10000,   // the client model shut down
    SKEP_CODE_ENCODE_FAILED = 14,  // the request could not be encoded
};

// Buffer size classes of transactions and scratch buffers.
enum {
    SKEP_CLASS_TINY = 0,     // 256 bytes
    SKEP_CLASS_SMALL = 1,    // 1,024
    SKEP_CLASS_MEDIUM = 2,   // 2,048
    SKEP_CLASS_LARGE = 3,    // 4,096
    SKEP_CLASS_SCRATCH = 4,  // 65,536
};

// One packet buffer. m_pBuf, m_dwCapacity and m_nPool are a buffer record
// of the model's resource manager.
struct CSkepMsg {
    char* m_pBuf = nullptr;
    DWORD m_dwCapacity = 0;
    int m_nPool = RSPOOL_NONE;
    DWORD m_dwTotalLength = 0;  // bytes of the packet in the buffer
    DWORD m_dwBodyLength = 0;   // request: body after the plain prefix; answer: decoded body
    WORD m_wFuncID = 0;
    CSkepMsg* m_pNext = nullptr;  // answer chain
};

struct CSkepTransaction {
    std::atomic<int> m_nRefs{1};
    DWORD m_dwRoutingID = 0;  // the connection's
    int m_nKind = SKEP_TKIND_TALK;
    int m_nClass = SKEP_CLASS_LARGE;
    DWORD m_dwIdentifier = 0;  // the caller's request kind
    DWORD m_dwTransID = 0;     // the id on the wire, never 0
    WORD m_wFuncID = 0;
    DWORD m_dwFlags = 0;      // SKEP_TF_*
    DWORD m_dwTimeoutMs = 0;  // 0: the model's transaction time-out
    std::int64_t m_nDeadlineMs = 0;
    CSkepMsg* m_pReqMsg = nullptr;
    CSkepMsg* m_pAnsMsg = nullptr;
    BYTE m_bFailed = 0;
    int m_nErrType = SKEP_ERR_NONE;
    int m_nErrCode = 0;
    CSkepJob* m_pCaller = nullptr;  // referenced while the transaction is pending
    const char* m_pszFile = nullptr;
    int m_nLine = 0;
};

// What a connection's event hook receives.
struct CSkepEvent {
    int m_nEvent;                // SKEP_EVENT_*
    int m_nCloseType;            // closed: error type of the close
    int m_nCloseCode;            // closed: its code
    const char* m_pszCloseText;  // closed: its text
    CSkepMsg* m_pAnsMsg;         // packet: the packet's chain, the connection's
};
