// Hexadecimal digits, both ways, for every text the layer writes or reads in
// hex (GUIDs, temporary file names, %d and %x, the registry file).
#pragma once

namespace qvplatform {

// The digit for a value from 0 to 15 (upper-case unless asked otherwise); the
// value's higher bits are ignored, so a shifted value can be passed as it is.
constexpr char HexDigit(unsigned value, bool upperCase = true)
{
    return (upperCase ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0xF];
}

// The value of a hex digit of either case, or -1 for any other character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace qvplatform
