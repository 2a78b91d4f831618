#include "taapi/src/applayer-rpc/tarpcframes.h"

#include "vezeveza/sequence.h"

namespace {

// A CSequence writer over a vector with room for n bytes (and the spare byte
// some writers keep).
struct Writer {
    explicit Writer(size_t n) : bytes(n + 1), seq(bytes.data(), static_cast<DWORD>(n + 1), 0) {}
    std::vector<BYTE> Take() {
        if (seq.m_bOverflow) return {};
        bytes.resize(seq.m_dwLength);
        return std::move(bytes);
    }
    std::vector<BYTE> bytes;
    CSequence seq;
};

CSequence Reader(const std::vector<BYTE>& body) {
    const DWORD n = static_cast<DWORD>(body.size());
    return CSequence(const_cast<BYTE*>(body.data()), n, n);
}

BOOL ReadText(CSequence& seq, std::string& text) {
    const char* psz = nullptr;
    if (!seq.ReadString(psz)) return FALSE;
    text = psz;
    return TRUE;
}

BOOL ReadData(CSequence& seq, std::string& data) {
    const BYTE* p = nullptr;
    DWORD n = 0;
    if (!seq.ReadWordData(p, n)) return FALSE;
    data.assign(reinterpret_cast<const char*>(p), n);
    return TRUE;
}

}  // namespace

const char* TAX7PushClass(BYTE bMode) {
    switch (bMode) {
        case TAX7_BY_ROUTE: return "CTAJob_PushingX7ByRoute";
        case TAX7_BY_ROAM: return "CTAJob_PushingX7ByRoam";
        case TAX7_BY_CHAIN: return "CTAJob_PushingX7ByChain";
        default: return nullptr;
    }
}

BOOL TAMakeRPCInvokeSequence(const std::string& strName, const std::string& strArgs,
                             std::vector<BYTE>& out) {
    if (strName.empty() || strName.size() > TARPC_MAX_NAME ||
        strName.find('\0') != std::string::npos) {
        return FALSE;
    }
    Writer w(strName.size() + 1 + 2 + strArgs.size());
    w.seq.WriteString(strName.c_str());
    w.seq.WriteWordData(strArgs.data(), static_cast<DWORD>(strArgs.size()));
    if (w.seq.m_bOverflow) return FALSE;
    out = w.Take();
    return TRUE;
}

BOOL TAParseRPCInvoke(const std::vector<BYTE>& body, std::string& strName, std::string& strArgs) {
    CSequence seq = Reader(body);
    std::string name;
    std::string args;
    if (!ReadText(seq, name) || name.empty() || name.size() > TARPC_MAX_NAME ||
        !ReadData(seq, args)) {
        return FALSE;
    }
    strName = std::move(name);
    strArgs = std::move(args);
    return TRUE;
}

std::vector<BYTE> TABuildRPCResult(const CTARPCResult& result) {
    Writer w(4 + result.m_strMessage.size() + 1 + 2 + result.m_strResult.size());
    w.seq.WriteDword(static_cast<DWORD>(result.m_nCode));
    w.seq.WriteString(result.m_strMessage.c_str());
    w.seq.WriteWordData(result.m_strResult.data(), static_cast<DWORD>(result.m_strResult.size()));
    return w.Take();
}

BOOL TAParseRPCResult(const std::vector<BYTE>& body, CTARPCResult& result) {
    CSequence seq = Reader(body);
    DWORD dwCode = 0;
    CTARPCResult parsed;
    if (!seq.ReadDword(dwCode) || !ReadText(seq, parsed.m_strMessage) ||
        !ReadData(seq, parsed.m_strResult)) {
        return FALSE;
    }
    parsed.m_nCode = static_cast<int>(dwCode);
    result = std::move(parsed);
    return TRUE;
}

std::vector<BYTE> TABuildX7Push(const CTAX7Push& push) {
    Writer w(2 + 1 + 4 + push.m_strAddress.size() + 1 + 2 + push.m_strBody.size());
    const DWORD dwHead = w.seq.BeginWordBlock();
    w.seq.WriteByte(push.m_bMode);
    w.seq.WriteDword(static_cast<DWORD>(push.m_nPushType));
    w.seq.WriteString(push.m_strAddress.c_str());
    if (!w.seq.EndWordBlock(dwHead)) return {};
    w.seq.WriteWordData(push.m_strBody.data(), static_cast<DWORD>(push.m_strBody.size()));
    return w.Take();
}

BOOL TAParseX7Push(const std::vector<BYTE>& body, CTAX7Push& push) {
    CSequence seq = Reader(body);
    CSequence head;
    CTAX7Push parsed;
    DWORD dwType = 0;
    if (!seq.ReadWordBlock(head) || !head.ReadByte(parsed.m_bMode) || !head.ReadDword(dwType) ||
        !ReadText(head, parsed.m_strAddress) || TAX7PushClass(parsed.m_bMode) == nullptr ||
        !ReadData(seq, parsed.m_strBody)) {
        return FALSE;
    }
    parsed.m_nPushType = static_cast<int>(dwType);
    push = std::move(parsed);
    return TRUE;
}
