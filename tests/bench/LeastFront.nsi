; The least front, for the setup benchmark only: an NSIS program that
; carries the package and runs msiexec on it with the same arguments as a
; bare msiexec run, ending with its code. Nothing else: no pages, no plug-in,
; no package cache, no log.
; Built by tests/bench/CMakeLists.txt with MSI (the package) and OUTFILE.
Unicode true
RequestExecutionLevel admin
SetCompressor /SOLID lzma
SetDateSave off
CRCCheck on
SilentInstall silent
Name "least front"
OutFile "${OUTFILE}"

Section
  InitPluginsDir
  SetOutPath $PLUGINSDIR
  File "/oname=package.msi" "${MSI}"
  ExecWait '"$SYSDIR\msiexec.exe" /i "$PLUGINSDIR\package.msi" /qn /norestart' $0
  SetOutPath $TEMP
  SetErrorLevel $0
SectionEnd
