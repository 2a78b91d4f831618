// CHQRightCtrl: the data service "HQRightCtrl", which stops the quote
// requests the user has no right to see before any session sends them. It
// sends nothing of its own: its send-before hook, registered with the core
// for every session, judges each "CTAJob_Redirect" job and answers a
// forbidden one at once with ErrType 101, ErrCode 200001 and the rule's tip,
// showing the tip to the user once per target (application message 101).
//
// Rules come from the object "HQRightCtrl" of the system configuration:
//   "TargetRight": {"0": {"Right": "1", "Relation": 1}, "1": {...}}
//   "RightToSetCode": [{"Right", "Target", "SetCodes", "Range", "TipInfo",
//                       "DoMains", "UnCodes"}, ...]
// Without that object the service loads nothing and installs no hook. The
// first rule of a (Right, Target) pair wins; its SetCodes fill the 5 x 100
// table of (target, market), where a later rule overwrites a cell, and its
// DoMains the map keyed "<domain>_<target>".
//
// Judging (OnSendBefore): requests 4650, 4653, 4654, 4655, 4670 and 4671
// carry the market at offset 2 and the code at offset 4; request 4651 one
// security (count 1 at offset 22) at offsets 24 and 26, several under the
// key "_0"; request 4652 a domain at offset 2, judged by the domain map
// whether or not its target is enabled. Bodies too short for what is read
// pass unread. Then the right test by the target's relation (0: stop when
// the user's right occurs in the rule's Right; 1: stop when it does not),
// the region test against "Country" of "CacheUserInfo" (case ignored), and
// the exemption of codes found in UnCodes.
//
// Options: "SetHQRight" (long right) enables targets 3 and 4 with that right
// -> 0; other keys go to the base.
//
// Thread-safety: the rules are fixed before the hook is registered; the
// target rights are guarded by a lock of their own, and the tip-shown marks
// are atomic, so each tip reaches the user once even when two threads stop
// requests of one target together.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "SessionManager/DataServiceBase.h"

// One element of "RightToSetCode"; every text is cut to its width minus one.
struct RightRule {
    char Right[4];
    int Target;
    char SetCodes[24];
    char Range[4];
    char TipInfo[64];
    char DoMains[256];
    char UnCodes[1024];
};

// The user's right for one request target.
struct TargetRightEntry {
    char szRight[8] = {};
    int nRelation = 0;  // 1 for a target configured without "Relation"
    bool bEnabled = false;
    std::atomic<bool> bTipShown{false};
};

class CHQRightCtrl : public CDataServiceBase {
public:
    static constexpr int kTargets = 5;
    static constexpr int kMarkets = 100;

    CHQRightCtrl(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CHQRightCtrl() override;

    int SetOptV(const char* pszKey, va_list args) override;
    // Answers nothing: the service sends no jobs.
    int OnRecvAfter(kiv::mobile::ISession*, kiv::mobile::SessionEvent*) override { return 0; }
    int OnSessionLoginSuccess(kiv::mobile::ISession*) override { return 0; }
    // 1 when the job was stopped and answered here, else 0.
    int OnSendBefore(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;
    static const kiv::mobile::ServiceClassInfo* ClassInfo();

    // Files a rule unless one of the same Right and Target exists.
    void AddRule(const RightRule& rule);
    // Whether a hook was installed (the configuration held "HQRightCtrl").
    bool IsHooked() const { return m_bHooked; }

private:
    // What a request asks for: the rule that covers it, its code and its key.
    struct Request {
        const RightRule* pRule = nullptr;
        std::string strCode;
        std::string strKey;
    };

    void LoadRules();
    // False when the body does not hold the fields of the request number or
    // the number is not judged.
    bool ReadRequest(int nReqNo, int nTarget, const char* pBody, int nLength, Request* pRequest);
    // The text that stops the request, or "" when it may pass.
    std::string Judge(int nTarget, const Request& request);

    std::map<std::string, const RightRule*> m_mapDomain;          // refers into m_mapRule
    std::map<std::string, std::unique_ptr<RightRule>> m_mapRule;  // owns the rules
    std::array<TargetRightEntry, kTargets> m_targets;
    std::mutex m_targetLock;  // the rights and enabled marks of m_targets
    std::array<std::array<const RightRule*, kMarkets>, kTargets> m_setCodes{};
    kiv::mobile::IDataService* m_pLocation = nullptr;  // "CacheUserInfo", owned by the core
    bool m_bHooked = false;
};
