// A table on virtual time: an engine driven as the user drives the window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine.h"

namespace kelvora::testing {

class Table : public ::testing::Test {
 protected:
  static constexpr int64_t kStartMs = 1'700'000'000'000;  // a whole second

  Table() {
    engine.setErrorSink([this](const std::string& m) { errors.push_back(m); });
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
  Engine engine{clock};
  std::vector<std::string> errors;
};

}  // namespace kelvora::testing
