// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// Encrypt a File: encrypts the chosen file to user IDs, or conventionally. Its boxes are
// ticked from the settings; it deletes itself when it closes.
QWidget* MakeEncryptWindow(AppContext& context);

}  // namespace tarn::ui
