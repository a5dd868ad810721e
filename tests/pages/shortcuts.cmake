lumora_add_test(shortcutspage AREA pages)
