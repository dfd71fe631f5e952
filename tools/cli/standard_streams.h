// SPDX-License-Identifier: GPL-3.0-or-later
// The standard descriptors of the command-line tools. One closed when the
// program starts is opened on /dev/null at once, so that no file the program
// opens later takes its number: a report must never land in a chart, a CSV
// or a part. What was then written to a closed standard output is lost, and
// the exit status says so.
#pragma once

#include <ostream>
#include <string_view>

namespace kelvora::cli {

// Which of the standard descriptors were closed when the program started.
struct ClosedDescriptors {
  bool in = false;
  bool out = false;
  bool err = false;
};

// Opens each closed standard descriptor on /dev/null (for reading or for
// writing); call it first thing in main.
ClosedDescriptors openClosedDescriptors();

// The exit status of a run that ended with `status`: a run that may have
// written to a standard output that was closed (any status but 2, which
// writes nothing) failed, said on `err` after `program` ("kelvora-sweep: ").
int statusOfClosedOutput(const ClosedDescriptors& closed, int status, std::string_view program,
                         std::ostream& err);

}  // namespace kelvora::cli
