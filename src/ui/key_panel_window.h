#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The key management panel, Form5.
QWidget* MakeKeyPanelWindow(AppContext& context);

}  // namespace tarn::ui
