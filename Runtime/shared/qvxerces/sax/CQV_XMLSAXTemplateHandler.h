// CQV_XMLSAXTemplateHandler: what the template parser and the template import
// share. Both work on the host's template list (set through SetTemplateList)
// and keep the path of the open elements, each name after a "/", in a buffer
// of the host's pool. Their items, texts and records all live in that pool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sax/CQV_XMLSAXHandler.h"

class CQV_XMLSAXTemplateHandler : public CQV_XMLSAXHandler {
public:
    // The pool is the host's: these handlers are never made with one of their
    // own, so ownPool stays empty in practice.
    CQV_XMLSAXTemplateHandler(QVCORE_POOL pool, std::uint32_t flags, PoolOwner ownPool = {}) noexcept;

protected:
    ~CQV_XMLSAXTemplateHandler() override;

    // A pool copy of text (null for null). Throws std::bad_alloc when the
    // pool gives no block.
    WCHAR* CopyText(const WCHAR* text) const;

    // The path grows by "/" and name. Throws std::bad_alloc when the buffer
    // cannot grow.
    void EnterElement(const XMLCh* name);
    // The path drops the name and its "/". The characters stay in the buffer:
    // until the next start tag, Path() still reads as the path of the element
    // started last, and the next start tag writes over it.
    void LeaveElement(const XMLCh* name) noexcept;
    // A new document has no open elements, also after a parse that an error
    // stopped inside some.
    void ForgetOpenElements() noexcept;
    // NUL-terminated; empty before the first start tag.
    const WCHAR* Path() const noexcept { return m_path ? m_path : QV_TEXT(""); }
    // The length of the open elements' path: Path()'s own right after a
    // start tag.
    std::size_t PathLength() const noexcept { return m_pathLength; }

    // Which texts of an item are pool blocks to free: all that are not null
    // (an item this handler is making), or only those that are neither null
    // nor empty (an item of the host's list).
    enum class ItemTexts { AllPoolCopies, NonEmptyOnly };
    // Frees an item with its texts.
    void FreeItem(QVXML_SAXTEMPLATEITEM* item, ItemTexts texts) const noexcept;

private:
    void AppendToPath(const WCHAR* text);

    // A block of the pool, grown by QVCORE_PoolAppendText; freed with the
    // handler.
    WCHAR* m_path = nullptr;
    std::uint32_t m_pathCapacity = 0;
    std::uint32_t m_pathLength = 0;
};
