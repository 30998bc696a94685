// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// Sign a File: signs the chosen file, the signature in it or beside it. Its box is ticked from
// the settings; it deletes itself when it closes.
QWidget* MakeSignWindow(AppContext& context);

}  // namespace tarn::ui
