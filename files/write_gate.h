#pragma once
// Lets writes run side by side until the process stops writing, then waits for
// the ones under way: a write cut off by the end of the process would leave its
// temporary file behind.

namespace quellor {

// Held for the length of one write; entered() is false once StopWritingFiles
// has been called, and the write must then not start.
class WritePass {
 public:
  WritePass();
  WritePass(const WritePass&) = delete;
  WritePass& operator=(const WritePass&) = delete;
  ~WritePass();
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

// Opens the gate again after StopWritingFiles; for tests, which go on writing.
void ResumeWritingFiles();

}  // namespace quellor
