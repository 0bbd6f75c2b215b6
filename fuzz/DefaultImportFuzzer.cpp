// ParseString of the input with the default import: the parser's own pool, a
// column count and parser switches from the input's settings, then every
// record read back.
#include "SaxRun.h"

using qvx::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, size);
    const qvx::fuzz::RunCheck check("DefaultImport");
    const std::uint32_t settings = qvx::fuzz::SettingsOf(input);

    qvx::fuzz::SaxRun run(settings);
    if (!run.Parser())
        return 0;
    IQV_XMLSAXHandler* const import = run.MakeHandler(QVXML_SAXHANDLER_DEFAULTIMPORT);
    if (!import)
        return 0;
    // 0 to 15 columns.
    import->SetColumnCount(static_cast<std::int16_t>((settings >> 8) & 15));
    if (SUCCEEDED(run.Parse(qvx::fuzz::TextFromBytes(input))))
        qvx::fuzz::SaxRun::ReadRecords(import);
    return 0;
}
