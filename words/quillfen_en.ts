<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ko_KR">
<context>
    <name>CommandLine</name>
    <message>
        <source>창 없이 비교합니다: LEFT에는 있고 RIGHT에는 없는 줄을 표준 출력에 UTF-8로 한 줄씩 씁니다. - 는 표준 입력입니다. 종료 상태는 없는 줄이 없으면 0, 있으면 1, 문제가 생기면 2입니다.</source>
        <translation>Compare without a window: write the lines that LEFT has and RIGHT lacks to standard output, one a line, in UTF-8. - is standard input. The exit status is 0 when no line is missing, 1 when some are, 2 on trouble.</translation>
    </message>
    <message>
        <source>--missing이 찾은 줄 가운데 RIGHT에 다른 꼴로 있는 줄마다, 왼쪽 줄 번호, 오른쪽 줄 번호와 차이를 탭으로 나누어 표준 오류에 씁니다.</source>
        <translation>For each line --missing finds that RIGHT holds in another form, write the left line number, the right line number and the difference, separated by tabs, to standard error.</translation>
    </message>
    <message>
        <source>표준 입력(-)은 한쪽에만 쓸 수 있습니다</source>
        <translation>Standard input (-) can be only one of the two</translation>
    </message>
    <message>
        <source>창 없이 비교합니다: LEFT의 줄 가운데 RIGHT에도 있는 줄을 --missing처럼 씁니다. 종료 상태는 그런 줄이 있으면 0, 없으면 1, 문제가 생기면 2입니다.</source>
        <translation>Compare without a window: write the lines of LEFT that RIGHT holds too, as --missing writes its lines. The exit status is 0 when some line is common, 1 when none is, 2 on trouble.</translation>
    </message>
    <message>
        <source>찾은 줄을 한 번씩만, LEFT에서 처음 나온 자리에 씁니다.</source>
        <translation>Write each line found only once, at its first place in LEFT.</translation>
    </message>
    <message>
        <source>대소문자만 다른 글자를 같은 글자로 봅니다 (유니코드 대소문자 접기: ß와 ss도 같습니다). 쓰는 줄은 LEFT에 있는 그대로입니다.</source>
        <translation>Count letters that differ only in case as the same (Unicode case folding: ß and ss are the same too). The lines are written as LEFT has them.</translation>
    </message>
    <message>
        <source>찾은 줄의 끝을 LF 대신 CR LF로 씁니다.</source>
        <translation>End the lines found with CR LF instead of LF.</translation>
    </message>
    <message>
        <source>찾은 줄 대신 그 줄 수만 씁니다.</source>
        <translation>Write only how many lines are found, not the lines.</translation>
    </message>
    <message>
        <source>두 줄 목록을 비교합니다.
  quillfen                      빈 창을 엽니다.
  quillfen A B                  A를 왼쪽 창에, B를 오른쪽 창에 불러옵니다.
  quillfen A1 A2 -- B1 B2       -- 앞의 파일은 왼쪽, 뒤의 파일은 오른쪽 창에 불러옵니다.
  quillfen --missing A B        창 없이 A에는 있고 B에는 없는 줄을 씁니다.
  quillfen --common A B         창 없이 A에도 B에도 있는 줄을 씁니다.</source>
        <translation>Compares two lists of lines.
  quillfen                      Opens an empty window.
  quillfen A B                  Loads A into the left pane and B into the right pane.
  quillfen A1 A2 -- B1 B2       Loads the files before -- into the left pane, those after it into the right pane.
  quillfen --missing A B        Writes the lines that A has and B lacks, without a window.
  quillfen --common A B         Writes the lines that both A and B have, without a window.</translation>
    </message>
    <message>
        <source>왼쪽 창(또는 --missing, --common의 왼쪽)의 파일</source>
        <translation>Files for the left pane (or the left of --missing, --common)</translation>
    </message>
    <message>
        <source>오른쪽 창(또는 --missing, --common의 오른쪽)의 파일</source>
        <translation>Files for the right pane (or the right of --missing, --common)</translation>
    </message>
    <message>
        <source>--crlf, --log, --explain, --count, --unique와 --ignore-case는 --missing이나 --common과 함께만 쓸 수 있습니다</source>
        <translation>--crlf, --log, --explain, --count, --unique and --ignore-case go only with --missing or --common</translation>
    </message>
    <message>
        <source>--missing과 --common은 함께 쓸 수 없습니다</source>
        <translation>--missing and --common cannot go together</translation>
    </message>
    <message>
        <source>--explain은 --missing과 함께만 쓸 수 있습니다</source>
        <translation>--explain goes only with --missing</translation>
    </message>
    <message>
        <source>%1에는 파일이 꼭 두 개 필요합니다 (LEFT RIGHT)</source>
        <translation>%1 needs exactly two files (LEFT RIGHT)</translation>
    </message>
    <message>
        <source>찾은 줄을 창의 비교처럼 일일 기록 (%1)에도 덧붙입니다.</source>
        <translation>Append the lines found to the daily log (%1) too, as the window&apos;s comparison does.</translation>
    </message>
