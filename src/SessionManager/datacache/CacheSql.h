// The statement texts of the answer cache's database, run exactly as they
// stand (the creation texts keep their inner double quotes and spacing).
// Values always go in through the named parameters.
#pragma once

namespace cachesql {

inline constexpr const char* kCreateDefCacheNewEx =
    "CREATE TABLE t_defcacheNewEx (MD5 TEXT NOT NULL,ReqNo TEXT NOT NULL,CodeKey TEXT "
    "DEFAULT '',UpdateTime INTEGER DEFAULT 0,FullUpdateTime INTEGER DEFAULT 0,UsesTimes "
    "INTEGER DEFAULT 1,ReqData BLOB,AnsData BLOB,ReqLen INTEGER DEFAULT 0,AnsLen INTEGER "
    "DEFAULT 0,PRIMARY KEY (\"MD5\", \"ReqNo\") );CREATE INDEX \"index_md5_reqnoEx\"\t\tON "
    "\"t_defcacheNewEx\"(\"MD5\" ASC, \"ReqNo\" ASC);CREATE INDEX \"index_CodeKey_reqnoEx\" "
    "ON \"t_defcacheNewEx\"(\"CodeKey\" ASC, \"ReqNo\" ASC);";

inline constexpr const char* kCreateKeyCache =
    "CREATE TABLE t_key_cache (Key TEXT NOT NULL,Type TEXT DEFAULT '1',Data BLOB,PRIMARY KEY "
    "(\"Key\",\"Type\") );CREATE INDEX \"index_key_type\"ON \"t_key_cache\" (\"Key\" ASC, "
    "\"Type\" ASC)";

inline constexpr const char* kCreateDefCacheNew =
    "CREATE TABLE t_defcacheNew (MD5 TEXT NOT NULL,ReqNo TEXT NOT NULL,UpdateTime TEXT "
    "DEFAULT '',FullUpdateTime TEXT DEFAULT '',UsesTimes INTEGER DEFAULT 1,ReqData BLOB,AnsData "
    "BLOB,PRIMARY KEY (\"MD5\", \"ReqNo\") );CREATE INDEX \"index_md5_reqno\"ON "
    "\"t_defcacheNew\" (\"MD5\" ASC, \"ReqNo\" ASC)";

inline constexpr const char* kSelectKey = "SELECT Key,Data FROM t_key_cache WHERE Key=:Key AND Type=:Type;";
inline constexpr const char* kInsertKey = "INSERT INTO t_key_cache(Key,Type,Data) values (:Key,:Type,:Data);";
inline constexpr const char* kUpdateKey = "UPDATE t_key_cache SET Data=:Data WHERE Key=:Key AND Type=:Type;";
inline constexpr const char* kSelectByMD5 =
    "SELECT AnsData,ReqData,UpdateTime,FullUpdateTime FROM t_defcacheNewEx WHERE MD5=:MD5 AND "
    "ReqNo=:ReqNo;";
inline constexpr const char* kSelectByCodeKey =
    "SELECT AnsData,ReqData,UpdateTime,FullUpdateTime FROM t_defcacheNewEx WHERE "
    "CodeKey=:CodeKey AND ReqNo=:ReqNo ORDER BY UpdateTime DESC;";
inline constexpr const char* kInsertRequest =
    "INSERT INTO t_defcacheNewEx(MD5,ReqNo,ReqData,CodeKey,ReqLen) values "
    "(:MD5,:ReqNo,:ReqData,:CodeKey,:ReqLen);";
inline constexpr const char* kInsertFull =
    "INSERT INTO t_defcacheNewEx(MD5,ReqNo,ReqData,CodeKey,AnsData,UpdateTime,FullUpdateTime, "
    "ReqLen,AnsLen) values(:MD5,:ReqNo,:ReqData,:CodeKey,:AnsData,:UpdateTime,:FullUpdateTime,"
    ":ReqLen,:AnsLen);";
inline constexpr const char* kUpdateAnswer =
    "UPDATE t_defcacheNewEx SET "
    "AnsData=:AnsData,UpdateTime=:UpdateTime,FullUpdateTime=:FullUpdateTime,AnsLen=:AnsLen  "
    "WHERE MD5=:MD5 AND ReqNo=:ReqNo;";

}  // namespace cachesql
