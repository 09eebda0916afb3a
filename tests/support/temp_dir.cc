/*
 * Makes a uniquely named directory under a base, the system temp directory by default, and deletes
 * it with all its contents on destruction. Alongside it are byte-exact file reading and writing,
 * environment setters, and runCommand, which reads a shell command's whole stdout through popen
 * and turns the wait status into an exit code.
 */
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "storage/platform/file.h"

namespace testing_support {

TempDir::TempDir() : TempDir(storage::platform::temporaryDirectory()) {}

TempDir::TempDir(const std::string& base) {
  path_ = storage::platform::makeUniqueDirectory(base, "pobranie-test-");
  // An empty path from makeUniqueDirectory means creation failed.
  if (path_.empty()) throw std::runtime_error("cannot make a directory in " + base);
#ifdef _WIN32
  // Forward slashes, as the program's own resolved paths have them.
  for (char& c : path_)
    if (c == '\\') c = '/';
#endif
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that is there but cannot be read (Windows refuses a table
  // another handle holds exclusively) must not pass for an empty one.
  if (!in && std::filesystem::exists(path)) throw std::runtime_error("cannot read " + path);
  std::ostringstream ss;
  // A missing file leaves the stream failed and reads as an empty string.
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void setEnvironment(const std::string& name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name.c_str(), value.c_str());
#else
  ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

void unsetEnvironment(const std::string& name) {
#ifdef _WIN32
  // On Windows, setting an empty value removes the variable.
  _putenv_s(name.c_str(), "");
#else
  ::unsetenv(name.c_str());
#endif
}

int runCommand(const std::string& command, std::string* output) {
#ifdef _WIN32
  // Binary mode keeps line endings untranslated.
  FILE* pipe = _popen(command.c_str(), "rb");
#else
  FILE* pipe = popen(command.c_str(), "r");
#endif
  if (!pipe) return -1;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  // Output is filled even when the command fails.
  if (output) *output = text;
#ifdef _WIN32
  return _pclose(pipe);
#else
  int status = pclose(pipe);
  // A command not exiting normally gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace testing_support
