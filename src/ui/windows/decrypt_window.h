// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// Decrypt a File: decrypts the chosen file or checks its signature. Its boxes are ticked from
// the settings; it deletes itself when it closes.
QWidget* MakeDecryptWindow(AppContext& context);

}  // namespace tarn::ui
