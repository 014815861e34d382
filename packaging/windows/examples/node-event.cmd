@echo off
rem The hourly event of a node, started by the task "QRB-IBBS node event"
rem (qrb-ibbs-node-event.xml): qrb-ibbs -IBBSOUT, the new packets into binkd's file box
rem of the co-ordinator, one binkd call to the co-ordinator, qrb-ibbs -IBBSIN, the
rem bulletins. A step that works writes nothing; a step that fails writes its reason
rem (the task appends it to LOG\EVENTS.LOG) and the event ends with status 1, which
rem Task Scheduler shows as the task's last result. Each step's status is read with
rem "if errorlevel" (cmd.exe of wine runs what follows || whatever the status).
setlocal
call "%~dp0settings.cmd"
set failed=0
if not exist "%BOARD%\IBBS\QRB-IBBS.CFG" (
  echo node-event: no %BOARD%\IBBS\QRB-IBBS.CFG: see BOARD in settings.cmd
  exit /b 1
)
cd /d "%BOARD%\IBBS"
"%QRB%\qrb-ibbs.exe" -IBBSOUT >NUL
if errorlevel 1 set failed=1
rem A move within one drive is a rename: binkd never sends half a packet. A packet of
rem the same name still waiting in the box stays, and this one waits in DATA for the
rem next event, so neither is overwritten. (The folder is the current one's DATA: the
rem pattern of a for loop is not put in quotes, which wine's cmd.exe does not expand.)
rem A board with a key pair writes each packet's signature file QSI* beside it: it
rem goes into the same box.
for %%f in (DATA\QRI* DATA\QSI*) do call :box "%%~nxf"
rem binkd ends with status 0 after a failed call too: its line of the session's end
rem tells.
"%BINKD%" -p -P %UPLINK% "%BOARD%\ETC\binkd.cfg" >"%BOARD%\LOG\binkd-call.txt" 2>&1
type "%BOARD%\LOG\binkd-call.txt" | find "done (to %UPLINK%@" | find ", OK," >NUL
if errorlevel 1 (
  type "%BOARD%\LOG\binkd-call.txt"
  echo node-event: the call to %UPLINK% failed
  set failed=1
)
"%QRB%\qrb-ibbs.exe" -IBBSIN >NUL
if errorlevel 1 exit /b 1
if exist "%BOARD%\GAME\TOP-IBBS.DAT" (
  "%QRB%\qrb-bulletin.exe" --ansi "%BOARD%\BULLETIN\LEAGUE.ANS" --ascii "%BOARD%\BULLETIN\LEAGUE.ASC" --html "%BOARD%\WWW\league.html"
  if errorlevel 1 set failed=1
)
exit /b %failed%

rem Moves the packet %1 of DATA into the co-ordinator's box.
:box
if not exist "%BOARD%\MAIL\TO-UPLINK\%~1" move "DATA\%~1" "%BOARD%\MAIL\TO-UPLINK\" >NUL
if not exist "%BOARD%\MAIL\TO-UPLINK\%~1" (
  echo node-event: %~1 could not be moved into %BOARD%\MAIL\TO-UPLINK
  set failed=1
)
exit /b 0
