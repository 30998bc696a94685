#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The About window, Form2.
QWidget* MakeAboutWindow(AppContext& context);

}  // namespace tarn::ui
