#include "AllocationRefusal.h"

#ifdef _WIN32

namespace qvx::test::faults {

bool AllocationRefusalAvailable() { return false; }
void RefuseAllocationsAfter(int) {}
unsigned RefusedAllocations() { return 0; }

}  // namespace qvx::test::faults

#else

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include <dlfcn.h>
#include <link.h>
#include <unwind.h>

namespace qvx::test::faults {

namespace {

// Who owns a code address: the module's side (the module, Xerces, ICU), the
// libraries that allocate on a caller's behalf (the platform layer, which the
// stand-in host uses too, the C and C++ libraries, the unwinder, the
// sanitizers), or anyone else (this program, the stand-in host, gtest, the
// loader).
enum class Owner { Module, Runtime, Other };

struct Segment {
    std::uintptr_t begin;
    std::uintptr_t end;
    Owner owner;
};

constexpr std::size_t kMaxSegments = 64;
Segment g_segments[kMaxSegments];
std::size_t g_segmentCount = 0;

std::atomic<int> g_successesLeft{-1};  // -1: nothing refused
std::atomic<unsigned> g_refused{0};
// Set while this thread is in a replacement: what the forwarded call or the
// stack walk allocates is neither counted nor refused.
thread_local bool t_inside = false;

Owner OwnerOfLibrary(std::string_view path)
{
    const std::string_view name = path.substr(path.rfind('/') + 1);
    for (const std::string_view module : {"libqvxerces.", "libxerces-c", "libicu"})
        if (name.starts_with(module))
            return Owner::Module;
    for (const std::string_view runtime :
         {"libqvplatform.", "libstdc++.", "libc.", "libm.", "libgcc_s.", "libasan.", "libubsan.", "libpthread."})
        if (name.starts_with(runtime))
            return Owner::Runtime;
    return Owner::Other;
}

int AddSegments(dl_phdr_info* info, std::size_t, void*)
{
    const Owner owner = OwnerOfLibrary(info->dlpi_name != nullptr ? info->dlpi_name : "");
    if (owner == Owner::Other)
        return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && g_segmentCount < kMaxSegments; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
            g_segments[g_segmentCount++] = {begin, begin + header.p_memsz, owner};
        }
    }
    return 0;
}

Owner OwnerOf(std::uintptr_t address)
{
    for (std::size_t i = 0; i < g_segmentCount; ++i)
        if (address >= g_segments[i].begin && address < g_segments[i].end)
            return g_segments[i].owner;
    return Owner::Other;
}

// The walk up from a runtime function to the code it works for: the first
// frame past the runtimes decides.
struct Walk {
    std::uintptr_t caller;
    bool callerFound = false;
    bool counted = false;
    int frames = 0;
};

_Unwind_Reason_Code StepUp(_Unwind_Context* context, void* argument)
{
    Walk& walk = *static_cast<Walk*>(argument);
    const std::uintptr_t address = _Unwind_GetIP(context);
    if (address == 0 || ++walk.frames > 64)
        return _URC_END_OF_STACK;
    if (!walk.callerFound) {
        walk.callerFound = address == walk.caller;
        return _URC_NO_REASON;
    }
    switch (OwnerOf(address - 1)) {
    case Owner::Runtime:
        return _URC_NO_REASON;
    case Owner::Module:
        walk.counted = true;
        break;
    case Owner::Other:
        break;
    }
    return _URC_END_OF_STACK;
}

bool Counted(std::uintptr_t caller)
{
    switch (OwnerOf(caller - 1)) {
    case Owner::Module:
        return true;
    case Owner::Other:
        return false;
    case Owner::Runtime:
        break;
    }
    Walk walk{caller};
    _Unwind_Backtrace(StepUp, &walk);
    return walk.counted;
}

// Whether the allocation that caller asks for may go ahead.
bool MayAllocate(void* callerAddress)
{
    if (g_successesLeft.load(std::memory_order_relaxed) < 0 || t_inside)
        return true;
    t_inside = true;
    bool allowed = true;
    if (Counted(reinterpret_cast<std::uintptr_t>(callerAddress))) {
        if (g_successesLeft.load() == 0) {
            allowed = false;
            ++g_refused;
        } else {
            --g_successesLeft;
        }
    }
    t_inside = false;
    return allowed;
}

