// A TC client model in a temporary home and work folder, with recorders of
// the events and job codes it reports, and small builders of IX answers.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "feature/ixcommon.h"
#include "support/temp_dir.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"

namespace tctest {

struct EventRecord {
    int event;
    void* sender;
    std::intptr_t a1;
    std::intptr_t a2;
    std::intptr_t a3;
    std::string text;  // a record's text, when the event carries one
};

struct JobRecord {
    void* job;
    int code;
    std::intptr_t a1;
    std::intptr_t a2;
    int errType;
    int errCode;
    std::string errText;
};

// Records what the model reports; answers events and job codes with the
// values set here.
class Recorder {
public:
    std::vector<EventRecord> events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    std::vector<JobRecord> jobs() {
        std::lock_guard<std::mutex> lock(mutex_);
        return jobs_;
    }
    int count(int event) {
        int n = 0;
        for (const EventRecord& e : events()) n += e.event == event;
        return n;
    }
    int countJobs(int code) {
        int n = 0;
        for (const JobRecord& j : jobs()) n += j.code == code;
        return n;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
        jobs_.clear();
    }

    std::intptr_t eventAnswer = 0;
    std::intptr_t jobAnswer = 0;

    static std::intptr_t OnEvent(CTcCliModel*, void* sender, int event, std::uintptr_t user,
                                 std::intptr_t a1, std::intptr_t a2, std::intptr_t a3) {
        auto* self = reinterpret_cast<Recorder*>(user);
        EventRecord record{event, sender, a1, a2, a3, {}};
        switch (event) {
            case TCEV_UNSOLICITED:
                record.text = reinterpret_cast<TCUNSOLICITED*>(a1)->m_pszText;
                break;
            case TCEV_SITE_RESTORED:
                record.text = reinterpret_cast<TCSITERESTORED*>(a1)->m_pszText;
                record.a2 = reinterpret_cast<TCSITERESTORED*>(a1)->m_bFlag;
                break;
            case TCEV_SERVER_MESSAGE:
            case TCEV_SERVER_TEXTS: {
                auto* m = reinterpret_cast<TCSERVERMESSAGE*>(a1);
                record.text =
                    std::string(m->m_pszText1) + "|" + m->m_pszText2 + "|" + m->m_pszText3;
                record.a2 = m->m_dwFirst;
                record.a3 = m->m_dwSecond;
                break;
            }
            case TCEV_RELOGIN_ENDED:
                record.a2 = reinterpret_cast<TCRELOGINENDED*>(a1)->m_bFailed;
                record.a3 = reinterpret_cast<TCRELOGINENDED*>(a1)->m_bLimitReached;
                break;
            default: break;
        }
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->events_.push_back(record);
        return self->eventAnswer;
    }

    static std::intptr_t OnJob(CTcCliModel*, void* job, int code, std::uintptr_t user,
                               std::intptr_t a1, std::intptr_t a2, std::intptr_t) {
        auto* self = reinterpret_cast<Recorder*>(user);
        auto* tcJob = static_cast<CSkepJob*>(job);
        JobRecord record{
            job, code, a1, a2, tcJob->m_nErrType, tcJob->m_nErrCode, tcJob->m_szErrText};
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->jobs_.push_back(record);
        return self->jobAnswer;
    }

private:
    std::mutex mutex_;
    std::vector<EventRecord> events_;
    std::vector<JobRecord> jobs_;
};

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = dir.path() + "/home/";
        work = dir.path() + "/work/";
        mkdir(home.c_str(), 0755);
        mkdir(work.c_str(), 0755);
        model = std::make_unique<CTcCliModel>(home.c_str(), work.c_str(), "org", "uid", 0, 14, 1);
        model->SetEventCallback(&Recorder::OnEvent, reinterpret_cast<std::uintptr_t>(&recorder));
        model->SetJobCallback(&Recorder::OnJob, reinterpret_cast<std::uintptr_t>(&recorder));
    }
    void TearDown() override { model.reset(); }

    std::string CachePath(const std::string& name) const { return work + "TcApi_Cache/" + name; }

    kivtest::TempDir dir;
    std::string home;
    std::string work;
    Recorder recorder;
    std::unique_ptr<CTcCliModel> model;
};

// A connection that records the error code and type of each close.
class ClosingPeer : public CTcPeer {
public:
    explicit ClosingPeer(CTcCliModel* model) : CTcPeer(model, 2) {}
    void CloseWithError(int nErrCode, int nErrType, const char* lpszText,
                        BOOL bCancelPending) override {
        closes.push_back({nErrCode, nErrType});
        CTcPeer::CloseWithError(nErrCode, nErrType, lpszText, bCancelPending);
    }
    std::vector<std::pair<int, int>> closes;
};

// A model with one client, made before each test (the recorder cleared of
// what making it reported) and destroyed after it unless the test did.
class ClientModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        client = model->CreateClient(0);
        recorder.clear();
    }
    void TearDown() override {
        if (client) model->DestroyClient(client);
        ModelTest::TearDown();
    }

    CTcClient* client = nullptr;
};

// An IX answer of a structure written row by row without a dictionary and
// read back, as a job receives it.
class Answer {
public:
    Answer(int nStruct, const std::vector<WORD>& fields)
        : buffer_(8192), writer_(nullptr, static_cast<CWtCache*>(nullptr)) {
        const std::string name = std::to_string(nStruct);
        ok_ = writer_.CreateStructAs(name.c_str(), buffer_.data(), 0, 8192, IXMODE_WRITE, 0x922) &&
              writer_.InitBuffer();
        for (WORD id : fields) ok_ = ok_ && writer_.AddField(id, nullptr);
        struct_ = nStruct;
    }
    void Row(const std::vector<std::string>& values) {
        for (const std::string& v : values) ok_ = ok_ && writer_.AddItemValue(v.c_str());
        ok_ = ok_ && writer_.AddEOL();
    }
    // Ends the answer and opens it for reading; null when anything failed.
    CIXCommon* Finish(int nReturn, const char* pszMessage, int nTotal,
                      const char* pszCookies = nullptr) {
        ok_ = ok_ && writer_.SetReturn3(
                         nReturn, pszMessage, nTotal, pszCookies,
                         pszCookies ? static_cast<DWORD>(std::strlen(pszCookies)) : 0, nullptr);
        if (!ok_) return nullptr;
        text_.assign(writer_.GetBuffer(), writer_.GetBuffer() + writer_.GetBufferLength());
        text_.push_back('\0');
        reader_ = std::make_unique<CIXCommon>(nullptr, static_cast<CWtCache*>(nullptr));
        const std::string name = std::to_string(struct_);
        if (!reader_->CreateStructToNodeRead(name.c_str(), text_.data(),
                                             static_cast<DWORD>(text_.size() - 1))) {
            return nullptr;
        }
        return reader_.get();
    }

private:
    std::vector<char> buffer_;
    CIXCommon writer_;
    std::vector<char> text_;
    std::unique_ptr<CIXCommon> reader_;
    BOOL ok_ = FALSE;
    int struct_ = 0;
};

}  // namespace tctest
