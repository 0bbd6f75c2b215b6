// Documents whose entities expand without bound, as both of the module's
// parsers must refuse them: built in the test, small on disk, enormous once
// expanded.
#pragma once

#include <string>

#include "qvplatform/platform.h"

namespace qvx::test {

// A document that declares entities (the DTD's declarations, in order) and
// then has body as its content.
inline WideString WithEntities(const WideString& declarations, const WideString& body)
{
    return QV_TEXT("<!DOCTYPE r [") + declarations + QV_TEXT("]>") + body;
}

inline WideString Repeated(const WideString& text, int times)
{
    WideString repeated;
    repeated.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Ten levels, each entity ten references to the one below: 10^9 "lol"s.
inline WideString BillionLaughs()
{
    WideString declarations = QV_TEXT("<!ENTITY lol0 'lol'>");
    for (int level = 1; level < 10; ++level)
        declarations +=
            QV_TEXT("<!ENTITY lol") + WideString(1, static_cast<WCHAR>(QV_TEXT('0') + level)) + QV_TEXT(" '") +
            // clang-format off
                        Repeated(QV_TEXT("&lol") + WideString(1, static_cast<WCHAR>(QV_TEXT('0') + level - 1)) + QV_TEXT(";"), 10) +
                        QV_TEXT("'>");
    // clang-format on
    return WithEntities(declarations, QV_TEXT("<r><a>&lol9;</a></r>"));
}

// One internal entity of 100,000 characters referenced 20,000 times: 2 * 10^9
// characters from 160 KB.
inline WideString QuadraticBlowUp()
{
    // clang-format off
    return WithEntities(QV_TEXT("<!ENTITY e '") + WideString(100'000, QV_TEXT('a')) + QV_TEXT("'>"),
                        QV_TEXT("<r><a>") + Repeated(QV_TEXT("&e;"), 20'000) + QV_TEXT("</a></r>"));
    // clang-format on
}

// References in one attribute value, which Xerces expands without telling
// the parser.
inline WideString AttributeBlowUp()
{
    // clang-format off
    return WithEntities(QV_TEXT("<!ENTITY e '") + WideString(100'000, QV_TEXT('a')) + QV_TEXT("'>"),
                        QV_TEXT("<r x='") + Repeated(QV_TEXT("&e;"), 2'000) + QV_TEXT("'/>"));
    // clang-format on
}

}  // namespace qvx::test
