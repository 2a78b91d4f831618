// CTcPeer: one connection of the TC API to a trading server site. The
// generic connection underneath owns the socket, the transactions, the
// heartbeat, the ciphers and the keys; this class adds the TC protocol:
// - the TC packet codec (TcPacket.h) with zlib compression and the four
//   cipher modes, and transactions created with the request header written;
// - the event hook that turns a closed connection into client states and
//   dispatches the server's pushes (4300 texts, 4302 answers, 4305 ticks);
// - the server state a connect answer delivers (firm tag and description,
//   security and option flags, PKI settings, server key, three tables, the
//   server message, time offset and session values) and its keeping in the
//   host file of the site cache, so that the next connect can tell the
//   server which tables it already holds.
//
// Thread-safety: Encode and Decode run under the connection's lock; the
// connect answer, the site cache and the event hook run on the thread that
// completes the event or job, one at a time per connection. The client is
// always taken with a reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "skepsock/skeppeer.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "vezeveza/netaddr.h"

class CTcCliModel;
class CTcClient;
class CTcJob;

// A table of fixed-size records from a connect answer, with the MD5 of its
// bytes.
struct TCPEERTABLE {
    DWORD m_dwCount = 0;
    std::vector<BYTE> m_records;
    BYTE m_abDigest[16] = {};
};

// Record sizes of the three tables.
enum : DWORD {
    TC_TABLE_A_RECORD = 48,
    TC_TABLE_B_RECORD = 43,
    TC_SECTION_RECORD = 48,
};

// The connect answer record as it arrives (44 bytes, then the keyed parts).
enum : DWORD {
    TC_CONNECT_ANSWER_HEAD = 44,
};

// Function numbers of the pushes the connection dispatches.
enum : WORD {
    TC_PUSH_TEXT = 4300,
    TC_PUSH_ANSWER = 4302,
    TC_PUSH_TICK = 4305,
};

// Cache items of the host file.
enum : BYTE {
    TCHOST_TABLE_A = 0,
    TCHOST_TABLE_B = 1,
    TCHOST_SECTIONS = 2,
    TCHOST_MSG_FIRST = 4,
    TCHOST_MSG_SECOND = 5,
    TCHOST_MSG_TEXT1 = 6,
    TCHOST_MSG_TEXT2 = 7,
    TCHOST_MSG_TEXT3 = 8,
    TCHOST_SERVER_KEY = 9,
    TCHOST_SIGNATURE = 10,
    TCHOST_CODEPAGE = 224,
    TCHOST_DICT_CODEPAGE = 225,
};

// Error codes of the certificate check of a connect answer.
enum : int {
    TC_ERR_NO_SIGNATURE = 10015,
    TC_ERR_BAD_SIGNATURE = 10016,
};

class CTcPeer : public CSkepPeer, public ITcPacketCipher {
public:
    // On the model (the TC model passes itself; null for a connection that
    // only carries state), header version 14, empty server state, cleared
    // keys, function numbers 3013, 3006, 4000.
    CTcPeer(CTcCliModel* pCliModel, int nProtocolLevel);
    ~CTcPeer() override;

    // ---- Generic connection hooks -----------------------------------------
    void OnEvent(const CSkepEvent* pEvent) override;
    BOOL Encode(CSkepTransaction* pTrans, CSkepMsg* pReqMsg) override;
    BOOL Decode(CSkepMsg* pAnsMsg) override;
    DWORD CheckPacket(const BYTE* pData, DWORD dwReceived) override;
    BOOL MatchAnswer(CSkepMsg* pAnsMsg, CSkepTransaction** ppTrans, WORD* pwFuncID, int* pnStatus,
                     int* pnWeight) override;
    void CloseWithError(int nErrCode, int nErrType, const char* lpszText,
                        BOOL bCancelPending) override;
    BOOL BlowfishDecrypt(BYTE* pBuffer, DWORD dwLength) override;

    // ---- The cipher operations of the packet codec --------------------------
    BOOL IsSessionKeyReady() override;
    int SessionEncrypt(BYTE* pBuffer, int nLength, int nRoom) override;
    int SessionDecrypt(BYTE* pBuffer, int nLength, int nRoom) override;
    BOOL BlowfishEncrypt(BYTE* pBuffer, DWORD dwLength) override;
    BOOL Des3Encrypt(BYTE* pBuffer, DWORD dwLength) override;
    BOOL Des3Decrypt(BYTE* pBuffer, DWORD dwLength) override;

