// The answer cache's database: opening (and rebuilding a damaged file), the
// tables, the key/value store, clearing, reading an answer by code key and
// the per-security split of multi-security quote answers.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SessionManager/DataCache.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/datacache/CacheSql.h"
#include "security/md5.h"

using namespace kiv::mobile;

namespace {

constexpr int kOpenFlags = 0x10006;  // read-write, create, full mutex
constexpr int kBusyTimeoutMs = 60000;

// Results that mean the file itself cannot be used: it is set aside and
// made again.
bool IsUnusableFile(int nCode) {
    switch (nCode) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_READONLY: return true;
        default: return false;
    }
}

void PutWord(std::vector<char>& bytes, std::size_t nOffset, WORD wValue) {
    bytes[nOffset] = static_cast<char>(wValue & 0xFF);
    bytes[nOffset + 1] = static_cast<char>(wValue >> 8);
}

void PutDWord(std::vector<char>& bytes, std::size_t nOffset, DWORD dwValue) {
    for (int i = 0; i < 4; ++i) bytes[nOffset + i] = static_cast<char>((dwValue >> (8 * i)) & 0xFF);
}

DWORD GetDWord(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
}

short GetShort(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<short>(b[0] | (b[1] << 8));
}

}  // namespace

// ---- Database lock --------------------------------------------------------------

CDataCache::DbScope::DbScope(CDataCache* pCache) : m_pCache(pCache) {
    m_pCache->m_lockDB.lock();
    if (++m_pCache->m_nDbDepth == 1 && m_pCache->m_bDbDamaged) m_pCache->RebuildDatabase();
}

CDataCache::DbScope::~DbScope() {
    --m_pCache->m_nDbDepth;
    m_pCache->m_lockDB.unlock();
}

// ---- Opening ----------------------------------------------------------------------

void CDataCache::OnDbException(const CppSQLite3Exception& e) {
    FWLOG(XLOG_WARN, "SQLite操作异常(%s,%d)", e.errorMessage(), e.errorCode());
    if (e.errorCode() == SQLITE_CORRUPT || e.errorCode() == SQLITE_NOTADB) m_bDbDamaged = true;
}

bool CDataCache::OpenDatabaseOnce() {
    m_db.open(m_strDbPath.c_str(), kOpenFlags);
    m_db.setBusyTimeout(kBusyTimeoutMs);
    m_db.execDML("PRAGMA synchronous = OFF; ");
    XLOG(&XLog::Cache(), XLOG_INFO, "sqlite3_threadsafe=%d", CppSQLite3DB::threadSafe());
    CreateTables();
    m_aStatements[kSelectKey] = m_db.compileStatement(cachesql::kSelectKey);
    m_aStatements[kInsertKey] = m_db.compileStatement(cachesql::kInsertKey);
    m_aStatements[kUpdateKey] = m_db.compileStatement(cachesql::kUpdateKey);
    return true;
}

void CDataCache::OpenDatabase() {
    try {
        OpenDatabaseOnce();
        return;
    } catch (const CppSQLite3Exception& e) {
        OnDbException(e);
        if (!IsUnusableFile(e.errorCode())) return;
    }
    m_bDbDamaged = false;
    CloseDatabase();
    SetAsideDatabase();
    try {
        OpenDatabaseOnce();
    } catch (const CppSQLite3Exception& e) {
        OnDbException(e);
        m_bDbDamaged = false;
        CloseDatabase();
        FWLOG(XLOG_ERR, "缓存数据库不可用,不使用缓存(%s)", m_strDbPath.c_str());
    }
}

void CDataCache::CompileAnswerStatements() {
    m_aStatements[kSelectByMD5] = m_db.compileStatement(cachesql::kSelectByMD5);
    m_aStatements[kSelectByCodeKey] = m_db.compileStatement(cachesql::kSelectByCodeKey);
    m_aStatements[kInsertRequest] = m_db.compileStatement(cachesql::kInsertRequest);
    m_aStatements[kInsertFull] = m_db.compileStatement(cachesql::kInsertFull);
    m_aStatements[kUpdateAnswer] = m_db.compileStatement(cachesql::kUpdateAnswer);
}

// The requests the cache lets go are written in one transaction until the
// merge timer's next tick: a write transaction of their own would cost each
// of them the locking of the file and the journal's creation and removal,
// and each page they change would go to the journal again and again. The
// cache holds nothing that cannot be fetched again, so a crash may lose the
// rows written since the last tick (the file stays whole, as with every
// transaction). The transaction also ends before the split of a
// multi-security answer and when the cache is destroyed.
void CDataCache::BeginBatchWrite() {
    DbScope scope(this);
    if (!m_db.isOpen() || m_db.inTransaction()) return;
    try {
        m_db.execDML("BEGIN;");
    } catch (const CppSQLite3Exception& e) {
        OnDbException(e);
    }
}

