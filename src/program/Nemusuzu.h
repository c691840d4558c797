#pragma once
// The program body: log off at once on a force switch, otherwise ask.
#include "AnsiString.h"

// True when the first command-line argument is one of the force switches.
bool IsForceSwitch(const AnsiString& argument);
// Asks Windows to log the user off; programs that object may stop it.
void EndUserSession();
// Shows the About box and returns when it has been closed.
void ShowAboutBox();
void ProgramBody();
