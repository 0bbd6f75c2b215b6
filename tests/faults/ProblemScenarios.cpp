// Parse problems under faults: a document load that collects a malformed
// text's problem, and a SAX parse that leaves its parse-error object.
#include <string>

#include "HostStrings.h"
#include "Scenarios.h"
#include "qvhost/HostCollection.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLSAXError.h"
#include "qvxerces/IQV_XMLSAXParser.h"

namespace qvx::test::faults {

namespace {

std::string Describe(IQV_XMLSAXError& problem)
{
    ULONG type = 0;
    ULONG line = 0;
    ULONG column = 0;
    const XMLCh* message = nullptr;
    const XMLCh* systemId = nullptr;
    problem.GetType(&type);
    problem.GetLineNumber(&line);
    problem.GetColumnNumber(&column);
    problem.GetMessage(&message);
    problem.GetSystemId(&systemId);
    return std::to_string(type) + " " + std::to_string(line) + ":" + std::to_string(column) + " " + Utf8(message) +
           " (" + Utf8(systemId) + ")\n";
}

}  // namespace

void ReportParseProblems(ScenarioRun& run)
{
    const HostStringPtr malformed = MakeHostString(QV_TEXT("<r><a>1</a><b></r>"));
    // A problem whose parse-error object cannot be made is not reported: the
    // load goes on without it, and a failed SAX parse answers E_FAIL with no
    // object to fetch.
    const std::vector<FaultKind> lostWithoutMemory = {FaultKind::ModuleAllocation, FaultKind::HostAllocation};

    run.StartFaults();
    [&] {
        ComPtr<IQV_XMLDOMDocument> document;
        if (!run.Step("QV_CreateXMLDOMDocument", run.module.QV_CreateXMLDOMDocument(document.Receive()),
                      CreationFailures()) ||
            !run.Step("LoadDocumentFromMemory", document->LoadDocumentFromMemory(malformed.Get()),
                      {{{FaultKind::ModuleAllocation}, E_UNEXPECTED, {}}}))
            return;
        ComPtr<IQV_HostCollection> collection;
        document->GetParseErrors(collection.Receive());
        std::string collected;
        if (collection)
            for (IQV_XMLSAXError* problem : static_cast<qvhost::HostCollection*>(collection.Get())->Items())
                collected += Describe(*problem);
        run.Add({"problems collected", collected, std::nullopt, lostWithoutMemory, true});

        ComPtr<IQV_XMLSAXParser> parser;
        if (!run.Step("QV_CreateXMLSAXParser", run.module.QV_CreateXMLSAXParser(parser.Receive()), CreationFailures()))
            return;
        // E_FAIL is the parse's answer to this text.
        const HRESULT parsed = parser->ParseString(malformed.Get());
        if (!run.Step("ParseString", parsed == E_FAIL ? S_OK : parsed,
                      {{{FaultKind::ModuleAllocation, FaultKind::HostAllocation}, E_OUTOFMEMORY, {}}}))
            return;
        ComPtr<IQV_XMLSAXError> problem;
        const bool fetched = parser->GetError(problem.Receive()) == S_OK && problem;
        run.Add({"parse-error object", fetched ? Describe(*problem.Get()) : std::string("(none)"), std::nullopt,
                 lostWithoutMemory, true});
    }();
    run.StopFaults();
}

}  // namespace qvx::test::faults