</context>
<context>
    <name>Encodings</name>
    <message>
        <source>%1 + %2 (%3줄)</source>
        <translation>%1 + %2 (%3 lines)</translation>
    </message>
    <message>
        <source>%1, 깨진 문자가 있는 줄 %2줄</source>
        <translation>%1, %2 lines with broken characters</translation>
    </message>
    <message>
        <source>%1, NUL 바이트가 있는 줄 %2줄</source>
        <translation>%1, %2 lines with NUL bytes</translation>
    </message>
</context>
<context>
    <name>ErrorText</name>
    <message>
        <source>파일을 열 수 없습니다</source>
        <translation>Cannot open the file</translation>
    </message>
    <message>
        <source>파일을 읽을 수 없습니다</source>
        <translation>Cannot read the file</translation>
    </message>
    <message>
        <source>폴더를 만들 수 없습니다</source>
        <translation>Cannot create the folder</translation>
    </message>
    <message>
        <source>파일에 쓸 수 없습니다</source>
        <translation>Cannot write to the file</translation>
    </message>
    <message>
        <source>파일을 닫을 수 없습니다</source>
        <translation>Cannot close the file</translation>
    </message>
    <message>
        <source>파일을 다룰 수 없습니다</source>
        <translation>Cannot handle the file</translation>
    </message>
    <message>
        <source>일반 파일이 아닙니다 (폴더, 장치, 파이프는 읽지 않습니다)</source>
        <translation>not a regular file (folders, devices and pipes are not read)</translation>
    </message>
    <message>
        <source>다른 프로그램이 이 파일을 잠그고 놓아 주지 않습니다</source>
        <translation>another program holds this file locked and does not let go</translation>
    </message>
    <message>
        <source>일일 기록에 쓰지 못했습니다.
</source>
        <translation>Could not write to the daily log.
</translation>
    </message>
    <message>
        <source>
결과 %1줄 중 %2줄이 기록되었습니다.</source>
        <translation>
%2 of the %1 result lines were logged.</translation>
    </message>
    <message>
        <source>메모리가 부족합니다.</source>
        <translation>Out of memory.</translation>
    </message>
    <message>
        <source>오류가 발생했습니다:
</source>
        <translation>An error occurred:
</translation>
    </message>
    <message>
        <source>읽는 동안 다른 프로그램이 파일을 바꾸었습니다</source>
        <translation>another program changed the file while it was being read</translation>
    </message>
    <message>
        <source>다른 프로그램이 이 파일을 열어 두고 쓰지 못하게 합니다</source>
        <translation>another program has the file open and lets no one write to it</translation>
    </message>
    <message>
        <source>
그 프로그램이 파일을 놓아 주면 왼쪽 창을 눌러 결과를 기록할 수 있습니다.</source>
        <translation>
