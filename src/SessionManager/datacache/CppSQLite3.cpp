#include "SessionManager/datacache/CppSQLite3.h"

#include <sqlite3.h>

#include <string>

namespace {

// The primary result code (extended codes carry it in their low byte).
int PrimaryCode(int nResult) { return nResult & 0xFF; }

[[noreturn]] void ThrowWrapper(const std::string& strMessage) {
    throw CppSQLite3Exception(CPPSQLITE_ERROR, strMessage.c_str());
}

[[noreturn]] void ThrowSQLite(sqlite3* pDB, int nResult) {
    const char* pszMessage = pDB ? sqlite3_errmsg(pDB) : sqlite3_errstr(nResult);
    throw CppSQLite3Exception(PrimaryCode(nResult), pszMessage);
}

}  // namespace

CppSQLite3Exception::CppSQLite3Exception(int nErrCode, const char* pszErrMess)
    : m_nErrCode(nErrCode), m_strErrMess(pszErrMess ? pszErrMess : "") {}

// ---- CppSQLite3Query ----------------------------------------------------------

void CppSQLite3Query::checkVM() const {
    if (!m_pVM) ThrowWrapper("Null Virtual Machine pointer");
}

void CppSQLite3Query::nextRow() {
    checkVM();
    int nResult = sqlite3_step(m_pVM);
    if (nResult == SQLITE_ROW) return;
    m_bEof = true;
    if (nResult != SQLITE_DONE) ThrowSQLite(m_pDB, nResult);
}

int CppSQLite3Query::numFields() const {
    checkVM();
    return sqlite3_column_count(m_pVM);
}

int CppSQLite3Query::fieldIndex(const char* szField) const {
    checkVM();
    if (szField) {
        for (int i = 0, n = sqlite3_column_count(m_pVM); i < n; ++i) {
            const char* pszName = sqlite3_column_name(m_pVM, i);
            if (pszName && std::string(pszName) == szField) return i;
        }
    }
    ThrowWrapper("Invalid field name requested");
}

const unsigned char* CppSQLite3Query::getBlobField(const char* szField, int& nLen) const {
    int nField = fieldIndex(szField);
    if (m_bEof) ThrowWrapper("Invalid field name requested");
    auto pBlob = static_cast<const unsigned char*>(sqlite3_column_blob(m_pVM, nField));
    nLen = pBlob ? sqlite3_column_bytes(m_pVM, nField) : 0;
    return pBlob;
}

std::int64_t CppSQLite3Query::getInt64Field(const char* szField, std::int64_t nNullValue) const {
    int nField = fieldIndex(szField);
    if (m_bEof) ThrowWrapper("Invalid field name requested");
    if (sqlite3_column_type(m_pVM, nField) == SQLITE_NULL) return nNullValue;
    return sqlite3_column_int64(m_pVM, nField);
}

const char* CppSQLite3Query::getStringField(const char* szField, const char* szNullValue) const {
    int nField = fieldIndex(szField);
    if (m_bEof) ThrowWrapper("Invalid field name requested");
    if (sqlite3_column_type(m_pVM, nField) == SQLITE_NULL) return szNullValue;
    return reinterpret_cast<const char*>(sqlite3_column_text(m_pVM, nField));
}

// ---- CppSQLite3Statement ------------------------------------------------------

CppSQLite3Statement::~CppSQLite3Statement() { finalize(); }

CppSQLite3Statement::CppSQLite3Statement(CppSQLite3Statement&& other) noexcept
    : m_pDB(other.m_pDB), m_pVM(other.m_pVM) {
    other.m_pDB = nullptr;
    other.m_pVM = nullptr;
}

CppSQLite3Statement& CppSQLite3Statement::operator=(CppSQLite3Statement&& other) noexcept {
    if (this != &other) {
        finalize();
        m_pDB = other.m_pDB;
        m_pVM = other.m_pVM;
        other.m_pDB = nullptr;
        other.m_pVM = nullptr;
    }
    return *this;
}

void CppSQLite3Statement::checkVM() const {
    if (!m_pVM) ThrowWrapper("Null Virtual Machine pointer");
}

int CppSQLite3Statement::paramIndex(const char* szParam) const {
    checkVM();
    int nIndex = szParam ? sqlite3_bind_parameter_index(m_pVM, szParam) : 0;
    if (nIndex == 0)
        ThrowWrapper(std::string("Parameter '") + (szParam ? szParam : "") + "' is not valid for this statement");
    return nIndex;
}

void CppSQLite3Statement::checkBind(int nResult) const {
    if (nResult != SQLITE_OK) ThrowSQLite(m_pDB, nResult);
}

void CppSQLite3Statement::bind(const char* szParam, const char* szValue) {
    int nIndex = paramIndex(szParam);
    checkBind(szValue ? sqlite3_bind_text(m_pVM, nIndex, szValue, -1, SQLITE_TRANSIENT)
                      : sqlite3_bind_null(m_pVM, nIndex));
}

void CppSQLite3Statement::bind(const char* szParam, int nValue) {
    checkBind(sqlite3_bind_int(m_pVM, paramIndex(szParam), nValue));
}

void CppSQLite3Statement::bind(const char* szParam, std::int64_t nValue) {
    checkBind(sqlite3_bind_int64(m_pVM, paramIndex(szParam), nValue));
}

void CppSQLite3Statement::bind(const char* szParam, const unsigned char* blobValue, int nLen) {
    int nIndex = paramIndex(szParam);
    checkBind(blobValue ? sqlite3_bind_blob(m_pVM, nIndex, blobValue, nLen, SQLITE_TRANSIENT)
                        : sqlite3_bind_null(m_pVM, nIndex));
}

