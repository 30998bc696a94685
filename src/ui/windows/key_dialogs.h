// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui/app_context.h"

namespace tarn::ui {

// The six small dialogs of the key panel; each asks for user IDs and key rings and starts one
// key-ring command in the program's own folder.
QWidget* MakeRemoveKeyWindow(AppContext& context);
QWidget* MakeEditKeyWindow(AppContext& context);
// The edit dialog again, captioned as the trust editor; it opens as WindowId::EditKey.
QWidget* MakeTrustEditorWindow(AppContext& context);
QWidget* MakeViewKeysWindow(AppContext& context);
QWidget* MakeRemoveSignatureWindow(AppContext& context);
QWidget* MakeSignKeyWindow(AppContext& context);
QWidget* MakeExtractKeyWindow(AppContext& context);

}  // namespace tarn::ui
