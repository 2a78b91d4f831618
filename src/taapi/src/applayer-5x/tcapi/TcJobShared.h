// What the sources of CTcJob share: the error texts several of its steps
// answer with, the size of a login or dictionary request, and the reads of
// a decoded answer (its bytes, its size, a text of its part list).
#pragma once

#include <cstring>
#include <string>

#include "feature/polymer.h"
#include "skepsock/skepdefs.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"

namespace tcjob {

inline constexpr char kNoConnection[] = "通讯故障,功能提交失败。";
inline constexpr char kConnectionLost[] = "和服务器的连接已断开,请检查网络状态重新登录。";
inline constexpr char kBusy[] = "客户机网络繁忙或通讯连接已断开。";
inline constexpr char kBadLength[] = "应答返回的数据缓冲区长度非法。";
inline constexpr char kBadDict[] = "创建数据字典实例(%d-%d)失败，当前功能不被支持。";
inline constexpr char kReturnCode[] = "应答返回的接口处理异常:%d。";
inline constexpr char kTransport[] = "通讯错误或者客户机错误(%d)。";

inline constexpr DWORD kRequestBuffer = 4096;

inline BYTE* AnswerOf(CSkepTransaction* pTrans) {
    return reinterpret_cast<BYTE*>(pTrans->m_pAnsMsg->m_pBuf);
}

// Bytes of the decoded answer: header and body.
inline DWORD AnswerSize(CSkepTransaction* pTrans) {
    return TC_ANS_HEADER_SIZE + pTrans->m_pAnsMsg->m_dwBodyLength;
}

// The text of a part, up to its terminator or its size; empty when the
// part is missing.
inline std::string PartText(const CPolymer& parts, BYTE bKey) {
    const char* p = reinterpret_cast<const char*>(parts.GetItemPtr(bKey));
    if (p == nullptr) return "";
    return std::string(p, strnlen(p, parts.GetItemSize(bKey)));
}

}  // namespace tcjob
