// CFileSecurityMag: the reader of protected resource files under the home
// folder (web pages, scripts, other assets of the user interface). A file
// lies plainly in a listed security folder, or inside a zip package that
// stands in for a folder of a listed package folder; a rule list from a
// manifest.json (member Public/DecryptRule) says which files are
// Blowfish-enciphered, and those are deciphered before they are handed out.
//
// Paths: a full path is normalised (backslashes and doubled slashes to "/",
// "/./" dropped, cut at "#"), must lie under the home folder, and its ".."
// components are resolved without climbing above the home folder; a path
// outside the home folder is refused.
//
// Packages: for a path under a package folder, each folder F (name N) from
// the file's own folder outwards is tried: its package is F followed by the
// "CurUseName" of F/loadsetting.json when that file exists (a name with a
// ".." component or a leading "/" is passed over), otherwise F/N.zip. The
// first that exists is used; entries are named by their path relative to F.
// Opened packages and their rule lists stay open for the reader's life.
//
// Rules ("prefix*.ext", at most 15, comma-separated): a non-empty prefix
// must begin the name; an empty extension part accepts it; otherwise the
// name's extension must equal the part after its first character, case
// ignored. More than 15 rules match nothing. Enciphered files have their
// whole 8-byte blocks enciphered in ECB mode with the key text; the rest is
// plain.
//
// Thread-safety: one recursive lock serialises Init and every load.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "vezeveza/clibmisc/mt.h"

class CUnzipFileEx;
struct BlowfishContext;

class CFileSecurityMag {
public:
    // Empty; Init must follow.
    CFileSecurityMag();
    // Closes every opened package and drops every rule list.
    ~CFileSecurityMag();
    CFileSecurityMag(const CFileSecurityMag&) = delete;
    CFileSecurityMag& operator=(const CFileSecurityMag&) = delete;

    // The home folder, the comma-separated security-folder and package-folder
    // lists (at most 15 entries each are kept), the key text (empty: the key
    // of enciphered configuration files, LocalCfgGetDaxKey) and an extra
    // text that is only kept (may be null).
    void Init(const char* pszHome, const char* pszSecurityList, const char* pszPackageList, const char* pszKey,
              const char* pszExtra);

    // Reads the file of the full path into the buffer. Returns its size
    // when it was read whole (deciphered when a rule matches it), or when
    // the buffer is smaller (the buffer then holds its first bytes as stored
    // and nothing is deciphered); 0 for a missing file of a security folder
    // (buffer untouched); -1 for a path outside the home folder or outside
    // every listed folder, a package that cannot be opened, or an entry it
    // does not hold.
    int LoadFile(const char* pszPath, char* pBuffer, int nSize);

    // The normalised path (see the file comment), cut at its first "#".
    static std::string NormalizePath(const char* pszPath);

    const std::string& GetHome() const { return m_strHome; }
    const std::string& GetExtra() const { return m_strExtra; }

private:
    struct CRuleList {
        std::string strText;  // at most 259 characters
        std::vector<std::string> rules;
        int nCount = 0;  // -1: more than 15 rules
    };

    // The path relative to the home folder, its ".." resolved; false when
    // the path does not lie under the home folder.
    bool ResolvePath(const std::string& strPath, std::string* pRelative) const;
    // The package holding the relative path and the folder it stands for
    // ("<home>/.../"); false when there is none.
    bool FindZipPackage(const std::string& strRelative, std::string* pPackage, std::string* pFolder) const;
    int LoadFromPackage(const std::string& strPath, const std::string& strPackage, const std::string& strFolder,
                        char* pBuffer, int nSize);
    int LoadFromFolder(const std::string& strRelative, const std::string& strEntry, char* pBuffer, int nSize);
    // The rule list of a manifest text; null when it gives none.
    static std::unique_ptr<CRuleList> LoadDecryptRule(const char* pszManifest);
    std::unique_ptr<CRuleList> LoadPackageRule(CUnzipFileEx& package);
    static bool MatchDecryptRule(const CRuleList& list, const char* pszName);
    int DecryptData(char* pBuffer, int nSize);
    // The first entry of the list that begins the relative path, or null.
    static const std::string* FindPrefix(const std::vector<std::string>& list, const std::string& strRelative);

    std::unordered_map<std::string, std::unique_ptr<CUnzipFileEx>> m_packages;
    std::unordered_map<std::string, std::unique_ptr<CRuleList>> m_rules;
    CRITICAL_SECTION m_lock;
    std::string m_strExtra;
    std::string m_strHome;  // normalised, without its trailing "/"
    std::string m_strKey;
    std::unique_ptr<BlowfishContext> m_pCipher;
    std::vector<std::string> m_securityFolders;
    std::vector<std::string> m_packageFolders;
};
