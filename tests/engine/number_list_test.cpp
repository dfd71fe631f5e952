// SPDX-License-Identifier: GPL-3.0-or-later
// A number list reads the same whatever it holds: the numbers 0 to 36 alone
// (kept one byte a line), or any other text among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/controls.h"
#include "engine/number_bytes.h"

namespace kelvora {
namespace {

// Counts the list's reports of a change of its lines.
class LinesSink : public ControlSink {
 public:
  void controlChanged(const Control&, Property property) override {
    if (property == Property::Lines) ++changes;
  }
  int changes = 0;
};

// The list against a plain vector of lines, after every step of `steps`.
class Lists : public ::testing::Test {
 protected:
  // The registry gets its sink in the constructor body, once the members are built, so whatever
  // the list reports while taking its first two lines is not counted.
  Lists() { registry.setSink(&sink); }

  void expectSame(const std::string& step) {
    int count = static_cast<int>(model.size());
    if (count > 0 && model.back().empty()) --count;
    EXPECT_EQ(list.count(), count) << step;
    EXPECT_EQ(list.lines(), model) << step;
    for (int i = -1; i <= static_cast<int>(model.size()); ++i) {
      const bool inside = i >= 0 && i < static_cast<int>(model.size());
      EXPECT_EQ(list.line(i), inside ? model[static_cast<size_t>(i)] : "")
          << step << ", line " << i;
    }
    // A line counts as held only as it stands (not "07" for "7"), and not a
    // trailing empty one.
    const auto end = model.begin() + count;
    for (const char* probe : {"0", "3", "7", "07", "12", "36", "37", "1 - 2", "", " 3"})
      EXPECT_EQ(list.holdsLine(probe), std::find(model.begin(), end, probe) != end)
          << step << ", holds \"" << probe << '"';
    for (int n : {-1, 0, 3, 7, 12, 36, 37})
      EXPECT_EQ(list.countOf(n), countIn(n)) << step << ", count of " << n;
  }
  // The lines of the model that read as the number n.
  int countIn(int n) const {
    int count = static_cast<int>(model.size());
    if (count > 0 && model.back().empty()) --count;
    return static_cast<int>(
        std::count_if(model.begin(), model.begin() + count,
                      [n](const std::string& line) { return TryStrToInt64(line) == n; }));
  }

