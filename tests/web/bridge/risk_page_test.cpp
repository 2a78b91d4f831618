// The risk-assessment page's native side without the engine: the call
// addresses, the cache store, files under the home folder, transfers, the
// trading call and its answers.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QUrl>

#include "feature/ixwrapper.h"
#include "support/ui/TempHome.h"
#include "web/parse/parse_fixture.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/platform/Base64.h"
#include "ui/platform/ManualClock.h"
#include "web/bridge/KivFxcpPageCalls.h"
#include "web/bridge/WebUrlText.h"

namespace {

// Drives KivFxcpPageCalls with page addresses and checks what comes out: scripts for the page,
// calls and transfers handed to the door, and files below a temporary home folder. Page wires this
// together: Url and Web build an address, urlCall takes it, and FakeDoor stores what is sent along
// with its callback. No answer arrives by itself; a test runs the stored Sel with the stored
// Param, and that produces the reply script. A new Page brings its own door, store, scripts and
// fixed clock, so counts start at zero with it.
struct Transfer {
    QString kind;  // "down" or "up"
    QString local;
    QString remote;
    bool cover = false;
    int type = 0;
    SessionCallParam callBack;
};

// The session is the one the page calls chose, so a test can compare it with the client's 9 and
// the SessionID 3 written in the arguments.
struct Sent5X {
    quint32 funcId = 0;
    QString data;
    int session = 0;
    SessionCallParam callBack;
};

// Sending always succeeds and the callback is only kept, so a test decides when answers come, in
// which order and how often.
class FakeDoor : public KivFxcpPageDoor {
public:
    bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                        const SessionCallParam& callBack) override {
        calls.push_back({nFuncID, data, nSessionID, callBack});
        return true;
    }
    qint64 DownLoadFile(const QString& local, const QString& remote, int nType, const SessionCallParam& cb) override {
        // A download has no cover flag; the literal false fills that slot so the later values keep
        // their places.
        transfers.push_back({"down", local, remote, false, nType, cb});
        return 1;
    }
    qint64 UpLoadFile(const QString& local, const QString& remote, bool bCover, int nType,
                      const SessionCallParam& cb) override {
        transfers.push_back({"up", local, remote, bCover, nType, cb});
        return 1;
    }
    int GetMachFlag2() override { return machFlag; }
    // The qsid becomes part of the text, so term-44 in a request proves that the client's own qsid
    // was passed.
    QString GetJY1292(quint64 qsid) override { return QStringLiteral("term-%1").arg(qsid); }
    // A missing key gives an invalid QVariant, which the page has to see as empty text.
    QVariant CenterobjectForKey(const QString& key) override { return store.value(key); }
    void CenterSetObject(const QVariant& object, const QString& key) override { store.insert(key, object); }

    std::vector<Sent5X> calls;
    std::vector<Transfer> transfers;
    // Stands for the application's shared values. Tests also write to it directly, to act as
    // another part of the application.
    QVariantMap store;
    // Selects the field that carries the term text in a request: 1235 for flag 2, 1292 for flag 0.
    int machFlag = 0;
};

// The values differ from each other so that a request shows where a field came from: A fills 120
// and 123, F001 fills 121, 8 fills 125, 32 fills 110, and 17 becomes the BranchID. Changing one
// here means changing the expected requests too.
std::shared_ptr<KivTC50ClientInfo> DemoClient() {
    auto client = std::make_shared<KivTC50ClientInfo>();
    JYInputSave input;
    input.setAccount(QStringLiteral("A"));
    input.setPassword(QStringLiteral("s3cret"));
    input.setAccoutType(8);
    client->setInputsave(input);
    ZHInfo fund;
    fund.setAccount(QStringLiteral("F001"));
    fund.setBranchId(QStringLiteral("17"));
    client->setMainzjzh(fund);
    ZHInfo khh;
    khh.setWtfs(32);
    client->setKhh(khh);
    client->setSessionid(9);
    client->setQsid(44);
    return client;
}

