// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The Settings window: the PGP path and the ten defaults of the dialogs.
QWidget* MakeSettingsWindow(AppContext& context);

}  // namespace tarn::ui
