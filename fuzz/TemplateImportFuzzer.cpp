// The template parser over the input's first part, then a template import of
// its second part (the parts split at kSeparator), with the host's pool and
// template list between them as a host keeps them: the detail band's own item
// dropped and the columns numbered in item order.
#include "SaxRun.h"
#include "qvhost/HostTemplate.h"
#include "qvxerces/QVXMLSAXRecords.h"

using qvhost::HostTemplate;
using qvx::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, size);
    const qvx::fuzz::RunCheck check("TemplateImport");
    const std::uint32_t settings = qvx::fuzz::SettingsOf(input);
    const auto [templateBytes, dataBytes] = qvx::fuzz::SplitAtSeparator(input);

    HostTemplate hostTemplate;
    if (!hostTemplate)
        return 0;
    qvx::fuzz::SaxRun run(settings);
    if (!run.Parser() || !run.MakeHandler(QVXML_SAXHANDLER_TEMPLATEPARSER, hostTemplate.Pool(), hostTemplate.List()))
        return 0;
    // A host imports only after a template that parsed; a failed one may
    // still have left items, which the import must take as they are.
    run.Parse(qvx::fuzz::TextFromBytes(templateBytes));
    const std::int16_t columns = hostTemplate.DropBandAndNumberColumns();

    IQV_XMLSAXHandler* const import =
        run.MakeHandler(QVXML_SAXHANDLER_TEMPLATEIMPORT, hostTemplate.Pool(), hostTemplate.List());
    if (!import)
        return 0;
    // Mostly the template's own count; sometimes fewer, to cut columns off.
    import->SetColumnCount((settings >> 8) & 1 ? static_cast<std::int16_t>(columns / 2) : columns);
    if (SUCCEEDED(run.Parse(qvx::fuzz::TextFromBytes(dataBytes))))
        qvx::fuzz::SaxRun::ReadRecords(import);
    return 0;
}
