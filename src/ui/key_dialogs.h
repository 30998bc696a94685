#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The six small dialogs of the key panel; each asks for user IDs and key rings and starts one
// key-ring command in the program's own folder.
QWidget* MakeRemoveKeyWindow(AppContext& context);        // Okluc
QWidget* MakeEditKeyWindow(AppContext& context);          // Zmeno
QWidget* MakeTrustEditorWindow(AppContext& context);      // Zmeno, captioned as the trust editor
QWidget* MakeViewKeysWindow(AppContext& context);         // PZvazok
QWidget* MakeRemoveSignatureWindow(AppContext& context);  // OSKluc
QWidget* MakeSignKeyWindow(AppContext& context);          // PodpisK
QWidget* MakeExtractKeyWindow(AppContext& context);       // Kkluc

}  // namespace tarn::ui