void CDataCache::CommitBatchWrite() {
    DbScope scope(this);
    if (!m_db.isOpen() || !m_db.inTransaction()) return;
    try {
        m_db.execDML("COMMIT;");
    } catch (const CppSQLite3Exception& e) {
        OnDbException(e);
    }
}

void CDataCache::CloseDatabase() {
    for (CppSQLite3Statement& statement : m_aStatements) statement.finalize();
    m_db.close();
}

// The file and its journals go to "<name>.bad" (an older one replaced), so
// that a new database never picks up a journal of the old one.
void CDataCache::SetAsideDatabase() {
    for (const char* pszSuffix : {"", "-journal", "-wal", "-shm"}) {
        std::string strFrom = m_strDbPath + pszSuffix;
        std::string strTo = m_strDbPath + ".bad" + pszSuffix;
        std::remove(strTo.c_str());
        if (std::rename(strFrom.c_str(), strTo.c_str()) == 0) FWLOG(XLOG_WARN, "缓存数据库已移至(%s)", strTo.c_str());
    }
}

void CDataCache::RebuildDatabase() {
    m_bDbDamaged = false;
    FWLOG(XLOG_WARN, "缓存数据库损坏,重建(%s)", m_strDbPath.c_str());
    CloseDatabase();
    SetAsideDatabase();
    try {
        OpenDatabaseOnce();
        if (m_bUseCache) CompileAnswerStatements();
    } catch (const CppSQLite3Exception& e) {
        OnDbException(e);
        m_bDbDamaged = false;
        CloseDatabase();
    }
}

bool CDataCache::HasDatabase() {
    DbScope scope(this);
    return m_db.isOpen();
}

bool CDataCache::CreateTables() {
    DbScope scope(this);
    const struct {
        const char* pszTable;
        const char* pszCreate;
    } tables[] = {
        {"t_defcacheNew", cachesql::kCreateDefCacheNew},
        {"t_defcacheNewEx", cachesql::kCreateDefCacheNewEx},
        {"t_key_cache", cachesql::kCreateKeyCache},
    };
    for (const auto& table : tables) {
        if (!m_db.tableExists(table.pszTable)) m_db.execDML(table.pszCreate);
    }
    return true;
}

// ---- Key values, clearing, answers by code key ----------------------------------------

namespace {

int TextLength(const char* pBuffer, int nSize) {
    return pBuffer && nSize > 0 ? static_cast<int>(strnlen(pBuffer, static_cast<std::size_t>(nSize))) : 0;
}

}  // namespace

int CDataCache::GetKeyData(const char* pszKey, const char* pszType, char* pBuffer, int nSize) {
    const char* pszKeyText = pszKey ? pszKey : "";
    XLOG(&XLog::Cache(), XLOG_INFO, "查询Key数据(Key=%s;Data=%.*s)", pszKeyText, TextLength(pBuffer, nSize),
         pBuffer ? pBuffer : "");
    {
        DbScope scope(this);
        CppSQLite3Statement& statement = m_aStatements[kSelectKey];
        try {
            CppSQLite3StatementReset reset(statement);
            statement.bind(":Key", pszKeyText);
            statement.bind(":Type", pszType ? pszType : "");
            CppSQLite3Query query = statement.execQuery();
            if (!query.eof() && pBuffer && nSize > 0) {
                int nLength = 0;
                const unsigned char* pData = query.getBlobField("Data", nLength);
                if (pData) std::memcpy(pBuffer, pData, static_cast<std::size_t>(std::min(nLength, nSize)));
            }
        } catch (const CppSQLite3Exception& e) {
            OnDbException(e);
        }
    }
    XLOG(&XLog::Cache(), XLOG_INFO, "查询Key数据完成(Key=%s;Data=%.*s)", pszKeyText, TextLength(pBuffer, nSize),
         pBuffer ? pBuffer : "");
    return 1;
}

int CDataCache::SetKeyData(const char* pszKey, const char* pszType, const char* pszData) {
    const char* pszKeyText = pszKey ? pszKey : "";
    const char* pszDataText = pszData ? pszData : "";
    XLOG(&XLog::Cache(), XLOG_INFO, "设置Key数据(Key=%s;Data=%s)", pszKeyText, pszDataText);
    {
        DbScope scope(this);
        CppSQLite3Statement& select = m_aStatements[kSelectKey];
        try {
            bool bFound = false;
            {
                CppSQLite3StatementReset reset(select);
                select.bind(":Key", pszKeyText);
                select.bind(":Type", pszType ? pszType : "");
                bFound = !select.execQuery().eof();
            }
            CppSQLite3Statement& write = m_aStatements[bFound ? kUpdateKey : kInsertKey];
            CppSQLite3StatementReset reset(write);
            write.bind(":Key", pszKeyText);
            write.bind(":Type", pszType ? pszType : "");
            write.bind(":Data", reinterpret_cast<const unsigned char*>(pszDataText),
                       static_cast<int>(std::strlen(pszDataText)));
            write.execDML();
        } catch (const CppSQLite3Exception& e) {
            OnDbException(e);
        }
    }
    XLOG(&XLog::Cache(), XLOG_INFO, "设置Key数据完成(Key=%s;Data=%s)", pszKeyText, pszDataText);
    return 0;
}