Once that program lets go of the file, a click on the left pane logs the result.</translation>
    </message>
</context>
<context>
    <name>FileName</name>
    <message>
        <source>표준 입력</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>표준 출력</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>표준 오류</source>
        <translation>standard error</translation>
    </message>
</context>
<context>
    <name>MissingCommand</name>
    <message>
        <source>%1: %2 (그 바이트는 값 그대로 읽었습니다)</source>
        <translation>%1: %2 (those bytes were read as they stand)</translation>
    </message>
    <message>
        <source>%1: %2 (UTF-16을 알아보지 못한 파일이거나 텍스트 파일이 아닐 수 있습니다)</source>
        <translation>%1: %2 (perhaps UTF-16 that was not recognised, or not a text file)</translation>
    </message>
    <message>
        <source>%1, %2: 같은 파이프는 한쪽에만 쓸 수 있습니다</source>
        <translation>%1, %2: the same pipe can be only one of the two</translation>
    </message>
</context>
<context>
    <name>NearMisses</name>
    <message>
        <source>오른쪽 %1번째 줄 &apos;%2&apos;과 다릅니다: %3</source>
        <translation>Differs from right line %1 &apos;%2&apos;: %3</translation>
    </message>
    <message>
        <source>빈 줄처럼 보이지만 이런 문자가 있습니다: %1</source>
        <translation>Looks blank, but holds these characters: %1</translation>
    </message>
    <message>
        <source>오른쪽 줄 앞뒤의 공백</source>
        <translation>blanks around the right line</translation>
    </message>
    <message>
        <source>NFD (자모를 풀어 쓴 한글)</source>
        <translation>NFD (Hangul written jamo by jamo)</translation>
    </message>
    <message>
        <source>공백 %1칸 / %2칸</source>
        <translation>spaces: %1 / %2</translation>
    </message>
    <message>
        <source>앞에 %1</source>
        <translation>at the start: %1</translation>
    </message>
    <message>
        <source>끝에 %1</source>
        <translation>at the end: %1</translation>
    </message>
    <message>
        <source>공백 %1</source>
        <translation>between words: %1</translation>
    </message>
    <message>
        <source>보이지 않는 문자 %1</source>
        <translation>invisible character %1</translation>
    </message>
    <message>
        <source>왼쪽 끝에 %1</source>
        <translation>more at the end of the left line: %1</translation>
    </message>
    <message>
        <source>오른쪽 끝에 %1</source>
        <translation>more at the end of the right line: %1</translation>
    </message>
    <message>
        <source>대소문자</source>
        <translation>letter case</translation>
    </message>
    <message>
        <source>전각 문자 %1</source>
        <translation>full-width character %1</translation>
    </message>
    <message>
        <source>호환 문자 %1</source>
        <translation>compatibility character %1</translation>
    </message>
</context>
<context>
    <name>PaneCapacity</name>
    <message>
        <source>메모리가 부족합니다:
</source>
        <translation>Out of memory:
</translation>
    </message>
    <message>
        <source>파일이 너무 커서 읽을 수 없습니다 (%1 MB 파일에 메모리가 약 %2 MB 필요하지만 %3 MB만 남아 있습니다)</source>
        <translation>The file is too large to read (a file of %1 MB needs about %2 MB of memory, but only %3 MB are left)</translation>
    </message>
    <message>
        <source>파일이 너무 커서 목록에 담을 수 없습니다 (%1줄에 메모리가 약 %2 MB 필요하지만 %3 MB만 남아 있습니다)</source>
        <translation>The file is too large for a list (%1 lines need about %2 MB of memory, but only %3 MB are left)</translation>
    </message>
</context>
<context>
    <name>PaneToolTip</name>
    <message>
        <source>
항목 %1줄</source>
        <translation>
%1 entries</translation>
    </message>
