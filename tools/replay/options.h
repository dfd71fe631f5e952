// The command line of kelvora-replay.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::replay {

// A command line that cannot be run; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A setting given on the command line, applied at the start time.
struct StartChange {
  std::string option;   // "--mode"
  std::string control;  // "Game_Mode"
  std::string value;    // as given; checked against the control later
};

struct Options {
  bool help = false;
  bool jsonl = false;
  std::optional<std::string> plotPath;
  std::optional<uint64_t> randomSpins;
  std::optional<uint64_t> wheelSeed;
  std::optional<int64_t> startSeconds;  // default: the current time
  int64_t pauseMs = 1000;
  // --mode, --system, --safe-level, --fixed-matrix, --initial-bet: applied in this order.
  std::array<std::optional<StartChange>, 5> startChanges;
  std::string scriptPath;  // "-" for standard input; empty with --random
};

inline constexpr int64_t kMaxStartSeconds = 253'402'300'799;  // 9999-12-31 23:59:59 UTC
inline constexpr int64_t kMaxPauseMs = 2'147'483'647;
inline constexpr uint64_t kMaxRandomSpins = 1'000'000'000'000;

// Throws UsageError.
Options parseOptions(const std::vector<std::string>& args);

std::string_view helpText();

}  // namespace kelvora::replay
