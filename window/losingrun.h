// SPDX-License-Identifier: GPL-3.0-or-later
// What a run of losses would cost from here: the bets the progression shows
// after each further loss (Engine::nextBets), what each puts on the table on
// its numbers, what they come to together, and how likely that many losses
// in a row are on a fair wheel with those numbers lit.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "engine/engine.h"

// One bet of the run: `losses` losses in a row first (0: the bet now).
struct LosingRunStep {
  int losses = 0;
  int64_t bet = 0;       // on each number
  int numbers = 0;       // the numbers it is laid on
  int64_t cost = 0;      // on the table: the bet on every one of them
  int64_t together = 0;  // this bet and all before it in the run
  double chance = 1;     // of `losses` losses in a row first
};

// The chance that `losses` live bets in a row on `lit` numbers all miss on a
// fair single-zero wheel: ((37 - lit) / 37) to the power `losses`.
double chanceOfLosses(int lit, int losses);

// The run from `bets` (the bet now, then the bet after each further loss).
// It ends early where a sum would pass the largest amount the program holds.
std::vector<LosingRunStep> losingRun(const std::vector<kelvora::Engine::ForeseenBet>& bets);

// The run as a small table in rich text, for a tool tip.
QString losingRunTable(const std::vector<LosingRunStep>& run);
