#pragma once
// The website link: a press of the left button on 透明标签5 asks the shell to open the maker's
// website address.
//
//   weblink::website_address   // "http://www.example.com/" unless configured otherwise
#include <cstdint>
#include <optional>

// The namespace is not `link`, the folder's name: POSIX declares a function ::link in
// <unistd.h>, and a namespace of that name would clash with it wherever both are seen.
namespace weblink {

// The maker's website address, QUENVAR_WEBSITE as configured, zero-terminated: "http://" or
// "https://", a host name, an optional port and a path of letters, digits and - . _ ~ / @ +, at
// most 512 bytes (cmake/website.cmake).
extern const char website_address[];

// The handler of 透明标签5's left-button-pressed event. Arguments are ignored; returns no value,
// so the press goes on to the label.
std::optional<bool> on_translabel5_left_button_down(std::int32_t x, std::int32_t y,
                                                    std::int32_t keys);

}  // namespace weblink