// Member order matters: home, door, clock and scripts stand before calls, because its constructor
// takes them or a lambda that writes to them, and they must outlive it.
struct Page {
    // The clock stands still at this time, which reappears as the digits 20240102030405 in the
    // name of an uploaded file.
    Page()
        : clock(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))),
          calls(door, DemoClient(), QString::fromStdString(home.home()), clock,
                [this](const QString& script) { scripts << script; }) {}

    QString Url(const QString& kind, const QString& formId, const QString& funcId, const QString& args,
                const QString& callback = QStringLiteral("cb")) {
        // One arg() call with all five values replaces the markers in a single pass, so escapes
        // such as %7B in the arguments are not taken for markers. Only args is escaped; the other
        // parts go in raw, which lets a test pass odd IDs and callbacks.
        return QStringLiteral("kiv-frame:%1;;%2;;%3;;%4;;%5")
            .arg(kind, formId, funcId, QString::fromUtf8(QUrl::toPercentEncoding(args)), callback);
    }
    // Returns what urlCall returns, so false means the address was taken and is not loaded.
    bool Web(const QString& func, const QJsonObject& args, const QString& formId = QStringLiteral("f")) {
        return calls.urlCall(
            Url("WebCall", formId, func, QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact))));
    }
    // The answer text of the last reply, parsed, and the reply's head.
    QJsonArray LastAnswer() const {
        const QString& script = scripts.last();
        const qsizetype open = script.indexOf('(');
        // Turns cb("f","9381","0","[...]") into the JSON array ["f","9381","0","[...]"] by cutting
        // at the first bracket and dropping the last character. A script must exist and has to end
        // with the closing bracket. Argument 3 is itself JSON text and is parsed a second time.
        const QJsonArray args = QJsonDocument::fromJson(("[" + script.mid(open + 1).chopped(1) + "]").toUtf8()).array();
        return QJsonDocument::fromJson(args[3].toString().toUtf8()).array();
    }
    // Stops after the first parse, for replies whose fourth argument is plain text, such as a
    // cached value.
    QJsonArray LastArgs() const {
        const QString& script = scripts.last();
        return QJsonDocument::fromJson(("[" + script.mid(script.indexOf('(') + 1).chopped(1) + "]").toUtf8()).array();
    }

    kivtest::TempHome home;
    FakeDoor door;
    kiv::platform::ManualClock clock;
    QStringList scripts;
    KivFxcpPageCalls calls;
};

// ---- Addresses ----