</context>
<context>
    <name>Program</name>
    <message>
        <source>quillfen: 화면이 없어 창을 열 수 없습니다 (DISPLAY도 WAYLAND_DISPLAY도 없습니다). 창 없이 비교하려면 --missing LEFT RIGHT를 쓰십시오.
</source>
        <translation>quillfen: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set). To compare without a window, use --missing LEFT RIGHT.
</translation>
    </message>
    <message>
        <source>도움말: quillfen --help</source>
        <translation>Help: quillfen --help</translation>
    </message>
    <message>
        <source>quillfen %1
Copyright (C) 2026 The Quillfen developers
이용 허락: MIT 라이선스 (%2)
</source>
        <translation>quillfen %1
Copyright (C) 2026 The Quillfen developers
License: MIT (see %2)
</translation>
    </message>
</context>
<context>
    <name>QtOptions</name>
    <message>
        <source>이름[:설정]</source>
        <translation>name[:options]</translation>
    </message>
    <message>
        <source>창을 그릴 플랫폼 플러그인 (xcb, wayland, …)</source>
        <translation>the platform plugin that draws the window (xcb, wayland, …)</translation>
    </message>
    <message>
        <source>경로</source>
        <translation>path</translation>
    </message>
    <message>
        <source>플랫폼 플러그인을 찾을 경로</source>
        <translation>where to look for platform plugins</translation>
    </message>
    <message>
        <source>테마</source>
        <translation>theme</translation>
    </message>
    <message>
        <source>데스크톱 테마 플러그인</source>
        <translation>the desktop theme plugin</translation>
    </message>
    <message>
        <source>플러그인</source>
        <translation>plugin</translation>
    </message>
    <message>
        <source>더 불러올 플러그인</source>
        <translation>a further plugin to load</translation>
    </message>
    <message>
        <source>위치</source>
        <translation>geometry</translation>
    </message>
    <message>
        <source>첫 창의 크기와 위치</source>
        <translation>the first window&apos;s size and place</translation>
    </message>
    <message>
        <source>아이콘</source>
        <translation>icon</translation>
    </message>
    <message>
        <source>창 아이콘</source>
        <translation>the window icon</translation>
    </message>
    <message>
        <source>제목</source>
        <translation>title</translation>
    </message>
    <message>
        <source>첫 창의 제목</source>
        <translation>the first window&apos;s title</translation>
    </message>
    <message>
        <source>화면 배치를 오른쪽에서 왼쪽으로</source>
        <translation>lay the window out right to left</translation>
    </message>
    <message>
        <source>세션</source>
        <translation>session</translation>
    </message>
    <message>
        <source>복원할 세션</source>
        <translation>the session to restore</translation>
    </message>
    <message>
        <source>화면</source>
        <translation>display</translation>
    </message>
    <message>
        <source>X11 디스플레이</source>
        <translation>the X11 display</translation>
    </message>
    <message>
        <source>X11: 첫 창의 크기와 위치</source>
        <translation>X11: the first window&apos;s size and place</translation>
    </message>
    <message>
        <source>스타일</source>
        <translation>style</translation>
    </message>
    <message>
        <source>위젯 스타일 (fusion, …)</source>
        <translation>the widget style (fusion, …)</translation>
    </message>
    <message>
        <source>파일</source>
        <translation>file</translation>
    </message>
    <message>
        <source>스타일 시트</source>
        <translation>a style sheet</translation>
    </message>
    <message>
        <source>끝날 때 남은 위젯 수를 알립니다</source>
        <translation>tell how many widgets are left at the end</translation>
    </message>
    <message>
        <source>포트</source>
        <translation>port</translation>
    </message>
    <message>
        <source>QML 디버거</source>
        <translation>the QML debugger</translation>
    </message>
    <message>
        <source>
Qt 옵션 (창을 열 때):
</source>
        <translation>
Qt options (when the window opens):
</translation>
    </message>
