// quibclean: the console front end. The same catalogue, workflow and engine as the
// window, with an in-memory selection tree; for unattended runs and for seeing what a
// clean would delete before it does.
#pragma once

#include <string>
#include <vector>

#include "console/command_output.h"

// Runs one command line (the arguments after the program name, UTF-8). Exit codes:
// 0 done (a clean deleted everything it set out to delete); 1 a clean left entries
// (held open, changed since the scan, or refused: the report says which items, or an
// item skipped because its program runs), or the
// keep-list could not be changed; 2 bad input, or a keep-list that cannot be read (nothing
// was touched); 3 another scan or clean holds the run lock (nothing was
// done); 4 the path-safety stop, said on stderr, after which the
// process ends at once; 5 a run stopped by the user (StopQuibCleanRun), its report
// giving the items not done the status stopped.
int RunQuibClean(const std::vector<std::string>& args, ConsoleOutput& output);

// Ctrl+C: stops the run in progress as the window's stop button does (the entry in hand is
// finished, the rest is left, and a plan's clean does not start). Any thread may call it.
// False when no run is in progress: nothing is being deleted, and the caller may end the
// process.
bool StopQuibCleanRun();
