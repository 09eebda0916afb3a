// dbtool browse: the browser over any table, for administrators.
#pragma once

namespace dbtool {

// True when the command line (after the console options) asks for browse.
bool isBrowseCommand(int argc, char** argv);
// Runs "dbtool [--keys SCRIPT [--frames FILE]] browse TABLE [--set SET]
// [--view VIEW] [--index NTX...] [--edit]"; returns the exit status.
int runBrowse(int argc, char** argv);

}  // namespace dbtool
