// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/temp_dir.h"

namespace tarn::testing {

// The user's own GnuPG folder ($GNUPGHOME) for as long as it lives, holding keys made in it (the
// user's own, secret part here) and keys made elsewhere whose public part alone it took in.
class KeyRingForTest {
  public:
    KeyRingForTest() {
        std::filesystem::permissions(folder_.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        std::filesystem::permissions(elsewhere_.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        const char* before = std::getenv("GNUPGHOME");
        saved_ = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("GNUPGHOME", folder_.path().c_str(), 1);
    }
    ~KeyRingForTest() {
        for (const TempDir* home : {&folder_, &elsewhere_}) {
            RunProgram({"gpgconf", "--kill", "gpg-agent"}, home->path(),
                       {{"GNUPGHOME", home->path().string()}});
        }
        if (saved_) {
            ::setenv("GNUPGHOME", saved_->c_str(), 1);
        } else {
            ::unsetenv("GNUPGHOME");
        }
    }
    KeyRingForTest(const KeyRingForTest&) = delete;
    KeyRingForTest& operator=(const KeyRingForTest&) = delete;

    const std::filesystem::path& folder() const { return folder_.path(); }

    // A new key of the user's own with this user ID; its 16-digit key ID.
    std::string MakeKey(const std::string& userId) { return MakeIn(folder_, userId); }
    // One that can sign but takes no messages.
    std::string MakeSigningKey(const std::string& userId) {
        return MakeIn(folder_, userId, {"ed25519", "sign"});
    }

    // Another user ID on the key.
    void AddUserId(const std::string& keyId, const std::string& userId) {
        Gpg(folder_, {"--quick-add-uid", keyId, userId});
    }

    // Marks the key as one not to use (kept in the trust database alone).
    void Disable(const std::string& keyId) {
        Gpg(folder_, {"--edit-key", keyId, "disable", "save"});
    }

    // Someone else's key, made in another folder, whose public part the ring takes in.
    std::string TakeInPublicKey(const std::string& userId) {
        const std::string keyId = MakeIn(elsewhere_, userId);
        const std::string file = (elsewhere_.path() / (keyId + ".pub")).string();
        Gpg(elsewhere_, {"--output", file, "--export", keyId});
        Gpg(folder_, {"--import", file});
        return keyId;
    }

    // The secret part of a key TakeInPublicKey took in, as when the user brings it from another
    // machine.
    void TakeInSecretKey(const std::string& keyId) {
        const std::string file = (elsewhere_.path() / (keyId + ".sec")).string();
        Gpg(elsewhere_, {"--pinentry-mode", "loopback", "--passphrase", "", "--output", file,
                         "--export-secret-keys", keyId});
        Gpg(folder_, {"--import", file});
    }

  private:
    static std::string Gpg(const TempDir& home, std::vector<std::string> words) {
        words.insert(words.begin(), {"gpg", "--batch", "--status-fd", "1"});
        const ProgramRun run = RunProgram(words, home.path(), {{"GNUPGHOME", home.path().string()}},
                                          std::chrono::seconds(60));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    }

    static std::string MakeIn(const TempDir& home, const std::string& userId,
                              const std::vector<std::string>& kind = {"future-default",
                                                                      "default"}) {
        const std::string said = Gpg(
            home, {"--passphrase", "", "--quick-gen-key", userId, kind.at(0), kind.at(1), "never"});
        // "KEY_CREATED B FINGERPRINT": B for a key with its subkey, P for one alone.
        const std::string created = "[GNUPG:] KEY_CREATED ";
        const auto at = said.find(created);
        EXPECT_NE(at, std::string::npos) << said;
        if (at == std::string::npos) {
            return {};
        }
        return said.substr(at + created.size() + 2 + 24, 16);
    }

    TempDir folder_;
    TempDir elsewhere_;
    std::optional<std::string> saved_;
};

}  // namespace tarn::testing
