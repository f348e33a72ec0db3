@echo off
rem demo.bat: makes the demo register beside this file and runs listcheck on it. Nothing of
rem your own is touched: drive C: is the folder demo\home, drive R: the register demo\register,
rem and the printer is the file demo\printer.prn.
setlocal
set "here=%~dp0"
"%here%makedemo.exe" "%here%demo"
if errorlevel 1 goto end
set "TAVRILON_DRIVE_C=%here%demo\home"
set "TAVRILON_DRIVE_R=%here%demo\register"
set "TAVRILON_LPT1=%here%demo\printer.prn"
cd /d "%here%demo\run"
echo listcheck: Enter twice takes the default list and protocol; Esc leaves the report.
"%here%listcheck.exe"
echo listcheck ended with exit code %errorlevel%; the report is %here%demo\run\tavrilon.txt
:end
endlocal
rem Started by a double click, the window would close before its last lines could be read.
pause
