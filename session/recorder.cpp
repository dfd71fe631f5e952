// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/recorder.h"

#include <exception>
#include <utility>

#include "engine/scheduler.h"
#include "session/journal.h"
#include "session/journal_file.h"
#include "session/journal_player.h"

namespace kelvora::session {

// Keeps a session's lines in its journal while relaying the engine's calls to the shown host.
// Inputs and ticks are appended before they are relayed, the save dialog's answer before the
// engine gets it back, and a failed save in KeptSave's catch block before the error travels on.
// These lines go through keep(), which drops them when there is no journal or the journal has
// failed. The append or flush that fails calls lost(), so a journal's failure is told once.
class Recorder::KeptSave : public StandardFileSystem {
 public:
  explicit KeptSave(Recorder& recorder) : recorder_(recorder) {}
  void save(const std::string& path, std::string_view bytes) override {
    try {
      // The qualified name runs the base's save directly; an unqualified call would come back into
      // this override without end.
      FileSystem::save(path, bytes);
    } catch (const std::exception& error) {
      JournalLine line;
      line.ms = recorder_.clock_.nowMs();
      line.kind = LineKind::SaveError;
      line.text = error.what();
      recorder_.keep(line);
      // Rethrown so that the engine still meets the failure; on playback the line just kept is
      // thrown as an EngineError at the same point.
      throw;
    }
  }

 private:
  Recorder& recorder_;
};

Recorder::Recorder(EngineHost& shown, const Scheduler& clock, Notice notice, FileSystem& fs)
    : shown_(shown), clock_(clock), notice_(std::move(notice)), fs_(fs) {}

Recorder::~Recorder() = default;

std::unique_ptr<FileSystem> Recorder::fileSystem() {
  return std::make_unique<KeptSave>(*this);
}

void Recorder::keepSessionsIn(std::string folder) {
  folder_ = std::move(folder);
}

void Recorder::startJournal() {
  // The old writer goes first: if create() throws, no journal is left, and the new session's lines
  // cannot land in the previous one's file.
  journal_.reset();
  if (!folder_) return;
  try {
    journal_ =
        JournalWriter::create(*folder_, clock_.nowMs(),
                              held_ ? JournalWriter::Flush::Later : JournalWriter::Flush::Now, fs_);
  } catch (const std::exception& error) {
    notice_(std::string("This session is not being kept: a crash or a close would lose it "
                        "(the numbers log can still be saved with Ctrl+S).\n\nKelvora ") +
            error.what());
    return;
  }
  if (!journal_->warning().empty()) notice_("Kelvora: " + journal_->warning() + ".");
  // Runs after the new file exists, so that file counts too: 100 older journals and this one make
  // 101, and the oldest is removed.
  pruneJournals(*folder_, kJournalsKept, journal_->path(), fs_);
}

// Returns the reason instead of calling notice_, so that the caller can tell it later through
// tellGoingOn(). When reopen throws, the assignment does not happen and journal_ stays as it was.
std::string Recorder::reopen(const std::string& path, size_t wholeBytes) {
  try {
    journal_ = JournalWriter::reopen(path, wholeBytes, fs_);
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

void Recorder::tellGoingOn(const std::string& reopenError) {
  if (!reopenError.empty())
    notice_(
        "This session is not being kept: a crash or a close would lose it from here on.\n\n"
        "Kelvora " +
        reopenError);
  else if (journal_ && !journal_->warning().empty())
    notice_("Kelvora: " + journal_->warning() + ".");
}

void Recorder::endJournal() {
  if (!journal_) return;
  JournalLine line;
  line.ms = clock_.nowMs();
  line.kind = LineKind::End;
  keep(line);
  // Under a Hold, keep() only leaves the line waiting, so the flush is asked for here before the
  // writer is let go.
  flush();
  journal_.reset();
}

std::string Recorder::path() const {
  return journal_ && !journal_->failed() ? journal_->path() : std::string();
}

void Recorder::flush() {
  if (!journal_ || journal_->failed()) return;
  if (!journal_->flush()) lost();
}

void Recorder::keep(const JournalLine& line) {
  if (!journal_ || journal_->failed()) return;
  if (!journal_->append(line, held_ ? JournalWriter::Flush::Later : JournalWriter::Flush::Now))
    lost();
}

void Recorder::lost() {
  notice_(
      "This session is no longer being kept: a crash or a close from now on would lose what "
      "follows.\n\nThe journal " +
      journal_->error());
}

void Recorder::controlChanged(const Control& control, Property property) {
  shown_.controlChanged(control, property);
}

void Recorder::errorReported(const std::string& message, ErrorKind kind) {
  shown_.errorReported(message, kind);
}

std::optional<std::string> Recorder::chooseSaveFile(SaveDialog& dialog) {
  // During playback no dialog is shown and no line is kept, since the answer comes from a journal
  // that already holds it.
  if (player_) return player_->answerSaveDialog();
  const std::optional<std::string> chosen = shown_.chooseSaveFile(dialog);
  // The answer is kept before the save it starts.
  JournalLine line;
  line.ms = clock_.nowMs();
  line.kind = LineKind::Chose;
  // A cancelled dialog leaves a line too, with empty text.
  line.text = chosen.value_or(std::string());
  keep(line);
  return chosen;
}

void Recorder::spinScored(const ScoredSpin& spin) {
  shown_.spinScored(spin);
}

void Recorder::eventDone() {
  shown_.eventDone();
}

void Recorder::inputTaken(const UserInput& input, int64_t nowMs) {
  keep(inputLine(input, nowMs));
  shown_.inputTaken(input, nowMs);
}

void Recorder::tickTaken(const Timer& timer, int64_t nowMs) {
  keep(tickLine(timer, nowMs));
  shown_.tickTaken(timer, nowMs);
}

}  // namespace kelvora::session
