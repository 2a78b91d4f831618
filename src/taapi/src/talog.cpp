#include "taapi/src/talog.h"

#include <pthread.h>

#include <cstdarg>
#include <ctime>

CTALog::~CTALog() {
    if (m_pFile) std::fclose(m_pFile);
}

BOOL CTALog::Open(const std::string& strPath, BOOL bOn, int nLevel, BOOL bFlush) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    m_nLevel = nLevel;
    m_bFlush = bFlush;
    if (!bOn || strPath.empty()) return TRUE;
    m_pFile = std::fopen(strPath.c_str(), "ab");
    return m_pFile ? TRUE : FALSE;
}

void CTALog::SetLevel(int nLevel) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nLevel = nLevel;
}

int CTALog::GetLevel() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nLevel;
}

BOOL CTALog::IsOn(int nLevel) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pFile != nullptr && nLevel <= m_nLevel;
}

void CTALog::Print(int nLevel, const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    PrintV(nLevel, pszFormat, args);
    va_end(args);
}

void CTALog::PrintV(int nLevel, const char* pszFormat, va_list args) {
    if (!IsOn(nLevel)) return;
    char szText[2048];
    std::vsnprintf(szText, sizeof(szText), pszFormat, args);
    WriteLine(nLevel, szText);
}

void CTALog::Data(int nLevel, const void* pData, int nLength) {
    if (!IsOn(nLevel) || nLength < 0) return;
    const auto* p = static_cast<const unsigned char*>(pData);
    std::string text = "DATA,SIZE=" + std::to_string(nLength);
    for (int i = 0; i < nLength && p; ++i) {
        char sz[4];
        std::snprintf(sz, sizeof(sz), "%02X", p[i]);
        text += i % 16 == 0 ? '\n' : ' ';
        text += sz;
    }
    WriteLine(nLevel, text.c_str());
}

void CTALog::WriteLine(int nLevel, const char* pszText) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    char szHead[96];
    std::snprintf(szHead, sizeof(szHead), "%04d-%02d-%02d %02d:%02d:%02d.%03ld [%d] [%lx] ",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, now.tv_nsec / 1000000, nLevel,
                  static_cast<unsigned long>(pthread_self()));
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_pFile) return;
    std::fputs(szHead, m_pFile);
    std::fputs(pszText, m_pFile);
    std::fputc('\n', m_pFile);
    if (m_bFlush) std::fflush(m_pFile);
}
