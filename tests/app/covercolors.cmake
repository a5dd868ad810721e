# The artist page's colours taken from a cover.
lumora_add_test(covercolorscheme AREA app)
