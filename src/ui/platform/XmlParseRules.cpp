#include "ui/platform/XmlParseRules.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <mutex>

#include <QByteArrayView>
#include <QRegularExpression>
#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace kiv::platform::xmlrules {
namespace {

bool containsNoCase(QByteArrayView text, const char* word) {
    const qsizetype n = qsizetype(qstrlen(word));
    // The words start with a letter, matched in place in either case (only
    // its two cases give it with bit 0x20 set) before qstrnicmp is called.
    const char first = static_cast<char>(word[0] | 0x20);
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        if ((text[i] | 0x20) == first && qstrnicmp(text.data() + i, word, size_t(n)) == 0) return true;
    }
    return false;
}

struct Descriptor {
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

}  // namespace

int parseOptions() {
    // Small texts (the blanks between elements most of all) are kept inside
    // their nodes instead of in an allocation each.
    return XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA | XML_PARSE_COMPACT;
}

void initLibxml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes) {
    if (path.startsWith(u':')) return std::nullopt;
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) return std::nullopt;
    // A byte more than the size it had: a file that gave all of that size
    // and read short of the buffer has ended (no second read to be told
    // so), and one that grew meanwhile reads on to its end. Files that
    // tell no size (as some system files) read on until they end.
    const qsizetype nSize = static_cast<qsizetype>(status.st_size);
    QByteArray bytes(nSize + 1, Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        if (at == bytes.size()) bytes.resize(at + 4096);
        const ssize_t n = ::read(fd, bytes.data() + at, static_cast<std::size_t>(bytes.size() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        at += n;
        if (at > maxBytes) return std::nullopt;
        if (nSize > 0 && at >= nSize && at < bytes.size()) break;
    }
    bytes.truncate(at);
    return bytes;
}

bool openDocumentFile(QFile& file) { return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

QByteArray readDocumentFile(QFile& file) {
    const qint64 size = std::max<qint64>(0, file.size() - file.pos());
    QByteArray bytes(size, Qt::Uninitialized);
    const qint64 read = size > 0 ? file.read(bytes.data(), size) : 0;
    bytes.truncate(std::max<qint64>(read, 0));
    // A file that grew, or tells no size (as some system files), reads on.
    if (read == size) bytes += file.readAll();
    return bytes;
}

std::optional<QByteArray> readWholeFile(const QString& path) {
    if (std::optional<QByteArray> bytes = readRegularFile(path, std::numeric_limits<qint64>::max())) return bytes;
    QFile file(path);
    if (!openDocumentFile(file)) return std::nullopt;
    return readDocumentFile(file);
}

QByteArrayView declarationHead(QByteArrayView bytes) {
    QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 256));
    if (const qsizetype end = head.indexOf('>'); end >= 0) head = head.first(end);
    return head;
}

// Documents that declare GB 2312 or GBK are read as GB 18030: the files of
// this system hold characters beyond GB 2312 under that declaration.
const char* encodingOverride(const QByteArray& bytes) {
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"'](gb2312|gbk|gb_2312-80|x-gbk|cp936)[\"']"),
        QRegularExpression::CaseInsensitiveOption);
    // The expression looks no further than the declaration's first '>'.
    const QByteArrayView head = declarationHead(bytes);
    // Every name the expression takes holds "gb" or "cp936": the common
    // head without either needs no match.
    if (!containsNoCase(head, "gb") && !containsNoCase(head, "cp936")) return nullptr;
    return declaration.match(QString::fromLatin1(head)).hasMatch() ? "GB18030" : nullptr;
}

QString failureText(_xmlParserCtxt* ctxt) {
    const xmlError* last = xmlCtxtGetLastError(ctxt);
    return last && last->message
               ? QStringLiteral("line %1: %2").arg(last->line).arg(QString::fromUtf8(last->message).trimmed())
               : QStringLiteral("not a well-formed XML document");
}

}  // namespace kiv::platform::xmlrules
