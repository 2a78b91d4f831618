// CCloudStore: the users' cloud data the market keeps for the watch-list and
// cloud calls (CCloudService): per user, the watch-list groups and the
// personalised files ("blocknew.cfg", "PriGS.dat", "PriCS.dat") as the
// client uploaded them, and the cloud items (indicators, block lists,
// blocks, configurations, notes). Every stored thing has a version, a
// rising integer, and the server's change time; items have a DataID the
// store gives them.
//
// The state file (JSON, GBK; written whole through a temporary file after
// every change) keeps it all across restarts; an empty path keeps it in
// memory only.
//
// Thread-safety: every operation locks the store.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace market {

// A watch-list group or personalised file.
struct CloudFile {
    std::string m_strData;  // as uploaded: a plain list, or the Base64 text of the packed bytes
    int m_nIFZip = 0;
    std::string m_strDeviceName;
    std::string m_strRemark;  // the client's JSON remark ("FileName", "LastChangeTime")
    int m_nVersion = 0;
    std::int64_t m_nChangeMs = 0;
};

// A cloud item.
struct CloudItem {
    std::string m_strDataID;
    int m_nDataType = 0;
    std::string m_strTitle;
    std::string m_strExplain;
    std::string m_strDetailType;
    std::string m_strApplication;
    int m_nPrivateFlag = 0;
    int m_nStorageType = 1;
    std::string m_strContent;  // the client's JSON content
    int m_nVersion = 0;
    std::int64_t m_nChangeMs = 0;
};

class CCloudStore {
public:
    explicit CCloudStore(std::string strStatePath = std::string());

    // Files of a user: watch-list groups (bPersonal false) or personalised
    // files, by group name.
    std::map<std::string, CloudFile> Files(const std::string& strUser, bool bPersonal) const;
    bool GetFile(const std::string& strUser, bool bPersonal, const std::string& strGroup, CloudFile* pFile) const;
    // Stores the file with the next version (its own, or one above the
    // stored) and returns that version.
    int PutFile(const std::string& strUser, bool bPersonal, const std::string& strGroup, CloudFile file);

    // Items of a user, in DataID order.
    std::vector<CloudItem> Items(const std::string& strUser) const;
    bool GetItem(const std::string& strUser, const std::string& strDataID, CloudItem* pItem) const;
    // Stores the item: over the one of its DataID, else over the one of its
    // data type and title, else as a new one with a new DataID. Returns the
    // stored item with its DataID and next version.
    CloudItem PutItem(const std::string& strUser, CloudItem item);
    // False when there was no such item.
    bool DeleteItem(const std::string& strUser, const std::string& strDataID);

    // Why the state file could not be read or written, if it could not.
    std::string StateError() const;

private:
    struct User {
        std::map<std::string, CloudFile> m_groups;
        std::map<std::string, CloudFile> m_personal;
        std::map<std::string, CloudItem> m_items;  // by DataID
    };
    void Load();
    void Save();

    mutable std::mutex m_lock;
    std::string m_strStatePath;
    std::string m_strStateError;
    std::map<std::string, User> m_users;
    long m_nNextDataID = 1001;
};

}  // namespace market
