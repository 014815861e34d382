@echo off
rem Every night, started by the task "QRB-IBBS tidy" (qrb-ibbs-tidy.xml): the stored
rem messages of the netmail folder older than KEEP_NETMAIL_DAYS days deleted. binkd's
rem file boxes carry the packets, so nothing reads these file-attach messages once
rem they are written; a BBS's tosser that sends them keeps its own netmail folder
rem instead (see the guide), and then this task is not installed.
setlocal
call "%~dp0settings.cmd"
forfiles /p "%BOARD%\MAIL\NETMAIL" /m *.MSG /d -%KEEP_NETMAIL_DAYS% /c "cmd /c del @path" 2>NUL
exit /b 0
