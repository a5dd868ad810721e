lumora_add_test(songlistcontroller AREA pages)
