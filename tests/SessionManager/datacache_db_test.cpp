// The answer cache's database: tables, rows, key values, clearing, the
// per-security split, and damaged files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "SessionManager/datacache/CppSQLite3.h"
#include "cache_fixture.h"

using namespace kivtest;
namespace fs = std::filesystem;

namespace {

// The test clock starts at this fixed value, so stored times can be compared exactly and moved on
// by known steps.
constexpr std::int64_t kNow = 1700000000000LL;

// A second connection on the cache's file, to look at what it holds.
class Peek {
public:
    // The open flags leave out SQLITE_OPEN_CREATE, so looking at a database that does not exist
    // fails instead of making an empty one that would confuse the test.
    explicit Peek(const std::string& path) { db.open(path.c_str(), SQLITE_OPEN_READWRITE); }
    // The fallback of -1 cannot be mistaken for a count, so a query without a value does not pass
    // as 0 rows.
    int Count(const char* pszSQL) { return db.execScalar(pszSQL, -1); }
    std::string Text(const char* pszSQL) {
        CppSQLite3Statement st = db.compileStatement(pszSQL);
        CppSQLite3Query q = st.execQuery();
        if (q.eof()) return "<none>";
        int n = 0;
        const unsigned char* p = q.getBlobField("v", n);
        return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
    }
    CppSQLite3DB db;
};

std::string DbPath(CacheHost& host) { return host.host.tmp + "CacheData.db"; }

class CacheDbTest : public ::testing::Test {
protected:
    // The host is built with the clock but not started. Each test calls Start() itself, so it can
    // first put an old or damaged database in place.
    CacheHost host{kNow};
};

TEST_F(CacheDbTest, TablesAreCreatedWithTheirExactStatements) {
    ASSERT_EQ(host.Start(), 0);
    Peek peek(DbPath(host));
    // SQLite keeps the text of a CREATE statement in sqlite_master, so this comparison covers
    // tabs, missing spaces and quotes as well as the columns. A statement changed in the cache has
    // to be changed here too.
    EXPECT_EQ(peek.Text("select sql as v from sqlite_master where name='t_defcacheNewEx'"),
              "CREATE TABLE t_defcacheNewEx (MD5 TEXT NOT NULL,ReqNo TEXT NOT NULL,CodeKey TEXT DEFAULT "
              "'',UpdateTime INTEGER DEFAULT 0,FullUpdateTime INTEGER DEFAULT 0,UsesTimes INTEGER "
              "DEFAULT 1,ReqData BLOB,AnsData BLOB,ReqLen INTEGER DEFAULT 0,AnsLen INTEGER DEFAULT "
              "0,PRIMARY KEY (\"MD5\", \"ReqNo\") )");
    EXPECT_EQ(peek.Text("select sql as v from sqlite_master where name='index_md5_reqnoEx'"),
              "CREATE INDEX \"index_md5_reqnoEx\"\t\tON \"t_defcacheNewEx\"(\"MD5\" ASC, \"ReqNo\" ASC)");
    EXPECT_EQ(peek.Text("select sql as v from sqlite_master where name='index_CodeKey_reqnoEx'"),
              "CREATE INDEX \"index_CodeKey_reqnoEx\" ON \"t_defcacheNewEx\"(\"CodeKey\" ASC, \"ReqNo\" ASC)");
    EXPECT_EQ(peek.Text("select sql as v from sqlite_master where name='t_key_cache'"),
              "CREATE TABLE t_key_cache (Key TEXT NOT NULL,Type TEXT DEFAULT '1',Data BLOB,PRIMARY KEY "
              "(\"Key\",\"Type\") )");
    EXPECT_EQ(peek.Text("select sql as v from sqlite_master where name='index_key_type'"),
              "CREATE INDEX \"index_key_type\"ON \"t_key_cache\" (\"Key\" ASC, \"Type\" ASC)");
    EXPECT_EQ(peek.Text("select sql as v from sqlite_master where name='t_defcacheNew'"),
              "CREATE TABLE t_defcacheNew (MD5 TEXT NOT NULL,ReqNo TEXT NOT NULL,UpdateTime TEXT DEFAULT "
              "'',FullUpdateTime TEXT DEFAULT '',UsesTimes INTEGER DEFAULT 1,ReqData BLOB,AnsData "
              "BLOB,PRIMARY KEY (\"MD5\", \"ReqNo\") )");
    EXPECT_EQ(peek.Text("select sql as v from sqlite_master where name='index_md5_reqno'"),
              "CREATE INDEX \"index_md5_reqno\"ON \"t_defcacheNew\" (\"MD5\" ASC, \"ReqNo\" ASC)");
    // The oldest table, t_defcache, is not created in a new file. It occurs only in databases that
    // already had it.
    EXPECT_EQ(peek.Count("select count(*) from sqlite_master where name='t_defcache'"), 0);
}

TEST_F(CacheDbTest, SecondStartKeepsRowsAndCreatesNothing) {
    ASSERT_EQ(host.Start(), 0);
    CCacheRecord record(host.Cache());
    ASSERT_TRUE(record.InsertFullData("k_0", "600000,1,0", "4650", {'q'}, {'a', 'b'}));
    // The cache is stopped before the file is examined, so the second start really opens an
    // existing database and has to accept the tables and indexes it finds there.
    host.Stop();
    {
        Peek peek(DbPath(host));
        // 3 tables, 4 named indexes, 3 primary-key indexes.
        EXPECT_EQ(peek.Count("select count(*) from sqlite_master"), 10);
    }
    ASSERT_EQ(host.Start(), 0);
    Peek peek(DbPath(host));
    EXPECT_EQ(peek.Count("select count(*) from sqlite_master"), 10);
    CCacheRecord again(host.Cache());
    EXPECT_TRUE(again.QueryCache("k_0", "4650"));
    EXPECT_EQ(std::string(again.AnsData.begin(), again.AnsData.end()), "ab");
}

TEST_F(CacheDbTest, OldFileGetsTheCurrentTablesAndClearingEmptiesAllFour) {
    fs::create_directories(host.host.tmp);
    {
        CppSQLite3DB old;
        // The database is made before the cache starts and holds only the old table with one row.
        // Start() must add the current tables beside it and leave it there.
        old.open(DbPath(host).c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        old.execDML(
            "CREATE TABLE t_defcache (MD5 TEXT, ReqNo TEXT, AnsData BLOB);"
            "INSERT INTO t_defcache VALUES ('m','1','x');");
    }
    ASSERT_EQ(host.Start(), 0);
    CDataCache* pCache = host.Cache();
    CCacheRecord record(pCache);
    ASSERT_TRUE(record.InsertFullData("k_0", "", "4650", {'q'}, {'a'}));
    pCache->SetOpt("SetKeyDataCache", "key", "1", "value");
    {
        Peek peek(DbPath(host));
        // The old table and the three current ones make 4. The row inserted next goes in by hand,
        // so that each of the four tables holds something before the clearing.
        EXPECT_EQ(peek.Count("select count(*) from sqlite_master where type='table'"), 4);
        peek.db.execDML("INSERT INTO t_defcacheNew(MD5,ReqNo) VALUES ('m','1');");
    }
    EXPECT_EQ(pCache->SetOpt("ClearCache"), 0);
    Peek peek(DbPath(host));
    for (const char* table : {"t_defcache", "t_defcacheNew", "t_defcacheNewEx", "t_key_cache"}) {
        std::string sql = std::string("select count(*) from ") + table;
        EXPECT_EQ(peek.Count(sql.c_str()), 0) << table;
    }
    // Clearing removes rows, not the file, and the tables must still be there for the counts above
    // to give 0 instead of failing.
    EXPECT_TRUE(fs::exists(DbPath(host)));
}

TEST_F(CacheDbTest, QueryOfAMissingRowSetsTheKeysOnly) {
    ASSERT_EQ(host.Start(), 0);
    CCacheRecord record(host.Cache());
    // A miss returns false but still stores both keys in the record, while the bodies stay empty
    // and the time stays 0. RunSplit below relies on this to give a record its function key.
    EXPECT_FALSE(record.QueryCache("abc_0", "4650"));
    EXPECT_FALSE(record.Found);
    EXPECT_TRUE(record.AnsData.empty());
    EXPECT_TRUE(record.ReqData.empty());
    EXPECT_EQ(record.MD5, "abc_0");
    EXPECT_EQ(record.ReqNo, "4650");
    EXPECT_EQ(record.UpdateTime, 0);
}

TEST_F(CacheDbTest, UpdateSetsFullTimeOnlyWhenItWasUnset) {
    ASSERT_EQ(host.Start(), 0);
    CCacheReqInfo info{};
    std::snprintf(info.szReqKey, sizeof info.szReqKey, "%s", "r_0");
    std::snprintf(info.szCode, sizeof info.szCode, "%s", "600000");
    info.nSetCode = 1;
    CCacheRecord inserted(host.Cache());
    // Inserting a request alone leaves both times at 0, which marks a row that has no answer yet.
    ASSERT_TRUE(inserted.InsertRequest(info, "4650", "REQ", 3));

    host.clock.set(kNow + 500);
    CCacheRecord first(host.Cache());
    ASSERT_TRUE(first.QueryCache("r_0", "4650"));
    EXPECT_EQ(first.UpdateTime, 0);
    EXPECT_EQ(first.FullUpdateTime, 0);
    EXPECT_EQ(std::string(first.ReqData.begin(), first.ReqData.end()), "REQ");
    first.AnsData = {'A', 'N', 'S'};
    // The first answer finds FullUpdateTime unset, so both times become kNow + 500. The second
    // update, at kNow + 900, moves UpdateTime only, and FullUpdateTime keeps the time of the first
    // answer.
    ASSERT_TRUE(first.UpdateCache());
    CCacheRecord read1(host.Cache());
    ASSERT_TRUE(read1.QueryCache("r_0", "4650"));
    EXPECT_EQ(read1.UpdateTime, kNow + 500);
    EXPECT_EQ(read1.FullUpdateTime, kNow + 500);

    host.clock.set(kNow + 900);
    read1.AnsData = {'N', 'E', 'W', '!'};
    ASSERT_TRUE(read1.UpdateCache());
    CCacheRecord read2(host.Cache());
    ASSERT_TRUE(read2.QueryCache("r_0", "4650"));
    EXPECT_EQ(read2.UpdateTime, kNow + 900);
    EXPECT_EQ(read2.FullUpdateTime, kNow + 500);
    EXPECT_EQ(std::string(read2.AnsData.begin(), read2.AnsData.end()), "NEW!");
    Peek peek(DbPath(host));
    // The length columns follow the bodies: "NEW!" gives 4 and "REQ" gives 3. CodeKey is the code,
    // the set code and the target joined by commas, here 600000, 1 and the 0 from the zeroed info.
    EXPECT_EQ(peek.Count("select AnsLen from t_defcacheNewEx where MD5='r_0'"), 4);
    EXPECT_EQ(peek.Count("select ReqLen from t_defcacheNewEx where MD5='r_0'"), 3);
    EXPECT_EQ(peek.Text("select CodeKey as v from t_defcacheNewEx where MD5='r_0'"), "600000,1,0");
}

TEST_F(CacheDbTest, SecondInsertOfTheSameKeysFailsAndIsLogged) {
    ASSERT_EQ(host.Start(), 0);
    CCacheReqInfo info{};
    std::snprintf(info.szReqKey, sizeof info.szReqKey, "%s", "dup_0");
    CCacheRecord a(host.Cache()), b(host.Cache());
    EXPECT_TRUE(a.InsertRequest(info, "4650", "x", 1));
    // MD5 and ReqNo together are the primary key, so the same pair cannot be inserted twice. The
    // database error is logged and turned into a false result; no exception reaches the caller.
    EXPECT_FALSE(b.InsertRequest(info, "4650", "x", 1));
    EXPECT_NE(host.FrameworkLogText().find("SQLite操作异常("), std::string::npos);
    EXPECT_TRUE(a.InsertRequest(info, "4651", "x", 1)) << "another function key is another row";
}

TEST_F(CacheDbTest, EmptyBodiesAreStoredAsNull) {
    ASSERT_EQ(host.Start(), 0);
    CCacheReqInfo info{};
    std::snprintf(info.szReqKey, sizeof info.szReqKey, "%s", "e_0");
    CCacheRecord record(host.Cache());
    // A body of length 0 is stored as NULL and not as an empty blob, which a query can tell apart.
    // AnsData is NULL as well, because only the request has been given.
    ASSERT_TRUE(record.InsertRequest(info, "Svc.Fn", "", 0));
    Peek peek(DbPath(host));
    EXPECT_EQ(peek.Count("select count(*) from t_defcacheNewEx where ReqData is null and AnsData is null"), 1);
}

TEST_F(CacheDbTest, KeyValuesCopyAtMostTheBufferWithoutTerminator) {
    ASSERT_EQ(host.Start(), 0);
    CDataCache* pCache = host.Cache();
    // The stored value is the text without its terminator, so "abc" takes 3 bytes.
    EXPECT_EQ(pCache->SetOpt("SetKeyDataCache", "k1", "1", "abc"), 0);
    {
        Peek peek(DbPath(host));
        EXPECT_EQ(peek.Count("select length(Data) from t_key_cache where Key='k1' and Type='1'"), 3);
    }
    char small[2] = {'X', 'X'};
    char big[8];
    std::memset(big, 'Z', sizeof big);
    // At most the given number of bytes is copied and no terminator is added. The 2-byte buffer
    // gets "ab", and the 8-byte buffer gets "abc" with its other five bytes unchanged.
    EXPECT_EQ(pCache->GetOpt("GetKeyDataCache", "k1", "1", small, 2), 1);
    EXPECT_EQ(std::string(small, 2), "ab");
    EXPECT_EQ(pCache->GetOpt("GetKeyDataCache", "k1", "1", big, 8), 1);
    EXPECT_EQ(std::string(big, 8), "abcZZZZZ");

    // Setting the same key and type replaces the value. The buffer is refilled with Z before
    // reading, so a leftover c from the longer old value would be seen.
    EXPECT_EQ(pCache->SetOpt("SetKeyDataCache", "k1", "1", "xy"), 0);
    std::memset(big, 'Z', sizeof big);
    pCache->GetOpt("GetKeyDataCache", "k1", "1", big, 8);
    EXPECT_EQ(std::string(big, 8), "xyZZZZZZ");
    std::memset(big, 'Z', sizeof big);
    // The result is 1 whether or not a row was found. A caller can tell the cases apart only by
    // the buffer, which a missing row leaves unchanged.
    EXPECT_EQ(pCache->GetOpt("GetKeyDataCache", "k1", "2", big, 8), 1) << "another type, no row";
    EXPECT_EQ(std::string(big, 8), "ZZZZZZZZ");
}

TEST_F(CacheDbTest, KeyValuesAreBoundNeverPastedIntoTheStatement) {
    ASSERT_EQ(host.Start(), 0);
    CDataCache* pCache = host.Cache();
    const char* pszKey = "a'); DROP TABLE t_key_cache; --";
    const char* pszData = "x' WHERE 1=1; DELETE FROM t_defcacheNewEx; --";
    CCacheRecord record(pCache);
    ASSERT_TRUE(record.InsertFullData("kept_0", "", "4650", {'q'}, {'a'}));
    // Key and data both contain quotes and whole SQL statements. They must come back as plain
    // text, and the row inserted above must still be there afterwards.
    pCache->SetOpt("SetKeyDataCache", pszKey, "1", pszData);
    char buffer[64] = {};
    // One byte less than the buffer is offered, because the copy adds no terminator and the last
    // zero byte has to stay for the string comparison.
    pCache->GetOpt("GetKeyDataCache", pszKey, "1", buffer, 63);
    EXPECT_STREQ(buffer, pszData);
    Peek peek(DbPath(host));
    EXPECT_EQ(peek.Count("select count(*) from t_defcacheNewEx"), 1);
    EXPECT_EQ(peek.Count("select count(*) from t_key_cache"), 1);
}

TEST(CppSQLite3, ColumnTestTakesTheTextAsALikePattern) {
    TempDir dir;
    CppSQLite3DB db;
    db.open(dir.file("c.db").c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.execDML(
        "create table t_a (id INTEGER, pug_count INTEGER);"
        "create table t_b (id INTEGER, pugXcount INTEGER);"
        "create table t_c (id INTEGER, pugcount INTEGER);");
    // In LIKE an underscore stands for exactly one character and ASCII case is ignored. So
    // pug_count also matches pugXcount and PUG_COUNT matches, but pugcount, one character shorter,
    // does not.
    EXPECT_TRUE(db.columnExists("t_a", "pug_count"));
    EXPECT_TRUE(db.columnExists("t_b", "pug_count")) << "_ matches any one character";
    EXPECT_FALSE(db.columnExists("t_c", "pug_count"));
    EXPECT_TRUE(db.columnExists("t_a", "PUG_COUNT"));
    EXPECT_FALSE(db.columnExists("t_x", "id"));
    // The quotes belong to the name being looked for and do not end the SQL string, so the
    // condition after them has no effect and nothing is found.
    EXPECT_FALSE(db.columnExists("t_a", "x' or '1'='1"));
    EXPECT_TRUE(db.tableExists("t_a"));
    EXPECT_FALSE(db.tableExists("t_a' or '1'='1"));
    CppSQLite3DB closed;
    EXPECT_THROW(closed.columnExists("t_a", "id"), CppSQLite3Exception);
}

TEST(CppSQLite3, MisuseThrowsTheWrapperTexts) {
    TempDir dir;
    CppSQLite3DB db;
    db.open(dir.file("m.db").c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.execDML("create table t (a INTEGER);");
    CppSQLite3Statement empty;
    try {
        // A default-constructed statement has nothing compiled behind it. The wrapper checks this
        // itself and throws its own text with CPPSQLITE_ERROR.
        empty.execDML();
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_STREQ(e.errorMessage(), "Null Virtual Machine pointer");
        EXPECT_EQ(e.errorCode(), CPPSQLITE_ERROR);
    }
    CppSQLite3Statement st = db.compileStatement("select a from t where a=:A;");
    try {
        // The statement knows only :A. Binding by an unknown name throws instead of being ignored,
        // and st can still be used afterwards, as the steps below show.
        st.bind(":B", 1);
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_STREQ(e.errorMessage(), "Parameter ':B' is not valid for this statement");
    }
    // The row is inserted after st was compiled. The query still finds it, because the table is
    // read when the statement runs, not when it is compiled.
    db.execDML("insert into t values (7);");
    st.bind(":A", 7);
    CppSQLite3Query q = st.execQuery();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.getInt64Field("a"), 7);
    try {
        q.getInt64Field("b");
        FAIL() << "no exception";
    } catch (const CppSQLite3Exception& e) {
        EXPECT_STREQ(e.errorMessage(), "Invalid field name requested");
    }
    EXPECT_THROW(db.execDML("not sql"), CppSQLite3Exception);
    // The second argument is returned when the result is NULL, so 42 here is the fallback and not
    // a stored value.
    EXPECT_EQ(db.execScalar("select null", 42), 42);
}

// ---- Per-security split --------------------------------------------------------

// A multi-security answer of nCount entries under masks with 1 set bit
// each (entry length 68 + 8 = 76), cut to nKeepEntries entries.
std::string MultiAnswer(int nCount, int nKeepEntries) {
    const int nEntry = 76;
    // The header takes 26 bytes and each entry 76. The announced count and the entries really
    // present are separate arguments, so MultiAnswer(3, 2) announces three entries but is only 26
    // + 2 * 76 = 178 bytes long.
    std::string answer(26 + nKeepEntries * nEntry, '\0');
    answer[0] = 0x01;  // first mask bit 0
    answer[4] = 0x02;  // second mask bit 1
    answer[24] = static_cast<char>(nCount);
    // The entries differ in set code, code and one body byte. Entry 1 starts at byte 102 and holds
    // set code 1, the code 600001 and 0x41 at its byte 30, so a mix-up between rows would be
    // noticed.
    for (int i = 0; i < nKeepEntries; ++i) {
        char* entry = &answer[26 + i * nEntry];
        entry[0] = static_cast<char>(i % 2);  // setcode
        std::string code = "60000" + std::to_string(i);
        std::memcpy(entry + 2, code.data(), code.size());
        entry[30] = static_cast<char>(0x40 + i);
    }
    return answer;
}

// The single-security request of an entry, built by hand from its layout.
std::string SingleRequest(const std::string& answer, int i) {
    std::string req(48, '\0');
    // The function number is stored low byte first: 4651 is 0x122B, so the bytes are 0x2B and
    // 0x12. It is 4651 even when the answer came from 4652, because the split rows are filed as
    // single 4651 requests.
    req[0] = static_cast<char>(4651 & 0xFF);
    req[1] = static_cast<char>(4651 >> 8);
    std::memcpy(&req[2], answer.data(), 8);  // both masks
    req[22] = 1;
    // The first 24 bytes of the entry, with set code and code, fill bytes 24 to 47 and complete
    // the 48-byte request. Nothing after them in the entry affects the request or its key.
    std::memcpy(&req[24], answer.data() + 26 + i * 76, 24);
    return req;
}

void RunSplit(CacheHost& host, const char* pszFuncKey, const std::string& answer, int nTarget) {
    CCacheRecord record(host.Cache());
    // The result is not checked, since a miss is expected here: the lookup is made to put the
    // function key into the record, which is the only way that key reaches SplitMultiQuote.
    record.QueryCache("multi_0", pszFuncKey);
    CCacheReqInfo info{};
    info.nTarget = nTarget;
    host.Cache()->SplitMultiQuote(record, answer.data(), static_cast<int>(answer.size()), info);
}

TEST_F(CacheDbTest, A4652AnswerOfTwoSecuritiesBecomesTwo4651Rows) {
    ASSERT_EQ(host.Start(), 0);
    std::string answer = MultiAnswer(2, 2);
    RunSplit(host, "4652", answer, 3);
    Peek peek(DbPath(host));
    EXPECT_EQ(peek.Count("select count(*) from t_defcacheNewEx where ReqNo='4651'"), 2);
    for (int i = 0; i < 2; ++i) {
        CCacheRecord row(host.Cache());
        // The row is looked up by a key computed from the request built by hand. It is found only
        // if the split built the same 48 bytes and used the same target.
        ASSERT_TRUE(row.QueryCache(RequestKey(SingleRequest(answer, i), 3).c_str(), "4651")) << i;
        std::string single(row.AnsData.begin(), row.AnsData.end());
        // Each row holds a complete answer for one security: the 26-byte header with both masks
        // copied and its count set to 1, then that security's 76 bytes, 102 in all.
        ASSERT_EQ(single.size(), 26u + 76u);
        EXPECT_EQ(single.substr(0, 8), answer.substr(0, 8));
        EXPECT_EQ(single[20], 1);
        EXPECT_EQ(single[24], 1);
        EXPECT_EQ(single.substr(26), answer.substr(26 + i * 76, 76));
        EXPECT_EQ(std::string(row.ReqData.begin(), row.ReqData.end()), SingleRequest(answer, i));
    }
    // Read back by security, as the host does.
    char buffer[256];
    unsigned nLength = sizeof buffer;
    // nLength carries the buffer size in and the answer's length out. The key text is the code,
    // the set code, which is 1 for entry 1, and the target 3 passed to RunSplit.
    EXPECT_EQ(host.Cache()->GetOpt("GetHQCacheData", 4651, "600001,1,3", buffer, &nLength), 0);
    EXPECT_EQ(nLength, 102u);
    EXPECT_EQ(std::string(buffer + 26, 76), answer.substr(26 + 76, 76));
}

TEST_F(CacheDbTest, AShortMultiAnswerRollsEveryRowBack) {
    ASSERT_EQ(host.Start(), 0);
    // Three securities are announced and two are present. The first two could be stored, but the
    // missing third cancels the whole split, so no partial set of rows remains.
    RunSplit(host, "4651", MultiAnswer(3, 2), 0);
    Peek peek(DbPath(host));
    EXPECT_EQ(peek.Count("select count(*) from t_defcacheNewEx"), 0);
    RunSplit(host, "4651", MultiAnswer(1, 1), 0);
    EXPECT_EQ(peek.Count("select count(*) from t_defcacheNewEx"), 0) << "one security is not split";
    RunSplit(host, "4650", MultiAnswer(2, 2), 0);
    EXPECT_EQ(peek.Count("select count(*) from t_defcacheNewEx"), 0) << "only 4651 and 4652";
}

TEST_F(CacheDbTest, ASecondSplitUpdatesTheRowsItFinds) {
    ASSERT_EQ(host.Start(), 0);
    std::string answer = MultiAnswer(2, 2);
    RunSplit(host, "4651", answer, 0);
    // Byte 30 of the first entry lies behind the 24 bytes that go into the request. The key stays
    // the same, and the second split has to update the existing row instead of adding a third one.
    answer[26 + 30] = 'Z';
    host.clock.set(kNow + 1000);
    RunSplit(host, "4651", answer, 0);
    CCacheRecord row(host.Cache());
    ASSERT_TRUE(row.QueryCache(RequestKey(SingleRequest(answer, 0), 0).c_str(), "4651"));
    EXPECT_EQ(row.AnsData[26 + 30], 'Z');
    EXPECT_EQ(row.UpdateTime, kNow + 1000);
    Peek peek(DbPath(host));
    EXPECT_EQ(peek.Count("select count(*) from t_defcacheNewEx"), 2);
}

TEST_F(CacheDbTest, HQCacheDataNeedsRoomForTheWholeAnswer) {
    ASSERT_EQ(host.Start(), 0);
    CCacheRecord record(host.Cache());
    ASSERT_TRUE(record.InsertFullData("k_0", "000001,0,0", "4650", {'q'}, std::vector<char>(100, 'a')));
    char buffer[100];
    unsigned nLength = 99;
    // One byte too few is refused with 1, and nLength keeps the caller's value instead of
    // reporting the size needed. Exactly 100 bytes are enough, as no terminator is added.
    EXPECT_EQ(host.Cache()->GetOpt("GetHQCacheData", 4650, "000001,0,0", buffer, &nLength), 1);
    EXPECT_EQ(nLength, 99u);
    nLength = 100;
    EXPECT_EQ(host.Cache()->GetOpt("GetHQCacheData", 4650, "000001,0,0", buffer, &nLength), 0);
    EXPECT_EQ(nLength, 100u);
    // The same security under another function number is a different entry, so a stored 4650
    // answer does not serve a 4651 request.
    EXPECT_EQ(host.Cache()->GetOpt("GetHQCacheData", 4651, "000001,0,0", buffer, &nLength), 1);
}

TEST(CacheDbDisabled, WithoutTheCacheAnswerStatementsFailAndAreLogged) {
    CacheHost host(kNow);
    ASSERT_EQ(host.Start("{\"Public\":{\"LogLevel\":4,\"UserNewCache\":0}}"), 0);
    CDataCache* pCache = host.Cache();
    EXPECT_FALSE(pCache->IsCacheEnabled());
    char buffer[16];
    unsigned nLength = sizeof buffer;
    // With UserNewCache at 0 the statement for answers was never compiled, so using it raises the
    // wrapper's null pointer error. The caller sees only the result 1, an unchanged length and a
    // log entry.
    EXPECT_EQ(pCache->GetOpt("GetHQCacheData", 4650, "a,0,0", buffer, &nLength), 1);
    EXPECT_EQ(nLength, 16u);
    EXPECT_NE(host.FrameworkLogText().find("SQLite操作异常(Null Virtual Machine pointer"), std::string::npos);
    // Key values still work, and no hook sits in the session.
    pCache->SetOpt("SetKeyDataCache", "k", "1", "v");
    char value[2] = {};
    pCache->GetOpt("GetKeyDataCache", "k", "1", value, 1);
    EXPECT_EQ(value[0], 'v');
    // The cast to the hook type comes before the comparison because the IEventHook part of an
    // object may lie at another address than the object itself.
    for (auto* h : host.Session()->hooks) EXPECT_NE(h, static_cast<kiv::mobile::IEventHook*>(pCache));
}

// ---- Damaged files -------------------------------------------------------------------

TEST_F(CacheDbTest, ACorruptFileIsSetAsideAndRebuilt) {
    fs::create_directories(host.host.tmp);
    std::string garbage(8192, '\0');
    // The pattern is the same on every run and begins with byte 7, so it cannot be taken for the
    // text header that opens an SQLite file.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    writeFile(DbPath(host), garbage);
    ASSERT_EQ(host.Start(), 0);
    EXPECT_TRUE(host.Cache()->HasDatabase());
    // The damaged file is renamed with its bytes unchanged, and Start() still returns 0. The
    // insert and lookup below show that the new file under the old name has working tables.
    EXPECT_EQ(readFile(DbPath(host) + ".bad"), garbage);
    CCacheRecord record(host.Cache());
    ASSERT_TRUE(record.InsertFullData("k_0", "", "4650", {'q'}, {'a'}));
    CCacheRecord again(host.Cache());
    EXPECT_TRUE(again.QueryCache("k_0", "4650"));
    EXPECT_NE(host.FrameworkLogText().find("SQLite操作异常("), std::string::npos);
}

TEST_F(CacheDbTest, AnUnreadableFileIsSetAsideAndRebuilt) {
    fs::create_directories(DbPath(host));  // a folder where the file should be
    // A file inside makes the folder non-empty, so it could not simply be removed. The folder has
    // to be renamed as a whole to free the name for the new database.
    writeFile(DbPath(host) + "/inside", "x");
    ASSERT_EQ(host.Start(), 0);
    EXPECT_TRUE(host.Cache()->HasDatabase());
    EXPECT_TRUE(fs::is_directory(DbPath(host) + ".bad"));
    EXPECT_TRUE(fs::is_regular_file(DbPath(host)));
}

TEST_F(CacheDbTest, AFileDamagedWhileRunningIsRebuiltOnTheNextUse) {
    ASSERT_EQ(host.Start(), 0);
    CCacheRecord record(host.Cache());
    ASSERT_TRUE(record.InsertFullData("k_0", "", "4650", {'q'}, {'a'}));
    std::string garbage(4096, 'G');
    {
        // Mode r+b overwrites the start of the file in place, without truncating or replacing it,
        // so the connection that is already open meets the damage.
        std::FILE* f = std::fopen(DbPath(host).c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fwrite(garbage.data(), 1, garbage.size(), f);
        std::fclose(f);
    }
    CCacheRecord broken(host.Cache());
    // The damage looks like an ordinary miss to this caller. Without a restart, the records used
    // after it work on a rebuilt database, where k_0 is gone but new rows can be stored and read.
    EXPECT_FALSE(broken.QueryCache("k_0", "4650"));
    CCacheRecord fresh(host.Cache());
    EXPECT_FALSE(fresh.QueryCache("k_0", "4650")) << "the rebuilt file is empty";
    EXPECT_TRUE(fresh.InsertFullData("k_1", "", "4650", {'q'}, {'b'}));
    CCacheRecord read(host.Cache());
    EXPECT_TRUE(read.QueryCache("k_1", "4650"));
    // Only the first 4096 bytes are compared, because whatever the old file held beyond the
    // overwritten part is still in the renamed copy.
    EXPECT_EQ(readFile(DbPath(host) + ".bad").substr(0, 4096), garbage);
}

}  // namespace
