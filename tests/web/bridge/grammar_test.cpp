// The call-address grammars and the dispatch of urlCall: what each address
// becomes, and whether the page loads it.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "web/bridge/WebCallGrammar.h"
#include "web/bridge/bridge_fixture.h"

namespace {

using kiv::web::JsFrameKind;
using kiv::web::NativeAction;
using kiv::web::PageTrust;
using webbridgetest::Bridge;

// Checks how call addresses are split into fields and what urlCall returns for them. The parser
// tests hand addresses straight to ParseJsFrame and ParseKivFrame and compare the result with
// table rows. The dispatch tests send whole addresses through urlCall of a freshly built Bridge,
// so the recorded scripts and calls belong to one address alone. urlCall returns true when the
// page is to load the address and false when it is not. Deferred work shows up only after
// Bridge::Turn has run the event loop.
struct JsRow {
    const char* url;
    // Host type 4 turns the target kivqq_query into an option trade, while uinfo stays an account
    // query under it.
    unsigned hostType;
    // When this is false the columns after it are placeholders and are not compared.
    bool parsed;
    JsFrameKind kind;
    const char* function;
    int callbackId;
    // Expected as it stands in the address: f%20m stays escaped, while the callback on%41 in the
    // same row becomes onA and q%2F1 becomes q/1.
    const char* formId;
    const char* target;
    // Counted from the end. With the seven fields Get_Ret, 3, frm, uinfo, [], onAns, s1 the
    // callback is field 7-2=5, counting from 0, and strFuncId is field 6. An eighth field moves
    // both along by one, but target stays at field 3.
    const char* callbackFunc;
    const char* strFuncId;
};

TEST(WebBridgeGrammar, JsFrameFieldsByPositionAndFromTheEnd) {
    const JsRow rows[] = {
        {"js-frame:Get_Ret;;3;;frm;;uinfo;;%5B%5D;;onAns;;s1", 0, true, JsFrameKind::AccountInfo, "Get_Ret", 3, "frm",
         "uinfo", "onAns", "s1"},
        // Eight fields: the seventh names the page function.
        {"js-frame:Get_Ret;;3;;frm;;uinfo;;%5B%5D;;x;;onAns2;;s2", 0, true, JsFrameKind::AccountInfo, "Get_Ret", 3,
         "frm", "uinfo", "onAns2", "s2"},
        {"js-frame:Get_Ret;;12;;f%20m;;1114;;%5B%5D;;on%41;;q%2F1", 0, true, JsFrameKind::Trade5X, "Get_Ret", 12,
         "f%20m", "1114", "onA", "q/1"},
        {"js-frame:Get_Ret;;1;;f;;kivqq_query;;%5B%5D;;cb;;s", 4, true, JsFrameKind::OptionTrade, "Get_Ret", 1, "f",
         "kivqq_query", "cb", "s"},
        {"js-frame:Get_Ret;;1;;f;;uinfo;;%5B%5D;;cb;;s", 4, true, JsFrameKind::AccountInfo, "Get_Ret", 1, "f", "uinfo",
         "cb", "s"},
        {"js-frame:showBlock;;0;;;;HY;;x;;y;;z", 0, true, JsFrameKind::BlockInfo, "showBlock", 0, "", "HY", "y", "z"},
        // Five fields: n-2 and n-1 are fields 3 and 4.
        {"js-frame:Get_Ret;;1;;f;;uinfo;;cb", 0, true, JsFrameKind::AccountInfo, "Get_Ret", 1, "f", "uinfo", "uinfo",
         "cb"},
        {"js-frame:Get_Ret;;1;;f;;uinfo", 0, false, {}, "", 0, "", "", "", ""},
        {"js-frameGet_Ret;;1;;f;;uinfo;;a;;b;;c", 0, false, {}, "", 0, "", "", "", ""},
    };
    for (const JsRow& row : rows) {
        SCOPED_TRACE(row.url);
        const auto call = kiv::web::ParseJsFrame(QString::fromUtf8(row.url), row.hostType);
        // ASSERT_EQ leaves the test on a mismatch, so the next line skips just the rows that are
        // rightly unparsed and an empty result is never read.
        ASSERT_EQ(call.has_value(), row.parsed);
        if (!call) continue;
        EXPECT_EQ(call->kind, row.kind);
        EXPECT_EQ(call->function, row.function);
        EXPECT_EQ(call->callbackId, row.callbackId);
        EXPECT_EQ(call->formId, row.formId);
        EXPECT_EQ(call->target, row.target);
        EXPECT_EQ(call->callbackFunc, row.callbackFunc);
        EXPECT_EQ(call->strFuncId, row.strFuncId);
    }
}

// The argument text decodes to [{"F1213":"a\nb"}] with the backslash and the n as two characters,
// and the JSON parser then makes one real line break of them. The other order would fail, since
// the escaped text is not JSON.
TEST(WebBridgeGrammar, JsFrameArgumentsAreDecodedThenJsonWithoutLineBreakRewriting) {
    const auto call = kiv::web::ParseJsFrame(
        QStringLiteral("js-frame:Get_Ret;;1;;f;;1114;;%5B%7B%22F1213%22%3A%22a%5Cnb%22%7D%5D;;cb;;s"), 0);
    ASSERT_TRUE(call);
    ASSERT_TRUE(call->args.isArray());
    EXPECT_EQ(call->args.toArray().at(0).toObject().value("F1213").toString(), "a\nb");
}

// Here formId and funcId are expected still escaped, as in kivGet%55, and callbackFunc decoded, so
// cb%5F1 reads cb_1.
struct KivRow {
    const char* url;
    bool parsed;
    const char* kind;
    const char* formId;
    const char* funcId;
    const char* callbackFunc;
};

// The callback is read by position, as field 4, so further fields are ignored; a js-frame would
// take it from the end instead. The colon after kiv-frame may be escaped, text after a second
// colon is dropped from the kind, and four fields are too few.
TEST(WebBridgeGrammar, KivFrameFieldsAndDecoding) {
    const KivRow rows[] = {
        {"kiv-frame:WebCall;;f%20id;;kivGet%55;;%7B%7D;;cb%5F1", true, "WebCall", "f%20id", "kivGet%55", "cb_1"},
        {"kiv-frame%3ACallTQL;;f;;CMS.1040;;%7B%7D;;cb;;extra;;more", true, "CallTQL", "f", "CMS.1040", "cb"},
        {"kiv-frame:WebCall:ignored;;f;;n;;%7B%7D;;cb", true, "WebCall", "f", "n", "cb"},
        {"kiv-frame:WebCall;;f;;kivEnumTradeAcc;;%7B%7D", false, "", "", "", ""},
        {"kiv-frame;;f;;n;;%7B%7D;;cb", false, "", "", "", ""},
        {"kiv-frame:Other;;f;;n;;%7B%7D;;cb", false, "", "", "", ""},
    };
    for (const KivRow& row : rows) {
        SCOPED_TRACE(row.url);
        const auto call = kiv::web::ParseKivFrame(QString::fromUtf8(row.url));
        ASSERT_EQ(call.has_value(), row.parsed);
        if (!call) continue;
        EXPECT_EQ(call->kind, row.kind);
        EXPECT_EQ(call->formId, row.formId);
        EXPECT_EQ(call->funcId, row.funcId);
        EXPECT_EQ(call->callbackFunc, row.callbackFunc);
    }
}

TEST(WebBridgeGrammar, KivFrameArgumentsTurnTabsAndLineBreaksIntoMarkup) {
    // A TAB inside a string arrives as two non-breaking spaces.
    auto call = kiv::web::ParseKivFrame(QStringLiteral("kiv-frame:WebCall;;f;;n;;%7B%22a%22%3A%22x%09y%22%7D;;cb"));
    ASSERT_TRUE(call && call->args);
    EXPECT_EQ(call->args->value("a").toString(), "x&nbsp;&nbsp;y");
    // JSON spread over lines no longer parses: every argument is absent.
    call = kiv::web::ParseKivFrame(QStringLiteral("kiv-frame:WebCall;;f;;n;;%7B%0D%0A%09%22a%22%3A1%0A%7D;;cb"));
    // The address itself still parses; bad arguments leave only args empty. The markup is put in
    // before the JSON is read, so it lands between the braces and the key, where JSON allows no
    // such text.
    ASSERT_TRUE(call);
    EXPECT_FALSE(call->args);
}

// Checks the name table and urlCall against the same row, so the two cannot drift apart. Names are
// case-sensitive: kivAddZXG is consumed, but kivaddzxg is unknown and therefore loads.
TEST(WebBridgeGrammar, EveryNativeNameHasItsActionAndNavigation) {
    struct Row {
        const char* name;
        NativeAction action;
        // What urlCall has to return. Besides the unknown names, just kivSetWebviewSize and
        // kivOpenPDF let the navigation go on.
        bool loads;
    };
    const Row rows[] = {
        {"kivOpenUrl", NativeAction::OpenUrl, false},
        {"kivJymxClickItem", NativeAction::JymxClickItem, false},
        {"kivXgslReq", NativeAction::XgslReq, false},
        {"kivYhtLogin", NativeAction::YhtLogin, false},
        {"kivYhtQuit", NativeAction::YhtQuit, false},
        {"kivSetBadgeNum", NativeAction::SetBadgeNum, false},
        {"kivSdxCheckUp", NativeAction::SdxCheckUp, false},
        {"kivGetUIConfigInfo", NativeAction::GetUIConfigInfo, false},
        {"kivSetWebviewSize", NativeAction::SetWebviewSize, true},
        {"kivEnumTradeAcc", NativeAction::EnumTradeAcc, false},
        {"kivIsTradeLocked", NativeAction::DeferredNothing, false},
        {"kivGetRegTel", NativeAction::DeferredNothing, false},
        {"kivGetZxgList", NativeAction::DeferredNothing, false},
        {"kivGetPulKivID", NativeAction::DeferredNothing, false},
        {"kivGetYhtZhInfo", NativeAction::DeferredNothing, false},
        {"kivGetTradeMarkInfo", NativeAction::DeferredNothing, false},
        {"kivOpenPDF", NativeAction::OpenPDF, true},
        {"kivOpenNativeModule", NativeAction::Consumed, false},
        {"kivLoginTrade", NativeAction::Consumed, false},
        {"kivQuitTrade", NativeAction::Consumed, false},
        {"kivGetLocation", NativeAction::Consumed, false},
        {"kivCallTel", NativeAction::Consumed, false},
        {"kivOpenPwdDialog", NativeAction::Consumed, false},
        {"kivOpenDialog", NativeAction::Consumed, false},
        {"kivChangeCurAcc", NativeAction::Consumed, false},
        {"kivJumpPage", NativeAction::Consumed, false},
        {"kivBottomBarVisibility", NativeAction::Consumed, false},
        {"ReturnToSuperior", NativeAction::Consumed, false},
        {"kivFlushJYLockTime", NativeAction::Consumed, false},
        {"kivCloseLoginTrade", NativeAction::Consumed, false},
        {"kivOpenJyFunc", NativeAction::Consumed, false},
        {"kivReFetchGDDM", NativeAction::Consumed, false},
        {"kivWebKeyboardElves", NativeAction::Consumed, false},
        {"kivWebSetCacheData", NativeAction::Consumed, false},
        {"kivWebGetCacheData", NativeAction::Consumed, false},
        {"kivSdxCheckUpResult", NativeAction::Consumed, false},
        {"kivSetTopbarTitle", NativeAction::Consumed, false},
        {"kivGetEncryptAcc", NativeAction::Consumed, false},
        {"kivAddZXG", NativeAction::Consumed, false},
        {"kivChangeSkin", NativeAction::Consumed, false},
        {"kivOpenSearchDialog", NativeAction::Consumed, false},
        {"kivSetCustomNavIcon", NativeAction::Consumed, false},
        {"kivGotoTradeMark", NativeAction::Consumed, false},
        {"kivGotoAccountCenter", NativeAction::Consumed, false},
        {"kivaddzxg", NativeAction::Unknown, true},
        {"kivSomethingNew", NativeAction::Unknown, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const kiv::web::NativeName native = kiv::web::NativeNameOf(QString::fromLatin1(row.name));
        EXPECT_EQ(native.action, row.action);
        EXPECT_EQ(native.loads, row.loads);

        Bridge bridge;
        // The escaped braces %7B%7D also look like place marker 7, but arg() replaces only the
        // lowest marker present, here %1. A second arg() call would destroy them.
        const QString url = QStringLiteral("kiv-frame:WebCall;;f;;%1;;%7B%7D;;cb").arg(row.name);
        EXPECT_EQ(bridge.help.urlCall(url, PageTrust::Local), row.loads);
    }
}

// A js-frame address is held back even when it cannot be parsed, but a kiv-frame with too few
// fields goes on loading like an ordinary page. A CallTQL with unreadable arguments is held back
// and sends nothing.
TEST(WebBridgeGrammar, UrlCallRecognitionAndAnswers) {
    struct Row {
        const char* url;
        bool loads;
    };
    const Row rows[] = {
        {"file:///home/webApp/app/a.html", true},
        {"https://example.com/", true},
        {"js-frame:Get_Ret;;1;;f;;uinfo", false},
        {"js-frame", false},
        {"kiv-frame:WebCall;;f;;kivEnumTradeAcc;;%7B%7D", true},
        {"kiv-frame:CallTQL;;f;;CMS.1040;;not-json;;cb", false},
    };
    for (const Row& row : rows) {
        Bridge bridge;
        EXPECT_EQ(bridge.help.urlCall(QString::fromUtf8(row.url), PageTrust::Local), row.loads) << row.url;
        // The loop runs before the checks, so a script or call that was merely deferred would be
        // caught as well.
        Bridge::Turn();
        EXPECT_TRUE(bridge.scripts.isEmpty()) << row.url;
        EXPECT_TRUE(bridge.session.calls.empty()) << row.url;
    }
}

// The account answer is already there when urlCall returns, so no Turn is needed.
TEST(WebBridgeGrammar, UinfoAnswersTheFunctionFromTheEnd) {
    Bridge bridge;
    EXPECT_FALSE(
        bridge.help.urlCall(QStringLiteral("js-frame:Get_Ret;;3;;frm;;uinfo;;%5B%5D;;onAns;;s1"), PageTrust::Local));
    ASSERT_EQ(bridge.scripts.size(), 1);
    // Only the head is compared: form ID, target and "0". The fourth argument is the account text,
    // which this test leaves open.
    EXPECT_TRUE(bridge.scripts[0].startsWith(R"(onAns("frm","uinfo","0",")")) << bridge.scripts[0].toStdString();
}

TEST(WebBridgeGrammar, DeferredNameRunsOnlyAfterUrlCallReturned) {
    Bridge bridge;
    // The form ID f%2B1 has to come back in the script just as escaped as it was sent, so the page
    // can match it.
    EXPECT_FALSE(bridge.help.urlCall(QStringLiteral("kiv-frame:WebCall;;f%2B1;;kivEnumTradeAcc;;%7B%7D;;done"),
                                     PageTrust::Local));
    EXPECT_TRUE(bridge.scripts.isEmpty()) << "nothing before the navigation is answered";
    Bridge::Turn();
    ASSERT_EQ(bridge.scripts.size(), 1);
    EXPECT_EQ(bridge.scripts[0], R"(done("f%2B1","kivEnumTradeAcc","0","[]"))");

    // A second bridge starts with no scripts, so the final check concerns this name alone: its
    // deferred action runs in Turn and answers nothing.
    Bridge silent;
    EXPECT_FALSE(
        silent.help.urlCall(QStringLiteral("kiv-frame:WebCall;;f;;kivIsTradeLocked;;%7B%7D;;done"), PageTrust::Local));
    Bridge::Turn();
    EXPECT_TRUE(silent.scripts.isEmpty());
}

}  // namespace
