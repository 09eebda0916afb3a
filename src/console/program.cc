/*
 * Takes the console options out of the arguments, chooses a backend and wraps a program's body so
 * every outcome becomes an exit status. Without --keys the interactive console or terminal is
 * used; with it a headless backend either parses a script file at once or follows a named pipe
 * while running. runProgram builds the Console, runs the body, turns the exceptions it catches
 * into statuses, then finishes and destroys the console before printing any message, so errors
 * appear on a restored terminal.
 */
#include "console/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <string_view>

#include "console/headless.h"
#ifdef _WIN32
#include "console/windows_console.h"
#else
#include "console/terminal.h"
#endif

namespace console {

std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name) {
  const std::string& a = args[i];
  if (a == name) {
    // "--keys" as the last argument is an error rather than being ignored.
    if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
    return args[++i];
  }
  // "--keysX" matches neither form and stays in the program's arguments.
  if (a.rfind(name + "=", 0) == 0) return a.substr(name.size() + 1);
  return std::nullopt;
}

ConsoleOptions takeConsoleOptions(std::vector<std::string>& args) {
  ConsoleOptions options;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // For the separated form optionValue has already moved i onto the value, so the loop's
    // increment skips it; a repeated option keeps the last value.
    if (auto v = optionValue(args, i, "--keys")) {
      options.keysPath = *v;
    } else if (auto f = optionValue(args, i, "--frames")) {
      options.framesPath = *f;
    } else {
      rest.push_back(args[i]);
    }
  }
  // An empty framesPath counts as not given, so "--frames=" alone passes this check.
  if (!options.framesPath.empty() && !options.keysPath) throw UsageError("--frames needs --keys");
  args = std::move(rest);
  return options;
}

std::unique_ptr<Backend> makeBackend(const ConsoleOptions& options) {
#ifdef _WIN32
  if (!options.keysPath) return std::make_unique<WindowsConsoleBackend>();
#else
  if (!options.keysPath) return std::make_unique<TerminalBackend>();
#endif
#ifdef _WIN32
  // A named pipe is typed into while the program runs (a test playing a
  // second operator); a file is the whole script. A named pipe
  // (\\.\pipe\NAME) is told by what the opened file is.
  if (const int fd = ::_open(options.keysPath->c_str(), _O_RDONLY | _O_BINARY); fd >= 0) {
    // Anything that is not a pipe is closed and read below as a script file; a failed _open also
    // ends up there and throws.
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_PIPE) {
      auto backend = std::make_unique<HeadlessBackend>(std::vector<KeyEvent>(), options.framesPath);
      backend->followStream(fd);
      return backend;
    }
    ::_close(fd);
  }
#else
  // A named pipe is typed into while the program runs (a test playing a
  // second operator); a file is the whole script.
  struct stat st {};
  // A FIFO is followed as it is written; any other path is read whole and parsed before the
  // program starts.
  if (::stat(options.keysPath->c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    const int fd = ::open(options.keysPath->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw UsageError("cannot read key script " + *options.keysPath);
    auto backend = std::make_unique<HeadlessBackend>(std::vector<KeyEvent>(), options.framesPath);
    backend->followStream(fd);
    return backend;
  }
#endif
  std::ifstream in(*options.keysPath, std::ios::binary);
  if (!in) throw UsageError("cannot read key script " + *options.keysPath);
  std::ostringstream text;
  text << in.rdbuf();
  return std::make_unique<HeadlessBackend>(parseKeyEvents(text.str()), options.framesPath);
}

int runProgram(int argc, char** argv, const std::function<int(Console&, std::vector<std::string>&)>& body,
               const BackendMaker& backend) {
  const char* name = argc > 0 ? argv[0] : "program";
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::unique_ptr<Console> console;
  try {
    ConsoleOptions options = takeConsoleOptions(args);
    // With a backend maker given, the console options are still removed from args but do not
    // choose the backend.
    console = std::make_unique<Console>(backend ? backend() : makeBackend(options));
    // Tones sound as the terminal's bell; an office may want them silent.
    if (const char* tones = std::getenv("POBRANIE_TONES"); tones && std::string_view(tones) == "0")
      console->setTonesOn(false);
  } catch (const std::exception& e) {
    // Failures before a console exists return 2 directly, with nothing to restore.
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 2;
  }
  int status = 1;
  std::string failure;
  try {
    status = body(*console, args);
  } catch (const ProgramExit& e) {
    status = e.status;
    // A ProgramExit with an empty message prints nothing.
    failure = e.message;
  } catch (const UsageError& e) {
    failure = e.what();
    status = 2;
  } catch (const std::exception& e) {
    failure = e.what();
    status = 1;
  }
  try {
    // Errors from finish are swallowed so the body's status is kept.
    console->finish();
  } catch (...) {
  }
  // Destroying the console first gives the terminal back before the message is printed.
  console.reset();
  if (!failure.empty()) std::fprintf(stderr, "%s: %s\n", name, failure.c_str());
  return status;
}

}  // namespace console
