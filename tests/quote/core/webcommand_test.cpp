// The "js-frame:" commands of the quote core: URL in, screen message out;
// the file command reads only the webApp folder's files and hands them to
// the page as data.
#include <filesystem>

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QUrl>

#include "SessionManager/bridge/text/GbkText.h"
#include "core_fixture.h"
#include "quote/core/WebCommand.h"

using namespace kiv::quote;

namespace coretest {
namespace {

// Puts a command together as function, two filler fields, command and argument, separated by ";;".
// The argument is percent-encoded so that its quotes, brackets and Chinese text survive in a URL;
// the encoded form is plain ASCII, which makes the Latin-1 conversion lossless.
QString Url(const QString& json, const QString& command = "open", const QString& function = "cb") {
    return "js-frame:" + function + ";;a;;b;;" + command + ";;" + QString::fromLatin1(QUrl::toPercentEncoding(json));
}

// Runs the handler without a core: the context's callbacks supply fixed answers, and each script
// the handler wants to run is recorded, not executed.
class WebCommandTest : public ::testing::Test {
protected:
    WebCommandTest() {
        context.reviews = [] { return std::optional<QVariantList>(QVariantList{QVariant(QVariantList{1, "600000"})}); };
        // Knows a single block name. Any other gives no list, which lets a test reach the case
        // where the command has nothing to show.
        context.fixBlock = [](const QString& name) -> std::optional<QVariantList> {
            if (name == "HSAG") return QVariantList{QVariant(QVariantList{0, "000001"})};
            return std::nullopt;
        };
        context.evaluate = [this](const QString& script) { scripts.push_back(script); };
        context.homeFolder = QString::fromStdString(home.home());
    }
    kivtest::TempHome home;
    WebCommandContext context;
    QStringList scripts;
};

TEST_F(WebCommandTest, CommandsGiveTheirScreenMessages) {
    // Shared by two rows, because HOME_DPZS has a fixed answer: the param1, param2 and gnname sent
    // in the first of them leave no trace in the message.
    const QVariantMap dpzs{{"MSGTYPE", "MULTIHQVIEW"},
                           {"PARAM0", "沪深指数"},
                           {"PARAM1", 11004},
                           {"PARAM2", "KivHsZS"},
                           {"PARAM3", 0},
                           {"PARAM4", 14},
                           {"PARAM5", 1},
                           {"PARAM6", 1}};
    // The rows also pin that numbers may arrive as text: gntype "0" works like 0, and param1 "6"
    // becomes the number 6. The parameters do not keep their places: for gntype 1, param3 goes to
    // PARAM2 and param2 to PARAM3. A missing parameter, an unknown type, an object in place of the
    // array or broken JSON gives no message at all.
    const struct {
        const char* json;
        std::optional<QVariantMap> answer;
    } cases[] = {
        {R"([{"gntype":0,"gnid":"FGN_HQPZ"}])", QVariantMap{{"MSGTYPE", "FGN_HQPZ"}}},
        {R"([{"gntype":0,"gnid":"HOME_ZJLL","gnname":"最近浏览"}])",
         QVariantMap{{"MSGTYPE", "COMBHQVIEW"},
                     {"PARAM0", QVariantList{QVariant(QVariantList{1, "600000"})}},
                     {"PARAM1", "最近浏览"},
                     {"PARAM2", "HK"}}},
        {R"([{"gntype":0,"gnid":"HOME_DPZS","param1":"7","param2":"9","gnname":"x"}])", dpzs},
        {R"([{"gntype":"0","gnid":"HOME_DPZS"}])", dpzs},
        {R"([{"gntype":0,"gnid":"OTHER"}])", std::nullopt},
        {R"([{"gntype":1,"param3":"QQTX","gnname":"期权"}])", QVariantMap{{"MSGTYPE", "FGN_QQTX"}}},
        {R"([{"gntype":1,"gnname":"沪深A股","param1":"6","param2":"14","param3":"HSAG"}])",
         QVariantMap{{"MSGTYPE", "MULTIHQVIEW"},
                     {"PARAM0", "沪深A股"},
                     {"PARAM1", 6},
                     {"PARAM2", "HSAG"},
                     {"PARAM3", 14},
                     {"PARAM4", 14},
                     {"PARAM5", 1},
                     {"PARAM6", 1}}},
        {R"([{"gntype":5,"gnname":"板块","param1":"HSAG","param3":"x"}])",
         QVariantMap{{"MSGTYPE", "COMBHQVIEW"},
                     {"PARAM0", QVariantList{QVariant(QVariantList{0, "000001"})}},
                     {"PARAM1", "板块"},
                     {"PARAM2", "x"}}},
        {R"([{"gntype":5,"gnname":"板块","param1":"NONE","param3":"x"}])", std::nullopt},
        {R"([{"gntype":"21","gnname":"行业","param1":"BK0475","param2":"3","param3":"HY"}])",
         QVariantMap{{"MSGTYPE", "MULTIHQVIEW"},
                     {"PARAM0", "行业"},
                     {"PARAM1", 3},
                     {"PARAM2", "HY"},
                     {"PARAM3", 1},
                     {"PARAM4", 14},
                     {"PARAM5", 1},
                     {"PARAM6", 1},
                     {"PARMA7", "BK0475"}}},
        {R"([{"gntype":21,"gnname":"行业","param2":"3","param3":"HY"}])", std::nullopt},
        {R"([{"gntype":1,"gnname":"x","param1":"6","param3":"HSAG"}])", std::nullopt},
        {R"([{"gntype":2}])", std::nullopt},
        {R"([{"gntype":3}])", std::nullopt},
        {R"([{"gntype":4}])", std::nullopt},
        {R"([{"gntype":"x"}])", std::nullopt},
        {R"([])", std::nullopt},
        {R"({"gntype":1})", std::nullopt},
        {R"([{"gntype":1)", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QVariantMap> answer = HandleWebCommand(Url(QString::fromUtf8(c.json)), context);
        EXPECT_EQ(answer, c.answer) << c.json;
    }
    // Screen commands answer through the return value alone; scripts belong to the file command.
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_F(WebCommandTest, UrlsThatAreNotCommands) {
    const QString json = QStringLiteral(R"([{"gntype":0,"gnid":"FGN_HQPZ"}])");
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(json));
    // Near misses of the accepted form: another scheme, a prefix without its colon, a command
    // without the argument field, a null string and an upper-case prefix. The valid URL after the
    // loop uses the same argument, so it is the frame that decides.
    for (const QString& url : QStringList{"https://example.com/" + encoded, "js-framex" + encoded,
                                          "js-frame:cb;;a;;b;;open", QString(), "JS-FRAME:cb;;a;;b;;open;;" + encoded})
        EXPECT_FALSE(HandleWebCommand(url, context)) << url.toStdString();
    EXPECT_TRUE(HandleWebCommand("js-frame:cb;;a;;b;;open;;" + encoded, context));
}

TEST_F(WebCommandTest, LocalFilesOfTheWebAppFolderOnly) {
    // Quotes, a closing script tag, a backslash and a line break: characters that a script literal
    // must carry escaped to arrive unchanged.
    const std::string text = "行情'页\"</script>\\\n";
    // The raw argument doubles as the file name, so the file is really called [1], brackets
    // included. Its bytes are GBK, as the handler is expected to decode them.
    home.write("webApp/[1]", UTF8ToGBK(QString::fromStdString(text)).toStdString());
    home.write("secret.txt", "secret");
    // With its dot segments resolved, the path argument of the fifth row ends at this name, quote
    // and bracket included. The file exists so that the refusal cannot be put down to a missing
    // file.
    home.write("secret.txt\"]", "secret");
    // The link lies inside the folder but leads out of it, so comparing the path's text alone
    // would let it through.
    std::filesystem::create_symlink(home.home() + "secret.txt", home.home() + "webApp/[2]");
    // Rows two to four name a readable file but a function that is no plain identifier; the last
    // three have a good function and a file that must not or cannot be read.
    const struct {
        QString function;
        QString path;  // raw argument, also the file
        bool bRead;
    } cases[] = {
        {"onFile", "[1]", true},
        {"alert(1);x", "[1]", false},
        {"", "[1]", false},
        {"1abc", "[1]", false},
        {"onFile", "[\"/../../secret.txt\"]", false},
        {"onFile", "[2]", false},
        {"onFile", "[3]", false},
    };
    for (const auto& c : cases) {
        scripts.clear();
        const QString url = "js-frame:" + c.function + ";;a;;b;;LoadLocalFile;;" + c.path;
        // No screen message comes back even when the file is read; the content travels in the
        // recorded script.
        EXPECT_FALSE(HandleWebCommand(url, context));
        ASSERT_EQ(scripts.size(), c.bRead ? 1 : 0) << c.function.toStdString() << c.path.toStdString();
        if (!c.bRead) continue;
        const QString& script = scripts[0];
        ASSERT_TRUE(script.startsWith("onFile(") && script.endsWith(')')) << script.toStdString();
        // Strips "onFile(", seven characters, and the closing bracket, then parses the rest as a
        // JSON array. That works only if each argument is written as a proper JSON literal, which
        // is the point of the check.
        const QJsonDocument args = QJsonDocument::fromJson(('[' + script.mid(7).chopped(1) + ']').toUtf8());
        ASSERT_TRUE(args.isArray()) << script.toStdString();
        // Four arguments: the path as given, two empty strings, and the text decoded from GBK to
        // its original characters.
        EXPECT_EQ(args.toVariant().toList(), QVariantList({"[1]", "", "", QString::fromStdString(text)}));
    }
}

using WebCommandCore = CoreTest;

TEST_F(WebCommandCore, CoreAnswersWebCommands) {
    KivCore& core = Core();
    // The same command through the real core, to show that it fills the context and passes the
    // answer on. The script callback can be empty because this command runs none.
    const auto answer = core.webViewShouldStartLoadWithRequest(
        [](const QString&) {}, Url(QStringLiteral(R"([{"gntype":0,"gnid":"HOME_DPZS"}])")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->value("PARAM1").toInt(), 11004);
    EXPECT_EQ(answer->value("PARAM2").toString(), "KivHsZS");
}

}  // namespace
}  // namespace coretest