  ControlRegistry registry;
  LinesSink sink;
  // The model below must start with the same lines, since each step is applied to both.
  NumberList list{registry, "List", {}, {"3", "36"}, false};
  std::vector<std::string> model = {"3", "36"};
};

TEST_F(Lists, ReadTheSameWhateverTheyHold) {
  struct Step {
    const char* name;
    std::function<void(NumberList&)> onList;
    std::function<void(std::vector<std::string>&)> onModel;
    // True means exactly one report for the step, false means none.
    bool changes;
  } steps[] = {
      {"append 0", [](auto& l) { l.append("0"); }, [](auto& m) { m.push_back("0"); }, true},
      {"insert 17 at 1", [](auto& l) { l.insert(1, "17"); },
       [](auto& m) { m.insert(m.begin() + 1, "17"); }, true},
      {"insert past the end", [](auto& l) { l.insert(9, "5"); }, [](auto&) {}, false},
      {"remove line 0", [](auto& l) { l.remove(0); }, [](auto& m) { m.erase(m.begin()); }, true},
      {"remove past the end", [](auto& l) { l.remove(3); }, [](auto&) {}, false},
      {"append 37", [](auto& l) { l.append("37"); }, [](auto& m) { m.push_back("37"); }, true},
      {"append 07", [](auto& l) { l.append("07"); }, [](auto& m) { m.push_back("07"); }, true},
      {"insert a word", [](auto& l) { l.insert(0, "1 - 2"); },
       [](auto& m) { m.insert(m.begin(), "1 - 2"); }, true},
      {"append an empty line", [](auto& l) { l.append(""); }, [](auto& m) { m.push_back(""); },
       true},
      {"remove a number among words", [](auto& l) { l.remove(1); },
       [](auto& m) { m.erase(m.begin() + 1); }, true},
      {"assign numbers",
       [](auto& l) {
         l.assign(std::vector<std::string>{"36", "0", "9"});
       },
       [](auto& m) {
         m = {"36", "0", "9"};
       },
       true},
      {"append a number after words were gone", [](auto& l) { l.append("12"); },
       [](auto& m) { m.push_back("12"); }, true},
      {"assign words",
       [](auto& l) {
         // Each of these could be parsed as an integer but must come back character for character,
         // so " 3" is held and "3" is not.
         l.assign(std::vector<std::string>{"-1", "+2", " 3"});
       },
       [](auto& m) {
         m = {"-1", "+2", " 3"};
       },
       true},
      {"clear", [](auto& l) { l.clear(); }, [](auto& m) { m.clear(); }, true},
      {"clear an empty list", [](auto& l) { l.clear(); }, [](auto&) {}, false},
  };
  // Steps build on one another: "remove past the end" uses index 3 because three lines, 17, 36 and
  // 0, are left by then. Moving a step changes what the later ones test.
  for (const Step& step : steps) {
    const int before = sink.changes;
    step.onList(list);
    step.onModel(model);
    expectSame(step.name);
    EXPECT_EQ(sink.changes - before, step.changes ? 1 : 0) << step.name;
  }
}

TEST_F(Lists, CountANumberWhateverTheLength) {
  // Lists of every length from none to three words of eight and more, each
  // number at places near both ends and in between.
  model.clear();
  list.clear();
  constexpr std::array kNumbers{7, 0, 36, 3, 12};
  for (size_t length = 0; length <= 26; ++length) {
    expectSame("length " + std::to_string(length));
    const std::string line = std::to_string(kNumbers[length % kNumbers.size()]);
    list.append(line);
    model.push_back(line);
  }
}

TEST_F(Lists, AssignFromAnotherListCopiesItsLines) {
  NumberList words{registry, "Words", {}, {"12 3", "", "7"}, false};
  NumberList numbers{registry, "Numbers", {}, {"5", "6"}, false};
  list.assign(words);
  model = {"12 3", "", "7"};
  expectSame("from words");
  list.assign(numbers);
  model = {"5", "6"};
  expectSame("from numbers");
  list.append("x");
  EXPECT_EQ(numbers.lines(), (std::vector<std::string>{"5", "6"})) << "the source changed";
  // Lines of words are shared until one of the lists changes, either one.
  list.assign(words);
  words.remove(0);
  model = {"12 3", "", "7"};
  expectSame("after the source changed");
}

// Lists started from one table read it: whatever changes one of them, the
// table and the other lists stay as they were.
TEST_F(Lists, ListsStartedFromOneTableChangeAlone) {
  const std::vector<std::string> lines = {"1", "40", "1000", "7"};
  const std::vector<std::string> table = lines;
  const std::function<void(NumberList&)> changes[] = {
      [](NumberList& l) { l.append("2"); },   [](NumberList& l) { l.insert(1, "x"); },
      [](NumberList& l) { l.remove(0); },     [](NumberList& l) { l.removeFirst(2); },
      [](NumberList& l) { l.takeNumber(3); }, [](NumberList& l) { l.clear(); },
      [](NumberList& l) { l.assign({"5"}); }, [](NumberList& l) { l.removeRepeats(); },
  };
  for (size_t k = 0; k < std::size(changes); ++k) {
    NumberList one{registry, "One", {}, LineTable(table), false};
    NumberList other{registry, "Other", {}, LineTable(table), false};
    EXPECT_EQ(one.lines(), lines) << k;
    changes[k](one);
    EXPECT_EQ(table, lines) << "change " << k << " wrote the table";
    EXPECT_EQ(other.lines(), lines) << "change " << k << " reached the other list";
  }
  NumberList words{registry, "Words", {}, LineTable(table), false};
  words.append("1");
  words.removeRepeats();
  EXPECT_EQ(words.lines(), lines) << "a list's own copy changes";
}

TEST(NumberBytes, HoldWhatAVectorHoldsInPlaceAndOnTheHeap) {
  // Four lists, each beside a plain vector, through thousands of steps drawn
  // at random: they grow past their place and shrink back, and are copied
  // into one another from the place to the heap and back.
  std::mt19937 random(2027);
  auto below = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  std::array<NumberBytes, 4> lists;
  std::array<std::vector<uint8_t>, 4> models;
  int copiesPast = 0;
  int copiesWithin = 0;
  for (int step = 0; step < 20'000; ++step) {
    const size_t k = below(lists.size());
    NumberBytes& list = lists[k];
    std::vector<uint8_t>& model = models[k];
    const auto n = static_cast<uint8_t>(below(37));
    std::string what;
    switch (below(12)) {
      case 0:
      case 1:
      case 2:
        what = "push";
        list.push_back(n);
        model.push_back(n);
        break;
      case 3:
        what = "insert";
        if (const size_t i = below(model.size() + 1); true) {
          list.insert(i, n);
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(i), n);
        }
        break;
      case 4:
      case 5:
        what = "erase";
        if (!model.empty()) {
          const size_t i = below(model.size());
          list.erase(i);
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        }
        break;
      case 6:
        what = "copy";
        if (const size_t from = below(lists.size()); true) {
          list = lists[from];
          model = models[from];
        }
        break;
      case 7:
        what = "truncate";
        if (const size_t keep = below(model.size() + 2); keep < model.size()) {
          list.truncate(keep);
          model.resize(keep);
        } else {
          list.truncate(keep);
        }
        break;
      case 8:
        if (below(4) != 0) break;  // rarer, so that lists outgrow their place
        what = below(2) == 0 ? "release" : "clear";
        if (what == "release")
          list.release();
        else
          list.clear();
        model.clear();
        break;
      case 9:
        what = "shrink by ten";
        for (int i = 0; i < 10 && !model.empty(); ++i) {
          list.erase(0);
          model.erase(model.begin());
        }
        break;
      default:
        what = "grow by ten";
        for (int i = 0; i < 10; ++i) {
          list.push_back(n);
          model.push_back(n);
        }
        break;
    }
    ASSERT_EQ(std::vector<uint8_t>(list.begin(), list.end()), model)
        << "step " << step << ": " << what << " on list " << k;
    ASSERT_GE(list.capacity(), list.size());
    if (what == "copy") {
      const bool bigger = list.size() > NumberBytes::kInPlace;
      copiesPast += bigger ? 1 : 0;
      copiesWithin += bigger ? 0 : 1;
    }
  }
  EXPECT_GT(copiesPast, 100) << "few copies of lists past their place";
  EXPECT_GT(copiesWithin, 100) << "few copies of lists within their place";
}

}  // namespace
}  // namespace kelvora
