; Emberspire's Windows installer: the screen saver into the 32-bit system folder, where the display
; settings list it, its packs and help page into the folder the saver reads them from, an entry in
; Add/Remove Programs and an uninstaller that takes all of it away again.
;
; The build passes VERSION (x.y.z), SAVER (the .scr), DATA_DIR (the packs and readme.htm), ICON
; and OUTFILE with makensis -D.
;
; Silent use: setup.exe /S [/KEEPSAVER] installs and, unless /KEEPSAVER is given, makes Emberspire
; the current screen saver; uninstall.exe /S [/REMOVESETTINGS] removes it and, with
; /REMOVESETTINGS, the user's settings too.

Unicode true
SetCompressor /SOLID lzma
; No build-time file times inside the installer: two builds of a commit give the same bytes.
SetDateSave off
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Emberspire"
!define SETTINGS_KEY "Software\Tarnwick\Emberspire"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "Emberspire"
OutFile "${OUTFILE}"
; The saver reads its data from this folder whenever the user has not named another one, so the
; packs go exactly there and the folder is not offered for change.
InstallDir "C:\Program Files\Tarnwick\Emberspire"
BrandingText "Tarnwick Emberspire ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Emberspire"
VIAddVersionKey /LANG=1033 "CompanyName" "Tarnwick"
VIAddVersionKey /LANG=1033 "FileDescription" "Emberspire screen saver setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Tarnwick"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; The functions the installer and the uninstaller share, each under its own prefix.
!macro SCREEN_SAVER_FUNCTIONS prefix
; Pushes the saver's path as the screen saver setting names it: a 32-bit program writing to the
; system folder lands in SysWOW64 on 64-bit Windows, and the setting must name that real place.
Function ${prefix}SaverPath
    ${If} ${RunningX64}
        Push "$WINDIR\SysWOW64\Emberspire.scr"
    ${Else}
        Push "$SYSDIR\Emberspire.scr"
    ${EndIf}
FunctionEnd

; Pushes 1 when the current screen saver is Emberspire, long or short path, otherwise 0.
Function ${prefix}EmberspireIsCurrent
    Push $0
    Push $1
    Call ${prefix}SaverPath
    Pop $1
    ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} $0 == $1
        StrCpy $0 1
    ${Else}
        GetFullPathName /SHORT $1 $1
        ${If} $0 != ""
        ${AndIf} $0 == $1
            StrCpy $0 1
        ${Else}
            StrCpy $0 0
        ${EndIf}
    ${EndIf}
    Pop $1
    Exch $0
FunctionEnd
!macroend
!insertmacro SCREEN_SAVER_FUNCTIONS ""
!insertmacro SCREEN_SAVER_FUNCTIONS "un."

Section "Emberspire screen saver" SecSaver
    SectionIn RO
    SetOutPath "$SYSDIR"
    File "/oname=Emberspire.scr" "${SAVER}"
    SetOutPath "$INSTDIR"
    File "${DATA_DIR}/c.kvr"
    File "${DATA_DIR}/b1.kvr"
    File "${DATA_DIR}/d.kvr"
    File "${DATA_DIR}/readme.htm"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Emberspire"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tarnwick"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    SectionGetSize ${SecSaver} $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; What was the screen saver before is kept beside the uninstall entry, once: installing again over
; Emberspire must not record Emberspire as its own predecessor.
Section "Make Emberspire the current screen saver" SecCurrent
    Call EmberspireIsCurrent
    Pop $0
    ${If} $0 == 0
        DeleteRegValue HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver"
        DeleteRegValue HKLM "${UNINSTALL_KEY}" "PreviousScreenSaveActive"
        ClearErrors
        ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
        ${IfNot} ${Errors}
            WriteRegStr HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver" $1
        ${EndIf}
        ClearErrors
        ReadRegStr $1 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
        ${IfNot} ${Errors}
            WriteRegStr HKLM "${UNINSTALL_KEY}" "PreviousScreenSaveActive" $1
        ${EndIf}
    ${EndIf}
    Call SaverPath
    Pop $1
    WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

; The switches of a silent install; the sections above are defined by now.
Function .onInit
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
        MessageBox MB_ICONSTOP "Installing Emberspire needs administrator rights." /SD IDOK
        SetErrorLevel 740
        Quit
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/KEEPSAVER" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SecCurrent} 0
    ${EndIf}
FunctionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecSaver} "The screen saver, its city, sky and dragon packs and its help page."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecCurrent} "Selects Emberspire as your screen saver and opens the screen saver settings when setup ends. Untick it to leave your screen saver as it is."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInstSuccess
    ${If} ${SectionIsSelected} ${SecCurrent}
    ${AndIfNot} ${Silent}
        Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
    ${EndIf}
FunctionEnd

; Puts back the screen saver Emberspire replaced, but only while Emberspire is still the current
; one: a saver the user has chosen since stays.
Function un.RestoreScreenSaver
    Call un.EmberspireIsCurrent
    Pop $0
    ${If} $0 == 0
        Return
    ${EndIf}
    ClearErrors
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PreviousScreenSaver"
    ${If} ${Errors}
        DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${Else}
        WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $1
    ${EndIf}
    ClearErrors
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PreviousScreenSaveActive"
    ${If} ${Errors}
        DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${Else}
        WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $1
    ${EndIf}
FunctionEnd

Section "un.Emberspire screen saver" UnSecSaver
    SectionIn RO
    Call un.RestoreScreenSaver
    Delete /REBOOTOK "$SYSDIR\Emberspire.scr"
    Delete "$INSTDIR\c.kvr"
    Delete "$INSTDIR\b1.kvr"
    Delete "$INSTDIR\d.kvr"
    Delete "$INSTDIR\readme.htm"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The publisher's folder goes too when nothing else of Tarnwick's is left in it.
    RMDir "$INSTDIR\.."
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ; The uninstaller runs from a copy of itself in the temporary folder, which cannot delete
    ; itself while it runs. NSIS leaves the copy and its folder to the next start, but in an order
    ; that keeps the folder; these entries come last and take both.
    ${If} $EXEDIR != $INSTDIR
        Delete /REBOOTOK "$EXEPATH"
        RMDir /REBOOTOK "$EXEDIR"
    ${EndIf}
SectionEnd

Section /o "un.Remove my settings" UnSecSettings
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "Software\Tarnwick"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${UnSecSaver} "The screen saver, its packs, its help page and its Add/Remove Programs entry."
    !insertmacro MUI_DESCRIPTION_TEXT ${UnSecSettings} "Also removes your Emberspire settings (number of dragons, trails, background, screens)."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "admin"
        MessageBox MB_ICONSTOP "Removing Emberspire needs administrator rights." /SD IDOK
        SetErrorLevel 740
        Quit
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/REMOVESETTINGS" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${UnSecSettings} ${SF_SELECTED}
    ${EndIf}
FunctionEnd
