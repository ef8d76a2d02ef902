; The Windows setup, loknumerator-<version>-setup.exe (makensis, NSIS 3, Modern UI 2), in German:
; welcome, licence, folder, what to install, progress, finish. For the user alone, without
; administrator rights, into %LOCALAPPDATA%\Programs\Loknumerator or a folder the user chooses;
; a Start menu folder with the program and its read-me; an entry in "Apps" that uninstalls it,
; which leaves only the user's history (%APPDATA%\Loknumerator). An older version installed is
; removed first (one installed by the .msi too), the same one repaired, a newer one left alone
; with a message. Silent with /S, into a folder with /D=FOLDER; /PATH there adds loknummer to the
; user's PATH.
;
; makensis runs in the folder of the files it installs (STAGE, which defines.nsh describes):
;   cd STAGE && makensis [-DVERSION=x.y.z] [-DOUTFILE=...] loknumerator.nsi

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include defines.nsh
!ifndef OUTFILE
  !define OUTFILE "loknumerator-${VERSION}-setup.exe"
!endif
; Signed as they are made, the uninstaller and the setup, where a key is given (SIGN leaves them
; as they are otherwise).
!ifdef SIGN
  !uninstfinalize '${SIGN} "%1"' = 0
  !finalize '${SIGN} "%1"' = 0
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WordFunc.nsh
!include WinMessages.nsh
!include Sections.nsh
!include nsDialogs.nsh

