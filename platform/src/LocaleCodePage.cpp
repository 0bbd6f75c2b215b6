// The ANSI code page that follows the locale of the environment, as Windows
// takes its ANSI code page from the system's setting.
#include <clocale>
#include <cstring>
#include <string_view>

#include <langinfo.h>

#include "PlatformInternal.h"

namespace qvplatform {
namespace {

constexpr UINT kWithoutMatch = 1252;

struct CharacterSetCodePage {
    std::string_view characterSet;  // as nl_langinfo(CODESET) names it
    UINT codePage;
};

// The character sets of glibc's locales that a Windows code page matches.
constexpr CharacterSetCodePage kCodePages[] = {
    {"UTF-8", 65001},       {"ANSI_X3.4-1968", 1252}, {"CP1250", 1250},      {"CP1251", 1251},
    {"CP1252", 1252},       {"CP1253", 1253},         {"CP1254", 1254},      {"CP1255", 1255},
    {"CP1256", 1256},       {"CP1257", 1257},         {"CP1258", 1258},      {"ISO-8859-1", 28591},
    {"ISO-8859-2", 28592},  {"ISO-8859-3", 28593},    {"ISO-8859-4", 28594}, {"ISO-8859-5", 28595},
    {"ISO-8859-6", 28596},  {"ISO-8859-7", 28597},    {"ISO-8859-8", 28598}, {"ISO-8859-9", 28599},
    {"ISO-8859-13", 28603}, {"ISO-8859-15", 28605},   {"KOI8-R", 20866},     {"KOI8-U", 21866},
    {"TIS-620", 874},
};

}  // namespace

UINT CodePageOfCharacterSet(std::string_view characterSet)
{
    for (const CharacterSetCodePage& entry : kCodePages)
        if (entry.characterSet == characterSet)
            return IsConvertibleCodePage(entry.codePage) ? entry.codePage : kWithoutMatch;
    return kWithoutMatch;
}

UINT EnvironmentLocaleCodePage()
{
    // The locale that LC_ALL, LC_CTYPE and LANG name, made apart from the
    // process's own (which the module's locale exports change); one that is
    // not installed is the C locale, as for setlocale.
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return kWithoutMatch;
    const UINT codePage = CodePageOfCharacterSet(::nl_langinfo_l(CODESET, locale));
    ::freelocale(locale);
    return codePage;
}

}  // namespace qvplatform
