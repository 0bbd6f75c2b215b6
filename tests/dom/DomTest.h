// The fixture of the DOM tests: a registered host factory, an inline
// document, and the host's view of its nodes: a wrapper reached as
// navigation reaches it, its last error, the texts of host strings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include "Assertions.h"
#include "HostStrings.h"
#include "InlineDocument.h"
#include "dom/NodeLinks.h"
#include "dom/NodeResults.h"
#include "qvhost/HostObjectFactory.h"
#include "qvxerces/IQV_XMLDOMAttr.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMEntity.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/IQV_XMLDOMNotation.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"
#include "qvxerces/QVXMLExports.h"

namespace qvx::test {

class DomTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HR(S_OK, QV_SetObjectFactory(&factory)); }
    void TearDown() override { QV_SetObjectFactory(nullptr); }

    // The wrapper of node with one reference, as navigation hands it out.
    template <class Interface = IQV_XMLDOMNode>
    static ComPtr<Interface> Wrap(XERCES_CPP_NAMESPACE::DOMNode* node)
    {
        ComPtr<Interface> wrapper;
        ReturnNode(node, wrapper.Receive());
        return wrapper;
    }

    // Another interface of the same object.
    template <class Interface>
    static ComPtr<Interface> As(IUnknown* object, REFIID iid)
    {
        ComPtr<Interface> other;
        if (object)
            object->QueryInterface(iid, reinterpret_cast<void**>(other.Receive()));
        return other;
    }

    // The wrapper of node as its class interface, for the classes that no
    // method hands out by type.
    template <class Interface>
    static ComPtr<Interface> WrapAs(XERCES_CPP_NAMESPACE::DOMNode* node, REFIID iid)
    {
        return As<Interface>(Wrap(node).Get(), iid);
    }

    // Xerces' own DOM implementation, for trees and document types made
    // without a parser.
    static XERCES_CPP_NAMESPACE::DOMImplementation* Implementation()
    {
        return XERCES_CPP_NAMESPACE::DOMImplementationRegistry::getDOMImplementation(QV_TEXT("Core"));
    }
    struct ReleaseNode {
        void operator()(XERCES_CPP_NAMESPACE::DOMNode* node) const { node->release(); }
    };
    // A tree made by Implementation(), released when it goes.
    using OwnedDocument = std::unique_ptr<XERCES_CPP_NAMESPACE::DOMDocument, ReleaseNode>;

    // The composed message of an object's last error, and its code.
    template <class Object>
    static WideString LastMessage(Object* object)
    {
        HostStringPtr message;
        object->GetLastErrorString(message.Receive());
        return message ? TextOf(message) : QV_TEXT("(none)");
    }

    static HostStringPtr Text(WideStringView text) { return MakeHostString(text); }

    // What Xerces tells the wrapper linked to node when it deletes the node.
    static void ReportDeleted(XERCES_CPP_NAMESPACE::DOMNode* node)
    {
        GetNodeWrapper(node)->handle(XERCES_CPP_NAMESPACE::DOMUserDataHandler::NODE_DELETED, nullptr, nullptr, node,
                                     nullptr);
    }

    XERCES_CPP_NAMESPACE::DOMElement* Root() const { return document->getDocumentElement(); }
    // The first element of that name in the document.
    XERCES_CPP_NAMESPACE::DOMElement* Element(const WCHAR* name) const
    {
        auto* list = document->getElementsByTagName(name);
        return list->getLength() ? static_cast<XERCES_CPP_NAMESPACE::DOMElement*>(list->item(0)) : nullptr;
    }

    qvhost::HostObjectFactory factory;
    InlineDocument document;
};

// Expects a failed call: E_UNEXPECTED, then the code and the composed message
// in the object's record.
#define EXPECT_RECORDED(object, call, code, message)                       \
    do {                                                                   \
        EXPECT_HR(E_UNEXPECTED, (call));                                   \
        EXPECT_EQ(static_cast<ULONG>(code), (object)->GetLastErrorCode()); \
        EXPECT_U16_EQ(message, ::qvx::test::DomTest::LastMessage(object)); \
    } while (false)

}  // namespace qvx::test
