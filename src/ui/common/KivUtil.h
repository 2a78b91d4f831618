// KivUtil: the user interface's toolbox of class-level helpers over a small
// amount of process-wide state. No instances.
//
//  - Folders: the unpack folder (the program's folder in the user's
//    caches), the home folder inside it, the skin and web-app folders,
//    folder creation and the clearing of caches.
//  - Skins: the skin list (handed over by the screen layout at start-up),
//    the current skin index and the path of a skin image.
//  - Chinese text: simplified to traditional characters through the
//    character table, GBK text for files and the plain function services,
//    pinyin, run parameters, key shortening and account masking.
//  - Securities: the kind of a security from its code and market number.
//  - Ciphers: thin wrappers over the session bridge's string ciphers.
//  - Machine facts for the login's machine information.
//
// Paths: folders end in "/"; JoinPath joins with exactly one separator.
// Text handed to files and plain functions is GBK; text read back is
// decoded as GB 18030. A QString that isNull() plays the part of nil in
// arguments; results that may be nil are std::optional.
//
// Thread-safety: the screens call it on the main thread; the state is
// guarded, so the session bridge's threads may read folders, skins and the
// switch too. The character table is loaded once before readers run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "ui/common/KivColorCfg.h"

class KivUtil {
public:
    KivUtil() = delete;

    // ---- Folders ----

    // The unpack folder: the user's caches folder for this program
    // ($XDG_CACHE_HOME/kiv) followed by "/". Evaluated on every call.
    static QString GetUnZipPath();
    // The home folder: GetUnZipPath() + "home/". Evaluated on every call.
    static QString GetHomePath();
    // base and relative joined by exactly one "/" (relative keeps a final
    // "/" of its own); base alone, ending in "/", for an empty relative.
    static QString JoinPath(const QString& base, const QString& relative);
    // The skin folder: "skin" of the home folder, or "home/skin" of the
    // installed resource folder when the use-home-folder switch is off.
    static QString GetSkinPath();
    // The web-app folder: "webApp/app" of the home folder, or of the
    // installed "home" resources when the switch is off.
    static QString GetWebPath();
    // The use-home-folder switch (on from the start; nothing turns it off).
    static void SetUseDocumentPath(bool bUse);

    // Creates the folder with its missing parents. False for an empty
    // path, an existing path (left untouched) or a failure.
    static bool CreatePath(const QString& path);
    // Removes the home folder's scratch folder "tmp" (errors ignored), has
    // the web pages delete their cookies and cached answers (the routine
    // set with SetWebCacheClearer, when one is set), then has the session
    // bridge clear the application core's answer cache.
    static void deleteCache();
    // The web pages' routine that deletes every cookie and empties the
    // cache of cached web answers; an empty function removes it.
    static void SetWebCacheClearer(std::function<void()> clearer);

    // ---- Skins ----

    // The current skin index: kept in 32 bits, read back widened with its
    // sign; no range check. 1 until set.
    static void SetSkinScheme(std::uint64_t nIndex);
    static std::uint64_t GetSkinScheme();
    // Replaces the skin list by a copy of skins.
    static void SetSkinCfg(const QList<KivColorCfg>& skins);
    // The skin list; nil before the first SetSkinCfg.
    static std::optional<QList<KivColorCfg>> GetAllSkinCfg();
    // The skin at the index; nil when the index is not below the count (a
    // negative index read as unsigned among them).
    static std::optional<KivColorCfg> GetSkinCfg(std::uint64_t nIndex);
    // The folder of a skin in the home folder, "<home>skin/<folderName>/";
    // nil unless folderName is one plain folder name (not empty, no "/",
    // not "." or ".."), so no name leads outside the skin folder.
    static std::optional<QString> GetSkinFolder(const QString& folderName);
    // The file of a skin image: "<home>skin/<current skin's folder>/
    // <subFolder>/<name>.png". Nil without a current skin record, for an
    // empty name, or when the folder, sub-folder or name holds "/" (the
    // sub-folder may hold inner "/") or a ".." component: a name never
    // leaves the skin's folder. Whether the file exists is not checked.
    // The image itself is GetKivSkinImg2 (ui/common/widgets/SkinImage.h).
    static std::optional<QString> GetKivSkinImgPath(const QString& subFolder, const QString& name);

    // ---- Chinese text ----

