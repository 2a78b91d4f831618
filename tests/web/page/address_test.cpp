// The web page screen's addresses, firm id and encoding.
#include <gtest/gtest.h>

#include "web/page/WebPageAddress.h"

namespace {

using kiv::web::WebPageAddressInput;

// Checks how the web page screen builds an address, which firm id it puts there, when it encodes
// the text and what URL comes out. This helper fills the input with fixed values, so the rows
// differ only in type, page and code. Each function is called on its own with plain values, so the
// tests need no order and no page is opened.
WebPageAddressInput Input(const char* type, const QString& runTag, const QString& code = {}) {
    WebPageAddressInput input;
    input.type = QString::fromLatin1(type);
    input.runTag = runTag;
    input.skinFolder = QStringLiteral("white");
    input.firmId = 12;
    input.refreshSeconds = 5;
    input.code = code;
    input.setcode = 1;
    input.cachesFolder = QStringLiteral("/c");
    return input;
}

TEST(WebPageAddress, Templates) {
    struct Row {
        const char* name;
        WebPageAddressInput input;
        const char* address;
    };
    // The parameters keep one order: color, then code and setcode, then qsid and refresh, joined
    // by & when the page already has a query. Refresh is in milliseconds, so 5 seconds give 5000.
    // A trading page gets no code parameters of its own and uses the code only to fill markers,
    // while a network page gets nothing appended at all. With an empty code the markers stay as
    // they are.
    const Row rows[] = {
        {"trading page", Input("JyURL", "a/b.html"), "/c/home/webApp/app/a/b.html?color=white&qsid=12&refresh=5000"},
        {"a query already", Input("JyURL", "a/b.html?x=1"),
         "/c/home/webApp/app/a/b.html?x=1&color=white&qsid=12&refresh=5000"},
        {"local without a code", Input("LocalURL", "s/i.html"),
         "/c/home/webApp/app/s/i.html?color=white&qsid=12&refresh=5000"},
        {"local with a code", Input("LocalURL", "s/i.html", "600000"),
         "/c/home/webApp/app/s/i.html?color=white&code=600000&setcode=1&qsid=12&refresh=5000"},
        {"another type reads as local", Input("HQGG", "s/i.html", "600000"),
         "/c/home/webApp/app/s/i.html?color=white&code=600000&setcode=1&qsid=12&refresh=5000"},
        {"network page with markers", Input("NetURL", "https://x.com/f?c=#CODE#&m=#SETCODE#", "600000"),
         "https://x.com/f?c=600000&m=1"},
        {"network page without a code", Input("NetURL", "https://x.com/f?c=#CODE#"), "https://x.com/f?c=#CODE#"},
        {"pop-up page", Input("LocalURL2", "/c/home/webApp/app/d.html"),
         "/c/home/webApp/app/d.html?color=white&qsid=12&refresh=5000"},
        {"markers in a trading page", Input("JyURL", "a.html?c=#CODE#", "000001"),
         "/c/home/webApp/app/a.html?c=000001&color=white&qsid=12&refresh=5000"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(kiv::web::WebPageAddressText(row.input).toStdString(), row.address) << row.name;
    }
}

TEST(WebPageAddress, FirmId) {
    // The first argument wins only when it is above 0; -1 and 0 both pass on to the second, then
    // the third, and 0 is left when neither is present.
    EXPECT_EQ(kiv::web::WebPageFirmId(-1, 12, 5), 12);
    EXPECT_EQ(kiv::web::WebPageFirmId(-1, std::nullopt, 5), 5);
    EXPECT_EQ(kiv::web::WebPageFirmId(-1, std::nullopt, std::nullopt), 0);
    EXPECT_EQ(kiv::web::WebPageFirmId(0, 12, 5), 12);
    EXPECT_EQ(kiv::web::WebPageFirmId(999, 12, 5), 999);
}

TEST(WebPageAddress, Encoding) {
    struct Row {
        const char* address;
        const char* strencode;
        bool encoded;
    };
    const Row rows[] = {
        {"/c/a.html?x=1", "", false},   {"/c/a.html?x=1", "100", false},   {"/c/a.html?x=1", "1", true},
        {"/c/a.html?n=中文", "", true}, {"/c/a.html?n=中文", "100", true},
    };
    // Text outside ASCII needs encoding whatever the setting. For a plain address the setting
    // decides: 1 asks for it, while 100 and an empty one do not.
    for (const Row& row : rows) {
        EXPECT_EQ(kiv::web::WebPageNeedsEncoding(QString::fromUtf8(row.address), row.strencode), row.encoded)
            << row.address << " " << row.strencode;
    }
    // The characters that give the address its structure, / ? = &, stay as they are. The # is
    // encoded, as it would otherwise begin a fragment and cut the value of x short.
    EXPECT_EQ(kiv::web::WebPageEncoded(QStringLiteral("/c/a b.html?n=中&x=#1")).toStdString(),
              "/c/a%20b.html?n=%E4%B8%AD&x=%231");

    // An address that starts with a path becomes a file URL, and its query has to be split off
    // first: left in the path, it would be taken as part of the file name.
    const QUrl local = kiv::web::WebPageUrl(QStringLiteral("/c/home/webApp/app/a b.html?n=中文&x=1"), QString());
    EXPECT_TRUE(local.isLocalFile());
    EXPECT_EQ(local.toLocalFile(), "/c/home/webApp/app/a b.html");
    // Compared in decoded form, so the check does not depend on how the URL stores the Chinese
    // characters.
    EXPECT_EQ(local.query(QUrl::FullyDecoded), "n=中文&x=1");
    const QUrl remote = kiv::web::WebPageUrl(QStringLiteral("https://x.com/f?c=1"), QString());
    EXPECT_EQ(remote.toString(), "https://x.com/f?c=1");
}

}  // namespace
