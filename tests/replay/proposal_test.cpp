// SPDX-License-Identifier: GPL-3.0-or-later
// The records of a long script against expectations computed here from the
// definitions: the random source reseeded with the virtual second at every
// tick of the run, the 19 ticks of a run and the bets of the progressions.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replay/replay_fixture.h"

namespace kelvora::replay::testing {
namespace {

// The proposal's random source, from its definition: seeded with t,
// S := (t * 22695477 + 1) mod 2^32; each draw S := S * M + 1 mod 2^64 and
// yields (S div 2^32) mod 2^31.
struct Lcg {
  explicit Lcg(uint32_t t) : s(static_cast<uint32_t>(t * 22695477u + 1u)) {}
  uint32_t draw() {
    s = s * 1486058704437u + 1u;
    return static_cast<uint32_t>(s >> 32) & 0x7FFFFFFFu;
  }
  uint64_t s;
};

// The session as the program should play it in the first game mode with
// Safe Level 0, no Fixed Matrix and an initial bet of 1; each event returns
// its expected record.
class Expected {
 public:
  Expected(int64_t startMs, int64_t pauseMs) : next_(startMs), pause_(pauseMs) {}

  std::string spin(int n) {
    const int64_t t = next_;
    ++spinCount_;
    ++numbersEntered_;
    const std::string input = std::to_string(n);
    if (numbersEntered_ <= 4) return done(input, t, "");

    // Scored: a live bet costs its bet on each of the 18 lit numbers, and a
    // hit returns 36 times the bet.
    const int64_t bet = betActive_ ? std::stoll(bet_) : 0;
    const bool hit = std::find(lit_.begin(), lit_.end(), n) != lit_.end();
    scored_ = true;
    cost_ = 18 * bet;
    paid_ = hit ? 36 * bet : 0;
    net_ += paid_ - cost_;

    lit_.clear();
    lastWon_ = 0;
    ++lossStreak_;
    for (int p : proposal_) {
      if (p != n) continue;
      lossStreak_ = 0;
      lastWon_ = 1;
      balance_ += 36;
      peak_ += 36;
    }
    if (betActive_) {
      if (system_ == "Martingale") {
        step_ = lastWon_ ? 0 : step_ + 1;
        bet_ = step_ <= 20 ? std::to_string(int64_t{1} << step_) : "";
      } else {  // Blind: one row on, win or lose; the rows hold 1 to 1000
        ++step_;
        bet_ = step_ <= 999 ? std::to_string(step_ + 1) : "";
      }
      betActive_ = 0;
      if (bet_.empty()) {
        // Past the end of the table: the spin fails, and the bets start over.
        step_ = 0;
        bet_ = "1";
        balance_ = 100000;
        return done(input, t, "'' is not a valid integer value");
      }
    }
    // A new draw: 19 ticks, the first `interval_` ms after the spin.
    std::vector<int> pool(37);
    std::iota(pool.begin(), pool.end(), 0);
    proposal_.clear();
    int64_t tick = t;
    for (int k = 1; k <= 19; ++k) {
      tick += interval_;
      Lcg random(static_cast<uint32_t>(tick / 1000));
      const int drawn = static_cast<int>(random.draw() % 250);
      interval_ = drawn < 100 ? 150 : drawn;
      if (k <= 18) {
        const size_t i = random.draw() % pool.size();
        proposal_.push_back(pool[i]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    lit_ = proposal_;
    std::sort(lit_.begin(), lit_.end());
    betActive_ = 1;
    return done(input, tick, "");
  }

  std::string setSystem(const std::string& system) {
    system_ = system;
    return done("set Betting_System " + system, next_, "");
  }

  const std::vector<int>& proposal() const { return proposal_; }
  int miss() const {
    for (int n = 0; n <= 36; ++n)
      if (std::find(proposal_.begin(), proposal_.end(), n) == proposal_.end()) return n;
    return -1;
  }
  int hit() const { return proposal_.at(proposal_.size() / 2); }

 private:
  static std::string list(const std::vector<int>& v) {
    std::ostringstream out;
    out << '[';
    for (size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << v[i];
    out << ']';
    return out.str();
  }

  std::string done(const std::string& input, int64_t doneMs, const std::string& error) {
    next_ = doneMs + pause_;
    std::ostringstream r;
    r << "{\"line\":" << ++line_ << ",\"input\":\"" << input << "\",\"time\":" << doneMs
      << ",\"Spin_Count\":" << spinCount_ << ",\"Loss_Streak\":" << lossStreak_
      << ",\"Last_Spin_Won\":" << lastWon_ << ",\"Bet_Active\":" << betActive_
      << ",\"Progression_Step\":" << step_ << ",\"Stake\":1,\"Balance_Amount\":" << balance_
      << ",\"Balance_Peak\":" << peak_ << ",\"Square_Table\":1,\"Sequence_Length\":0,\"Bet\":\""
      << bet_ << "\",\"Prediction_List\":" << list(proposal_) << ",\"Lit\":" << list(lit_)
      << ",\"Error\":";
    if (error.empty())
      r << "null";
    else
      r << '"' << error << '"';
    if (scored_) r << ",\"cost\":" << cost_ << ",\"paid\":" << paid_ << ",\"net\":" << net_;
    scored_ = false;
    r << '}';
    return r.str();
  }

  int64_t next_;
  int64_t pause_;
  int line_ = 0;
  int interval_ = 60;  // Timer_Mode2 at load; later the last interval drawn
  int spinCount_ = 0;
  int numbersEntered_ = 0;
  int lossStreak_ = -1;
  int lastWon_ = 0;
  int betActive_ = 0;
  int step_ = 0;
  std::string bet_ = "1";
  int64_t balance_ = 100000;
  int64_t peak_ = 100000;
  std::string system_ = "Martingale";
  std::vector<int> proposal_;
  std::vector<int> lit_;
  bool scored_ = false;  // the last spin was scored: its record tells its money
  int64_t cost_ = 0;
  int64_t paid_ = 0;
  int64_t net_ = 0;
};

TEST(Proposals, MartingaleLossesAWinAndABlindRunToTheEndOfItsTable) {
  constexpr int64_t kPause = 700;
  Expected expected(kStartMs, kPause);
  std::string script;
  std::vector<std::string> want;
  auto add = [&](const std::string& line, std::string record) {
    script += line + "\n";
    want.push_back(std::move(record));
  };
  auto spin = [&](int n) { add(std::to_string(n), expected.spin(n)); };

  for (int n : {10, 11, 12, 13, 14}) spin(n);         // the fifth draws the first proposal
  for (int k = 0; k < 6; ++k) spin(expected.miss());  // Martingale: 2, 4, ... 64
  spin(expected.hit());                               // back to 1, +36
  add("set Betting_System Blind", expected.setSystem("Blind"));
  // Blind climbs one row per live bet, hit or miss, until row 1000 is past
  // the end of its table: that spin fails, draws nothing, and the bets start
  // over from their first row.
  for (int k = 1; k <= 1000; ++k) spin(k % 4 == 0 ? expected.hit() : expected.miss());
  spin(expected.miss());  // not a live bet: the failed spin cleared it
  spin(expected.hit());   // a live Blind bet from row 0

  const RunResult r =
      runReplay({"--jsonl", "--start-time", "1700000000", "--pause", "700", "-"}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> got = splitLines(r.out);
  ASSERT_EQ(got.size(), want.size());
  int mismatches = 0;
  for (size_t i = 0; i < want.size() && mismatches < 3; ++i) {
    EXPECT_EQ(got[i], want[i]) << "record " << i + 1;
    mismatches += got[i] != want[i];
  }

  // The points the scenario is about, read back from the records.
  const std::vector<Record> recs = records(r.out);
  EXPECT_EQ(recs[10].text("Bet"), "64");  // six Martingale losses
  EXPECT_EQ(recs[11].text("Bet"), "1");   // the win
  EXPECT_EQ(recs[11].number("Balance_Amount"), 100036);
  const Record& failed = recs[12 + 1000 - 1 + 1];
  EXPECT_EQ(failed.raw("Error"), "\"'' is not a valid integer value\"");
  EXPECT_EQ(failed.raw("Lit"), "[]");
  EXPECT_EQ(failed.number("Progression_Step"), 0);
  EXPECT_EQ(failed.text("Bet"), "1");
  EXPECT_EQ(recs.back().number("Progression_Step"), 1);
}

}  // namespace
}  // namespace kelvora::replay::testing
