// Fuzz target of the toolkit layer's readers of settings files and
// archives: property lists (XML form), keyed archives (their CBOR body),
// XML documents (libxml2) and Base64 text. The first byte picks the reader;
// the rest is the document.
//
// Besides "no crash, no sanitizer report" it checks the way back: a
// property list read and written reads again and writes to the same
// document; an object unarchived and archived again unarchives and
// archives to the same bytes; strict Base64 decodes what it encoded.
#include <cstdint>
#include <cstdlib>

#include <zlib.h>

#include <QByteArray>
#include <QtEndian>
#include <QString>
#include <QVariant>

#include "ui/platform/Base64.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/XmlDocument.h"

namespace {

using namespace kiv::platform;

void PropertyList(const QByteArray& document) {
    const Outcome<QVariant> value = parsePropertyList(document);
    if (!value) return;
    const Outcome<QByteArray> written = serializePropertyList(value.value());
    if (!written) return;
    // Compared as documents: a real may be NaN, which equals nothing.
    const Outcome<QVariant> again = parsePropertyList(written.value());
    if (!again) std::abort();
    const Outcome<QByteArray> rewritten = serializePropertyList(again.value());
    if (!rewritten || rewritten.value() != written.value()) std::abort();
}

// The input is the CBOR body: the head (magic "KVKA", version 1, CRC-32 of
// the body) is put before it, so that the body is what gets read.
void Archive(const QByteArray& body) {
    QByteArray data("KVKA\0\1", 6);
    const quint32 crc = static_cast<quint32>(
        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size())));
    data.resize(10);
    qToBigEndian(crc, data.data() + 6);
    data += body;
    const Outcome<QVariant> object = KeyedUnarchiver::unarchiveObject(data);
    if (!object) return;
    const Outcome<QByteArray> archived = KeyedArchiver::archivedDataWithRootObject(object.value());
    if (!archived) return;
    const Outcome<QVariant> again = KeyedUnarchiver::unarchiveObject(archived.value());
    if (!again) std::abort();
    const Outcome<QByteArray> rearchived = KeyedArchiver::archivedDataWithRootObject(again.value());
    if (!rearchived || rearchived.value() != archived.value()) std::abort();
}

void Base64(const QByteArray& data) {
    const QString text = QString::fromLatin1(data);
    bytesFromBase64(text);
    bytesFromBase64SkippingJunk(text);
    const std::optional<QByteArray> back = bytesFromBase64(base64Text(data));
    if (!back || *back != data) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
        case 0: PropertyList(input); break;
        case 1: Archive(input); break;
        case 2: static_cast<void>(XmlDocument::parse(input)); break;
        default: Base64(input); break;
    }
    return 0;
}