alignas(std::max_align_t) unsigned char g_arena[4096];
std::size_t g_arenaUsed = 0;
thread_local bool t_resolving = false;

void* FromArena(std::size_t size)
{
    const std::size_t rounded = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (g_arenaUsed + rounded > sizeof g_arena)
        return nullptr;
    void* const block = g_arena + g_arenaUsed;
    g_arenaUsed += rounded;
    return block;
}

bool InArena(const void* block)
{
    const auto* const byte = static_cast<const unsigned char*>(block);
    return byte >= g_arena && byte < g_arena + sizeof g_arena;
}

using MallocFunction = void* (*)(std::size_t);
using CallocFunction = void* (*)(std::size_t, std::size_t);
using ReallocFunction = void* (*)(void*, std::size_t);
using FreeFunction = void (*)(void*);
using NewFunction = void* (*)(std::size_t);
using NothrowNewFunction = void* (*)(std::size_t, const std::nothrow_t&);
using AlignedNewFunction = void* (*)(std::size_t, std::align_val_t);
using AlignedNothrowNewFunction = void* (*)(std::size_t, std::align_val_t, const std::nothrow_t&);

MallocFunction g_malloc = nullptr;
CallocFunction g_calloc = nullptr;
ReallocFunction g_realloc = nullptr;
FreeFunction g_free = nullptr;
NewFunction g_new = nullptr;
NewFunction g_newArray = nullptr;
NothrowNewFunction g_nothrowNew = nullptr;
NothrowNewFunction g_nothrowNewArray = nullptr;
AlignedNewFunction g_alignedNew = nullptr;
AlignedNewFunction g_alignedNewArray = nullptr;
AlignedNothrowNewFunction g_alignedNothrowNew = nullptr;
AlignedNothrowNewFunction g_alignedNothrowNewArray = nullptr;

// The definitions these replace, found together at the first call of any.
// While dlsym looks for them, an allocation of its own is served from a small
// arena that is never freed, and a block it frees is let go.
template <class Function>
void Find(Function& next, const char* name)
{
    next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::atomic<bool> g_resolved{false};

bool Resolved()
{
    if (g_resolved.load(std::memory_order_acquire))
        return true;
    if (t_resolving)
        return false;
    t_resolving = true;
    Find(g_malloc, "malloc");
    Find(g_calloc, "calloc");
    Find(g_realloc, "realloc");
    Find(g_free, "free");
    Find(g_new, "_Znwm");
    Find(g_newArray, "_Znam");
    Find(g_nothrowNew, "_ZnwmRKSt9nothrow_t");
    Find(g_nothrowNewArray, "_ZnamRKSt9nothrow_t");
    Find(g_alignedNew, "_ZnwmSt11align_val_t");
    Find(g_alignedNewArray, "_ZnamSt11align_val_t");
    Find(g_alignedNothrowNew, "_ZnwmSt11align_val_tRKSt9nothrow_t");
    Find(g_alignedNothrowNewArray, "_ZnamSt11align_val_tRKSt9nothrow_t");
    t_resolving = false;
    g_resolved.store(true, std::memory_order_release);
    return true;
}

// A call forwarded with this thread marked inside, so that the C++ runtime's
// operator new does not count again in malloc.
template <class Call>
auto Forwarded(Call call)
{
    struct Inside {
        const bool was = std::exchange(t_inside, true);
        ~Inside() { t_inside = was; }
    } inside;
    return call();
}

void* RefusedBlock()
{
    errno = ENOMEM;
    return nullptr;
}

}  // namespace

bool AllocationRefusalAvailable() { return true; }

void RefuseAllocationsAfter(int successes)
{
    g_successesLeft = -1;
    if (successes >= 0) {
        // The libraries as loaded now: the module is loaded anew for each test.
        g_segmentCount = 0;
        dl_iterate_phdr(AddSegments, nullptr);
    }
    g_refused = 0;
    g_successesLeft = successes;
}

