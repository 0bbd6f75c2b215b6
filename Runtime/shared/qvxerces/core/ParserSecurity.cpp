/*
 * Limits what one parse may use: characters from entities, expansions in the DTD, and parser
 * memory. Begin derives the limits from the input's size and clears the counters, so it must run
 * before each parse. The event methods then add to the counters and answer false once a limit is
 * passed, and StopParse reports and throws the matching problem. Memory is limited separately, by
 * an allocator that throws when a request does not fit, until EndParse lifts its bound.
 */
#include "core/ParserSecurity.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "qvplatform/platform.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Problem formats each of these messages with a single 64-bit argument, so each must keep exactly
// one %I64u.
constexpr WCHAR kBudgetMessage[] =
    QV_TEXT("The document's entity references expand to more than %I64u characters, the most that one parse takes.");
constexpr WCHAR kExpansionMessage[] =
    QV_TEXT("The document's DTD expands entities more than %I64u times, the most that one parse takes.");
constexpr WCHAR kMemoryMessage[] =
    QV_TEXT("The document needs more than %I64u bytes of parser memory, the most that one parse may hold.");

// Sticks at the maximum, since a wrapped total would fall back under its limit: UINT64_MAX - 1
// plus 5 gives UINT64_MAX, not 3.
constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) noexcept
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The test for zero comes first because b is the divisor in the overflow check.
constexpr std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) noexcept
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// The size of a block sits in front of it; the header keeps the alignment
// that Xerces' own manager gives.
constexpr std::size_t kHeaderBytes = alignof(std::max_align_t);

}  // namespace

MemoryManager* ParserSecurity::BoundedMemory::getExceptionMemoryManager()
{
    // Exceptions are made while a parse fails; they must never be refused.
    return XMLPlatformUtils::fgMemoryManager;
}

void* ParserSecurity::BoundedMemory::allocate(XMLSize_t size)
{
    const std::uint64_t limit = m_limit.load(std::memory_order_relaxed);
    // With a limit of 1000 and 900 held, a request for 100 passes and one for 101 is refused. The
    // min makes the room zero, not a huge wrapped number, should held ever exceed the limit.
    // Header bytes are not counted.
    if (size > limit - std::min(m_held.load(std::memory_order_relaxed), limit)) {
        m_refused.store(true, std::memory_order_relaxed);
        throw OutOfMemoryException();
    }
    auto* const block = static_cast<unsigned char*>(XMLPlatformUtils::fgMemoryManager->allocate(size + kHeaderBytes));
    std::memcpy(block, &size, sizeof size);
    // Counted after the underlying allocation, so an exception from that leaves m_held unchanged.
    m_held.fetch_add(size, std::memory_order_relaxed);
    return block + kHeaderBytes;
}

// Takes only blocks that allocate returned: the size to subtract and the real start of the block
// both come from the header in front.
void ParserSecurity::BoundedMemory::deallocate(void* block)
{
    if (!block)
        return;
    unsigned char* const start = static_cast<unsigned char*>(block) - kHeaderBytes;
    XMLSize_t size = 0;
    std::memcpy(&size, start, sizeof size);
    m_held.fetch_sub(size, std::memory_order_relaxed);
    XMLPlatformUtils::fgMemoryManager->deallocate(start);
}

// The limit lies above what is already held: with 300 bytes held, a growth of 1000 allows 1300.
// Memory kept from before therefore does not use up the new parse's share.
void ParserSecurity::BoundedMemory::Bound(std::uint64_t growth) noexcept
{
    m_limit.store(SaturatingAdd(m_held.load(std::memory_order_relaxed), growth), std::memory_order_relaxed);
    m_refused.store(false, std::memory_order_relaxed);
}

// Leaves m_refused set, so a refusal can still be seen after the parse; the next Bound clears it.
void ParserSecurity::BoundedMemory::Unbound() noexcept { m_limit.store(UINT64_MAX, std::memory_order_relaxed); }

ParserSecurity::ParserSecurity() : m_memory(new BoundedMemory) {}

ParserSecurity::~ParserSecurity() { m_memory->Release(); }

// A null manager or one of another class fails the cast and gives an empty hold.
ParserSecurity::MemoryHold ParserSecurity::HoldMemory(MemoryManager* manager) noexcept
{
    if (auto* const memory = dynamic_cast<BoundedMemory*>(manager))
        return MemoryHold(memory);
    return MemoryHold();
}

