# The settings tab, the settings pages, help, feedback and the update check.
lumora_add_test(settingspages AREA pages)
lumora_add_test(settingsnet AREA pages)
lumora_add_test(settings_supysonic AREA pages TIMEOUT 240 LABELS supysonic)
