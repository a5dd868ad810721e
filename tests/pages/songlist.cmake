lumora_add_test(songlistcontroller AREA pages)
lumora_add_test(songlistpage AREA pages)
lumora_add_test(m3u AREA pages)
lumora_add_test(songlist_supysonic AREA pages TIMEOUT 240 LABELS supysonic)
