# The albums page and the artist page's albums tab.
lumora_add_test(albums AREA pages)