unsigned RefusedAllocations() { return g_refused; }

}  // namespace qvx::test::faults

using namespace qvx::test::faults;

// The replacements. Each is kept out of line, so that its return address is
// its caller's.

extern "C" __attribute__((noinline)) void* malloc(std::size_t size)
{
    if (!Resolved())
        return FromArena(size);
    if (!MayAllocate(__builtin_return_address(0)))
        return RefusedBlock();
    return Forwarded([&] { return g_malloc(size); });
}

extern "C" __attribute__((noinline)) void* calloc(std::size_t count, std::size_t size)
{
    if (!Resolved()) {
        void* const block = count != 0 && size > SIZE_MAX / count ? nullptr : FromArena(count * size);
        if (block != nullptr)
            std::memset(block, 0, count * size);
        return block;
    }
    if (!MayAllocate(__builtin_return_address(0)))
        return RefusedBlock();
    return Forwarded([&] { return g_calloc(count, size); });
}

extern "C" __attribute__((noinline)) void* realloc(void* block, std::size_t size)
{
    if (!Resolved())
        return nullptr;
    if (InArena(block)) {
        // Never made by the real allocator: moved out of the arena.
        void* const moved = malloc(size);
        if (moved != nullptr)
            std::memcpy(moved, block,
                        std::min<std::size_t>(size, g_arena + sizeof g_arena - static_cast<unsigned char*>(block)));
        return moved;
    }
    // A realloc to nothing frees; it is never refused.
    if (size != 0 && !MayAllocate(__builtin_return_address(0)))
        return RefusedBlock();
    return Forwarded([&] { return g_realloc(block, size); });
}

extern "C" void free(void* block)
{
    if (block == nullptr || InArena(block) || !Resolved())
        return;
    g_free(block);
}

__attribute__((noinline)) void* operator new(std::size_t size)
{
    Resolved();
    if (!MayAllocate(__builtin_return_address(0)))
        throw std::bad_alloc();
    return Forwarded([&] { return g_new(size); });
}

__attribute__((noinline)) void* operator new[](std::size_t size)
{
    Resolved();
    if (!MayAllocate(__builtin_return_address(0)))
        throw std::bad_alloc();
    return Forwarded([&] { return g_newArray(size); });
}

__attribute__((noinline)) void* operator new(std::size_t size, const std::nothrow_t& nothrow) noexcept
{
    Resolved();
    if (!MayAllocate(__builtin_return_address(0)))
        return nullptr;
    return Forwarded([&] { return g_nothrowNew(size, nothrow); });
}

__attribute__((noinline)) void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept
{
    Resolved();
    if (!MayAllocate(__builtin_return_address(0)))
        return nullptr;
    return Forwarded([&] { return g_nothrowNewArray(size, nothrow); });
}

__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t alignment)
{
    Resolved();
    if (!MayAllocate(__builtin_return_address(0)))
        throw std::bad_alloc();
    return Forwarded([&] { return g_alignedNew(size, alignment); });
}

__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t alignment)
{
    Resolved();
    if (!MayAllocate(__builtin_return_address(0)))
        throw std::bad_alloc();
    return Forwarded([&] { return g_alignedNewArray(size, alignment); });
}

__attribute__((noinline)) void* operator new(std::size_t size, std::align_val_t alignment,
                                             const std::nothrow_t& nothrow) noexcept
{
    Resolved();
    if (!MayAllocate(__builtin_return_address(0)))
        return nullptr;
    return Forwarded([&] { return g_alignedNothrowNew(size, alignment, nothrow); });
}

__attribute__((noinline)) void* operator new[](std::size_t size, std::align_val_t alignment,
                                               const std::nothrow_t& nothrow) noexcept
{
    Resolved();
    if (!MayAllocate(__builtin_return_address(0)))
        return nullptr;
    return Forwarded([&] { return g_alignedNothrowNewArray(size, alignment, nothrow); });
}

#endif
