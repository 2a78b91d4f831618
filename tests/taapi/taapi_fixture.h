// An engine over loopback servers for the engine's tests: the configuration
// XML of the clusters, the engine started in a fresh home folder, and waits
// for finished jobs on the default queue.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "taapi/src/taprotocol.h"
#include "taapi/taapi.h"
#include "taapi/taengine.h"

namespace tatest {

using kiv::taapi::IClient;
using kiv::taapi::IEngine;
using kiv::taapi::IJob;
using kiv::taapi::IJobQueue;

struct HostSpec {
    int id;
    int port;
    int weight;
    std::string extra;  // more attributes
};

inline HostSpec Host(int id, int port, int weight = 100, const std::string& extra = "") {
    return HostSpec{id, port, weight, extra};
}

inline std::string HostXml(const HostSpec& h) {
    return "<Host ID=\"" + std::to_string(h.id) + "\" Address=\"127.0.0.1\" Port=\"" +
           std::to_string(h.port) + "\" Weight=\"" + std::to_string(h.weight) + "\" " + h.extra +
           "/>";
}

inline std::string ClusterXml(int id, const std::vector<HostSpec>& hosts,
                              const std::string& extra = "") {
    std::string xml = "<Cluster ID=\"" + std::to_string(id) + "\" " + extra + ">";
    for (const HostSpec& h : hosts) xml += HostXml(h);
    return xml + "</Cluster>";
}

inline std::string EngineXml(const std::string& engineAttrs, const std::string& clusters) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine " + engineAttrs +
           "><ClusterGroup>" + clusters + "</ClusterGroup></TAEngine></TAAPI>";
}

// A port nobody listens on.
int ClosedPort();

inline std::string ClassOf(IJob* job) {
    const char* name = "";
    job->Get("ObjClsName", &name);
    return name;
}

inline int IntOf(kiv::IObject* object, const char* key) {
    int value = -12345;
    object->Get(key, &value);
    return value;
}

// The GBK form of a UTF-8 text, as the engine's own texts are kept.
std::string Gbk(const std::string& utf8);

inline std::string TextOf(kiv::IObject* object, const char* key) {
    const char* text = nullptr;
    object->Get(key, &text);
    return text ? text : "(null)";
}

class EngineFixture {
public:
    explicit EngineFixture(const std::string& xml, bool start = true) {
        engine_ = CTAEngine::CreateInstance(xml.c_str(), static_cast<int>(xml.size()),
                                            home_.path().c_str(), "");
        if (engine_ && start) {
            char error[128] = {};
            started_ = engine_->StartupEx(error, sizeof(error));
            EXPECT_TRUE(started_) << error;
        }
        if (engine_) queue_ = engine_->QueryJobQueue(nullptr);
    }
    ~EngineFixture() {
        // A job NextOf passed over and nobody took afterwards finished
        // unexpected: a test must take every job it lets come first.
        for (IJob* job : held_) {
            ADD_FAILURE() << "a finished " << ClassOf(job) << " job was never taken";
            job->Release();
        }
        for (IClient* client : clients_) client->Release();
        if (engine_) {
            engine_->ShutdownEx(5);
            if (queue_) queue_->Release();
            engine_->ClearupEx();
            engine_->Release();
        }
    }
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    IEngine* engine() const { return engine_; }
    IJobQueue* queue() const { return queue_; }
    const kivtest::TempDir& home() const { return home_; }

    // A client kept until the fixture ends.
    IClient* Client(int cluster, const char* cls = "CT_INET") {
        IClient* client = engine_->CreateClient(cls, cluster);
        if (client) clients_.push_back(client);
        return client;
    }
    IJob* Job(IClient* client, const char* cls, int type = 0, std::int64_t data = 0,
              IJobQueue* queue = nullptr) {
        return engine_->CreateJob(client, cls, type, 0, data, queue);
    }
    // The next finished job of the default queue (one NextOf passed over
    // first), or null after waitMs.
    IJob* Next(int waitMs = 5000) {
        if (!held_.empty()) {
            IJob* job = held_.front();
            held_.erase(held_.begin());
            return job;
        }
        return queue_->GetQueuedCompletionJob(static_cast<DWORD>(waitMs), nullptr);
    }
    // Waits for the next finished job of the class. Jobs of other classes
    // that come first are kept, in order, for later calls: none is lost
    // unseen.
    IJob* NextOf(const std::string& cls, int waitMs = 5000) {
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (ClassOf(*it) != cls) continue;
            IJob* job = *it;
            held_.erase(it);
            return job;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            IJob* job = queue_->GetQueuedCompletionJob(20, nullptr);
            if (!job) continue;
            if (ClassOf(job) == cls) return job;
            held_.push_back(job);
        }
        return nullptr;
    }
    // Runs an open job of the class on the client and returns it finished.
    IJob* Open(IClient* client, const char* cls = "CTAJob_OpenEx", int useBalance = 1,
               int hostId = 0) {
        IJob* job = Job(client, cls, 2);
        job->Set("UseBalance", useBalance);
        if (hostId) job->Set("HostID", hostId);
        EXPECT_TRUE(job->Execute());
        job->Release();
        return NextOf(cls);
    }

private:
    kivtest::TempDir home_;
    IEngine* engine_ = nullptr;
    IJobQueue* queue_ = nullptr;
    bool started_ = false;
    std::vector<IClient*> clients_;
    std::vector<IJob*> held_;  // finished jobs NextOf passed over, in order
};

}  // namespace tatest

namespace tatest {

// Function number of the echo requests of the tests.
constexpr WORD kEchoFunc = 0x0100;

// Registers "TestEcho": a request job whose request is its "Body" under
// kEchoFunc and whose answer comes back in "Body".
void RegisterEchoJob();

}  // namespace tatest
