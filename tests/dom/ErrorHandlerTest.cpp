// The document's parse-error handler under a real Xerces parse: what it
// collects, what it tells the listener, and in which order.
#include <string_view>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "DomTest.h"
#include "dom/CQV_XMLDOMErrorHandler.h"
#include "qvhost/HostCollection.h"
#include "qvhost/HostErrorListener.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using Method = qvhost::HostErrorListener::Method;

class ErrorHandlerTest : public qvx::test::DomTest {
protected:
    // Parses text with the handler, as a load does: reset, then parse.
    static void Parse(CQV_XMLDOMErrorHandler& handler, std::string_view text, bool validate = false)
    {
        XercesDOMParser parser;
        parser.setValidationScheme(validate ? XercesDOMParser::Val_Always : XercesDOMParser::Val_Never);
        parser.setErrorHandler(&handler);
        handler.resetErrors();
        MemBufInputSource input(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "inline");
        parser.parse(input);
    }

    static qvhost::HostCollection* CollectionOf(CQV_XMLDOMErrorHandler& handler)
    {
        ComPtr<IQV_HostCollection> collection;
        handler.GetParseErrors(collection.Receive());
        return collection ? qvhost::HostCollection::FromInterface(collection.Get()) : nullptr;
    }

    qvhost::HostErrorListener listener;
};

TEST_F(ErrorHandlerTest, AFatalErrorIsCollectedAndToldAfterTheReset)
{
    CQV_XMLDOMErrorHandler handler;
    handler.SetListener(&listener, QVXML_SEVERITY_FATALERROR);
    Parse(handler, "<root>\n<open></root>");

    qvhost::HostCollection* const collection = CollectionOf(handler);
    ASSERT_NE(collection, nullptr);
    ASSERT_EQ(collection->Count(), 1u);
    ULONG type = 0;
    ULONG line = 0;
    ULONG column = 0;
    EXPECT_HR(S_OK, collection->Item(0)->GetType(&type));
    EXPECT_HR(S_OK, collection->Item(0)->GetLineNumber(&line));
    EXPECT_HR(S_OK, collection->Item(0)->GetColumnNumber(&column));
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(line, 2u);
    EXPECT_GT(column, 0u);
    EXPECT_EQ(listener.Methods(), (std::vector<Method>{Method::ResetErrors, Method::FatalError}));
    // The collection holds it while the listener is told; the handler has let go.
    EXPECT_EQ(listener.Calls()[1].errorRefCount, 1u);
    EXPECT_EQ(listener.Calls()[1].error, collection->Item(0));
    handler.SetListener(nullptr, 0);
}

TEST_F(ErrorHandlerTest, TheMaskSelectsTheSeveritiesAndEachLoadStartsAfresh)
{
    CQV_XMLDOMErrorHandler handler;
    handler.SetListener(&listener, QVXML_SEVERITY_WARNING | QVXML_SEVERITY_ERROR | QVXML_SEVERITY_FATALERROR);
    // Well-formed but not valid: undeclared elements are errors.
    Parse(handler, "<!DOCTYPE root [<!ELEMENT root EMPTY>]><root><child/></root>", true);
    qvhost::HostCollection* const collection = CollectionOf(handler);
    ASSERT_NE(collection, nullptr);
    EXPECT_GE(collection->Count(), 1u);
    for (const auto& call : listener.Calls())
        EXPECT_TRUE(call.method == Method::ResetErrors || call.method == Method::Error) << call.method;

    // Only fatal errors now, and the next load empties the collection first.
    handler.SetListener(&listener, QVXML_SEVERITY_FATALERROR);
    listener.ClearCalls();
    Parse(handler, "<!DOCTYPE root [<!ELEMENT root EMPTY>]><root><child/></root>", true);
    EXPECT_EQ(collection->Count(), 0u);
    EXPECT_EQ(listener.Methods(), std::vector<Method>{Method::ResetErrors});
    handler.SetListener(nullptr, 0);
}

TEST_F(ErrorHandlerTest, WithoutAListenerTheCollectionIsStillFilled)
{
    CQV_XMLDOMErrorHandler handler;
    Parse(handler, "<unclosed>");
    ASSERT_NE(CollectionOf(handler), nullptr);
    EXPECT_EQ(CollectionOf(handler)->Count(), 1u);
}

TEST_F(ErrorHandlerTest, WithoutAFactoryThereIsNoCollectionButTheListenerIsTold)
{
    QV_SetObjectFactory(nullptr);
    CQV_XMLDOMErrorHandler handler;
    handler.SetListener(&listener, QVXML_SEVERITY_FATALERROR);
    Parse(handler, "<unclosed>");
    EXPECT_EQ(CollectionOf(handler), nullptr);
    ASSERT_EQ(listener.Methods(), (std::vector<Method>{Method::ResetErrors, Method::FatalError}));
    // Lent for the call, then gone with the handler's reference.
    EXPECT_EQ(listener.Calls()[1].errorRefCount, 1u);
    handler.SetListener(nullptr, 0);
}

}  // namespace
