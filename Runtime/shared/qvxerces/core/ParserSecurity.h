// The rule that both of the module's parsers follow against documents that
// expand entities without bound.
//
// Xerces' SecurityManager, with its default limit, stops a parse after 50,000
// entity expansions. That bounds exponential expansion ("billion laughs") but
// not one long entity referenced many times, so a parse also has a budget of
// the characters that entity expansion delivers to it: the larger of
// kBudgetFloor and kBudgetPerInputByte times the input's size in bytes. It is
// charged with
//  - the whole replacement text of every expansion that the scanner starts in
//    content (nested ones charge themselves), read from the entity's
//    declaration, so that markup and whitespace inside an entity cost as much
//    as its text does;
//  - the text that an external parsed entity delivers in content;
//  - the values of every start tag's attributes: Xerces expands references in
//    attribute values and in the DTD's attribute defaults without telling the
//    parser, so they are charged as delivered.
// Xerces counts only the expansions in content against its limit, and tells
// the parser nothing of the parameter entities that it expands in the DTD,
// whose replacement texts it delivers as markup. Xerces numbers every reader
// it opens in order, so the parser reads the current number at every
// declaration, comment, processing instruction and white space of the DTD
// (each expansion outside a literal delivers white space at least): the
// readers opened in the DTD count against the same limit.
// While Xerces builds one value from references it does not report (an
// attribute value, an attribute default, an entity value made of parameter
// entities), only the memory it holds shows the growth: the memory manager
// that the parser is made with lets that grow by kMemoryPerBudgetCharacter
// bytes per character of the budget during a parse, and refuses more with
// Xerces' OutOfMemoryException. Past either bound the parse stops with a
// fatal problem.
//
//   class CQV_SAXParser : public SAXParser {
//       explicit CQV_SAXParser(ParserSecurity& security)
//           : SAXParser(nullptr, security.Memory(), nullptr), m_security(security) {}
//       void startEntityReference(const XMLEntityDecl& entity) override
//       {
//           if (!m_security.EntityStarted(entity))
//               m_security.StopParse(getErrorHandler(), Position());
//           SAXParser::startEntityReference(entity);
//       }
//       ...
//   };
//
//   {
//       const ParseFrame frame(security, parser, inputBytes);   // BeginParse ... EndParse
//       parser.parse(source);        // OutOfMemoryException and MemoryBoundReached():
//   }                                // report security.MemoryProblem(position)
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLEntityDecl.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/RefVectorOf.hpp>
#include <xercesc/util/SecurityManager.hpp>

class ParserSecurity {
public:
    static constexpr std::uint64_t kBudgetFloor = 10'000'000;
    static constexpr std::uint64_t kBudgetPerInputByte = 64;
    static constexpr std::uint64_t kMemoryPerBudgetCharacter = 16;

    class MemoryHold;

    // Throws std::bad_alloc.
    ParserSecurity();
    ~ParserSecurity();
    ParserSecurity(const ParserSecurity&) = delete;
    ParserSecurity& operator=(const ParserSecurity&) = delete;

    // The memory manager to make the parser with. It lives as long as this
    // object and every MemoryHold on it: a tree that Xerces copies from one
    // of the parser's trees is made with it too, and whoever owns such a copy
    // holds it (HoldMemory) until the copy is released.
    XERCES_CPP_NAMESPACE::MemoryManager* Memory() noexcept { return m_memory; }
    // A hold on manager when it is some parser's memory; an empty one for any
    // other manager (Xerces' own lives for the process).
    static MemoryHold HoldMemory(XERCES_CPP_NAMESPACE::MemoryManager* manager) noexcept;

    // Before every parse: installs the security manager on parser (which also
    // starts Xerces' own count of expansions again) and sets the budget and
    // the memory bound for an input of inputBytes. Parser is a SAXParser or an
    // AbstractDOMParser.
    template <class Parser>
    void BeginParse(Parser& parser, std::uint64_t inputBytes)
    {
        parser.setSecurityManager(&m_securityManager);
        Begin(inputBytes);
    }
    // After every parse, however it ended: lifts the memory bound.
    void EndParse() noexcept;

    // The charges, as the parser sees each event. Each answers false once the
    // budget is spent; the parser then stops the parse with StopParse.
    [[nodiscard]] bool EntityStarted(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entity) noexcept;
    void EntityEnded(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entity) noexcept;
    // Text delivered in content: charged while an external entity is open.
    [[nodiscard]] bool TextDelivered(XMLSize_t length) noexcept;
    [[nodiscard]] bool AttributesDelivered(
        const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attributes, XMLSize_t count) noexcept;
    // Markup of the DTD delivered while the scanner reads the reader of
    // readerNumber (XMLReader::getReaderNum).
    [[nodiscard]] bool DeclarationsDelivered(XMLSize_t readerNumber) noexcept;

