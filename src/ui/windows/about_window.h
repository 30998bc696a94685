// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The About window: the program's name with a rule and two padlocks.
QWidget* MakeAboutWindow(AppContext& context);

}  // namespace tarn::ui
