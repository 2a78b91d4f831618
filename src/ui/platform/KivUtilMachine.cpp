// KivUtil's facts of the machine and the user.
#include "ui/platform/KivUtilMachine.h"

#include <sys/utsname.h>

#include <QFileInfo>
#include <QHash>

#include "ui/platform/KivUtilFolders.h"
#include "ui/platform/PropertyList.h"

namespace {

// Mobile hardware names and their models.
struct ModelRow {
    const char* pszModel;
    const char* machines[4];  // unused places null
};

const ModelRow kModels[] = {
    {"iPhone2G", {"iPhone1,1"}},
    {"iPhone3G", {"iPhone1,2"}},
    {"iPhone3GS", {"iPhone2,1"}},
    {"iPhone4", {"iPhone3,1", "iPhone3,2", "iPhone3,3"}},
    {"iPhone4S", {"iPhone4,1"}},
    {"iPhone5", {"iPhone5,1", "iPhone5,2"}},
    {"iPhone5c", {"iPhone5,3", "iPhone5,4"}},
    {"iPhone5s", {"iPhone6,1", "iPhone6,2"}},
    {"iPhone6Plus", {"iPhone7,1"}},
    {"iPhone6", {"iPhone7,2"}},
    {"iPhone6s", {"iPhone8,1"}},
    {"iPhone6sPlus", {"iPhone8,2"}},
    {"iPhoneSE", {"iPhone8,4"}},
    {"iPhone7", {"iPhone9,1", "iPhone9,3"}},
    {"iPhone7Plus", {"iPhone9,2", "iPhone9,4"}},
    {"iPhone8", {"iPhone10,1", "iPhone10,4"}},
    {"iPhone8Plus", {"iPhone10,2", "iPhone10,5"}},
    {"iPhoneX", {"iPhone10,3", "iPhone10,6"}},
    {"iPhoneXS", {"iPhone11,2"}},
    {"iPhoneXSMax", {"iPhone11,4", "iPhone11,6"}},
    {"iPhoneXR", {"iPhone11,8"}},
    {"iPhone11", {"iPhone12,1"}},
    {"iPhone11Pro", {"iPhone12,3"}},
    {"iPhone11ProMax", {"iPhone12,5"}},
    {"iPodTouch1G", {"iPod1,1"}},
    {"iPodTouch2G", {"iPod2,1"}},
    {"iPodTouch3G", {"iPod3,1"}},
    {"iPodTouch4G", {"iPod4,1"}},
    {"iPodTouch5G", {"iPod5,1"}},
    {"iPad1G", {"iPad1,1"}},
    {"iPad2", {"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}},
    {"iPadMini1G", {"iPad2,5", "iPad2,6", "iPad2,7"}},
    {"iPad3", {"iPad3,1", "iPad3,2", "iPad3,3"}},
    {"iPad4", {"iPad3,4", "iPad3,5", "iPad3,6"}},
    {"iPadAir", {"iPad4,1", "iPad4,2", "iPad4,3"}},
    {"iPadMini2G", {"iPad4,4", "iPad4,5", "iPad4,6"}},
    {"iPadMini3", {"iPad4,7", "iPad4,8", "iPad4,9"}},
    {"iPadMini4(WiFi)", {"iPad5,1"}},
    {"iPadMini4(LTE)", {"iPad5,2"}},
    {"iPadAir2", {"iPad5,3", "iPad5,4"}},
    {"iPadPro9.7", {"iPad6,3", "iPad6,4"}},
    {"iPadPro12.9", {"iPad6,7", "iPad6,8"}},
    {"iPad5(WiFi)", {"iPad6,11"}},
    {"iPad5(Cellular)", {"iPad6,12"}},
    {"iPadPro12.9inch2ndgen(WiFi)", {"iPad7,1"}},
    {"iPadPro12.9inch2ndgen(Cellular)", {"iPad7,2"}},
    {"iPadPro10.5inch(WiFi)", {"iPad7,3"}},
    {"iPadPro10.5inch(Cellular)", {"iPad7,4"}},
    {"iPadMini5", {"iPad11,1", "iPad11,2"}},
    {"iPadAir3", {"iPad11,3", "iPad11,4"}},
    {"iPadPro11inch", {"iPad8,1", "iPad8,2", "iPad8,3", "iPad8,4"}},
    {"iPadPro12.9inch3ndgen", {"iPad8,5", "iPad8,6", "iPad8,7", "iPad8,8"}},
    {"iPhoneSimulator", {"i386", "x86_64"}},
};

const QHash<QString, QString>& ModelsByMachine() {
    static const QHash<QString, QString> models = [] {
        QHash<QString, QString> table;
        for (const ModelRow& row : kModels) {
            for (const char* pszMachine : row.machines) {
                if (pszMachine) table.insert(QLatin1String(pszMachine), QLatin1String(row.pszModel));
            }
        }
        return table;
    }();
    return models;
}

}  // namespace

QString KivUtil::getSysInfo2(int nSelector) {
    struct utsname info {};
    if (uname(&info) != 0) return QString();
    switch (nSelector) {
        case 1: return QString::fromLocal8Bit(info.sysname);
        case 2: return QString::fromLocal8Bit(info.release);
        case 4: return QString::fromLocal8Bit(info.version);
        default: return QString();
    }
}

QString KivUtil::GetBindPhone() {
    const QString path = JoinPath(GetUnZipPath(), QStringLiteral("controllercustomsetting_userdata.plist"));
    if (!QFileInfo::exists(path)) return QString();
    auto plist = kiv::platform::readPropertyListFile(path);
    if (!plist) return QString();
    return plist.value().toMap().value(QStringLiteral("bindphone")).toString();
}

QString KivUtil::getWifiName() { return QStringLiteral("unknown"); }

float KivUtil::GetMacOSSystemVersion() { return 10.0f; }

QString KivUtil::GetUUID() { return QStringLiteral("MACUUID"); }

QString KivUtil::iphoneType() {
    struct utsname info {};
    if (uname(&info) != 0) return iphoneTypeOf(QString());
    return iphoneTypeOf(QString::fromLatin1(info.machine));
}

QString KivUtil::iphoneTypeOf(const QString& machine) {
    if (machine.isEmpty()) return QStringLiteral("unknow");
    const auto it = ModelsByMachine().constFind(machine);
    if (it != ModelsByMachine().constEnd()) return it.value();
    QString model = machine;
    model.remove(u'|');
    model.remove(u';');
    return model;
}
