#pragma once
// The message dialog builder: a form with the type's icon, a word-wrapped
// message and one button per requested button, in the fixed button order.
#include <initializer_list>
#include <string>
#include "AnsiString.h"

class TForm;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// The names the builder gives its components, to find one with
// ComponentNamed: the icon, the message, and each button after its kind.
namespace MessageDialogName {
inline constexpr char Image[] = "Image", Message[] = "Message";
inline constexpr char Yes[] = "Yes", No[] = "No", OK[] = "OK", Cancel[] = "Cancel", Abort[] = "Abort",
                      Retry[] = "Retry", Ignore[] = "Ignore", All[] = "All", NoToAll[] = "NoToAll",
                      YesToAll[] = "YesToAll", Help[] = "Help";
} // namespace MessageDialogName

// A new hidden form owned by Application, not yet shown.
TForm* CreateMessageDialog(const AnsiString& message, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons);

// What the dialog puts on the clipboard on Ctrl+C, laid out as Windows' own
// message boxes do: caption, message and button captions between lines of
// dashes, the captions without their "&", each followed by three blanks.
std::wstring MessageDialogClipboardText(const TForm& dialog);
