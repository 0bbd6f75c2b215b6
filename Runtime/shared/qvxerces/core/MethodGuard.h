// The one guard at the module's borders: every exception becomes a recorded
// error and a result here, and nowhere else.
//
// A guard runs its body inside one try block with four catch clauses, in this
// order: Xerces' XMLException (its message becomes the object's message text;
// the record is kept), Xerces' DOMException (its code is recorded with the
// method's name), the module's CQVXML_Exception (copied into the record as
// thrown) and any other exception (a code recorded with the method's name).
// After any clause the guard answers its failure result. What differs between
// the borders is a GuardPolicy; each border has one thin entry below:
//
//   HRESULT CQV_XMLDOMNode::GetNodeName(IQV_HostString** name)
//   {
//       return GuardMethod(*this, QV_TEXT("CQV_XMLDOMNode::GetNodeName()"), [&] { ...; return S_OK; });
//   }
//
//   QVXML_API HRESULT QV_CreateXMLTrace(IQV_XMLTrace** trace)
//   {
//       ...
//       return GuardExport(E_OUTOFMEMORY, [&] { ...; return S_OK; });
//   }
//
// The success path costs one try block: no allocation, no formatting.
#pragma once

#include <cstdint>
#include <type_traits>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "core/CQVXML_Exception.h"
#include "core/CQV_Object.h"
#include "core/CQV_ReferenceCountedObject.h"

struct GuardPolicy {
    // Clause 3: a thrown CQVXML_Exception replaces the record. Without it, the
    // exception is taken by the last clause like any other.
    bool recordsModuleException;
    // Clause 4: the code recorded with the method's name; 0 records nothing.
    std::uint32_t otherExceptionCode;
    // Clause 4: the object's message text afterwards; null leaves it.
    const WCHAR* otherExceptionMessage = nullptr;
};

// The methods of the DOM's objects.
inline constexpr GuardPolicy kMethodPolicy{true, QVXML_ERR_UNSPECIFIED};
// GetLastErrorCode and GetLastErrorString, which answer 2010 after any clause.
inline constexpr GuardPolicy kErrorAccessorPolicy{true, QVXML_ERR_NESTED_EXCEPTION};
// The document's loads: no clause of their own for the module's exception;
// any other exception leaves the record and says so in the message text.
inline constexpr GuardPolicy kLoadPolicy{false, QVXML_ERR_NONE, QV_TEXT("An error occured during parsing.")};
// A method that raises only the module's exception (GetXMLDecl): it is
// copied as thrown, under no method name; anything else (what a host's
// factory might throw) is only kept from leaving the module.
inline constexpr GuardPolicy kModuleExceptionPolicy{true, QVXML_ERR_NONE};
// The plain C exports and the objects that keep no error record: nothing is
// recorded (there is no object), only the result answers.
inline constexpr GuardPolicy kExportPolicy{false, QVXML_ERR_NONE};

namespace qvx::detail {

// Recording may itself run out of memory; the guard's caller still gets its
// failure result, with the record as far as it got.
template <class Record>
void RecordQuietly(Record&& record) noexcept
{
    try {
        record();
    } catch (...) {
    }
}

// The last clause: the policy's code with the method's name, its message text.
inline void RecordOtherException(const GuardPolicy& policy, CQV_Object& object, const WCHAR* methodName) noexcept
{
    RecordQuietly([&] {
        if (policy.otherExceptionCode != QVXML_ERR_NONE)
            object.LastError().SetError(static_cast<std::int16_t>(policy.otherExceptionCode), methodName, nullptr);
        if (policy.otherExceptionMessage)
            object.MessageText() = policy.otherExceptionMessage;
    });
}

}  // namespace qvx::detail

// The guard itself. object may be null (then nothing is recorded); methodName
// is the name recorded with a code ("CQV_XMLDOMNode::GetNodeName()").
template <class Result, class Body>
Result RunGuarded(const GuardPolicy& policy, CQV_Object* object, const WCHAR* methodName, Result failure,
                  Body&& body) noexcept
{
    using qvx::detail::RecordQuietly;
    try {
        return body();
    } catch (const XERCES_CPP_NAMESPACE::XMLException& exception) {
        if (object)
            RecordQuietly([&] { object->MessageText() = exception.getMessage(); });
    } catch (const XERCES_CPP_NAMESPACE::DOMException& exception) {
        if (object)
            RecordQuietly([&] {
                object->LastError().SetError(static_cast<std::int16_t>(exception.code), methodName, nullptr);
            });
    } catch (const CQVXML_Exception& exception) {
        if (object) {
            if (policy.recordsModuleException)
                object->LastError() = exception;
            else
                qvx::detail::RecordOtherException(policy, *object, methodName);
        }
    } catch (...) {
        if (object)
            qvx::detail::RecordOtherException(policy, *object, methodName);
    }
    return failure;
}

// A reference on a counted object for the length of one call: the host's
// objects that the call reaches (its factory, strings, listener) may let go
// of the object's last reference, and the object goes only after the call.
template <class Counted>
class CallReference {
public:
    explicit CallReference(Counted& object) noexcept : m_object(object) { m_object.AddRef(); }
    ~CallReference() { m_object.Release(); }
    CallReference(const CallReference&) = delete;
    CallReference& operator=(const CallReference&) = delete;

private:
    Counted& m_object;
};

namespace qvx::detail {

// What counts object's references: a node wrapper reaches IUnknown by several
// interfaces, and its one count is its CQV_ReferenceCountedObject base's.
template <class Object>
auto& CountOf(Object& object) noexcept
{
    if constexpr (std::is_base_of_v<CQV_ReferenceCountedObject, Object>)
        return static_cast<CQV_ReferenceCountedObject&>(object);
    else
        return object;
}

template <class Object>
concept Counted = requires(Object& object) {
    CountOf(object).AddRef();
    CountOf(object).Release();
};

}  // namespace qvx::detail

// A DOM method: E_UNEXPECTED after any clause. The object is held for the
// call.
template <class Object, class Body>
HRESULT GuardMethod(Object& object, const WCHAR* methodName, Body&& body) noexcept
{
    if constexpr (qvx::detail::Counted<Object>) {
        auto& counted = qvx::detail::CountOf(object);
        const CallReference held(counted);
        return RunGuarded(kMethodPolicy, &object, methodName, E_UNEXPECTED, static_cast<Body&&>(body));
    } else {
        return RunGuarded(kMethodPolicy, &object, methodName, E_UNEXPECTED, static_cast<Body&&>(body));
    }
}

// GetLastErrorCode and GetLastErrorString: they return the code itself, 2010
// after any clause.
template <class Body>
std::uint32_t GuardErrorAccessor(CQV_Object& object, const WCHAR* methodName, Body&& body) noexcept
{
    return RunGuarded(kErrorAccessorPolicy, &object, methodName, std::uint32_t{QVXML_ERR_NESTED_EXCEPTION},
                      static_cast<Body&&>(body));
}

// A C export or a method of an object without an error record: failure after
// any exception (host-string conversions, the allocator, Xerces, the host's
// own objects), so that none leaves the module.
template <class Body>
HRESULT GuardExport(HRESULT failure, Body&& body) noexcept
{
    return RunGuarded(kExportPolicy, nullptr, nullptr, failure, static_cast<Body&&>(body));
}
