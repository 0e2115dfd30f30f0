#include "export/StreamedFile.h"

#include <unistd.h>

#include <system_error>

#include "store/PrivateFiles.h"

namespace {

// What is handed to the disk at once.
constexpr size_t kBuffer = 1 << 20;

}  // namespace

StreamedFile::~StreamedFile() {
  if (fd_ < 0) return;
  Wait();
  close(fd_);
  unlink(temporary_.c_str());
}

bool StreamedFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  std::string cause;
  fd_ = private_files::CreateTemporaryBeside(path, temporary_, cause);
  if (fd_ < 0) {
    error = "cannot write " + path + ": " + cause;
    return false;
  }
  buffer_.reserve(kBuffer + (1 << 16));
  return true;
}

bool StreamedFile::Append(std::string_view bytes) {
  if (fd_ < 0 || !cause_.empty()) return false;
  buffer_ += bytes;
  return buffer_.size() < kBuffer || Flush();
}

bool StreamedFile::Flush() {
  if (!Wait()) return false;
  writing_.swap(buffer_);
  buffer_.clear();
  // The disk takes the full buffer while the next pieces go into the other one; without a thread
  // to spare it takes it now.
  try {
    pending_ = std::async(std::launch::async,
                          [this] { return private_files::WriteAll(fd_, writing_, writeCause_); });
  } catch (const std::system_error&) {
    if (!private_files::WriteAll(fd_, writing_, cause_)) return false;
  }
  return true;
}

bool StreamedFile::Wait() {
  if (pending_.valid() && !pending_.get()) cause_ = writeCause_;
  return cause_.empty();
}

bool StreamedFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "cannot write " + path_;
    return false;
  }
  if (!cause_.empty() || !Flush() || !Wait()) {
    error = "cannot write " + path_ + ": " + cause_;
    return false;  // the destructor removes the temporary file
  }
  const int fd = fd_;
  fd_ = -1;
  return private_files::MoveIntoPlace(fd, temporary_, path_, error);
}
