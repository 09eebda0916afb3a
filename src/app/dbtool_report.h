// dbtool report: prints a table at once with a print variant, for scripts
// and administrators.
#pragma once

namespace dbtool {

// Whether the arguments (console options included) ask for the report
// command.
bool isReportCommand(int argc, char** argv);
// Runs it with its own console (headless with --keys). Exit status 0 when
// the report reached its destination, 1 when not, 2 on a usage error.
int runReportCommand(int argc, char** argv);

}  // namespace dbtool