int CDataCache::ClearTables() {
    DbScope scope(this);
    const struct {
        const char* pszTable;
        const char* pszDelete;
    } tables[] = {
        {"t_defcache", "delete from t_defcache;"},
        {"t_defcacheNew", "delete from t_defcacheNew;"},
        {"t_defcacheNewEx", "delete from t_defcacheNewEx;"},
        {"t_key_cache", "delete from t_key_cache;"},
    };
    try {
        for (const auto& table : tables) {
            if (m_db.tableExists(table.pszTable)) m_db.execDML(table.pszDelete);
        }
    } catch (const CppSQLite3Exception& e) {
        OnDbException(e);
    }
    return 0;
}

int CDataCache::GetHQCacheData(int nFuncID, const char* pszCodeKey, char* pBuffer, unsigned* pnLength) {
    char szFuncKey[16];
    clibSnprintf(szFuncKey, sizeof szFuncKey, "%d", nFuncID);
    CCacheRecord record(this);
    record.QueryCacheByCodeKey(pszCodeKey ? pszCodeKey : "", szFuncKey);
    if (!record.Found || !pnLength || *pnLength < record.AnsData.size()) return 1;
    if (!record.AnsData.empty()) {
        if (!pBuffer) return 1;
        std::memcpy(pBuffer, record.AnsData.data(), record.AnsData.size());
    }
    *pnLength = static_cast<unsigned>(record.AnsData.size());
    return 0;
}

// ---- Splitting a multi-security quote answer ----------------------------------------

void CDataCache::SplitMultiQuote(CCacheRecord& record, const char* pAnswer, int nLength, CCacheReqInfo& info) {
    int nFuncID = std::atoi(record.ReqNo.c_str());
    if ((nFuncID != 4651 && nFuncID != 4652) || !pAnswer || nLength < 26) return;
    int nCount = GetShort(pAnswer + 24);
    if (nCount <= 1) return;
    DWORD dwMask1 = GetDWord(pAnswer);
    DWORD dwMask2 = GetDWord(pAnswer + 4);
    const int nEntry = 68 + static_cast<int>(CountMaskBytes(dwMask1, dwMask2));

    DbScope scope(this);
    CommitBatchWrite();
    std::vector<char> single(static_cast<std::size_t>(26 + nEntry), '\0');
    PutDWord(single, 0, dwMask1);
    PutDWord(single, 4, dwMask2);
    PutDWord(single, 20, 1);
    PutWord(single, 24, 1);
    std::vector<char> request(48, '\0');
    PutWord(request, 0, 4651);
    PutDWord(request, 2, dwMask1);
    PutDWord(request, 6, dwMask2);
    PutWord(request, 22, 1);

    // "BEGIN;", "COMMIT;" or "ROLLBACK;"; false (logged) on failure.
    auto control = [this](const char* pszSQL) {
        try {
            m_db.execDML(pszSQL);
            return true;
        } catch (const CppSQLite3Exception& e) {
            OnDbException(e);
            return false;
        }
    };
    if (!control("BEGIN;")) return;
    for (int i = 0; i < nCount; ++i) {
        if (nLength < 26 + (i + 1) * nEntry) {
            control("ROLLBACK;");
            return;
        }
        const char* pEntry = pAnswer + 26 + i * nEntry;
        std::memcpy(single.data() + 26, pEntry, static_cast<std::size_t>(nEntry));
        std::memcpy(request.data() + 24, pEntry, 24);

        char szCode[23] = {};
        WORD wSetCode = 0;
        GetHQReqCodeKey(4651, request.data(), szCode, sizeof szCode, &wSetCode);
        char szMD5[33];
        MD5HexOfBuffer(request.data(), static_cast<int>(request.size()), szMD5);
        clibSnprintf(info.szReqKey, sizeof info.szReqKey, "%s_%d", szMD5, info.nTarget);

        CCacheRecord one(this);
        one.QueryCache(info.szReqKey, "4651");
        if (!one.Found) {
            char szCodeKey[64];
            clibSnprintf(szCodeKey, sizeof szCodeKey, "%s,%d,%d", szCode, static_cast<short>(wSetCode), info.nTarget);
            one.InsertFullData(info.szReqKey, szCodeKey, "4651", request, single);
        } else {
            one.AnsData = single;
            one.FullUpdateTime = AppClockNowMs();
            one.UpdateCache();
        }
    }
    control("COMMIT;");
}
