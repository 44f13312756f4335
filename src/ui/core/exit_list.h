#pragma once
// The exit list of the program's end, the same in every layer.
//
//   ExitList list;
//   list.add(&finalise);      // true; a second add of the same routine changes nothing
//   list.run();               // finalise() once; the list is empty afterwards
#include <cstddef>

namespace ui::core {

// The exit list: routines that run once each, in order of registration, when the program ends
// normally. A routine stands in it at most once. Fixed room, so that registering never
// allocates; a registration beyond the room is refused (returns false).
class ExitList {
 public:
  using Routine = void (*)();
  static constexpr std::size_t capacity = 64;

  constexpr bool add(Routine routine) noexcept {
    if (routine == nullptr) return false;
    for (std::size_t i = 0; i < size_; ++i)
      if (routines_[i] == routine) return true;
    if (size_ == capacity) return false;
    routines_[size_++] = routine;
    return true;
  }
  constexpr void clear() noexcept { size_ = 0; }
  constexpr std::size_t size() const noexcept { return size_; }

  // Runs each routine once, oldest first. The list is emptied first, so a routine that ends the
  // program again, or registers more, cannot make any routine run twice.
  void run() {
    Routine routines[capacity];
    const std::size_t n = size_;
    for (std::size_t i = 0; i < n; ++i) routines[i] = routines_[i];
    size_ = 0;
    for (std::size_t i = 0; i < n; ++i) routines[i]();
  }

 private:
  Routine routines_[capacity]{};
  std::size_t size_ = 0;
};

}  // namespace ui::core
