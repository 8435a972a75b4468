// small_disk.h — folders that cannot take what is written to them, for the
// storage failure tests: a tiny disk that fills up, or a read-only folder.
//
//   testsupport::SmallDisk disk(dir / "cache", 64 << 10);      // 64 KB, then ENOSPC
//   if (!disk.Ready()) GTEST_SKIP() << disk.WhyNot();
//   testsupport::SmallDisk ro(dir / "data", 1 << 20);
//   ro.MakeReadOnly();                                          // after filling it
//
// Both are a tmpfs mounted on the folder, which needs root (or the right to
// mount); otherwise `Ready()` is false and `WhyNot()` says so, and the test
// skips. As root a chmod would not stop any write, so a read-only mount is the
// only honest read-only folder there. Unmounted again when the object goes.
#pragma once
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace testsupport {

class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& folder, std::size_t bytes) : folder_(folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) mounted_ = true;
    else why_ = "a tmpfs cannot be mounted here (this needs root): " + std::string(std::strerror(errno));
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Ready() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }

  // From now on nothing can be written there, not even by root.
  bool MakeReadOnly() {
    if (!mounted_) return false;
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0)
      return true;
    why_ = "the tmpfs cannot be made read-only: " + std::string(std::strerror(errno));
    return false;
  }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace testsupport
