# Sourced by the Wine tests that lay out registry data where the registry items look:
# those locations, as reg.exe names them, which the tests own and remove whole. The
# uninstall list is not among them: it holds the prefix's own entries, and a test
# removes only the ones it made.
registry_areas=(
  'HKCU\Software\Microsoft\Internet Explorer\TypedURLs'
  'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Management\ARPCache'
  'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Installer\Folders'
  'HKLM\SOFTWARE\Microsoft\Windows\Help'
  'HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDlls'
  'HKCU\Software\Microsoft\Windows\ShellNoRoam\MUICache'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\RecentDocs'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\ComDlg32\OpenSaveMRU'
  'HKCU\Software\Microsoft\Search Assistant\ACMru'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Applets\Paint\Recent File List'
  'HKCU\Software\WinRAR'
  'HKCU\Software\Classes\Local Settings\Software\Microsoft\Windows\Shell\MuiCache'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\RunMRU'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\TypedPaths'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\WordWheelQuery'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\ComDlg32\OpenSavePidlMRU'
  'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\ComDlg32\LastVisitedPidlMRU'
)
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
