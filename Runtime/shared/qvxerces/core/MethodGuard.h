// The one guard at the module's borders: every exception becomes a recorded
// error and a result here, and nowhere else.
//
// RunGuardedBy runs a body inside the module's one try block. Its clauses, in
// this order, take Xerces' SAXParseException and SAXException, its
// OutOfMemoryException and XMLException, its DOMException, the module's
// CQVXML_Exception, std::bad_alloc and anything else; each clause hands what
// it caught to a member of the border's Clauses, whose answer is the guard's
// result. Most borders differ only in a GuardPolicy, which RecordingClauses
// turns into clauses: Xerces' XMLException's message becomes the object's
// message text (the record is kept), a DOMException's code is recorded with
// the method's name, the module's CQVXML_Exception is copied into the record
// as thrown, and any other exception records a code with the method's name;
// each then answers the border's failure result. The SAX parser's parses
// bring clauses of their own (a parse problem goes into their error object).
// Each border has one thin entry below:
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
#include <new>
#include <type_traits>

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "core/CQVXML_Exception.h"
#include "core/CQV_Object.h"
#include "core/CQV_ReferenceCountedObject.h"

struct GuardPolicy {
    // A thrown CQVXML_Exception replaces the record. Without it, the
    // exception is taken as any other exception is.
    bool recordsModuleException;
    // Any other exception: the code recorded with the method's name; 0
    // records nothing.
    std::uint32_t otherExceptionCode;
    // Any other exception: the object's message text afterwards; null leaves it.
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

// Any other exception: the policy's code with the method's name, its message text.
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

// The guard itself. Clauses has one noexcept member per clause, each
// answering the guard's result: ParseProblem(const SAXParseException&),
// SAXProblem(const SAXException&), OutOfMemory() for Xerces'
// OutOfMemoryException, XercesProblem(const XMLException&),
// DOMProblem(const DOMException&), ModuleProblem(const CQVXML_Exception&),
// NoMemory() for std::bad_alloc, and OtherProblem(), whose result type is
// the guard's.
template <class Clauses, class Body>
auto RunGuardedBy(Clauses&& clauses, Body&& body) noexcept -> decltype(clauses.OtherProblem())
{
    try {
        return body();
    } catch (const XERCES_CPP_NAMESPACE::SAXParseException& problem) {
        return clauses.ParseProblem(problem);
    } catch (const XERCES_CPP_NAMESPACE::SAXException& problem) {
        return clauses.SAXProblem(problem);
    } catch (const XERCES_CPP_NAMESPACE::OutOfMemoryException&) {
        return clauses.OutOfMemory();
    } catch (const XERCES_CPP_NAMESPACE::XMLException& problem) {
        return clauses.XercesProblem(problem);
    } catch (const XERCES_CPP_NAMESPACE::DOMException& problem) {
        return clauses.DOMProblem(problem);
    } catch (const CQVXML_Exception& problem) {
        return clauses.ModuleProblem(problem);
    } catch (const std::bad_alloc&) {
        return clauses.NoMemory();
    } catch (...) {
        return clauses.OtherProblem();
    }
}

// A GuardPolicy's clauses: what they record on object (none when it is null),
// then failure. Xerces' SAX and memory exceptions and std::bad_alloc are
// other exceptions to them.
template <class Result>
struct RecordingClauses {
    const GuardPolicy& policy;
    CQV_Object* object;
    const WCHAR* methodName;
    Result failure;

    Result XercesProblem(const XERCES_CPP_NAMESPACE::XMLException& problem) noexcept
    {
        if (object)
            qvx::detail::RecordQuietly([&] { object->MessageText() = problem.getMessage(); });
        return failure;
    }
    Result DOMProblem(const XERCES_CPP_NAMESPACE::DOMException& problem) noexcept
    {
        if (object)
            qvx::detail::RecordQuietly(
                [&] { object->LastError().SetError(static_cast<std::int16_t>(problem.code), methodName, nullptr); });
        return failure;
    }
    Result ModuleProblem(const CQVXML_Exception& problem) noexcept
    {
        if (object && policy.recordsModuleException) {
            object->LastError() = problem;
            return failure;
        }
        return OtherProblem();
    }
    Result OtherProblem() noexcept
    {
        if (object)
            qvx::detail::RecordOtherException(policy, *object, methodName);
        return failure;
    }
    Result ParseProblem(const XERCES_CPP_NAMESPACE::SAXParseException&) noexcept { return OtherProblem(); }
    Result SAXProblem(const XERCES_CPP_NAMESPACE::SAXException&) noexcept { return OtherProblem(); }
    Result OutOfMemory() noexcept { return OtherProblem(); }
    Result NoMemory() noexcept { return OtherProblem(); }
};

// A guard under a GuardPolicy. object may be null (then nothing is recorded);
// methodName is the name recorded with a code ("CQV_XMLDOMNode::GetNodeName()").
template <class Result, class Body>
Result RunGuarded(const GuardPolicy& policy, CQV_Object* object, const WCHAR* methodName, Result failure,
                  Body&& body) noexcept
{
    return RunGuardedBy(RecordingClauses<Result>{policy, object, methodName, failure}, static_cast<Body&&>(body));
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

// clang-format 14 lays out a requires expression as a function body.
// clang-format off
template <class Object>
concept Counted = requires(Object& object) {
    CountOf(object).AddRef();
    CountOf(object).Release();
};
// clang-format on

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
