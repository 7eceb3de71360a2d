// The 80-bit x87 extended-precision format, made and read bit by bit from `double`, so that the
// stored bytes are the same on every machine whatever its own `long double` is.
//
// Layout, least significant byte first: 8 bytes of significand with an explicit integer bit,
// then 15 bits of exponent biased by 16383 and the sign bit. Examples, as 20 hex digits:
//   2   -> 00000000000000800040
//   -5  -> 00000000000000A001C0
//   0   -> 00000000000000000000
//   39448 (1 January 2008 as a day number) -> 000000000000189A0E40
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

using TExtendedBytes = std::array<std::uint8_t, 10>;

// Exact: every double, infinities and NaNs included, has an extended form.
TExtendedBytes DoubleToExtended(double value);

// Rounds the 64-bit significand to the nearest double; values beyond the double's range become
// infinite or zero, as a conversion of the number itself would.
double ExtendedToDouble(const TExtendedBytes& bytes);

// 20 upper-case hex digits in memory order.
std::string ExtendedToHex(const TExtendedBytes& bytes);

// Exactly 20 hex digits of either case; anything else gives nothing.
std::optional<TExtendedBytes> HexToExtended(std::string_view hex);

}  // namespace settings
