// Readers shared by the behaviour uploads: the device id of the host's
// machine-information text and the acknowledgement of a batch.
#pragma once

#include <string>

// The twelfth ";"-separated field (counted from 1), at most 127 bytes; ""
// when the text has fewer fields.
std::string BehaviorDeviceID(const std::string& machineInfo);
// True when an answer of "UBA:client_op_info" accepts its batch: its first
// 1,023 bytes are a JSON table whose first cell exists and is the number 0.
bool BehaviorAnswerAccepted(const char* pBody, int nLength);
