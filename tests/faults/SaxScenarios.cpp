// The SAX imports under faults, each writing its trace: the default import of
// a host string, and a template parsed from a host string followed by the
// template import of a file.
#include <string>
#include <vector>

#include "Files.h"
#include "HostStrings.h"
#include "Scenarios.h"
#include "qvcore/qvcore.h"
#include "qvcore/qvcore_testing.h"
#include "qvxerces/ComPtr.h"
#include "qvxerces/IQV_XMLSAXParser.h"
#include "qvxerces/IQV_XMLTrace.h"
#include "qvxerces/QVXMLSAXRecords.h"

namespace qvx::test::faults {

namespace {

// Two rows of two columns, in each form a host string reaches Xerces: its
// UTF-8 conversion, a byte-swapped copy, and its ANSI conversion.
constexpr WCHAR kRowsBody[] =
    // clang-format off
    QV_TEXT("<rows>\n")
    QV_TEXT("  <row><a>1</a><b/></row>\n")
    QV_TEXT("  <row><a>x\ny</a><b>  </b></row>\n")
    QV_TEXT("</rows>");
// clang-format on
constexpr const WCHAR* kRowsDeclarations[] = {
    // clang-format off
    QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
    QV_TEXT("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>\n"),
    QV_TEXT(""),
    // clang-format on
};

// A title that the detail band's restart removes, then four items.
constexpr WCHAR kTemplate[] =
    // clang-format off
    QV_TEXT("<data><title>Report</title>")
    QV_TEXT("<row __qvband=\"detail\"><name>n</name><age unit=\"years\">a</age></row></data>");
// clang-format on
constexpr char kTemplateData[] =
    "<data>"
    "<row __qvband=\"detail\"><name>Ann</name><age unit=\"y\">30</age></row>"
    "<row __qvband=\"detail\"><name>Bob</name></row>"
    "<row __qvband=\"detail\"><name>Cy</name><age unit=\"m\">5</age></row>"
    "</data>";

AllowedFailures TraceCreationFailures()
{
    return {{{FaultKind::ModuleAllocation, FaultKind::HostAllocation}, E_OUTOFMEMORY, {}}};
}

// A log that cannot be named, opened, or given its mark.
AllowedFailures TraceOpenFailures()
{
    return {{{FaultKind::ModuleAllocation, FaultKind::HostAllocation, FaultKind::FileOpen, FaultKind::FileWrite},
             E_FAIL,
             {}}};
}

// The handler or the pool made for it.
AllowedFailures HandlerFailures()
{
    return {{{FaultKind::ModuleAllocation, FaultKind::HostAllocation}, E_OUTOFMEMORY, {}}};
}

// A parse stopped by memory running out; E_FAIL when the host could not make
// the strings of the declaration test, or a file could not be opened, or
// Xerces turned a refused allocation into an exception of its own (a reader
// or transcoder it could not make), which ends a parse as any failure does.
AllowedFailures ParseFailures()
{
    return {{{FaultKind::ModuleAllocation, FaultKind::HostAllocation}, E_OUTOFMEMORY, {}},
            {{FaultKind::HostAllocation, FaultKind::FileOpen, FaultKind::EveryAllocation}, E_FAIL, {}}};
}

AllowedFailures NoFailures() { return {}; }

// A trace log with tracing on, opened on path; the log's banner carries a
// fixed date, so that every run writes the same bytes.
bool OpenTrace(ScenarioRun& run, ComPtr<IQV_XMLTrace>& trace, const std::filesystem::path& path)
{
    return run.Step("QV_CreateXMLTrace", run.module.QV_CreateXMLTrace(trace.Receive()), TraceCreationFailures()) &&
           run.Step("IQV_XMLTrace::Open", trace->Open(1, path.string<WCHAR>().c_str()), TraceOpenFailures());
}

// The records as the host reads a table: "value column row-start
// occurrence", one a line.
std::string RecordsOf(IQV_XMLSAXHandler* handler)
{
    std::string records;
    QVXML_SAXRECORD* record = nullptr;
    if (handler->GetRow(&record) != S_OK)
        return records;
    do {
        records += (record->pszValue ? Utf8(record->pszValue) : std::string("(null)")) + " " +
                   std::to_string(record->nColumn) + " " + std::to_string(record->bRowStart) + " " +
                   std::to_string(record->nOccurrence) + "\n";
    } while (handler->GetNextRecord(&record) == S_OK);
    return records;
}

std::string ItemsOf(QVCORE_LIST list)
{
    std::string items;
    for (void* element = QVCORE_ListFirst(list); element; element = QVCORE_ListNext(list)) {
        const auto* const item = static_cast<const QVXML_SAXTEMPLATEITEM*>(element);
        items += std::to_string(item->nKind) + " " + Utf8(item->pszName) + " " + Utf8(item->pszPath) + " " +
                 Utf8(item->pszValue) + "\n";
    }
    return items;
}

// The host's columns: each item its place in the list.
void AssignColumns(QVCORE_LIST list)
{
    std::int16_t column = 0;
    for (void* element = QVCORE_ListFirst(list); element; element = QVCORE_ListNext(list))
        static_cast<QVXML_SAXTEMPLATEITEM*>(element)->nColumn = column++;
}

// The host frees its items, whatever a stopped parse left in the list.
void FreeItems(QVCORE_POOL pool, QVCORE_LIST list)
{
    while (void* element = QVCORE_ListFirst(list)) {
        auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(element);
        for (WCHAR* text : {item->pszName, item->pszPath, item->pszValue})
            if (text)
                QVCORE_PoolFree(pool, text);
        QVCORE_PoolFree(pool, item);
        QVCORE_ListRemoveCurrent(list);
    }
}

void FixTraceDate() { QVCORE_TestSetDateTime(QV_TEXT("2026-12-27"), QV_TEXT("18:00:00")); }

// A trace that a write fault cuts short is the only loss the imports take
// without failing: they do not look at what the log answers.
ProductPart TracePart(const std::filesystem::path& path)
{
    return {"trace file",
            FileState(path),
            std::optional<std::optional<std::string>>(std::optional<std::string>()),
            {FaultKind::FileWrite}};
}

}  // namespace

void DefaultImportWithTrace(ScenarioRun& run)
{
    FixTraceDate();
    const auto tracePath = run.folders.work / "import.log";
    std::vector<HostStringPtr> texts;
    for (const WCHAR* declaration : kRowsDeclarations)
        texts.push_back(MakeHostString(WideString(declaration) + kRowsBody));

    run.StartFaults();
    [&] {
        ComPtr<IQV_XMLTrace> trace;
        ComPtr<IQV_XMLSAXParser> parser;
        IQV_XMLSAXHandler* import = nullptr;
        if (!OpenTrace(run, trace, tracePath) ||
            !run.Step("QV_CreateXMLSAXParser", run.module.QV_CreateXMLSAXParser(parser.Receive()),
                      CreationFailures()) ||
            !run.Step("CreateHandler", parser->CreateHandler(nullptr, 0, QVXML_SAXHANDLER_DEFAULTIMPORT, &import),
                      HandlerFailures()) ||
            !run.Step("SetColumnCount", import->SetColumnCount(2), NoFailures()) ||
            !run.Step("SetTrace", import->SetTrace(trace.Get()), NoFailures()))
            return;
        for (std::size_t form = 0; form < texts.size(); ++form) {
            if (!run.Step("ParseString", parser->ParseString(texts[form].Get()), ParseFailures()))
                return;
            run.Add({"records of text " + std::to_string(form), RecordsOf(import)});
        }
    }();
    run.StopFaults();
    run.Add(TracePart(tracePath));
}

void TemplateParseAndImportWithTrace(ScenarioRun& run)
{
    FixTraceDate();
    const auto tracePath = run.folders.work / "template.log";
    const auto dataPath = run.folders.work / "data.xml";
    WriteFileBytes(dataPath, kTemplateData);
    const HostStringPtr templateText = MakeHostString(kTemplate);
    const HostStringPtr dataName = MakeHostString(dataPath.string<WCHAR>());
    const QVCORE_POOL pool = QVCORE_PoolCreate(0);
    const QVCORE_LIST list = QVCORE_ListCreate(pool, 0);

    run.StartFaults();
    [&] {
        ComPtr<IQV_XMLTrace> trace;
        ComPtr<IQV_XMLSAXParser> parser;
        IQV_XMLSAXHandler* handler = nullptr;
        if (!OpenTrace(run, trace, tracePath) ||
            !run.Step("QV_CreateXMLSAXParser", run.module.QV_CreateXMLSAXParser(parser.Receive()),
                      CreationFailures()) ||
            !run.Step("CreateHandler", parser->CreateHandler(pool, 0, QVXML_SAXHANDLER_TEMPLATEPARSER, &handler),
                      HandlerFailures()) ||
            !run.Step("SetTemplateList", handler->SetTemplateList(list), NoFailures()) ||
            !run.Step("ParseString", parser->ParseString(templateText.Get()), ParseFailures()))
            return;
        run.Add({"template items", ItemsOf(list)});
        AssignColumns(list);
        if (!run.Step("CreateHandler", parser->CreateHandler(pool, 0, QVXML_SAXHANDLER_TEMPLATEIMPORT, &handler),
                      HandlerFailures()) ||
            !run.Step("SetColumnCount", handler->SetColumnCount(4), NoFailures()) ||
            !run.Step("SetTemplateList", handler->SetTemplateList(list), NoFailures()) ||
            !run.Step("SetTrace", handler->SetTrace(trace.Get()), NoFailures()) ||
            !run.Step("ParseFile", parser->ParseFile(dataName.Get()), ParseFailures()))
            return;
        run.Add({"records", RecordsOf(handler)});
    }();
    run.StopFaults();
    FreeItems(pool, list);
    QVCORE_ListDestroy(list);
    QVCORE_PoolDestroy(pool);
    run.Add(TracePart(tracePath));
}

}  // namespace qvx::test::faults
