; The Quillfen installer: per machine, into Program Files, with a Start-menu
; entry and an uninstaller among the installed programs; /S installs and
; uninstalls without a word. Texts in Korean and English.
; Neither replaces nor removes anything while Quillfen runs from the folder:
; the files of a running program cannot be replaced, and some new files beside
; old ones would make a program that is neither version. Interactively they
; ask for Quillfen to be closed and wait; with /S they end with a non-zero
; exit code and change nothing.
; makensis -DVERSION=... -DSTAGE=folder -DOUTFILE=setup.exe installer.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel admin

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Quillfen"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The Start-menu entry starts in the user's own Documents, where the daily log
; (FILE\YYYYMMDD.txt) can be written; Program Files cannot. The shell expands
; the variable for whoever starts it.
!define LOG_FOLDER "%USERPROFILE%\Documents"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
; A file that cannot be written ends the install with an error (with /S too),
; never skipped on to a success.
AllowSkipFiles off

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2026 The Quillfen developers"
VIAddVersionKey /LANG=0 "CompanyName" "The Quillfen developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillfen-window.exe"
!define MUI_FINISHPAGE_RUN_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Korean first: the installer's language follows Windows', Korean otherwise.
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "English"

LangString FinishText ${LANG_KOREAN} "${PRODUCT}가 설치되었습니다.$\r$\n$\r$\n시작 메뉴의 ${PRODUCT}는 문서 폴더에서 시작하므로, 일일 기록은 문서\FILE\YYYYMMDD.txt에 남습니다."
LangString FinishText ${LANG_ENGLISH} "${PRODUCT} has been installed.$\r$\n$\r$\nThe Start-menu entry starts in your Documents folder, so the daily log goes to Documents\FILE\YYYYMMDD.txt."
LangString ShortcutText ${LANG_KOREAN} "한 파일에는 있고 다른 파일에는 없는 줄 찾기"
LangString ShortcutText ${LANG_ENGLISH} "List the lines of one text file that another lacks"
LangString RunningWhenInstalling ${LANG_KOREAN} "${PRODUCT}가 실행 중이라 설치할 수 없습니다. ${PRODUCT}의 창과 명령 줄을 모두 닫고 다시 시도하십시오. 취소하면 아무것도 바꾸지 않고 끝납니다."
LangString RunningWhenInstalling ${LANG_ENGLISH} "${PRODUCT} is running, so it cannot be installed. Close every ${PRODUCT} window and command line, then click Retry. Cancel ends the setup without changing anything."
LangString RunningWhenUninstalling ${LANG_KOREAN} "${PRODUCT}가 실행 중이라 제거할 수 없습니다. ${PRODUCT}의 창과 명령 줄을 모두 닫고 다시 시도하십시오. 취소하면 아무것도 지우지 않고 끝납니다."
LangString RunningWhenUninstalling ${LANG_ENGLISH} "${PRODUCT} is running, so it cannot be removed. Close every ${PRODUCT} window and command line, then click Retry. Cancel ends without removing anything."

; Sets $R0 to the first program or library under $INSTDIR that a running
; program holds (Windows lets no one open such a file for writing), and to ""
; when none is held; this program itself (an uninstaller run in place, with
; _?=) does not count.
!macro FIND_HELD_FILE_IN folder pattern
  ${If} $R0 == ""
    ClearErrors
    FindFirst $0 $1 "${folder}\${pattern}"
    ${DoUntil} ${Errors}
      ${If} "${folder}\$1" != "$EXEPATH"
        FileOpen $2 "${folder}\$1" a
        ${If} ${Errors}
          StrCpy $R0 "${folder}\$1"
          ${Break}
        ${EndIf}
        FileClose $2
      ${EndIf}
      FindNext $0 $1
    ${Loop}
    FindClose $0
    ClearErrors
  ${EndIf}
!macroend
!macro FIND_HELD_FILE un
  Function ${un}FindHeldFile
    StrCpy $R0 ""
    !insertmacro FIND_HELD_FILE_IN "$INSTDIR" "*.exe"
    !insertmacro FIND_HELD_FILE_IN "$INSTDIR" "*.dll"
    !insertmacro FIND_HELD_FILE_IN "$INSTDIR\plugins\platforms" "*.dll"
    !insertmacro FIND_HELD_FILE_IN "$INSTDIR\plugins\styles" "*.dll"
  FunctionEnd
!macroend
!insertmacro FIND_HELD_FILE ""
!insertmacro FIND_HELD_FILE "un."

; Returns once no file under $INSTDIR is held, asking the user to close
; Quillfen meanwhile; a cancel, and /S while one is held, end the run here with
; exit code 2, before anything has changed.
!macro WAIT_UNTIL_QUILLFEN_IS_CLOSED un text
  ${Do}
    Call ${un}FindHeldFile
    ${If} $R0 == ""
      ${Break}
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${text}$\r$\n$\r$\n$R0" /SD IDCANCEL IDRETRY`
      SetErrorLevel 2
      Quit
    ${EndIf}
  ${Loop}
!macroend

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "64-bit Windows is needed." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Quillfen"
  SetShellVarContext all
  !insertmacro WAIT_UNTIL_QUILLFEN_IS_CLOSED "" "$(RunningWhenInstalling)"
  ; The outermost of the folders that this install makes ($INSTDIR and those
  ; of its parents that are missing, as /D= may name), which the uninstaller
  ; removes again when they are empty.
  StrCpy $0 "$INSTDIR"
  StrCpy $1 ""
  ${DoUntil} ${FileExists} "$0\*.*"
    StrCpy $1 "$0"
    ${GetParent} "$0" $0
    ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
  ${Loop}
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the current output folder.
  StrCpy $OUTDIR "${LOG_FOLDER}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quillfen-window.exe" "" \
    "$INSTDIR\quillfen-window.exe" 0 SW_SHOWNORMAL "" "$(ShortcutText)"
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Quillfen developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillfen-window.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  ; An install over an earlier one keeps what the first made.
  ${If} $1 != ""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "OutermostFolderMade" "$1"
  ${EndIf}
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !insertmacro WAIT_UNTIL_QUILLFEN_IS_CLOSED "un." "$(RunningWhenUninstalling)"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "OutermostFolderMade"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; Only what the installer put there: the users' daily logs stay theirs.
  RMDir /r "$INSTDIR\plugins"
  RMDir /r "$INSTDIR\translations"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\quillfen.exe"
  Delete "$INSTDIR\quillfen-window.exe"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; The parents that the install made, up to the outermost, each when empty.
  StrLen $2 "$1"
  StrCpy $3 "$INSTDIR" $2
  ${If} $1 != ""
  ${AndIf} $3 == $1
    StrCpy $0 "$INSTDIR"
    ${DoWhile} $0 != $1
      ${GetParent} "$0" $0
      ${IfThen} $0 == "" ${|} ${ExitDo} ${|}
      RMDir "$0"
    ${Loop}
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
