// The watch-list and cloud services over the recording fake session: the
// requests they send are read back with the client's own IX reader, and the
// server's answers are scripted as IX texts written the way the local
// market writes them.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "feature/ixanswer.h"
#include "fw_host.h"
#include "fw_standins.h"
#include "market/Tql.h"
#include "market/Universe.h"

namespace kivtest {

// An answer text of the function (message UTF-8, written as GBK).
inline std::string IXAnswerText(const std::string& name, const std::vector<std::string>& keys,
                                const std::vector<std::vector<std::string>>& rows = {}, int nReturn = 0,
                                const char* pszMessage = "成功") {
    return market::TqlAnswer(name, keys, rows, nReturn, pszMessage);
}

// A request as it went out: its function, its field keys in order and the
// first row's values.
struct SentRequest {
    std::string cls, name;
    std::int64_t jobData = 0;
    std::vector<std::string> keys;
    std::map<std::string, std::string> fields;
    std::string tfsRoute, tfsPath;
    bool Has(const std::string& key) const { return fields.count(key) != 0; }
    std::string operator[](const std::string& key) const {
        auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    }
};

inline SentRequest ReadRequest(const QJob* pJob) {
    SentRequest request;
    request.cls = pJob->cls;
    request.name = pJob->name;
    request.jobData = pJob->jobData;
    request.tfsRoute = pJob->tfsRoute;
    request.tfsPath = pJob->tfsPath;
    CIXAnswer ix;
    if (!pJob->body.empty() && ix.Open(pJob->name.c_str(), pJob->body.data(), pJob->body.size(), true) &&
        ix.MoveToLine(1)) {
        request.keys = ix.FieldKeys();
        for (const std::string& key : request.keys) request.fields[key] = ix.Value(key.c_str(), 65534);
    }
    return request;
}

// The fake session of a host, the answers to what it sent scripted one by
// one.
class ScriptedHostSession {
public:
    explicit ScriptedHostSession(FWHost& host, const char* pszName = "TPSerSession") : host_(host), name_(pszName) {}
    QSession* Session() { return host_.Session(name_); }
    std::size_t SentCount() { return Session()->sent.size(); }
    // The request waiting at the front (none: an empty one).
    SentRequest Next() {
        QSession* s = Session();
        return s->sent.empty() ? SentRequest{} : ReadRequest(s->sent.front());
    }
    // Answers the request at the front with the body (or an error).
    void Answer(const std::string& body, int nErrType = 0, const char* pszErrInfo = "") {
        QJob* pJob = Session()->TakeSent(0);
        ASSERT_NE(pJob, nullptr) << "nothing was sent";
        Session()->Answer(pJob, body, nErrType, nErrType, pszErrInfo);
        pJob->Release();
    }
    // The file store's answer to an upload at the front.
    void AnswerFile() {
        QJob* pJob = Session()->TakeSent(0);
        ASSERT_NE(pJob, nullptr) << "nothing was sent";
        ASSERT_EQ(pJob->cls, "CTAJob_TFSUpLoadEx");
        Session()->Answer(pJob, "");
        pJob->Release();
    }

private:
    FWHost& host_;
    const char* name_;
};

// The first line of the state file's text of a status record's key.
inline std::string StatusText(kiv::mobile::ILocalCfg* pState, const std::string& key, const char* pszName) {
    char sz[512] = {};
    pState->GetString(("PriChange/Status/" + key).c_str(), pszName, sz, sizeof sz, -1, false);
    return sz;
}

inline int StatusInt(kiv::mobile::ILocalCfg* pState, const std::string& key, const char* pszName) {
    return pState->GetInt(("PriChange/Status/" + key).c_str(), pszName, -1, false);
}

inline kiv::mobile::ILocalCfg* StateOf(FWHost& host) {
    return host.core->OpenCfg("datacache.json", 0, host.core->GetTmpPath(), false);
}

// The cloud service bound to the client "10001" of the fake "TPSerSession"
// session, enabled, with the session logged in and its server clock at
// kServerNow; "SelfStockDS" records what it is asked.
struct CloudSessionHost {
    static constexpr long long kServerNow = 1'700'000'000;

    explicit CloudSessionHost(const std::string& syscfg = R"({"Public":{"LogLevel":4}})")
        : host({PendingSelfStock::Record()}, syscfg), session(host) {
        client = host.Client();
        cloud = host.Cloud();
        cloud->SetOpt("SetCurClient", client);
        cloud->SetOpt("AnonyClient", 0);
        state = StateOf(host);
        session.Session()->login = TRUE;
        session.Session()->serverNow = kServerNow;
    }
    std::vector<TappedAnswer> Answers(const char* pszName = "Local:CloudSvc") { return host.Answers(pszName); }
    LocalAnswer LastAnswer(const char* pszName = "Local:CloudSvc") {
        auto answers = Answers(pszName);
        return answers.empty() ? LocalAnswer{-99, "<none>", "", ""} : ReadLocalAnswer(answers.back());
    }
    PendingSelfStock* SelfStock() { return static_cast<PendingSelfStock*>(host.Service("SelfStockDS")); }

    FWHost host;
    ScriptedHostSession session;
    kiv::mobile::IMBClient* client;
    CCloudSvc* cloud;
    kiv::mobile::ILocalCfg* state;
};

inline const std::vector<std::string>& DetailKeys() {
    static const std::vector<std::string> s_keys = {"DataType", "Content", "DataID",      "Version",
                                                    "Title",    "Explain", "StorageType", "CloudDate"};
    return s_keys;
}

}  // namespace kivtest