void CppSQLite3Statement::bindNull(const char* szParam) { checkBind(sqlite3_bind_null(m_pVM, paramIndex(szParam))); }

int CppSQLite3Statement::execDML() {
    checkVM();
    int nResult = sqlite3_step(m_pVM);
    while (nResult == SQLITE_ROW) nResult = sqlite3_step(m_pVM);
    if (nResult != SQLITE_DONE) {
        sqlite3_reset(m_pVM);
        ThrowSQLite(m_pDB, nResult);
    }
    int nChanges = sqlite3_changes(m_pDB);
    sqlite3_reset(m_pVM);
    return nChanges;
}

CppSQLite3Query CppSQLite3Statement::execQuery() {
    checkVM();
    int nResult = sqlite3_step(m_pVM);
    if (nResult == SQLITE_ROW) return CppSQLite3Query(m_pDB, m_pVM, false);
    if (nResult == SQLITE_DONE) return CppSQLite3Query(m_pDB, m_pVM, true);
    sqlite3_reset(m_pVM);
    ThrowSQLite(m_pDB, nResult);
}

void CppSQLite3Statement::reset() {
    checkVM();
    sqlite3_reset(m_pVM);
}

void CppSQLite3Statement::finalize() {
    if (m_pVM) sqlite3_finalize(m_pVM);
    m_pVM = nullptr;
    m_pDB = nullptr;
}

CppSQLite3StatementReset::~CppSQLite3StatementReset() {
    if (m_statement.isCompiled()) m_statement.reset();
}

// ---- CppSQLite3DB -------------------------------------------------------------

CppSQLite3DB::~CppSQLite3DB() { close(); }

void CppSQLite3DB::checkDB() const {
    if (!m_pDB) ThrowWrapper("Database not open");
}

void CppSQLite3DB::throwLast(int nResult) const { ThrowSQLite(m_pDB, nResult); }

void CppSQLite3DB::open(const char* szFile, int nFlags) {
    close();
    sqlite3* pDB = nullptr;
    int nResult = sqlite3_open_v2(szFile ? szFile : "", &pDB, nFlags, nullptr);
    if (nResult != SQLITE_OK) {
        std::string strMessage = pDB ? sqlite3_errmsg(pDB) : sqlite3_errstr(nResult);
        sqlite3_close_v2(pDB);
        throw CppSQLite3Exception(PrimaryCode(nResult), strMessage.c_str());
    }
    m_pDB = pDB;
}

void CppSQLite3DB::close() {
    if (m_pDB) sqlite3_close_v2(m_pDB);
    m_pDB = nullptr;
}

void CppSQLite3DB::setBusyTimeout(int nMillisecs) {
    checkDB();
    sqlite3_busy_timeout(m_pDB, nMillisecs);
}

bool CppSQLite3DB::inTransaction() const { return m_pDB && sqlite3_get_autocommit(m_pDB) == 0; }

int CppSQLite3DB::execDML(const char* szSQL) {
    checkDB();
    char* pszError = nullptr;
    int nResult = sqlite3_exec(m_pDB, szSQL ? szSQL : "", nullptr, nullptr, &pszError);
    if (nResult != SQLITE_OK) {
        std::string strMessage = pszError ? pszError : sqlite3_errmsg(m_pDB);
        sqlite3_free(pszError);
        throw CppSQLite3Exception(PrimaryCode(nResult), strMessage.c_str());
    }
    return sqlite3_changes(m_pDB);
}

namespace {

// The first column of the first row of a compiled statement as int.
int ScalarOf(CppSQLite3Statement& statement, int nNullValue, sqlite3_stmt* pVM) {
    CppSQLite3Query query = statement.execQuery();
    if (query.eof() || sqlite3_column_type(pVM, 0) == SQLITE_NULL) return nNullValue;
    return sqlite3_column_int(pVM, 0);
}

}  // namespace

int CppSQLite3DB::execScalar(const char* szSQL, int nNullValue) {
    CppSQLite3Statement statement = compileStatement(szSQL);
    return ScalarOf(statement, nNullValue, statement.m_pVM);
}

bool CppSQLite3DB::tableExists(const char* szTable) {
    CppSQLite3Statement statement =
        compileStatement("select count(*) from sqlite_master where type='table' and name=:Name");
    statement.bind(":Name", szTable ? szTable : "");
    return ScalarOf(statement, 0, statement.m_pVM) > 0;
}

bool CppSQLite3DB::columnExists(const char* szTable, const char* szText) {
    CppSQLite3Statement statement =
        compileStatement("select count(*) from sqlite_master where name = :Name and sql like :Pattern");
    statement.bind(":Name", szTable ? szTable : "");
    std::string strPattern = std::string("%") + (szText ? szText : "") + "%";
    statement.bind(":Pattern", strPattern.c_str());
    return ScalarOf(statement, 0, statement.m_pVM) > 0;
}

CppSQLite3Statement CppSQLite3DB::compileStatement(const char* szSQL) {
    checkDB();
    sqlite3_stmt* pVM = nullptr;
    int nResult = sqlite3_prepare_v2(m_pDB, szSQL ? szSQL : "", -1, &pVM, nullptr);
    if (nResult != SQLITE_OK) throwLast(nResult);
    if (!pVM) ThrowWrapper("Null Virtual Machine pointer");
    return CppSQLite3Statement(m_pDB, pVM);
}

int CppSQLite3DB::threadSafe() { return sqlite3_threadsafe(); }
