// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// Add a Key to a KeyRing: adds the keys of the chosen file to a key ring; it deletes itself
// when it closes.
QWidget* MakeAddKeyWindow(AppContext& context);

}  // namespace tarn::ui
