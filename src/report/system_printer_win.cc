// Raw jobs through the Windows spooler, or straight to a device or file.
#include "report/system_printer.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <vector>

#include "report/win_text.h"

namespace report {

namespace {

// Closes a handle on every way out.
struct FileHandle {
  // CreateFileW returns INVALID_HANDLE_VALUE, not null, on failure, so that value marks an empty
  // handle.
  HANDLE h = INVALID_HANDLE_VALUE;
  explicit FileHandle(HANDLE handle) : h(handle) {}
  ~FileHandle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

// For printer handles null is the empty value; the destructor closes the printer on every return
// of printRaw and printerReady.
struct PrinterHandle {
  HANDLE h = nullptr;
  ~PrinterHandle() {
    if (h) ClosePrinter(h);
  }
};

// The device must exist: a path that names nothing is a wrong setting, not
// a file to create.
HANDLE openDevice(const std::string& device) {
  // OPEN_EXISTING refuses to create the path, and shared read and write lets other programs keep
  // using the device or file.
  return CreateFileW(win::wide(device).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Reads the whole file in 64 KiB pieces; an empty file gives an empty string, and an open or read
// error gives nullopt with the reason set.
std::optional<std::string> readWhole(const std::string& file, std::string* reason) {
  FileHandle in(CreateFileW(win::wide(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!in.ok()) {
    *reason = win::lastError(file);
    return std::nullopt;
  }
  std::string bytes;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(in.h, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
      *reason = win::lastError(file);
      return std::nullopt;
    }
    if (n == 0) return bytes;
    bytes.append(buffer.data(), n);
  }
}

bool writeToDevice(const std::string& device, const std::string& file, std::string* reason) {
  FileHandle out(openDevice(device));
  if (!out.ok()) {
    *reason = win::lastError(device);
    return false;
  }
  const auto bytes = readWhole(file, reason);
  if (!bytes) return false;
  // A plain file collects the reports one after another, as on a device.
  if (GetFileType(out.h) == FILE_TYPE_DISK) {
    LARGE_INTEGER zero{};
    SetFilePointerEx(out.h, zero, nullptr, FILE_END);
  }
  for (std::size_t done = 0; done < bytes->size();) {
    DWORD written = 0;
    // WriteFile takes a DWORD count, so the bytes go in pieces of at most 64 KiB; a zero written
    // count is a failure, so the loop cannot spin.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes->size() - done, 1 << 16));
    if (!WriteFile(out.h, bytes->data() + done, chunk, &written, nullptr) || written == 0) {
      *reason = win::lastError(device);
      return false;
    }
    done += written;
  }
  // A failed flush counts only on a disk file; on a device its result is ignored.
  if (!FlushFileBuffers(out.h) && GetFileType(out.h) == FILE_TYPE_DISK) {
    *reason = win::lastError(device);
    return false;
  }
  return true;
}

std::optional<std::wstring> defaultPrinter(std::string* reason) {
  DWORD size = 0;
  // The first call with a null buffer only asks for the size in characters, terminator included; a
  // size of zero means there is no default printer.
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) {
    *reason = win::lastError("no default printer");
    return std::nullopt;
  }
  std::wstring name(size, L'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) {
    *reason = win::lastError("no default printer");
    return std::nullopt;
  }
  // The name is cut at its terminating null so the wide string holds only the printer name's
  // characters.
  name.resize(wcsnlen(name.c_str(), name.size()));
  return name;
}

// One job of datatype RAW: the spooler hands the bytes to the port as they
// are, printer codes included.
bool printRaw(const std::wstring& printer, const std::string& file, const std::string& title, std::string* reason) {
  const std::string shown = win::utf8(printer);
  // The file is read before the printer opens, so a read error leaves no job behind.
  const auto bytes = readWhole(file, reason);
  if (!bytes) return false;
  PrinterHandle handle;
  if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle.h, nullptr)) {
    // Reset to null so the destructor does not close a handle that was never opened.
    handle.h = nullptr;
    *reason = win::lastError(shown);
    return false;
  }
  std::wstring docName = win::wide(title);
  wchar_t raw[] = L"RAW";
  // The fields are the document name, no output file and the datatype RAW; the buffers are
  // non-const because the structure takes plain pointers.
  DOC_INFO_1W info{docName.data(), nullptr, raw};
  if (StartDocPrinterW(handle.h, 1, reinterpret_cast<BYTE*>(&info)) == 0) {
    *reason = win::lastError(shown);
    return false;
  }
  // A single spooler page carries the whole report.
  bool ok = StartPagePrinter(handle.h) != 0;
  for (std::size_t done = 0; ok && done < bytes->size();) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes->size() - done, 1 << 16));
    // A zero written count stops the loop as a failure, just like a failed call.
    ok = WritePrinter(handle.h, const_cast<char*>(bytes->data() + done), chunk, &written) && written > 0;
    done += written;
  }
  if (!ok) {
    *reason = win::lastError(shown);
    // Half a report is worse than none: the job goes.
    AbortPrinter(handle.h);
    return false;
  }
  // EndDocPrinter runs only when EndPagePrinter succeeded.
  if (!EndPagePrinter(handle.h) || !EndDocPrinter(handle.h)) {
    *reason = win::lastError(shown);
    return false;
  }
  return true;
}

}  // namespace

bool sendToPrinter(const PrinterTarget& target, const std::string& file, const std::string& title,
                   std::string* reason) {
  std::string ignored;
  if (!reason) reason = &ignored;
  switch (target.kind) {
    case PrinterTarget::Kind::None:
      *reason = "no printer is set for this port";
      return false;
    case PrinterTarget::Kind::Device:
      return writeToDevice(target.name, file, reason);
    case PrinterTarget::Kind::Queue:
      return printRaw(win::wide(target.name), file, title, reason);
    case PrinterTarget::Kind::DefaultQueue: {
      const auto printer = defaultPrinter(reason);
      // When there is no default printer, defaultPrinter has already set the reason and nothing is
      // printed.
      return printer && printRaw(*printer, file, title, reason);
    }
  }
  return false;
}

bool printerReady(const PrinterTarget& target) {
  std::string ignored;
  std::wstring printer;
  switch (target.kind) {
    case PrinterTarget::Kind::None:
      return false;
    case PrinterTarget::Kind::Device:
      // Opening the device is the whole test; the temporary handle closes at once.
      return FileHandle(openDevice(target.name)).ok();
    case PrinterTarget::Kind::Queue:
      printer = win::wide(target.name);
      break;
    case PrinterTarget::Kind::DefaultQueue: {
      // The reason is not needed here, so it goes to a local string.
      const auto name = defaultPrinter(&ignored);
      if (!name) return false;
      printer = *name;
      break;
    }
  }
  PrinterHandle handle;
  // A printer counts as ready when the spooler opens it; the handle closes when the function
  // returns.
  if (!OpenPrinterW(printer.data(), &handle.h, nullptr)) {
    handle.h = nullptr;
    return false;
  }
  return true;
}

}  // namespace report
