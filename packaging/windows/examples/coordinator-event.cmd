@echo off
rem The hourly event of the co-ordinator, started by the task "QRB-IBBS co-ordinator
rem event" (qrb-ibbs-coordinator-event.xml), half-way between the nodes' calls:
rem qrb-ibbs -IBBSIN, qrb-ibbs -IBBSOUT, each node's list into binkd's file box of that
rem node (MAIL\TO-nnnnn, nnnnn as in the packet's name QROnnnnn.sss), the bulletins.
rem binkd answers the nodes' calls all the time (the task "QRB-IBBS binkd",
rem qrb-ibbs-binkd.xml) and sends a node its box when it calls. A step that works writes
rem nothing; a step that fails writes its reason and the event ends with status 1.
setlocal EnableDelayedExpansion
call "%~dp0settings.cmd"
set failed=0
cd /d "%BOARD%\IBBS" || exit /b 1
"%QRB%\qrb-ibbs.exe" -IBBSIN >NUL || set failed=1
"%QRB%\qrb-ibbs.exe" -IBBSOUT >NUL || set failed=1
rem A move within one drive is a rename: binkd never sends half a packet. A packet of
rem the same name still waiting in the box stays, and this one waits in DATA.
for %%f in ("%BOARD%\IBBS\DATA\QRO*") do (
  set "name=%%~nf"
  set "box=%BOARD%\MAIL\TO-!name:~3,5!"
  if not exist "!box!\" (
    echo coordinator-event: no file box !box! for %%~nxf: add the node to binkd.cfg
    set failed=1
  ) else if not exist "!box!\%%~nxf" (
    move "%%~f" "!box!\" >NUL || set failed=1
  )
)
if exist "%BOARD%\GAME\TOP-IBBS.DAT" (
  "%QRB%\qrb-bulletin.exe" --ansi "%BOARD%\BULLETIN\LEAGUE.ANS" --ascii "%BOARD%\BULLETIN\LEAGUE.ASC" --html "%BOARD%\WWW\league.html" || set failed=1
)
exit /b %failed%
