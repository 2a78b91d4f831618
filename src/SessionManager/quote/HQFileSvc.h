// CHQFileSvc: the data service "HQFileSvc" that fetches named data files
// from the quote server and keeps a copy of each under "HQFileCache/" of the
// temporary folder, described in "HQFileInfo.json" there (one member per
// file, named by the file name with "/" turned into "|": "LocalMD5",
// "FileLen", "UpdateTime").
//
// Calling order: take a request number (GetSerialNo), SetOpt "DownFile"
// (const char* file name, int parameter, int request number) -> 0, then
// Request (request number) -> 0 when started, 1 without a client or a
// record under that number. The service asks for the file's length and MD5
// (function 4629); when they match the recorded copy, the cached bytes are
// the answer; otherwise the file comes in chunks of 30,000 bytes (function
// 4631, the parameter sent with each), is written to the cache and then
// recorded. The answer is a finished "CTAJob_InetTQL" job "Local:HQFileSvc"
// with the request number as job data and the file as its body; a failure
// is a local error answer under the request number:
//   -1 "文件不存在"       the server has no such file
//   -1 "状态错误"         file information for an unknown request number
//   -1 "下载状态错误"     a chunk for an unknown request number
//   -1 "Job申请失败"      no job could be created
//   -1 "文件名非法"       a name that would leave the cache folder (empty,
//                         absolute, or with a ".." component)
//   -1 "应答数据错误"     an answer shorter than the lengths it announces
//   -1 "文件长度不符"     the chunks did not add up to the announced length;
//                         nothing is stored then
//   -1 "写文件失败"       the cache file could not be written; the record
//                         stays as it was
// and a server error comes back as the base's error answer.
//
// Thread-safety: options and Request on the caller's thread, answers on
// engine threads; the downloads map is guarded by the service's lock, which
// is never held while a session is called.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SessionManager/DataServiceBase.h"

class CHQFileSvc : public CDataServiceBase {
public:
    static constexpr int kChunkSize = 30000;

    CHQFileSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CHQFileSvc() override;

    // "DownFile" records a download (a record under the same number is
    // replaced); any other key logs "不存在Key=%s" and answers 1.
    int SetOptV(const char* pszKey, va_list args) override;
    // Reads nothing -> 0.
    int GetOptV(const char*, va_list) override { return 0; }
    int Request(std::int64_t nReqNo, const char* pszParam, ...) override;
    void OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, const char* pBody,
                  int nBodyLength, std::int64_t nCallerData) override;
    // Lets the base answer the error under the request number: false.
    bool OnError(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, int nErrorType,
                 const char* pszErrorText, std::int64_t nCallerData) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();

    // Downloads recorded and not finished.
    int GetDownloadCount();

private:
    struct DownloadRecord {
        std::string strFileName;
        std::string strSection;
        std::string strLocalMD5;
        std::string strServerMD5;
        int nFileLength = 0;
        int nReceived = 0;
        std::vector<char> data;
        int nParam = 0;
    };

    void RequestFileInfo(std::int64_t nReqNo);
    void RequestFileChunk(std::int64_t nReqNo);
    // Sends a request body of the function; false when no job was made.
    bool SendRequest(std::int64_t nReqNo, int nFuncID, const char* pBody, int nLength);
    void OnFileInfo(std::int64_t nReqNo, const char* pBody, int nLength);
    void OnFileChunk(std::int64_t nReqNo, const char* pBody, int nLength);
    // Writes the complete file to the cache, then its record -> true.
    bool StoreFile(const DownloadRecord& record);
    // Answers the caller and drops the record.
    void FinishDownload(std::int64_t nReqNo, int nCode, const char* pszText);
    std::string CachePath(const std::string& strFileName) const;

    kiv::mobile::ILocalCfg* m_pFileInfoCfg = nullptr;  // not owned
    std::unordered_map<std::int64_t, std::unique_ptr<DownloadRecord>> m_downloads;
};
