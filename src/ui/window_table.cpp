#include <array>

#include "ui/about_window.h"
#include "ui/browse_window.h"
#include "ui/file_dialogs.h"
#include "ui/key_dialogs.h"
#include "ui/key_panel_window.h"
#include "ui/settings_window.h"
#include "ui/windows.h"

namespace tarn::ui {

namespace {

// Every window the program opens by name.
const std::array kWindows = {
    WindowKind{"Form2", &MakeAboutWindow},
    WindowKind{"Signed", &MakeEncryptWindow},
    WindowKind{"Form3", &MakeDecryptWindow},
    WindowKind{"Form4", &MakeSignWindow},
    WindowKind{"Form6", &MakeWipeWindow},
    WindowKind{"Pkluc", &MakeAddKeyWindow},
    WindowKind{"Form5", &MakeKeyPanelWindow},
    WindowKind{"Okluc", &MakeRemoveKeyWindow},
    WindowKind{"Zmeno", &MakeEditKeyWindow},
    WindowKind{"PZvazok", &MakeViewKeysWindow},
    WindowKind{"OSKluc", &MakeRemoveSignatureWindow},
    WindowKind{"PodpisK", &MakeSignKeyWindow},
    WindowKind{"Kkluc", &MakeExtractKeyWindow},
    WindowKind{"Form1", &MakeSettingsWindow},
    WindowKind{"Form7", &MakeBrowseWindow},
};

}  // namespace

std::span<const WindowKind> WindowTable() {
    return kWindows;
}

}  // namespace tarn::ui
