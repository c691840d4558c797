# The DLLs Nemusuzu.exe loads on first use, after the start-up code has
# limited the DLL search to System32, as their import libraries name them.
# The program's link and the PE check (tests/pe/check-pe.sh) both take this
# list.
set(NEMUSUZU_DELAY_LOADED_DLLS USER32 GDI32 SHELL32 ole32)
