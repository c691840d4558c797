#pragma once
// The message dialog builder: a form with the type's icon, a word-wrapped
// message and one button per requested button, in the fixed button order.
#include <initializer_list>
#include <string>
#include "AnsiString.h"

class TForm;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };

// A new hidden form owned by Application, not yet shown.
TForm* CreateMessageDialog(const AnsiString& message, TMsgDlgType type, std::initializer_list<TMsgDlgBtn> buttons);

// What the dialog puts on the clipboard on Ctrl+C, laid out as Windows' own
// message boxes do: caption, message and button captions between lines of
// dashes, the captions without their "&", each followed by three blanks.
std::wstring MessageDialogClipboardText(const TForm& dialog);
