// A table on virtual time: an engine driven as the user drives the window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace kelvora::testing {

// A host that keeps what the engine tells it: the errors (with their kind),
// the scored spins and the number of property changes; the save dialog
// answers with `saveAs` when it is set.
class RecordingHost : public EngineHost {
 public:
  void controlChanged(const Control&, Property) override { ++changes; }
  void errorReported(const std::string& message, ErrorKind kind) override {
    errors.push_back(message);
    errorKinds.push_back(kind);
  }
  std::optional<std::string> chooseSaveFile(SaveDialog& dialog) override {
    return saveAs ? saveAs(dialog) : std::nullopt;
  }
  void spinScored(const ScoredSpin& spin) override { scored.push_back(spin); }
  void eventDone() override { ++events; }

  std::vector<std::string> errors;
  std::vector<ErrorKind> errorKinds;
  std::vector<ScoredSpin> scored;
  std::function<std::optional<std::string>(SaveDialog&)> saveAs;
  int changes = 0;
  int events = 0;
};

class Table : public ::testing::Test {
 protected:
  static constexpr int64_t kStartMs = 1'700'000'000'000;  // a whole second

  // Clicks a number's cell; if that starts a lighting run, lets it finish.
  void spin(int n) {
    ASSERT_TRUE(engine.userClickNumber(n)) << "cell " << n << " takes no click";
    finishRun();
  }
  void spins(std::initializer_list<int> numbers) {
    for (int n : numbers) spin(n);
  }
  // Runs timer ticks until the input lock is released (or ten seconds pass).
  void finishRun() {
    const int64_t limit = clock.nowMs() + 10'000;
    while (engine.inputLocked() && clock.runNext(limit)) {
    }
    ASSERT_FALSE(engine.inputLocked()) << "the lighting run did not end";
  }

  // The numbers whose gold picture is shown, ascending.
  std::vector<int> lit() const {
    std::vector<int> numbers;
    for (int n = 0; n < kNumbers; ++n)
      if (engine.actNumber(n)->visible()) numbers.push_back(n);
    return numbers;
  }
  static std::vector<int> numbersOf(const NumberList& list) {
    std::vector<int> numbers;
    for (const std::string& line : list.lines()) numbers.push_back(std::stoi(line));
    return numbers;
  }
  static std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  // A number that is not in the current proposal (a sure miss).
  int missingNumber() const {
    const std::vector<int> proposal = numbersOf(engine.Prediction_List);
    for (int n = 0; n < kNumbers; ++n)
      if (std::find(proposal.begin(), proposal.end(), n) == proposal.end()) return n;
    return -1;
  }
  // The first number of the current proposal (a sure hit).
  int proposedNumber() const { return std::stoi(engine.Prediction_List.line(0)); }

  VirtualScheduler clock{kStartMs};
  RecordingHost host;
  Engine engine{clock, host};
  std::vector<std::string>& errors = host.errors;
};

}  // namespace kelvora::testing
