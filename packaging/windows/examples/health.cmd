@echo off
rem The league's health every morning, started by the task "QRB-IBBS health"
rem (qrb-ibbs-health.xml): qrb-bulletin --health writes a line for each board not heard
rem for a week or whose packets went missing, were refused or were stale, into
rem LOG\HEALTH.TXT. A report with a line ends with status 1, so that the task's last
rem result shows it; an empty report ends with 0.
setlocal
call "%~dp0settings.cmd"
if not exist "%BOARD%\IBBS\" (
  echo health: no folder %BOARD%\IBBS: see BOARD in settings.cmd
  exit /b 1
)
cd /d "%BOARD%\IBBS"
"%QRB%\qrb-bulletin.exe" --health >"%BOARD%\LOG\HEALTH.TXT"
if errorlevel 1 exit /b 1
set lines=0
for /f "usebackq delims=" %%l in ("%BOARD%\LOG\HEALTH.TXT") do set lines=1
if %lines%==1 (
  type "%BOARD%\LOG\HEALTH.TXT"
  exit /b 1
)
exit /b 0
