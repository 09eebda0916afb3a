// A fresh directory under the system temp directory, removed with its
// contents when the object goes away.
#pragma once

#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  // Under `base` instead of the system temp directory.
  explicit TempDir(const std::string& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole file as bytes / write bytes to a file.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Sets or removes an environment variable of this process.
void setEnvironment(const std::string& name, const std::string& value);
void unsetEnvironment(const std::string& name);

// Runs a shell command; returns its exit status and fills stdout.
int runCommand(const std::string& command, std::string* output = nullptr);

}  // namespace testing_support
