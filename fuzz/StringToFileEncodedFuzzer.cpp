// QV_StringToFileEncoded: the input's first line names the encoding, the rest
// is the text; the file goes to the process's scratch folder and is removed
// after each run.
#include <algorithm>
#include <system_error>

#include "FuzzHarness.h"
#include "qvxerces/QVXMLExports.h"

using qvx::fuzz::Bytes;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, size);
    const qvx::fuzz::RunCheck check("StringToFileEncoded");
    const std::uint32_t settings = qvx::fuzz::SettingsOf(input);

    const auto lineEnd = std::find(input.begin(), input.end(), std::uint8_t{'\n'});
    const Bytes name(input.begin(), lineEnd);
    const Bytes text = lineEnd == input.end() ? Bytes{} : Bytes(lineEnd + 1, input.end());

    const std::filesystem::path file = qvx::fuzz::ScratchFolder() / "encoded.txt";
    const ComPtr<IQV_HostString> fileName = qvx::fuzz::HostString(file.string<WCHAR>());
    const ComPtr<IQV_HostString> content = qvx::fuzz::HostString(qvx::fuzz::TextFromBytes(text));
    // An empty name is sometimes no string at all, as a host may pass.
    ComPtr<IQV_HostString> encoding;
    if (!name.empty() || (settings & 1))
        encoding = qvx::fuzz::HostString(qvx::fuzz::TextFromBytes(name));
    if (!fileName || !content)
        return 0;
    QV_StringToFileEncoded(content.Get(), fileName.Get(), encoding.Get());

    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return 0;
}
