#include "ParamStr.h"
#include <windows.h>
#include "CommandLine.h"
#include "Win32Text.h"

AnsiString ParamStr(int index)
{
    return CommandLinePiece(FromWide(GetCommandLineW()), index);
}
