// The runtime library's locale: one code page name per category, process-wide,
// and the wide-to-multibyte conversion that follows its LC_CTYPE category.
// The names are shared under a lock; the text _wsetlocale returns is a copy
// in a buffer of the calling thread's own, as the Windows runtime keeps it,
// so that no other thread's call can free or change it while it is read.
#include <array>
#include <mutex>
#include <string>

#include "PlatformInternal.h"

namespace qvplatform {
namespace {

struct CategoryName {
    int category;
    std::u16string_view name;
};
constexpr std::array<CategoryName, 5> kCategoryNames{{{CRT_LC_COLLATE, u"LC_COLLATE"},
                                                      {CRT_LC_CTYPE, u"LC_CTYPE"},
                                                      {CRT_LC_MONETARY, u"LC_MONETARY"},
                                                      {CRT_LC_NUMERIC, u"LC_NUMERIC"},
                                                      {CRT_LC_TIME, u"LC_TIME"}}};

struct LocaleState {
    std::mutex lock;
    std::array<std::u16string, CRT_LC_MAX + 1> names{u"", u"C", u"C", u"C", u"C", u"C"};
};

// What _wsetlocale last returned to this thread for each category.
thread_local std::array<std::u16string, CRT_LC_MAX + 1> t_results;

LocaleState& State()
{
    static LocaleState state;
    return state;
}

std::u16string CodePageName(UINT codePage)
{
    const std::string digits = std::to_string(codePage);
    return u"." + std::u16string(digits.begin(), digits.end());
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The name a locale text stands for, or none when it is refused.
std::optional<std::u16string> CanonicalName(std::u16string_view text)
{
    if (text == u"C")
        return std::u16string(u"C");
    if (text.empty() || EqualsIgnoringAsciiCase(text, u".ACP"))
        return CodePageName(GetACP());
    if (text.size() < 2 || text.size() > 6 || text.front() != u'.')
        return std::nullopt;
    UINT codePage = 0;
    for (char16_t c : text.substr(1)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        codePage = codePage * 10 + static_cast<UINT>(c - u'0');
    }
    if (codePage == CP_ACP || !IsConvertibleCodePage(codePage))
        return std::nullopt;
    return CodePageName(codePage);
}

// "LC_COLLATE=..;LC_CTYPE=..", the form a query of every category gives; the
// parts it names must all be good, or nothing changes.
bool SetComposite(LocaleState& state, std::u16string_view text)
{
    std::array<std::optional<std::u16string>, CRT_LC_MAX + 1> changes;
    bool any = false;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(u';'), text.size());
        const std::u16string_view part = text.substr(0, end);
        text.remove_prefix(end == text.size() ? end : end + 1);
        const std::size_t equals = part.find(u'=');
        if (equals == std::u16string_view::npos)
            return false;
        int category = -1;
        for (const CategoryName& entry : kCategoryNames)
            if (part.substr(0, equals) == entry.name)
                category = entry.category;
        std::optional<std::u16string> name = CanonicalName(part.substr(equals + 1));
        if (category < 0 || !name)
            return false;
        changes[static_cast<std::size_t>(category)] = std::move(name);
        any = true;
    }
    if (!any)
        return false;
    for (int category = CRT_LC_COLLATE; category <= CRT_LC_MAX; ++category)
        if (changes[static_cast<std::size_t>(category)])
            state.names[static_cast<std::size_t>(category)] = *changes[static_cast<std::size_t>(category)];
    return true;
}

std::u16string QueryAll(const LocaleState& state)
{
    bool same = true;
    for (int category = CRT_LC_COLLATE + 1; category <= CRT_LC_MAX; ++category)
        same = same && state.names[static_cast<std::size_t>(category)] == state.names[CRT_LC_COLLATE];
    if (same)
        return state.names[CRT_LC_COLLATE];
    std::u16string composite;
    for (const CategoryName& entry : kCategoryNames) {
        if (!composite.empty())
            composite += u';';
        composite.append(entry.name);
        composite += u'=';
        composite += state.names[static_cast<std::size_t>(entry.category)];
    }
    return composite;
}

// The code page of LC_CTYPE; 0 for the "C" locale.
UINT CharacterTypeCodePage()
{
    LocaleState& state = State();
    std::lock_guard lock(state.lock);
    const std::u16string& name = state.names[CRT_LC_CTYPE];
    UINT codePage = 0;
    for (char16_t c : std::u16string_view(name).substr(name.front() == u'.' ? 1 : name.size()))
        codePage = codePage * 10 + static_cast<UINT>(c - u'0');
    return codePage;
}

// The bytes of one character in the "C" locale: a code unit up to 0xFF.
std::optional<std::string> LatinCharacterBytes(std::u16string_view character)
{
    if (character.size() != 1 || character[0] > 0xFF)
        return std::nullopt;
    return std::string(1, static_cast<char>(character[0]));
}

}  // namespace
}  // namespace qvplatform

using namespace qvplatform;

const WCHAR* _wsetlocale(int category, const WCHAR* locale)
{
    if (category < CRT_LC_MIN || category > CRT_LC_MAX)
        return nullptr;
    LocaleState& state = State();
    std::lock_guard lock(state.lock);
    const auto index = static_cast<std::size_t>(category);
    if (locale != nullptr) {
        const std::u16string_view text(locale);
        if (category == CRT_LC_ALL && text.find(u'=') != std::u16string_view::npos) {
            if (!SetComposite(state, text))
                return nullptr;
        } else {
            std::optional<std::u16string> name = CanonicalName(text);
            if (!name)
                return nullptr;
            if (category == CRT_LC_ALL) {
                for (std::size_t each = CRT_LC_COLLATE; each <= CRT_LC_MAX; ++each)
                    state.names[each] = *name;
            } else {
                state.names[index] = std::move(*name);
            }
        }
    }
    t_results[index] = category == CRT_LC_ALL ? QueryAll(state) : state.names[index];
    return t_results[index].c_str();
}

std::size_t wcstombs(char* dest, const WCHAR* source, std::size_t count)
{
    constexpr auto kFailure = static_cast<std::size_t>(-1);
    if (source == nullptr)
        return kFailure;
    // The runtime library substitutes nothing: a character without an exact
    // mapping fails the conversion.
    const UINT codePage = CharacterTypeCodePage();
    ConverterPtr converter;
    if (codePage != 0) {
        converter = OpenExactCodePage(codePage);
        if (!converter)
            return kFailure;
    }

    std::size_t written = 0;
    for (std::u16string_view rest(source); !rest.empty();) {
        if (dest != nullptr && written == count)
            return written;
        const std::u16string_view character = rest.substr(0, CharacterLength(rest));
        const std::optional<std::string> bytes =
            converter ? ExactCharacterBytes(converter.get(), character) : LatinCharacterBytes(character);
        if (!bytes)
            return kFailure;
        if (dest != nullptr) {
            if (written + bytes->size() > count)
                return written;  // no room for the whole character
            bytes->copy(dest + written, bytes->size());
        }
        written += bytes->size();
        rest.remove_prefix(character.size());
    }
    if (dest != nullptr && written < count)
        dest[written] = '\0';
    return written;
}
