// Stand-ins of the services around the one under test, each filed under the
// real service's name, and the reading of local answers.
#pragma once

#include <cstdarg>
#include <algorithm>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataServiceBase.h"
#include "SessionManager/hook_fakes.h"
#include "feature/ixcommon.h"
#include "litejson/json.h"

namespace kivtest {

// "CloudSvc" that records what the watch-list service reports and queues:
// "SetPriInfo|key|change|sync|file", "AddSyncTask|json|type",
// "SetSyncDataKey|name|type", "PutSyncDataKey|name|type|version" and
// "SetDownTime|name".
class RecordingCloud : public CDataServiceBase {
public:
    RecordingCloud(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore)
        : CDataServiceBase(pClient, pCore, "CloudSvc") {}
    // The arguments have no type information, so each branch must read them in the caller's order
    // and with the caller's types. Successive values go through separate statements because the
    // operands of + have no fixed evaluation order, and two va_arg reads in one expression could
    // swap.
    int SetOptV(const char* k, va_list a) override {
        if (std::strcmp(k, "SetPriInfo") == 0) {
            std::string key = va_arg(a, const char*);
            int change = va_arg(a, int);
            int sync = va_arg(a, int);
            // The file name is the only argument still unread here, so a single va_arg inside the
            // expression is unambiguous.
            calls.push_back("SetPriInfo|" + key + "|" + std::to_string(change) + "|" + std::to_string(sync) + "|" +
                            va_arg(a, const char*));
            return 0;
        }
        if (std::strcmp(k, "AddSyncTask") == 0) {
            std::string text = va_arg(a, const char*);
            calls.push_back("AddSyncTask|" + text + "|" + std::to_string(va_arg(a, int)));
            return 0;
        }
        // Both keys begin with a name and a type. The version is read for PutSyncDataKey alone;
        // reading it for SetSyncDataKey would fetch an argument that was not passed.
        if (std::strcmp(k, "SetSyncDataKey") == 0 || std::strcmp(k, "PutSyncDataKey") == 0) {
            std::string call = std::string(k) + "|" + va_arg(a, const char*);
            call += "|" + std::to_string(va_arg(a, int));
            if (std::strcmp(k, "PutSyncDataKey") == 0) call += std::string("|") + va_arg(a, const char*);
            calls.push_back(call);
            return 0;
        }
        if (std::strcmp(k, "SetDownTime") == 0) {
            calls.push_back(std::string("SetDownTime|") + va_arg(a, const char*));
            return 0;
        }
        // Recorded as the key and two strings joined by bars, in the order the caller gave them.
        if (std::strcmp(k, "SetDownContent") == 0) {
            std::string call = std::string("SetDownContent|") + va_arg(a, const char*);
            calls.push_back(call + "|" + va_arg(a, const char*));
            return 0;
        }
        // Comparing the key consumes no argument, so the base class receives the list still at its
        // beginning.
        return CDataServiceBase::SetOptV(k, a);
    }
    int GetOptV(const char* k, va_list a) override {
        // The answer goes through the caller's int pointer, and the return value 0 merely reports
        // that the key was handled.
        if (std::strcmp(k, "AutoSyncPriData") == 0) {
            *va_arg(a, int*) = autoSync;
            return 0;
        }
        return CDataServiceBase::GetOptV(k, a);
    }
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return Record(); }
    static kiv::mobile::IDataService* Create(kiv::mobile::IMBClient* c, kiv::mobile::IAppCore* p) {
        return new RecordingCloud(c, p);
    }
    static const kiv::mobile::ServiceClassInfo* Record() {
        static const kiv::mobile::ServiceClassInfo s_info = {"CCloudSvc", "CloudSvc", sizeof(RecordingCloud), 1,
                                                             &Create};
        return &s_info;
    }

    std::vector<std::string> calls;
    // Off unless a test sets it; GetOptV reads it on each call, so a change takes effect at once.
    int autoSync = 0;
};

// "SelfStockDS" that answers "IfSyncPending" with a set count and records
// the options the cloud service sets and the runs it starts.
class PendingSelfStock : public CDataServiceBase {
public:
    PendingSelfStock(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore)
        : CDataServiceBase(pClient, pCore, "SelfStockDS") {}
    // Every option is recorded in order of arrival and answered with 0; none reaches the base
    // class. A key without a branch is noted by name alone, with its arguments left unread.
    int SetOptV(const char* k, va_list a) override {
        std::string key = k;
        if (key == "SetCurClient") {
            // The pointer is reduced to "client" or "null", which keeps the expected texts the
            // same from run to run.
            calls.push_back(key + (va_arg(a, kiv::mobile::IMBClient*) ? " client" : " null"));
        } else if (key == "GroupName") {
            // The group is read in its own statement so that it is taken before the number: "zxg"
            // and 0 give "GroupName zxg 0".
            std::string group = va_arg(a, const char*);
            calls.push_back(key + " " + group + " " + std::to_string(va_arg(a, int)));
        } else if (key == "UserID" || key == "OID") {
            calls.push_back(key + " " + va_arg(a, const char*));
        } else if (key == "AutoSyncPriData" || key == "FroceUp" || key == "MergeDown") {
            calls.push_back(key + " " + std::to_string(va_arg(a, int)));
        } else {
            calls.push_back(key);
        }
        return 0;
    }
    int GetOptV(const char* k, va_list a) override {
        // The pending count is the return value itself, not something written through a pointer as
        // with AutoSyncPriData above.
        return std::strcmp(k, "IfSyncPending") == 0 ? pending : CDataServiceBase::GetOptV(k, a);
    }
    // Notes the request number and starts nothing, so Run 0 in the list marks the moment a real
    // run would begin. The text and further arguments are ignored.
    int Request(std::int64_t nReqNo, const char*, ...) override {
        calls.push_back("Run " + std::to_string(nReqNo));
        return 0;
    }
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return Record(); }
    static kiv::mobile::IDataService* Create(kiv::mobile::IMBClient* c, kiv::mobile::IAppCore* p) {
        return new PendingSelfStock(c, p);
    }
    static const kiv::mobile::ServiceClassInfo* Record() {
        // Carries the same names as the record of HeldRunSelfStockDS, so a host should be given
        // one of the two, not both.
        static const kiv::mobile::ServiceClassInfo s_info = {"CSelfStockDS", "SelfStockDS", sizeof(PendingSelfStock), 1,
                                                             &Create};
        return &s_info;
    }

    std::vector<std::string> calls;
    int pending = 0;
};

