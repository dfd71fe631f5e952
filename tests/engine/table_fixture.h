// SPDX-License-Identifier: GPL-3.0-or-later
// A table on virtual time: an engine driven as the user drives the window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/play_check.h"

namespace kelvora::testing {

// What a drawing run picks, worked out from the generator's formula alone:
// each tick reseeds with the whole second of its time and draws the delay to
// the next tick (r mod 250, or 150 below 100); ticks 1 to 18 then draw an
// index into their pool, the pools taking turns, and take that number out.
// The 19th tick draws no number and ends the run.
struct ExpectedRun {
  std::vector<int> numbers;
  int64_t endMs;  // the 19th tick
  int lastInterval;
};

inline std::vector<int> numberRange(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

inline ExpectedRun expectedRun(int64_t startMs, int firstInterval,
                               std::vector<std::vector<int>> pools) {
  ExpectedRun run{{}, startMs, firstInterval};
  for (size_t tick = 1; tick <= 19; ++tick) {
    run.endMs += run.lastInterval;
    // The whole seconds since 1970, rounded down before it as well.
    const int64_t seconds = run.endMs / 1000 - (run.endMs % 1000 < 0 ? 1 : 0);
    uint64_t s = static_cast<uint32_t>(static_cast<uint32_t>(seconds) * 22695477u + 1u);
    auto draw = [&s] {
      s = s * ((uint64_t{346} << 32) + 20021) + 1;
      return static_cast<uint32_t>((s >> 32) % (uint64_t{1} << 31));
    };
    const uint32_t r = draw() % 250;
    run.lastInterval = r < 100 ? 150 : static_cast<int>(r);
    if (tick <= 18) {
      std::vector<int>& pool = pools[(tick - 1) % pools.size()];
      const size_t i = draw() % pool.size();
      run.numbers.push_back(pool[i]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return run;
}

// A host that keeps what the engine tells it: the errors (with their kind),
// the scored spins and the number of property changes, inputs and ticks; the save dialog
// answers with `saveAs` when it is set. Once it is given the engine, it checks
// after every event that what is lit is what is scored (PlayCheck).
class RecordingHost : public EngineHost {
 public:
  void controlChanged(const Control&, Property) override { ++changes; }
  void inputTaken(const UserInput&, int64_t) override { ++taken; }
  void tickTaken(const Timer&, int64_t) override { ++taken; }
  void errorReported(const std::string& message, ErrorKind kind) override {
    errors.push_back(message);
    errorKinds.push_back(kind);
  }
  std::optional<std::string> chooseSaveFile(SaveDialog& dialog) override {
    return saveAs ? saveAs(dialog) : std::nullopt;
  }
  void spinScored(const ScoredSpin& spin) override { scored.push_back(spin); }
  void eventDone() override {
    ++events;
    if (!checked) return;
    if (std::optional<std::string> broken = check.afterEvent(*checked))
      brokenRules.push_back("after event " + std::to_string(events) + ": " + *broken);
  }

  const Engine* checked = nullptr;
  PlayCheck check;
  std::vector<std::string> brokenRules;
  std::vector<std::string> errors;
  std::vector<ErrorKind> errorKinds;
  std::vector<ScoredSpin> scored;
  std::function<std::optional<std::string>(SaveDialog&)> saveAs;
  int changes = 0;
  int taken = 0;  // inputs and ticks
  int events = 0;
};

class Table : public ::testing::Test {
 protected:
  static constexpr int64_t kStartMs = 1'700'000'000'000;  // a whole second

  Table() { host.checked = &engine; }
  // Every test plays by the rules of what is lit and scored, unless it set a
  // state up by hand (it then stops the check: host.checked = nullptr).
  void TearDown() override {
    EXPECT_EQ(host.brokenRules, std::vector<std::string>{}) << "what is lit is not what is scored";
  }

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
  Engine engine{clock, host, ChangeReports::On};
  std::vector<std::string>& errors = host.errors;
};

}  // namespace kelvora::testing
