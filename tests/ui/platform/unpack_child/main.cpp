// The home archive's unpacking alone, as the start-up runs it, for the test
// that kills an unpacking at random moments:
//   home_unpack_child <archive> <caches folder> <version>
// Exits with 0 once the home is brought in line, 1 when it was not.
#include <QString>

#include "ui/platform/HomeArchive.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const kiv::platform::HomeUnpackResult result = kiv::platform::unpackHomeArchive(
        QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return result.kind == kiv::platform::HomeUnpackResult::Failed ? 1 : 0;
}
