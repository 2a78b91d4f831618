// KivUtil: the user interface's toolbox of helpers over a small amount of
// process-wide state, in one namespace whose parts stand on the floors
// that use them:
//
//  - Folders: the unpack folder, the home folder inside it, path joining
//    and folder creation (ui/platform/KivUtilFolders.h); here the skin and
//    web-app folders and the clearing of caches.
//  - Skins: the skin list (handed over by the screen layout at start-up),
//    the current skin index and the path of a skin image.
//  - Chinese text: simplified to traditional characters through the
//    character table (the switch and F: bridge/text/KivUtilTraditional.h;
//    the table's loading here), GBK text for files and the plain function
//    services, pinyin, run parameters, key shortening and account masking.
//  - Securities: the kind of a security from its code and market number.
//  - Ciphers: thin wrappers over the session bridge's string ciphers
//    (bridge/text/KivUtilCipher.h).
//  - Machine facts for the login's machine information
//    (ui/platform/KivUtilMachine.h).
//
// This header includes every part, so a screen includes it alone.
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

#include "SessionManager/bridge/text/KivUtilCipher.h"
#include "SessionManager/bridge/text/KivUtilTraditional.h"
#include "ui/common/KivColorCfg.h"
#include "ui/platform/KivUtilFolders.h"
#include "ui/platform/KivUtilMachine.h"

namespace KivUtil {

// ---- Folders ----

// The skin folder: "skin" of the home folder, or "home/skin" of the
// installed resource folder when the use-home-folder switch is off.
QString GetSkinPath();
// The web-app folder: "webApp/app" of the home folder, or of the
// installed "home" resources when the switch is off.
QString GetWebPath();
// The use-home-folder switch (on from the start; nothing turns it off).
void SetUseDocumentPath(bool bUse);

// Removes the home folder's scratch folder "tmp" (errors ignored), has
// the web pages delete their cookies and cached answers (the routine
// set with SetWebCacheClearer, when one is set), then has the session
// bridge clear the application core's answer cache.
void deleteCache();
// The web pages' routine that deletes every cookie and empties the
// cache of cached web answers; an empty function removes it.
void SetWebCacheClearer(std::function<void()> clearer);

// ---- Skins ----

// The current skin index: kept in 32 bits, read back widened with its
// sign; no range check. 1 until set.
void SetSkinScheme(std::uint64_t nIndex);
std::uint64_t GetSkinScheme();
// Replaces the skin list by a copy of skins.
void SetSkinCfg(const QList<KivColorCfg>& skins);
// The skin list; nil before the first SetSkinCfg.
std::optional<QList<KivColorCfg>> GetAllSkinCfg();
// The skin at the index; nil when the index is not below the count (a
// negative index read as unsigned among them).
std::optional<KivColorCfg> GetSkinCfg(std::uint64_t nIndex);
// The folder of a skin in the home folder, "<home>skin/<folderName>/";
// nil unless folderName is one plain folder name (not empty, no "/",
// not "." or ".."), so no name leads outside the skin folder.
std::optional<QString> GetSkinFolder(const QString& folderName);
// The file of a skin image: "<home>skin/<current skin's folder>/
// <subFolder>/<name>.png". Nil without a current skin record, for an
// empty name, or when the folder, sub-folder or name holds "/" (the
// sub-folder may hold inner "/") or a ".." component: a name never
// leaves the skin's folder. Whether the file exists is not checked.
// The image itself is GetKivSkinImg2 (ui/common/widgets/SkinImage.h).
std::optional<QString> GetKivSkinImgPath(const QString& subFolder, const QString& name);

// ---- Chinese text ----

// Loads the simplified-to-traditional table from "misc/FT2JT.dat" of
// the home folder, or "FT2JT.dat" of the installed resources when that
// is missing (once per process), then fills the market-name table.
void InitJTFTDict();
// Clears the buffer, then copies the text's GBK form into it, cut at a
// whole character so that a terminator always fits. Answers the number
// of bytes copied (0 for a null buffer, a size below 1 or an empty
// text).
int GetGBKStr(const QString& text, char* pBuf, int nBufSize);
// Writes the text's GBK form and one line feed to the file, replacing
// it. False for an empty path or text, or a file that cannot be
// written; a text cut at a character GBK lacks is written up to there
// and answers true.
bool WriteFileAsGBK(const QString& path, const QString& text);
// The text through the Mandarin-to-Latin transform (reversed when
// bMandarinLatin) and then the strip-combining-marks transform
// (reversed, which does nothing, when bMarks): with both false,
// toneless pinyin.
QString transform(const QString& text, bool bMandarinLatin, bool bMarks);
// The value of the first "key:value" pair of the ";"-separated run
// parameters whose key equals key; pairs that do not split into
// exactly two parts are skipped. Nil when none matches.
std::optional<QString> GetRunParamValue(const QString& key, const QString& runParam);
// target[targetKey] = source[sourceKey] when the source holds the key.
void Copy2Dict(const QString& sourceKey, const QString& targetKey, const QVariantMap& source, QVariantMap& target);
// Each dictionary of the list with its long keys of a signal record
// ("SignalDesc", "Code1", ...) renamed to their short forms ("SD",
// "C1", ...); keys outside the table are dropped, absent ones stay
// absent. Elements that are not dictionaries give empty ones.
QVariantList DPYDTransform(const QVariantList& records);
// The account with all but its first nFirstShow characters and its
// tail masked by nStarLength asterisks; the tail is what follows
// nFirstShow + nStarLength characters, or the last n characters when
// the broker settings' Frame/JYACCSTARLASTSHOW is an n with
// 0 < n < length. An account shorter than nFirstShow is answered as is.
QString FormatAccountTitle(const QString& account, int nFirstShow, int nStarLength);

// ---- Securities (code first, market number second) ----

// Whether a six-character code is an ordinary share of the Shenzhen (0)
// or Shanghai (1) market.
bool IsABGG(const QString& code, int nSetcode);
// The market guessed from the code alone: "4" or "8" 44, "900" 1,
// "200" 0, "299" 43, else five characters 71, else nDefault.
int GetSetcode(const QString& code, int nDefault);
// The Chinese category name of the security; nil for an empty code or
// name.
std::optional<QString> GetMarketDes(const QString& code, int nSetcode);
// The Hong Kong markets: 26, 27, 31, 32, 48, 49 and 71.
bool IsGgSetCode(int nSetcode);
// Shanghai and Shenzhen indexes (board indexes included).
bool IsABzs(const QString& code, int nSetcode);
// Indexes of the share transfer system.
bool IsGzZs(const QString& code, int nSetcode);
// Any index: the two above, or markets 12, 27, 37, 42 and 70.
bool IsZs(const QString& code, int nSetcode);
// A shares and B shares of the two exchanges.
bool IsSHZSAg(const QString& code, int nSetcode);
bool IsSHZSBg(const QString& code, int nSetcode);

}  // namespace KivUtil
