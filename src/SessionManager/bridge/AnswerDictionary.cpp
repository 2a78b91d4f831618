#include "SessionManager/bridge/AnswerDictionary.h"

#include <cstring>

#include "SessionManager/bridge/text/GbkText.h"
#include "taapi/taapi.h"

namespace {
constexpr int kServerPathSize = 512;
}  // namespace

JobRelease::~JobRelease() { m_pJob->Release(); }

JobView JobView::Read(kiv::taapi::IJob* pJob) {
    JobView view;
    const char* pszClass = nullptr;
    const char* pszErrInfo = nullptr;
    std::int64_t nJobData = 0;
    pJob->Get("JobType", &view.nJobType);
    pJob->Get("ObjClsName", &pszClass);
    pJob->Get("JobData", &nJobData);
    pJob->Get("ErrType", &view.nErrType);
    pJob->Get("ErrCode", &view.nErrCode);
    pJob->Get("ErrInfo", &pszErrInfo);
    view.className = pszClass ? pszClass : "";
    view.nJobData = nJobData;
    view.errInfo = pszErrInfo ? pszErrInfo : "";
    return view;
}

QByteArray JobName(kiv::taapi::IJob* pJob) {
    const char* pszName = nullptr;
    pJob->Get("Name", &pszName);
    return QByteArray(pszName ? pszName : "");
}

QByteArray JobBody(kiv::taapi::IJob* pJob) {
    const char* pBody = nullptr;
    int nLength = 0;
    if (!pJob->Get("Body", &pBody, &nLength) || !pBody || nLength <= 0) return {};
    return QByteArray(pBody, nLength);
}

std::optional<QByteArray> JobDataString(kiv::taapi::IJob* pJob) {
    const char* pszText = nullptr;
    if (!pJob->Get("JobDataString", &pszText) || !pszText) return std::nullopt;
    return QByteArray(pszText);
}

QByteArray JobServerPath(kiv::taapi::IJob* pJob) {
    char szPath[kServerPathSize] = {};
    pJob->Get("TFSServerPath", szPath, kServerPathSize);
    szPath[kServerPathSize - 1] = '\0';
    return QByteArray(szPath);
}

std::optional<QString> ErrorText(int nErrType, const QByteArray& errInfo) {
    if (errInfo.isEmpty()) {
        if (nErrType == 0) return std::nullopt;
        return QString::fromUtf8(kUnknownError);
    }
    const std::optional<QString> text = DecodeGB18030Text(errInfo);
    return text && !text->isEmpty() ? *text : QString::fromUtf8(kUnknownError);
}

QVariantMap AnswerDictionary(const JobView& view) {
    QVariantMap answer;
    answer[kErrCode] = view.nErrCode;
    answer[kErrType] = view.nErrType;
    if (std::optional<QString> text = ErrorText(view.nErrType, view.errInfo)) answer[kErrInfo] = *text;
    return answer;
}

void AddKeyData(QVariantMap& answer, AnswerForm form, const JobView& view, kiv::taapi::IJob* pJob) {
    if (!view.FromServer()) return;
    switch (form) {
        case AnswerForm::Bytes: {
            const QByteArray body = JobBody(pJob);
            if (!body.isEmpty()) answer[kKeyData] = body;
            return;
        }
        case AnswerForm::TqlText: {
            const QByteArray body = JobBody(pJob);
            if (body.isEmpty()) return;
            if (JobDataString(pJob) == QByteArray(kINetDataJob)) {
                answer[kKeyData] = body;
            } else if (std::optional<QString> text = DecodeGB18030(body)) {
                answer[kKeyData] = *text;
            }
            return;
        }
        case AnswerForm::TextOnly: {
            const QByteArray body = JobBody(pJob);
            if (body.isEmpty()) return;
            if (std::optional<QString> text = DecodeGB18030(body)) answer[kKeyData] = *text;
            return;
        }
        case AnswerForm::ServerPath: {
            const std::optional<QString> path = DecodeGB18030Text(JobServerPath(pJob));
            if (path && !path->isEmpty()) answer[kKeyData] = *path;
            return;
        }
    }
}