!define PRODUCT "Loknumerator"
!define PUBLISHER "Die Loknumerator-Entwickler"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Loknumerator"
!define UNINSTALLER "Deinstallieren.exe"
; The .msi's: a Loknumerator installed by it is removed, or refused, as one installed here.
!define MSI_UPGRADE_CODE "{714AD8E8-FE6D-43D7-A6A0-67AA9CAAC942}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Loknumerator"
; Where the program is installed already: there again, by default.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${FILEVERSION}"
VIFileVersion "${FILEVERSION}"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${FILEVERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "${PRODUCT} ${VERSION} installieren"
VIAddVersionKey /LANG=1031 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "MIT-Lizenz"

!define MUI_ICON "loknumerator.ico"
!define MUI_UNICON "loknumerator.ico"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Dieser Assistent installiert Loknumerator ${VERSION} für Sie allein, \
  ohne Administratorrechte.$\r$\n$\r$\nIhre Liste der Loknummern bleibt bei einem Update und bei \
  der Deinstallation erhalten.$\r$\n$\r$\n$_CLICK"
; The progress page stays until "Weiter", with what was done.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_FINISHPAGE_RUN "$INSTDIR\loknumerator.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Loknumerator starten"
!define MUI_FINISHPAGE_NOREBOOTSUPPORT

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
Page custom TasksPage TasksPageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishPageShow
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "German"

Var Installed ; the version installed before, empty where none is
Var InstalledAt ; and its folder
Var PathBox ; the check box of the tasks page
Var MsiProduct ; the product code of a Loknumerator the .msi installed, empty where none is
Var MsiVersion ; and its version

Section "Loknumerator" SecProgram
  SectionIn RO
  ${If} $InstalledAt != ""
    Push "$InstalledAt\loknumerator.exe"
    Call WaitClosed
  ${EndIf}
  Push "$INSTDIR\loknumerator.exe"
  Call WaitClosed
  Push "$INSTDIR\loknummer.exe"
  Call WaitClosed
  ; Installed by the .msi: removed by Windows Installer first (its history kept).
  ${If} $MsiProduct != ""
    DetailPrint "Loknumerator $MsiVersion (.msi) wird entfernt …"
    ExecWait '"$SYSDIR\msiexec.exe" /x $MsiProduct /qn' $0
    ${If} $0 != 0
      DetailPrint "Die Deinstallation von Loknumerator $MsiVersion endete mit $0."
    ${EndIf}
  ${EndIf}
  ; Another version, or this one in another folder: removed first, its history kept. The same
  ; one in the same folder is repaired, its files written again.
  ${If} $Installed != ""
    ${If} $Installed != "${VERSION}"
    ${OrIf} $InstalledAt != $INSTDIR
      Call RemoveOlder
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "loknumerator.exe"
  File "loknummer.exe"
  !ifdef PHOTOS
    File "loknummer-foto.exe"
    SetOutPath "$INSTDIR\tessdata"
    File "tessdata\eng.traineddata"
    SetOutPath "$INSTDIR"
  !endif
  File "LICENSE.txt"
  File "LIESMICH.txt"
  ; Beside the program, it tells an installed copy from the zip's: the history goes into the
  ; user's data folder.
  File "installiert.txt"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The Start menu folder: the program, and its read-me.
  CreateDirectory "$SMPROGRAMS\Loknumerator"
  CreateShortcut "$SMPROGRAMS\Loknumerator\Loknumerator.lnk" "$INSTDIR\loknumerator.exe" "" \
                 "$INSTDIR\loknumerator.exe" 0 SW_SHOWNORMAL "" "Kontrollziffern von Loknummern berechnen"
  CreateShortcut "$SMPROGRAMS\Loknumerator\LIESMICH.lnk" "$INSTDIR\LIESMICH.txt"

  ; The entry in "Apps" and "Programme und Features".
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\loknumerator.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Comments" "Berechnet die Kontrollziffer von Loknummern der Deutschen Bahn."
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "LoknummerInPath" 0
SectionEnd

Section /o "-PATH" SecPath
  Call AddToPath
SectionEnd

Function .onInit
  ; Silent, loknummer goes on the PATH with /PATH.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}

  ; A Loknumerator from the .msi: its version, and its folder, where this one goes by default.
  System::Call 'msi::MsiEnumRelatedProductsW(w "${MSI_UPGRADE_CODE}", i 0, i 0, w .r0) i .r1'
  ${If} $1 = 0
    StrCpy $MsiProduct $0
    System::Call 'msi::MsiGetProductInfoW(w r0, w "VersionString", w .r2, *i ${NSIS_MAX_STRLEN}) i .r1'
    StrCpy $MsiVersion $2
    Push $MsiVersion
    Call RefuseNewer
    System::Call 'msi::MsiGetProductInfoW(w r0, w "InstallLocation", w .r2, *i ${NSIS_MAX_STRLEN}) i .r1'
    ${If} $1 = 0
    ${AndIf} $2 != ""
    ${AndIf} $INSTDIR == "$LOCALAPPDATA\Programs\Loknumerator"
      StrCpy $INSTDIR $2
    ${EndIf}
  ${EndIf}

  ReadRegStr $Installed HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ReadRegStr $InstalledAt HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $Installed == ""
    Return
  ${EndIf}
  Push $Installed
  Call RefuseNewer
  ; An update or a repair keeps the choice of before.
  ReadRegDWORD $1 HKCU "${UNINSTALL_KEY}" "LoknummerInPath"
  ${If} $1 == 1
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
FunctionEnd

; Enter finishes: the focus on "Fertigstellen", not on the option to start the program.
Function FinishPageShow
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $HWNDPARENT ${WM_NEXTDLGCTL} $0 1
FunctionEnd

; The version on the stack, installed: where it is newer than this one, the setup says so and
; ends (exit code 3), silent too.
Function RefuseNewer
  Exch $R0
  ${VersionCompare} "${VERSION}" "$R0" $R1
  ${If} $R1 == 2
    MessageBox MB_OK|MB_ICONSTOP "Loknumerator $R0 ist bereits installiert, eine neuere \
      Version als diese (${VERSION}). Um zu ${VERSION} zurückzukehren, deinstallieren Sie zuerst \
      Loknumerator $R0 (Einstellungen > Apps); Ihre Liste der Loknummern bleibt dabei \
      erhalten." /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
  Pop $R0
FunctionEnd