TEST(RiskPageCalls, AddressesLoadOrAreConsumed) {
    struct Row {
        const char* name;
        QString url;
        bool loads;
        // A running total, because the rows share one page. It rises to 1 with the cache read, to
        // 2 with the unreadable arguments, which are still answered, and to 3 with the last row.
        // Moving a row changes the numbers after it.
        int scripts;
    };
    Page page;
    page.door.store.insert("k", "v");
    const Row rows[] = {
        {"js-frame", "js-frame:Get_Ret;;1;;f;;uinfo;;{};;cb;;1", false, 0},
        {"an ordinary page", "https://example.com/a?b=1", true, 0},
        {"a file", "file:///home/sdx/next.html", true, 0},
        {"four parts", "kiv-frame:WebCall;;f;;kivWebGetCacheData;;{}", true, 0},
        {"another kind", "kiv-frame:Other;;f;;kivWebGetCacheData;;{};;cb", true, 0},
        {"an unknown function", page.Url("WebCall", "f", "kivNoSuch", "{}"), false, 0},
        {"kivOpenUrl", page.Url("WebCall", "f", "kivOpenUrl", R"({"url":"x"})"), false, 0},
        {"a cache read", page.Url("WebCall", "f", "kivWebGetCacheData", R"({"WebCacheKey":"k"})"), false, 1},
        {"unreadable arguments", page.Url("WebCall", "f", "kivWebGetCacheData", "{nope"), false, 2},
        {"a trading call", page.Url("CallTQL", "f", "9001", R"({"SessionType":"HQ"})"), false, 2},
        {"a trading call with bad arguments", page.Url("CallTQL", "f", "9001", "[1]"), false, 2},
        {"a sixth part", page.Url("WebCall", "f", "kivWebGetCacheData", R"({"WebCacheKey":"k"})") + ";;x", false, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(page.calls.urlCall(row.url), row.loads);
        EXPECT_EQ(page.scripts.size(), row.scripts);
    }
    // Neither trading row got through: one names the session type HQ, the other passes an array
    // where an object is needed.
    EXPECT_TRUE(page.door.calls.empty());
    // This reply belongs to the last row: the sixth part is ignored and the stored value comes
    // back as usual.
    EXPECT_EQ(page.LastArgs(), QJsonArray({"f", "kivWebGetCacheData", "0", "v"}));
}

TEST(RiskPageCalls, CacheStoreReadsBackAsText) {
    struct Row {
        const char* name;
        // Raw JSON, pasted into the arguments below, so that a number arrives as a number and an
        // object as an object.
        QString valueJson;
        // An object comes back as indented JSON without its line breaks, which is why runs of
        // spaces remain. The \n inside "x\ny" stays, being a backslash and a letter there and not
        // a real line break.
        QString expected;
    };
    const Row rows[] = {
        {"text", R"("草稿")", "草稿"},
        {"number", "5", "5"},
        {"fraction", "2.5", "2.5"},
        {"object", R"({"a":[1,2],"b":"x\ny"})", R"({    "a": [        1,        2    ],    "b": "x\ny"})"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        const QJsonObject args =
            QJsonDocument::fromJson(("{\"WebCacheKey\":\"k\",\"WebCacheValue\":" + row.valueJson + "}").toUtf8())
                .object();
        EXPECT_FALSE(page.Web("kivWebSetCacheData", args));
        // Storing a value sends no reply, so the one script counted below comes from the read.
        EXPECT_TRUE(page.scripts.isEmpty());
        page.Web("kivWebGetCacheData", {{"WebCacheKey", "k"}}, "form7");
        ASSERT_EQ(page.scripts.size(), 1);
        // A raw line break inside a quoted argument would make the script invalid.
        EXPECT_FALSE(page.scripts[0].contains('\n'));
        EXPECT_EQ(page.LastArgs(), QJsonArray({"form7", "kivWebGetCacheData", "0", row.expected}));
    }
}

TEST(RiskPageCalls, CacheStoreIgnoresAnEmptyKeyOrAnAbsentValueAndSharesTheApplicationsValues) {
    Page page;
    // Three writes that must leave the store empty: no key, no value, and a value of JSON null.
    page.Web("kivWebSetCacheData", {{"WebCacheKey", ""}, {"WebCacheValue", "v"}});
    page.Web("kivWebSetCacheData", {{"WebCacheKey", "k"}});
    page.Web("kivWebSetCacheData", {{"WebCacheKey", "k"}, {"WebCacheValue", QJsonValue::Null}});
    EXPECT_TRUE(page.door.store.isEmpty());

    page.door.store.insert("elsewhere", QVariantMap{{"n", 3}});
    // A boolean is not turned into text, so the page reads it as empty and cannot tell it from a
    // missing key.
    page.door.store.insert("flag", QVariant(true));
    page.Web("kivWebGetCacheData", {{"WebCacheKey", "elsewhere"}});
    EXPECT_EQ(page.LastArgs()[3], R"({    "n": 3})");
    page.Web("kivWebGetCacheData", {{"WebCacheKey", "missing"}});
    EXPECT_EQ(page.LastArgs()[3], "");
    page.Web("kivWebGetCacheData", {{"WebCacheKey", "flag"}});
    EXPECT_EQ(page.LastArgs()[3], "");
}

TEST(RiskPageCalls, CloseRequestGoesToTheTargetOnce) {
    Page page;
    EXPECT_FALSE(page.Web("kivCloseMacDialog", {}));  // no target yet: nothing to send
    std::vector<QVariantMap> sent;
    // The request made before the target was set is not kept for later, so one message is expected
    // and not two.
    page.calls.setVcdelegate([&](const QVariantMap& msg) { sent.push_back(msg); });
    EXPECT_FALSE(page.Web("kivCloseMacDialog", {}));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (QVariantMap{{"MSGTYPE", "kivSDXCheckOK"}}));
    EXPECT_TRUE(page.scripts.isEmpty());
}

// The callback name stands at the front of the reply script, so alert(1);x would run as code of
// its own. The read is valid; the name alone holds the reply back.
TEST(RiskPageCalls, AReplyToACallbackThatIsNoFunctionNameIsDropped) {
    Page page;
    page.door.store.insert("k", "v");
    page.calls.urlCall(page.Url("WebCall", "f", "kivWebGetCacheData", R"({"WebCacheKey":"k"})", "alert(1);x"));
    EXPECT_TRUE(page.scripts.isEmpty());
}

// ---- Files ----

QString FileRead(const QString& base64) {
    // The answer's layout is a status list, the column names, an empty list and one row holding
    // the content. The status stays 0 even for an unreadable file, so only the empty content tells
    // the page that nothing was read.
    return QStringLiteral(R"([[0,"",1,"",0,""],["RESULT"],[],["%1"]])").arg(base64);
}
// Refused and failed writes get this same answer, so tests that expect one have to look at the
// disk as well.
const QString kFileWritten = QStringLiteral(R"([[0,"",1,"",0,""],[""],[],[""]])");

// Gives the answer as raw text, for checks where the exact spelling counts; LastAnswer would hide
// differences in spacing.
QString ScriptText(const Page& page) { return page.LastArgs()[3].toString(); }

TEST(RiskPageFiles, SavedUtf8ContentReadsBackAsTheSameBase64) {
    Page page;
    // The page passes file content as base64 of its UTF-8 bytes, and the file must end up holding
    // the decoded bytes.
    const QString content = kiv::platform::base64Text(QStringLiteral("第一题：B\n第二题：C").toUtf8());
    page.Web("kivSaveFile", {{"LocalFile", "draft.json"}, {"Content", content}});
    EXPECT_EQ(ScriptText(page), kFileWritten);
    page.Web("kivGetFile", {{"LocalFile", "draft.json"}});
    EXPECT_EQ(ScriptText(page), FileRead(content));
    // The page's files lie in its own folder.
    std::ifstream file(page.home.home() + "user/fxcp/draft.json");
    // Reads the whole file. The extra brackets around the first iterator keep the line from being
    // parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(QString::fromStdString(text), QStringLiteral("第一题：B\n第二题：C"));

    // Characters outside the alphabet are skipped when decoding.
    page.Web("kivSaveFile", {{"LocalFile", "b.txt"}, {"Content", "YW Jj\nZA==*"}});
    page.Web("kivGetFile", {{"LocalFile", "b.txt"}});
    // Without the space, the line break and the star, the text is YWJjZA==, which decodes to abcd.
    // Reading encodes the file afresh, so the stray characters do not come back.
    EXPECT_EQ(ScriptText(page), FileRead(kiv::platform::base64Text("abcd")));
}

TEST(RiskPageFiles, AnUnreadableFileAnswersWithoutText) {
    Page page;
    page.Web("kivGetFile", {{"LocalFile", "none.json"}});
    EXPECT_EQ(ScriptText(page), FileRead(""));
    const qsizetype before = page.scripts.size();
    // Unlike a missing file, an empty name or empty content gets no answer at all, so the script
    // count stays the same.
    page.Web("kivGetFile", {{"LocalFile", ""}});
    page.Web("kivSaveFile", {{"LocalFile", "x"}, {"Content", ""}});
    EXPECT_EQ(page.scripts.size(), before);
}

TEST(RiskPageFiles, PathsOutsideThePageFolderAreRefused) {
    Page page;
    // The files outside really exist and have known content, so a read that got through would show
    // it and a write would change it.
    const std::string outside = page.home.caches() + "/outside.txt";
    { std::ofstream(outside) << "secret"; }
    // Files of the home folder outside the page's own are out of reach too.
    std::filesystem::create_directories(page.home.home() + "syscfg");
    { std::ofstream(page.home.home() + "syscfg/qscfg.ini") << "[Public]"; }
    const std::string folder = page.home.home() + "user/fxcp/";
    // These two links have harmless names but lead out of the folder, so checking the text of a
    // path for ".." is not enough; it has to be resolved. The folder must already exist here, or
    // creating the links would throw.
    std::filesystem::create_symlink(outside, folder + "link.txt");
    std::filesystem::create_symlink(page.home.caches(), folder + "up");
    const QString content = kiv::platform::base64Text("overwritten");
    // The names cover climbing up, an absolute path, a linked file, and a linked folder with both
    // an existing and a new file. The last two stay inside the home folder but leave the page's
    // own.
    for (const QString value : {"../outside.txt", "/etc/passwd", "a/../../outside.txt", "link.txt", "up/outside.txt",
                                "up/new.txt", "../../syscfg/qscfg.ini", "../draft.json"}) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_FALSE(page.calls.LocalPath(value).has_value());
        page.Web("kivGetFile", {{"LocalFile", value}});
        // A refused read looks to the page just like a missing file.
        EXPECT_EQ(ScriptText(page), FileRead(""));
        page.Web("kivSaveFile", {{"LocalFile", value}, {"Content", content}});
        EXPECT_EQ(ScriptText(page), kFileWritten);
        // Transfers need the same path check, since a download would write to the local file and
        // an upload would read it.
        page.Web("kivDownloadFile", {{"LocalFile", value}, {"RemoteFile", "agreement.html"}});
        page.Web("kivUploadFile", {{"LocalFile", value}, {"RemoteFile", "VOLQSDXFILE"}});
    }
    std::ifstream file(outside);
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(text, "secret");
    std::ifstream settings(page.home.home() + "syscfg/qscfg.ini");
    std::string kept((std::istreambuf_iterator<char>(settings)), {});
    EXPECT_EQ(kept, "[Public]");
    // Where up/new.txt would have landed through the linked folder; the next line does the same
    // for ../draft.json.
    EXPECT_FALSE(std::filesystem::exists(page.home.caches() + "/new.txt"));
    EXPECT_FALSE(std::filesystem::exists(page.home.home() + "user/draft.json"));
    EXPECT_TRUE(page.door.transfers.empty());
    // Inside names with ".." that stay inside are fine.
    EXPECT_EQ(page.calls.LocalPath("sub/../a.txt"),
              QFileInfo(QString::fromStdString(folder)).canonicalFilePath() + "/a.txt");
}

