// What ends the setup program when an error meets a frame that it may not
// leave (every entry point is noexcept and catches what it can): at once,
// with the code of a failed install, and without a window, which nobody
// could answer in a silent install. It is called only before msiexec runs
// or after it ended, so nothing is half done by the package.
// It replaces libstdc++'s own handler at link time, which writes to a console
// that NSIS does not have and brings a demangler of some 50 KB into the DLL.
#include <windows.h>
#include "ProductFacts.h"

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    ExitProcess(NEMUSUZU_EXIT_INSTALL_FAILURE);
}

}  // namespace __gnu_cxx
