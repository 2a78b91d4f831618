// File store transfers: a file goes up or comes down in pieces of at most
// 32 KiB, one piece answered before the next is asked for, and a transfer
// cut off (a dropped link, a time-out) goes on where it ended when it is run
// again with the same parameters.
//
//   CTAJob_TFSUpLoadEx    "TFSParam" (const char* route, const char* local
//                         path, int overwrite flag): the route names the file
//                         in the store ("memtrans|%s", "CloudSource|%s|%s.%s");
//                         the server holds a cut-off upload of the same route,
//                         size and MD5 and says how much, and only the rest is
//                         sent. Finishes once, without content, when the
//                         server has stored the file and checked it whole.
//   CTAJob_TFSDownLoadEx  "TFSParam" (const char* route, const char* local
//                         path): the file is written to "<target>.part" (with
//                         its size and MD5 in "<target>.part.info", which lets
//                         a later run go on from there), checked against the
//                         MD5 the server gave, and renamed to the target. A
//                         local path ending in '/' is a folder: the target is
//                         the file name the server gives, which must be a plain
//                         name (no folder part, not "." or "..", no control
//                         character); anything else fails the job and nothing
//                         is written.
//
// Both: "TFSServerPath" (Get: char* buffer, int size) is the file's path in
// the store; "JobTimeOut" bounds the wait for each answer, not the whole
// transfer. Results as the other jobs, and 7/10020 when the local file cannot
// be read or written, 7/10021 when a downloaded file does not match its MD5
// (the partial file is then removed), 7/10006 for answers that do not fit
// the request (an offset or length other than asked for, a piece past the
// end, an unsafe file name).
//
// Thread-safety: as CTAJobRequest; the answers arrive on an I/O thread one
// at a time, and the local file is touched only there and in Run.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "taapi/src/tajobrequest.h"

// The base of both: the parameters, the server path and the steps.
class CTAJobTFS : public CTAJobRequest {
public:
    explicit CTAJobTFS(const char* pszClassName) : CTAJobRequest(pszClassName) {}
    BOOL GetV(const char* pszKey, va_list args) override;

protected:
    ~CTAJobTFS() override;
    void OnAnswer(CTAFrame& answer) override;
    void OnFinished() override;
    // Reads an answer of the function the job waits for.
    virtual void OnStep(CTAFrame& answer) = 0;
    // Sends the next request; the job waits for its answer.
    void SendStep(WORD wFuncNo, std::vector<BYTE> body);
    // Clears the run's state before a run.
    void ResetRun();
    void CloseFile();
    void SetServerPath(const std::string& strServerPath);

    // Set before Execute, read by the run.
    std::string m_strRoute;
    std::string m_strLocalPath;
    // The run's own, under m_runLock: the run's thread, the I/O thread with
    // each answer, and whichever thread finishes the job (which closes the
    // file) take it in turn. Taken before m_lock, never inside it.
    std::recursive_mutex m_runLock;
    WORD m_wWaitFunc = 0;
    int m_fd = -1;
    std::int64_t m_nSize = 0;
    std::int64_t m_nOffset = 0;
    std::vector<BYTE> m_md5;

private:
    std::string m_strServerPath;  // guarded by m_lock
};

class CTAJob_TFSUpLoadEx : public CTAJobTFS {
public:
    explicit CTAJob_TFSUpLoadEx(const char* pszClassName) : CTAJobTFS(pszClassName) {}
    BOOL SetV(const char* pszKey, va_list args) override;

protected:
    void Run() override;
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
    void OnStep(CTAFrame& answer) override;

private:
    void SendPieceOrEnd();

    int m_nOverwrite = 0;
    int m_nTransfer = 0;
    std::int64_t m_nSent = 0;  // bytes in the piece waiting for its answer
};

class CTAJob_TFSDownLoadEx : public CTAJobTFS {
public:
    explicit CTAJob_TFSDownLoadEx(const char* pszClassName) : CTAJobTFS(pszClassName) {}
    BOOL SetV(const char* pszKey, va_list args) override;

protected:
    void Run() override;
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
    void OnStep(CTAFrame& answer) override;

private:
    void OnBegin(CTAFrame& answer);
    void OnPiece(CTAFrame& answer);
    void SendPieceOrFinish();
    void Complete();

    std::string m_strTarget;
    int m_nWanted = 0;
};

// A name a server gives a file is used as a file name in a folder only when
// this holds: not empty, at most 255 bytes, not "." or "..", no '/', '\\' or
// control character.
BOOL TAIsPlainFileName(const std::string& strName);
