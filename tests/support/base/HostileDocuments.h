// Documents whose entities expand without bound, as both of the module's
// parsers must refuse them: built in the test, small on disk, enormous once
// expanded.
#pragma once

#include <string>

namespace qvx::test {

// A document that declares entities (the DTD's declarations, in order) and
// then has body as its content.
inline std::u16string WithEntities(const std::u16string& declarations, const std::u16string& body)
{
    return u"<!DOCTYPE r [" + declarations + u"]>" + body;
}

inline std::u16string Repeated(const std::u16string& text, int times)
{
    std::u16string repeated;
    repeated.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Ten levels, each entity ten references to the one below: 10^9 "lol"s.
inline std::u16string BillionLaughs()
{
    std::u16string declarations = u"<!ENTITY lol0 'lol'>";
    for (int level = 1; level < 10; ++level)
        declarations += u"<!ENTITY lol" + std::u16string(1, static_cast<char16_t>(u'0' + level)) + u" '" +
                        Repeated(u"&lol" + std::u16string(1, static_cast<char16_t>(u'0' + level - 1)) + u";", 10) +
                        u"'>";
    return WithEntities(declarations, u"<r><a>&lol9;</a></r>");
}

// One internal entity of 100,000 characters referenced 20,000 times: 2 * 10^9
// characters from 160 KB.
inline std::u16string QuadraticBlowUp()
{
    return WithEntities(u"<!ENTITY e '" + std::u16string(100'000, u'a') + u"'>",
                        u"<r><a>" + Repeated(u"&e;", 20'000) + u"</a></r>");
}

// References in one attribute value, which Xerces expands without telling
// the parser.
inline std::u16string AttributeBlowUp()
{
    return WithEntities(u"<!ENTITY e '" + std::u16string(100'000, u'a') + u"'>",
                        u"<r x='" + Repeated(u"&e;", 2'000) + u"'/>");
}

}  // namespace qvx::test
