// Bounded wide formatted print, in the manner of Windows' wnsprintfW.
#include <cstdarg>
#include <cstdint>
#include <string>

#include "HexDigits.h"
#include "PlatformInternal.h"

namespace qvplatform {
namespace {

// Expands a printf-style wide format into a buffer of fixed size, dropping what does not fit.
// wvnsprintfW walks the format, gathers flags, width, precision and length into a fresh Conversion
// at each percent sign, then fetches the argument type these imply. Numbers pass through
// PutNumber, which adds sign, prefix and zeros before PutField adds spaces; strings and characters
// go straight to PutField. Everything lands in one BoundedOutput, whose count becomes the return
// value.
constexpr std::size_t kMaxFieldWidth = 1 << 16;  // beyond any buffer worth filling

// Puts characters into the caller's buffer, dropping whatever does not fit
// before the terminator.
class BoundedOutput {
public:
    BoundedOutput(WCHAR* dest, std::size_t capacity) : m_dest(dest), m_capacity(capacity) {}

    void Put(char16_t c)
    {
        if (m_written < m_capacity)
            m_dest[m_written++] = c;
    }
    void Put(std::u16string_view text)
    {
        for (char16_t c : text)
            Put(c);
    }
    // Stops once the buffer is full, so a huge width costs no more steps than there is room left.
    void Pad(std::size_t count, char16_t c)
    {
        for (std::size_t i = 0; i < count && m_written < m_capacity; ++i)
            Put(c);
    }
    // Returns the characters stored, not the length the full text would have had: "hello" into a
    // buffer of 4 gives "hel" and 3.
    int Finish()
    {
        m_dest[m_written] = u'\0';
        return static_cast<int>(m_written);
    }

private:
    WCHAR* m_dest;
    // Excludes the terminator, so the buffer must hold one unit more; m_written stops at this
    // value, which leaves Finish its place.
    std::size_t m_capacity;
    std::size_t m_written = 0;
};

enum class Length { Default, Short, Long, LongLong };

struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    bool alternate = false;
    std::size_t width = 0;
    // Kept apart from the value because a precision of 0 differs from none: a zero prints nothing
    // with %.0d but "0" with %d.
    bool hasPrecision = false;
    std::size_t precision = 0;
    Length length = Length::Default;
};

// Moves the caller's pointer past the digits. Without a digit it yields 0 and leaves the pointer
// alone, so "%.d" means precision 0.
std::size_t ReadNumber(const WCHAR*& format)
{
    std::size_t value = 0;
    while (*format >= u'0' && *format <= u'9') {
        // Capping at each step keeps the product from overflowing however many digits follow:
        // 99999 becomes 65536, and a further digit leaves it there.
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(*format - u'0'), kMaxFieldWidth);
        ++format;
    }
    return value;
}

void PutField(BoundedOutput& out, const Conversion& conversion, std::u16string_view text)
{
    // Comparing first keeps the unsigned subtraction from wrapping when the text is wider than the
    // field; such text is not cut.
    const std::size_t padding = conversion.width > text.size() ? conversion.width - text.size() : 0;
    if (!conversion.leftAlign)
        out.Pad(padding, u' ');
    out.Put(text);
    if (conversion.leftAlign)
        out.Pad(padding, u' ');
}

std::u16string Digits(std::uint64_t value, unsigned base, bool upperCase)
{
    std::u16string text;
    // Runs once even for 0, giving "0". Remainders come lowest digit first, so each goes in front:
    // 26 in base 16 yields A, then 1, making "1A".
    do {
        text.insert(text.begin(), static_cast<char16_t>(HexDigit(static_cast<unsigned>(value % base), upperCase)));
        value /= base;
    } while (value != 0);
    return text;
}

void PutNumber(BoundedOutput& out, const Conversion& conversion, std::uint64_t magnitude, bool negative, unsigned base,
               bool upperCase)
{
    std::u16string digits = Digits(magnitude, base, upperCase);
    if (conversion.hasPrecision && conversion.precision == 0 && magnitude == 0)
        digits.clear();
    if (conversion.hasPrecision && digits.size() < conversion.precision)
        digits.insert(0, conversion.precision - digits.size(), u'0');
    std::u16string prefix;
    if (negative)
        prefix = u"-";
    else if (conversion.alternate && base == 16 && magnitude != 0)
        prefix = upperCase ? u"0X" : u"0x";
    // The zeros must go between prefix and digits: 255 with %#06x becomes "0x00ff", which already
    // fills the field when PutField gets it. Left alignment or a precision turns this off, so
    // %06.3d pads with spaces.
    if (conversion.zeroPad && !conversion.leftAlign && !conversion.hasPrecision &&
        prefix.size() + digits.size() < conversion.width)
        digits.insert(0, conversion.width - prefix.size() - digits.size(), u'0');
    PutField(out, conversion, prefix + digits);
}

}  // namespace
}  // namespace qvplatform

using namespace qvplatform;