TEST(RiskPageFiles, AFailedWriteLeavesTheOldFile) {
    Page page;
    const std::string folder = page.home.home() + "user/fxcp/";
    { std::ofstream(folder + "old.txt") << "old"; }
    // A folder where the file should be cannot be replaced by a file.
    std::filesystem::create_directories(folder + "dir.txt/inner");
    // The target is a folder that is not empty. The answer is the usual one, so the check that
    // inner still exists carries the test.
    page.Web("kivSaveFile", {{"LocalFile", "dir.txt"}, {"Content", kiv::platform::base64Text("new")}});
    EXPECT_EQ(ScriptText(page), kFileWritten);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "dir.txt/inner"));
    // The same file name below a folder that does not exist; the old.txt in the page folder must
    // keep its content.
    page.Web("kivSaveFile", {{"LocalFile", "missing/old.txt"}, {"Content", kiv::platform::base64Text("new")}});
    EXPECT_EQ(ScriptText(page), kFileWritten);
    std::ifstream file(folder + "old.txt");
    std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(text, "old");
}

// ---- Transfers ----

TEST(RiskPageFiles, TransfersGoOutOnThePlatformSession) {
    Page page;
    // The door receives resolved paths, so the expected one is resolved too, in case the temporary
    // folder lies behind a link. canonicalFilePath gives an empty text for a path that does not
    // exist.
    const QString home = QFileInfo(QString::fromStdString(page.home.home() + "user/fxcp")).canonicalFilePath();
    page.Web("kivDownloadFile", {{"LocalFile", "agreement.html"}, {"RemoteFile", "sdx/agreement.html"}}, "d1");
    page.Web("kivUploadFile", {{"LocalFile", "record.html"}, {"RemoteFile", "VOLQSDXFILE"}}, "u1");
    page.Web("kivUploadFile", {{"LocalFile", "record.html"}, {"RemoteFile", "plain.html"}}, "u2");
    ASSERT_EQ(page.door.transfers.size(), 3u);
    // This reference and the one to the upload point into the vector, so no further transfer may
    // be requested while they are in use.
    const Transfer& down = page.door.transfers[0];
    EXPECT_EQ(down.kind, "down");
    EXPECT_EQ(down.local, home + "/agreement.html");
    EXPECT_EQ(down.remote, "sdx/agreement.html");
    EXPECT_EQ(down.type, 6);
    const Transfer& up = page.door.transfers[1];
    EXPECT_EQ(up.kind, "up");
    // The name VOLQSDXFILE is replaced by VOLQ|SDX|, the account A, an underscore, the clock's
    // time and .html. Other names, such as plain.html, go out unchanged.
    EXPECT_EQ(up.remote, "VOLQ|SDX|A_20240102030405.html");
    EXPECT_TRUE(up.cover);
    EXPECT_EQ(up.type, 6);
    EXPECT_EQ(page.door.transfers[2].remote, "plain.html");
    EXPECT_TRUE(page.scripts.isEmpty());

    // Answers in another order than the requests, each with its own call.
    up.callBack.Sel(QVariantMap{{"ERR_CODE", 0}, {"KEY_DATA", "stored:VOLQ|SDX|A_20240102030405.html"}},
                    up.callBack.Param);
    EXPECT_EQ(page.LastArgs()[0], "u1");
    // The second value of the row is the KEY_DATA of the answer and not the name that was sent.
    EXPECT_EQ(
        page.LastAnswer(),
        QJsonDocument::fromJson(
            QStringLiteral(
                R"([[0,"",1,"",0,""],["LOCALFILE","REMOTEFILE"],[],["%1","stored:VOLQ|SDX|A_20240102030405.html"]])")
                .arg(home + "/record.html")
                .toUtf8())
            .array());
    down.callBack.Sel(QVariantMap{{"ERR_CODE", 0}}, down.callBack.Param);
    EXPECT_EQ(page.LastArgs()[0], "d1");
    // This answer had no KEY_DATA, so the requested remote name takes its place.
    EXPECT_EQ(page.LastAnswer()[3], QJsonArray({home + "/agreement.html", "sdx/agreement.html"}));
    // The same request is answered a second time, which works because its details travel in Param.
    // An error code leaves just the status list, without columns or a row.
    down.callBack.Sel(QVariantMap{{"ERR_CODE", -3}, {"ERR_INFO", "文件\"不存在\""}}, down.callBack.Param);
    EXPECT_EQ(ScriptText(page), R"([[-3,"文件\"不存在\"",1,"",0,""]])");
}

