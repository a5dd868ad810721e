lumora_add_test(records AREA core)
lumora_add_test(database AREA core)
lumora_add_test(queries AREA core)
