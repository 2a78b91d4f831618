// CPlatformDesk: the platform calls of the behaviour records, the push
// receipts and the push link, served on the quote port:
// - "UBA:client_op_info": the zlib body inflated, its JSON records kept,
//   answered [[0]] (or a code, or an answer with no cell, set by a control);
// - "UBA:client_login_info": the plain JSON records kept, answered [[0]];
// - "CMS.1040": each msg_id of [{"msg_id": id}] kept, answered as every
//   platform call (return 0);
// - "SSO:applysso": IX field Token, a single-sign-on token of the machine;
// - "PUL:update_device_info": the JSON records kept, answered [[0]];
// - "PUL.jyzh_bd": a trading account's phone binding ([{...}] with TYPE,
//   ACCOUNT and QSID), answered with a JSON head of errorCode 0, or -1 for
//   a malformed request; the bindings kept;
// - raw command 10200: the device token at bytes 0 to 7 (little-endian) and
//   byte 73 as configured, 80 bytes in all;
// - PushMessage: a push of type 105 with "recv_type" and "content" on every
//   opened connection.
// docs/market.md gives the wire forms.
//
// Thread-safety: handlers run on the server's threads; the kept records
// and the controls are guarded by one lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/tajobpeer.h"

namespace market {

class CPlatformDesk {
public:
    // The raw login command of the push link.
    static constexpr int kTPMLoginCmd = 10200;
    static constexpr int kPushMessage = 105;

    explicit CPlatformDesk(CTALoopbackJobs& jobs);

    // Behaviour answers: the code of the first cell; bNoCell answers [[]].
    void SetBehaviorAnswer(int nCode, bool bNoCell = false);
    // The device token and byte 73 of the 10200 answer.
    void SetDeviceToken(std::uint64_t nToken, bool bUpdateDeviceInfo);
    // Sends a push of type 105 {"recv_type": n, "content": id} to every
    // opened connection.
    void PushMessage(int nRecvType, const std::string& strContent);

    // What was received: behaviour records (each the JSON text of one
    // record), login records, msg_ids, device-information records, and the
    // count of 10200 logins.
    std::vector<std::string> BehaviorRecords();
    std::vector<std::string> LoginRecords();
    std::vector<std::string> ReceiptIDs();
    std::vector<std::string> DeviceInfos();
    std::vector<std::string> Bindings();
    int TPMLogins();

    // The records of a JSON array text, each as compact text; empty when it
    // is no array.
    static std::vector<std::string> Records(const std::string& strJson);
    // The inflated text of a zlib body; false when it does not inflate.
    static bool Inflate(const std::string& strBody, std::string* pText);

private:
    CTALoopbackReply Behavior(const CTATqlRequest& request);
    CTALoopbackReply Plain(const std::string& strBody, std::vector<std::string>* pKept);
    CTALoopbackReply Receipt(const CTATqlRequest& request);
    CTALoopbackReply ApplySSO(const CTATqlRequest& request);
    CTALoopbackReply BindAccount(const CTATqlRequest& request);
    CTALoopbackReply TPMLogin(const CTARawRequest& request);
    CTALoopbackReply JsonReply(const std::string& strText);

    CTALoopbackJobs& m_jobs;
    std::mutex m_lock;
    int m_nBehaviorCode = 0;
    bool m_bNoCell = false;
    std::uint64_t m_nDeviceToken = 880001234567ull;
    bool m_bUpdateDeviceInfo = true;
    std::vector<std::string> m_behavior, m_logins, m_receipts, m_deviceInfos, m_bindings;
    int m_nTPMLogins = 0;
};

}  // namespace market