TEST(RiskPageFiles, TransferAnswersWithoutTheirRecordAndRequestsWithoutNamesAreDropped) {
    Page page;
    // An empty remote name, an empty local name and an absent one: each stops the request before
    // it reaches the door.
    page.Web("kivDownloadFile", {{"LocalFile", "a.html"}, {"RemoteFile", ""}});
    page.Web("kivUploadFile", {{"LocalFile", ""}, {"RemoteFile", "VOLQSDXFILE"}});
    page.Web("kivUploadFile", {{"RemoteFile", "VOLQSDXFILE"}});
    EXPECT_TRUE(page.door.transfers.empty());
    page.Web("kivDownloadFile", {{"LocalFile", "a.html"}, {"RemoteFile", "a.html"}});
    ASSERT_EQ(page.door.transfers.size(), 1u);
    const QVariantList full = page.door.transfers[0].callBack.Param.toList();
    // The record has to fit exactly: no value, a shortened list, a list with one entry too many
    // and a list of plain numbers are all ignored. ERR_CODE is 0 each time, so the record alone
    // causes the silence.
    for (const QVariant& param :
         {QVariant(), QVariant(full.mid(0, 2)), QVariant(full + QVariantList{1}), QVariant(QVariantList{1, 2, 3})}) {
        page.calls.OnDownload({{"ERR_CODE", 0}}, param);
        page.calls.OnUpload({{"ERR_CODE", 0}}, param);
    }
    EXPECT_TRUE(page.scripts.isEmpty());
}

