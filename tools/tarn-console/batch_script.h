// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// One line of a batch script, as the console host understands it.
struct BatchLine {
    enum class Kind {
        Nothing,      // blank line, comment or label
        EchoOff,      // "echo off"
        EchoOn,       // "echo on"
        EchoState,    // "echo" alone: tells whether echo is on
        EchoText,     // "echo TEXT": text is TEXT
        Command,      // a program and its words
        Unsupported,  // text says why it is skipped
    };
    Kind kind = Kind::Nothing;
    int number = 0;       // counting from 1
    bool quiet = false;   // began with "@": never shown before it runs
    std::string source;   // the line without "@" and leading blanks, as it is shown
    std::string text;     // EchoText: the text; Unsupported: why it is skipped, as a form
    std::string subject;  // Unsupported: what the form's %1 names
    std::vector<std::string> words;  // Command: split by the word rules, not yet expanded
};

// Reads a script's text into lines; pure, so any bytes at all may be given to it.
std::vector<BatchLine> ReadBatchScript(std::string_view script);

// The script's name (%0) and at most nine arguments (%1 to %9); words after the ninth are
// not passed on, as on the first platform.
class BatchArguments {
  public:
    BatchArguments(std::string scriptName, const std::vector<std::string>& arguments);
    // %0 to %9; a missing one is empty.
    const std::string& operator[](int index) const;

  private:
    std::vector<std::string> values_;
};

// Replaces %0 to %9 and %% in text; any other % stays as it is.
std::string ExpandText(std::string_view text, const BatchArguments& arguments);

// The words a command line runs with: a word that is exactly %N becomes that argument as one
// word whatever it holds (nothing is split twice); other words have %N and %% replaced;
// empty words are dropped.
std::vector<std::string> ExpandCommand(const std::vector<std::string>& words,
                                       const BatchArguments& arguments);

// Whether a first word names a batch script: it ends in ".BAT" in any case.
bool IsBatchScriptName(std::string_view word);

}  // namespace tarn
