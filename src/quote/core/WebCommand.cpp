/*
 * Turns a "js-frame" URL into the message map that opens a screen, or into a script call in the
 * page. HandleWebCommand cuts the URL into fields, parses the JSON array in the fifth one and then
 * branches: LoadLocalFile runs a script through the context and yields no message, while other
 * commands are chosen by the number in "gntype". A missing or unreadable field ends the handling
 * with none, before a message is built. Nothing is kept between calls; lists, script execution and
 * the home folder come from the caller's context.
 */
#include "quote/core/WebCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "quote/core/Gb18030Text.h"
#include "ui/common/KivUtil.h"

namespace kiv::quote {
namespace {

const QString kScheme = QStringLiteral("js-frame");
const QString kMsgType = QStringLiteral("MSGTYPE");
// A page's file is small; a larger one is refused rather than copied
// into a script.
constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// Pages send numbers either as JSON numbers or as text, so 21 and " 21 " both read as 21. Text
// that is not a whole decimal int, such as "" or "x", gives none, which lets the caller tell a
// missing number from 0.
std::optional<int> IntOf(const QJsonValue& value) {
    if (value.isDouble()) return value.toInt();
    if (value.isString()) {
        bool bOk = false;
        const int n = value.toString().trimmed().toInt(&bOk);
        if (bOk) return n;
    }
    return std::nullopt;
}

// A member that is present, as it came (text or number).
std::optional<QVariant> Member(const QJsonObject& object, const char* key) {
    // A missing key and an explicit null both count as absent, but an empty text counts as present
    // and is passed on.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return value.toVariant();
}

// Shared by the gntype 0, 1 and 21 branches, which differ only in the four values passed in.
// PARAM4 to PARAM6 are the same for each of them.
QVariantMap MultiHqView(const QVariant& name, int nSort, const QVariant& id, int nType) {
    return {{kMsgType, QStringLiteral("MULTIHQVIEW")},
            {QStringLiteral("PARAM0"), name},
            {QStringLiteral("PARAM1"), nSort},
            {QStringLiteral("PARAM2"), id},
            {QStringLiteral("PARAM3"), nType},
            {QStringLiteral("PARAM4"), 14},
            {QStringLiteral("PARAM5"), 1},
            {QStringLiteral("PARAM6"), 1}};
}

// The file, when it lies inside the webApp folder of the home folder.
std::optional<QString> WebAppFile(const QString& path, const QString& homeFolder) {
    // The canonical path has links and ".." resolved and is empty when the folder does not exist,
    // so without a webApp folder no file is found.
    const QString root = QDir(homeFolder + QStringLiteral("webApp")).canonicalPath();
    if (root.isEmpty()) return std::nullopt;
    // A relative path is taken from the webApp folder, not from the process's working directory.
    const QFileInfo file(QDir::isAbsolutePath(path) ? path : root + u'/' + path);
    const QString canonical = file.canonicalFilePath();
    // The prefix is compared on resolved paths, so "../x" is judged by where it really leads. The
    // slash after root matters: without it a sibling folder such as "webApp2" would match too.
    // Folders are refused by isFile.
    if (canonical.isEmpty() || !canonical.startsWith(root + u'/') || !file.isFile()) return std::nullopt;
    return canonical;
}

void LoadLocalFile(const QString& function, const QString& path, const WebCommandContext& context) {
    // The function name goes into the script unquoted, so it has to be a plain identifier. Calling
    // an empty std::function would throw, hence the test of evaluate.
    if (!IsScriptIdentifier(function) || !context.evaluate) return;
    const std::optional<QString> file = WebAppFile(path, context.homeFolder);
    if (!file) return;
    QFile in(*file);
    // The size is tested before the file is opened, so an oversized file is not read into memory.
    if (in.size() > kMaxFileBytes || !in.open(QIODevice::ReadOnly)) return;
    // Bytes that do not decode end the command without a script call; the page gets no error
    // message.
    const std::optional<QString> text = DecodeGb18030Bytes(in.readAll());
    if (!text) return;
    // The arguments as JSON texts: the file's text reaches the page as data.
    const QByteArray args = QJsonDocument(QJsonArray{path, QString(), QString(), *text}).toJson(QJsonDocument::Compact);
    // Compact JSON of the array looks like ["p","","","text"]. Dropping the first and last byte
    // removes the brackets and leaves an argument list, giving f("p","","","text"). JSON escaping
    // keeps quotes and line breaks of the file's text inside the string literal.
    context.evaluate(function + u'(' + QString::fromUtf8(args.mid(1, args.size() - 2)) + u')');
}

}  // namespace

bool IsScriptIdentifier(const QString& name) {
    if (name.isEmpty()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Only ASCII letters count, so accented or Chinese letters are refused, and so is a dotted
        // name such as "a.b". A digit passes from the second character on: "f1" is accepted, "1f"
        // is not.
        const char16_t c = name[i].unicode();
        const bool bLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$';
        if (!bLetter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
    }
    return true;
}

std::optional<QVariantMap> HandleWebCommand(const QString& url, const WebCommandContext& context) {
    if (!url.startsWith(kScheme)) return std::nullopt;
    const qsizetype nAt = url.indexOf(kScheme + u':');
    if (nAt < 0) return std::nullopt;
    // The split comes before percent-decoding, so a ";;" inside the JSON has to arrive encoded, or
    // it would cut the argument short. The fields used are 0 (function), 3 (command) and 4
    // (argument).
    const QStringList parts = url.mid(nAt + kScheme.size() + 1).split(QStringLiteral(";;"));
    if (parts.size() < 5) return std::nullopt;
    const QJsonDocument argument = QJsonDocument::fromJson(QUrl::fromPercentEncoding(parts[4].toUtf8()).toUtf8());
    if (!argument.isArray() || argument.array().isEmpty()) return std::nullopt;
    // This branch comes after the array test, so LoadLocalFile also needs a non-empty JSON array
    // as its argument. It answers none whether or not the file was handed over.
    if (parts[3] == QLatin1String("LoadLocalFile")) {
        LoadLocalFile(parts[0], parts[4], context);
        return std::nullopt;
    }
    // A first element that is not an object becomes an empty object, which then fails the gntype
    // test below.
    const QJsonObject command = argument.array().first().toObject();
    const std::optional<int> gntype = IntOf(command.value(QStringLiteral("gntype")));
    if (!gntype) return std::nullopt;
    const std::optional<QVariant> gnname = Member(command, "gnname");
    const std::optional<QVariant> param1 = Member(command, "param1");
    const std::optional<QVariant> param3 = Member(command, "param3");
    // param1 is read in two forms: gntype 1 needs it as a number, while 5 and 21 use the value as
    // it came. A text that is no number therefore blocks only gntype 1.
    const std::optional<int> nParam1 = IntOf(command.value(QStringLiteral("param1")));
    const std::optional<int> nParam2 = IntOf(command.value(QStringLiteral("param2")));

    switch (*gntype) {
        case 0: {
            const QString gnid = command.value(QStringLiteral("gnid")).toString();
            if (gnid == QLatin1String("FGN_HQPZ")) return QVariantMap{{kMsgType, gnid}};
            if (gnid == QLatin1String("HOME_ZJLL")) {
                // A context without a reviews callback is treated like one that has no list.
                const std::optional<QVariantList> reviews = context.reviews ? context.reviews() : std::nullopt;
                if (!reviews || !gnname) return std::nullopt;
                return QVariantMap{{kMsgType, QStringLiteral("COMBHQVIEW")},
                                   {QStringLiteral("PARAM0"), *reviews},
                                   {QStringLiteral("PARAM1"), *gnname},
                                   {QStringLiteral("PARAM2"), QStringLiteral("HK")}};
            }
            if (gnid == QLatin1String("HOME_DPZS")) {
                const QString name = QStringLiteral("沪深指数");
                // If the lookup gives no text for the name, the name itself is shown.
                return MultiHqView(KivUtil::F(name).value_or(name), 11004, QStringLiteral("KivHsZS"), 0);
            }
            return std::nullopt;
        }
        case 1:
            // Tested before the required members, because this message carries no parameters and
            // must work without gnname, param1 or param2.
            if (param3 && param3->toString() == QLatin1String("QQTX"))
                return QVariantMap{{kMsgType, QStringLiteral("FGN_QQTX")}};
            if (!gnname || !param3 || !nParam1 || !nParam2) return std::nullopt;
            // Here the sort value comes from param1 and the type from param2: param1 3 and param2
            // 2 give PARAM1 3 and PARAM3 2.
            return MultiHqView(*gnname, *nParam1, *param3, *nParam2);
        case 5: {
            if (!gnname || !param1 || !param3 || !context.fixBlock) return std::nullopt;
            // The block name is looked up as text, so a numeric param1 works as well. An unknown
            // block gives no message, whereas a known but empty one still opens the screen with an
            // empty list.
            const std::optional<QVariantList> block = context.fixBlock(param1->toString());
            if (!block) return std::nullopt;
            return QVariantMap{{kMsgType, QStringLiteral("COMBHQVIEW")},
                               {QStringLiteral("PARAM0"), *block},
                               {QStringLiteral("PARAM1"), *gnname},
                               {QStringLiteral("PARAM2"), *param3}};
        }
        case 21: {
            if (!gnname || !param1 || !param3 || !nParam2) return std::nullopt;
            // Unlike gntype 1, the sort value is taken from param2 and the type is fixed at 1;
            // param1 travels unchanged in its own extra entry.
            QVariantMap answer = MultiHqView(*gnname, *nParam2, *param3, 1);
            answer.insert(QStringLiteral("PARMA7"), *param1);
            return answer;
        }
        default: return std::nullopt;
    }
}

}  // namespace kiv::quote
