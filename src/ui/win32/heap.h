#pragma once
// The Win32 layer's memory. Every block of the Windows program comes from the process heap
// through allocate, which never returns null: memory that cannot be had ends the program with
// the fatal-error report and the byte count ("分配 1000 字节内存失败!"). The layer replaces the
// global operator new and delete with its own (heap.cpp), which go through allocate, so that
// std::unique_ptr and new need neither exceptions nor a check of their result. (Texts come from
// the text heap, numtext/text.h, whose failures the layer reports the same way.)
//
//   void* block = ui::win32::allocate(64);   // std::free(block) when done
//   auto edit = std::make_unique<EditBox>(record);
#include <cstddef>

namespace ui::win32 {

[[nodiscard]] void* allocate(std::size_t bytes) noexcept;

}  // namespace ui::win32
