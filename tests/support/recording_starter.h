// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "invocation/command_line.h"

namespace tarn::testing {

// Records every command it is asked to start instead of starting it.
class RecordingStarter : public ProcessStarter {
  public:
    bool Start(const CommandLine& command) override {
        started.push_back(command);
        return succeed;
    }

    std::vector<CommandLine> started;
    bool succeed = true;
};

}  // namespace tarn::testing
