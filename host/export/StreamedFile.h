#pragma once
// A file written a piece at a time through a temporary file of its own beside the target (mode
// 0600, under a name no one else can guess, never through a link), which takes the target's name
// only when Commit is called, as WriteWholeFile writes: an export of any size holds no more than
// two buffers of it in memory, the one being filled and the one a thread of its own hands to the
// disk meanwhile, and a file that is not committed is removed.

#include <future>
#include <string>
#include <string_view>

class StreamedFile {
 public:
  StreamedFile() = default;
  ~StreamedFile();
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;

  // False with `error` set when the temporary file cannot be made.
  bool Open(const std::string& path, std::string& error);
  // False once a write failed (Commit says why).
  bool Append(std::string_view bytes);
  // Everything written and the file in place; false with `error` set, and nothing at the path.
  bool Commit(std::string& error);

 private:
  // Hands the buffer to the writing thread, after the write before it is done.
  bool Flush();
  // The write under way done; false when a write failed.
  bool Wait();
  int fd_ = -1;
  std::string path_;
  std::string temporary_;
  std::string buffer_;
  std::string writing_;  // the buffer the writing thread has
  std::future<bool> pending_;
  std::string writeCause_;  // why the writing thread's write failed
  std::string cause_;       // why a write failed
};
