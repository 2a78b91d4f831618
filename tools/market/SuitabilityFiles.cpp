/*
 * Puts the agreement page into the job store and installs two callbacks for uploads: one decides
 * whether a route is accepted, the other copies a record into a folder. Both take the record name
 * from the same parser, so a name that is not flat is neither accepted nor written. Routes outside
 * the suitability prefix are accepted by the check and ignored by the sink.
 */
#include "market/SuitabilityFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "loopback/tajobpeer.h"

namespace market {

namespace {

constexpr char kAgreement[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>投资者风险测评结果确认书</title></head><body>"
    "<h1>投资者风险测评结果确认书</h1>"
    "<p>尊敬的投资者：</p>"
    "<p>根据您填写的风险承受能力测评问卷，本公司对您的风险承受能力进行了评估，评估结果即为本次测评的等级。"
    "本公司将依据该等级向您推荐与之匹配的产品或服务；您主动购买风险等级高于您风险承受能力等级的产品或接受此类服务时，"
    "本公司将向您作出特别风险提示。</p>"
    "<p>测评结果基于您提供的信息作出。当您的财务状况、投资经验、投资目标等情况发生重大变化时，请及时重新进行测评。"
    "测评结果的有效期为两年，期满前请重新测评。</p>"
    "<p>本公司就测评结果所作的告知及提示，不构成对您投资收益的保证。投资有风险，入市需谨慎。</p>"
    "<p>演示证券股份有限公司</p>"
    "</body></html>";

// sizeof counts the literal's closing NUL, hence the minus one; a route shorter than the prefix
// compares unequal.
bool IsSuitabilityRoute(const std::string& strRoute) {
    return strRoute.compare(0, sizeof kSuitabilityRoute - 1, kSuitabilityRoute) == 0;
}

bool WriteWhole(const std::filesystem::path& target, const std::string& data) {
    std::filesystem::path temp = target;
    temp += ".part";
    {
        // The inner block closes the stream before the rename, and the flush brings out buffered
        // write errors while they can still be tested.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << data) || !out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temp, target, error);
    if (error) std::filesystem::remove(temp, error);
    return !error;
}

}  // namespace

std::string SuitabilityRecordName(const std::string& strRoute) {
    if (!IsSuitabilityRoute(strRoute)) return std::string();
    const std::string name = strRoute.substr(sizeof kSuitabilityRoute - 1);
    // The length 4 is given because the set ends in a NUL, which a plain literal would cut off.
    // "VOLQ|SDX|a/b" gives an empty name, "VOLQ|SDX|a.pdf" gives "a.pdf".
    if (name.empty() || name.find_first_of(std::string("/\\|\0", 4)) != std::string::npos ||
        name.find("..") != std::string::npos) {
        return std::string();
    }
    return name;
}

void AddSuitabilityFiles(CTALoopbackJobs& jobs, const std::string& strFolder) {
    jobs.PutFile(kSuitabilityAgreementRoute, kAgreement);
    auto check = [](const std::string& strRoute) {
        if (!IsSuitabilityRoute(strRoute)) return true;
        return strRoute != kSuitabilityAgreementRoute && !SuitabilityRecordName(strRoute).empty();
    };
    CTALoopbackJobs::UploadSink sink;
    if (!strFolder.empty()) {
        sink = [folder = std::filesystem::path(strFolder)](const std::string& strRoute, const std::string& data) {
            const std::string name = SuitabilityRecordName(strRoute);
            if (name.empty()) return;
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (!WriteWhole(folder / name, data)) std::fprintf(stderr, "kiv-market: cannot write %s\n", name.c_str());
        };
    }
    jobs.SetUploadRules(check, sink);
}

}  // namespace market