</context>
<context>
    <name>ResultMarks</name>
    <message>
        <source>오른쪽에서 보기</source>
        <translation>Show on the right</translation>
    </message>
</context>
<context>
    <name>TFrm_Main</name>
    <message>
        <source>왼쪽 목록</source>
        <translation>Left list</translation>
    </message>
    <message>
        <source>왼쪽 목록입니다.
클릭하거나 F5 또는 Ctrl+Enter를 누르면 오른쪽 목록에 없는 줄을
아래 결과 목록에 보여 주고 일일 기록에 남깁니다.
파일을 끌어다 놓아도 불러옵니다.</source>
        <translation>The left list.
A click, F5 or Ctrl+Enter shows the lines that the right list lacks
in the result list below and records them in the daily log.
Files dropped here are loaded.</translation>
    </message>
    <message>
        <source>왼쪽 목록에 파일 불러오기</source>
        <translation>Load a file into the left list</translation>
    </message>
    <message>
        <source>왼쪽 목록에 텍스트 파일을 불러옵니다</source>
        <translation>Loads a text file into the left list</translation>
    </message>
    <message>
        <source>왼쪽 불러오기 진행률</source>
        <translation>Left load progress</translation>
    </message>
    <message>
        <source>왼쪽 목록을 불러온 정도</source>
        <translation>How much of the left list has loaded</translation>
    </message>
    <message>
        <source>오른쪽 목록</source>
        <translation>Right list</translation>
    </message>
    <message>
        <source>오른쪽 목록입니다.
왼쪽 목록의 줄을 이 목록과 비교합니다.
파일을 끌어다 놓아도 불러옵니다.</source>
        <translation>The right list.
The left list&apos;s lines are compared with this one.
Files dropped here are loaded.</translation>
    </message>
    <message>
        <source>오른쪽 목록에 파일 불러오기</source>
        <translation>Load a file into the right list</translation>
    </message>
    <message>
        <source>오른쪽 목록에 텍스트 파일을 불러옵니다</source>
        <translation>Loads a text file into the right list</translation>
    </message>
    <message>
        <source>오른쪽 불러오기 진행률</source>
        <translation>Right load progress</translation>
    </message>
    <message>
        <source>오른쪽 목록을 불러온 정도</source>
        <translation>How much of the right list has loaded</translation>
    </message>
    <message>
        <source>결과 목록</source>
        <translation>Result list</translation>
    </message>
    <message>
        <source>결과 목록입니다.
왼쪽 목록에 있고 오른쪽 목록에 없는 줄입니다.</source>
        <translation>The result list.
The lines that the left list has and the right list lacks.</translation>
    </message>
    <message>
        <source>파일이 존재하지 않습니다</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>마지막 파일: %1 (%2)</source>
        <translation>Last file: %1 (%2)</translation>
    </message>
    <message>
        <source>마지막 비교에서 찾은 줄: %1</source>
        <translation>Lines found by the last comparison: %1</translation>
    </message>
    <message>
        <source>마지막 비교에서 찾은 줄: %1 (그중 %2줄은 오른쪽에 다른 꼴로 있음)</source>
        <translation>Lines found by the last comparison: %1 (%2 of them are on the right in another form)</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n줄을 불러왔습니다</source>
        <translation>
            <numerusform>%1: %n line loaded</numerusform>
            <numerusform>%1: %n lines loaded</numerusform>
        </translation>
    </message>
    <message>
        <source>없는 줄이 없습니다</source>
        <translation>No lines missing</translation>
    </message>
    <message numerus="yes">
        <source>없는 줄 %n줄</source>
        <translation>
            <numerusform>%n line missing</numerusform>
            <numerusform>%n lines missing</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (그중 %n줄은 오른쪽에 다른 꼴로 있음)</source>
        <translation>
            <numerusform> (%n of them is on the right in another form)</numerusform>
            <numerusform> (%n of them are on the right in another form)</numerusform>
        </translation>
    </message>
</context>
</TS>
