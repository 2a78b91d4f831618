// CCacheRecord: one row of t_defcacheNewEx read, inserted and updated
// through the cache's compiled statements.
#include <cstring>
#include <string>

#include "SessionManager/DataCache.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;

namespace {

constexpr int kHexBuffer = 1024;

const unsigned char* Bytes(const std::vector<char>& data) {
    return data.empty() ? nullptr : reinterpret_cast<const unsigned char*>(data.data());
}

int Size(const std::vector<char>& data) { return static_cast<int>(data.size()); }

// Upper-case hex of the bytes, empty when they do not fit 1,024 bytes.
const char* Hex(const void* pData, int nLength, char* pszBuffer) {
    return clibBinToHex(pData, nLength, pszBuffer, kHexBuffer);
}

bool Is4651(const std::string& strFuncKey) { return strFuncKey == "4651"; }

XLog* RecordLog() { return &XLog::Cache(); }

}  // namespace

bool CCacheRecord::ReadRow(const char* pszStatementKey, const char* pszFirstKey, const char* pszFuncKey,
                           bool bByCodeKey) {
    CDataCache::DbScope scope(Owner);
    CppSQLite3StatementReset statement(
        Owner->m_aStatements[bByCodeKey ? CDataCache::kSelectByCodeKey : CDataCache::kSelectByMD5]);
    try {
        statement->bind(pszStatementKey, pszFirstKey);
        statement->bind(":ReqNo", pszFuncKey);
        CppSQLite3Query query = statement->execQuery();
        if (!query.eof()) {
            int nLength = 0;
            const unsigned char* pData = query.getBlobField("AnsData", nLength);
            if (pData && nLength > 0) AnsData.assign(pData, pData + nLength);
            pData = query.getBlobField("ReqData", nLength);
            if (pData && nLength > 0) ReqData.assign(pData, pData + nLength);
            UpdateTime = query.getInt64Field("UpdateTime", 0);
            FullUpdateTime = query.getInt64Field("FullUpdateTime", 0);
            Found = true;
        }
    } catch (const CppSQLite3Exception& e) {
        Owner->OnDbException(e);
    }
    return Found;
}

bool CCacheRecord::QueryCache(const char* pszReqKey, const char* pszFuncKey) {
    MD5 = pszReqKey ? pszReqKey : "";
    ReqNo = pszFuncKey ? pszFuncKey : "";
    XLOG(RecordLog(), XLOG_INFO, "查询缓存数据(ReqNo=%s;REQMD5=%s)", ReqNo.c_str(), MD5.c_str());
    ReadRow(":MD5", MD5.c_str(), ReqNo.c_str(), false);
    XLOG(RecordLog(), XLOG_INFO, "查询缓存数据完成(ReqNo=%s;REQMD5=%s)", ReqNo.c_str(), MD5.c_str());
    if (Is4651(ReqNo)) {
        char szReq[kHexBuffer], szAns[kHexBuffer];
        XLOG(RecordLog(), XLOG_INFO, "查询缓存数据 4651(ReqNo=%s;REQMD5=%s,DataReq=%s,DataAns=%s)", ReqNo.c_str(),
             MD5.c_str(), Hex(ReqData.data(), Size(ReqData), szReq), Hex(AnsData.data(), Size(AnsData), szAns));
    }
    return Found;
}

bool CCacheRecord::QueryCacheByCodeKey(const char* pszCodeKey, const char* pszFuncKey) {
    const char* pszCode = pszCodeKey ? pszCodeKey : "";
    const char* pszFunc = pszFuncKey ? pszFuncKey : "";
    XLOG(RecordLog(), XLOG_INFO, "查询缓存数据(ReqNo=%s;REQMD5=%s)", pszFunc, pszCode);
    ReadRow(":CodeKey", pszCode, pszFunc, true);
    XLOG(RecordLog(), XLOG_INFO, "查询缓存数据完成(ReqNo=%s;REQMD5=%s)", pszFunc, pszCode);
    return Found;
}

