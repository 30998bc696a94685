// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tarn-pgp/terminal/console.h"

namespace tarn::pgp {

// A folder only the user can enter, made in the target folder, where gpg writes; whatever is
// still in it at the end is wiped, so no plain text is left behind by a failure. It is held open
// from the moment it is made, and everything in it is reached, written, wiped and removed
// through that descriptor, never by its name again: a rename of the folder, or a link put at its
// name by someone who may write in the target folder, changes nothing it touches. The run holds
// a lock on a file inside it for as long as the folder lives, which is how a later run tells a
// live run's folder from one left by a run that was killed.
class PrivateFolder {
  public:
    // Made in `parent`; a failure ends the program with PGP's file error. The console hears,
    // once a run for each such parent, that others may change what is made there, and at the
    // end where the folder was found when it was moved.
    PrivateFolder(Console& console, const std::filesystem::path& parent);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // A name in the folder as this process and the programs it starts reach it: through the
    // descriptor (/proc/self/fd/N/NAME), wherever the folder is by then.
    std::filesystem::path File(std::string_view name) const { return path_ / name; }
    // The folder itself, reached the same way.
    const std::filesystem::path& path() const { return path_; }
    // Where it was made.
    const std::filesystem::path& madeAs() const { return madeAs_; }

  private:
    Console& console_;
    std::string name_;
    std::filesystem::path madeAs_;
    std::filesystem::path path_;
    int parent_ = -1;
    int folder_ = -1;
    int lock_ = -1;
};

// The run a private folder belongs to, kept in its name (".pgp-BOOT-PID-START-XXXXXX"): the boot
// (which also tells one machine from another) and the process as this boot numbered it.
struct FolderOwner {
    std::string boot;
    long pid = 0;
    unsigned long long start = 0;
};

// The owner written in a private folder's name; nothing for any other name.
std::optional<FolderOwner> OwnerOfFolder(std::string_view name);

// Wipes the private folders in `parent` left by runs that are shown to have ended (killed
// before they could clean up): made in this boot of this machine, with the lock their run held
// now free. Each is wiped through the descriptor it was locked through, as its run would have.
// Says so in one line each. Any other folder is left alone: a live run's (whatever process
// numbers this run can see), one made on another machine or before a reboot, where a lock says
// nothing, one of another user and anything not made by this program.
void WipeLeftFolders(Console& console, const std::filesystem::path& parent);

// Which of PGP's questions a name that is taken gets.
enum class ExistingName { Output, Signature };

// When a placed file must be on the disk: before it replaces a file the user agreed to lose, or
// always, when something is destroyed after it (the original that -w wipes).
enum class Durability { BeforeReplacing, Always };

// Moves a finished file to `wanted`, never over a file the user did not agree to replace: PGP's
// overwrite question, then its "Enter new file name:". Nothing when the user gave no name. The
// file and then its new folder are synced to the disk as `durability` asks; a failure to do so
// ends the program before anything is replaced or destroyed.
std::optional<std::filesystem::path> PlaceOutput(
    Console& console, const std::filesystem::path& finished, std::filesystem::path wanted,
    ExistingName question = ExistingName::Output,
    Durability durability = Durability::BeforeReplacing);

// Keeps a second name of the original in the private folder while the output is placed, so
// that the original can be wiped even when the output took its name. Removing the guard without
// Wipe() leaves the original as it was.
class OriginalForWipe {
  public:
    OriginalForWipe(const std::filesystem::path& original, const PrivateFolder& folder);
    ~OriginalForWipe();
    OriginalForWipe(const OriginalForWipe&) = delete;
    OriginalForWipe& operator=(const OriginalForWipe&) = delete;

    // Wipes the original with the project's wipe routine once `output` is in place; false (and
    // the reason said) on failure.
    bool Wipe(Console& console, const std::filesystem::path& output);

  private:
    void DropLink();

    std::filesystem::path original_;
    std::filesystem::path link_;
    bool linked_ = false;
};

}  // namespace tarn::pgp
