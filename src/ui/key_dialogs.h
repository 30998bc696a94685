#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The value of keyEditMode that asks the next user-ID dialog to open as the trust editor.
inline constexpr int kTrustEditor = 10;

// The six small dialogs of the key panel; each asks for user IDs and key rings and starts one
// key-ring command in the program's own folder.
QWidget* MakeRemoveKeyWindow(AppContext& context);        // Okluc
QWidget* MakeEditKeyWindow(AppContext& context);          // Zmeno
QWidget* MakeViewKeysWindow(AppContext& context);         // PZvazok
QWidget* MakeRemoveSignatureWindow(AppContext& context);  // OSKluc
QWidget* MakeSignKeyWindow(AppContext& context);          // PodpisK
QWidget* MakeExtractKeyWindow(AppContext& context);       // Kkluc

}  // namespace tarn::ui
