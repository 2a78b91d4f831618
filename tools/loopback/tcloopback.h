// CTcLoopbackServer: the server side of the TC trading protocol on
// 127.0.0.1, for the TC API's tests: the load requests (3000, 3010), the
// login sequence (server information 3002, key negotiation 3005, client
// check 3006, 3017 or 3020, dictionary status 3007 and pieces 3014), the
// heartbeat (3001), function calls (4000, 3018, 3021) of session
// information 112, shareholder codes 1122, bank list 908, order 202 and
// cancel 200 on one in-memory account, and simple calls (3013, 3019) of
// the identity check 100, which answers as the login does.
// Requests without cipher and with or without zlib compression are served;
// answers go out plain. With the session cipher on, the server also does
// the server side of cipher mode 1: it offers the private cipher in its load
// answer, answers a 3005 key-exchange block with a session key enciphered
// for the client's public key, and then deciphers the requests of cipher
// mode 1 on that connection and enciphers their answers.
//
// The server holds one dictionary (the fields and structures of those
// functions) that it hands out as the login and function dictionaries, and
// a key pair whose public half is the server key the connect answer carries,
// signed for the certificate MakeCertificate returns.
//
// Threads: one accepting thread and one thread per connection. Settings are
// made before Start; the counters and the order book may be read at any
// time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vezeveza/gnu2win.h"

struct IXFIELDINFO;

// The answer a desk gives to a function call: the return number and
// message, the field IDs of its columns and its rows.
struct CTcLoopbackResult {
    int m_nReturn = 0;
    std::string m_strMessage;  // UTF-8, the TC API's text
    std::vector<WORD> m_fields;
    std::vector<std::vector<std::string>> m_rows;
    int m_nTotal = -1;  // -1: the row count
    // The columns' titles, in the field order, in the text the answer
    // carries (none: the dictionary's); a hidden column is flagged so.
    std::vector<std::string> m_titles;
    std::vector<bool> m_hidden;
};

// The request structure of a desk's function: its field IDs in row order.
struct CTcLoopbackStruct {
    WORD m_wFunc = 0;
    std::vector<WORD> m_fields;
};

// A trading desk behind the server, in place of its one built-in account:
// the accounts that may log in and the function calls they make. Called on
// the connections' threads.
class ITcLoopbackDesk {
public:
    struct Account {
        std::string m_strAccount;
        std::string m_strName;  // UTF-8
        DWORD m_dwBranch = 0;
    };
    virtual ~ITcLoopbackDesk() = default;
    // The account of a login: true when the passwords open it.
    virtual BOOL CheckLogin(const std::string& strAccount, const std::string& strTradePassword,
                            const std::string& strCommPassword, Account* pAccount) = 0;
    // A function call of an account whose trading password the server has
    // checked (CheckLogin with an empty communication password answers
    // whether it is right); fields are read by ID. False: not a function of
    // the desk.
    virtual BOOL Call(WORD wFunc, const std::string& strAccount,
                      const std::function<std::string(WORD wFieldID)>& field,
                      CTcLoopbackResult* pResult) = 0;
    // The structures of the desk's functions, added to the dictionary, and
    // the width of each field they use (fields the server does not know).
    virtual std::vector<CTcLoopbackStruct> Structs() const = 0;
    virtual std::vector<std::pair<WORD, WORD>> FieldWidths() const = 0;
    // Fields the client sends under the data set's field cipher (besides
    // the trading password), read deciphered.
    virtual bool IsSecureField(WORD wFieldID) const {
        static_cast<void>(wFieldID);
        return false;
    }
    // The rows of the answer to a login (function 100) of that account;
    // false keeps the server's own one-row answer.
    virtual BOOL LoginRows(const Account& account, CTcLoopbackResult* pResult) {
        static_cast<void>(account);
        static_cast<void>(pResult);
        return FALSE;
    }
};

