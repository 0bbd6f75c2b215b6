// CQVXML_Exception: the module's internal exception and the error record that
// every DOM object keeps as its last error: a code (the id of its text in the
// module's string table), the name of the function that failed and an extra
// text. Thrown by value, caught by reference; copies share the texts.
#pragma once

#include <cstdint>

#include "core/CQVXML_String.h"
#include "qvxerces/QVXMLErrors.h"

class CQVXML_Exception {
public:
    // Code 0, both texts empty: the initial record of every object.
    CQVXML_Exception() noexcept = default;
    // The form used at every throw site.
    explicit CQVXML_Exception(std::uint32_t code) noexcept : m_code(code) {}
    // Each text is kept only when it is neither null nor empty.
    CQVXML_Exception(std::uint32_t code, const XMLCh* functionName, const XMLCh* extraInformation);

    CQVXML_Exception(const CQVXML_Exception&) noexcept = default;
    CQVXML_Exception& operator=(const CQVXML_Exception&) noexcept = default;
    ~CQVXML_Exception() = default;

    std::uint32_t GetCode() const noexcept { return m_code; }
    const CQVXML_String& GetFunctionName() const noexcept { return m_functionName; }
    const CQVXML_String& GetExtraInformation() const noexcept { return m_extraInformation; }

    // Fills target with the composed message: the code's text (when the code
    // has none, target keeps what it held), ".", then " EXCEPTION OCCURRED IN
    // FUNCTION: <name>." when there is a function name and " EXTRA
    // INFORMATION: <text>." when there is extra information. Returns the code.
    // Throws std::bad_alloc when memory runs out.
    std::uint32_t GetMessageText(CQVXML_String& target) const;

    // Sets the code (a DOM exception code, sign-extended); a null or empty
    // name or extra text keeps the one recorded before. Returns the new code.
    std::uint32_t SetError(std::int16_t code, const WCHAR* functionName, const WCHAR* extraInformation);

private:
    std::uint32_t m_code = QVXML_ERR_NONE;
    CQVXML_String m_functionName;
    CQVXML_String m_extraInformation;
};
