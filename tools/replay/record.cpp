// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/replay/record.h"

#include <charconv>

#include "session/excerpt.h"

namespace kelvora::replay {

using session::Event;
using session::excerpt;
using session::kExcerptLength;
using session::Outcome;
using session::shortened;

namespace {

// The longest 64-bit value, the lowest negative one, takes 20 characters with its sign, so 24
// bytes hold whatever comes and the error code of to_chars needs no test.
void appendInt(std::string& out, int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// The comma goes in front, so this suits only keys that follow another member of the same object.
// The key is not escaped and must be a plain literal.
void appendKey(std::string& out, std::string_view key) {
  out += ",\"";
  out += key;
  out += "\":";
}

void appendField(std::string& out, std::string_view key, int64_t value) {
  appendKey(out, key);
  appendInt(out, value);
}

// A line that reads as a whole number is written as one; any other text as a string.
void appendLineValue(std::string& out, const std::string& line) {
  // What is written is the parsed value, not the text of the line, so the way the number was
  // spelled is not kept.
  if (const std::optional<int64_t> value = TryStrToInt64(line))
    appendInt(out, *value);
  else
    appendJsonString(out, line);
}

}  // namespace

// Bytes from 0x20 up, other than the quote and the backslash, are copied unchanged. The result is
// therefore valid JSON only if the text is valid UTF-8.
void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative, compare below 0x20 and be
    // escaped as a control character.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u";
      session::appendHex(out, u, 4);
    } else {
      out += c;
    }
  }
  out += '"';
}

// The engine's fields are read as they stand at the call, so the record has to be written before
// the next event changes them.
void appendRecord(std::string& out, const Event& event, const Outcome& outcome,
                  const Engine& engine) {
  out += "{\"line\":";
  appendInt(out, event.line);
  appendKey(out, "input");
  if (event.input.size() > kExcerptLength)
    appendJsonString(out, shortened(event.input));
  else
    appendJsonString(out, event.input);
  appendField(out, "time", outcome.doneMs);
  appendField(out, "Spin_Count", engine.Spin_Count);
  appendField(out, "Loss_Streak", engine.Loss_Streak);
  appendField(out, "Last_Spin_Won", engine.Last_Spin_Won);
  appendField(out, "Bet_Active", engine.Bet_Active);
  appendField(out, "Progression_Step", engine.Progression_Step);
  appendField(out, "Stake", engine.Stake);
  appendField(out, "Balance_Amount", engine.Balance_Amount);
  appendField(out, "Balance_Peak", engine.Balance_Peak);
  appendField(out, "Square_Table", engine.Square_Table);
  appendField(out, "Sequence_Length", engine.Sequence_Length);
  appendKey(out, "Bet");
  appendJsonString(out, engine.Bet.caption());
  appendKey(out, "Prediction_List");
  out += '[';
  const NumberList& proposal = engine.Prediction_List;
  const int count = proposal.count();
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    appendLineValue(out, proposal.line(i));
  }
  out += ']';
  appendKey(out, "Lit");
  out += '[';
  // Hidden numbers are skipped, so the index cannot tell where commas belong. With only 5 and 17
  // visible the list is [5,17].
  bool first = true;
  for (int n = 0; n < kNumbers; ++n) {
    if (!engine.actNumber(n)->visible()) continue;
    if (!first) out += ',';
    first = false;
    appendInt(out, n);
  }
  out += ']';
  appendKey(out, "Error");
  // The flag decides, not the text, so a failure with an empty message still differs from null.
  if (outcome.failed)
    appendJsonString(out, outcome.error);
  else
    out += "null";
  // A scored spin: what its bet cost and paid at the table, and the net
  // result of all the bets so far.
  if (outcome.scored) {
    appendField(out, "cost", outcome.scored->cost);
    appendField(out, "paid", outcome.scored->paid);
    appendField(out, "net", engine.tally().netResult());
  }
  out += "}\n";
}

void appendStopRecord(std::string& out, const session::MoneyStop& stop) {
  // Any end other than Goal and StopLoss is written as "ruin", so a further kind of end would need
  // its own branch here.
  const char* reason = stop.end == session::MoneyEnd::Goal       ? "take-profit"
                       : stop.end == session::MoneyEnd::StopLoss ? "stop-loss"
                                                                 : "ruin";
  out += "{\"stop\":{\"line\":" + std::to_string(stop.line) +
         ",\"spin\":" + std::to_string(stop.spin) + ",\"reason\":\"" + reason +
         "\",\"net\":" + std::to_string(stop.net) + "}}\n";
}

}  // namespace kelvora::replay
