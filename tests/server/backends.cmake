# Jellyfin, Emby and AudioStation backends, the custom cover API.
lumora_add_test(jellyfinmapping AREA server)
lumora_add_test(audiostationmapping AREA server)
lumora_add_test(jellyfin AREA server)
lumora_add_test(emby AREA server)
lumora_add_test(audiostation AREA server)
lumora_add_test(coverapi AREA server)
lumora_add_test(jellyfinsync AREA server)
lumora_add_test(audiostationsync AREA server)
