# The app's palette extractor.
lumora_add_test(coverpalette AREA app)
