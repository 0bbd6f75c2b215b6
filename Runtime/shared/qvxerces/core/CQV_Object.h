// CQV_Object: the failure state of a counted DOM object: the message of the
// last Xerces XMLException its method guard caught, and its error record.
// Node wrappers get it through CQV_ReferenceCountedObject; node lists,
// attribute maps and the DOM implementation object derive from it directly,
// so the method guard works on every DOM object through this one type.
#pragma once

#include "core/CQVXML_Exception.h"
#include "core/CQVXML_String.h"

class CQV_Object {
public:
    CQV_Object() noexcept = default;
    CQV_Object(const CQV_Object&) = delete;
    CQV_Object& operator=(const CQV_Object&) = delete;

    // The message of the last XMLException caught; no interface returns it.
    CQVXML_String& MessageText() noexcept { return m_messageText; }
    const CQVXML_String& MessageText() const noexcept { return m_messageText; }
    // The object's last error, read by GetLastErrorCode and GetLastErrorString.
    CQVXML_Exception& LastError() noexcept { return m_lastError; }
    const CQVXML_Exception& LastError() const noexcept { return m_lastError; }

protected:
    ~CQV_Object() = default;

private:
    CQVXML_String m_messageText;
    CQVXML_Exception m_lastError;
};
