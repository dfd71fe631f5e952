// SPDX-License-Identifier: GPL-3.0-or-later
// What the window says of itself: its title, and the About box's guide.
#pragma once

#include <QString>

// The program's name and version, as the build gives the version
// ("Kelvora 3.2"): the window's title.
QString programTitle();
// The title, a ten-line guide to the window and where the README is.
QString guide();
