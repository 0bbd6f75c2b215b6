// The fixture of the document tests: DomTest's host factory and inline
// document, and document objects made as a host makes them, through
// QV_CreateXMLDOMDocument.
#pragma once

#include <string_view>

#include "DomTest.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/QVXMLDocumentOptions.h"

namespace qvx::test {

inline constexpr WCHAR kNoXercesObject[] =
    QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");
inline constexpr WCHAR kInvalidPointer[] = QV_TEXT("A SUPPLIED POINTER IS INVALID.");

class DocumentTest : public DomTest {
protected:
    // A new document object, without a tree.
    static ComPtr<IQV_XMLDOMDocument> NewDocument()
    {
        ComPtr<IQV_XMLDOMDocument> made;
        EXPECT_HR(S_OK, QV_CreateXMLDOMDocument(made.Receive()));
        return made;
    }

    // A new document object whose tree CreateDocument made, with no
    // namespace: a document element and a document type, both named root.
    static ComPtr<IQV_XMLDOMDocument> BuiltDocument(WideStringView root = QV_TEXT("root"))
    {
        ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        if (made) {
            EXPECT_HR(S_OK, made->CreateDocument(nullptr, Text(root).Get(), Text(root).Get(), nullptr, nullptr));
        }
        return made;
    }

    // The Xerces tree behind a document object, for looking at what the
    // interfaces do not show.
    static XERCES_CPP_NAMESPACE::DOMDocument* TreeOf(IQV_XMLDOMDocument* made)
    {
        return static_cast<XERCES_CPP_NAMESPACE::DOMDocument*>(CQV_XMLDOMNode::FromArgument(made)->GetDOMNode());
    }

    // The document element of a document object, as the host reaches it.
    static ComPtr<IQV_XMLDOMElement> DocumentElementOf(IQV_XMLDOMDocument* made)
    {
        ComPtr<IQV_XMLDOMElement> element;
        EXPECT_HR(S_OK, made->GetDocumentElement(element.Receive()));
        return element;
    }
};

}  // namespace qvx::test
