// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The window that picks the PGP program from the disk for the Settings window.
QWidget* MakeBrowseWindow(AppContext& context);

}  // namespace tarn::ui
