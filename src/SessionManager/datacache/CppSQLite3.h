// CppSQLite3DB, CppSQLite3Statement, CppSQLite3Query, CppSQLite3Exception: a
// small C++ face of SQLite 3 for the answer cache and the services that keep
// their own tables.
//
// Every failure throws CppSQLite3Exception with a code and a message: the
// primary SQLite result code and sqlite3_errmsg for failures of SQLite,
// CPPSQLITE_ERROR for misuse of the wrapper ("Null Virtual Machine pointer",
// "Parameter '%s' is not valid for this statement", "Invalid field name
// requested"). Callers catch it; it never leaves the library.
//
// Values always travel as bound parameters: a statement is compiled once
// with named parameters (":Name") and bound again for each use, and the
// wrapper's own queries (table and column tests) bind their arguments too.
// Bound texts and blobs are copied at binding time.
//
// Thread-safety: one object is used by one thread at a time; the answer cache
// serialises its connection and statements under its database lock.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// The code of failures of the wrapper itself (not of SQLite).
constexpr int CPPSQLITE_ERROR = 1000;

class CppSQLite3Exception {
public:
    CppSQLite3Exception(int nErrCode, const char* pszErrMess);

    int errorCode() const { return m_nErrCode; }
    const char* errorMessage() const { return m_strErrMess.c_str(); }

private:
    int m_nErrCode;
    std::string m_strErrMess;
};

// The rows of a running statement. It does not own the statement: the
// statement's reset (or its next execution) ends the query.
class CppSQLite3Query {
public:
    // A query without rows.
    CppSQLite3Query() = default;

    // True after the last row (at once for a result without rows).
    bool eof() const { return m_bEof; }
    // Steps to the next row; throws on a failed step.
    void nextRow();
    int numFields() const;
    // The column of that name; throws "Invalid field name requested".
    int fieldIndex(const char* szField) const;
    // The blob of a column of the current row and its length; null and 0 for
    // NULL. Valid until the next step or reset.
    const unsigned char* getBlobField(const char* szField, int& nLen) const;
    // The column as a 64-bit integer; nNullValue for NULL.
    std::int64_t getInt64Field(const char* szField, std::int64_t nNullValue = 0) const;
    // The column as text; szNullValue for NULL. Valid until the next step or
    // reset.
    const char* getStringField(const char* szField, const char* szNullValue = "") const;

private:
    friend class CppSQLite3Statement;
    CppSQLite3Query(sqlite3* pDB, sqlite3_stmt* pVM, bool bEof) : m_pDB(pDB), m_pVM(pVM), m_bEof(bEof) {}
    void checkVM() const;

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pVM = nullptr;
    bool m_bEof = true;
};

// A compiled statement, finalized with the object. Empty (no virtual
// machine) until a statement is compiled into it: every use of an empty one
// throws "Null Virtual Machine pointer".
class CppSQLite3Statement {
public:
    CppSQLite3Statement() = default;
    ~CppSQLite3Statement();
    CppSQLite3Statement(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement& operator=(CppSQLite3Statement&& other) noexcept;
    CppSQLite3Statement(const CppSQLite3Statement&) = delete;
    CppSQLite3Statement& operator=(const CppSQLite3Statement&) = delete;

    bool isCompiled() const { return m_pVM != nullptr; }

    // Binders by parameter name (":Key"); a name the statement does not
    // have throws "Parameter '%s' is not valid for this statement".
    void bind(const char* szParam, const char* szValue);
    void bind(const char* szParam, int nValue);
    void bind(const char* szParam, std::int64_t nValue);
    // nLen bytes; a null blob binds NULL.
    void bind(const char* szParam, const unsigned char* blobValue, int nLen);
    void bindNull(const char* szParam);

    // Runs the statement to its end -> the rows it changed; the statement is
    // reset afterwards (bindings kept).
    int execDML();
    // Runs the statement up to its first row.
    CppSQLite3Query execQuery();
    // Ready to run again; bindings kept.
    void reset();
    void finalize();

private:
    friend class CppSQLite3DB;
    CppSQLite3Statement(sqlite3* pDB, sqlite3_stmt* pVM) : m_pDB(pDB), m_pVM(pVM) {}
    void checkVM() const;
    int paramIndex(const char* szParam) const;
    void checkBind(int nResult) const;

    sqlite3* m_pDB = nullptr;
    sqlite3_stmt* m_pVM = nullptr;
};

// Resets a statement (when compiled) on every way out of a scope, so that a
// failed step leaves it ready like a good one.
class CppSQLite3StatementReset {
public:
    explicit CppSQLite3StatementReset(CppSQLite3Statement& statement) : m_statement(statement) {}
    ~CppSQLite3StatementReset();
    CppSQLite3StatementReset(const CppSQLite3StatementReset&) = delete;
    CppSQLite3StatementReset& operator=(const CppSQLite3StatementReset&) = delete;

    CppSQLite3Statement& operator*() { return m_statement; }
    CppSQLite3Statement* operator->() { return &m_statement; }

private:
    CppSQLite3Statement& m_statement;
};

// One connection.
class CppSQLite3DB {
public:
    CppSQLite3DB() = default;
    // Closes the connection.
    ~CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;

    // Opens the file with sqlite3_open_v2 flags (the answer cache passes
    // 0x10006: read-write, create, full mutex). A connection already open is
    // closed first; a failure leaves none open.
    void open(const char* szFile, int nFlags);
    // Closes the connection; statements compiled on it must be finalized
    // before. Harmless when none is open.
    void close();
    bool isOpen() const { return m_pDB != nullptr; }
    // True while a transaction begun with BEGIN is open.
    bool inTransaction() const;
    void setBusyTimeout(int nMillisecs);

    // Runs a text of one or more statements without values -> the rows the
    // last one changed.
    int execDML(const char* szSQL);
    // The first column of the first row of a text without values; nNullValue
    // when it is NULL or there is no row.
    int execScalar(const char* szSQL, int nNullValue = 0);
    // True when a table of that name exists.
    bool tableExists(const char* szTable);
    // True when a schema object named szTable has a creation text containing
    // szText (a LIKE pattern: case of ASCII letters ignored, _ and % keep
    // their SQL meaning).
    bool columnExists(const char* szTable, const char* szText);
    CppSQLite3Statement compileStatement(const char* szSQL);

    // sqlite3_threadsafe(): 0 single-thread, 1 serialized, 2 multi-thread.
    static int threadSafe();

private:
    void checkDB() const;
    [[noreturn]] void throwLast(int nResult) const;

    sqlite3* m_pDB = nullptr;
};
