// A fresh folder per test, removed afterwards.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "spl-test-XXXXXX").string();
    // mkdtemp replaces the X's inside pattern itself and returns a pointer into it, so the string
    // has to be writable and path_ takes the finished name.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // With a copy, the first destructor would delete the folder under the other object.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
