// CBehaviorAnalysisSvc: the record store, t_behavior_analysis in
// "CacheData2.db": opening and numbering, the column upgrade, one reported
// operation as a new row or an update of a page's open row, the count
// timer's closing and trimming, and the page-usage queries. Every value
// travels as a bound parameter.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "SessionManager/DataService_FW/BehaviorAnalysisSvc.h"
#include "SessionManager/DataService_FW/BehaviorTime.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/quote/JsonRef.h"
#include "litejson/json.h"
#include "vezeveza/encoding.h"

using namespace kiv::mobile;

namespace {

enum Statement {
    kMaxIndex,
    kDropEntered,
    kBatch,
    kOpenPage,
    kInsert,
    kUpdate,
    kDeleteRange,
    kCloseWindows,
    kDeleteAll,
    kKeepDays,
    kPageUsage,
};

const char* const kCreateTable =
    "CREATE TABLE t_behavior_analysis (op_index INTEGER NOT NULL,kivid TEXT NOT NULL,count_start_time TEXT "
    "DEFAULT '',op_date TEXT DEFAULT '',op_time TEXT DEFAULT '',static_info TEXT DEFAULT '',page_id TEXT DEFAULT "
    "'',func_id TEXT DEFAULT '',func_type TEXT DEFAULT '',operation TEXT DEFAULT '',stay_time INTEGER DEFAULT "
    "0,op_param TEXT DEFAULT '' ,op_num INTEGER DEFAULT 1 ,end_flag INTEGER DEFAULT 0 ,cur_state INTEGER DEFAULT 0 "
    ",PRIMARY KEY (\"op_index\"));";

// Every page change looks its open record up by these columns.
const char* const kCreatePageIndex =
    "CREATE INDEX IF NOT EXISTS idx_behavior_page ON t_behavior_analysis "
    "(page_id, func_id, op_param, end_flag, operation);";

struct AddedColumn {
    const char* pszName;
    const char* pszAlter;
};
const AddedColumn kAddedColumns[] = {
    {"pug_count", "alter table t_behavior_analysis add column pug_count INTEGER DEFAULT 1;"},
    {"page_name", "alter table t_behavior_analysis add column page_name TEXT DEFAULT '';"},
    {"oper_type", "alter table t_behavior_analysis add column oper_type TEXT DEFAULT '';"},
};

// Statements 1 to 10; the window and the day count are bound at each run.
const char* const kStatementText[] = {
    "SELECT max(op_index) AS op_index FROM t_behavior_analysis;",
    "DELETE FROM t_behavior_analysis WHERE cur_state=0;",
    "SELECT * FROM t_behavior_analysis WHERE op_index < :op_index AND end_flag=1 ORDER BY op_index ASC limit 0,200;",
    "SELECT * FROM t_behavior_analysis WHERE page_id=:page_id and func_id=:func_id and op_param=:op_param and "
    "end_flag=0 and operation='1';",
    "INSERT INTO t_behavior_analysis (op_index, kivid,count_start_time,op_date, op_time, static_info, "
    "page_id,page_name,func_id,func_type,operation, stay_time,op_param,op_num,end_flag,cur_state,pug_count,oper_type)"
    "values (:op_index,:kivid,:count_start_time,:op_date,:op_time,:static_info,:page_id,:page_name,:func_id,"
    ":func_type,:operation,:stay_time,:op_param,:op_num,:end_flag,:cur_state,:pug_count,:oper_type);",
    "UPDATE t_behavior_analysis SET stay_time=:stay_time ,op_date=:op_date,op_time=:op_time,op_num=:op_num,"
    "end_flag=:end_flag,cur_state=:cur_state WHERE op_index=:op_index;",
    "DELETE FROM t_behavior_analysis WHERE op_index >= :op_index_start AND op_index <= :op_index_end AND "
    "end_flag=1;",
    "UPDATE t_behavior_analysis SET end_flag=1 where cur_state=1 and julianday(:now)*86400 - "
    "julianday(count_start_time)*86400 > :gap",
    "DELETE FROM t_behavior_analysis;",
    "DELETE FROM t_behavior_analysis WHERE op_date < (SELECT DISTINCT op_date FROM t_behavior_analysis ORDER BY "
    "op_date DESC LIMIT :skip,1);",
};

// The page-usage queries; the prefix is matched literally.
const char* const kPugByTime =
    "select *, sum(op_num) as all_op_num  from t_behavior_analysis WHERE oper_type='PageChange' AND page_id like "
    ":prefix || '%' ESCAPE '\\' group by page_id ORDER BY op_date||op_time DESC;";
const char* const kPugByOpNum =
    "select *, sum(op_num) as all_op_num  from t_behavior_analysis WHERE oper_type='PageChange' AND page_id like "
    ":prefix || '%' ESCAPE '\\' group by page_id ORDER BY all_op_num  DESC;";

std::string LikeEscaped(const char* pszPrefix) {
    std::string out;
    for (const char* p = Safe(pszPrefix); *p; ++p) {
        if (*p == '%' || *p == '_' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}

bool EqualNoCase(const char* a, const char* b) { return strcasecmp(Safe(a), b) == 0; }

}  // namespace

void CBehaviorAnalysisSvc::LogSqlError(const CppSQLite3Exception& e) {
    FWLOG(XLOG_WARN, "SQLite操作异常(%s,%d)", e.errorMessage(), e.errorCode());
}

int CBehaviorAnalysisSvc::GetCurMaxIndex() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_iCurMaxIndex;
}

int CBehaviorAnalysisSvc::TakeIndex() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_iCurMaxIndex++;
}

