// SPDX-License-Identifier: GPL-3.0-or-later
// Opens and closes windows of a program for a long time from the keyboard, as a user would over
// days, and prints how much resident memory it keeps. Each round opens four windows from the
// main window's menu (Alt+P E, Alt+P D, Alt+K, Alt+S) and closes each with Escape. Programs are
// measured one after another, each started afresh in the current folder; per program one line:
// name, resident kB with the main window alone, after the first round, after the warm-up and
// after the last round, then the growth over the counted rounds in kB and per window in bytes.
// Usage: bench_longrun WARMUP ROUNDS NAME=PROGRAM [NAME=PROGRAM...]   (needs DISPLAY)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib defines macros such as Success, True and None.
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The keys that open a window from the main window's menu: a held modifier, then plain keys.
struct Opening {
    const char* what;
    KeySym menu;   // pressed with Alt
    KeySym entry;  // pressed alone after it; NoSymbol when the menu key opens the window
};

const Opening kOpenings[] = {
    {"Encrypt a File", XK_p, XK_e},
    {"Decrypt a File", XK_p, XK_d},
    {"Key Management", XK_k, NoSymbol},
    {"Settings", XK_s, NoSymbol},
};

std::optional<long> ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return std::nullopt;
}

class Driver {
  public:
    Driver() : display_(XOpenDisplay(nullptr)) {
        if (display_ != nullptr) {
            root_ = DefaultRootWindow(display_);
            XSelectInput(display_, root_, SubstructureNotifyMask);
            XSync(display_, False);
        }
    }
    ~Driver() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool ok() const { return display_ != nullptr; }

    // The next top-level window mapped that is not a menu (menus bypass the window manager).
    std::optional<Window> WaitForWindow(Clock::time_point deadline) {
        XEvent event;
        while (Next(event, deadline)) {
            if (event.type == MapNotify && event.xmap.event == root_ &&
                event.xmap.override_redirect == False) {
                return event.xmap.window;
            }
        }
        return std::nullopt;
    }

    bool WaitForGone(Window window, Clock::time_point deadline) {
        XEvent event;
        while (Next(event, deadline)) {
            if ((event.type == UnmapNotify && event.xunmap.window == window) ||
                (event.type == DestroyNotify && event.xdestroywindow.window == window)) {
                return true;
            }
        }
        return false;
    }

    void Focus(Window window) {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    void Key(KeySym symbol, KeySym held = NoSymbol) {
        const KeyCode modifier = held == NoSymbol ? 0 : XKeysymToKeycode(display_, held);
        const KeyCode key = XKeysymToKeycode(display_, symbol);
        if (modifier != 0) {
            XTestFakeKeyEvent(display_, modifier, True, CurrentTime);
        }
        XTestFakeKeyEvent(display_, key, True, CurrentTime);
        XTestFakeKeyEvent(display_, key, False, CurrentTime);
        if (modifier != 0) {
            XTestFakeKeyEvent(display_, modifier, False, CurrentTime);
        }
        XSync(display_, False);
    }

    // Forgets what earlier windows left in the queue.
    void Drain() {
        XSync(display_, False);
        XEvent event;
        while (XPending(display_) > 0) {
            XNextEvent(display_, &event);
        }
    }

  private:
    bool Next(XEvent& event, Clock::time_point deadline) {
        while (XPending(display_) == 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd readable{ConnectionNumber(display_), POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(left.count()));
        }
        XNextEvent(display_, &event);
        return true;
    }

    Display* display_;
    Window root_ = 0;
};

struct Figures {
    long start = 0;  // with the main window alone
    long first = 0;  // after one round of windows
    long warm = 0;   // after the warm-up
    long last = 0;   // after the counted rounds
};

// Opens and closes one window; false when it did not open or close in time.
bool Round(Driver& driver, Window main, const Opening& opening) {
    driver.Drain();
    driver.Focus(main);
    driver.Key(opening.menu, XK_Alt_L);
    if (opening.entry != NoSymbol) {
        // The drop-down takes its key once it is up.
        std::this_thread::sleep_for(20ms);
        driver.Key(opening.entry);
    }
    const auto window = driver.WaitForWindow(Clock::now() + 30s);
    if (!window) {
        std::fprintf(stderr, "%s did not open\n", opening.what);
        return false;
    }
    driver.Focus(*window);
    driver.Key(XK_Escape);
    if (!driver.WaitForGone(*window, Clock::now() + 30s)) {
        std::fprintf(stderr, "%s did not close\n", opening.what);
        return false;
    }
    return true;
}

// Lets deferred deletions and the listing threads finish before memory is read.
std::optional<long> SettledResident(pid_t pid) {
    std::this_thread::sleep_for(1s);
    return ResidentKilobytes(pid);
}

std::optional<Figures> Measure(Driver& driver, const std::string& path, int warmup, int rounds) {
    driver.Drain();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::optional<Figures> figures;
    const auto main = driver.WaitForWindow(Clock::now() + 120s);
    if (!main) {
        std::fputs("no main window\n", stderr);
    } else {
        Figures f;
        const auto start = SettledResident(pid);
        bool ok = start.has_value();
        if (!ok) {
            std::fputs("ended at start\n", stderr);
        }
        f.start = start.value_or(0);
        for (int round = 0; ok && round < warmup + rounds; ++round) {
            for (const Opening& opening : kOpenings) {
                ok = ok && Round(driver, *main, opening);
            }
            for (long* slot :
                 {round == 0 ? &f.first : nullptr, round == warmup - 1 ? &f.warm : nullptr,
                  round == warmup + rounds - 1 ? &f.last : nullptr}) {
                if (ok && slot != nullptr) {
                    const auto resident = SettledResident(pid);
                    ok = resident.has_value();
                    if (!ok) {
                        std::fprintf(stderr, "ended after %d rounds\n", round + 1);
                    }
                    *slot = resident.value_or(0);
                }
            }
        }
        if (ok) {
            figures = f;
        }
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int warmup = argc > 3 ? std::atoi(argv[1]) : 0;
    const int rounds = argc > 3 ? std::atoi(argv[2]) : 0;
    if (warmup < 1 || rounds < 1 || std::getenv("DISPLAY") == nullptr) {
        std::fputs("usage: DISPLAY=:N bench_longrun WARMUP ROUNDS NAME=PROGRAM...\n", stderr);
        return 2;
    }
    // One connection for every program: the X server resets when its last client leaves.
    Driver driver;
    if (!driver.ok()) {
        std::fputs("no X display\n", stderr);
        return 1;
    }
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string entry = argv[i];
        const auto equals = entry.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "not NAME=PROGRAM: %s\n", argv[i]);
            return 2;
        }
        const std::string name = entry.substr(0, equals);
        const auto figures = Measure(driver, entry.substr(equals + 1), warmup, rounds);
        if (!figures) {
            std::fprintf(stderr, "%s: not measured\n", name.c_str());
            status = 1;
            continue;
        }
        const long growth = figures->last - figures->warm;
        const double windows = 4.0 * rounds;
        std::printf("%s\t%ld\t%ld\t%ld\t%ld\t%ld\t%.0f\n", name.c_str(), figures->start,
                    figures->first, figures->warm, figures->last, growth,
                    static_cast<double>(growth) * 1024.0 / windows);
        std::fflush(stdout);
    }
    return status;
}
