// The answer dictionary: what a finished job of the session layer becomes
// for its caller on the main thread.
//
//   "ERR_CODE"  int       the job's error code (0 on success)        always
//   "ERR_TYPE"  int       its error type (4 from the server, 7 local)  always
//   "ERR_INFO"  QString   the error text decoded as GB 18030; "未知错误"
//                         when it does not decode, or when it is empty
//                         while the error type is not 0; absent when the
//                         text is empty and the error type is 0
//   "KEY_DATA"  QByteArray or QString, by job class (AnswerForm); absent
//                         when there is nothing to put, and always for a
//                         job that failed before the server answered it
//                         (an error type other than 4: 7 from the engine,
//                         100 from a reconnecting session), whose body may
//                         still hold the request's bytes
//
// Thread-safety: main thread (the jobs are read there).
#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

namespace kiv::taapi {
class IJob;
}

inline constexpr char kErrCode[] = "ERR_CODE";
inline constexpr char kErrType[] = "ERR_TYPE";
inline constexpr char kErrInfo[] = "ERR_INFO";
inline constexpr char kKeyData[] = "KEY_DATA";
inline constexpr char kUnknownError[] = "未知错误";
// The JobDataString of a TQL call whose body and answer are bytes.
inline constexpr char kINetDataJob[] = "CallINetDataJob";

// The properties every handler reads of an event's job.
struct JobView {
    int nJobType = 0;
    QByteArray className;
    qint64 nJobData = 0;
    int nErrType = 0;
    int nErrCode = 0;
    QByteArray errInfo;  // "" when the job has none

    static JobView Read(kiv::taapi::IJob* pJob);
    // True when the server answered the job (error type 0, or 4 for an
    // error answer).
    bool FromServer() const { return nErrType == 0 || nErrType == 4; }
    // The key of the job's request record: its job data as a signed 32-bit
    // number, as the index was given.
    qint32 RecordKey() const { return static_cast<qint32>(nJobData); }
};

// Gives an event's job reference back when the event is done with.
class JobRelease {
public:
    explicit JobRelease(kiv::taapi::IJob* pJob) : m_pJob(pJob) {}
    ~JobRelease();
    JobRelease(const JobRelease&) = delete;
    JobRelease& operator=(const JobRelease&) = delete;

private:
    kiv::taapi::IJob* m_pJob;
};

// The job's "Name", "Body" and "JobDataString" (none when it has none),
// and the server path of a finished file transfer (read into 512 bytes).
QByteArray JobName(kiv::taapi::IJob* pJob);
QByteArray JobBody(kiv::taapi::IJob* pJob);
std::optional<QByteArray> JobDataString(kiv::taapi::IJob* pJob);
QByteArray JobServerPath(kiv::taapi::IJob* pJob);

// What "KEY_DATA" holds for a job class.
enum class AnswerForm {
    Bytes,       // the body as bytes, when not empty
    TqlText,     // the body as GB 18030 text; bytes for a "CallINetDataJob"
    TextOnly,    // the body as GB 18030 text, whatever the job data says
    ServerPath,  // the file transfer's server path as text, when not empty
};

// "ERR_CODE", "ERR_TYPE" and, by the rule above, "ERR_INFO".
QVariantMap AnswerDictionary(const JobView& view);
// The error text by the rule above; none when there is none.
std::optional<QString> ErrorText(int nErrType, const QByteArray& errInfo);
// Adds "KEY_DATA" of the job in the form when the server answered it.
void AddKeyData(QVariantMap& answer, AnswerForm form, const JobView& view, kiv::taapi::IJob* pJob);
