/*
 * Runs a test's call on a thread of fixed stack size, builds the large XML texts, and wraps a
 * document object's calls for the fixtures. The call and its outcome live in one heap object that
 * both threads own; the worker reports its end under the mutex, and the waiting side joins it
 * before passing on an exception. Loads and saves return their HRESULT for the test to judge,
 * while the other document helpers record a failed expectation themselves.
 */
#include "HostileTest.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>

#include "qvhost/HostCollection.h"
#include "qvxerces/IQV_XMLSAXError.h"

namespace qvx::test {

namespace {

// What the case's thread shares with the waiting test: the call, its end,
// and an exception that left it (a failed ASSERT does not throw, but a
// std::bad_alloc might). Shared, so that a thread left running past the limit
// never touches freed memory before the program ends.
struct BoundedCall {
    std::function<void()> call;
    std::mutex mutex;
    std::condition_variable ended;
    // The condition of the wait, guarded by the mutex: a call that ends before the wait begins is
    // still seen, and a spurious wakeup is not taken for the end.
    bool done = false;
    std::exception_ptr failure;
};

void* RunCall(void* argument)
{
    // Takes this thread's own share first, then frees the heap holder that carried it through the
    // void pointer.
    const std::shared_ptr<BoundedCall> shared(*static_cast<std::shared_ptr<BoundedCall>*>(argument));
    delete static_cast<std::shared_ptr<BoundedCall>*>(argument);
    std::exception_ptr failure;
    try {
        // Runs without the mutex; holding it would keep the waiting side from returning at its
        // time limit.
        shared->call();
    } catch (...) {
        // An exception that left a thread's start routine would terminate the program, so it is
        // carried over to the waiting thread.
        failure = std::current_exception();
    }
    const std::lock_guard lock(shared->mutex);
    shared->failure = failure;
    shared->done = true;
    shared->ended.notify_all();
    return nullptr;
}

}  // namespace

void RunBounded(const char* what, const std::function<void()>& call)
{
    auto shared = std::make_shared<BoundedCall>();
    // Copies the function object, but what a lambda captured by reference stays in the caller's
    // frame, so this function must not return while the call runs.
    shared->call = call;
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, kHostStackBytes));
    pthread_t thread;
    // RunCall deletes this holder; when no thread starts, the branch below does.
    auto* const argument = new std::shared_ptr<BoundedCall>(shared);
    const int started = pthread_create(&thread, &attributes, RunCall, argument);
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        delete argument;
        FAIL() << "cannot start the thread of " << what;
    }
    std::unique_lock lock(shared->mutex);
    if (!shared->ended.wait_for(lock, kHangLimit, [&] { return shared->done; })) {
        std::fprintf(stderr, "%s did not end within %lld seconds\n", what, static_cast<long long>(kHangLimit.count()));
        std::fflush(stderr);
        // Runs no destructors or exit handlers, which could pull state from under the running
        // thread.
        std::_Exit(EXIT_FAILURE);
    }
    lock.unlock();
    pthread_join(thread, nullptr);
    if (shared->failure)
        std::rethrow_exception(shared->failure);
}

WideString Nested(std::size_t depth)
{
    WideString text;
    // Seven characters per level for both tags and six for the text: depth 2 gives 20.
    text.reserve(depth * 7 + 6);
    for (std::size_t level = 0; level < depth; ++level)
        text += QV_TEXT("<d>");
    text += QV_TEXT("bottom");
    for (std::size_t level = 0; level < depth; ++level)
        text += QV_TEXT("</d>");
    return text;
}

WideString WithAttributes(std::size_t count)
{
    WideString text = QV_TEXT("<r");
    for (std::size_t index = 0; index < count; ++index) {
        WideString number;
        for (const char digit : std::to_string(index))
            number += static_cast<WCHAR>(digit);
        text += QV_TEXT(" a") + number + QV_TEXT("=\"") + number + QV_TEXT("\"");
    }
    return text + QV_TEXT("/>");
}

DocumentPtr HostileDomTest::NewDocument()
{
    DocumentPtr document;
    EXPECT_HR(S_OK, module->QV_CreateXMLDOMDocument(document.Receive()));
    EXPECT_TRUE(document);
    return document;
}

HRESULT HostileDomTest::LoadText(const DocumentPtr& document, WideStringView text)
{
    const HostStringPtr string = MakeHostString(text);
    return document->LoadDocumentFromMemory(string.Get());
}

HRESULT HostileDomTest::LoadFile(const DocumentPtr& document, const std::filesystem::path& path)
{
    return LoadFileNamed(document, path.string<WCHAR>());
}

HRESULT HostileDomTest::LoadFileNamed(const DocumentPtr& document, WideStringView name)
{
    const HostStringPtr string = MakeHostString(name);
    return document->LoadDocument(string.Get());
}

std::vector<WideString> HostileDomTest::Problems(const DocumentPtr& document)
{
    std::vector<WideString> messages;
    ComPtr<IQV_HostCollection> errors;
    EXPECT_HR(S_OK, document->GetParseErrors(errors.Receive()));
    // An empty list also means no problems, so only the expectation above reveals a failed call.
    if (!errors)
        return messages;
    for (IQV_XMLSAXError* const error : qvhost::HostCollection::FromInterface(errors.Get())->Items()) {
        const XMLCh* text = nullptr;
        EXPECT_HR(S_OK, error->GetMessage(&text));
        // A null message still adds an entry, keeping the count equal to the number of errors.
        messages.emplace_back(text ? text : QV_TEXT(""));
    }
    return messages;
}

HRESULT HostileDomTest::Save(const DocumentPtr& document, WideStringView fileName, const WCHAR* encoding, ULONG indent)
{
    const HostStringPtr name = MakeHostString(fileName);
    const HostStringPtr encodingString = encoding ? MakeHostString(encoding) : HostStringPtr();
    return document->SaveDocument(name.Get(), encodingString.Get(), indent);
}

HRESULT HostileDomTest::SaveIntoString(const DocumentPtr& document, ULONG indent, WideString& text)
{
    HostStringPtr saved;
    const HRESULT result = document->SaveDocumentIntoString(indent, nullptr, saved.Receive());
    // Overwritten on failure too, so text from an earlier save cannot pass for this one's.
    text = saved ? TextOf(saved) : WideString();
    return result;
}

ComPtr<IQV_XMLDOMElement> HostileDomTest::DocumentElement(const DocumentPtr& document)
{
    ComPtr<IQV_XMLDOMElement> element;
    EXPECT_HR(S_OK, document->GetDocumentElement(element.Receive()));
    return element;
}

}  // namespace qvx::test
