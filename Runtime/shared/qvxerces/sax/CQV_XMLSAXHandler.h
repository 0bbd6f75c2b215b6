// CQV_XMLSAXHandler: the base of the SAX import handlers. Xerces' SAXParser
// calls it through HandlerBase's document and error callbacks; it remembers
// the last two callbacks as event codes, owns the records that an import makes
// (blocks of its QVCORE pool in a QVCORE list), stops the parse on errors, and
// answers IQV_XMLSAXHandler, through which the host sets it up and walks the
// records. By itself (QVXML_SAXHANDLER_BASE) it makes no records; the imports
// derive from it and replace characters, endElement, startDocument and
// startElement, building their records with the operations below.
//
// The SAX parser object makes a handler with one reference, its own, and lets
// it go when it makes the next handler or goes itself; the host adds and
// releases references only in pairs.
#pragma once

#include <cstdint>

#include <xercesc/sax/HandlerBase.hpp>

#include "core/CQV_ComObject.h"
#include "core/Owners.h"
#include "core/SlotDeclaration.h"
#include "qvxerces/IQV_XMLSAXHandler.h"

// A live object of the module, as every object the host can hold is.
class CQV_XMLSAXHandler : public CQV_ComObject<CQV_XMLSAXHandler, XERCES_CPP_NAMESPACE::HandlerBase, IQV_XMLSAXHandler,
                                               CountedReferences<1, LiveObject::Counted>> {
public:
    using AttributeList = XERCES_CPP_NAMESPACE::AttributeList;
    using Locator = XERCES_CPP_NAMESPACE::Locator;
    using SAXParseException = XERCES_CPP_NAMESPACE::SAXParseException;

    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLSAXHandler, IUnknown, IQV_XMLSAXHandler),
        QV_INTERFACE_ENTRY(CQV_XMLSAXHandler, IQV_XMLSAXHandler, IQV_XMLSAXHandler),
    };

    // A handler whose records and texts live in pool, allocated with flags.
    // ownPool, when given, holds that same pool and goes with the handler.
    CQV_XMLSAXHandler(QVCORE_POOL pool, std::uint32_t flags, PoolOwner ownPool = {}) noexcept;

    QVXML_SAXHANDLER_SLOTS(QV_DECLARE_SLOT)

    void characters(const XMLCh* chars, XMLSize_t length) override;
    // Puts the read cursor on the first record.
    void endDocument() override;
    void endElement(const XMLCh* name) override;
    void processingInstruction(const XMLCh* target, const XMLCh* data) override;
    void setDocumentLocator(const Locator* locator) override;
    void startDocument() override;
    void startElement(const XMLCh* name, AttributeList& attributes) override;
    // A warning stops the parse only when the host asked for it; every error
    // and fatal error does. Each stops it by throwing a copy of the exception.
    void warning(const SAXParseException& exception) override;
    void error(const SAXParseException& exception) override;
    void fatalError(const SAXParseException& exception) override;

    // The current event becomes the previous one and event the current one;
    // answers the event that was current.
    std::uint32_t SetLastEvent(std::uint32_t event) noexcept;

    CQV_XMLSAXHandler(const CQV_XMLSAXHandler&) = delete;
    CQV_XMLSAXHandler& operator=(const CQV_XMLSAXHandler&) = delete;

protected:
    ~CQV_XMLSAXHandler() override;
    friend ComObjectBase;

    std::uint32_t CurrentEvent() const noexcept { return m_currentEvent; }
    std::uint32_t PreviousEvent() const noexcept { return m_previousEvent; }

    // What the handler kinds read: the pool that holds the records (and the
    // template items), its allocation flags, the host's template list (null
    // until set), the row's width and the records made in the current row.
    QVCORE_POOL Pool() const noexcept { return m_pool; }
    std::uint32_t Flags() const noexcept { return m_flags; }
    QVCORE_LIST TemplateList() const noexcept { return m_templateList; }
    std::int16_t ColumnCount() const noexcept { return m_columnCount; }
    std::int16_t ColumnCounter() const noexcept { return m_columnCounter; }

    // True for a text that holds nothing but spaces, tabs, line feeds and
    // carriage returns (an empty or null one included).
    static bool IsWhitespace(const XMLCh* text, XMLSize_t length) noexcept;

    // Frees every record with its value and the list, and forgets the read
    // cursor.
    void ClearRecords() noexcept;
    // ClearRecords, then a new empty list. Throws std::bad_alloc when QVCORE
    // cannot make the list.
    void StartRecordList();

    // Appends a new record to the list of StartRecordList for the next column
    // of the row (the column counter, which goes up) and makes it current; its
    // value is null; answers it. Throws std::bad_alloc when the pool gives no
    // block.
    QVXML_SAXRECORD& StartRecord();
    // Appends length characters of text to the current record's value; with
    // lineEnds, a carriage return goes before every line feed. Throws
    // std::bad_alloc when the value cannot grow.
    void AppendToValue(const XMLCh* text, std::size_t length, bool lineEnds);

    // Keeps a pool copy of chunk, a whitespace-only text, in place of the
    // one kept before.
    void KeepPendingWhitespace(const XMLCh* chunk);
    // Appends the kept whitespace, when there is some, to the current
    // record's value and forgets it.
    void AppendPendingWhitespace();
    void DropPendingWhitespace() noexcept { m_pendingWhitespace.Reset(); }

    // Ends the row when the column counter has reached the column count:
    // answers whether it did (the counter is then back at 0).
    bool EndRowIfComplete() noexcept;

    // The trace, when the host gave one; the results of its calls are not
    // looked at.
    bool Tracing() const noexcept { return m_trace != nullptr; }
    void TraceText(const WCHAR* text) noexcept;
    void TraceHostText(std::uint32_t id) noexcept;
    void TraceNewLine() noexcept;

private:
    // Room in the current record's value for characters more and its NUL.
    // The pool's block sizes are 32-bit: a longer value throws std::bad_alloc.
    void GrowValue(QVXML_SAXRECORD& record, std::size_t characters);

    // Declared before everything kept in it.
    PoolOwner m_ownPool;
    QVCORE_POOL m_pool;
    std::uint32_t m_flags;
    QVCORE_LIST m_records = nullptr;
    // During a parse the record being filled; after it, the read cursor.
    QVXML_SAXRECORD* m_current = nullptr;
    // The current record's value: its characters and the room its block has.
    std::size_t m_valueLength = 0;
    std::size_t m_valueCapacity = 0;
    PoolText m_pendingWhitespace;
    ULONG m_warningAsError = 0;
    QVCORE_LIST m_templateList = nullptr;
    const Locator* m_locator = nullptr;
    IQV_XMLTrace* m_trace = nullptr;
    std::int16_t m_columnCount = 0;
    // Records made in the current row; kept from one parse to the next.
    std::int16_t m_columnCounter = 0;
    std::uint32_t m_currentEvent = QVXML_SAXEVENT_NONE;
    std::uint32_t m_previousEvent = QVXML_SAXEVENT_NONE;
};
