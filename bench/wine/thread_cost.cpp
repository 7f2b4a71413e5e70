// What a batch's thread per file costs by itself under this system: each thread
// created with CreateThread's defaults, the next one started only once the one
// before has ended. Two figures, one line each ("name value unit"):
//   thread_ms  create a thread that does nothing and wait for its end;
//   chain_ms   the batch's own hop without the file: the thread posts a message
//              to a window and the window thread, on receiving it, starts the next.
// Usage: thread_cost [THREADS]   (default 2000)

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT kNext = WM_USER + 1;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now;
}

DWORD WINAPI DoNothing(void* /*unused*/) { return 0; }

DWORD WINAPI PostNext(void* window) {
  PostMessageA(static_cast<HWND>(window), kNext, 0, 0);
  return 0;
}

bool StartDetached(LPTHREAD_START_ROUTINE routine, void* argument) {
  HANDLE thread = CreateThread(nullptr, 0, routine, argument, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

double ThreadMilliseconds(int threads) {
  const LARGE_INTEGER start = Now();
  for (int i = 0; i < threads; ++i) {
    HANDLE thread = CreateThread(nullptr, 0, &DoNothing, nullptr, 0, nullptr);
    if (thread == nullptr) return -1;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  return Milliseconds(start, Now()) / threads;
}

double ChainMilliseconds(int threads) {
  // A message-only window is enough: the hop is the thread and the posted message.
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) return -1;
  const LARGE_INTEGER start = Now();
  int left = threads;
  if (!StartDetached(&PostNext, window)) return -1;
  MSG message;
  while (left > 0 && GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (message.message != kNext) {
      DispatchMessageA(&message);
      continue;
    }
    if (--left > 0 && !StartDetached(&PostNext, window)) return -1;
  }
  const double each = Milliseconds(start, Now()) / threads;
  DestroyWindow(window);
  return each;
}

}  // namespace

int main(int argc, char** argv) {
  const int threads = argc > 1 ? std::atoi(argv[1]) : 2000;
  if (threads <= 0) {
    std::fprintf(stderr, "usage: thread_cost [THREADS]\n");
    return 2;
  }
  const double thread = ThreadMilliseconds(threads);
  const double chain = ChainMilliseconds(threads);
  std::printf("thread_ms %.3f ms (create, run and end of an empty thread, %d in a row)\n", thread,
              threads);
  std::printf("chain_ms %.3f ms (thread posts to the window thread, which starts the next)\n",
              chain);
  return thread > 0 && chain > 0 ? 0 : 1;
}