// ---- Trading calls ----

QString TradeArgs(const QString& jyparam, const QString& session = QStringLiteral("JYSession")) {
    // jyparam is pasted in as raw JSON. The SessionID 3 differs from the client's session 9 on
    // purpose of comparison: requests are expected to carry the 9.
    return QStringLiteral(R"({"SessionType":"%1","SessionID":3,"JYParam":%2})").arg(session, jyparam);
}

// The fields of a request body, in order: "F<id>=<escaped value>" pairs
// between the head and the closing "&".
std::vector<std::pair<int, std::string>> Fields(const QString& body) {
    // In FUNCTYPE=0&BranchID=17&FuncID=9381&F9501=C1& the fields start after the first & behind
    // FuncID= and end before the closing one, which leaves F9501=C1 and gives the pair 9501, C1.
    const qsizetype start = body.indexOf("FuncID=");
    const QString record = body.mid(body.indexOf('&', start) + 1).chopped(1);
    std::vector<std::pair<int, std::string>> fields;
    // Splits before unescaping, so an escaped & or = inside a value does not cut it in two.
    for (const QString& pair : record.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        fields.emplace_back(pair.mid(1, equals - 1).toInt(),
                            QUrl::fromPercentEncoding(pair.mid(equals + 1).toLatin1()).toStdString());
    }
    return fields;
}

