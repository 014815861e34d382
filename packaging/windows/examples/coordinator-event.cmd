@echo off
rem The hourly event of the co-ordinator, started by the task "QRB-IBBS co-ordinator
rem event" (qrb-ibbs-coordinator-event.xml), half-way between the nodes' calls:
rem qrb-ibbs -IBBSIN, qrb-ibbs -IBBSOUT, each node's list into binkd's file box of that
rem node (MAIL\TO-nnnnn, nnnnn as in the packet's name QROnnnnn.sss), the bulletins.
rem binkd answers the nodes' calls all the time (the task "QRB-IBBS binkd",
rem qrb-ibbs-binkd.xml) and sends a node its box when it calls. A step that works writes
rem nothing; a step that fails writes its reason and the event ends with status 1.
setlocal
call "%~dp0settings.cmd"
set failed=0
if not exist "%BOARD%\IBBS\QRB-IBBS.CFG" (
  echo coordinator-event: no %BOARD%\IBBS\QRB-IBBS.CFG: see BOARD in settings.cmd
  exit /b 1
)
cd /d "%BOARD%\IBBS"
"%QRB%\qrb-ibbs.exe" -IBBSIN >NUL
if errorlevel 1 set failed=1
"%QRB%\qrb-ibbs.exe" -IBBSOUT >NUL
if errorlevel 1 set failed=1
rem A move within one drive is a rename: binkd never sends half a packet. A packet of
rem the same name still waiting in the box stays, and this one waits in DATA. (The
rem folder is the current one's DATA: the pattern of a for loop is not put in quotes,
rem which wine's cmd.exe does not expand.) A co-ordinator with a key pair writes each
rem list's signature file QSOnnnnn.sss beside it: it goes into the same node's box.
for %%f in (DATA\QRO* DATA\QSO*) do call :box "%%~nxf" "%%~nf"
if exist "%BOARD%\GAME\TOP-IBBS.DAT" (
  "%QRB%\qrb-bulletin.exe" --ansi "%BOARD%\BULLETIN\LEAGUE.ANS" --ascii "%BOARD%\BULLETIN\LEAGUE.ASC" --html "%BOARD%\WWW\league.html"
  if errorlevel 1 set failed=1
)
exit /b %failed%

rem Moves the packet or signature file %1 of DATA (%2 without its serial) into the box
rem of its node.
:box
set "name=%~2"
set "box=%BOARD%\MAIL\TO-%name:~3,5%"
if not exist "%box%\" (
  echo coordinator-event: no file box %box% for %~1: add the node to binkd.cfg
  set failed=1
  exit /b 0
)
if not exist "%box%\%~1" move "DATA\%~1" "%box%\" >NUL
if not exist "%box%\%~1" (
  echo coordinator-event: %~1 could not be moved into %box%
  set failed=1
)
exit /b 0