struct CTcLoopbackOptions {
    std::string m_strAccount = "10001";
    std::string m_strTradePassword = "111111";
    std::string m_strCommPassword = "222222";
    std::string m_strName = "张三";
    DWORD m_dwBranch = 8;
    // Shareholder codes: market and code per account line.
    std::vector<std::pair<int, std::string>> m_holders = {{1, "A000000001"}, {2, "0000000002"}};
    // The load answer: current and maximum connections, refusal (3000) or
    // back-end delay (3010, 0xFFFFFFFF refuses).
    DWORD m_dwCurLoad = 10;
    DWORD m_dwMaxLoad = 100;
    BOOL m_bRefuse = FALSE;
    DWORD m_dwBackEndDelay = 5;
    // The dictionaries come in pieces of this size through 3014 instead of
    // whole in the status answer.
    BOOL m_bDownloadDicts = FALSE;
    DWORD m_dwPieceSize = 4000;
    // The second piece of a download carries another digest.
    BOOL m_bCorruptPieceDigest = FALSE;
    // Shareholder codes come this many to a page (0: all at once), the
    // answer's total claiming this many more rows than there are.
    int m_nHolderPageSize = 0;
    int m_nHolderTotalExtra = 0;
    // The connection is dropped instead of answering this function (0: none).
    WORD m_wDropOn = 0;
    // The connect answer carries no certificate signature.
    BOOL m_bNoSignature = FALSE;
    // Capability flags of the connect answer (part 43).
    DWORD m_dwCapabilities = 0;
    // The firm tag of the connect answer (the certificate's name).
    std::string m_strFirmTag = "LOOPSEC";
    // Cipher mode 1: the load answers (3000, 3010) carry the extended
    // information, with the connect mode the request names as the security
    // kind and the private cipher offered (first security option 1); a 3005
    // key-exchange block gets a session key enciphered for its public key.
    BOOL m_bSessionCipher = FALSE;
    // The session cipher's type (TSessionRender), the one the client model
    // keys its connections with.
    int m_nSessionCipherType = 9;
    // The session key's envelope goes out one byte short, so the client's
    // private key cannot open it.
    BOOL m_bBadSessionKey = FALSE;
    // The extended load answer leaves the first security option 0: the
    // private cipher is not offered.
    BOOL m_bWithholdPrivateCipher = FALSE;
    // The security kind the extended load answer states (-1: the connect
    // mode the request names).
    int m_nSecurityKind = -1;
    // The key algorithm the connect answer names (part 42; -1 names none,
    // which the client takes as 0): the kind of the key pair the client
    // exchanges, and so of the session key's envelope.
    int m_nKeyAlgorithm = -1;
    // The connect answer announces the part list of 3005 (record byte 28
    // bit 2, server option 6), names key algorithm 1 and carries the
    // server's own public key (part 6) instead of a stand-in, so that a
    // client that requires the certificate check signs its public record
    // for that key (3005 part 3). With the session cipher on, a key
    // exchange without that signature, or with one the server's private key
    // does not verify, drops the connection.
    BOOL m_bCheckEnvelope = FALSE;
    // The answers of the desk's function calls carry a field info per
    // column (package option 0x400), the dictionary's, as a server's result
    // sets do for clients that show them without a dictionary of their own.
    BOOL m_bFieldInfos = FALSE;
    // The desk that keeps the accounts (not owned; it must outlive the
    // server). Without one the account above is served.
    ITcLoopbackDesk* m_pDesk = nullptr;
    // The server's key pair (key type 1, RSA2 blobs), so that a certificate
    // made once keeps verifying; an empty pair is made anew.
    std::vector<BYTE> m_publicKey;
    std::vector<BYTE> m_privateKey;
};

// One order of the account.
struct CTcLoopbackOrder {
    std::string m_strNumber;
    std::string m_strCode;
    std::string m_strPrice;
    std::string m_strQuantity;
    int m_nSide = 0;  // 0 buy, 1 sell
    BOOL m_bCancelled = FALSE;
};

class CTcLoopbackServer {
public:
    explicit CTcLoopbackServer(const CTcLoopbackOptions& options = CTcLoopbackOptions());
    ~CTcLoopbackServer();
    CTcLoopbackServer(const CTcLoopbackServer&) = delete;
    CTcLoopbackServer& operator=(const CTcLoopbackServer&) = delete;

    // Listens on 127.0.0.1 at a port the system picks. False when it cannot.
    BOOL Start();
    // Closes the listener and every connection and joins the threads.
    void Stop();
    WORD GetPort() const { return m_wPort; }

