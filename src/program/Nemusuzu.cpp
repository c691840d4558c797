#include "Nemusuzu.h"
#include <windows.h>
#include <memory>
#include "Application.h"
#include "Button.h"
#include "Form.h"
#include "KAboutForm.h"
#include "MessageDialog.h"
#include "ParamStr.h"
#include "ProductFacts.h"

namespace {

// Compared in this order.
constexpr const char* ForceSwitches[] = {"/f", "/F", "-f", "-F"};
constexpr char kApplicationTitle[] = NEMUSUZU_PRODUCT_NAME;
constexpr char kDialogMessage[] = "\r\nログオフしますか？";
constexpr char kDialogCaption[] = "ねむ鈴";
constexpr char kAboutCaption[] = "About ...";
constexpr char kAppendixLine1[] =
    "このプログラムは米Developer Express社のExpressQuantumGrid Suiteコンポーネントを使用しています。";
constexpr char kAppendixLine2[] = "ExpressQuantumGridは米Developer Express社の登録商標です。";

} // namespace

bool IsForceSwitch(const AnsiString& argument)
{
    for (const char* forceSwitch : ForceSwitches)
        if (argument == forceSwitch) return true;
    return false;
}

void EndUserSession()
{
    // Not forced; the result is ignored: the program ends either way.
    ExitWindowsEx(EWX_LOGOFF, 0);
}

void ShowAboutBox()
{
    // Freed here rather than left to its owner, which would keep it to the end.
    const std::unique_ptr<TKAboutForm> about = std::make_unique<TKAboutForm>(Application);
    about->SetUseVersionInfoFromFile(true);
    about->Appendix()->Add(kAppendixLine1);
    about->Appendix()->Add(kAppendixLine2);
    about->Execute();
}

void ProgramBody()
{
    if (IsForceSwitch(ParamStr(1))) {
        EndUserSession();
        return;
    }

    Application->SetTitle(kApplicationTitle);
    TForm* dialog = CreateMessageDialog(kDialogMessage, TMsgDlgType::mtConfirmation,
                                        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK});
    // The dialog belongs to Application; leaving the loop, however, releases it.
    const ReleaseOnScopeExit release(dialog);

    dialog->SetCaption(kDialogCaption);
    ComponentNamed<TButton>(*dialog, MessageDialogName::OK).SetCaption(kAboutCaption);
    // A quit message ends every modal display; once one has, the question is
    // not shown again, also not after the About box it ended.
    while (!Application->Terminated()) {
        const int answer = dialog->ShowModal();
        if (Application->Terminated()) break;
        if (answer == mrOk) {
            ShowAboutBox();
        } else if (answer == mrYes) {
            EndUserSession();
            break;
        } else if (answer == mrNo) {
            break;
        }
    }
}
