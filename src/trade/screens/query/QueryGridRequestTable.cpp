// The request of each query index: its trading function and its fields in
// the order they are set, by the account's broker where brokers differ.
#include <initializer_list>

#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/query/QueryGridModel.h"
#include "ui/common/FirmDate.h"

namespace {

// The brokers (the account's broker id) whose trading servers take another
// function or other fields for a list; every other broker takes the
// common form of the table below.
enum Broker : std::uint64_t {
    kBroker7 = 7,
    kBroker18 = 18,
    kBroker24 = 24,
    kBroker28 = 28,
    kBroker39 = 39,
    kBroker51 = 51,
    kBroker79 = 79,
};

// Where a field's value comes from.
enum class V {
    Text,     // the text given
    W,        // the customer's order channel
    S,        // the bar's start date
    E,        // the bar's end date
    C,        // the bar's currency
    T,        // today
    A,        // the login account
    NextRow,  // the start index + 1
    Hzfx,     // the collateral-transfer direction: "1" out, "0" in
    Bank,     // the bank chosen in the bar
};

// One field of a request: its number and the source of its value. The text is read only for
// V::Text; fields with another source leave it empty.
struct Field {
    int id;
    V value;
    const char* text = "";
};

// Which main fund accounts a variant serves.
enum class Main { Any, Ordinary };

// One way to ask for a list. Copying a Variant would not copy the values behind its initializer
// lists, which is why QueryRequest keeps a pointer into the static table.
struct Variant {
    int query;
    std::initializer_list<std::uint64_t> brokers;  // none: any broker
    Main main;
    int function;
    std::initializer_list<Field> fields;
};

// For a value fixed in the table. The text must be UTF-8, since valueOf decodes it as such.
#define KIV_F(id, text) \
    Field { id, V::Text, text }
// For a value worked out when the request is built; kind is the bare name of a V enumerator. Both
// macros end with the table.
#define KIV_V(id, kind) \
    Field { id, V::kind }

// The first variant of a query index that serves the account is used.
const Variant kRequests[] = {
    {6, {}, Main::Any, 1114, {KIV_F(110, "0")}},
    {146, {}, Main::Any, 1114, {KIV_F(110, "0")}},
    {10, {}, Main::Any, 104, {KIV_F(132, "-1"), KIV_F(110, "0")}},
    {57, {kBroker18}, Main::Any, 1104, {KIV_F(110, "6"), KIV_V(126, S), KIV_V(127, E)}},
    {57, {}, Main::Any, 1104, {KIV_F(110, "0"), KIV_V(126, S), KIV_V(127, E)}},
    {58, {}, Main::Any, 1110, {KIV_F(110, "0"), KIV_V(126, S), KIV_V(127, E)}},
    {59, {}, Main::Any, 1138, {KIV_F(110, "0")}},
    {60,
     {kBroker18},
     Main::Ordinary,
     514,
     {KIV_F(110, "7"), KIV_V(132, C), KIV_V(126, S), KIV_V(127, E), KIV_F(1286, ""), KIV_V(1287, NextRow),
      KIV_F(1288, "300"), KIV_F(1289, "900000"), KIV_F(1207, "")}},
    {60, {}, Main::Any, 1118, {KIV_F(110, "7"), KIV_V(132, C), KIV_V(126, S), KIV_V(127, E)}},
    {61, {}, Main::Any, 1116, {KIV_F(110, "0"), KIV_V(126, S), KIV_V(127, E)}},
    {100,
     {kBroker18},
     Main::Any,
     1156,
     {KIV_F(110, "7"), KIV_V(126, T), KIV_V(127, T), KIV_F(362, "PC.Credit.IpoLbcx")}},
    {100, {}, Main::Any, 1340, {KIV_F(110, "0"), KIV_V(126, S), KIV_V(127, E)}},
    {102, {}, Main::Any, 3200, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {103, {kBroker79, kBroker7, kBroker39, kBroker24}, Main::Any, 3204, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {103, {}, Main::Any, 3274, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {104, {}, Main::Any, 3276, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {106, {kBroker28}, Main::Any, 1114, {KIV_F(110, "0")}},
    {106, {}, Main::Any, 3216, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {107, {}, Main::Any, 3220, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {108, {}, Main::Any, 1126, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {109, {kBroker7, kBroker39, kBroker24}, Main::Any, 3202, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {109, {kBroker28}, Main::Any, 3226, {KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {109,
     {},
     Main::Any,
     3232,
     {KIV_F(110, "7"), KIV_F(130, "70"), KIV_V(5250, A), KIV_F(5260, "0"), KIV_F(5251, "1"), KIV_F(5265, "XYJY"),
      KIV_V(126, S), KIV_V(127, E)}},
    {110, {kBroker28}, Main::Any, 3226, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {110, {kBroker79}, Main::Any, 3234, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {110, {kBroker24, kBroker51, kBroker18}, Main::Any, 1114, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {110, {kBroker7}, Main::Any, 3204, {KIV_F(130, "76"), KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {110, {}, Main::Any, 3204, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {111,
     {},
     Main::Any,
     3240,
     {KIV_F(110, "7"), KIV_V(5250, A), KIV_F(5260, "0"), KIV_F(5251, "1"), KIV_F(5265, "XYJY"), KIV_V(166, Hzfx),
      KIV_V(110, W), KIV_V(126, S), KIV_V(127, E)}},
    {112, {kBroker28}, Main::Any, 3226, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {112, {kBroker79, kBroker18}, Main::Any, 3234, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {112, {kBroker7, kBroker24}, Main::Any, 3204, {KIV_F(130, "71"), KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {112, {}, Main::Any, 3204, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {114, {kBroker28}, Main::Any, 3226, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {114, {kBroker79}, Main::Any, 3234, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {114, {kBroker24}, Main::Any, 3238, {KIV_F(130, "71"), KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {114, {kBroker7}, Main::Any, 3204, {KIV_F(130, "71"), KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {114, {}, Main::Any, 3204, {KIV_V(110, W), KIV_F(126, "0"), KIV_F(127, "0")}},
    {122, {}, Main::Any, 1370, {KIV_F(110, "0"), KIV_V(126, S), KIV_V(127, E)}},
    {124, {}, Main::Any, 1156, {KIV_F(110, "0"), KIV_V(126, T), KIV_V(127, T)}},
    {142, {kBroker18}, Main::Any, 1120, {KIV_F(110, "7"), KIV_V(132, C), KIV_V(126, S), KIV_V(127, E)}},
    {142, {}, Main::Any, 1120, {KIV_F(110, "0"), KIV_V(132, C), KIV_V(126, S), KIV_V(127, E)}},
    {143, {kBroker24}, Main::Any, 902, {KIV_F(110, "6"), KIV_V(126, S), KIV_V(127, E), KIV_V(1101, Bank)}},
    {143, {}, Main::Any, 902, {KIV_F(110, "0"), KIV_V(126, S), KIV_V(127, E), KIV_V(1101, Bank)}},
    {144, {}, Main::Any, 1132, {KIV_F(110, "7"), KIV_V(132, C), KIV_V(126, S), KIV_V(127, E)}},
    {145, {}, Main::Any, 1176, {KIV_F(110, "7")}},
    {156, {}, Main::Any, 3216, {KIV_V(110, W), KIV_F(130, "70"), KIV_V(126, S), KIV_V(127, E)}},
    {157, {}, Main::Any, 3216, {KIV_V(110, W), KIV_F(130, "69"), KIV_V(126, S), KIV_V(127, E)}},
    {164, {}, Main::Any, 3316, {KIV_F(113, "0")}},
    {165, {}, Main::Any, 3316, {KIV_F(113, "1")}},
    {167, {}, Main::Any, 3318, {KIV_F(110, "7"), KIV_F(113, "3")}},
    {211, {}, Main::Any, 1108, {KIV_F(110, "0"), KIV_F(113, "1")}},
};

#undef KIV_F
#undef KIV_V

// Tells whether a variant fits the account; the query index is compared by the caller. Both
// conditions must hold, so query 60 at broker 18 uses function 514 for an ordinary main account,
// while a credit one falls through to 1118.
bool serves(const Variant& v, std::uint64_t broker, bool ordinaryMain) {
    if (v.main == Main::Ordinary && !ordinaryMain) return false;
    // An empty broker list fits every broker, so such a variant must stand after the special ones
    // of its query index, or they would never be reached.
    if (v.brokers.size() == 0) return true;
    for (std::uint64_t b : v.brokers)
        if (b == broker) return true;
    return false;
}

}  // namespace

// Builds the request in three steps: it picks the first fitting row of kRequests, sets the two
// fields common to all lists, then adds the row's own fields in table order. Nothing is sent and
// no state changes here. The result is empty when there is no client, when no row fits, or when
// the transfers list has no bank. A new list or a broker's special form therefore needs only a
// table row, unless a field takes its value from a new source.
std::optional<OrderFormRequest> QueryGridModel::QueryRequest(int q, int start) const {
    if (!m_pclient) return std::nullopt;
    const KivTC50ClientInfo& client = *m_pclient;
    // A client without a main fund account is treated as ordinary, so it can still match the
    // Main::Ordinary variant.
    const bool ordinaryMain = !client.mainzjzh() || client.mainzjzh()->xyjyflag() == 0;
    const Variant* variant = nullptr;
    for (const Variant& v : kRequests) {
        // The table order decides between several fits. For query 57, broker 18 stops at its own
        // row and sends "6" in field 110; any other broker passes over it to the common row with
        // "0".
        if (v.query == q && serves(v, client.qsid(), ordinaryMain)) {
            variant = &v;
            break;
        }
    }
    // An index without a row, such as 101, ends here.
    if (!variant) return std::nullopt;
    const QString bank = m_bar.GetYhdm();
    // The transfers list is always asked for one bank, which goes into field 1101, so without a
    // choice there is no request to build.
    if (q == 143 && bank.isEmpty()) return std::nullopt;

    // The bar's dates and currency are read anew for each request, so a page asked after a change
    // in the bar already uses the new values.
    const DateSave& saved = m_bar.saveDate;
    // Turns a table entry into the text to send. Missing account objects give "0" or empty text
    // instead of stopping the request.
    const auto valueOf = [&](const Field& f) -> QString {
        switch (f.value) {
            // The table holds plain char text, so it is decoded only here.
            case V::Text: return QString::fromUtf8(f.text);
            case V::W: return QString::number(client.khh() ? client.khh()->wtfs() : 0);
            case V::S: return QString::number(saved.nStartDate());
            case V::E: return QString::number(saved.nEndDate());
            case V::C: return QString::number(saved.nzjlsBZ());
            // Today comes from the firm's date, not from the bar. Lists that use it for both 126
            // and 127, such as 124, cover this one day whatever dates the bar shows.
            case V::T: return QString::number(kiv::firmdate::DateNumber(kiv::firmdate::FirmToday()));
            case V::A: return client.inputsave() ? client.inputsave()->account() : QString();
            // The server field counts rows from 1 while start counts from 0: a first page sends
            // "1", and a page from start 300 sends "301".
            case V::NextRow: return QString::number(start + 1);
            // Any direction other than 0 counts as out.
            case V::Hzfx: return m_nHZFX != 0 ? QStringLiteral("1") : QStringLiteral("0");
            case V::Bank: return bank;
        }
        return {};
    };
    OrderFormRequest r;
    r.function = variant->function;
    // The answer comes back with this parameter, which is how OnAnswer tells the lists apart.
    r.param = QString::number(q);
    r.set(125, QString::number(client.inputsave() ? client.inputsave()->accoutType() : 0));
    // A first page carries the marker "P" in field 1207, and a later page the row it starts from,
    // such as "300".
    r.set(1207, start != 0 ? QString::number(start) : QStringLiteral("P"));
    // The table's fields come after the common ones, and that order counts: query 60 of broker 18
    // has its own 1207 entry, which is set after the one above.
    for (const Field& f : variant->fields) r.set(f.id, valueOf(f));
    return r;
}
