// CCloudService: the market's answers to the watch-list and cloud calls of
// the platform, over the users' data in a CCloudStore:
//   "ZXG:QueryVer", "ZXG:QueryPersonalizedVer"   versions of the groups / of
//       "blocknew.cfg", "PriGS.dat" and "PriCS.dat";
//   "ZXG:DownSelfStock", "ZXG:DownPersonalized"  one group or file as stored;
//   "ZXG:UpSelfStock", "ZXG:UpPersonalized"      stores one, inline or from
//       the file store ("FID", a "memtrans|..." route), with a new version;
//   "SHARE:clouddata"                            stores one item;
//   "SHARE:queryclouddetail"                     one item by DataID
//       (QueryType 0), or every item of the listed data types whose version
//       the "Condition" ("<DataID>:<version>,...") does not hold (1);
//   "SHARE:deleteclouddata"                      deletes one item.
// Requests and answers are IX texts with field keys (docs/ix_text.md), read
// and written with the client's own CIXCommon; an answer carries the fields
// the dictionary (home/syscfg/ixdict.xml) gives the function's response.
// A request without "KIVID" is refused (-1). Files the client sends by file
// store (routes "memtrans|<user>_<group>.dat" and
// "CloudSource|<user>|<title>.<ext>") stay in the loopback's file store.
//
// Test controls: a function can be made to answer with a return code, with
// an empty body, or to answer nothing (the caller's job times out), a number
// of times; a cloud-update push (type 105) can be sent to every opened link,
// and, as the platform's cloud does, after every stored watch-list group
// ({"type":4,"content":{"DataType":1,"GroupName":...}}, on every link, the
// uploader's own included).
//
// Thread-safety: handlers run on the server's thread; the controls may be
// called from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "feature/ixanswer.h"
#include "feature/ixstructdict.h"
#include "loopback/tajobpeer.h"
#include "market/CloudStore.h"
#include "market/MarketClock.h"

namespace market {

class CCloudService {
public:
    // Push type of the cloud-update pushes.
    static constexpr int kPushCloudUpdate = 105;

    // Installs the handlers of the functions on the jobs' server. The
    // dictionary gives the answers' fields.
    CCloudService(CTALoopbackJobs& jobs, CCloudStore& store, const CMarketClock& clock, const CIXStructDict& dict);
    CCloudService(const CCloudService&) = delete;
    CCloudService& operator=(const CCloudService&) = delete;

    // The function's next nTimes requests are answered with the return code
    // (and no rows), or not at all.
    void FailNext(const std::string& strName, int nReturnCode, int nTimes = 1);
    void LeaveUnanswered(const std::string& strName, int nTimes = 1);
    void AnswerEmpty(const std::string& strName, int nTimes = 1);
    // Pushes a cloud update after each stored watch-list group.
    void SetPushOnUpload(bool bPush);
    // Sends a cloud-update push with the text on every opened link.
    void PushCloudUpdate(const std::string& strText);
    // Requests handled per function.
    int RequestCount(const std::string& strName) const;

    static const std::vector<std::string>& Names();

private:
    struct Fault {
        enum Kind { kReturnCode, kSilent, kEmpty };
        int m_nTimes = 0;
        Kind m_kind = kReturnCode;
        int m_nReturnCode = 0;
    };
    CTALoopbackReply Handle(const CTATqlRequest& request);
    // An answer of the function's response fields; rows give every field.
    CTALoopbackReply Answer(const std::string& strName, const std::vector<std::vector<std::string>>& rows,
                            int nReturn = 0, const char* pszMessage = "成功") const;
    CTALoopbackReply QueryVersions(const std::string& strName, const std::string& strUser, bool bPersonal);
    CTALoopbackReply DownFile(const std::string& strName, const std::string& strUser, bool bPersonal,
                              const std::string& strGroup);
    CTALoopbackReply UpFile(const std::string& strName, const std::string& strUser, bool bPersonal, CIXAnswer& request);
    CTALoopbackReply StoreItem(const std::string& strUser, CIXAnswer& request);
    CTALoopbackReply QueryItems(const std::string& strUser, CIXAnswer& request);
    CTALoopbackReply DeleteItem(const std::string& strUser, CIXAnswer& request);
    // "YYYY-MM-DD HH:MM:SS" local time of a time in milliseconds.
    static std::string TimeText(std::int64_t nMs);

    CTALoopbackJobs& m_jobs;
    CCloudStore& m_store;
    const CMarketClock& m_clock;
    const CIXStructDict& m_dict;
    mutable std::mutex m_lock;  // faults and counts
    std::map<std::string, Fault> m_faults;
    std::map<std::string, int> m_counts;
    bool m_bPushOnUpload = false;
};

}  // namespace market
