# Downloads: the task table, file names, the worker against loopback origins.
lumora_add_test(downloads AREA playback TIMEOUT 120)
# A real Subsonic server (supysonic): download, then play offline from the files.
lumora_add_test(supysonic_downloads AREA playback TIMEOUT 180)
