#pragma once
// Running one piece of work per file on several threads at once. Converting a
// small file is mostly waiting for the disk (the flush above all), so more
// workers than processors pay off: their new texts are flushed together.

#include <cstddef>
#include <functional>

namespace quellor {

// The number of files converted at once when -j is not given.
unsigned DefaultJobCount();

// jobs, or fewer when the limit on open descriptors would not let that many
// convert side by side (a job holds a few at once: its file, the temporary
// file, a backup, its folder), so that no file fails for want of one.
unsigned JobsTheDescriptorsAllow(unsigned jobs);

// Calls work(i) once for every i below count, on up to jobs threads (the calling
// one among them); i are handed out in rising order. work must not throw.
void RunJobs(std::size_t count, unsigned jobs, const std::function<void(std::size_t)>& work);

}  // namespace quellor
