lumora_add_test(log AREA core)
lumora_add_test(basics AREA core)
lumora_add_test(appfolders AREA core)
