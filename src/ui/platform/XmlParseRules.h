// The parse rules XmlDocument and XmlStream share, so that a file reads
// alike through either.
#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QtGlobal>

struct _xmlParserCtxt;

namespace kiv::platform::xmlrules {

// Configuration files are small; a larger file is refused before it is read.
constexpr qint64 kMaxDocumentBytes = 64 * 1024 * 1024;

// libxml2's options for every document: no network, reports kept off the
// console (the caller reads the context's last error), CDATA as text.
int parseOptions();

void initLibxml();

// The bytes of a regular file of at most maxBytes, read with the system's
// own calls; nullopt for anything else (a file that cannot be opened, a
// folder, a resource, a larger file, a failed read), which the caller
// reads through QFile to tell why.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

// Opens the file for reading once, without the device's own buffer: a
// document is read whole, into a buffer of its size.
bool openDocumentFile(QFile& file);
// The bytes of a file openDocumentFile opened, from where it stands to its
// end (past the size it had when opened, should it grow meanwhile).
QByteArray readDocumentFile(QFile& file);

// The bytes of a file of any size: through readRegularFile, else through
// QFile (a resource, a link to no regular file); nullopt when it cannot be
// opened.
std::optional<QByteArray> readWholeFile(const QString& path);

// The encoding a document is read in instead of the one it declares;
// null to read it as declared.
const char* encodingOverride(const QByteArray& bytes);

// The document's first 256 bytes up to the first '>': where its XML
// declaration, if any, ends.
QByteArrayView declarationHead(QByteArrayView bytes);

// Why the context's document was refused: its last error with the line.
QString failureText(_xmlParserCtxt* ctxt);

}  // namespace kiv::platform::xmlrules
