// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// Wipe Out a File: wipes the chosen file with the wipe utility; it deletes itself when it
// closes.
QWidget* MakeWipeWindow(AppContext& context);

}  // namespace tarn::ui