void CBehaviorAnalysisSvc::OpenStore() {
    const std::string path = std::string(Safe(m_pIAppCore->GetTmpPath())) + "CacheData2.db";
    std::string utf8(path.size() * 3 + 1, '\0');
    const int nUtf8 =
        clibGbkToUtf8(path.data(), static_cast<int>(path.size()), utf8.data(), static_cast<int>(utf8.size()));
    utf8.resize(nUtf8 > 0 ? static_cast<std::size_t>(nUtf8) : 0);
    try {
        // Read-write, create, full mutex.
        m_db.open(utf8.c_str(), 0x10006);
        m_db.setBusyTimeout(60000);
        m_db.execDML("PRAGMA synchronous = OFF; ");
        InitTable();
        CompileStatements();
    } catch (const CppSQLite3Exception& e) {
        LogSqlError(e);
    }
    int nMax = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        try {
            CppSQLite3StatementReset max(m_stmt[kMaxIndex]);
            CppSQLite3Query q = max->execQuery();
            if (!q.eof()) nMax = static_cast<int>(q.getInt64Field("op_index", 0));
        } catch (const CppSQLite3Exception& e) {
            LogSqlError(e);
        }
        try {
            m_stmt[kDropEntered].execDML();
        } catch (const CppSQLite3Exception& e) {
            m_stmt[kDropEntered].reset();
            LogSqlError(e);
        }
        if (nMax == 0 && m_pCacheCfg) nMax = m_pCacheCfg->GetInt("Public", "BehaviorAnalysisLastMaxID", -1, false);
        m_iCurMaxIndex = nMax + 1;
    }
}

bool CBehaviorAnalysisSvc::InitTable() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_db.tableExists("t_behavior_analysis")) m_db.execDML(kCreateTable);
    for (const AddedColumn& column : kAddedColumns) {
        if (m_db.columnExists("t_behavior_analysis", column.pszName)) continue;
        m_db.execDML(column.pszAlter);
        FWLOG(XLOG_INFO, "添加%s字段成功", column.pszName);
    }
    m_db.execDML(kCreatePageIndex);
    return true;
}

void CBehaviorAnalysisSvc::CompileStatements() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (int i = kMaxIndex; i < kPageUsage; ++i) m_stmt[i] = m_db.compileStatement(kStatementText[i]);
}

