// The parse rules XmlDocument and XmlStream share, so that a file reads
// alike through either.
#pragma once

#include <QByteArray>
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

// The encoding a document is read in instead of the one it declares;
// null to read it as declared.
const char* encodingOverride(const QByteArray& bytes);

// Why the context's document was refused: its last error with the line.
QString failureText(_xmlParserCtxt* ctxt);

}  // namespace kiv::platform::xmlrules
