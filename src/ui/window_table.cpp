#include <array>

#include "ui/about_window.h"
#include "ui/file_dialogs.h"
#include "ui/windows.h"

namespace tarn::ui {

namespace {

// Every window the program opens by name. A window kind that is still being built has no
// factory yet; showing it does nothing.
const std::array kWindows = {
    WindowKind{"Form2", &MakeAboutWindow},
    WindowKind{"Signed", &MakeEncryptWindow},
    WindowKind{"Form3", &MakeDecryptWindow},
    WindowKind{"Form4", &MakeSignWindow},
    WindowKind{"Form6", &MakeWipeWindow},
    WindowKind{"Pkluc", &MakeAddKeyWindow},
    WindowKind{"Form5", nullptr},
    WindowKind{"Okluc", nullptr},
    WindowKind{"Zmeno", nullptr},
    WindowKind{"PZvazok", nullptr},
    WindowKind{"OSKluc", nullptr},
    WindowKind{"PodpisK", nullptr},
    WindowKind{"Kkluc", nullptr},
    WindowKind{"Form1", nullptr},
    WindowKind{"Form7", nullptr},
};

}  // namespace

std::span<const WindowKind> WindowTable() {
    return kWindows;
}

}  // namespace tarn::ui
