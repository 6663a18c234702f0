; Emberspire's Windows installer: the screen saver into the 32-bit system folder, where the display
; settings list it, its packs and help page into the folder the saver reads them from, an entry in
; Add/Remove Programs and an uninstaller that takes all of it away again.
;
; The build passes VERSION (x.y.z), SAVER (the .scr), DATA_DIR (the packs and readme.htm), ICON
; and OUTFILE with makensis -D.
;
; Silent use: setup.exe /S [/KEEPSAVER] [/D=folder] installs and, unless /KEEPSAVER is given, makes
; Emberspire the current screen saver; /D (last, unquoted) names another folder for the packs.
; uninstall.exe /S [/REMOVESETTINGS] removes it and, with /REMOVESETTINGS, the user's settings too.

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
; The folder the saver reads its packs from when the user's settings name no other.
!define DEFAULT_DATA_DIR "C:\Program Files\Tarnwick\Emberspire"
; The saver keeps the folder in a 260-byte path together with the longest file name it opens there
; ("readme.htm") and a backslash.
!define MAX_DATA_DIR_LENGTH 248

Name "Emberspire"
OutFile "${OUTFILE}"
; Another folder is offered too: the installer then names it in the user's "dataPath" setting,
; which the saver reads, and the uninstaller takes the setting away again.
InstallDir "${DEFAULT_DATA_DIR}"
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
!insertmacro MUI_PAGE_DIRECTORY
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

; Pushes 1 when $INSTDIR can hold the packs where the saver finds them, otherwise 0.
Function InstallFolderFits
    Push $0
    StrLen $0 $INSTDIR
    ${If} $0 > ${MAX_DATA_DIR_LENGTH}
        StrCpy $0 0
    ${Else}
        StrCpy $0 1
    ${EndIf}
    Exch $0
FunctionEnd

; The folder page's Install button stays off while the folder is too long for the saver.
Function .onVerifyInstDir
    Call InstallFolderFits
    Pop $0
    ${If} $0 == 0
        Abort
    ${EndIf}
FunctionEnd

; Names the install folder in the user's settings when it is not the saver's default, and keeps
; what it wrote beside the uninstall entry; a setting an earlier install wrote goes when the packs
; return to the default folder. A setting of the user's own is left alone there.
Function WriteDataPath
    ClearErrors
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "WrittenDataPath"
    ReadRegStr $2 HKCU "${SETTINGS_KEY}" "dataPath"
    ${If} $INSTDIR == "${DEFAULT_DATA_DIR}"
        ${If} $1 != ""
        ${AndIf} $2 == $1
            DeleteRegValue HKCU "${SETTINGS_KEY}" "dataPath"
        ${EndIf}
        DeleteRegValue HKLM "${UNINSTALL_KEY}" "WrittenDataPath"
    ${Else}
        WriteRegStr HKCU "${SETTINGS_KEY}" "dataPath" "$INSTDIR\"
        WriteRegStr HKLM "${UNINSTALL_KEY}" "WrittenDataPath" "$INSTDIR\"
    ${EndIf}
FunctionEnd

Section "Emberspire screen saver" SecSaver
    SectionIn RO
    Call InstallFolderFits
    Pop $0
    ${If} $0 == 0
        MessageBox MB_ICONSTOP "The folder $INSTDIR is too long for the screen saver: choose one of at most ${MAX_DATA_DIR_LENGTH} characters." /SD IDOK
        SetErrorLevel 2
        Quit
    ${EndIf}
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
    Call WriteDataPath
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

; Takes away the "dataPath" setting the installer wrote, unless the user has changed it since.
Function un.RemoveDataPath
    ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "WrittenDataPath"
    ReadRegStr $2 HKCU "${SETTINGS_KEY}" "dataPath"
    ${If} $1 != ""
    ${AndIf} $2 == $1
        DeleteRegValue HKCU "${SETTINGS_KEY}" "dataPath"
        DeleteRegKey /ifempty HKCU "${SETTINGS_KEY}"
        DeleteRegKey /ifempty HKCU "Software\Tarnwick"
    ${EndIf}
FunctionEnd

Section "un.Emberspire screen saver" UnSecSaver
    SectionIn RO
    Call un.RestoreScreenSaver
    Call un.RemoveDataPath
    Delete /REBOOTOK "$SYSDIR\Emberspire.scr"
    Delete "$INSTDIR\c.kvr"
    Delete "$INSTDIR\b1.kvr"
    Delete "$INSTDIR\d.kvr"
    Delete "$INSTDIR\readme.htm"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; The publisher's folder goes too when nothing else of Tarnwick's is left in it; the folder
    ; above one the user chose is theirs.
    ${If} $INSTDIR == "${DEFAULT_DATA_DIR}"
        RMDir "$INSTDIR\.."
    ${EndIf}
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
