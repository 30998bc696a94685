// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

#include "ui/window_id.h"

namespace tarn::ui {

// Keeps the open modeless windows by id, so showing one that is open brings it forward.
class WindowRegistry {
  public:
    // The open (or hidden but kept) window; null when there is none.
    QWidget* Find(WindowId id) const;
    void Add(WindowId id, QWidget* window);

  private:
    std::map<WindowId, QPointer<QWidget>> windows_;
};

// Shows the window and brings it in front of the others.
void BringToFront(QWidget& window);

}  // namespace tarn::ui