int wvnsprintfW(LPWSTR dest, int cchDest, LPCWSTR format, std::va_list args)
{
    if (dest == nullptr || cchDest <= 0)
        return 0;
    BoundedOutput out(dest, static_cast<std::size_t>(cchDest) - 1);
    if (format == nullptr)
        return out.Finish();

    for (const WCHAR* next = format; *next != u'\0';) {
        if (*next != u'%') {
            out.Put(*next++);
            continue;
        }
        ++next;
        Conversion conversion;
        // Flags may repeat and come in any order. A leading 0 is taken here, so "%08d" sets
        // zeroPad and leaves 8 as the width.
        for (;; ++next) {
            if (*next == u'-')
                conversion.leftAlign = true;
            else if (*next == u'0')
                conversion.zeroPad = true;
            else if (*next == u'#')
                conversion.alternate = true;
            else
                break;
        }
        conversion.width = ReadNumber(next);
        if (*next == u'.') {
            ++next;
            conversion.hasPrecision = true;
            conversion.precision = ReadNumber(next);
        }
        if (*next == u'h') {
            conversion.length = Length::Short;
            ++next;
        } else if (*next == u'l') {
            ++next;
            conversion.length = Length::Long;
            if (*next == u'l') {
                conversion.length = Length::LongLong;
                ++next;
            }
        } else if (*next == u'I' && next[1] == u'6' && next[2] == u'4') {
            conversion.length = Length::LongLong;
            next += 3;
        } else if (*next == u'I' && next[1] == u'3' && next[2] == u'2') {
            next += 3;
        } else if (*next == u'w') {
            ++next;
        }

        const WCHAR type = *next;
        // A format that ends inside a conversion stops here, before next could step past the
        // terminator; that conversion prints nothing.
        if (type == u'\0')
            break;
        ++next;
        switch (type) {
        case u'%':
            out.Put(u'%');
            break;
        case u'c': {
            // Variadic calls promote small character types to int, so int is what must be fetched.
            // Short keeps the low byte and widens it without a code page.
            const int value = va_arg(args, int);
            const char16_t c = conversion.length == Length::Short
                                   ? static_cast<char16_t>(static_cast<unsigned char>(value))
                                   : static_cast<char16_t>(value);
            PutField(out, conversion, std::u16string_view(&c, 1));
            break;
        }
        case u's': {
            // Declared outside the branch because text only views it, and the characters must last
            // until PutField has run.
            std::u16string narrowText;
            std::u16string_view text;
            if (conversion.length == Length::Short) {
                const char* narrow = va_arg(args, const char*);
                narrowText = narrow != nullptr ? MultiByteToWide(CP_ACP, narrow).value_or(u"") : u"(null)";
                text = narrowText;
            } else {
                const WCHAR* wide = va_arg(args, const WCHAR*);
                text = wide != nullptr ? std::u16string_view(wide) : std::u16string_view(u"(null)");
            }
            if (conversion.hasPrecision && text.size() > conversion.precision)
                text = text.substr(0, conversion.precision);
            PutField(out, conversion, text);
            break;
        }
        case u'd':
        case u'i': {
            // As on Windows, int and long are 32 bits; a long argument is read
            // whole and cut to that.
            std::int64_t value = 0;
            if (conversion.length == Length::LongLong)
                value = va_arg(args, long long);
            else if (conversion.length == Length::Long)
                value = static_cast<std::int32_t>(va_arg(args, long));
            else if (conversion.length == Length::Short)
                value = static_cast<short>(va_arg(args, int));
            else
                value = va_arg(args, int);
            // Negating as unsigned also covers the lowest 64-bit value, whose positive counterpart
            // no signed type of that size holds.
            const std::uint64_t magnitude =
                value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
            PutNumber(out, conversion, magnitude, value < 0, 10, false);
            break;
        }
        case u'u':
        case u'x':
        case u'X': {
            std::uint64_t value = 0;
            if (conversion.length == Length::LongLong)
                value = va_arg(args, unsigned long long);
            else if (conversion.length == Length::Long)
                value = static_cast<std::uint32_t>(va_arg(args, unsigned long));
            else if (conversion.length == Length::Short)
                value = static_cast<unsigned short>(va_arg(args, unsigned int));
            else
                value = va_arg(args, unsigned int);
            PutNumber(out, conversion, value, false, type == u'u' ? 10 : 16, type == u'X');
            break;
        }
        case u'p': {
            Conversion pointer = conversion;
            // The precision forces leading zeros, 16 digits in all with 8-byte pointers, and makes
            // PutNumber ignore zeroPad, so a larger width is filled with spaces.
            pointer.hasPrecision = true;
            pointer.precision = 2 * sizeof(void*);
            pointer.alternate = false;
            PutNumber(out, pointer, reinterpret_cast<std::uintptr_t>(va_arg(args, void*)), false, 16, true);
            break;
        }
        default:
            out.Put(type);  // not a conversion: the character itself
            break;
        }
    }
    return out.Finish();
}

int wnsprintfW(LPWSTR dest, int cchDest, LPCWSTR format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int written = wvnsprintfW(dest, cchDest, format, args);
    va_end(args);
    return written;
}
