#pragma once
// The one owner of every system handle kind (kernel objects, menus, shell
// allocations, descriptors, listings): it closes its handle when it goes out of
// scope, moves but never copies, and has one spelling everywhere: get() gives the
// handle, a test as bool tells whether one is held, Reset closes it (or takes
// another), Release hands it to another owner, Close closes it now and says how
// that went.
//
// Traits describe a kind:
//   using Handle = ...;                       // the system's type
//   static Handle Invalid();                  // what an owner holds when empty
//   static bool IsValid(Handle);              // whether a handle is held
//   static CloseResult Close(Handle);         // any result type, for Close()

#include <utility>

namespace quellor {

template <typename Traits>
class UniqueResource {
 public:
  using Handle = typename Traits::Handle;

  UniqueResource() = default;
  explicit UniqueResource(Handle handle) : handle_(handle) {}
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : handle_(other.Release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~UniqueResource() { Reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return Traits::IsValid(handle_); }

  // Closes the handle held, if any, and holds handle from then on.
  void Reset(Handle handle = Traits::Invalid()) {
    const Handle old = std::exchange(handle_, handle);
    if (Traits::IsValid(old)) (void)Traits::Close(old);
  }
  // Hands the handle to another owner, which closes it from then on.
  Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
  // Closes now and gives the close's outcome, for handles whose close is where
  // the last write error can show up (a file on NFS, a Windows file handle).
  // Closing when nothing is held fails as the system says it does.
  auto Close() { return Traits::Close(Release()); }

 private:
  Handle handle_ = Traits::Invalid();
};

// The first half of the traits of a kind whose handles are pointers, null when
// none is held; the kind adds its Close.
template <typename Pointer>
struct NullMeansEmpty {
  using Handle = Pointer;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
};

}  // namespace quellor