TEST(RiskPageTrade, RequestFieldsInOrder) {
    struct Row {
        const char* name;
        int machFlag;
        QString jyparam;
        std::vector<std::pair<int, std::string>> expected;
    };
    // The page's own fields come first, with or without the F in the key, then the client's in a
    // fixed order. Objects are sent as indented JSON without line breaks. In the second row the
    // page tries to set the client's fields itself; those are dropped under either spelling, and
    // of the page's keys only 9504 remains.
    const Row rows[] = {
        {"two objects, F and bare keys, flag 2",
         2,
         R"([{"F9501":"C1"},{"9502":{"q":[1,2]},"F9503":7}])",
         {{9501, "C1"},
          {9502, R"({    "q": [        1,        2    ]})"},
          {9503, "7"},
          {120, "A"},
          {134, "s3cret"},
          {121, "F001"},
          {125, "8"},
          {123, "A"},
          {1235, "term-44"},
          {110, "32"}}},
        {"identity keys dropped, flag 0",
         0,
         R"([{"F120":"B","134":"x","F121":"G","125":"1","123":"B","F1292":"t","1235":"t","110":"1","F9504":"ok"}])",
         {{9504, "ok"},
          {120, "A"},
          {134, "s3cret"},
          {121, "F001"},
          {125, "8"},
          {123, "A"},
          {1292, "term-44"},
          {110, "32"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        // Has to be set before the call, because the flag shapes the request while it is being
        // built.
        page.door.machFlag = row.machFlag;
        EXPECT_FALSE(page.calls.urlCall(page.Url("CallTQL", "tq", "9381", TradeArgs(row.jyparam))));
        ASSERT_EQ(page.door.calls.size(), 1u);
        EXPECT_EQ(page.door.calls[0].funcId, 9381u);
        // The session comes from the client; the SessionID 3 in the arguments is not used.
        EXPECT_EQ(page.door.calls[0].session, 9);
        EXPECT_EQ(Fields(page.door.calls[0].data), row.expected);
    }
}

TEST(RiskPageTrade, BodyAndWhatIsNotSent) {
    Page page;
    page.calls.urlCall(page.Url("CallTQL", "tq", "9381", TradeArgs("[]")));
    ASSERT_EQ(page.door.calls.size(), 1u);
    const QString& body = page.door.calls[0].data;
    // Even an empty JYParam gives a full request. The 17 is the branch of the client's main fund
    // account.
    EXPECT_TRUE(body.startsWith("FUNCTYPE=0&BranchID=17&FuncID=9381&")) << body.toStdString();
    EXPECT_TRUE(body.endsWith('&'));
    EXPECT_EQ(page.calls.m_webParam().funcId, "9381");

    // Held back in turn: another session type, none at all, a function ID that would add its own
    // pair to the body, an empty one, a negative one, and two numbers that are not allowed here.
    for (const QString& url :
         {page.Url("CallTQL", "tq", "9382", TradeArgs("[]", "HQSession")),
          page.Url("CallTQL", "tq", "9102", R"({"JYParam":[]})"), page.Url("CallTQL", "tq", "91&x=1", TradeArgs("[]")),
          page.Url("CallTQL", "tq", "", TradeArgs("[]")), page.Url("CallTQL", "tq", "-5", TradeArgs("[]")),
          // Functions the questionnaire does not need: an order, a transfer.
          page.Url("CallTQL", "tq", "202", TradeArgs("[]")), page.Url("CallTQL", "tq", "900", TradeArgs("[]"))}) {
        EXPECT_FALSE(page.calls.urlCall(url));
    }
    // Still the one call from the start of the test, so none of the addresses above was sent.
    EXPECT_EQ(page.door.calls.size(), 1u);
    EXPECT_TRUE(page.scripts.isEmpty());
    // The pending call is the latest one, even when it was not sent.
    EXPECT_EQ(page.calls.m_webParam().funcId, "900");
}

TEST(RiskPageTrade, AnswerTexts) {
    const std::vector<webtest::Column> columns{{9501, "题号"}, {9502, "题目"}};
    std::string twoRows = webtest::AnswerText(columns, {{"1", "您的年龄"}, {"2", R"(收入\n来源)"}}, 2);
    // Overwrites the first five characters with a new head, so it relies on AnswerText starting
    // with a head of just that length. The 2 repeats the row count.
    twoRows.replace(0, 5, "0|2|请注意|");
    std::string noRows = webtest::AnswerText(columns, {}, 0);
    noRows.replace(0, 5, "0|0|无记录|");
    struct Row {
        const char* name;
        QVariantMap answer;
        const char* head;
        const char* expected;
    };
    // The place of the message depends on the rows. With two rows it goes last in the head, as a
    // remark on valid data; with none it goes second, as the reason. A refused call also uses the
    // second place and has empty column lists. The two characters \n in a cell become <br>.
    const Row rows[] = {
        {"two rows and an error text", webtest::Answer(twoRows), R"(["0","","2","","请注意"])",
         R"([["0","","2","","请注意"],["F9501","F9502"],[["9381","F9501","题号","0","","0","0",""],)"
         R"(["9381","F9502","题目","0","","0","0",""]],["1","您的年龄"],["2","收入<br>来源"]])"},
        {"no rows and an error text", webtest::Answer(noRows), R"(["0","无记录","0","",""])",
         R"([["0","无记录","0","",""],["F9501","F9502"],[["9381","F9501","题号","0","","0","0",""],)"
         R"(["9381","F9502","题目","0","","0","0",""]]])"},
        {"a refused call",
         {{"ERR_CODE", -2}, {"ERR_INFO", "连接断开"}},
         R"(["-2","连接断开","0","",""])",
         R"([["-2","连接断开","0","",""],[],[]])"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Page page;
        page.calls.urlCall(page.Url("CallTQL", "tq", "9381", TradeArgs("[]"), "onAnswer"));
        ASSERT_EQ(page.door.calls.size(), 1u);
        const SessionCallParam& cb = page.door.calls[0].callBack;
        // Param goes back unchanged, since it ties the answer to its call.
        cb.Sel(row.answer, cb.Param);
        ASSERT_EQ(page.scripts.size(), 1);
        EXPECT_TRUE(page.scripts[0].startsWith(R"(onAnswer("tq","9381","0",)")) << page.scripts[0].toStdString();
        EXPECT_EQ(page.LastAnswer(), QJsonDocument::fromJson(row.expected).array());
        EXPECT_EQ(QJsonDocument(page.LastAnswer()[0].toArray()).toJson(QJsonDocument::Compact), QByteArray(row.head));
    }
}

// Two calls are open at once, and the latest-call record describes the second. The first answer
// must still use onFirst, first and 9381, so the details have to come from the callback's own
// Param.
TEST(RiskPageTrade, QuickCallsAreAnsweredWithTheirOwnDetailsAndUrlEncodingAsText) {
    Page page;
    page.calls.urlCall(page.Url("CallTQL", "first", "9381", TradeArgs("[]"), "onFirst"));
    // This form ID, with _UrlEncode in it, makes the answer text arrive percent-escaped; the first
    // call gets plain JSON.
    page.calls.urlCall(page.Url("CallTQL", "second_UrlEncode", "9382", TradeArgs("[]"), "onSecond"));
    ASSERT_EQ(page.door.calls.size(), 2u);
    // The cell holds a space and an &, characters that escaping has to change.
    const std::string text = webtest::AnswerText({{9501, "题号"}}, {{"a b&c"}}, 1);
    page.door.calls[0].callBack.Sel(webtest::Answer(text), page.door.calls[0].callBack.Param);
    page.door.calls[1].callBack.Sel(webtest::Answer(text), page.door.calls[1].callBack.Param);
    ASSERT_EQ(page.scripts.size(), 2);
    EXPECT_TRUE(page.scripts[0].startsWith(R"(onFirst("first","9381","0",)")) << page.scripts[0].toStdString();
    EXPECT_TRUE(page.scripts[1].startsWith(R"(onSecond("second_UrlEncode","9382","0",)"));
    const QString escaped = page.LastArgs()[3].toString();
    EXPECT_FALSE(escaped.contains(' '));
    // Unescaping has to give back the very text that GetWebAnsAsString builds. The function number
    // is passed along because the column entries contain it.
    EXPECT_EQ(QUrl::fromPercentEncoding(escaped.toUtf8()),
              KivWebViewHelp::GetWebAnsAsString(webtest::Answer(text), 9382));
    EXPECT_EQ(escaped, kiv::web::UrlEscaped(KivWebViewHelp::GetWebAnsAsString(webtest::Answer(text), 9382)));
}

}  // namespace
