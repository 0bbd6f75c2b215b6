/*
 * Fills the error record and turns it into one readable message. Constructor and SetError store a
 * text only when it has content, and GetMessageText relies on that: an empty field drops its whole
 * sentence, label included.
 */
#include "core/CQVXML_Exception.h"

#include "core/ResourceStrings.h"

CQVXML_Exception::CQVXML_Exception(std::uint32_t code, const XMLCh* functionName, const XMLCh* extraInformation)
    : m_code(code)
{
    if (!CQVXML_String::IsEmpty(functionName))
        m_functionName = functionName;
    if (!CQVXML_String::IsEmpty(extraInformation))
        m_extraInformation = extraInformation;
}

std::uint32_t CQVXML_Exception::GetMessageText(CQVXML_String& target) const
{
    CQVXML_String space;
    CQVXML_String period;
    CQVXML_String inFunction;
    CQVXML_String extraInformation;
    // A code without a text leaves the target as the caller gave it.
    LoadResourceString(m_code, target);
    LoadResourceString(QVXML_STR_SPACE, space);
    LoadResourceString(QVXML_STR_PERIOD, period);
    LoadResourceString(QVXML_STR_FUNCTION, inFunction);
    LoadResourceString(QVXML_STR_EXTRA, extraInformation);

    // Added whether or not the code had a text, so an empty target and an unknown code give just
    // the period.
    target += period;
    if (!m_functionName.IsEmpty()) {
        target += space;
        target += inFunction;
        target += m_functionName;
        target += period;
    }
    if (!m_extraInformation.IsEmpty()) {
        target += space;
        target += extraInformation;
        target += m_extraInformation;
        target += period;
    }
    return m_code;
}

std::uint32_t CQVXML_Exception::SetError(std::int16_t code, const WCHAR* functionName, const WCHAR* extraInformation)
{
    // Sign extension: -1 is recorded as 0xFFFFFFFF, while 8 stays 8.
    m_code = static_cast<std::uint32_t>(static_cast<std::int32_t>(code));
    // With a null name, GetMessageText pairs the new code with the function recorded earlier.
    if (!CQVXML_String::IsEmpty(functionName))
        m_functionName = functionName;
    if (!CQVXML_String::IsEmpty(extraInformation))
        m_extraInformation = extraInformation;
    return m_code;
}
