// CSelfStockSyncTask: one file of a watch-list synchronisation run of
// CSelfStockDS. The run creates one per file (CSelfStockDS::AddSyncTask) and
// owns it until the run ends; only the task at the run's current position
// talks to the server.
//
// This is the record as the run's set-up fills it; the version decision,
// download and upload operate on it.
#pragma once

#include <string>

class CSelfStockDS;

class CSelfStockSyncTask {
public:
    // Kinds of file.
    enum : int {
        KIND_GROUP = 0,     // a watch-list group file ("zxg.blk", "<key>.blk")
        KIND_GROUPLIST = 1, // "blocknew.cfg"
        KIND_FORMULA = 2,   // "PriGS.dat", "PriCS.dat"
    };

    CSelfStockSyncTask(CSelfStockDS* pSelfStockDS, int nKind, const char* pszFolder,
                       const char* pszFileName, const char* pszGroup);

    const char* GetGroup() const { return m_szCurentGroup; }

    CSelfStockDS* m_pSelfStockDS;
    int m_nKind;
    std::string m_strPath;      // folder and file name
    std::string m_strFileName;  // title and extension
    // The group name: the group key, or "zxg", "blocknew.cfg", "PriGS.dat",
    // "PriCS.dat"; at most 31 characters.
    char m_szCurentGroup[32] = {};
    // "PriChange/Status/<synchronisation key of the group>".
    std::string m_strStatusSection;
    bool m_bForceUp = false;
    bool m_bLocalChange = false;
    int m_nMergeDown = 1;
};
