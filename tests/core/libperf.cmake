lumora_add_test(songcache AREA core)