; What else the setup does: loknummer on the PATH.
Function TasksPage
  !insertmacro MUI_HEADER_TEXT "Zusätzliche Aufgaben" "Wählen Sie, was die Installation noch tun soll."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateCheckbox} 0 0 100% 12u "&Befehlszeilenprogramm loknummer zum PATH hinzufügen"
  Pop $PathBox
  ${If} ${SectionIsSelected} ${SecPath}
    ${NSD_Check} $PathBox
  ${EndIf}
  ${NSD_CreateLabel} 12u 16u -12u 36u "Dann kennt jede neu geöffnete Eingabeaufforderung und PowerShell \
    den Befehl loknummer, zum Beispiel: loknummer check $\"103 245-7$\". Die Deinstallation \
    nimmt ihn wieder heraus."
  Pop $0
  ; The next step installs.
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:$(^InstallBtn)"
  nsDialogs::Show
FunctionEnd

Function TasksPageLeave
  ${NSD_GetState} $PathBox $0
  ${If} $0 == ${BST_CHECKED}
    !insertmacro SelectSection ${SecPath}
  ${Else}
    !insertmacro UnselectSection ${SecPath}
  ${EndIf}
FunctionEnd

; The older version in $InstalledAt, removed by its own uninstaller (which leaves the history),
; waited for. Run in place (_?=) it cannot remove itself: that is done here.
Function RemoveOlder
  DetailPrint "Loknumerator $Installed wird entfernt …"
  ${If} ${FileExists} "$InstalledAt\${UNINSTALLER}"
    ExecWait '"$InstalledAt\${UNINSTALLER}" /S _?=$InstalledAt' $0
    ${If} $0 != 0
      DetailPrint "Die Deinstallation von Loknumerator $Installed endete mit $0."
    ${EndIf}
    Delete "$InstalledAt\${UNINSTALLER}"
    RMDir "$InstalledAt"
  ${EndIf}
FunctionEnd

; The user's PATH (HKCU\Environment), the program's folder appended where it is missing, written
; back with its type (an expandable PATH stays so). One too long to be read whole here is left as
; it is, and the user told so: rewritten from a shortened copy, it would lose folders.
!macro PATH_READ UN
Function ${UN}ReadUserPath
  ; $0: the PATH, $1: its registry type (0 where there is none), $2: "" or the reason it is left
  StrCpy $0 ""
  StrCpy $1 0
  StrCpy $2 ""
  System::Call 'advapi32::RegGetValueW(p 0x80000001, w "Environment", w "Path", i 0x1000FFFF, *i .r3, p 0, *i 0 .r4) i .r5'
  ${If} $5 = 2 ; ERROR_FILE_NOT_FOUND: no PATH of the user's yet
    Return
  ${EndIf}
  ${If} $5 <> 0
    StrCpy $2 "Der PATH des Benutzers ist nicht lesbar (Fehler $5)."
    Return
  ${EndIf}
  ; Its characters with the folder and a separator added, and the end of the string, must fit.
  StrLen $6 "$INSTDIR"
  IntOp $7 $4 / 2
  IntOp $7 $7 + $6
  IntOp $7 $7 + 1
  ${If} $7 >= ${NSIS_MAX_STRLEN}
    StrCpy $2 "Der PATH des Benutzers ist zu lang, um ihn hier zu ändern."
    Return
  ${EndIf}
  StrCpy $1 $3
  ; An expandable one as it is written (ReadRegStr does not expand it).
  ReadRegStr $0 HKCU "Environment" "Path"
FunctionEnd

Function ${UN}WriteUserPath
  ; $0 the new PATH, $1 the type it had (0: none, written expandable)
  ${If} $0 == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${ElseIf} $1 = 1
    WriteRegStr HKCU "Environment" "Path" $0
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" $0
  ${EndIf}
  ; Programs started from now on (a new console) see it.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
!macroend
!insertmacro PATH_READ ""
!insertmacro PATH_READ "un."

