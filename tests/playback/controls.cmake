# Media controls: the handler and its bus bridge, the server notices, the
# sleep timer, the system volume step and the cast backend.
lumora_add_test(mediacontrols AREA playback)
lumora_add_test(mpris AREA playback TIMEOUT 120 LABELS dbus)
lumora_add_test(servernotices AREA playback)
lumora_add_test(sleeptimer AREA playback LIBS lumora_lyrics)
lumora_add_test(systemvolume AREA playback)
lumora_add_test(cast AREA playback)
lumora_add_test(playtracker AREA playback)