void CBehaviorAnalysisSvc::AddClientOperInfo(const char* pszFuncType, const char* pszPageID, const char* pszPageName,
                                             const char* pszFuncID, const char* pszOper, const char* pszParam,
                                             int nAction, const char* pszOtherParam, int nPugCount) {
    pszPageID = Safe(pszPageID);
    pszFuncID = Safe(pszFuncID);
    pszOper = Safe(pszOper);
    pszParam = Safe(pszParam);
    pszOtherParam = Safe(pszOtherParam);
    FWLOG(XLOG_INFO,
          "AddClientOperInfo(pageid=%s;funcid=%s;Oper=%s,Param=%s,Action=%d,OtherParam=%s,m_iCurMaxIndex=%d)",
          pszPageID, pszFuncID, pszOper, pszParam, nAction, pszOtherParam, m_iCurMaxIndex);
    if (!IsOn()) return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::int64_t tNow = BehaviorNow();
    const BehaviorTimeText now = BehaviorTimeText::Of(tNow);
    try {
        if (std::strstr(pszOper, "PageChange")) {
            bool bOpen = false;
            std::int64_t nIndex = 0, nStay = 0, nNum = 0;
            std::string opDate, opTime, countStart;
            {
                CppSQLite3StatementReset find(m_stmt[kOpenPage]);
                find->bind(":page_id", pszPageID);
                find->bind(":func_id", pszFuncID);
                find->bind(":op_param", pszParam);
                CppSQLite3Query q = find->execQuery();
                if (!q.eof()) {
                    bOpen = true;
                    nIndex = q.getInt64Field("op_index");
                    opDate = q.getStringField("op_date");
                    opTime = q.getStringField("op_time");
                    countStart = q.getStringField("count_start_time");
                    nStay = q.getInt64Field("stay_time");
                    nNum = q.getInt64Field("op_num", 1);
                }
            }
            if (bOpen) {
                int nEnd = 0;
                std::string newDate = opDate, newTime = opTime;
                if (nAction == 1) {
                    nStay += tNow - BehaviorParseLocal(opDate + " " + opTime);
                    if (nStay < 0) nStay = 0;
                    if (tNow - BehaviorParseLocal(countStart) > static_cast<std::int64_t>(m_nCountGapTime)) nEnd = 1;
                } else if (nAction == 0) {
                    newDate = now.date;
                    newTime = now.time;
                    ++nNum;
                }
                CppSQLite3StatementReset update(m_stmt[kUpdate]);
                update->bind(":op_index", nIndex);
                update->bind(":stay_time", nStay);
                update->bind(":op_date", newDate.c_str());
                update->bind(":op_time", newTime.c_str());
                update->bind(":op_num", nNum);
                update->bind(":end_flag", nEnd);
                update->bind(":cur_state", nAction);
                update->execDML();
            }
            if (bOpen || nAction == 1) {
                FWLOG(XLOG_INFO,
                      "AddClientOperInfo End(pageid=%s;funcid=%s;Oper=%s,Param=%s,Action=%d,OtherParam=%s,"
                      "m_iCurMaxIndex=%d)",
                      pszPageID, pszFuncID, pszOper, pszParam, nAction, pszOtherParam, m_iCurMaxIndex);
                return;
            }
        }
        if (nAction == 1) return;
        const bool bCmd = EqualNoCase(pszOper, "Cmd");
        const bool bClosed = bCmd || EqualNoCase(pszOper, "Init");
        CppSQLite3StatementReset insert(m_stmt[kInsert]);
        insert->bind(":op_index", m_iCurMaxIndex);
        insert->bind(":kivid", m_pIMBClient ? Safe(m_pIMBClient->GetUserID()) : "");
        insert->bind(":count_start_time", now.stamp.c_str());
        insert->bind(":op_date", now.date.c_str());
        insert->bind(":op_time", now.time.c_str());
        insert->bind(":static_info", pszOtherParam);
        insert->bind(":page_id", pszPageID);
        insert->bind(":page_name", Safe(pszPageName));
        insert->bind(":func_id", pszFuncID);
        insert->bind(":func_type", Safe(pszFuncType));
        insert->bind(":oper_type", pszOper);
        insert->bind(":op_param", pszParam);
        insert->bind(":op_num", 1);
        insert->bind(":pug_count", nPugCount);
        insert->bind(":operation", bClosed ? (bCmd ? "2" : "3") : "1");
        insert->bind(":stay_time", bClosed ? 1 : 0);
        insert->bind(":end_flag", bClosed ? 1 : 0);
        insert->bind(":cur_state", bClosed ? 1 : 0);
        insert->execDML();
        ++m_iCurMaxIndex;
    } catch (const CppSQLite3Exception& e) {
        LogSqlError(e);
        return;
    }
    FWLOG(XLOG_INFO,
          "AddClientOperInfo End(pageid=%s;funcid=%s;Oper=%s,Param=%s,Action=%d,OtherParam=%s,m_iCurMaxIndex=%d)",
          pszPageID, pszFuncID, pszOper, pszParam, nAction, pszOtherParam, m_iCurMaxIndex);
}

