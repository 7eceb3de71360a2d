/*
 * Takes a double apart and rebuilds its value as ten bytes, and does the reverse, using shifts so
 * that the stored order does not depend on the machine's own byte order. Going out, every case
 * ends in Pack, which lays down significand, exponent and sign; coming back, the bytes are
 * gathered into the same fields and scaled with ldexp. The hex pair turns those bytes into text
 * and back, and nothing here keeps state.
 */
#include "app/settings/extended80.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace settings {
namespace {

constexpr int ExtendedBias = 16383;
constexpr int DoubleBias = 1023;
constexpr std::uint16_t ExtendedMaxExponent = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;

TExtendedBytes Pack(bool negative, std::uint16_t exponent, std::uint64_t significand)
{
    TExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    const std::uint16_t top = static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0));
    bytes[8] = static_cast<std::uint8_t>(top);
    bytes[9] = static_cast<std::uint8_t>(top >> 8);
    return bytes;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

TExtendedBytes DoubleToExtended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = bits >> 63;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);

    if (exponent == 0x7FF) {
        if (fraction == 0)
            return Pack(negative, ExtendedMaxExponent, IntegerBit);
        // Shifting by 11 puts the fraction's top bit, 51, at bit 62, just below the integer bit.
        // Setting QuietBit as well turns a signalling NaN into a quiet one.
        return Pack(negative, ExtendedMaxExponent, IntegerBit | QuietBit | (fraction << 11));
    }
    if (exponent == 0) {
        if (fraction == 0)
            return Pack(negative, 0, 0);
        // A subnormal double is fraction * 2^-1074; the extended format holds it normalised.
        const int shift = std::countl_zero(fraction);
        // The fraction's leading one moves up to bit 63 and the exponent drops by the same shift.
        // For the smallest subnormal, fraction 1, shift is 63 and biased is 15309, which is
        // 2^-1074 again.
        const int biased = ExtendedBias + 63 - 1074 - shift;
        return Pack(negative, static_cast<std::uint16_t>(biased), fraction << shift);
    }
    const int biased = exponent - DoubleBias + ExtendedBias;
    return Pack(negative, static_cast<std::uint16_t>(biased), IntegerBit | (fraction << 11));
}

double ExtendedToDouble(const TExtendedBytes& bytes)
{
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | bytes[i];
    const std::uint16_t top = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
    const bool negative = top & 0x8000;
    const int exponent = top & ExtendedMaxExponent;

    double magnitude;
    // The integer bit is shifted out before the test, so infinity is known with or without it.
    if (exponent == ExtendedMaxExponent)
        magnitude = (significand << 1) == 0 ? HUGE_VAL : std::nan("");
    else if (significand == 0)
        magnitude = 0.0;
    else  // a zero exponent scales like 1, as the format's subnormals do
        magnitude = std::ldexp(static_cast<double>(significand), std::max(exponent, 1) - ExtendedBias - 63);
    // The sign goes on last, so that negative zero keeps its own.
    return std::copysign(magnitude, negative ? -1.0 : 1.0);
}

std::string ExtendedToHex(const TExtendedBytes& bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const auto b : bytes) {
        hex += Digits[b >> 4];
        hex += Digits[b & 0xF];
    }
    return hex;
}

std::optional<TExtendedBytes> HexToExtended(std::string_view hex)
{
    // With the length settled first, the loop can index up to hex[19].
    if (hex.size() != 20)
        return std::nullopt;
    TExtendedBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

}  // namespace settings
