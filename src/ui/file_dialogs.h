#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The five windows that act on one chosen file; each places itself, ticks its boxes from the
// settings and deletes itself when it closes.
QWidget* MakeEncryptWindow(AppContext& context);  // Signed
QWidget* MakeDecryptWindow(AppContext& context);  // Form3
QWidget* MakeSignWindow(AppContext& context);     // Form4
QWidget* MakeWipeWindow(AppContext& context);     // Form6
QWidget* MakeAddKeyWindow(AppContext& context);   // Pkluc

}  // namespace tarn::ui