    // The fatal problem of a spent budget, at where (null: no position): told
    // to handler (when there is one) as a fatal error, then thrown, so that
    // the parse stops whatever the handler does with it.
    [[noreturn]] void StopParse(XERCES_CPP_NAMESPACE::ErrorHandler* handler,
                                const XERCES_CPP_NAMESPACE::Locator* where) const;

    // A fatal problem of the module's own at where (null: no position): the
    // message is format (a wnsprintfW format) with limit put in.
    static XERCES_CPP_NAMESPACE::SAXParseException Problem(const XMLCh* format, std::uint64_t limit,
                                                           const XERCES_CPP_NAMESPACE::Locator* where);

    // Whether the memory bound refused an allocation of the current parse;
    // Xerces then ends the parse with its OutOfMemoryException.
    bool MemoryBoundReached() const noexcept { return m_memory->Refused(); }
    // The fatal problem to report for it, at where (null: no position).
    XERCES_CPP_NAMESPACE::SAXParseException MemoryProblem(const XERCES_CPP_NAMESPACE::Locator* where) const;

    // The budget of the current parse, in characters, and what is charged.
    std::uint64_t Budget() const noexcept { return m_budget; }
    std::uint64_t Charged() const noexcept { return m_charged; }

private:
    // Xerces' memory manager with the count of what the parser holds and a
    // bound on its growth, which only a parse sets.
    // Counted: the parser's object and every hold share it. Copies of the
    // parser's trees may be used on other threads than the parser's, so what
    // it counts is atomic.
    class BoundedMemory final : public XERCES_CPP_NAMESPACE::MemoryManager {
    public:
        XERCES_CPP_NAMESPACE::MemoryManager* getExceptionMemoryManager() override;
        void* allocate(XMLSize_t size) override;
        void deallocate(void* block) override;

        // From now on the held memory may grow by at most growth bytes.
        void Bound(std::uint64_t growth) noexcept;
        void Unbound() noexcept;
        bool Refused() const noexcept { return m_refused.load(std::memory_order_relaxed); }

        void AddReference() noexcept { m_references.fetch_add(1, std::memory_order_relaxed); }
        void Release() noexcept
        {
            if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete this;
        }

    private:
        std::atomic<std::uint64_t> m_held{0};
        std::atomic<std::uint64_t> m_limit{UINT64_MAX};
        std::atomic<bool> m_refused{false};
        std::atomic<unsigned> m_references{1};
    };

    void Begin(std::uint64_t inputBytes) noexcept;
    bool Charge(std::uint64_t characters) noexcept;

    XERCES_CPP_NAMESPACE::SecurityManager m_securityManager;
    BoundedMemory* m_memory;
    std::uint64_t m_budget = kBudgetFloor;
    std::uint64_t m_charged = 0;
    // External entities open in content, whose text is charged as delivered.
    std::size_t m_externalEntities = 0;
    // The highest reader number that the DTD's markup came from (none yet in
    // this parse: no DTD seen), and the readers opened in the DTD after the
    // first.
    std::optional<XMLSize_t> m_lastDeclarationReader;
    std::uint64_t m_declarationExpansions = 0;
};

// One reference on a parser's memory, or none.
class ParserSecurity::MemoryHold {
public:
    MemoryHold() noexcept = default;
    MemoryHold(MemoryHold&& other) noexcept : m_memory(std::exchange(other.m_memory, nullptr)) {}
    MemoryHold& operator=(MemoryHold&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_memory = std::exchange(other.m_memory, nullptr);
        }
        return *this;
    }
    ~MemoryHold() { reset(); }
    void reset() noexcept
    {
        if (m_memory)
            std::exchange(m_memory, nullptr)->Release();
    }

private:
    friend class ParserSecurity;
    explicit MemoryHold(BoundedMemory* memory) noexcept : m_memory(memory) { m_memory->AddReference(); }
    BoundedMemory* m_memory = nullptr;
};

// One parse under the rule: BeginParse when the frame is made, EndParse when
// it goes, however the parse ends. Both of the module's parsers parse inside
// one.
class ParseFrame {
public:
    template <class Parser>
    ParseFrame(ParserSecurity& security, Parser& parser, std::uint64_t inputBytes) : m_security(security)
    {
        security.BeginParse(parser, inputBytes);
    }
    ~ParseFrame() { m_security.EndParse(); }
    ParseFrame(const ParseFrame&) = delete;
    ParseFrame& operator=(const ParseFrame&) = delete;

private:
    ParserSecurity& m_security;
};
