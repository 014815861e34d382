@echo off
rem The league's health every morning, started by the task "QRB-IBBS health"
rem (qrb-ibbs-health.xml): qrb-bulletin --health writes a line for each board not heard
rem for a week or whose packets went missing, were refused or were stale, into
rem LOG\HEALTH.TXT. A report with a line ends with status 1, so that the task's last
rem result shows it; an empty report ends with 0.
setlocal
call "%~dp0settings.cmd"
cd /d "%BOARD%\IBBS" || exit /b 1
"%QRB%\qrb-bulletin.exe" --health >"%BOARD%\LOG\HEALTH.TXT" || exit /b 1
for %%r in ("%BOARD%\LOG\HEALTH.TXT") do if %%~zr GTR 0 (
  type "%BOARD%\LOG\HEALTH.TXT"
  exit /b 1
)
exit /b 0
