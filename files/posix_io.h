#pragma once
// The small pieces every POSIX file routine shares: a descriptor owner, whole
// reads and writes that survive interruptions, and errno in our own words.

#include <sys/types.h>

#include <cstddef>

#include "files/file_failure.h"

namespace quellor {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and tells whether the close succeeded: on some file systems the
  // close is where a deferred write error shows up.
  bool Close();

 private:
  int fd_ = -1;
};

// Fills size bytes from fd; false on an error (errno set) or an early end
// (errno 0: the file shrank under us).
bool ReadExactly(int fd, char* data, std::size_t size);

// Whether the next size bytes of fd from offset equal data (by pread, so the
// file position does not move). Errors count as a difference.
bool FileHolds(int fd, off_t offset, const char* data, std::size_t size);

bool WriteExactly(int fd, const char* data, std::size_t size);

// The problem an errno stands for.
FileFailure FailureFromErrno(int error);

}  // namespace quellor
