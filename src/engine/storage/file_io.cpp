/*
 * Reads whole files under a size limit and replaces files through a flushed temporary file, using
 * POSIX calls directly because the standard streams offer no fsync. Each step turns a failure into
 * an error text with the path and the errno message. The order flush, rename, flush the folder
 * carries the durability, both in `WriteFileAtomic` and in `RenameDurably`.
 */
#include "engine/storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Reads errno, so call it straight after the failed call, before another one can overwrite it.
std::string ErrnoText(const char* what, const fs::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

// A bare name such as "a.db" has an empty parent, which cannot be opened; "." stands for the same
// folder.
fs::path FolderOf(const fs::path& p) {
  fs::path parent = p.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  // Gives up ownership: the destructor then leaves the descriptor alone.
  int Release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // A write may take fewer bytes than asked. If 60 of 100 are taken, the next round offers the
  // remaining 40; a call interrupted by a signal is simply repeated.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

IoStatus SyncPath(const fs::path& path, int flags) {
  Fd f{::open(path.c_str(), flags | O_CLOEXEC)};
  if (f.fd < 0) return IoError{ErrnoText("cannot open", path)};
  if (::fsync(f.fd) != 0) return IoError{ErrnoText("cannot flush", path)};
  return {};
}

}  // namespace

IoResult<std::string> ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) return IoError{ErrnoText("cannot open", path)};
  // Type and size are taken from the open descriptor, not the path, so they describe the very file
  // that is read even if the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return IoError{ErrnoText("cannot stat", path)};
  if (!S_ISREG(st.st_mode)) return IoError{"not a regular file: " + path.string()};
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
    return IoError{"file too large: " + path.string()};
  std::string out;
  out.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // Read to the end rather than trusting the size: the file may still grow.
  // One byte beyond the limit is room enough to notice a file that is too large.
  const std::size_t room = maxBytes == SIZE_MAX ? maxBytes : maxBytes + 1;
  // A 10-byte file fills the buffer, which then grows so that one more read can return 0 and
  // confirm the end. With a limit of 10 it grows to 11 only: if that extra byte gets filled, the
  // next round cannot grow and reports the file as too large.
  for (;;) {
    if (got == out.size()) out.resize(std::min(room, out.size() + 65536));
    if (got == out.size()) return IoError{"file too large: " + path.string()};
    ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoError{ErrnoText("cannot read", path)};
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) return IoError{"file too large: " + path.string()};
  out.resize(got);
  return out;
}

IoResult<fs::path> CreateTempFileIn(const fs::path& folder, std::string_view prefix) {
  std::string pattern = (folder / std::string(prefix)).string() + "XXXXXX";
  // `mkostemp` writes the unique suffix into its argument, so it needs a writable, NUL-terminated
  // copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  Fd f{::mkostemp(buf.data(), O_CLOEXEC)};
  if (f.fd < 0) return IoError{ErrnoText("cannot create a temporary file in", folder)};
  return fs::path(buf.data());
}

IoStatus SyncFile(const fs::path& path) { return SyncPath(path, O_RDONLY); }

IoStatus SyncFolder(const fs::path& folder) { return SyncPath(folder, O_RDONLY | O_DIRECTORY); }

IoStatus RenameDurably(const fs::path& from, const fs::path& to) {
  // The data must be on disk before the name points to it; otherwise a power cut could leave the
  // new name with incomplete content.
  if (auto s = SyncFile(from); !s) return s;
  if (::rename(from.c_str(), to.c_str()) != 0)
    return IoError{ErrnoText("cannot rename", from) + " to " + to.string()};
  return SyncFolder(FolderOf(to));
}

bool RemoveFileIfPresent(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  // The link itself is examined, not its target, so a dangling symlink still counts as present.
  return !fs::exists(fs::symlink_status(path, ec));
}

IoStatus WriteFileAtomic(const fs::path& path, std::string_view bytes) {
  const fs::path folder = FolderOf(path);
  auto temp = CreateTempFileIn(folder, "." + path.filename().string() + ".tmp-");
  if (!temp) return IoError{temp.Error()};
  const fs::path& tmp = temp.Value();

  IoStatus status;
  {
    Fd f{::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
    if (f.fd < 0) status = IoError{ErrnoText("cannot open", tmp)};
    else if (!WriteAll(f.fd, bytes)) status = IoError{ErrnoText("cannot write", tmp)};
    else if (::fsync(f.fd) != 0) status = IoError{ErrnoText("cannot flush", tmp)};
    else if (::close(f.Release()) != 0) status = IoError{ErrnoText("cannot close", tmp)};
  }
  // Reached with a good status only when the data was written, flushed and closed; until this call
  // the target is untouched.
  if (status && ::rename(tmp.c_str(), path.c_str()) != 0)
    status = IoError{ErrnoText("cannot rename", tmp) + " to " + path.string()};
  if (!status) {
    RemoveFileIfPresent(tmp);
    return status;
  }
  // The data is safe; a failed folder flush only risks the rename on power loss.
  return SyncFolder(folder);
}

}  // namespace engine
