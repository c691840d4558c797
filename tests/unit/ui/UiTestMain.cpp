// The class library's tests run with the application object alive, as the
// program does.
#include <cstdlib>
#include <cstring>
#include "ApplicationTests.h"
#include "UiTestSupport.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kSendCloseSwitch) == 0)
        return SendCloseAndWaitForHide(reinterpret_cast<HWND>(std::strtoul(argv[2], nullptr, 16)));
    return RunTestsWithApplication(argc, argv);
}
