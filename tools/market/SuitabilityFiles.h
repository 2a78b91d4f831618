// The demo firm's suitability files on the platform service's file store:
// the agreement the risk-assessment page shows ("VOLQ|SDX|agreement.html",
// served for download), and the signed assessment records clients upload
// under "VOLQ|SDX|<name>".
//
// A record's name is flat: an empty name, or one holding "/", "\", "|",
// ".." or a NUL, is refused at the upload's begin, as is an upload over
// the agreement. With a folder, every record also goes to the folder under
// its name, written whole (a temporary file renamed over it).
//
// Thread-safety: the rules run on the store's server threads and touch
// only the folder.
#pragma once

#include <string>

class CTALoopbackJobs;

namespace market {

// The route prefix of the suitability files and the agreement's route.
inline constexpr char kSuitabilityRoute[] = "VOLQ|SDX|";
inline constexpr char kSuitabilityAgreementRoute[] = "VOLQ|SDX|agreement.html";

// Puts the agreement into the store and installs the upload rules; an
// empty folder keeps the records in the store only.
void AddSuitabilityFiles(CTALoopbackJobs& jobs, const std::string& strFolder);

// The record name an upload route carries, or empty when the route is not
// a suitability route or its name is not flat.
std::string SuitabilityRecordName(const std::string& strRoute);

}  // namespace market
