// SPDX-License-Identifier: GPL-3.0-or-later
// Starts programs in turn on the X display and measures, for each run, the time from exec to
// the first top-level window being mapped and the resident memory two seconds later. Prints one
// line per program: medians and the ratio to the first program given.
// Usage: bench_startup RUNS NAME=PROGRAM [NAME=PROGRAM...]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/median.h"

namespace {

using tarn::bench::Median;

using Clock = std::chrono::steady_clock;

// One program to compare, with its samples. Both vectors grow together, one value per measured
// round, so they hold equally many values, at least one, when the medians are taken.
struct Program {
    std::string name;
    std::string path;
    std::vector<double> mapMilliseconds;
    std::vector<double> residentMegabytes;
};

struct Sample {
    double mapMilliseconds;
    double residentMegabytes;
};

// The X connection that sees every top-level window of the display being mapped.
class MapWatcher {
  public:
    MapWatcher() : connection_(xcb_connect(nullptr, nullptr)) {
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the destructor may still disconnect it. root_ then stays 0, which is what ok() tests.
        if (xcb_connection_has_error(connection_) != 0) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        // This mask on the root reports windows mapped as its direct children, not widgets nested
        // inside them.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~MapWatcher() { xcb_disconnect(connection_); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    bool ok() const { return root_ != 0; }

    // Waits for the next top-level window to be mapped; false when none is before the deadline.
    bool WaitForMap(Clock::time_point deadline) {
        while (true) {
            // The queue is emptied before poll() sleeps: xcb may already have read events into its
            // own memory, where the socket no longer shows them as readable.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event,
                                                                                       &std::free);
                // The top bit only marks an event sent by another client, so it is masked off
                // before the type is compared.
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->event == root_) {
                    return true;
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // Whole milliseconds are counted, so 0.6 ms left is 0 and ends the wait. A broken
            // connection ends it too, rather than looping until the deadline.
            if (left.count() <= 0 || xcb_connection_has_error(connection_) != 0) {
                return false;
            }
            pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(left.count()));
        }
    }

    // Forgets what earlier runs left in the queue, after a round trip so that none is in flight.
    void Drain() {
        // The server answers in order, so once this reply is here, every event from before the
        // request is in the queue. The reply itself is of no interest.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            std::free(event);
        }
    }

  private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

std::optional<double> ResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The number follows the six characters of the label and is in kB; strtod skips the
            // blanks before it and stops at the unit. 51200 kB gives 50.0.
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    // Reached when the process is gone, or has exited and awaits its wait(), as its status then
    // has no such line.
    return std::nullopt;
}

// Asks first, then kills after three seconds. Either way the child is reaped on return, so it does
// not overlap the next run.
void Stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

std::optional<Sample> MeasureOnce(MapWatcher& watcher, const std::string& path) {
    // Drained before the clock starts, so that neither an old map event nor the round trip counts
    // towards this run.
    watcher.Drain();
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (pid < 0) {
        return std::nullopt;
    }
    // The event is not matched to the pid: the first top-level window mapped by anyone ends the
    // wait, so the display must be otherwise quiet.
    const bool mapped = watcher.WaitForMap(start + std::chrono::seconds(20));
    // Read before the two-second sleep, which must not count as start-up time.
    const auto mappedAt = Clock::now();
    std::optional<double> resident;
    if (mapped) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        resident = ResidentMegabytes(pid);
    }
    // Also done when no window came, so a failed run leaves no child behind.
    Stop(pid);
    if (!mapped || !resident) {
        return std::nullopt;
    }
    return Sample{std::chrono::duration<double, std::milli>(mappedAt - start).count(), *resident};
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
    // atoi gives 0 for text that is no number, so that ends here as well. Past this point there is
    // at least one program argument.
    if (runs < 1) {
        std::fputs("usage: bench_startup RUNS NAME=PROGRAM [NAME=PROGRAM...]\n", stderr);
        return 2;
    }
    std::vector<Program> programs;
    for (int i = 2; i < argc; ++i) {
        const std::string entry = argv[i];
        // Only the first "=" splits: "a=/opt/x=y" is the name "a" and the path "/opt/x=y".
        const auto equals = entry.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "not NAME=PROGRAM: %s\n", argv[i]);
            return 2;
        }
        programs.push_back({entry.substr(0, equals), entry.substr(equals + 1), {}, {}});
    }
    MapWatcher watcher;
    if (!watcher.ok()) {
        std::fputs("no X display\n", stderr);
        return 1;
    }
    // One round unmeasured so that every program starts from a warm file cache.
    for (int round = -1; round < runs; ++round) {
        // Each round starts every program once, so a slow change in the machine's load touches
        // them all alike. With RUNS 3, each is started four times and recorded three times.
        for (Program& program : programs) {
            const auto sample = MeasureOnce(watcher, program.path);
            if (!sample) {
                std::fprintf(stderr, "%s: no window mapped\n", program.name.c_str());
                return 1;
            }
            if (round >= 0) {
                program.mapMilliseconds.push_back(sample->mapMilliseconds);
                program.residentMegabytes.push_back(sample->residentMegabytes);
            }
        }
    }
    // The first program is the base, so its own ratios print as 1.00; medians of 200 ms and 250 ms
    // give the second program 1.25.
    const double baseMap = Median(programs.front().mapMilliseconds);
    const double baseResident = Median(programs.front().residentMegabytes);
    for (const Program& program : programs) {
        const double map = Median(program.mapMilliseconds);
        const double resident = Median(program.residentMegabytes);
        std::printf("%s\t%.1f\t%.2f\t%.1f\t%.2f\n", program.name.c_str(), map, map / baseMap,
                    resident, resident / baseResident);
    }
    return 0;
}
