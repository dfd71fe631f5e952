// SPDX-License-Identifier: GPL-3.0-or-later
// kelvora-replay on a session journal: the lines played with the times they
// hold, one record (or the summary's count) for each input, taken once the
// ticks that followed it have run, just before the next input. Where a
// journal stops without its "end", what was under way (a lighting run, the
// numbers typed meanwhile) runs to its end, as the window's resume runs it,
// into the record of the last input.
#pragma once

#include <ostream>
#include <string>

#include "session/journal.h"
#include "session/session.h"
#include "tools/replay/options.h"

namespace kelvora::replay {

// The script event a journal's input stands for, as records and the summary
// count it: a click on a cell is a spin, on Undo an undo, on "Reset" a reset,
// on Save a save of `savedPath`, a change of a setting a `set`; any other
// input a wait of nothing. `input` is the text the record quotes.
session::Event journalEvent(const session::JournalLine& line, std::string_view input,
                            std::string_view savedPath);

// Replays the journal `text` (whose first line says it is one); returns the
// exit status as runCommandLine does: 2, with nothing written, for a journal
// that does not read or does not fit the engine ("line K: …"), or for an
// option that a journal's own times and settings leave no room for. The
// chart is written through `fs`.
int replayJournal(const std::string& text, const Options& options, std::ostream& out,
                  std::ostream& err, FileSystem& fs);

}  // namespace kelvora::replay
