# SPDX-License-Identifier: GPL-3.0-or-later
# Loaded by Orca at start from its settings folder: its debug log, at the level that records
# each utterance, written to $TARN_ORCA_LOG a line at a time so a reader sees the words as they
# are spoken.
import os

from orca import debug

debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(os.environ["TARN_ORCA_LOG"], "a", buffering=1, encoding="utf-8")