void CBehaviorAnalysisSvc::CloseAndTrim() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try {
        CppSQLite3StatementReset close(m_stmt[kCloseWindows]);
        close->bind(":now", BehaviorTimeText::Of(BehaviorNow()).stamp.c_str());
        close->bind(":gap", static_cast<std::int64_t>(m_nCountGapTime));
        close->execDML();
    } catch (const CppSQLite3Exception& e) {
        LogSqlError(e);
    }
    if (!m_bPugCount) return;
    try {
        CppSQLite3StatementReset keep(m_stmt[kKeepDays]);
        keep->bind(":skip", static_cast<std::int64_t>(m_nCountGapTime) - 1);
        keep->execDML();
    } catch (const CppSQLite3Exception& e) {
        LogSqlError(e);
    }
}

int CBehaviorAnalysisSvc::Clear() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    try {
        m_stmt[kDeleteAll].execDML();
    } catch (const CppSQLite3Exception& e) {
        m_stmt[kDeleteAll].reset();
        LogSqlError(e);
    }
    return 0;
}

int CBehaviorAnalysisSvc::QueryPug(const char* pszKey, const char* pszPrefix, char* pBuffer, int nSize) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const bool bByTime = std::strcmp(pszKey, "QueryPugByTime") == 0;
    CJsonRef pages(JsonVariantCreateChild(nullptr, nullptr, JT_ARRAY));
    try {
        m_stmt[kPageUsage] = m_db.compileStatement(bByTime ? kPugByTime : kPugByOpNum);
        CppSQLite3StatementReset query(m_stmt[kPageUsage]);
        query->bind(":prefix", LikeEscaped(pszPrefix).c_str());
        for (CppSQLite3Query q = query->execQuery(); !q.eof(); q.nextRow()) {
            CJsonRef page(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
            page.SetMember("op_date", JsonVariantCreateString(q.getStringField("op_date")));
            page.SetMember("op_time", JsonVariantCreateString(q.getStringField("op_time")));
            page.SetMember("page_id", JsonVariantCreateString(q.getStringField("page_id")));
            page.SetMember("page_name", JsonVariantCreateString(q.getStringField("page_name")));
            page.SetMember("all_op_num", JsonVariantCreateInt64(q.getInt64Field("all_op_num")));
            page.SetMember("op_param", JsonVariantCreateString(q.getStringField("op_param")));
            page.SetMember("static_info", JsonVariantCreateString(q.getStringField("static_info")));
            JsonVariantAddChild(pages.Get(), page.Get());
        }
    } catch (const CppSQLite3Exception& e) {
        LogSqlError(e);
        return 0;
    }
    TClibStr text;
    JsonVariantToString(pages.Get(), TRUE, text);
    if (pBuffer && nSize > 0) {
        const int nCopy = std::min(text.GetLength(), nSize - 1);
        std::memcpy(pBuffer, text.Str(), static_cast<std::size_t>(nCopy));
        pBuffer[nCopy] = '\0';
    }
    return 0;
}
