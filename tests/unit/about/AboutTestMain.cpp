// The About box's test programs run with the application object alive, as
// the program does.
#include "AboutTestSupport.h"
#include "ApplicationTests.h"
#include "KRNBaseCommonAboutForm.h"
#include "KRNGUICommonAboutForm.h"

namespace {

// Ends the About box's units, last started first.
void FinalizeAboutUnits()
{
    KRNGUICommonAboutForm_Finalize();
    KRNBaseCommonAboutForm_Finalize();
}

} // namespace

int main(int argc, char** argv)
{
    return RunTestsWithApplication(argc, argv, &ParseAboutTestOption, &FinalizeAboutUnits);
}