bool CCacheRecord::InsertRequest(const CCacheReqInfo& info, const char* pszFuncKey, const char* pBody, int nLength) {
    MD5 = info.szReqKey;
    ReqNo = pszFuncKey ? pszFuncKey : "";
    if (nLength < 0 || !pBody) nLength = 0;
    XLOG(RecordLog(), XLOG_INFO, "插入请求数据(ReqNo=%s;REQMD5=%s)", ReqNo.c_str(), MD5.c_str());
    if (Is4651(ReqNo)) {
        char szReq[kHexBuffer];
        XLOG(RecordLog(), XLOG_INFO, "插入请求数据 4651(ReqNo=%s;REQMD5=%s,Data=%s)", ReqNo.c_str(), MD5.c_str(),
             Hex(pBody, nLength, szReq));
    }
    char szCodeKey[64];
    clibSnprintf(szCodeKey, sizeof szCodeKey, "%s,%d,%d", info.szCode, info.nSetCode, info.nTarget);
    bool bInserted = false;
    {
        CDataCache::DbScope scope(Owner);
        CppSQLite3StatementReset statement(Owner->m_aStatements[CDataCache::kInsertRequest]);
        try {
            statement->bind(":MD5", MD5.c_str());
            statement->bind(":ReqNo", ReqNo.c_str());
            statement->bind(":ReqData", nLength > 0 ? reinterpret_cast<const unsigned char*>(pBody) : nullptr, nLength);
            statement->bind(":CodeKey", szCodeKey);
            statement->bind(":ReqLen", nLength);
            bInserted = statement->execDML() == 1;
        } catch (const CppSQLite3Exception& e) {
            Owner->OnDbException(e);
        }
    }
    XLOG(RecordLog(), XLOG_INFO, "插入请求数据完成(ReqNo=%s;REQMD5=%s)", ReqNo.c_str(), MD5.c_str());
    return bInserted;
}

bool CCacheRecord::InsertFullData(const char* pszReqKey, const char* pszCodeKey, const char* pszFuncKey,
                                  const std::vector<char>& reqData, const std::vector<char>& ansData) {
    MD5 = pszReqKey ? pszReqKey : "";
    ReqNo = pszFuncKey ? pszFuncKey : "";
    UpdateTime = FullUpdateTime = AppClockNowMs();
    XLOG(RecordLog(), XLOG_INFO, "插入全量数据(ReqNo=%s;REQMD5=%s)", ReqNo.c_str(), MD5.c_str());
    if (Is4651(ReqNo)) {
        char szReq[kHexBuffer], szAns[kHexBuffer];
        XLOG(RecordLog(), XLOG_INFO, "插入全量数据 4651(ReqNo=%s;REQMD5=%s,DataReq=%s,DataAns=%s)", ReqNo.c_str(),
             MD5.c_str(), Hex(reqData.data(), Size(reqData), szReq), Hex(ansData.data(), Size(ansData), szAns));
    }
    bool bInserted = false;
    {
        CDataCache::DbScope scope(Owner);
        CppSQLite3StatementReset statement(Owner->m_aStatements[CDataCache::kInsertFull]);
        try {
            statement->bind(":MD5", MD5.c_str());
            statement->bind(":ReqNo", ReqNo.c_str());
            statement->bind(":ReqData", Bytes(reqData), Size(reqData));
            statement->bind(":CodeKey", pszCodeKey ? pszCodeKey : "");
            statement->bind(":UpdateTime", UpdateTime);
            statement->bind(":FullUpdateTime", FullUpdateTime);
            statement->bind(":AnsData", Bytes(ansData), Size(ansData));
            statement->bind(":ReqLen", Size(reqData));
            statement->bind(":AnsLen", Size(ansData));
            bInserted = statement->execDML() == 1;
        } catch (const CppSQLite3Exception& e) {
            Owner->OnDbException(e);
        }
    }
    XLOG(RecordLog(), XLOG_INFO, "插入全量数据完成(ReqNo=%s;REQMD5=%s)", ReqNo.c_str(), MD5.c_str());
    return bInserted;
}

bool CCacheRecord::UpdateCache() {
    UpdateTime = AppClockNowMs();
    if (FullUpdateTime == 0) FullUpdateTime = UpdateTime;
    XLOG(RecordLog(), XLOG_INFO, "更新缓存(ReqNo=%s;REQMD5=%s)", ReqNo.c_str(), MD5.c_str());
    bool bChanged = false;
    {
        CDataCache::DbScope scope(Owner);
        CppSQLite3StatementReset statement(Owner->m_aStatements[CDataCache::kUpdateAnswer]);
        try {
            statement->bind(":MD5", MD5.c_str());
            statement->bind(":ReqNo", ReqNo.c_str());
            statement->bind(":UpdateTime", UpdateTime);
            statement->bind(":FullUpdateTime", FullUpdateTime);
            statement->bind(":AnsData", Bytes(AnsData), Size(AnsData));
            statement->bind(":AnsLen", Size(AnsData));
            bChanged = statement->execDML() > 0;
        } catch (const CppSQLite3Exception& e) {
            Owner->OnDbException(e);
        }
    }
    XLOG(RecordLog(), XLOG_INFO, "更新缓存完成(ReqNo=%s;REQMD5=%s)", ReqNo.c_str(), MD5.c_str());
    if (Is4651(ReqNo)) {
        char szReq[kHexBuffer], szAns[kHexBuffer];
        XLOG(RecordLog(), XLOG_INFO, "更新缓存完成(ReqNo=%s;REQMD5=%s,DataReq=%s,DataAns=%s)", ReqNo.c_str(),
             MD5.c_str(), Hex(ReqData.data(), Size(ReqData), szReq), Hex(AnsData.data(), Size(AnsData), szAns));
    }
    return bChanged;
}