Function AddToPath
  ; A folder whose name holds the PATH's separator cannot stand in it.
  ClearErrors
  ${WordFind} "$INSTDIR" ";" "E#" $0
  ${IfNot} ${Errors}
    DetailPrint "loknummer wurde nicht zum PATH hinzugefügt: der Ordner $INSTDIR enthält ein Semikolon."
    MessageBox MB_OK|MB_ICONEXCLAMATION "loknummer wurde nicht zum PATH hinzugefügt: der Ordner \
      $INSTDIR enthält ein Semikolon." /SD IDOK
    Return
  ${EndIf}
  Call ReadUserPath
  ${If} $2 != ""
    DetailPrint "$2 loknummer wurde nicht zum PATH hinzugefügt."
    MessageBox MB_OK|MB_ICONEXCLAMATION "$2$\r$\nloknummer wurde nicht zum PATH hinzugefügt; \
      Sie finden es in $INSTDIR." /SD IDOK
    Return
  ${EndIf}
  ${If} $0 == ""
    StrCpy $0 "$INSTDIR"
  ${Else}
    ${WordAdd} "$0" ";" "+$INSTDIR" $0
  ${EndIf}
  Call WriteUserPath
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "LoknummerInPath" 1
  DetailPrint "loknummer ist im PATH: $INSTDIR"
FunctionEnd

Function un.RemoveFromPath
  Call un.ReadUserPath
  ${If} $2 != ""
    DetailPrint "$2 Entfernen Sie $INSTDIR selbst daraus."
    Return
  ${EndIf}
  ${If} $1 = 0
    Return
  ${EndIf}
  ${WordAdd} "$0" ";" "-$INSTDIR" $3
  ${If} $3 != $0
    StrCpy $0 $3
    Call un.WriteUserPath
  ${EndIf}
FunctionEnd

; A program still running cannot be removed: the user closes it first, or stops here.
!macro WAIT_CLOSED UN
Function ${UN}WaitClosed
  Exch $R0 ; the program's file
  ${DoWhile} ${FileExists} $R0
    ClearErrors
    FileOpen $R1 $R0 a
    ${IfNot} ${Errors}
      FileClose $R1
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Loknumerator läuft noch ($R0). Schließen Sie \
      es und klicken Sie auf Wiederholen." /SD IDCANCEL IDRETRY +3
    SetErrorLevel 4
    Quit
  ${Loop}
  Pop $R0
FunctionEnd
!macroend
!insertmacro WAIT_CLOSED ""
!insertmacro WAIT_CLOSED "un."

Section "Uninstall"
  Push "$INSTDIR\loknumerator.exe"
  Call un.WaitClosed
  Push "$INSTDIR\loknummer.exe"
  Call un.WaitClosed
  ReadRegDWORD $0 HKCU "${UNINSTALL_KEY}" "LoknummerInPath"
  ${If} $0 = 1
    Call un.RemoveFromPath
  ${EndIf}
  ; What this setup installed, file by file: the folder goes only where nothing else is left in it.
  Delete "$INSTDIR\loknumerator.exe"
  Delete "$INSTDIR\loknummer.exe"
  Delete "$INSTDIR\loknummer-foto.exe"
  Delete "$INSTDIR\tessdata\eng.traineddata"
  RMDir "$INSTDIR\tessdata"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\LIESMICH.txt"
  Delete "$INSTDIR\installiert.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; A program that has just been closed holds its folder a moment longer as its working folder
  ; (the one the finish page started does): the folder is tried again for up to 5 s.
  SetOutPath "$TEMP"
  StrCpy $1 0
  ${Do}
    RMDir "$INSTDIR"
    IntOp $1 $1 + 1
    ${IfNot} ${FileExists} "$INSTDIR\*.*"
    ${OrIf} $1 >= 20
      ${Break}
    ${EndIf}
    Sleep 250
  ${Loop}
  Delete "$SMPROGRAMS\Loknumerator\Loknumerator.lnk"
  Delete "$SMPROGRAMS\Loknumerator\LIESMICH.lnk"
  RMDir "$SMPROGRAMS\Loknumerator"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