    // The dictionary bytes every dictionary slot gets.
    const std::vector<BYTE>& GetDictionary() const { return m_dict; }
    // The certificate file (".pfx") that verifies the server key's signature.
    std::vector<BYTE> MakeCertificate() const;
    // The server's key pair, to keep it for a later run.
    const std::vector<BYTE>& GetPublicKey() const { return m_publicKey; }
    const std::vector<BYTE>& GetPrivateKey() const { return m_privateKey; }
    // The last request of a function number: its 12-byte header as it
    // arrived (byte 0 keeps the cipher and compression bits), then its body
    // deciphered and decompressed; empty when none came.
    std::vector<BYTE> GetLastRequest(WORD wFuncID) const;
    int GetRequestCount(WORD wFuncID) const;
    std::vector<CTcLoopbackOrder> GetOrders() const;
    // Serves one plain request packet (12-byte header, option area, body)
    // that reached the server some other way than its own connections: the
    // whole answer packet, the request's id echoed. FALSE where a connection
    // would be dropped. A session key made here is kept by no connection.
    BOOL AnswerPacket(const std::vector<BYTE>& request, std::vector<BYTE>* pAnswer);
    // The same for a request that came as the parts of a TA frame (function,
    // transaction id, option area, plain body): the answer's function (the
    // request's, or an error notice) and its body behind the TC header.
    BOOL AnswerFrame(WORD wFuncID, DWORD dwTransId, const std::vector<BYTE>& option,
                     const std::vector<BYTE>& body, WORD* pwAnswerFunc,
                     std::vector<BYTE>* pAnswerBody);

private:
    struct Connection;
    void AcceptLoop();
    void Serve(std::shared_ptr<Connection> connection);
    // pConnection (may be null) receives the session key 3005 makes.
    BOOL AnswerPacket(const std::vector<BYTE>& request, std::vector<BYTE>* pAnswer,
                      Connection* pConnection);
    // The answer body of a request, or FALSE to drop the connection.
    BOOL Answer(WORD wFuncID, const std::vector<BYTE>& body, std::vector<BYTE>* pAnswer,
                WORD* pwAnswerFunc, Connection* pConnection);
    std::vector<BYTE> LoadAnswer(const std::vector<BYTE>& req, DWORD dwThird) const;
    std::vector<BYTE> ConnectAnswer();
    // Empty (the connection is dropped) for a key-exchange block the server
    // cannot use.
    std::vector<BYTE> NegotiateAnswer(const std::vector<BYTE>& req, Connection* pConnection);
    // The 3005 request's part 3 verifies as its public record signed for
    // the server's key.
    BOOL EnvelopeVerifies(const std::vector<BYTE>& req) const;
    std::vector<BYTE> CheckAnswer(const std::vector<BYTE>& body, WORD wCheckFunc);
    // The desk's account, or the built-in one, that the passwords open.
    BOOL CheckAccount(const std::string& strAccount, const std::string& strTradePassword,
                      const std::string& strCommPassword, ITcLoopbackDesk::Account* pAccount) const;
    std::vector<BYTE> LoginAnswer(BOOL bNested, const ITcLoopbackDesk::Account& account) const;
    std::vector<BYTE> DictStatusAnswer();
    std::vector<BYTE> DictPieceAnswer(const std::vector<BYTE>& body);
    // A function call (4000, 3018, 3021) and a simple call (3013, 3019),
    // whose request and answer shapes depend on the call's number.
    std::vector<BYTE> FunctionAnswer(const std::vector<BYTE>& body, WORD wCallFunc);
    std::vector<BYTE> SimpleAnswer(const std::vector<BYTE>& body, WORD wCallFunc);
    // The answer of a call: the block (flags 0, length 2) when the call has
    // one, dwSkip unread bytes, return code 0, the record's length and the
    // record.
    static std::vector<BYTE> CallAnswer(BOOL bBlock, DWORD dwSkip, const std::vector<BYTE>& record);
    void BuildDictionary();

    const CTcLoopbackOptions m_options;
    std::vector<BYTE> m_dict;
    std::vector<IXFIELDINFO> m_fieldInfos;  // the dictionary's
    std::vector<BYTE> m_publicKey;
    std::vector<BYTE> m_privateKey;
    int m_hListen = -1;
    WORD m_wPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_acceptThread;

    mutable std::mutex m_lock;  // everything below
    std::vector<std::shared_ptr<Connection>> m_connections;
    std::vector<std::thread> m_threads;
    std::map<WORD, std::vector<BYTE>> m_lastRequests;
    std::map<WORD, int> m_requestCounts;
    std::vector<CTcLoopbackOrder> m_orders;
    int m_nNextOrder = 1;
};