    // ---- Addresses and keys ---------------------------------------------------
    virtual const BYTE* GetServerKeyDigest();
    virtual CIPAddr GetLocalAddress();
    virtual std::uint64_t GetLocalMac();
    virtual CIPAddr GetRelayAddress();
    virtual int GetPKIKeyType();
    virtual BYTE GetPKIKeyBits();
    virtual BOOL SetLocalKeyPair(const BYTE* pPublic, int nPublic, const BYTE* pPrivate,
                                 int nPrivate);
    virtual BOOL BuildKeyExchange(BYTE* pBlock, BYTE* pEnvelope, int* pnEnvelope);
    virtual BOOL SetPKIParams(int nKeyType, BYTE bKeyBits, BYTE bParam3, BYTE bParam4, BYTE bParam5,
                              BYTE bParam6, BYTE bParam7, const char* lpszKeyFile);
    virtual BOOL SetServerPublicKey(const BYTE* pKey, int nLength);
    virtual BOOL ExchangeSessionKey(const BYTE* pEnvelope, int nLength);
    // The model as the TC model, or null (the transport's own model is
    // CSkepPeer::GetCliModel).
    virtual CTcCliModel* GetCliModel() const;
    // A transaction of kind 6 with the request header written: function
    // number, option length and cipher mode (1 only with the private-cipher
    // flag). Null when no transaction or buffer can be had.
    virtual CSkepTransaction* NewTransaction(int nClass, WORD wFuncID, DWORD dwRequestSize,
                                             BYTE nOptionLength, BYTE nCipherMode);
    virtual void FreeTransaction(CSkepTransaction* pTrans);

    // ---- Settings ---------------------------------------------------------------
    // Stores the connect mode; mode 3 would need a standard-SSL channel,
    // which this system's provider cannot make: FALSE with its text.
    BOOL SetSecureChannel(int nMode, BOOL* pbSecure, char* pszError, int nSize);
    // The private-cipher flag allows cipher mode 1. TRUE.
    BOOL SetSecurityFlags(BOOL bPrivateCipher, BOOL bStdSslPlus, DWORD dwValue);
    BOOL GetPrivateCipher() const { return m_bPrivateCipher; }
    BOOL GetStdSslPlus() const { return m_bStdSslPlus; }
    // The gateway name (127 characters); null or empty clears it.
    void SetTunnelName(const char* pszName);
    const char* GetTunnelName() const { return m_szTunnelName; }
    void SetInetAddress(const CIPAddr& address) { m_inetAddr = address; }
    CIPAddr GetInetAddress() const { return m_inetAddr; }
    void SetLocalAddress(const CIPAddr& address, std::uint64_t nMac);

    // ---- Server state ---------------------------------------------------------
    // Longest-prefix lookup of a code in the section table: market, type and
    // the two option bytes (0, 2, 0, 255 when nothing matches: FALSE).
    BOOL FindSection(const char* pszCode, BYTE* pbMarket, WORD* pwType, BYTE* pbOption1,
                     BYTE* pbOption2);
    // The whole 48-byte record (zeroed first) of the same lookup.
    BOOL FindSectionRecord(const char* pszCode, BYTE* pRecord);
    // The three function numbers from the capability flags.
    void ResetFunctionNumbers();
    // Fills the server state from the host file before a connect request;
    // the cached code pages out. TRUE.
    BOOL RestoreFromSiteCache(UINT* pnCodePage, UINT* pnDictCodePage);
    // Takes the connect answer (TC_CONNECT_ANSWER_HEAD bytes and the keyed
    // parts after them, dwLength in all). FALSE when the certificate check
    // failed (the job is then failed); every other step runs regardless.
    BOOL ApplyConnectAnswer(CTcJob* pJob, const BYTE* pAnswer, DWORD dwLength);
    void SetServerMessage(CTcJob* pJob, DWORD dwFirst, DWORD dwSecond, const char* pszText1,
                          const char* pszText2, const char* pszText3);
    // Forgets the process-wide internet address of site mode 2.
    static void ClearFoundSite();

