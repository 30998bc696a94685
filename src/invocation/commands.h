// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Composing PGP command lines, keeping the launcher script and starting commands.
#include "invocation/command_line.h"
#include "invocation/file_commands.h"
#include "invocation/key_commands.h"
#include "invocation/launcher_script.h"
#include "invocation/launcher_tail.h"
#include "invocation/words.h"
