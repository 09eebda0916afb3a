// The program's page-description printing operations over the wrapper of
// the run. Each does nothing and returns its default (false, an empty list,
// the previous value) while the wrapper is not initialised.
#pragma once

#include <string>
#include <vector>

#include "report/ps_wrapper.h"

namespace report {

// Starts the wrapper once (later calls only report). Returns nError: 0 when
// it is initialised, 2 when no usable font was found.
int PSINIT(TPageScript& ps);

struct PrintFileOptions {
  bool erase = true;  // erase the file after printing
  int printer = 0;    // 0 the default printer, n the n-th of PSGETPRINTERS
  std::string title;
  int orientation = 1;  // 1 portrait, 2 landscape
  int copies = 1;
  std::string fontName = "Courier New";
};

// Prints an emulation file (ps_emulation_reader.h) as one document on the
// current device. False when the wrapper is not initialised, the file
// cannot be opened (it is erased all the same when asked), or the document
// could not be written or sent.
bool PSPRINTFILE(TPageScript& ps, const std::string& file, const PrintFileOptions& options = {});

// 1 printer, 3 PDF file. Returns the previous device.
int PSSETDEVICE(TPageScript& ps, int device);
// The PDF file of the next document (ignored when empty). Returns the
// previous name.
std::string PSSETFILENAME(TPageScript& ps, const std::string& path);
// The names of the system's printers.
std::vector<std::string> PSGETPRINTERS(TPageScript& ps);

}  // namespace report
