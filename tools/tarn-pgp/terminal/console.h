// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarn::pgp {

// Writes all of text to fd, going on after interruptions; gives up silently on an error.
void WriteAll(int fd, std::string_view text);

// Where the user reads our messages and answers our questions; the seam tests can replace.
class Console {
  public:
    virtual ~Console() = default;
    // One message line on standard error.
    virtual void Say(std::string_view line) = 0;
    // Text asked for, such as the help, on standard output.
    virtual void Show(std::string_view text) = 0;
    // A question, left open for the answer on the same line.
    virtual void Prompt(std::string_view text) = 0;
    // The next answer line without its end; nothing at end of input.
    virtual std::optional<std::string> ReadLine() = 0;
};

// The process's own terminal: messages on standard error, answers from standard input, read a
// byte at a time so that nothing meant for gpg is taken from the terminal. Messages and
// questions carry names from outside, so their control characters are shown escaped. A message
// or question the catalogue has (a text marked with Translatable) is shown in the user's
// language; one made of parts comes translated already (TranslatedForm).
class TerminalConsole : public Console {
  public:
    void Say(std::string_view line) override;
    void Show(std::string_view text) override;
    void Prompt(std::string_view text) override;
    std::optional<std::string> ReadLine() override;
};

// Whether the console was opened for a screen reader, as Tarn says in its environment.
bool ScreenReaderListens();

// Points gpg's pass-phrase dialog at this terminal, replacing any inherited GPG_TTY; without a
// terminal an inherited value is dropped, since it names someone else's terminal.
void PointPinentryAtTerminal();

}  // namespace tarn::pgp
