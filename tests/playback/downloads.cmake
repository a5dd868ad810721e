# Downloads: the task table, file names, the worker against loopback origins.
lumora_add_test(downloads AREA playback TIMEOUT 120)
