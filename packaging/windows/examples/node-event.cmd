@echo off
rem The hourly event of a node, started by the task "QRB-IBBS node event"
rem (qrb-ibbs-node-event.xml): qrb-ibbs -IBBSOUT, the new packets into binkd's file box
rem of the co-ordinator, one binkd call to the co-ordinator, qrb-ibbs -IBBSIN, the
rem bulletins. A step that works writes nothing; a step that fails writes its reason
rem (the task appends it to LOG\EVENTS.LOG) and the event ends with status 1, which
rem Task Scheduler shows as the task's last result.
setlocal
call "%~dp0settings.cmd"
set failed=0
cd /d "%BOARD%\IBBS" || exit /b 1
"%QRB%\qrb-ibbs.exe" -IBBSOUT >NUL || set failed=1
rem A move within one drive is a rename: binkd never sends half a packet. A packet of
rem the same name still waiting in the box stays, and this one waits in DATA for the
rem next event, so neither is overwritten.
for %%f in ("%BOARD%\IBBS\DATA\QRI*") do (
  if not exist "%BOARD%\MAIL\TO-UPLINK\%%~nxf" move "%%~f" "%BOARD%\MAIL\TO-UPLINK\" >NUL || set failed=1
)
rem binkd ends with status 0 after a failed call too: its log of the call tells.
"%BINKD%" -p -P %UPLINK% "%BOARD%\ETC\binkd.cfg" >"%BOARD%\LOG\binkd-call.txt" 2>&1
findstr /r /c:"done (to %UPLINK%@[^,]*, OK" "%BOARD%\LOG\binkd-call.txt" >NUL || (
  type "%BOARD%\LOG\binkd-call.txt"
  echo node-event: the call to %UPLINK% failed
  set failed=1
)
"%QRB%\qrb-ibbs.exe" -IBBSIN >NUL || (
  set failed=1
  goto end
)
if exist "%BOARD%\GAME\TOP-IBBS.DAT" (
  "%QRB%\qrb-bulletin.exe" --ansi "%BOARD%\BULLETIN\LEAGUE.ANS" --ascii "%BOARD%\BULLETIN\LEAGUE.ASC" --html "%BOARD%\WWW\league.html" || set failed=1
)
:end
exit /b %failed%
