#include "SessionManager/XLog.h"

#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "SessionManager/appcore/AppClock.h"
#include "vezeveza/datetime.h"
#include "vezeveza/sysutil.h"

namespace {

constexpr int kMessageSize = 3072;
constexpr int kHeadSize = 128;

const char* const kLevelNames[] = {"ERR ", "WARN", "NOTICE", "INFO", "DEBUG"};

// Local calendar time and milliseconds of the application clock.
void NowLocal(struct tm* pTm, int* pnMs) {
    std::int64_t ms = kiv::mobile::AppClockNowMs();
    std::int64_t sec = ms / 1000;
    int rest = static_cast<int>(ms % 1000);
    if (rest < 0) {
        rest += 1000;
        --sec;
    }
    clibLocalTime(pTm, static_cast<time_t>(sec));
    *pnMs = rest;
}

void FormatDate(const struct tm& tm, char* pszBuffer, int nSize) {
    clibSnprintf(pszBuffer, nSize, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

}  // namespace

XLog::XLog() = default;

XLog::XLog(int nLevel, const char* pszFolder, const char* pszName) { Open(nLevel, pszFolder, pszName, 0); }

XLog::~XLog() {
    if (m_pFile) std::fclose(m_pFile);
}

// Both are never destroyed: sessions' threads may still log while the
// process runs its exit handlers. Every line is flushed as written, and
// the exit closes the files.
XLog& XLog::Framework() {
    static auto* s_pLog = new XLog;
    return *s_pLog;
}

XLog& XLog::Cache() {
    static auto* s_pLog = new XLog;
    return *s_pLog;
}

void XLog::Open(int nLevel, const char* pszFolder, const char* pszName, int nDated) {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_nDated = nDated;
    SetLevel(nLevel);
    char szFolder[256];
    clibSnprintf(szFolder, sizeof szFolder, "%s", pszFolder ? pszFolder : "");
    std::size_t n = std::strlen(szFolder);
    if (n > 0 && (szFolder[n - 1] == '/' || szFolder[n - 1] == '\\')) szFolder[n - 1] = '\0';
    char szDate[32] = "";
    if (nDated) {
        struct tm tm;
        int ms = 0;
        NowLocal(&tm, &ms);
        FormatDate(tm, szDate, sizeof szDate);
    }
    clibSnprintf(m_szPath, sizeof m_szPath, "%s/%s%s", szFolder, szDate, pszName ? pszName : "");
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = std::fopen(m_szPath, "ab");
}

char* XLog::FormatHead(XLog* pLog, int nLevel, int nCode, int nLine, const char* pszSource, char* pszBuffer,
                       int nSize) {
    if (!pszBuffer || nSize < 1) return pszBuffer;
    pszBuffer[0] = '\0';
    if (nLevel < 0 || nLevel > XLOG_DEBUG) return pszBuffer;
    struct tm tm;
    int ms = 0;
    NowLocal(&tm, &ms);
    char szTime[32];
    clibSnprintf(szTime, sizeof szTime, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    char szDate[32] = "";
    if (!pLog || !pLog->m_nDated) FormatDate(tm, szDate, sizeof szDate);
    char szSource[64];
    clibGetFileTitle(pszSource ? pszSource : "", szSource, sizeof szSource);
    // pthread_t is an integer on some systems and a pointer on others.
    auto nThread = (std::uint32_t)(std::uintptr_t)pthread_self();
    clibSnprintf(pszBuffer, nSize, "[%s/%s][%08X][%4s][%3d][%s:%4d]:", szDate, szTime, static_cast<unsigned>(nThread),
                 kLevelNames[nLevel], nCode, szSource, nLine);
    return pszBuffer;
}

void XLog::Print(XLog* pLog, int nLevel, const char* pszHead, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    Write(pLog, nLevel, pszHead, pszFormat, args);
    va_end(args);
}

void XLog::Write(XLog* pLog, int nLevel, const char* pszHead, const char* pszFormat, va_list args) {
    if (!pLog || nLevel > pLog->GetLevel()) return;
    // Header, message and line break go out in one write, so lines of
    // different threads never mix.
    char szLine[kHeadSize + kMessageSize + 1];
    int nHead = clibSnprintf(szLine, kHeadSize, "%s", pszHead ? pszHead : "");
    char* pMessage = szLine + nHead;
    int nMessage = 0;
    if (pszFormat) {
        int n = std::vsnprintf(pMessage, kMessageSize, pszFormat, args);
        nMessage = n < 0 ? 0 : (n >= kMessageSize ? kMessageSize - 1 : n);
    }
    pMessage[nMessage] = '\n';
    std::size_t nTotal = static_cast<std::size_t>(nHead + nMessage + 1);

    std::lock_guard<std::mutex> guard(pLog->m_mutex);
    if (!pLog->m_pFile) {
        pLog->m_pFile = std::fopen(pLog->m_szPath, "at+");
        if (!pLog->m_pFile) return;
    }
    std::fwrite(szLine, 1, nTotal, pLog->m_pFile);
    std::fflush(pLog->m_pFile);
}

namespace {

struct ResultRow {
    int nCode;
    const char* pszText;
};

const ResultRow kResults[] = {
    {0, "成功"},
    {-1, "失败"},
    {-2, "等待完成"},
    {-3, "创建失败"},
    {-4, "空指针"},
    {-5, "无此错误信息"},
    {-6, "内存申请失败"},
    {-11, "请求超时!"},
    {-12, "错误的指针!"},
    {-1001, "Client对象创建失败"},
    {-1002, "实例创建失败"},
    {-1003, "启动失败"},
    {-1004, "创建JOB失败"},
    {-1005, "创建连接JOB失败"},
    {-1501, "事件状态查找失败"},
    {-1502, "返回值状态查找失败"},
    {-1503, "预运行状态错误"},
    {-1504, "互斥状态重入"},
    {-1505, "事件状态错误"},
    {-1506, "正在登陆,请稍后"},
    {-1507, "未初始化"},
    {-1701, "加载配置失败"},
    {-1702, "保存配置失败"},
};
constexpr int kLastIndex = static_cast<int>(sizeof kResults / sizeof kResults[0]) - 1;

// The absolute value, or -1 when it cannot be represented.
long long AbsIndex(int nIndex) { return std::llabs(static_cast<long long>(nIndex)); }

}  // namespace

const char* GetAppCoreErrorText(int nIndex) {
    long long n = AbsIndex(nIndex);
    return kResults[n > kLastIndex ? 5 : n].pszText;
}

int GetAppCoreErrorCode(int nIndex) {
    long long n = AbsIndex(nIndex);
    if (n <= kLastIndex) return kResults[n].nCode;
    // Beyond int range only for INT_MIN, whose absolute value has no int.
    return n > 0x7FFFFFFF ? nIndex : static_cast<int>(n);
}

const char* LookupNameValue(const XNAMEVALUE* pTable, const char* pszName) {
    if (!pTable || !pszName || !*pszName) return "";
    for (int i = 0; i < 8; ++i) {
        if (!pTable[i].szName[0]) continue;
        if (std::strncmp(pTable[i].szName, pszName, sizeof pTable[i].szName) == 0 &&
            std::strlen(pszName) < sizeof pTable[i].szName)
            return pTable[i].szValue;
    }
    return "";
}
