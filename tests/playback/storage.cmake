# Storage: cache layout, measurement, cache limit, clean-ups, local music list.
lumora_add_test(storage AREA playback TIMEOUT 60)
lumora_add_test(storage_music AREA playback TIMEOUT 60)
