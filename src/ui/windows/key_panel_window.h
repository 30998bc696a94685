// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// Key Management: eleven buttons that start a key-ring command or open its dialog.
QWidget* MakeKeyPanelWindow(AppContext& context);

}  // namespace tarn::ui
