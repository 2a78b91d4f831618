// Jobs that need no link:
//   CTAJob_Null    finishes at once with the "ErrType", "ErrCode" and
//                  "ErrInfo" set on it (a record the caller delivers itself)
//   CTAJob_Closed  the same; the engine posts one when a client's link ends
//   CTAJob_Time    a timer: it joins the engine's timer chain and finishes
//                  after its "Time" seconds; a negative time, or a chain that
//                  does not run, finishes it with 10005 "加入时间链失败"
#pragma once

#include <cstdint>

#include "taapi/src/tajob.h"

class CTAJob_Null : public CTAJob {
public:
    explicit CTAJob_Null(const char* pszClassName) : CTAJob(pszClassName) {}

protected:
    void Run() override;
    BOOL UsesJobTimeOut() const override { return FALSE; }
    void ResetResult() override {}
};

class CTAJob_Time : public CTAJob {
public:
    explicit CTAJob_Time(const char* pszClassName) : CTAJob(pszClassName) {}
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;

protected:
    void Run() override;
    void OnFinished() override;
    BOOL UsesJobTimeOut() const override { return FALSE; }

private:
    int m_nTime = 0;
    std::uint64_t m_nTimer = 0;
};