    // ---- Read by clients and jobs ---------------------------------------------
    int GetProtocolLevel() const { return m_nProtocolLevel; }
    std::int64_t GetTimeOffset() const { return m_nTimeOffset; }
    const DWORD* GetSessionValues() const { return m_adwSession; }
    const char* GetFirmTag() const { return m_szFirmTag; }
    const char* GetServerDesc() const { return m_szServerDesc; }
    BYTE GetSiteMode() const { return m_bSiteMode; }
    const char* GetProbeHost() const { return m_szProbeHost; }
    WORD GetProbePort() const { return m_wProbePort; }
    const TCPEERTABLE& GetTableA() const { return m_tableA; }
    const TCPEERTABLE& GetTableB() const { return m_tableB; }
    const TCPEERTABLE& GetSectionTable() const { return m_sections; }
    WORD GetTableACompanion() const { return m_wTableACompanion; }
    DWORD GetMessageFirst() const { return m_dwMsgFirst; }
    DWORD GetMessageSecond() const { return m_dwMsgSecond; }
    const char* GetMessageText(int nIndex) const;
    BYTE GetSecurityByte() const { return m_bSecurity; }
    const BYTE* GetSecurityModes() const { return m_abSecurityModes; }
    BYTE IsScntrSupported() const { return m_bScntrSupported; }
    BYTE IsScntrErrCtlOn() const { return m_bScntrErrCtlOn; }
    BYTE IsScInfo2Supported() const { return m_bScInfo2Supported; }
    std::int16_t GetServerFlags() const { return m_nServerFlags; }
    // Option bits 1-8, 10 and 11 of the connect answer, by bit number.
    BOOL GetServerOption(int nBit) const;
    const std::vector<BYTE>& GetSignature() const { return m_signature; }
    const BYTE* GetSignatureDigest() const { return m_abSignatureDigest; }
    WORD GetSimpleCallFunc() const { return m_awFuncs[0]; }
    WORD GetCheckClientFunc() const { return m_awFuncs[1]; }
    WORD GetFunctionCallFunc() const { return m_awFuncs[2]; }
    BYTE GetCapabilities() const { return m_bCapabilities; }
    int GetKeyAlgorithm() const { return m_nKeyAlgorithm; }
    DWORD GetConnectUsedMs() const { return m_dwConnectUsedMs; }
    void SetConnectUsedMs(DWORD dwMs) { m_dwConnectUsedMs = dwMs; }

private:
    // The server's address, clock offset, session words, firm, description,
    // probe address and site mode as before any connection, and what a site
    // cache is read over.
    void ClearServerSite();
    // The key exchange's parameters and keys, the security modes, server
    // flags and options as before any connection, and what a site cache's
    // server key and signature are read over.
    void ClearServerSecurity();
    // The bound client as a TC client, with a reference, or null.
    CTcClient* GetTcClient();
    void DispatchPush(CTcClient* pClient, CSkepMsg* pMsg);

    int m_nProtocolLevel;
    CIPAddr m_inetAddr = {};
    std::int64_t m_nTimeOffset = 0;
    DWORD m_adwSession[5] = {};
    char m_szFirmTag[11] = {};
    char m_szServerDesc[128] = {};
    BYTE m_bSiteMode = 1;
    char m_szProbeHost[256] = {};
    WORD m_wProbePort = 0;
    TCPEERTABLE m_tableA;
    WORD m_wTableACompanion = 0;
    TCPEERTABLE m_tableB;
    TCPEERTABLE m_sections;
    DWORD m_dwMsgFirst = 0;
    DWORD m_dwMsgSecond = 0;
    std::string m_astrMsgTexts[3];
    BYTE m_bSecurity = 2;
    BYTE m_abSecurityModes[8] = {};
    BYTE m_bScntrSupported = 0;
    BYTE m_bScntrErrCtlOn = 0;
    BYTE m_bScInfo2Supported = 0;
    std::int16_t m_nServerFlags = 0;
    std::int16_t m_anOptions[12] = {};  // by bit number
    std::vector<BYTE> m_signature;
    BYTE m_abSignatureDigest[16] = {};
    WORD m_awFuncs[3] = {3013, 3006, 4000};
    BYTE m_bCapabilities = 0;
    int m_nKeyAlgorithm = 0;
    BYTE m_bPrivateCipher = 0;
    BYTE m_bStdSslPlus = 0;
    DWORD m_dwSecurityValue = 0;
    char m_szTunnelName[128] = {};
    DWORD m_dwConnectUsedMs = 0;
    // Scratch of the codec, used under the connection's lock.
    std::vector<BYTE> m_scratch;
};
