#pragma once

// Numbers that come from a server, turned into the integer types of our
// records. A value the type cannot hold (out of range, infinite, not a
// number) gives nothing, so the caller's default applies instead of a cast
// whose result the language leaves undefined.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <utility>

namespace lumora::checked {

// The number cut toward zero, when T holds it.
template <std::integral T> constexpr std::optional<T> truncated(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double whole = std::trunc(value);
    // Both bounds are powers of two, so the doubles are exact: every whole
    // number in [lowest, limit) fits in T.
    constexpr double lowest = double(std::numeric_limits<T>::min());
    constexpr double limit = double(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (whole < lowest || whole >= limit)
        return std::nullopt;
    return T(whole);
}

// An integer of another width or sign, when T holds it.
template <std::integral T, std::integral U> constexpr std::optional<T> narrowed(U value)
{
    if (!std::in_range<T>(value))
        return std::nullopt;
    return T(value);
}

// value / divisor rounded up, for a non-negative value and a positive
// divisor, without the overflow of (value + divisor - 1).
template <std::integral T> constexpr T ceilDivide(T value, T divisor)
{
    return value / divisor + (value % divisor != 0 ? 1 : 0);
}

} // namespace lumora::checked
