#pragma once
// The units of Nemusuzu.exe in start-up order: the class library first, the
// program body after all of them. The about units start nothing; their exit
// lets go of COM and version.dll. Exit runs the list backwards.
#include "Application.h"
#include "KRNException.h"
#include "KRNGUICommonAboutForm.h"
#include "KRNGlobalVars.h"
#include "Units.h"

inline constexpr UnitEntry kProgramUnits[] = {
    {"Forms", &Forms_Initialize, &Forms_Finalize},
    {"KRNGlobalVars", &KRNGlobalVars_Initialize, &KRNGlobalVars_Finalize},
    {"KRNException", &KRNException_Initialize, &KRNException_Finalize},
    {"KRNBaseCommonAboutForm", nullptr, &KRNBaseCommonAboutForm_Finalize},
    {"KRNGUICommonAboutForm", nullptr, &KRNGUICommonAboutForm_Finalize},
};
