# The storage page over a real cache layout in a temporary folder.
lumora_add_test(storagepage AREA pages)
