/*
 * Judges the bytes of a home file against its shipped copy and gives the first reason they cannot
 * stand for it, or nothing. homeFileFault chooses a test from the name's suffix and from what the
 * shipped bytes parse as, then hands over to one of the helpers, which return their reason as a
 * short English text. The expectation is read from the shipped bytes at every call, so no list of
 * roots or sections is kept here. No file is opened or changed.
 */
#include "ui/platform/HomeFileCheck.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringDecoder>

#include "ui/platform/PropertyList.h"
#include "ui/platform/XmlDocument.h"

namespace kiv::platform {
namespace {

// The dot counts only after the last slash: "user/A.BLK" gives "blk", while "a.b/c" and a name
// without a dot give an empty suffix.
QString suffixOf(const QString& name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.mid(dot + 1).toLower() : QString();
}

// The value's kind as a property list's top value tells it.
int plistKind(const QVariant& value) { return value.metaType().id(); }

std::optional<QString> plistFault(const QByteArray& onDisk, const QByteArray& shipped) {
    Outcome<QVariant> read = parsePropertyList(onDisk);
    if (!read) return QStringLiteral("not a property list: ") + read.error();
    Outcome<QVariant> expected = parsePropertyList(shipped);
    // When the shipped bytes do not parse there is no kind to compare with, and parsing alone is
    // enough for the file on disk.
    if (expected && plistKind(expected.value()) != plistKind(read.value()))
        return QStringLiteral("its top value is a %1, not a %2")
            .arg(QString::fromLatin1(read.value().metaType().name()),
                 QString::fromLatin1(expected.value().metaType().name()));
    return std::nullopt;
}

std::optional<QString> xmlFault(const QByteArray& onDisk, const QString& shippedRoot) {
    Outcome<XmlDocument> read = XmlDocument::parse(onDisk);
    if (!read) return QStringLiteral("not XML: ") + read.error();
    const QString root = read.value().root().name();
    if (root != shippedRoot) return QStringLiteral("its root is <%1>, not <%2>").arg(root, shippedRoot);
    return std::nullopt;
}

std::optional<QString> jsonFault(const QByteArray& onDisk, const QJsonDocument& shipped) {
    QJsonParseError error{};
    const QJsonDocument read = QJsonDocument::fromJson(onDisk, &error);
    if (error.error != QJsonParseError::NoError) return QStringLiteral("not JSON: ") + error.errorString();
    // A document that parsed without error is an object or an array, so this one comparison tells
    // the two apart.
    if (read.isObject() != shipped.isObject()) return QStringLiteral("not a JSON value of the shipped kind");
    return std::nullopt;
}

QList<QByteArray> sectionHeaders(const QByteArray& text) {
    QList<QByteArray> headers;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // Headers stay raw bytes, trimmed of blanks and the CR, so the comparison in iniFault is
        // exact and case counts.
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) headers.append(trimmed);
    }
    return headers;
}

std::optional<QString> iniFault(const QByteArray& onDisk, const QByteArray& shipped) {
    if (onDisk.contains('\0')) return QStringLiteral("it holds NUL bytes");
    QStringDecoder decoder("GB18030");
    // Qt may have no GB18030 codec in its build; the decoding test is then skipped and the section
    // test still runs.
    if (decoder.isValid()) {
        const QString text = decoder.decode(onDisk);
        if (decoder.hasError() || text.isEmpty()) return QStringLiteral("it is not GB 18030 text");
    }
    const QList<QByteArray> present = sectionHeaders(onDisk);
    // Sections the user's copy has in addition, or in another order, are accepted.
    for (const QByteArray& header : sectionHeaders(shipped)) {
        if (!present.contains(header))
            return QStringLiteral("the section %1 is missing").arg(QString::fromLatin1(header));
    }
    return std::nullopt;
}

std::optional<QString> groupFileFault(const QByteArray& onDisk) {
    if (!onDisk.endsWith("\r\n")) return QStringLiteral("its last line is cut short");
    QList<QByteArray> lines = onDisk.split('\n');
    // The text ends in a line feed, so the last piece of the split is empty: "a\r\nb\r\n" gives
    // three pieces, and removing the last loses no line.
    lines.removeLast();
    for (QByteArray line : lines) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty() && !isWatchListLine(line)) return QStringLiteral("a line names no security");
    }
    return std::nullopt;
}

}  // namespace

bool isWatchListLine(const QByteArray& line) {
    // Both "0600000" and "31#00700" match. Each byte becomes one Latin-1 character, so a byte
    // above "~" never fits the code's range.
    static const QRegularExpression form(QStringLiteral("^(?:[01][!-~]{1,22}|[0-9]{1,5}#[!-~]{1,22})$"));
    return form.match(QString::fromLatin1(line)).hasMatch();
}

bool isUserHomeFile(const QString& name) { return name.startsWith(QLatin1String("user/")); }

std::optional<QString> homeFileFault(const QString& name, const QByteArray& onDisk, const QByteArray& shipped) {
    if (onDisk.isEmpty()) {
        if (shipped.isEmpty()) return std::nullopt;
        return QStringLiteral("it is empty");
    }
    const QString suffix = suffixOf(name);
    // Property lists go before the XML test: one written as XML would otherwise be judged by its
    // root name alone.
    if (suffix == QLatin1String("plist")) return plistFault(onDisk, shipped);
    // The shipped content decides here, not the suffix, so XML under any other name is tested as
    // XML.
    if (Outcome<XmlDocument> xml = XmlDocument::parse(shipped)) return xmlFault(onDisk, xml.value().root().name());
    if (suffix == QLatin1String("json")) {
        QJsonParseError error{};
        const QJsonDocument json = QJsonDocument::fromJson(shipped, &error);
        // Shipped JSON that does not parse falls through to the end, where being non-empty is
        // enough.
        if (error.error == QJsonParseError::NoError) return jsonFault(onDisk, json);
    }
    if (suffix == QLatin1String("ini")) return iniFault(onDisk, shipped);
    if (suffix == QLatin1String("blk")) return groupFileFault(onDisk);
    if (suffix == QLatin1String("dat") || suffix == QLatin1String("pfx") || suffix == QLatin1String("pub")) {
        if (onDisk.size() != shipped.size())
            return QStringLiteral("%1 bytes where %2 were shipped").arg(onDisk.size()).arg(shipped.size());
    }
    return std::nullopt;
}

}  // namespace kiv::platform
