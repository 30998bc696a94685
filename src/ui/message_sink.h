// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "messages/message.h"

namespace tarn::ui {

// The one funnel through which every window shows a message box; tests put a recorder here.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // Shows the message and returns when the user has dismissed it.
    virtual void Show(const Message& message) = 0;
};

// Shows each message as a modal box with its icon, its title and a single OK button.
class MessageBoxSink final : public MessageSink {
  public:
    void Show(const Message& message) override;
};

}  // namespace tarn::ui
