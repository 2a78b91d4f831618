// The engine's control frames: the function numbers the engine reserves and
// the bodies of the open handshake, the key exchange, heartbeats, time
// queries, touches, the orderly close and error answers. Bodies are
// keyed-part records (vezeveza/variantdata.h), so a reader checks every
// length and later versions can add parts; docs/protocol.md has the byte
// layouts. Shared by the engine's links and the loopback server.
// Plain functions and values; thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vezeveza/gnu2win.h"

// Protocol version sent in the open request and answer.
constexpr WORD TA_PROTOCOL_VERSION = 1;

// Function numbers of the control frames. Application frames use any other
// number.
enum : WORD {
    TA_FUNC_OPEN = 0xFF01,
    TA_FUNC_KEY = 0xFF02,
    TA_FUNC_HEARTBEAT = 0xFF03,
    TA_FUNC_TIME = 0xFF04,
    TA_FUNC_TOUCH = 0xFF05,
    TA_FUNC_CLOSE = 0xFF06,
    TA_FUNC_ERROR = 0xFFFF,  // an answer that carries an error instead
};

// Bytes of the session key and of the key-exchange nonce.
constexpr int TA_SESSION_KEY_SIZE = 24;
constexpr int TA_NONCE_SIZE = 16;

// The twelve identity values a client presents when it opens a link.
struct CTAIdentity {
    std::string m_strText1 = "Client";
    std::string m_strText2 = "Client.v1";
    int m_nValue3 = 37;
    std::string m_strVersion = "1.0.0";
    int m_nValues[5] = {1234, 1, 2, 1, 2};  // values 5 to 9
    std::string m_strText10 = "KIV";
    std::string m_strText11;
    std::string m_strText12;
};

struct CTAOpenRequest {
    WORD m_wVersion = TA_PROTOCOL_VERSION;
    BYTE m_nCipher = 0;  // the cipher mode the client wants
    std::string m_strUid;
    int m_nClusterID = 0;
    int m_nHostID = 0;
    CTAIdentity m_identity;
};

struct CTAOpenAnswer {
    WORD m_wVersion = TA_PROTOCOL_VERSION;
    BYTE m_nCipher = 0;              // the cipher mode granted
    std::vector<BYTE> m_keyModulus;  // the server's RSA key, big-endian, when a cipher is granted
    std::vector<BYTE> m_keyExponent;
    std::string m_strClientAddress;  // the client's address as the server saw it
    std::string m_strServerName;
};

struct CTAKeyRequest {
    std::vector<BYTE> m_encryptedKey;  // the session key under the server's RSA key (PKCS #1)
    std::vector<BYTE> m_nonce;
};

struct CTAErrorAnswer {
    int m_nCode = 0;
    std::string m_strText;
};

// Each Build writes a body; each Parse reads one and is false when a part
// is missing, has the wrong size, or the record is malformed.
std::vector<BYTE> TABuildOpenRequest(const CTAOpenRequest& request);
BOOL TAParseOpenRequest(const std::vector<BYTE>& body, CTAOpenRequest& request);
std::vector<BYTE> TABuildOpenAnswer(const CTAOpenAnswer& answer);
BOOL TAParseOpenAnswer(const std::vector<BYTE>& body, CTAOpenAnswer& answer);
std::vector<BYTE> TABuildKeyRequest(const CTAKeyRequest& request);
BOOL TAParseKeyRequest(const std::vector<BYTE>& body, CTAKeyRequest& request);
std::vector<BYTE> TABuildKeyAnswer(const std::vector<BYTE>& nonce);
BOOL TAParseKeyAnswer(const std::vector<BYTE>& body, std::vector<BYTE>& nonce);
std::vector<BYTE> TABuildTimeAnswer(std::int64_t nSeconds, WORD wMillis);
BOOL TAParseTimeAnswer(const std::vector<BYTE>& body, std::int64_t* pnSeconds, WORD* pwMillis);
std::vector<BYTE> TABuildErrorAnswer(const CTAErrorAnswer& error);
BOOL TAParseErrorAnswer(const std::vector<BYTE>& body, CTAErrorAnswer& error);

// RSA with PKCS #1 v1.5 padding over a key given by its big-endian numbers,
// as the key exchange uses it. Encrypt: false when the key is unusable.
BOOL TARsaEncrypt(const std::vector<BYTE>& modulus, const std::vector<BYTE>& exponent,
                  const BYTE* pData, int nLength, std::vector<BYTE>& out);
