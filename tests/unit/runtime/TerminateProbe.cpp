// Ends in std::terminate: an error leaves a function that promised not to
// raise, past the catch that would otherwise report it.
#include <windows.h>
#include "Exception.h"
#include "LastResort.h"

namespace {

void Raise() { throw Exception("止まりました"); }
// Read at run time, so the compiler cannot tell that the first call never returns.
void (*volatile gRaise)() = Raise;
void CallPromisingNoError(void (*call)()) noexcept { call(); }

// Raises on its own too, like a program body, so the catch below stays the
// usual last resort; the first call already ends the program.
void Body()
{
    CallPromisingNoError(gRaise);
    gRaise();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    try {
        Body();
    } catch (const std::exception& error) {
        ShowLastResortReport(error);
        return 1;
    }
    return 0;
}
