/*
 * Replaces the global operator new and delete to count how often one watched heap block is freed,
 * and implements the presenter that records what it is given. Present starts the watch on the
 * exception's block, so a test reads the count after KExceptionMsg has ended.
 */
#include "CommonTestSupport.h"
#include <cstdlib>
#include <new>

namespace {
const void* gWatched = nullptr;
int gFrees = 0;
} // namespace

void FreeWatch::Watch(const void* block)
{
    gWatched = block;
    gFrees = 0;
}

int FreeWatch::FreeCount()
{
    return gFrees;
}

void* operator new(std::size_t size)
{
    // malloc(0) may return null, which would look like exhausted memory.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    // The block was given back and now serves someone else.
    if (block == gWatched) gWatched = nullptr;
    return block;
}

void operator delete(void* block) noexcept
{
    // With no watch set gWatched is null, so deleting null must not count.
    if (block && block == gWatched) ++gFrees;
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

TTestPresenter::~TTestPresenter()
{
    log_.destroyed = true;
    log_.emptiedFirst = gMPObject == nullptr;
}

AnsiString TTestPresenter::GetDefaultText()
{
    if (log_.fault == PresenterLog::Fault::InGetDefaultText) throw EKInternalError(kPresenterFaultText, 0);
    return kPresenterDefaultText;
}

std::int32_t TTestPresenter::Present(const Exception& iException)
{
    const auto* ours = dynamic_cast<const EKException*>(&iException);
    log_.presented.push_back({Style(), Text(), Value(), Option(), Extra(), &iException, iException.ClassName(),
                              iException.Message(), ours ? ours->Code() : 0});
    // The cast yields the start of the complete object, the address operator new returned, even if
    // the Exception part lies elsewhere in it.
    FreeWatch::Watch(dynamic_cast<const void*>(&iException));
    // Fails only after recording and watching, so tests can check both.
    if (log_.fault == PresenterLog::Fault::InPresent) throw EKInternalError(kPresenterFaultText, 0);
    return log_.answer;
}

void LibraryTest::SetUp()
{
    KRNGlobalVars_Initialize();
    KRNException_Initialize();
}

void LibraryTest::TearDown()
{
    KRNException_Finalize();
    KRNGlobalVars_Finalize();
}

void LibraryTest::StorePresenter()
{
    gMPObject = std::make_unique<TTestPresenter>(log);
}