void ParserSecurity::Begin(std::uint64_t inputBytes) noexcept
{
    // The floor keeps small documents usable. Were it 1000 with a rate of 10, an input of 50 bytes
    // would get 1000 and one of 200 bytes 2000.
    m_budget = std::max(kBudgetFloor, SaturatingMultiply(kBudgetPerInputByte, inputBytes));
    m_charged = 0;
    m_externalEntities = 0;
    m_lastDeclarationReader.reset();
    m_declarationExpansions = 0;
    m_memory->Bound(SaturatingMultiply(kMemoryPerBudgetCharacter, m_budget));
}

void ParserSecurity::EndParse() noexcept { m_memory->Unbound(); }

// Reaching the budget exactly is allowed: with 990 of 1000 charged, 10 more pass and 11 do not. A
// refused charge stays in the total, so later charges are refused too until Begin.
bool ParserSecurity::Charge(std::uint64_t characters) noexcept
{
    m_charged = SaturatingAdd(m_charged, characters);
    return m_charged <= m_budget;
}

// An internal entity is charged its value's length at each start. An external one only raises the
// nesting count here, and its text is charged as TextDelivered receives it.
bool ParserSecurity::EntityStarted(const XMLEntityDecl& entity) noexcept
{
    if (entity.isExternal()) {
        ++m_externalEntities;
        return true;
    }
    return Charge(entity.getValueLen());
}

void ParserSecurity::EntityEnded(const XMLEntityDecl& entity) noexcept
{
    // The test for zero keeps an end without a counted start from wrapping the count.
    if (entity.isExternal() && m_externalEntities > 0)
        --m_externalEntities;
}

bool ParserSecurity::TextDelivered(XMLSize_t length) noexcept { return m_externalEntities == 0 || Charge(length); }

// Values are charged whether or not an entity supplied them. Only the first count elements belong
// to this element, as Xerces reuses the vector and it may hold more.
bool ParserSecurity::AttributesDelivered(const RefVectorOf<XMLAttr>& attributes, XMLSize_t count) noexcept
{
    std::uint64_t characters = 0;
    for (XMLSize_t index = 0; index < count; ++index)
        characters = SaturatingAdd(characters, XMLString::stringLen(attributes.elementAt(index)->getValue()));
    return Charge(characters);
}

bool ParserSecurity::DeclarationsDelivered(XMLSize_t readerNumber) noexcept
{
    // Readers are numbered across parses: the first markup of the DTD comes
    // from the document's own reader and sets the start.
    if (!m_lastDeclarationReader) {
        m_lastDeclarationReader = readerNumber;
        return true;
    }
    // A higher number means new readers were opened since; a lower one is a return to an outer
    // reader and adds nothing. Starting at 5, the sequence 8, 5, 9 adds 3, 0 and 1, so 4
    // expansions.
    if (readerNumber > *m_lastDeclarationReader) {
        m_declarationExpansions = SaturatingAdd(m_declarationExpansions, readerNumber - *m_lastDeclarationReader);
        m_lastDeclarationReader = readerNumber;
    }
    return m_declarationExpansions <= m_securityManager.getEntityExpansionLimit();
}

// The exception keeps its own copy of the message, so the local buffer may go. Without a locator
// the position is empty ids and zeros.
SAXParseException ParserSecurity::Problem(const XMLCh* format, std::uint64_t limit, const Locator* where)
{
    WCHAR message[256];
    wnsprintfW(message, static_cast<int>(std::size(message)), format, limit);
    if (where)
        return SAXParseException(message, *where);
    return SAXParseException(message, XMLUni::fgZeroLenString, XMLUni::fgZeroLenString, 0, 0);
}

// Never returns normally. The handler hears of the problem first, and if it throws, its exception
// leaves in place of this one. The budget message is the fallback whenever the expansion limit has
// not been passed.
void ParserSecurity::StopParse(ErrorHandler* handler, const Locator* where) const
{
    const std::uint64_t expansionLimit = m_securityManager.getEntityExpansionLimit();
    const SAXParseException problem = m_declarationExpansions > expansionLimit
                                          ? Problem(kExpansionMessage, expansionLimit, where)
                                          : Problem(kBudgetMessage, m_budget, where);
    if (handler)
        handler->fatalError(problem);
    throw problem;
}

// Repeats Begin's product, so the two must change together for the message to name the bound in
// force. The problem is returned, not thrown.
SAXParseException ParserSecurity::MemoryProblem(const Locator* where) const
{
    return Problem(kMemoryMessage, SaturatingMultiply(kMemoryPerBudgetCharacter, m_budget), where);
}
