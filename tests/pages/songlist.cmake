lumora_add_test(songlistcontroller AREA pages)
lumora_add_test(songlistpage AREA pages)
lumora_add_test(m3u AREA pages)
lumora_add_test(songlist_supysonic AREA pages TIMEOUT 240 LABELS supysonic)
lumora_add_test(pageloaders AREA pages)
lumora_add_test(songdeletion AREA pages)
lumora_add_test(m3u_player AREA pages)
# Playlist removal on AudioStation and deletion on Jellyfin and Emby, against their fakes.
lumora_add_test(songlist_fakeservers AREA pages)
