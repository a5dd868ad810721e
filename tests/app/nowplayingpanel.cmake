lumora_add_test(nowplayingpanel AREA app)
