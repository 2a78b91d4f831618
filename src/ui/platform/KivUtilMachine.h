// KivUtil's facts of the machine and the user that the login's machine
// information carries (the session bridge writes that text). Part of
// KivUtil; ui/common/KivUtil.h includes it.
//
// Thread-safety: any thread; nothing is kept between calls.
#pragma once

#include <QString>

namespace KivUtil {

// The kernel's facts from uname(2): 1 the system's name ("Linux"),
// 2 its release, 4 its version; empty for other selectors.
QString getSysInfo2(int nSelector);
// "bindphone" of "controllercustomsetting_userdata.plist" in the unpack
// folder; empty when the file or the key is missing.
QString GetBindPhone();
// The Wi-Fi network's name: always "unknown".
QString getWifiName();
// Fixed answers the login's machine information carries.
float GetMacOSSystemVersion();
QString GetUUID();
// The device model of this machine's hardware name (iphoneTypeOf).
QString iphoneType();
// The model name of a hardware name: mobile identifiers ("iPhone10,3")
// by their table, "i386" and "x86_64" "iPhoneSimulator", any other
// text without its "|" and ";", "unknow" for an empty text.
QString iphoneTypeOf(const QString& machine);

}  // namespace KivUtil
