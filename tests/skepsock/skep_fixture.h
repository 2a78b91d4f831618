// Shared pieces of the peer-protocol tests: the transport frame written
// and read by hand as docs/protocol.md describes it, a job that records
// the transactions it receives, and a model fixture.
#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "skepsock/skepclimodel.h"
#include "skepsock/skepjob.h"
#include "skepsock/skeppeer.h"
#include "support/loopback_server.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace skeptest {

// A frame as it travels: 20-byte header, then the packed body.
struct Frame {
    // Header byte 3. The codec tests read the cipher mode from its low two bits and "compressed"
    // from 0x10.
    std::uint8_t flags = 0;
    std::uint32_t id = 0;
    std::uint16_t func = 0;
    // Body length before packing, from header offset 16. The packed length has no field of its
    // own: after ReadFrame it is body.size().
    std::uint32_t unpacked = 0;
    std::string body;  // packed
};

// Appends the low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
inline void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Walks from the highest byte down so that each shift makes room for the next lower one. The cast
// stops a byte of 0x80 or more from being sign-extended into the bytes above it. The string must
// hold at least at + 4 bytes.
inline std::uint32_t Get32(const std::string& s, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The bytes of a frame with a plain body (or the lengths given).
inline std::string MakeFrame(std::uint32_t id, std::uint16_t func, const std::string& body,
                             std::uint8_t flags = 0, std::int64_t packed = -1,
                             std::int64_t unpacked = -1) {
    // Offsets: 0 the three fixed bytes, 3 flags, 4 id, 8 func, 10 two zeros, 12 packed length, 16
    // unpacked length, 20 body. A 12-byte body so makes a frame of 32 bytes.
    std::string out = "SK";
    out.push_back('\x01');
    out.push_back(static_cast<char>(flags));
    Put32(out, id);
    out.push_back(static_cast<char>(func & 0xFF));
    out.push_back(static_cast<char>(func >> 8));
    out.append(2, '\0');
    // A negative argument means "take the body's size", so 0 stays a length that can be asked for.
    // The 64-bit parameter lets a test claim up to 0xFFFFFFFF, whatever the body really holds.
    Put32(out, packed >= 0 ? static_cast<std::uint32_t>(packed)
                           : static_cast<std::uint32_t>(body.size()));
    Put32(out, unpacked >= 0 ? static_cast<std::uint32_t>(unpacked)
                             : static_cast<std::uint32_t>(body.size()));
    return out + body;
}

// False on a short read, on wrong leading bytes or on a packed length above the cap. By the last
// of these the header fields are already filled in, so use the frame only after true. The body is
// left packed.
inline bool ReadFrame(int fd, Frame& frame) {
    std::string head;
    if (!kivtest::ReadExact(fd, head, 20) || head.compare(0, 3, "SK\x01") != 0) return false;
    frame.flags = static_cast<std::uint8_t>(head[3]);
    frame.id = Get32(head, 4);
    frame.func = static_cast<std::uint16_t>(static_cast<unsigned char>(head[8]) |
                                            static_cast<unsigned char>(head[9]) << 8);
    frame.unpacked = Get32(head, 16);
    std::uint32_t packed = Get32(head, 12);
    // Checked before the body is read, so a wild length never becomes a read of that size. Exactly
    // 16777216 still passes.
    if (packed > (1u << 24)) return false;
    return kivtest::ReadExact(fd, frame.body, packed);
}

// What a job saw of one transaction.
struct Seen {
    int kind;
    std::uint32_t identifier;
    bool failed;
    int errType;
    int errCode;
    std::uint16_t func;
    // With a failed transaction or an empty answer, func stays 0, this stays false and body stays
    // empty. Func set with this false means that an answer came but did not decode.
    bool decoded;
    std::string body;
};

// Records every transaction handed to it; decodes answers with the
// connection's codec.
class RecordingJob : public CSkepJob {
public:
    explicit RecordingJob(CSkepCliModel* model, DWORD flags = 0) : CSkepJob(model, 1, flags, 0) {}
    // Copies what the tests need, gives the transaction back, and only then publishes the record
    // under the lock.
    void OnEvent(CSkepPeer* peer, CSkepTransaction* trans) override {
        Seen seen{trans->m_nKind,
                  trans->m_dwIdentifier,
                  trans->m_bFailed != 0,
                  trans->m_nErrType,
                  trans->m_nErrCode,
                  0,
                  false,
                  {}};
        CSkepMsg* answer = trans->m_pAnsMsg;
        if (!trans->m_bFailed && answer && answer->m_dwTotalLength > 0) {
            seen.func = answer->m_wFuncID;
            seen.decoded = peer->Decode(answer) != 0;
            if (seen.decoded) {
                // Read only after Decode has succeeded. Giving the length keeps zero bytes inside
                // the body.
                seen.body.assign(reinterpret_cast<char*>(CSkepPeer::GetBody(answer)),
                                 answer->m_dwBodyLength);
            }
        }
        // The last use of trans and of the answer inside it. As it comes before the notification,
        // a test woken by WaitFor knows that the transaction has been handed back.
        peer->GetCliModel()->ReleaseTransaction(trans, __FILE__);
        std::lock_guard<std::mutex> guard(lock_);
        seen_.push_back(seen);
        cv_.notify_all();
    }
    // Counts records since the job was made, not new ones, so it returns at once if n have already
    // arrived. False means that the time ran out.
    bool WaitFor(size_t n, int ms = 3000) {
        std::unique_lock<std::mutex> guard(lock_);
        return cv_.wait_for(guard, std::chrono::milliseconds(ms),
                            [&] { return seen_.size() >= n; });
    }
    // A copy, so a test can look through it while further transactions arrive.
    std::vector<Seen> Snapshot() {
        std::lock_guard<std::mutex> guard(lock_);
        return seen_;
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    std::vector<Seen> seen_;
};

// A connection that records its events.
class RecordingPeer : public CSkepPeer {
public:
    using CSkepPeer::CSkepPeer;
    struct Event {
        int code;
        int closeType;
        int closeCode;
        std::string text;
        std::uint16_t func;
        std::string body;
    };
    // Runs like RecordingJob::OnEvent, but leaves the event and its message alone after copying; a
    // null close text becomes an empty string.
    void OnEvent(const CSkepEvent* event) override {
        Event e{event->m_nEvent,
                event->m_nCloseType,
                event->m_nCloseCode,
                event->m_pszCloseText ? event->m_pszCloseText : "",
                0,
                {}};
        if (event->m_nEvent == SKEP_EVENT_PACKET && event->m_pAnsMsg) {
            e.func = event->m_pAnsMsg->m_wFuncID;
            // If decoding fails, func is still recorded and the body stays empty.
            if (Decode(event->m_pAnsMsg)) {
                e.body.assign(reinterpret_cast<char*>(GetBody(event->m_pAnsMsg)),
                              event->m_pAnsMsg->m_dwBodyLength);
            }
        }
        std::lock_guard<std::mutex> guard(lock_);
        events_.push_back(e);
        cv_.notify_all();
    }
    bool WaitFor(size_t n, int ms = 3000) {
        std::unique_lock<std::mutex> guard(lock_);
        return cv_.wait_for(guard, std::chrono::milliseconds(ms),
                            [&] { return events_.size() >= n; });
    }
    std::vector<Event> Events() {
        std::lock_guard<std::mutex> guard(lock_);
        return events_;
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    std::vector<Event> events_;
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model_.SetHeartBeat(TRUE, 1);
        char message[128];
        // A fatal failure here makes gtest skip the test body, so tests can count on a started
        // model.
        ASSERT_TRUE(model_.Startup(message, sizeof(message))) << message;
    }
    void TearDown() override {
        // Drops the fixture's references while the model still runs; Shutdown comes after.
        peers_.clear();
        model_.Shutdown();
    }

    // A connection of the model that lives until tear-down and goes through
    // its count: the heartbeat thread may hold a reference to any registered
    // connection for a moment, so none lives on a test's stack.
    CSkepPeer& NewPeer() {
        peers_.emplace_back(new CSkepPeer(&model_));
        return *peers_.back();
    }

    // A talking transaction with a body.
    CSkepTransaction* Talk(CSkepPeer* peer, std::uint16_t func, const std::string& body,
                           DWORD identifier = 16) {
        // The request is created with room for the body, which is then copied in plain. Null is
        // passed on for the caller to check.
        CSkepTransaction* trans = peer->CreateTalking(
            identifier, func, static_cast<DWORD>(body.size()), __FILE__, __LINE__);
        if (trans && !body.empty())
            std::memcpy(CSkepPeer::GetBody(trans->m_pReqMsg), body.data(), body.size());
        return trans;
    }

    // Declared before model_, which is given its address: members are destroyed in reverse order,
    // so it outlives the model.
    CSysRSManager rs_;
    CSkepCliModel model_{&rs_};

private:
    // Gives up one reference where the default deleter would destroy the object under another
    // holder.
    struct PeerRelease {
        void operator()(CSkepPeer* peer) const { peer->DelRef(); }
    };
    std::vector<std::unique_ptr<CSkepPeer, PeerRelease>> peers_;
};

}  // namespace skeptest
