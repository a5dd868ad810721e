lumora_add_test(theme AREA app)
lumora_add_test(router AREA app)
lumora_add_test(dialogs AREA app)
lumora_add_test(shell AREA app)
