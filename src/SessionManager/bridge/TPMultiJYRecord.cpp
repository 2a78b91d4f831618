#include "SessionManager/bridge/TPMultiJYRecord.h"

#include <utility>
#include <vector>

#include "SessionManager/bridge/ServiceLoginText.h"
#include "feature/ixwrapper.h"
#include "security/wipe.h"

namespace tpmultijy {
namespace {

constexpr int kValueRoom = 2048;
constexpr DWORD kMaxBuffer = 65535;

struct Field {
    int nID;
    std::string key;
    std::string value;
};

// The fields of the first row of a text, in order; none when it does not
// read.
std::optional<std::vector<Field>> ReadFields(const QString& text) {
    IXCommon body;
    if (!body.ReadInitIXStr("100", text.toStdString()) || !body.MoveToLine(1)) return std::nullopt;
    std::vector<Field> fields;
    for (int nColumn = 0; nColumn < body.GetFieldNum(); ++nColumn) {
        Field field{
            body.GetFieldIDAt(nColumn), body.GetFieldKeyAt(nColumn, kIXEncodingUTF8).value_or(std::string()), {}};
        const std::optional<std::string> value = field.nID > 0
                                                     ? body.GetItemValue2(field.nID, false, kIXEncodingUTF8, kValueRoom)
                                                     : body.GetItemValue(field.key, false, kIXEncodingUTF8, kValueRoom);
        field.value = value.value_or(std::string());
        fields.push_back(std::move(field));
    }
    return fields;
}

void WriteField(IXCommon& request, const Field& field) {
    if (field.nID > 0) request.SetItemValue2(field.nID, field.value, false);
    else if (!field.key.empty()) request.SetItemValue(field.key, field.value, false);
}

void Wipe(std::vector<Field>& fields) {
    for (Field& field : fields) security::Wipe(field.value);
}

DWORD BufferFor(const QString& text) {
    return static_cast<DWORD>(std::min<qsizetype>(text.toUtf8().size() + kValueRoom, kMaxBuffer));
}

}  // namespace

int TerminalField(int nMachFlag) { return nMachFlag == 2 ? 1235 : 1292; }

QString ReloginBody(const QString& text, const std::optional<QString>& account, const QString& token) {
    std::optional<std::vector<Field>> fields = ReadFields(text);
    if (!fields) return text;
    IXCommon request;
    request.WriteInit("100", BufferFor(text));
    for (const Field& field : *fields) {
        if (field.nID == 1214 || field.nID == 1248 || (account && field.nID == 120)) continue;
        WriteField(request, field);
    }
    Wipe(*fields);
    if (account) request.SetItemValue2(120, account->toStdString(), false);
    request.SetItemValue2(1214, "1", false);
    request.SetItemValue2(1248, token.toStdString(), false);
    return servicelogin::Finish(request);
}

QString WithoutPassword(const QString& text) {
    std::optional<std::vector<Field>> fields = ReadFields(text);
    if (!fields) return QString();
    IXCommon request;
    request.WriteInit("100", BufferFor(text));
    for (const Field& field : *fields) {
        if (field.nID != kPasswordField) WriteField(request, field);
    }
    Wipe(*fields);
    return servicelogin::Finish(request);
}

}  // namespace tpmultijy
