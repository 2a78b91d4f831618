// Fuzz target of the push acknowledgement: the input as the body of a push
// of type 105. Besides "no crash" it checks that an acknowledgement, when
// one is made, is a JSON array of one object with "msg_id".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "SessionManager/DataService_Util/PushMsgBackSvc.h"
#include "litejson/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string ack = PushAckBody(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (ack.empty()) return 0;
    JsonVariant* hRoot = JsonParseBuffer(ack.data(), static_cast<int>(ack.size()), 936, 936);
    JsonVariant* hFirst = JsonVariantGetAt(hRoot, 0, FALSE);
    JsonVariant* hID = JsonVariantGetByName(hFirst, "msg_id", FALSE);
    const bool bShape = JsonVariantGetType(hRoot) == JT_ARRAY && JsonVariantGetCount(hRoot) == 1 && hID != nullptr;
    JsonVariantRelease(hID);
    JsonVariantRelease(hFirst);
    JsonVariantRelease(hRoot);
    if (!bShape) std::abort();
    return 0;
}
