// The number a user typed into an edit: decimal digits with spaces around
// them; anything else reads as 0.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace vandrel::platform {

inline int NumberFromText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return 0;
    return value;
}

// A count or distance typed into an edit: decimal digits with blanks (spaces,
// tabs, line ends) around them, clamped to `maximum`; nothing for any other
// text, an empty one included.
inline std::optional<std::uint32_t> ClampedNumberFromText(std::string_view text, std::uint32_t maximum) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - '0'), maximum);
    }
    return value;
}

}  // namespace vandrel::platform
