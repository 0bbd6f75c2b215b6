// The template parser over the input's first part, then a template import of
// its second part (the parts split at kSeparator), with the host's pool and
// template list between them as a host keeps them: the detail band's own item
// dropped and the columns numbered in item order.
#include "SaxRun.h"
#include "qvcore/qvcore.h"
#include "qvplatform/platform.h"
#include "qvxerces/Owners.h"
#include "qvxerces/QVXMLSAXRecords.h"

using qvx::fuzz::Bytes;

namespace {

// The host's pool and list of template items; both outlive the parser.
class HostTemplate {
public:
    HostTemplate() : m_pool(QVCORE_PoolCreate(0)), m_list(m_pool ? QVCORE_ListCreate(m_pool.Get(), 0) : nullptr) {}
    ~HostTemplate()
    {
        if (!m_list)
            return;
        for (void* item = QVCORE_ListFirst(m_list); item; item = QVCORE_ListCurrent(m_list))
            FreeCurrentItem();
        QVCORE_ListDestroy(m_list);
    }
    HostTemplate(const HostTemplate&) = delete;
    HostTemplate& operator=(const HostTemplate&) = delete;

    explicit operator bool() const noexcept { return m_list != nullptr; }
    QVCORE_POOL Pool() const noexcept { return m_pool.Get(); }
    QVCORE_LIST List() const noexcept { return m_list; }

    // Returns the number of columns.
    std::int16_t DropBandAndNumberColumns() noexcept
    {
        std::int16_t column = 0;
        for (void* element = QVCORE_ListFirst(m_list); element;) {
            auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(element);
            if (item->nKind == QVXML_SAXITEM_ATTRIBUTE && _wcsicmp(item->pszName, QV_TEXT("__qvband")) == 0) {
                FreeCurrentItem();
                element = QVCORE_ListCurrent(m_list);
                continue;
            }
            if (column < INT16_MAX)
                item->nColumn = column++;
            element = QVCORE_ListNext(m_list);
        }
        return column;
    }

private:
    void FreeCurrentItem() noexcept
    {
        auto* const item = static_cast<QVXML_SAXTEMPLATEITEM*>(QVCORE_ListCurrent(m_list));
        QVCORE_PoolFree(m_pool.Get(), item->pszName);
        QVCORE_PoolFree(m_pool.Get(), item->pszPath);
        QVCORE_PoolFree(m_pool.Get(), item->pszValue);
        QVCORE_PoolFree(m_pool.Get(), item);
        QVCORE_ListRemoveCurrent(m_list);
    }

    PoolOwner m_pool;
    QVCORE_LIST m_list;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvx::fuzz::AttachModule();
    return 0;
}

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
    if (!run.Parser() ||
        !run.MakeHandler(QVXML_SAXHANDLER_TEMPLATEPARSER, hostTemplate.Pool(), hostTemplate.List()))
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
