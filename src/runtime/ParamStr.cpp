/*
 * Converts the whole UTF-16 command line to code page 932 before CommandLinePiece picks the piece.
 */
#include "ParamStr.h"
#include <windows.h>
#include "CommandLine.h"
#include "Win32Text.h"

AnsiString ParamStr(int index)
{
    return ParamStrOf(GetCommandLineW(), index);
}

AnsiString ParamStrOf(std::wstring_view commandLine, int index)
{
    return CommandLinePiece(FromWide(commandLine), index);
}
