// Seeds of the toolkit layer's readers: property lists, keyed archives, XML
// documents and Base64 texts as its own writers make them.
#include <cstdlib>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QVariant>

#include "seeds/seed_writer.h"
#include "ui/platform/Base64.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/XmlDocument.h"

namespace fuzzseeds {
namespace {

using namespace kiv::platform;

// plist_fuzz's readers (the first byte).
enum PlatformSeedsReader : std::uint8_t { kPropertyList = 0, kArchive = 1, kXml = 2, kBase64 = 3 };

Seed PlatformSeedsInput(const char* name, PlatformSeedsReader reader, const QByteArray& bytes) {
    return {name, Join({reader}, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())))};
}

// Settings of a window: every value type a property list holds.
QVariantMap Settings() {
    QVariantMap panes;
    panes.insert("count", 3);
    panes.insert("heights", QVariantList{0.5, 0.25, 0.25});
    QVariantMap settings;
    settings.insert("title", QString::fromUtf8("行情 <K线> & \"分时\"\r\n"));
    settings.insert("visible", true);
    settings.insert("hidden", false);
    settings.insert("size", qlonglong{-9223372036854775807LL - 1});
    settings.insert("big", qulonglong{18446744073709551615ULL});
    settings.insert("ratio", 1.0e-300);
    settings.insert("saved", QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0), QTimeZone::utc()));
    settings.insert("key", QByteArray("\x00\x01\xFE\xFF", 4));
    settings.insert("panes", panes);
    settings.insert("codes", QStringList{"600000", "000001"});
    settings.insert("empty", QVariantList{});
    return settings;
}

QByteArray Value(const Outcome<QByteArray>& outcome) {
    if (!outcome) std::abort();
    return outcome.value();
}

// The keyed archive without its head (magic, version, CRC-32), which the
// target puts before the body it is given.
QByteArray ArchiveBody(const QVariant& root) { return Value(KeyedArchiver::archivedDataWithRootObject(root)).mid(10); }

QByteArray Layout() {
    XmlDocument document("UIConfig");
    XmlNode window = document.root().appendChildElement("Window");
    window.setAttribute("name", QString::fromUtf8("自选股"));
    window.setAttribute("rect", "0,0,800,600");
    XmlNode pane = window.appendChildElement("Pane");
    pane.setAttribute("kind", "kline");
    pane.setText("MA(5) & VOL <main>");
    return document.toBytes();
}

// An archive holds no unsigned integer above the signed range, and may hold
// a nil value.
QVariantMap ArchivedSettings() {
    QVariantMap settings = Settings();
    settings.remove("big");
    settings.insert("none", QVariant());
    return settings;
}

std::vector<Seed> PlatformInputs() {
    const QByteArray layout = Layout();
    XmlDocument gbk("Config");
    gbk.root().appendChildElement("Name").setText(QString::fromUtf8("中文"));
    return {
        PlatformSeedsInput("written-settings", kPropertyList, Value(serializePropertyList(Settings()))),
        PlatformSeedsInput("written-list", kPropertyList, Value(serializePropertyList(QVariantList{1, "two", 3.5}))),
        PlatformSeedsInput("archived-settings", kArchive, ArchiveBody(ArchivedSettings())),
        PlatformSeedsInput("archived-list", kArchive, ArchiveBody(QVariantList{QString("a"), 2, QVariantList{true}})),
        PlatformSeedsInput("written-layout", kXml, layout),
        PlatformSeedsInput("written-gbk-document", kXml, gbk.toBytes("GBK", false)),
        PlatformSeedsInput("written-base64", kBase64, base64Text(QByteArray("\x00\x10\x83\xFF key", 8)).toLatin1()),
    };
}

}  // namespace

std::vector<TargetSeeds> PlatformSeeds() { return {{"ui/platform", "plist_fuzz", &PlatformInputs}}; }

}  // namespace fuzzseeds
