// KivUtil: the user interface's toolbox of class-level helpers over a small
// amount of process-wide state: the folders (the unpack folder in the
// user's caches and the home folder inside it), folder creation, facts of
// the machine and the user, display text in simplified or traditional
// Chinese, and the suffix cipher's printable form.
//
// Paths: folders end in "/"; JoinPath is the one way paths are joined, so
// no doubled separator appears.
//
// Thread-safety: main thread, like the screens that use it; the folder
// functions may be called from any thread.
#pragma once

#include <optional>

#include <QString>

class KivUtil {
public:
    KivUtil() = delete;

    // The unpack folder: the user's caches folder for this program
    // ($XDG_CACHE_HOME/kiv) followed by "/". Evaluated on every call.
    static QString GetUnZipPath();
    // The home folder: GetUnZipPath() + "home/". Evaluated on every call.
    static QString GetHomePath();
    // base and relative joined by exactly one "/" (relative keeps a final
    // "/" of its own); base alone, ending in "/", for an empty relative.
    static QString JoinPath(const QString& base, const QString& relative);

    // Creates the folder with its missing parents. False for an empty
    // path, an existing path (left untouched) or a failure.
    static bool CreatePath(const QString& path);

    // "bindphone" of "controllercustomsetting_userdata.plist" in the unpack
    // folder; empty when the file or the key is missing.
    static QString GetBindPhone();
    // The Wi-Fi network's name: always "unknown".
    static QString getWifiName();

    // The traditional-Chinese switch (off unless set).
    static void SetFTFlag(bool bFlag);
    static bool GetFTFlag();
    // The text in traditional characters through the simplified-to-
    // traditional table; nil for an empty text or one with a character GBK
    // lacks.
    static std::optional<QString> JT2FT(const QString& text);
    // JT2FT of the text while the switch is on, the text itself otherwise.
    static std::optional<QString> F(const QString& text);

    // The suffix cipher (BlowfishEndCrypt) of the text's UTF-8 bytes in hex;
    // nil for an empty text.
    static std::optional<QString> BlowfishCrypto(const QString& text);
};
