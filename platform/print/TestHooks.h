// Test hooks of the printing area: a fixed list of CUPS printers in place of the system's, and a
// sink that takes the jobs meant for CUPS.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/PrinterList.h"

namespace platform {

// The printers CUPS would give (the built-in printer is added before them); nullopt: ask CUPS.
void SetCupsPrintersForTesting(std::optional<std::vector<PrinterFacts>> printers);

struct CupsJob {
    std::string printer;
    std::string file; // the PDF, removed after the sink returns
    std::string title;
    int copies = 1;
    bool collate = true;
};
// Takes every job for a CUPS printer instead of CUPS; answers the job id (0 for a failure).
void SetCupsJobSinkForTesting(std::function<int(const CupsJob&)> sink);

} // namespace platform
