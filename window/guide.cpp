// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/guide.h"

#include "session/journal.h"

// Builds the texts in which the program presents itself, taking the version from the session code
// at each call, so that the window's title and the guide's heading cannot differ.
QString programTitle() {
  return QStringLiteral("Kelvora ") + QString::fromUtf8(kelvora::session::programVersion());
}

// The pieces are joined by the compiler into one literal with nothing between them, so a sentence
// that runs over two pieces needs its space at the end of the first, and a line ends only where \n
// is written. The steps are fixed text: a change to the shortcuts, the game modes or the place of
// the README has to be made here by hand as well.
QString guide() {
  return programTitle() +
         QStringLiteral(
             "\n\n"
             "1. Click each number on the table as it falls, or type a number and press "
             "Enter.\n"
             "2. From the fifth spin on, the numbers lit in gold are the proposal.\n"
             "3. Bet the amount in the BET box on each gold number; Reset starts the "
             "bets over. The strip above the table shows the net result and what is "
             "on the table.\n"
             "4. The bet follows the Betting System times the Init. Bet.\n"
             "5. Safe Level: a proposal is lit as a bet only after that many misses in "
             "a row.\n"
             "6. Fixed Matrix: after a hit, the same 18 numbers are lit again.\n"
             "7. Game Mode: Smart 2021 draws from the whole wheel, Equal field six "
             "numbers from each third, Sequential 3.2 grows a sequence (its settings "
             "appear below the settings row), TESSARIN-3 lights the spun number's line "
             "of a relation square.\n"
             "8. Ctrl+Z takes back the last spin (once its lights have finished), "
             "Ctrl+Shift+Z or Ctrl+Y brings it back; Ctrl+S saves the numbers entered "
             "to a text file (the numbers log).\n"
             "9. Typed digits: Backspace takes back one, Escape clears them. Tab goes "
             "from control to control; Enter or Escape in a setting makes or drops the "
             "change and goes back to the table.\n"
             "10. Closing the window keeps the session and the settings: the next start "
             "offers to resume it. \"New session\" in the menu (the button at the top "
             "right, a right-click or Shift+F10) ends it.\n\n"
             "More in the README: README.md in Kelvora's source folder, or "
             "/usr/share/doc/kelvora/README.md where the Debian package is installed.");
}
