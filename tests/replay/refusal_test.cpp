// SPDX-License-Identifier: GPL-3.0-or-later
// A bad line or option stops the program before any event runs: exit status
// 2, the reason on standard error, and nothing written anywhere.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <system_error>
#include <utility>

#include "session/excerpt.h"
#include "session/script_text.h"
#include "tests/replay/replay_fixture.h"

namespace kelvora::replay::testing {
namespace {

// Drives the replay command in process with tables of bad lines, bad options, unreadable scripts
// and sessions that last too long, and compares the reason given with the expected text. A test
// builds its arguments, by hand or through `refuse`, gets back the status and both output streams,
// and usually passes them to `expectNothingWritten` before it looks at the message. All cases of
// one test share one scratch folder, so a file left by one case would fail the next. The plain
// TESTs need no folder: they compare the records of accepted options, or call the script readers
// directly.
class Refusal : public ScratchDir {
 protected:
  // Good lines that would write the numbers log and print records, then the
  // bad line; the script is given as a file with a plot asked for too.
  RunResult refuse(const std::string& badLine) {
    const std::string script =
        "# a session\r\n1\r\n\r\n  2  \r\nsave log.txt\r\nset Initial_Bet 3\r\n" + badLine +
        "\r\n4\r\n";
    // The save folder is the scratch folder, so a `save log.txt` that ran would leave its file
    // exactly where `expectNothingWritten` looks. The script goes in on standard input, named by
    // "-".
    return runReplay({"--jsonl", "--plot", path("chart.svg"), "--save-dir", dir_.string(),
                      "--start-time", "1700000000", "-"},
                     script);
  }
  // Uses EXPECT rather than ASSERT, so one bad case does not hide those after it; `name` tells
  // which row of a table failed.
  void expectNothingWritten(const RunResult& r, const std::string& name) {
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_EQ(r.out, "") << name;
    // Proves something only where the script holds a save line and the save folder is the scratch
    // folder; the check of the plot needs `--plot` in the arguments in the same way.
    EXPECT_FALSE(exists("log.txt")) << name;
    EXPECT_FALSE(exists("chart.svg")) << name;
  }
};

TEST_F(Refusal, EveryKindOfBadLineNamesItsLine) {
  // The first word settles which reason is due. A line that starts with a digit is read as spins,
  // so in "5 undo" the word is "not a spin", while "-1" starts with a sign and is "not an event".
  struct Case {
    const char* name;
    // Numbers are judged by value but quoted as typed: 037 counts as 37 and is refused as "037".
    // The upper limits are tried one step past the end, as with 37, 10001 and 1000000000001, so a
    // limit that moves by one shows here.
    std::string line;
    const char* says;  // a part of the reason
  } cases[] = {
      {"unknown word", "spin 5", "\"spin\" is not an event"},
      {"capitalised word", "Undo", "\"Undo\" is not an event"},
      {"signed number", "-1", "\"-1\" is not an event"},
      {"number past 36", "37", "\"37\" is not a spin"},
      {"leading zero past 36", "037", "\"037\" is not a spin"},
      {"huge number", "99999999999999999999999", "is not a spin"},
      {"a bad number among numbers", "5, 37 6", "\"37\" is not a spin"},
      {"a word among numbers", "5 undo", "\"undo\" is not a spin"},
      {"two commas", "5,,6", "two separators with no number between them, after \"5\""},
      {"comma and semicolon", "5,;6", "two separators with no number between them"},
      {"undo with more", "undo 2", "\"undo\" takes nothing after it"},
      {"redo with more", "redo 2", "\"redo\" takes nothing after it"},
      {"reset with more", "reset now", "\"reset\" takes nothing after it"},
      {"save without path", "save", "\"save\" needs the path"},
      {"save path not UTF-8", "save bad\xff.txt", "not UTF-8"},
      {"set alone", "set", "\"set\" needs a control and a value"},
      {"unknown control", "set Bet 5", "\"Bet\" is not a setting"},
      {"mode past 3", "set Game_Mode 4", "Game_Mode takes 0 to 3, not \"4\""},
      {"mode as text", "set Game_Mode TESSARIN-3", "Game_Mode takes 0 to 3"},
      {"mode missing", "set Game_Mode", "Game_Mode takes 0 to 3, not \"\""},
      {"system in lower case", "set Betting_System martingale",
       "Betting_System takes \"Martingale\", \"Donald\" or \"Blind\""},
      {"safe level past 10", "set SafeLevel 11", "SafeLevel takes 0 to 10, not \"11\""},
      {"fixed matrix not a flag", "set Fixed_Matrix 2", "Fixed_Matrix takes 0 or 1"},
      {"initial bet 0", "set Initial_Bet 0", "Initial_Bet takes 1 to 10000, not \"0\""},
      {"initial bet past 10000", "set Initial_Bet 10001", "Initial_Bet takes 1 to 10000"},
      {"increase till below 9", "set Increase_Till 8", "Increase_Till takes 9 to 35"},
      {"increase till past 35", "set Increase_Till 36", "Increase_Till takes 9 to 35"},
      {"reset rule not an item", "set Mode3_Reset Never", "Mode3_Reset takes \"+ OR =\""},
      {"progression not an item", "set Progression Triple", "Progression takes \"Double\""},
      {"losses 0", "set Sequential_Losses 0", "Sequential_Losses takes 1 to 10000"},
      {"wins past 10000", "set Sequential_Wins 10001", "Sequential_Wins takes 1 to 10000"},
      {"bankroll 0", "set Bankroll 0", "Bankroll takes an amount from 1 to 2147483647"},
      {"negative stop-loss", "set Stop_Loss -100", "Stop_Loss takes an amount from 1 to"},
      {"take-profit past the money range", "set Take_Profit 99999999999999999999999",
       "Take_Profit takes an amount from 1 to 2147483647"},
      {"table maximum past its largest", "set Table_Max 2147483648",
       "Table_Max \"2147483648\" is past the largest amount it takes, 2147483647"},
      {"rule at the maximum not an item", "set At_Max Stay", "At_Max takes \"start-over\""},
      // Below the initial bet of 3 that a line before it set.
      {"table maximum below the initial bet", "set Table_Max 2",
       "Table_Max: 2 is below the initial bet, 3"},
      {"wait without time", "wait", "\"wait\" takes a number of milliseconds"},
      {"wait negative", "wait -5", "not \"-5\""},
      {"wait fraction", "wait 1.5", "not \"1.5\""},
      {"wait too long", "wait 1000000000001", "not \"1000000000001\""},
  };
  for (const Case& c : cases) {
    const RunResult r = refuse(c.line);
    // `rfind` with position 0 can match only at the very start, so this is a test for a prefix.
    // Anything printed ahead of the program's name would fail it.
    expectNothingWritten(r, c.name);
    // Line 7: a comment and a blank line count too.
    EXPECT_EQ(r.err.rfind("kelvora-replay: line 7: ", 0), 0u) << c.name << ": " << r.err;
    // A plain search, so a row may give just the telling part of a long reason.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST_F(Refusal, OnlyTheFirstBadLineIsReported) {
  const RunResult r = refuse("38\r\n39");
  expectNothingWritten(r, "two bad lines");
  EXPECT_EQ(r.err.find("line 8"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 7: \"38\""), std::string::npos) << r.err;
}

TEST_F(Refusal, BadOptionsAreRefusedBeforeAnyEvent) {
  // Every line here is good and the save would write a file, so a refusal can come only from the
  // options, and a missing log shows that it came before the events.
  const std::string script = "1\nsave log.txt\n";
  // An abbreviation must fit one item only: "s" begins both "Smart 2021 (3.2)" and "Sequential
  // 3.2", so it is refused like an unknown name.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"mode past 3", {"--mode", "4"}, "--mode: Game_Mode takes 0 to 3"},
      {"mode no item starts with",
       {"--mode", "Roulette"},
       "--mode: Game_Mode takes 0 to 3 or an item's text (0 \"Smart 2021 (3.2)\", 1 \"Equal "
       "field (3.2)\", 2 \"Sequential 3.2\", 3 \"TESSARIN-3\"), not \"Roulette\""},
      {"mode start of two items", {"--mode", "s"}, "--mode: Game_Mode takes 0 to 3 or"},
      {"system start of two items", {"--system", ""}, "--system: Betting_System takes"},
      {"unknown system", {"--system=Paroli"}, "--system: Betting_System takes"},
      {"safe level past 10", {"--safe-level", "11"}, "--safe-level: SafeLevel takes 0 to 10"},
      {"fixed matrix word", {"--fixed-matrix", "yes"}, "--fixed-matrix: Fixed_Matrix takes 0 or 1"},
      {"initial bet 0", {"--initial-bet", "0"}, "--initial-bet: Initial_Bet takes 1 to 10000"},
      {"negative bankroll", {"--bankroll", "-1"}, "--bankroll: Bankroll takes an amount"},
      {"zero bankroll", {"--bankroll", "0"}, "--bankroll: Bankroll takes an amount from 1"},
      {"bankroll past the money range",
       {"--bankroll", "2147483648"},
       "--bankroll: Bankroll \"2147483648\" is past the largest amount it takes, 2147483647"},
      {"stop-loss above the bankroll",
       {"--bankroll", "100", "--stop-loss", "101"},
       "--stop-loss: 101 is more than the bankroll, 100"},
      {"table maximum below the initial bet",
       {"--initial-bet", "25", "--table-max", "24"},
       "--table-max: 24 is below the initial bet, 25"},
      {"rule at the maximum", {"--at-max", "hold"}, "--at-max: At_Max takes"},
      {"negative pause", {"--pause", "-1"}, "--pause takes a whole number"},
      {"start time not a number", {"--start-time", "soon"}, "--start-time takes a whole number"},
      {"option without value", {"--pause"}, "--pause needs a value"},
      {"unknown option", {"--fast"}, "unknown option --fast"},
      {"seed without random", {"--wheel-seed", "3"}, "--wheel-seed goes with --random"},
      {"random with a script", {"--random", "10", "other.txt"}, "--random takes no script"},
      {"random past its cap",
       {"--random", "100000001"},
       "--random takes a whole number of spins from 0 to 100000000, not \"100000001\""},
      {"two scripts", {"other.txt"}, "one script at a time"},
      // The first wrong argument, left to right, is the one refused.
      {"an unknown option before a bad value", {"--fast", "--pause", "x"}, "unknown option --fast"},
      {"a bad value before an unknown option", {"--pause", "x", "--fast"}, "--pause takes a"},
      // A value is the next argument, whatever it looks like.
      {"a value that looks like an option",
       {"--pause", "--stats"},
       "--pause takes a whole number from 0 to 2147483647, not \"--stats\""},
      // An empty value after "=" is the value, not a wish for the next argument.
      {"an empty value",
       {"--pause=", "5"},
       "--pause takes a whole number from 0 to 2147483647, not \"\""},
      {"a flag given a value", {"--stats=true"}, "--stats takes no value"},
      {"a flag given an empty value", {"--stats="}, "--stats takes no value"},
      {"short options run together", {"-hx"}, "unknown option -hx"},
  };
  for (const Case& c : cases) {
    // "-" already names a script, which is why a lone "other.txt" in a row counts as a second one.
    std::vector<std::string> args = {"--jsonl",    "--plot",      path("chart.svg"),
                                     "--save-dir", dir_.string(), "-"};
    // The row's arguments go last. The row with a bare `--pause` depends on it: with anything
    // after it, that argument would be taken as the value and the reason would change.
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = runReplay(args, script);
    expectNothingWritten(r, c.name);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
  }
}

// --mode and --system name an item as a script's `set` line does, or by
// its text in any letter case, or by the first letters of one item.
TEST(StartOptions, NameTheItemByNumberOrText) {
  // Takes the options by value because it adds to the list. No wheel seed is given, so the
  // comparisons below also need two runs with equal options to draw the same 40 spins.
  const auto recordsFor = [](std::vector<std::string> options) {
    options.insert(options.end(), {"--jsonl", "--random", "40", "--start-time", "1700000000"});
    const RunResult r = runReplay(options);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  struct Case {
    // Whole argument lists rather than bare values, since the "--mode=..." form is one argument
    // and the spaced form is two.
    std::vector<std::string> named;
    std::vector<std::string> numbered;
  } cases[] = {
      {{"--mode", "Sequential 3.2"}, {"--mode", "2"}},
      {{"--mode=equal FIELD (3.2)"}, {"--mode", "1"}},
      {{"--mode", "tessarin"}, {"--mode", "3"}},
      {{"--mode", "SMART"}, {"--mode", "0"}},
      {{"--system", "donald"}, {"--system", "Donald"}},
      {{"--system", "BLIND"}, {"--system", "Blind"}},
      {{"--system", "m"}, {"--system", "Martingale"}},
  };
  // The run without a mode or system option, used below to show that a chosen mode has an effect.
  const std::string plain = recordsFor({});
  for (const Case& c : cases) {
    const std::string named = recordsFor(c.named);
    EXPECT_EQ(named, recordsFor(c.numbered)) << c.named.back();
    // Sequential and TESSARIN-3 play otherwise than the first mode.
    if (c.numbered.back() == "2" || c.numbered.back() == "3") {
      // Equality alone would also hold if `--mode` were accepted and then ignored, as both runs
      // would play the default mode. The difference from the plain run rules that out for modes 2
      // and 3.
      EXPECT_NE(named, plain);
    }
  }
}

// The clock must not run past the end of the year 9999, whatever the start
// time, the pause and the waits add up to.
TEST_F(Refusal, ASessionThatWouldRunPastTheYear9999IsRefused) {
  // 23:59:59 UTC on 31 December 9999 in Unix seconds. The clock counts milliseconds, so 999 of
  // them remain after it: with no pause, `wait 999` still fits and `wait 1000` does not.
  const std::string lastSecond = "253402300799";
  std::string manyWaits;
  for (int k = 0; k < 300; ++k) manyWaits += "wait 1000000000000\n";
  // The long-pause row, counting pauses alone: 251702300799999 ms lie between the start time and
  // the last millisecond, and 2147483647 goes into that 117208 times. Spin 1 comes before any
  // pause, so spin 117209 still fits and 117210 is the first past the end.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string script;
    std::string says;  // empty: the session runs
  } cases[] = {
      {"second spin a second late", {"--start-time", lastSecond}, "1\n2\n", "line 2: "},
      {"no pause", {"--start-time", lastSecond, "--pause", "0"}, "1\nwait 999\n2\n", ""},
      {"a wait a millisecond too long",
       {"--start-time", lastSecond, "--pause", "0"},
       "1\nwait 1000\n",
       "line 2: "},
      {"waits from 1970", {"--start-time", "0", "--pause", "0"}, manyWaits, "line 254: "},
      {"waits with pauses", {"--start-time", "0"}, "\n\n" + manyWaits, "line 256: "},
      {"random spins", {"--start-time", lastSecond, "--random", "2"}, "", "--random: spin 2 "},
      {"random spins, long pause",
       {"--start-time", "1700000000", "--pause", "2147483647", "--random", "100000000"},
       "",
       "--random: spin 117210 would come after the year 9999"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--jsonl", "--plot", path("chart.svg")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The rows with `--random` have no script, and naming "-" beside that option would be refused
    // for a different reason.
    if (!c.script.empty()) args.push_back("-");
    const RunResult r = runReplay(args, c.script);
    if (c.says.empty()) {
      EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
      // An accepted session does write its plot. It has to go before the next row, whose check
      // that no plot exists would otherwise find this one.
      std::filesystem::remove(path("chart.svg"));
      continue;
    }
    expectNothingWritten(r, c.name);
    // The expected text includes what follows the number, a colon or a space, so "spin 2 " cannot
    // be met by "spin 20".
    EXPECT_EQ(r.err.rfind("kelvora-replay: " + c.says, 0), 0u) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find("the year 9999"), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST_F(Refusal, AScriptThatCannotBeReadIsRefusedWithTheReason) {
  struct Case {
    const char* name;
    std::string script;
    std::string says;
  } cases[] = {
      {"missing file", path("absent.txt"),
       "cannot read " + path("absent.txt") + ": No such file or directory"},
      {"folder", dir_.string(), "cannot read " + dir_.string() + ": Is a directory"},
      {"file in a missing folder", path("absent/s.txt"),
       "cannot read " + path("absent/s.txt") + ": No such file or directory"},
  };
  // A sparse file as large as the bound allows, and one a byte larger.
  for (const uint64_t size : {uint64_t{kMaxScriptBytes}, uint64_t{kMaxScriptBytes} + 1}) {
    const std::string name = path("sparse-" + std::to_string(size));
    // `resize_file` needs a file that exists, so an empty one is made and closed first. Growing it
    // writes no data, which on file systems with sparse files keeps half a gigabyte off the disk.
    std::ofstream(name).close();
    std::filesystem::resize_file(name, size);
  }
  const std::string large = path("sparse-" + std::to_string(kMaxScriptBytes + 1));
  Case tooLarge{"larger than the bound", large,
                "cannot read " + large + ": it holds more than 536870912 bytes, the most a " +
                    "script may hold"};
  for (const Case& c : cases) {
    const RunResult r = runReplay({"--plot", path("chart.svg"), c.script});
    expectNothingWritten(r, c.name);
    // Compares the whole of standard error, so a second message or a missing newline fails too.
    // The endings are the system's own error texts.
    EXPECT_EQ(r.err, "kelvora-replay: " + c.says + "\n") << c.name;
  }
  // Run apart from the table because its path is known only once the file above has been made.
  const RunResult r = runReplay({"--plot", path("chart.svg"), tooLarge.script});
  expectNothingWritten(r, tooLarge.name);
  EXPECT_EQ(r.err, "kelvora-replay: " + tooLarge.says + "\n");
}

// Standard input that fails to read, as a closed descriptor or a folder
// does: the stream buffer throws, and the reason reaches the message.
class FailingInput : public std::streambuf {
 public:
  // `error` is an errno value, which `std::system_category` turns into the system's text on POSIX.
  explicit FailingInput(int error) : error_(error) {}

 protected:
  // No get area is ever set, so the very first read lands here. An istream's own read functions
  // catch what the buffer throws and only set badbit, unless its exception mask says otherwise; a
  // reader that merely tests the stream would lose the reason.
  int_type underflow() override { throw std::system_error(error_, std::system_category()); }

 private:
  int error_;
};

TEST_F(Refusal, AStandardInputThatFailsIsRefusedWithTheReason) {
  for (const auto& [error, says] :
       {std::pair{EBADF, "Bad file descriptor"}, std::pair{EISDIR, "Is a directory"}}) {
    FailingInput buffer(error);
    // The stream does not own its buffer, so the buffer is declared first and outlives it.
    std::istream in(&buffer);
    std::ostringstream out, err;
    // Calls the command directly because `runReplay` always reads from a string, which cannot
    // fail. The last argument is the current time, and its value does not matter as no event runs.
    const int status = runCommandLine({"--plot", path("chart.svg"), "-"}, in, out, err, 0);
    EXPECT_EQ(status, 2) << says;
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), std::string("kelvora-replay: cannot read standard input: ") + says + "\n");
    EXPECT_FALSE(exists("chart.svg"));
  }
}

// An endless or huge script is refused once the bound is passed, before it
// fills memory: here with a small bound, as /dev/zero never ends.
TEST(ScriptText, IsRefusedPastItsBound) {
  // 1048576 bytes, the figure the expected messages spell out; changing one means changing the
  // other.
  constexpr size_t kLimit = 1 << 20;
  struct Case {
    const char* name;
    // A callable, so that the read happens inside the try block below and not while the table is
    // built. For /dev/zero the bound has to act on the bytes as they arrive, since a device's
    // reported size says nothing of how much it yields.
    std::function<std::string()> read;
    std::string says;
  } cases[] = {
      {"/dev/zero", [] { return readScriptFile("/dev/zero", standardFileSystem(), kLimit); },
       "cannot read /dev/zero: it holds more than 1048576 bytes, the most a script may hold"},
      {"standard input",
       [] {
         // One byte over the limit, the smallest input that must fail.
         std::istringstream in(std::string(kLimit + 1, '1'));
         return readScriptStream(in, kLimit);
       },
       "cannot read standard input: it holds more than 1048576 bytes, the most a script may "
       "hold"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << c.name << " was read";
    } catch (const CannotRead& e) {
      EXPECT_EQ(std::string(e.what()), c.says) << c.name;
    }
  }
  // The bound is inclusive: exactly 1048576 bytes are read in full.
  std::istringstream exact(std::string(kLimit, '1'));
  EXPECT_EQ(readScriptStream(exact, kLimit).size(), kLimit);
}

// A refusal quotes at most about 60 characters of what it refuses, and
// writes what a terminal would act on, and bytes that are not UTF-8, as \xNN.
TEST_F(Refusal, MessagesQuoteAShortCleanExcerptOfTheLine) {
  const std::string huge(100'000, '7');
  // The expected quote is 60 characters and an ellipsis. A leading "w" uses up one of the 60, so
  // the huge word expects `cut.substr(1)` after it: w, 59 sevens and the ellipsis.
  const std::string cut = std::string(60, '7') + "…";
  // Two literals need care when edited. The NUL row passes its length, 4, or the string would end
  // at the NUL. The C1 row is split before "1m" because a hex escape takes every hex digit that
  // follows; its bytes c2 9b are valid UTF-8 but encode a control character, so they must be
  // escaped as well.
  struct Case {
    const char* name;
    std::string line;
    std::string says;
  } cases[] = {
      {"NUL inside a line", std::string("5\0 6", 4), "\"5\\x00\" is not a spin"},
      {"huge number", huge, "\"" + cut + "\" is not a spin"},
      {"terminal escape and bytes not UTF-8", "sp\x1b[2Jin\xff\xfe",
       "\"sp\\x1b[2Jin\\xff\\xfe\" is not an event"},
      {"C1 control",
       "x\xc2\x9b"
       "1m",
       "\"x\\xc2\\x9b1m\" is not an event"},
      {"huge word", "w" + huge, "\"w" + cut.substr(1) + "\" is not an event"},
      {"huge wait", "wait " + huge, "not \"" + cut + "\""},
      {"huge setting value", "set Initial_Bet " + huge, "not \"" + cut + "\""},
      {"huge control name", "set " + huge + " 1", "\"" + cut + "\" is not a setting"},
      {"huge item text", "set Progression " + huge, "not \"" + cut + "\""},
  };
  for (const Case& c : cases) {
    const RunResult r = refuse(c.line);
    expectNothingWritten(r, c.name);
    EXPECT_EQ(r.err.rfind("kelvora-replay: line 7: ", 0), 0u) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
    // Counts bytes, not characters: 60 sevens and a three-byte ellipsis make 63, which leaves
    // ample room for the prefix and the reason while a quote of the full 100,000 would fail.
    EXPECT_LT(r.err.size(), 400u) << c.name;
    EXPECT_TRUE(validText(r.err)) << c.name;
  }
}

TEST_F(Refusal, OptionsAndPathsAreQuotedShortAndClean) {
  const std::string huge(100'000, 'q');
  // Each entry is a full argument list, covering an option's name, its value, a script path and a
  // plot path. As a file name, 100,000 letters is far longer than common file systems accept, so
  // opening it fails.
  const std::vector<std::string> cases[] = {
      {"--" + huge, "-"}, {"--pause", huge + "\x01", "-"},
      {"--random", huge}, {"--system", huge, "-"},
      {path(huge)},       {"--plot", path("absent/" + huge), "-"},
  };
  for (const std::vector<std::string>& args : cases) {
    const RunResult r = runReplay(args, "1\n");
    // Asks only for failure, not for status 2. The text shown on a mismatch is cut, so a message
    // that did quote everything would not flood the test's output.
    EXPECT_NE(r.status, 0) << r.err.substr(0, 80);
    EXPECT_EQ(r.out, "");
    // The ellipsis straight after the letters shows that the long text was quoted and cut, not
    // left out.
    EXPECT_NE(r.err.find("qqq…"), std::string::npos) << r.err.substr(0, 400);
    EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
    // The raw control byte sits behind 100,000 letters, so it must be gone with the part cut off.
    EXPECT_EQ(r.err.find('\x01'), std::string::npos);
  }
}

}  // namespace
}  // namespace kelvora::replay::testing