// "SelfStockDS" whose run stays under way until the test ends it.
class HeldRunSelfStockDS : public CSelfStockDS {
public:
    using CSelfStockDS::CSelfStockDS;
    static kiv::mobile::IDataService* Create(kiv::mobile::IMBClient* c, kiv::mobile::IAppCore* p) {
        return new HeldRunSelfStockDS(c, p);
    }
    static const kiv::mobile::ServiceClassInfo* Record() {
        static const kiv::mobile::ServiceClassInfo s_info = {"CSelfStockDS", "SelfStockDS", sizeof(HeldRunSelfStockDS),
                                                             1, &Create};
        return &s_info;
    }
    // Counts the runs begun, readable by a test although StartRun itself is protected.
    int started = 0;

protected:
    // Does not call the base version, so the work of a run is not done and nothing here reports it
    // finished. The rest of CSelfStockDS behaves as usual.
    void StartRun() override { ++started; }
};

// The fields of a local answer's IX body.
struct LocalAnswer {
    // These defaults are also what ReadLocalAnswer returns for an empty or unreadable body, so
    // code 0 with empty texts does not by itself show a successful answer.
    int code = 0;
    std::string text, content, contentType;
};

// Works with any type that has name and body strings, such as TappedAnswer.
template <class Event>
LocalAnswer ReadLocalAnswer(const Event& e) {
    LocalAnswer answer;
    // The reader is given a writable copy, which keeps the caller's event unchanged.
    std::vector<char> body(e.body.begin(), e.body.end());
    if (body.empty()) return answer;
    CIXCommon ix(nullptr, nullptr);
    // The length passed leaves out the last byte, so a body of 10 bytes is read as 9. The check
    // for an empty body must come first, because size 0 minus 1 would wrap to a huge number.
    if (!ix.CreateStructToNodeRead(e.name.c_str(), body.data(), static_cast<DWORD>(body.size() - 1))) return answer;
    answer.code = ix.GetReturnNo();
    // One buffer serves all three texts; each is copied into its string before the next call
    // overwrites it.
    std::vector<char> sz(4096);
    answer.text = ix.GetErrmsg(sz.data(), static_cast<WORD>(sz.size()));
    // Without a first line, content and contentType stay empty while the code and the message are
    // still returned.
    if (ix.MoveToLine(1)) {
        answer.content = ix.GetItemValueFromKey("Content", sz.data(), static_cast<WORD>(sz.size()));
        answer.contentType = ix.GetItemValueFromKey("ContentType", sz.data(), static_cast<WORD>(sz.size()));
    }
    return answer;
}

// A JSON text with the members of every object sorted by name, for
// comparing values whatever order they were written in; "<no JSON>" when it
// does not parse.
inline std::string CanonicalNode(JsonVariant* hNode) {
    // Works from the leaves up: a plain value is formatted directly, while a container first
    // collects the texts of its children. Thus {"b":1,"a":[2,1]} becomes {"a":[2,1],"b":1}.
    int nType = JsonVariantGetType(hNode);
    if (nType != JT_OBJECT && nType != JT_ARRAY) {
        TClibStr text;
        JsonVariantFormatValue(text, hNode);
        return text.Str();
    }
    std::vector<std::pair<std::string, std::string>> members;
    POSITION pos = JsonVariantGetFirstPos(hNode);
    while (pos) {
        JsonVariant* hChild = JsonVariantGetNext(hNode, &pos);
        // Array elements get an empty name, which is not printed later; the recursion has finished
        // with the child before it is released.
        members.emplace_back(nType == JT_OBJECT ? JsonVariantGetName(hChild) : "", CanonicalNode(hChild));
        JsonVariantRelease(hChild);
    }
    // Only objects are sorted, because the order of array elements is part of their value. Members
    // that share a name are ordered by their text, so the result remains fixed.
    if (nType == JT_OBJECT) std::sort(members.begin(), members.end());
    std::string text = nType == JT_OBJECT ? "{" : "[";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i) text += ",";
        if (nType == JT_OBJECT) text += "\"" + members[i].first + "\":";
        text += members[i].second;
    }
    return text + (nType == JT_OBJECT ? "}" : "]");
}

inline std::string Canonical(const std::string& json) {
    JsonVariant* hRoot = JsonParseText(json.c_str(), 936, 936);
    // The tree is turned into text before the root is released, and the returned string no longer
    // depends on it.
    std::string text = hRoot ? CanonicalNode(hRoot) : "<no JSON>";
    JsonVariantRelease(hRoot);
    return text;
}

}  // namespace kivtest