    // Loads the simplified-to-traditional table from "misc/FT2JT.dat" of
    // the home folder, or "FT2JT.dat" of the installed resources when that
    // is missing (once per process), then fills the market-name table.
    static void InitJTFTDict();
    // The traditional-Chinese switch (off unless set).
    static void SetFTFlag(bool bFlag);
    static bool GetFTFlag();
    // The text in traditional characters through the table; nil for an
    // empty text or one holding a character GBK lacks.
    static std::optional<QString> JT2FT(const QString& text);
    // JT2FT of the text while the switch is on; the text itself otherwise.
    static std::optional<QString> F(const QString& text);
    // Clears the buffer, then copies the text's GBK form into it, cut at a
    // whole character so that a terminator always fits. Answers the number
    // of bytes copied (0 for a null buffer, a size below 1 or an empty
    // text).
    static int GetGBKStr(const QString& text, char* pBuf, int nBufSize);
    // Writes the text's GBK form and one line feed to the file, replacing
    // it. False for an empty path or text, or a file that cannot be
    // written; a text cut at a character GBK lacks is written up to there
    // and answers true.
    static bool WriteFileAsGBK(const QString& path, const QString& text);
    // The text through the Mandarin-to-Latin transform (reversed when
    // bMandarinLatin) and then the strip-combining-marks transform
    // (reversed, which does nothing, when bMarks): with both false,
    // toneless pinyin.
    static QString transform(const QString& text, bool bMandarinLatin, bool bMarks);
    // The value of the first "key:value" pair of the ";"-separated run
    // parameters whose key equals key; pairs that do not split into
    // exactly two parts are skipped. Nil when none matches.
    static std::optional<QString> GetRunParamValue(const QString& key, const QString& runParam);
    // target[targetKey] = source[sourceKey] when the source holds the key.
    static void Copy2Dict(const QString& sourceKey, const QString& targetKey, const QVariantMap& source,
                          QVariantMap& target);
    // Each dictionary of the list with its long keys of a signal record
    // ("SignalDesc", "Code1", ...) renamed to their short forms ("SD",
    // "C1", ...); keys outside the table are dropped, absent ones stay
    // absent. Elements that are not dictionaries give empty ones.
    static QVariantList DPYDTransform(const QVariantList& records);
    // The account with all but its first nFirstShow characters and its
    // tail masked by nStarLength asterisks; the tail is what follows
    // nFirstShow + nStarLength characters, or the last n characters when
    // the broker settings' Frame/JYACCSTARLASTSHOW is an n with
    // 0 < n < length. An account shorter than nFirstShow is answered as is.
    static QString FormatAccountTitle(const QString& account, int nFirstShow, int nStarLength);

    // ---- Securities (code first, market number second) ----

    // Whether a six-character code is an ordinary share of the Shenzhen (0)
    // or Shanghai (1) market.
    static bool IsABGG(const QString& code, int nSetcode);
    // The market guessed from the code alone: "4" or "8" 44, "900" 1,
    // "200" 0, "299" 43, else five characters 71, else nDefault.
    static int GetSetcode(const QString& code, int nDefault);
    // The Chinese category name of the security; nil for an empty code or
    // name.
    static std::optional<QString> GetMarketDes(const QString& code, int nSetcode);
    // The Hong Kong markets: 26, 27, 31, 32, 48, 49 and 71.
    static bool IsGgSetCode(int nSetcode);
    // Shanghai and Shenzhen indexes (board indexes included).
    static bool IsABzs(const QString& code, int nSetcode);
    // Indexes of the share transfer system.
    static bool IsGzZs(const QString& code, int nSetcode);
    // Any index: the two above, or markets 12, 27, 37, 42 and 70.
    static bool IsZs(const QString& code, int nSetcode);
    // A shares and B shares of the two exchanges.
    static bool IsSHZSAg(const QString& code, int nSetcode);
    static bool IsSHZSBg(const QString& code, int nSetcode);

    // ---- Ciphers (the session bridge's, see bridge/text) ----

    // The Base64 text of zlib-packed bytes, unpacked and decoded as
    // GB 18030; nil for an empty text or result.
    static std::optional<QString> ChangeZipBase64ToStr(const QString& text);
    // DES-ECB of the text under the key's first 8 bytes, as lower-case hex;
    // nil for a nil text.
    static std::optional<QString> DesEncrypt(const QString& text, const QString& key);
    // The text DesEncrypt made, back; nil for a nil text.
    static std::optional<QString> DesDecrypt(const QString& hexText, const QString& key);
    // The suffix cipher (BlowfishEndCrypt) of the text's UTF-8 bytes in hex;
    // nil for an empty text.
    static std::optional<QString> BlowfishCrypto(const QString& text);

    // ---- Machine facts ----

    // The kernel's facts from uname(2): 1 the system's name ("Linux"),
    // 2 its release, 4 its version; empty for other selectors.
    static QString getSysInfo2(int nSelector);
    // "bindphone" of "controllercustomsetting_userdata.plist" in the unpack
    // folder; empty when the file or the key is missing.
    static QString GetBindPhone();
    // The Wi-Fi network's name: always "unknown".
    static QString getWifiName();
    // Fixed answers the login's machine information carries.
    static float GetMacOSSystemVersion();
    static QString GetUUID();
    // The device model of this machine's hardware name (iphoneTypeOf).
    static QString iphoneType();
    // The model name of a hardware name: mobile identifiers ("iPhone10,3")
    // by their table, "i386" and "x86_64" "iPhoneSimulator", any other
    // text without its "|" and ";", "unknow" for an empty text.
    static QString iphoneTypeOf(const QString& machine);
};
